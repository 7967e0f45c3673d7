#include "editor/assets/pxa_editor_views.h"

#include <algorithm>

#include "editor/assets/asset_editor_ids.h"
#include "editor/assets/pxa_editor.h"
#include "editor/shell/editor_controls.h"

using namespace asset_ids;


// --- the tile set -------------------------------------------------------------------------------

CPxaEditorDraw::CPxaEditorDraw(CPxaEditor* editor) : CDialog(kPxaDrawDialog), owner(editor) {}

CPxaEditorDraw::~CPxaEditorDraw() {
  picture.Release();
  palette.Release();
}

BOOL CPxaEditorDraw::OnInitDialog() {
  CDialog::OnInitDialog();
  BindCanvas(*this, renderer, view);
  palette.LoadResource(renderer, 238);
  return TRUE;
}

void CPxaEditorDraw::LoadPicture(const std::wstring& path) {
  picture.Load(renderer, path);
  UpdateGrid();
}

void CPxaEditorDraw::UpdateGrid() {
  if (!picture.Loaded()) return;
  view.columns = PictureColumns(picture.Width(), view.tileW);
  view.tileCount = PictureCells(picture.Width(), picture.Height(), view.tileW, view.tileH);
  Render();
}

void CPxaEditorDraw::Render() {
  if (!renderer.device) return;
  ClearView(renderer);
  if (owner->showCheckerboard) view.DrawCheckerboard(0xFF808080u, 0xFFC0C0C0u);
  if (picture.Loaded()) DrawWholePicture(renderer, view, picture);
  DrawAttributes();
  if (owner->showGrid) view.DrawGrid(0xFFFF00FFu);
  view.DrawAxes(false);
  view.DrawSelection();
  renderer.Present();
}

void CPxaEditorDraw::DrawAttributes() {
  if (!palette.Loaded()) return;
  const TileMap& attributes = owner->GetAttributes();
  const CanvasView& brush = owner->brushWindow.view;
  const int32_t paletteColumns = std::max(1, brush.columns);
  renderer.BeginTexturedBatch(palette.view);
  VisibleTileRange range;
  range.view = &view;
  range.Compute();
  float y = range.rowY;
  for (int32_t row = range.row; row < range.endRow; ++row, y += range.cellH) {
    float x = float(view.FirstColumn()) * range.cellW - view.FloorX();
    for (int32_t column = view.FirstColumn(); column < range.endColumn; ++column, x += range.cellW) {
      const auto it = attributes.find(CPxaEditor::Key(column, row));
      if (it == attributes.end()) continue;
      const int32_t v = it->second;
      const float left = float(v % paletteColumns) * brush.tileW, top = float(v / paletteColumns) * brush.tileH;
      const DrawRect source{left, left + brush.tileW, top, top + brush.tileH, 1.0f};
      const DrawRect destination{x, x + range.cellW, y, y + range.cellH, 1.0f};
      renderer.AddTexturedQuad(&source, &destination, 0x80FFFFFFu);
    }
  }
  renderer.FlushTexturedBatch();
}

void CPxaEditorDraw::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  ResizeCanvasRenderer(renderer, view, type, cx, cy);
}

void CPxaEditorDraw::OnPaint() { Render(); }

void CPxaEditorDraw::OnLButtonDown(UINT, CPoint point) {
  view.selecting = true;
  view.anchor = point;
  view.UpdateSelection(point);
  Render();
}

void CPxaEditorDraw::OnLButtonUp(UINT, CPoint) {
  view.selecting = false;
  if (!owner->Loaded()) return;
  owner->terrain.document.PushUndo(TerrainDocument::kPartName);
  const CanvasView& brush = owner->brushWindow.view;
  const int32_t paletteColumns = brush.columns;
  TileMap& attributes = owner->GetAttributes();
  for (int32_t i = 0; i < view.selH; ++i)
    for (int32_t j = 0; j < view.selW; ++j)
      attributes[CPxaEditor::Key(view.selX + j, view.selY + i)] =
          (j % brush.selW) + ((i % brush.selH) + brush.selY) * paletteColumns + brush.selX;
  owner->terrain.document.stepOpen = false;
  Render();
  owner->UpdateTitle();
  owner->UpdateMenus();
}

void CPxaEditorDraw::OnRButtonDown(UINT, CPoint point) { StartCanvasPan(view, point); }
void CPxaEditorDraw::OnRButtonUp(UINT, CPoint) { view.panning = false; }

void CPxaEditorDraw::OnMouseMove(UINT, CPoint point) {
  view.UpdateSelection(point);
  if (view.OnMouseMove(point)) Render();
}

BOOL CPxaEditorDraw::OnMouseWheel(UINT, short delta, CPoint screenPoint) {
  if (view.OnMouseWheel(delta, screenPoint)) Render();
  return TRUE;
}

void CPxaEditorDraw::OnVScroll(UINT code, UINT pos, CWnd* scrollBar) {
  if (view.OnVScroll(code, pos)) Render();
  CDialog::OnVScroll(code, pos, scrollBar);
}

void CPxaEditorDraw::OnHScroll(UINT code, UINT pos, CWnd* scrollBar) {
  if (view.OnHScroll(code, pos)) Render();
  CDialog::OnHScroll(code, pos, scrollBar);
}

// --- the palette --------------------------------------------------------------------------------

CPxaEditorBrush::CPxaEditorBrush(CPxaEditor* editor) : CDialog(kPxaBrushDialog), owner(editor) {}

CPxaEditorBrush::~CPxaEditorBrush() { palette.Release(); }

BOOL CPxaEditorBrush::OnInitDialog() {
  CDialog::OnInitDialog();
  BindCanvas(*this, renderer, view);
  if (palette.LoadResource(renderer, 238)) {
    view.columns = PictureColumns(palette.Width(), view.tileW);
    view.tileCount = PictureCells(palette.Width(), palette.Height(), view.tileW, view.tileH);
    Render();
  }
  view.UpdateScrollBars();
  return TRUE;
}

BOOL CPxaEditorBrush::PreTranslateMessage(MSG* msg) {
  if (owner->accelerators && TranslateAccelerator(owner->GetSafeHwnd(), owner->accelerators, msg))
    return TRUE;
  return CDialog::PreTranslateMessage(msg);
}

void CPxaEditorBrush::OnCancel() { HideWindowOnCancel(*this); }

void CPxaEditorBrush::Render() {
  if (!renderer.device) return;
  ClearView(renderer);
  if (palette.Loaded()) DrawWholePicture(renderer, view, palette);
  view.DrawAxes(false);
  view.DrawSelection();
  renderer.Present();
}

void CPxaEditorBrush::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  ResizeCanvasRenderer(renderer, view, type, cx, cy);
}

void CPxaEditorBrush::OnPaint() { Render(); }

void CPxaEditorBrush::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  owner->menu.CheckMenuItem(kCmdBrushWindow, MF_BYCOMMAND | (show ? MF_CHECKED : MF_UNCHECKED));
}

void CPxaEditorBrush::OnLButtonDown(UINT, CPoint point) {
  view.selecting = true;
  view.anchor = point;
  view.UpdateSelection(point);
  Render();
}

void CPxaEditorBrush::OnLButtonUp(UINT, CPoint) { view.selecting = false; }
void CPxaEditorBrush::OnRButtonDown(UINT, CPoint point) { StartCanvasPan(view, point); }
void CPxaEditorBrush::OnRButtonUp(UINT, CPoint) { view.panning = false; }

void CPxaEditorBrush::OnMouseMove(UINT, CPoint point) {
  view.UpdateSelection(point);
  if (view.OnMouseMove(point)) Render();
}

BOOL CPxaEditorBrush::OnMouseWheel(UINT, short delta, CPoint screenPoint) {
  if (view.OnMouseWheel(delta, screenPoint)) Render();
  return TRUE;
}

void CPxaEditorBrush::OnVScroll(UINT code, UINT pos, CWnd* scrollBar) {
  if (view.OnVScroll(code, pos)) Render();
  CDialog::OnVScroll(code, pos, scrollBar);
}

void CPxaEditorBrush::OnHScroll(UINT code, UINT pos, CWnd* scrollBar) {
  if (view.OnHScroll(code, pos)) Render();
  CDialog::OnHScroll(code, pos, scrollBar);
}

void RegisterPxaViewResources() {
  DialogTemplate draw;
  draw.cx = 310;
  draw.cy = 176;
  draw.child = true;
  mfc::RegisterDialogTemplate(kPxaDrawDialog, draw);
  DialogTemplate brush;
  brush.caption = L"笔刷窗口";
  brush.cx = 223;
  brush.cy = 249;
  brush.resizable = true;
  mfc::RegisterDialogTemplate(kPxaBrushDialog, brush);
}
