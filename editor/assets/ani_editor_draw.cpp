/*
 * Draws the selected animation's visible frames over a background and lets the mouse shift their
 * offsets. Render paints the background, the boxes and then the frames, all placed in logical
 * pixels that are scaled and moved by the scroll. A drag starts in OnLButtonDown, which opens an
 * undo step and copies the selected frames; OnMouseMove places the frames from those copies, and
 * EndDrag closes the step. Document, selection and tile size come from the owning CAniEditor. A
 * second dialog collects the background settings.
 */
#include "editor/assets/ani_editor_draw.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "editor/assets/ani_editor.h"
#include "editor/assets/pid_editor.h"

namespace {

constexpr UINT kBoxColor = 0xFF00FF00u, kBoundsColor = 0xFF0000FFu;

}  // namespace

CAniEditorDraw::CAniEditorDraw(CAniEditor* ownerWindow)
    : CAssetCanvasDialog(kDialog, false), owner(ownerWindow) {}

// The texture goes while the inherited renderer still exists, since base members are destroyed
// after this body.
CAniEditorDraw::~CAniEditorDraw() { sheet.Release(); }

BOOL CAniEditorDraw::OnInitDialog() {
  CDialog::OnInitDialog();
  BindCanvas(*this, renderer, view);
  view.tileCount = 256;
  view.columns = 16;
  return TRUE;
}

// Integer halving keeps the position on a cell border: 15 columns of 16 pixels give 7 x 16 = 112,
// not 120.
float CAniEditorDraw::EntityX() const { return float(view.columns / 2) * view.tileW; }

float CAniEditorDraw::EntityY() const {
  return view.columns > 0 ? float((view.tileCount / view.columns) / 2) * view.tileH : 0.0f;
}

// Scrolls by half of what the grid exceeds the window by. A grid 256 wide in an 800 pixel window
// at scale 4, which shows 200, gets scrollX 28. A window larger than the grid gives a negative
// scroll, hence equal margins.
void CAniEditorDraw::Centre() {
  const int32_t rows = view.columns > 0 ? view.tileCount / view.columns : 0;
  view.scrollX = (float(view.columns) * view.tileW - view.viewW / view.scale) / 2;
  view.scrollY = (float(rows) * view.tileH - view.viewH / view.scale) / 2;
}

void CAniEditorDraw::OnSize(UINT type, int cx, int cy) {
  CAssetCanvasDialog::OnSize(type, cx, cy);
  // A size that arrives before the view has a renderer does not use up firstSize. After the first
  // centring this handler leaves the scroll alone, so a resize does not undo the user's panning.
  if (!view.renderer || !firstSize) return;
  Centre();
  firstSize = false;
}

void CAniEditorDraw::LoadSheetTexture(const std::wstring& picturePath) {
  sheet.Load(renderer, picturePath);
  owner->timeLine.sheet.Load(owner->timeLine.renderer, picturePath);
}

void CAniEditorDraw::Render() {
  if (!renderer.device) return;
  ClearView(renderer);
  if (showCheckerboard) {
    if (dark)
      view.DrawCheckerboard(0xFF202020u, 0xFF303030u);
    else
      view.DrawCheckerboard(0xFF808080u, 0xFFC0C0C0u);
  }
  if (showCentreLines) view.DrawAxes(true);
  if (showEntityBox) DrawEntityBox();
  // Drawn last so that the sprites cover the lines and boxes.
  DrawFrames();
  renderer.Present();
}

void CAniEditorDraw::DrawEntityBox() {
  const float ax = EntityX(), ay = EntityY(), s = view.scale, fx = view.FloorX(), fy = view.FloorY();
  // Takes edges in logical pixels; the scroll is subtracted after scaling, so it is in window
  // pixels.
  auto outline = [&](float left, float right, float top, float bottom, uint32_t color) {
    renderer.AddPenRectOutline(DrawRect{left * s - fx, right * s - fx, top * s - fy, bottom * s - fy, 1.0f},
                               color);
  };
  renderer.BeginPenBatch();
  outline(ax - 8, ax + 8, ay - 8, ay + 8, kBoxColor);
  if (const MyAni* ani = owner->SelectedAni()) {
    // The four bounds are distances outward from the entity position, not coordinates.
    outline(ax - float(ani->Texture_Left), ax + float(ani->Texture_Right), ay - float(ani->Texture_Up),
            ay + float(ani->Texture_Down), kBoundsColor);
  }
  renderer.FlushPenLines();
}

void CAniEditorDraw::DrawFrames() {
  if (!owner->Loaded() || !sheet.Loaded()) return;
  std::vector<MyAniFrame> frames;
  owner->CollectVisibleFrames(frames);
  if (frames.empty()) return;
  RectMap& rects = owner->owner->GetRects();
  // Logical pixels per sheet pixel. With a tile width of 32 this is 0.5, so a rectangle 64 wide on
  // the sheet covers 32 logical pixels, or 128 window pixels at scale 4.
  const float sx = 16.0f / float(*owner->tileW), sy = 16.0f / float(*owner->tileH);
  const float left0 = EntityX() - 8, top0 = EntityY() - 8, s = view.scale;
  const float fx = view.FloorX(), fy = view.FloorY();
  renderer.BeginTexturedBatch(sheet.view);
  // Quads are added in the order CollectVisibleFrames gives, so the stacking of layers is decided
  // there.
  for (const MyAniFrame& frame : frames) {
    const MyRect& r = rects[frame.id];
    const float x = left0 + frame.offx, y = top0 + frame.offy;
    const float w = (r.right - r.left) * sx, h = (r.bottom - r.top) * sy;
    const DrawRect source{r.left, r.right, r.top, r.bottom, 1.0f};
    const DrawRect destination{x * s - fx, (x + w) * s - fx, y * s - fy, (y + h) * s - fy, 1.0f};
    renderer.AddTexturedQuad(&source, &destination, 0xFFFFFFFFu);
  }
  renderer.FlushTexturedBatch();
}

bool CAniEditorDraw::CanEdit() const {
  return owner->Loaded() && sheet.Loaded() && owner->SelectedAni();
}

void CAniEditorDraw::OnLButtonDown(UINT, CPoint point) {
  if (!CanEdit()) return;
  if (owner->animations->hiddenLayers.count(owner->timeLine.view.selY)) return;
  dragging = true;
  pressPoint = point;
  owner->animations->BeginStep();
  std::vector<MyAniFrame*> frames;
  owner->CollectSelectedFrames(frames);
  originals.clear();
  // Copies, not pointers: each move starts from the offsets at the press, so rounding does not add
  // up over a drag.
  for (const MyAniFrame* frame : frames) originals.push_back(*frame);
}

void CAniEditorDraw::OnMouseMove(UINT, CPoint point) {
  bool moved = false;
  if (dragging && CanEdit()) {
    // Whole sheet pixels: the drag distance in logical pixels, floored to the pixel pitch.
    const float sx = 16.0f / float(*owner->tileW), sy = 16.0f / float(*owner->tileH);
    // With a tile width of 32 and scale 4, a drag of 6 pixels to the right gives -6 / 4 = -1.5,
    // then -3 sheet pixels, so dx is -1.5 and offx grows by 1.5.
    const float dx = std::floor((float(pressPoint.x - point.x) / view.scale) / sx) * sx;
    const float dy = std::floor((float(pressPoint.y - point.y) / view.scale) / sy) * sy;
    // A command during the drag that closed its step: the rest of the drag is a step of its own.
    owner->animations->BeginStep();
    std::vector<MyAniFrame*> frames;
    owner->CollectSelectedFrames(frames);
    // Frames and copies are paired by index. The double limit keeps the loop inside both lists if
    // the selection changes size during the drag.
    for (size_t i = 0; i < frames.size() && i < originals.size(); ++i) {
      frames[i]->offx = originals[i].offx - dx;
      frames[i]->offy = originals[i].offy - dy;
    }
    moved = true;
  }
  // The view must be asked first: with the operands swapped, a true moved would skip its handler.
  if (view.OnMouseMove(point) || moved) Render();
}

void CAniEditorDraw::EndDrag() {
  if (!dragging) return;
  dragging = false;
  if (CanEdit()) owner->animations->EndStep();
}

void CAniEditorDraw::OnLButtonUp(UINT, CPoint) {
  // Tested before EndDrag clears the flag, so a release that ends no drag does not refresh the
  // menu and caption.
  if (!dragging) return;
  EndDrag();
  if (!CanEdit()) return;
  owner->UpdateEditMenu();
  owner->UpdateCaption();
}

// --- background settings -------------------------------------------------------------------------

CAniEditorDrawGrid::CAniEditorDrawGrid(CWnd* parent) : CGridDialogBase(kDialog, parent) {}

// The edits take digits only; a pasted sign is refused like 0, as a negative grid has no cells.
std::vector<GridField> CAniEditorDrawGrid::Fields() {
  // Each row gives the edit, the message for a number below 1, the member to fill and the message
  // for an empty edit. The pointers lead into this object.
  return {{1030, L"网格宽度至少为1", &cellW, L"必须填写网格宽度"},
          {1031, L"网格高度至少为1", &cellH, L"必须填写网格高度"},
          {1094, L"网格列数至少为1", &columns, L"必须填写网格列数"},
          {1033, L"网格行数至少为1", &rows, L"必须填写网格行数"}};
}

BOOL CAniEditorDrawGrid::OnInitDialog() {
  CGridDialogBase::OnInitDialog();
  CheckDlgButton(1102, showCheckerboard ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(1103, showCentreLines ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(1104, showEntityBox ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(1028, dark ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(1029, dark ? BST_UNCHECKED : BST_CHECKED);
  return TRUE;
}

void CAniEditorDrawGrid::OnOK() {
  if (!ReadFields()) return;
  showCheckerboard = IsDlgButtonChecked(1102) == BST_CHECKED;
  showCentreLines = IsDlgButtonChecked(1103) == BST_CHECKED;
  showEntityBox = IsDlgButtonChecked(1104) == BST_CHECKED;
  // Dark unless the light radio alone is checked, so with neither checked the result is dark.
  dark = !(IsDlgButtonChecked(1029) == BST_CHECKED && IsDlgButtonChecked(1028) != BST_CHECKED);
  EndDialog(IDOK);
}

void RegisterAniEditorDrawTemplates() {
  // No caption and no controls: the child window is all canvas for Render.
  DialogTemplate preview;
  preview.cx = 310;
  preview.cy = 176;
  preview.child = true;
  mfc::RegisterDialogTemplate(CAniEditorDraw::kDialog, preview);

  constexpr DWORD kNumber = ES_NUMBER | WS_BORDER | WS_TABSTOP;
  DialogTemplate grid;
  grid.caption = L"背景设置";
  grid.cx = 186;
  grid.cy = 170;
  // The edit ids must match Fields(), and the switch and colour ids those in OnInitDialog and
  // OnOK.
  grid.controls = {
      {-1, ControlKind::GroupBox, 0, L"网格设置", 7, 7, 172, 48},
      {-1, ControlKind::Static, 0, L"网格尺寸：", 14, 21, 44, 10},
      {1030, ControlKind::Edit, kNumber, L"", 60, 19, 40, 12},
      {-1, ControlKind::Static, 0, L"x", 104, 21, 8, 10},
      {1031, ControlKind::Edit, kNumber, L"", 114, 19, 40, 12},
      {-1, ControlKind::Static, 0, L"数量尺寸：", 14, 37, 44, 10},
      {1094, ControlKind::Edit, kNumber, L"", 60, 35, 40, 12},
      {-1, ControlKind::Static, 0, L"x", 104, 37, 8, 10},
      {1033, ControlKind::Edit, kNumber, L"", 114, 35, 40, 12},
      {-1, ControlKind::GroupBox, 0, L"显示设置", 7, 60, 172, 50},
      {1102, ControlKind::CheckBox, WS_TABSTOP, L"显示棋盘网格背景", 14, 72, 150, 10},
      {1103, ControlKind::CheckBox, WS_TABSTOP, L"显示背景中心线", 14, 84, 150, 10},
      {1104, ControlKind::CheckBox, WS_TABSTOP, L"显示实体框", 14, 96, 150, 10},
      {-1, ControlKind::GroupBox, 0, L"棋盘颜色", 7, 115, 172, 26},
      {1028, ControlKind::RadioButton, WS_TABSTOP, L"暗色", 14, 126, 60, 10},
      {1029, ControlKind::RadioButton, WS_TABSTOP, L"亮色", 80, 126, 60, 10},
      {IDOK, ControlKind::DefPushButton, WS_TABSTOP, L"确定", 75, 149, 50, 14},
      {IDCANCEL, ControlKind::PushButton, WS_TABSTOP, L"取消", 129, 149, 50, 14},
  };
  mfc::RegisterDialogTemplate(CAniEditorDrawGrid::kDialog, grid);
}
