/*
 * Realigns a repeating wall texture so that the tile on a cell follows from the cell's position in
 * the map. The dialog only collects the scope and offsets; RetileWall changes one layer at a time.
 * It first gathers the cells whose tile lies in the chosen tile-set rectangle, then gives them new
 * tiles from the same rectangle. Cells showing other tiles are left alone.
 */
#include "editor/map/wall_adjust.h"

#include <algorithm>
#include <vector>

#include "editor/map/map_tools.h"
#include "editor/map/move_map.h"
#include "editor/map/my_map.h"

CWallAdjust::CWallAdjust(CWnd* parent) : CDialog(kWallAdjustDialogId, parent) {}

CWallAdjust::~CWallAdjust() {
  // The slots belong to the caller and point at edits that are members of this dialog, so they
  // must be cleared before those members are destroyed. The slot array itself has to outlive the
  // dialog.
  if (sizeEditSlots) sizeEditSlots[0] = sizeEditSlots[1] = nullptr;
}

BOOL CWallAdjust::OnInitDialog() {
  CDialog::OnInitDialog();
  widthEdit.SubclassDlgItem(kWidthEdit, this);
  heightEdit.SubclassDlgItem(kHeightEdit, this);
  offsetXEdit.SubclassDlgItem(kOffsetXEdit, this);
  offsetYEdit.SubclassDlgItem(kOffsetYEdit, this);
  CheckDlgButton(kLayerRadio, BST_CHECKED);
  widthEdit.SetWindowText(std::to_wstring(width));
  heightEdit.SetWindowText(std::to_wstring(height));
  offsetXEdit.SetWindowText(L"0");
  offsetYEdit.SetWindowText(L"0");
  // Published only now, after the edits are attached to their controls and filled.
  if (sizeEditSlots) {
    sizeEditSlots[0] = &widthEdit;
    sizeEditSlots[1] = &heightEdit;
  }
  return TRUE;
}

void CWallAdjust::OnOK() {
  // The scope is stored before the offsets are checked, so it can change even when OK is then
  // refused; the offsets change only when both are read.
  if (IsDlgButtonChecked(kLayerRadio) == BST_CHECKED) scope = 0;
  if (IsDlgButtonChecked(kAllLayersRadio) == BST_CHECKED) scope = 1;
  int32_t x = 0, y = 0;
  if (!ReadRequiredField(*this, offsetXEdit, L"必须填写x偏移", kApplicationName, MB_OK, &x) ||
      !ReadRequiredField(*this, offsetYEdit, L"必须填写y偏移", kApplicationName, MB_OK, &y))
    return;
  offsetX = x;
  offsetY = y;
  EndDialog(IDOK);
}

namespace {

std::vector<int32_t> WallKeys(const MyMapLayer& layer, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                              const MapBounds& bounds) {
  std::vector<int32_t> keys;
  // An empty rectangle matches nothing. RetileWall relies on this, because NonNegativeRemainder
  // needs a size above 0.
  if (sw <= 0 || sh <= 0) return keys;
  for (const auto& [key, value] : layer.Tiles()) {
    if (!bounds.Holds(uint32_t(key) & 0xFFFF, uint32_t(key) >> 16)) continue;
    const int64_t tx = uint32_t(value) & 0xFFFF, ty = value >> 16;
    // The far edges are added in 64 bits so that a large sx + sw cannot overflow. With sx = 4 and
    // sw = 3, tile-set columns 4, 5 and 6 match.
    if (tx >= sx && tx < int64_t(sx) + sw && ty >= sy && ty < int64_t(sy) + sh) keys.push_back(key);
  }
  return keys;
}

}  // namespace

bool WallTilesIn(const MyMapLayer& layer, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                 const MapBounds& bounds) {
  return !WallKeys(layer, sx, sy, sw, sh, bounds).empty();
}

bool RetileWall(MyMapLayer& layer, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                int32_t offsetX, int32_t offsetY, bool ownStep, const MapBounds& bounds) {
  // The keys are copied out first because StoreTile may erase a cell, which must not happen while
  // the tile map is being walked. With no match, neither the undo history nor the open step is
  // touched.
  std::vector<int32_t> keys = WallKeys(layer, sx, sy, sw, sh, bounds);
  if (keys.empty()) return false;
  std::sort(keys.begin(), keys.end());
  layer.dataSet.stepOpen = false;
  // The snapshot has to be taken before the first tile is written. Without `ownStep` nothing is
  // recorded here, and undoing the change is up to the caller.
  if (ownStep) layer.dataSet.PushUndo(MyMapLayer::kTilePart);
  for (const int32_t key : keys) {
    const int64_t cx = uint32_t(key) & 0xFFFF, cy = key >> 16;
    // The pattern counts from the map's column 0, not from the wall's left edge, so separate walls
    // line up. With sx = 4, sw = 3 and offset 1, column 10 gives 11 mod 3 = 2, hence tile-set
    // column 6. The old tile plays no part, so repeating the command with the same values changes
    // nothing more.
    const int64_t column = NonNegativeRemainder(offsetX + cx, sw) + sx;
    const int64_t row = NonNegativeRemainder(offsetY + cy, sh) + sy;
    // Through the layer's store rule (tile-set cell (0, 0) erases a cell but on a looping layer);
    // the cell is one the layer holds already, so no bound of the map is needed.
    layer.StoreTile(MapBounds{}, cx, cy, int32_t(uint32_t(row) << 16 | (uint32_t(column) & 0xFFFF)));
  }
  layer.dataSet.stepOpen = false;
  return true;
}

void RegisterWallAdjustTemplate() {
  DialogTemplate dialog;
  dialog.caption = L"墙壁纹理矫正";
  dialog.cx = 200;
  dialog.cy = 130;
  const DWORD tab = WS_TABSTOP;
  // The size boxes are disabled and OnOK does not read them back; only the scope and the offsets
  // are taken from this dialog.
  dialog.controls = {
      {-1, ControlKind::GroupBox, 0, L"尺寸：（请在笔刷窗口中框选）", 6, 4, 188, 30},
      {CWallAdjust::kWidthEdit, ControlKind::Edit, WS_DISABLED, L"", 14, 16, 50, 14},
      {-1, ControlKind::Static, 0, L"x", 70, 18, 8, 10},
      {CWallAdjust::kHeightEdit, ControlKind::Edit, WS_DISABLED, L"", 82, 16, 50, 14},
      {-1, ControlKind::GroupBox, 0, L"选项", 6, 38, 188, 30},
      {CWallAdjust::kLayerRadio, ControlKind::RadioButton, tab, L"作用于当前图层", 14, 50, 80, 10},
      {CWallAdjust::kAllLayersRadio, ControlKind::RadioButton, tab, L"作用于所有图层", 100, 50, 80, 10},
      {-1, ControlKind::GroupBox, 0, L"偏移", 6, 72, 188, 30},
      {CWallAdjust::kOffsetXEdit, ControlKind::Edit, tab | ES_NUMBER, L"", 14, 84, 50, 14},
      {-1, ControlKind::Static, 0, L"x", 70, 86, 8, 10},
      {CWallAdjust::kOffsetYEdit, ControlKind::Edit, tab, L"", 82, 84, 50, 14},
      {IDOK, ControlKind::DefPushButton, tab, L"确定", 88, 110, 50, 14},
      {IDCANCEL, ControlKind::PushButton, tab, L"取消", 142, 110, 50, 14},
  };
  mfc::RegisterDialogTemplate(kWallAdjustDialogId, dialog);
}
