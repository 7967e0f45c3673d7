/*
 * Draws the id grid and the brush window and turns mouse input into selections and rectangles.
 * Both views reach the rectangles through their owner and keep no copy, so an edit in one shows in
 * the other after RedrawAll. A press in the grid chooses the id, and releasing a dragged block in
 * the brush window stores that block as the id's rectangle. Each write is preceded by PushUndo and
 * followed by clearing stepOpen, so it forms its own undo step.
 */
#include "editor/assets/pid_editor_views.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "editor/assets/asset_editor_ids.h"
#include "editor/assets/grid_dialogs.h"
#include "editor/assets/pid_editor.h"
#include "editor/shell/editor_controls.h"

using namespace asset_ids;

namespace {

// DrawCells relies on this test to avoid dividing by zero, since it divides by the rectangle's
// height and then by its aspect. A rectangle with reversed edges does not count as empty.
bool EmptyRect(const MyRect& r) { return r.right - r.left == 0 || r.bottom - r.top == 0; }

}  // namespace


// --- the id grid --------------------------------------------------------------------------------

CPidEditorDraw::CPidEditorDraw(CPidEditor* editor)
    : CAssetCanvasDialog(kPidDrawDialog, false), owner(editor) {}

CPidEditorDraw::~CPidEditorDraw() {
  font.reset();
  glyphCache.clear();
  picture.Release();
}

BOOL CPidEditorDraw::OnInitDialog() {
  CDialog::OnInitDialog();
  BindCanvas(*this, renderer, view);
  // Opened after BindCanvas, which gets the renderer ready. Without a font the ids are simply not
  // drawn.
  font = renderer.OpenFont("editor", 14);
  return TRUE;
}

void CPidEditorDraw::LoadPicture(const std::wstring& path) {
  picture.Load(renderer, path);
  Render();
}

template <class F>
void CPidEditorDraw::WalkCells(F&& f) {
  VisibleTileRange range;
  range.view = &view;
  range.Compute();
  float y = range.rowY;
  for (int32_t row = range.row; row < range.endRow; ++row, y += range.cellH) {
    // Screen position of the first visible column, negative when that column is partly scrolled
    // out. With first column 3, cells 32 wide and FloorX 100 it is 3 * 32 - 100 = -4.
    float x = float(view.FirstColumn()) * range.cellW - view.FloorX();
    // Stopping at view.columns keeps the walk from running into ids that belong to the next row.
    for (int32_t column = view.FirstColumn(); column < range.endColumn && column < view.columns;
         ++column, x += range.cellW) {
      // Multiplied in 64 bits so that a large row and column count cannot overflow. Ids only grow
      // during the walk, so the first one at or past tileCount ends it.
      const int64_t id = int64_t(column) + int64_t(row) * view.columns;
      if (id >= view.tileCount) return;
      f(int32_t(id), DrawRect{x, x + range.cellW, y, y + range.cellH, 1.0f});
    }
  }
}

// Layers are drawn from back to front, with the axes and the selection last so that cells do not
// cover them. Nothing is drawn while the renderer has no device.
void CPidEditorDraw::Render() {
  if (!renderer.device) return;
  ClearView(renderer);
  if (owner->showCheckerboard) view.DrawCheckerboard(0xFF808080u, 0xFFC0C0C0u);
  if (picture.Loaded()) DrawCells();
  if (owner->showGrid) view.DrawGrid(0xFFFF00FFu);
  if (owner->showIds) DrawIds();
  view.DrawAxes(false);
  view.DrawSelection();
  renderer.Present();
}

// Walks the cells twice, because the filled cells and the picture parts go into different batches,
// and the first is flushed before the second begins.
void CPidEditorDraw::DrawCells() {
  if (!owner->Loaded()) return;
  renderer.BeginPenBatch();
  WalkCells([&](int32_t id, const DrawRect& cell) {
    // RectOf makes an entry for an id that has none, so drawing can add empty entries to the map.
    const MyRect& r = owner->RectOf(id);
    if (id == 0)
      renderer.AddPenFilledRect(cell, 0xFF000000u);
    else if (EmptyRect(r))
      renderer.AddPenFilledRect(cell, 0x80F59FFFu);
  });
  renderer.FlushPenTriangles();
  renderer.BeginTexturedBatch(picture.view);
  WalkCells([&](int32_t id, const DrawRect& cell) {
    const MyRect& r = owner->RectOf(id);
    if (id == 0 || EmptyRect(r)) return;
    const float w = cell.right - cell.left, h = cell.bottom - cell.top;
    const float aspect = (r.right - r.left) / (r.bottom - r.top);
    DrawRect destination = cell;
    // Fits the part into the cell and centers it along the axis with room to spare. A 32 x 16 part
    // in a 64 x 64 cell has aspect 2, so it keeps the full width, gets height 32 and starts 16
    // below the cell's top. A 16 x 32 part is instead 32 wide and starts 16 to the right.
    if (w / h > aspect) {
      const float partW = h * aspect;
      destination.left = cell.left + (w - partW) / 2;
      destination.right = destination.left + partW;
    } else {
      const float partH = w / aspect;
      destination.top = cell.top + (h - partH) / 2;
      destination.bottom = destination.top + partH;
    }
    // Picture pixels, in the order left, right, top, bottom; swapping the middle two would compile
    // and draw the wrong part.
    const DrawRect source{r.left, r.right, r.top, r.bottom, 1.0f};
    renderer.AddTexturedQuad(&source, &destination, 0xFFFFFFFFu);
  });
  renderer.FlushTexturedBatch();
}

void CPidEditorDraw::DrawIds() {
  if (!font) return;
  WalkCells([&](int32_t id, const DrawRect& cell) {
    float x = cell.left, y = cell.top;
    renderer.DrawText(glyphCache, *font, std::to_wstring(id), cell.left, x, y, 0xFFFFFFFFu, 1.0f, false);
  });
}

// PushUndo comes before the write so that the step can restore the old rectangle, and clearing
// stepOpen ends the step so that the next edit is separate.
void CPidEditorDraw::SetSelectedRect(const MyRect& rect) {
  owner->sheet.document.PushUndo(SpriteSheetDocument::kPartName);
  const int32_t id = SelectedId();
  if (id > 0 && id < view.tileCount) owner->RectOf(id) = rect;
  owner->sheet.document.stepOpen = false;
}

void CPidEditorDraw::OnLButtonDown(UINT, CPoint) {
  // A press outside the grid keeps the old selection. The last test covers a partly filled last
  // row: with 10 columns and 95 cells, cell (7, 9) would be id 97 and is refused.
  const int32_t x = view.hoverX, y = view.hoverY;
  if (x < 0 || x >= view.columns || y < 0 || y >= view.Rows() ||
      int64_t(x) + int64_t(y) * view.columns >= view.tileCount) {
    return;
  }
  view.selX = x;
  view.selY = y;
  // With the brush window hidden and the animation editor visible, a press also gives the chosen
  // id to the selected animation frame. While the brush window is visible, it only selects.
  if (!owner->brushWindow.IsWindowVisible() && owner->aniEditor.IsWindowVisible()) {
    if (owner->Loaded()) owner->aniEditor.SetFrameIdAtSelection(SelectedId());
    owner->UpdateTitle();
  }
  owner->RedrawAll();
}

// Windows sends this message in place of the second press of a quick pair, so it is passed on to
// keep that press from being lost.
void CPidEditorDraw::OnLButtonDblClk(UINT flags, CPoint point) { OnLButtonDown(flags, point); }

void CPidEditorDraw::OnRButtonDown(UINT, CPoint point) {
  StartCanvasPan(view, point);
  pressPoint = point;
}

void CPidEditorDraw::OnRButtonUp(UINT, CPoint point) {
  view.panning = false;
  // Tells a click from a pan, separately on each axis: a shift of 5 pixels still opens the menu, 6
  // does not.
  if (std::abs(point.x - pressPoint.x) > 5 || std::abs(point.y - pressPoint.y) > 5) return;
  CMenu popup;
  if (!popup.LoadMenu(kPidDrawMenu) || !popup.GetSubMenu(0)) return;
  CPoint screen = point;
  // TrackPopupMenu expects screen coordinates, while the mouse message gives client ones.
  ClientToScreen(&screen);
  popup.GetSubMenu(0)->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

// --- the brush window ---------------------------------------------------------------------------

CPidEditorBrush::CPidEditorBrush(CPidEditor* editor)
    : CAssetBrushDialog(kPidBrushDialog, editor->accelerators, *editor, editor->menu), owner(editor) {
  // These commands share their ids with the editor's switches but change this window's own flags,
  // so the id grid's display is not affected.
  MapCommand(kCmdCheckerboard, [this] { OnToggle(kCmdCheckerboard, showCheckerboard); });
  MapCommand(kCmdGrid, [this] { OnToggle(kCmdGrid, showGrid); });
  MapCommand(kCmdBrushSettings, [this] { OnBrushSettings(); });
}

CPidEditorBrush::~CPidEditorBrush() { picture.Release(); }

BOOL CPidEditorBrush::OnInitDialog() {
  CDialog::OnInitDialog();
  if (menu.LoadMenu(kPidBrushMenu)) SetMenu(&menu);
  BindCanvas(*this, renderer, view);
  view.selectionShown = false;
  showGrid = true;
  menu.CheckMenuItem(kCmdGrid, MF_BYCOMMAND | MF_CHECKED);
  showCheckerboard = true;
  menu.CheckMenuItem(kCmdCheckerboard, MF_BYCOMMAND | MF_CHECKED);
  Render();
  return TRUE;
}

// The grid is recomputed before the scroll bars are set, so that they see the new cell counts. If
// the picture fails to load, UpdateGrid returns early and the former counts stay.
void CPidEditorBrush::LoadPicture(const std::wstring& path) {
  SetWindowText(path);
  picture.Load(renderer, path);
  UpdateGrid();
  view.UpdateScrollBars();
}

void CPidEditorBrush::UpdateGrid() {
  if (!picture.Loaded()) return;
  view.columns = PictureColumns(picture.Width(), view.tileW);
  view.tileCount = PictureCells(picture.Width(), picture.Height(), view.tileW, view.tileH);
  Render();
}

void CPidEditorBrush::Render() {
  if (!renderer.device) return;
  ClearView(renderer);
  if (showCheckerboard) view.DrawCheckerboard(0xFF808080u, 0xFFC0C0C0u);
  if (picture.Loaded()) DrawWholePicture(renderer, view, picture);
  if (showGrid) view.DrawGrid(0xFFFF00FFu);
  view.DrawAxes(false);
  view.DrawSelection();
  DrawSelectedRect();
  renderer.Present();
}

// Converts picture pixels to view pixels. At scale 2 with FloorX 10, edges 16 and 48 become 22 and
// 86. The second outline lies one pixel further out, making the frame two pixels thick.
void CPidEditorBrush::DrawSelectedRect() {
  if (!owner->Loaded()) return;
  const MyRect& r = owner->RectOf(owner->drawView.SelectedId());
  const float x0 = view.scale * r.left - view.FloorX(), x1 = x0 + (r.right - r.left) * view.scale;
  const float y0 = view.scale * r.top - view.FloorY(), y1 = y0 + (r.bottom - r.top) * view.scale;
  renderer.BeginPenBatch();
  renderer.AddPenRectOutline(DrawRect{x0, x1, y0, y1, 1.0f}, 0xFF00FFFFu);
  renderer.AddPenRectOutline(DrawRect{x0 - 1, x1 + 1, y0 - 1, y1 + 1, 1.0f}, 0xFF00FFFFu);
  renderer.FlushPenLines();
}

void CPidEditorBrush::OnLButtonDown(UINT, CPoint point) {
  view.selectionShown = true;
  StartSelection(point);
}

void CPidEditorBrush::OnLButtonUp(UINT, CPoint) {
  // Cleared before the checks below, so that the drag ends even when no rectangle is stored.
  view.selecting = false;
  if (!owner->Loaded()) return;
  const int32_t id = owner->drawView.SelectedId();
  // Id 0 never takes a rectangle; returning before PushUndo avoids an undo step that changes
  // nothing.
  if (id == 0) return;
  owner->sheet.document.PushUndo(SpriteSheetDocument::kPartName);
  MyRect& r = owner->RectOf(id);
  // Turns brush cells into picture pixels: selX 2 and selW 3 with cells 16 wide give left 32 and
  // right 80.
  r.left = float(view.selX) * view.tileW;
  r.right = float(view.selX) * view.tileW + float(view.selW) * view.tileW;
  r.top = float(view.selY) * view.tileH;
  r.bottom = float(view.selY) * view.tileH + float(view.selH) * view.tileH;
  owner->sheet.document.stepOpen = false;
  owner->RedrawAll();
  owner->UpdateTitle();
  owner->UpdateMenus();
}

void CPidEditorBrush::OnToggle(UINT command, bool& value) {
  value = !value;
  menu.CheckMenuItem(command, MF_BYCOMMAND | (value ? MF_CHECKED : MF_UNCHECKED));
  Render();
}

void CPidEditorBrush::OnBrushSettings() {
  CPidEditorBrushGrid dialog(this);
  dialog.width = int32_t(std::trunc(view.tileW));
  dialog.height = int32_t(std::trunc(view.tileH));
  if (dialog.DoModal() != IDOK) return;
  // The new size stays in the view and reaches the sheet only when the editor saves or opens a
  // file.
  view.tileW = float(dialog.width);
  view.tileH = float(dialog.height);
  UpdateGrid();
  // Needed when no picture is loaded, since UpdateGrid then returns without drawing.
  Render();
}

// Must run before the windows are created, because their dialogs and menus are looked up by these
// ids.
void RegisterPidViewResources() {
  RegisterCanvasDialogTemplates(kPidDrawDialog, kPidBrushDialog);

  MenuTemplate brushMenu;
  brushMenu.items = {{0, L"选项(&O)", 0, false,
                      {{kCmdCheckerboard, L"透明棋盘背景(&T)", 0, false, {}},
                       {kCmdGrid, L"网格(&G)", 0, false, {}},
                       {kCmdBrushSettings, L"笔刷设置(&B)", 0, false, {}}}}};
  mfc::RegisterMenuTemplate(kPidBrushMenu, brushMenu);

  MenuTemplate drawMenu;
  // The entries hang below one top item because OnRButtonUp shows the first submenu, not the menu
  // itself.
  drawMenu.items = {{0, L"pid网格图右键菜单", 0, false,
                     {{kCmdAnimationsUsingId, L"查看该id正在使用的动画(&A)", 0, false, {}}}}};
  mfc::RegisterMenuTemplate(kPidDrawMenu, drawMenu);
}
