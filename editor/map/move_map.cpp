/*
 * Asks for a shift in cells and applies it to the map's layers, wrapping round the edges or
 * dropping the tiles that leave. The dialog only collects values; ShiftMapLayers does the work
 * through ShiftLayer, and ShiftLosses predicts, without changing anything, which tiles would go.
 * The two must agree on which layers are shifted, on the bounds and on unpacking cell keys, or the
 * losses named would not be those that happen.
 */
#include "editor/map/move_map.h"

#include <algorithm>
#include <climits>

#include "editor/map/map_tools.h"
#include "editor/map/my_map.h"

CMoveMap::CMoveMap(CWnd* parent) : CDialog(kMoveMapDialogId, parent) {}

BOOL CMoveMap::OnInitDialog() {
  CDialog::OnInitDialog();
  xEdit.SubclassDlgItem(kXEdit, this);
  yEdit.SubclassDlgItem(kYEdit, this);
  xEdit.SetWindowText(L"0");
  yEdit.SetWindowText(L"0");
  // Wrapping is offered first whatever the caller preset.
  CheckDlgButton(kWrapCheck, BST_CHECKED);
  CheckDlgButton(kMoveLoopCheck, BST_UNCHECKED);
  return TRUE;
}

void CMoveMap::OnOK() {
  // Both numbers are read into locals first, so an empty Y does not leave shiftX changed. Negative
  // numbers are accepted.
  int32_t x = 0, y = 0;
  if (!ReadRequiredField(*this, xEdit, L"未填写X", kApplicationName, MB_OK, &x) ||
      !ReadRequiredField(*this, yEdit, L"未填写Y", kApplicationName, MB_OK, &y))
    return;
  shiftX = x;
  shiftY = y;
  wrap = IsDlgButtonChecked(kWrapCheck) == BST_CHECKED;
  moveLoopLayers = IsDlgButtonChecked(kMoveLoopCheck) == BST_CHECKED;
  EndDialog(IDOK);
}

// C++'s % takes the sign of n: -3 % 10 is -3, and adding the size gives 7. The size must be
// positive; ShiftLayer checks that before calling.
int64_t NonNegativeRemainder(int64_t n, int64_t size) {
  const int64_t r = n % size;
  return r < 0 ? r + size : r;
}

namespace {

// Brings a 64-bit sum back into int without wrapping: 2000000000 + 2000000000 becomes 2147483647.
int ClampToInt(int64_t v) {
  return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v);
}

void ShiftLayer(MyMapLayer& layer, int64_t mapW, int64_t mapH, int32_t shiftX, int32_t shiftY,
                bool wrap) {
  layer.dataSet.stepOpen = false;
  // The cells go into a new map, since shifting in place could overwrite cells not yet moved.
  TileMap shifted;
  shifted.reserve(layer.Tiles().size());
  for (const auto& [key, value] : layer.Tiles()) {
    // A key holds the row in its upper 16 bits and the column in its lower 16. Key 0x00020005 is
    // column 5, row 2; shifted by -6 on a map 10 wide, the column becomes -1, wraps to 9 and is
    // packed as 0x00020009. The sum is made in 64 bits because a shift near the int32_t limits
    // would overflow 32.
    int64_t x = int64_t(uint32_t(key) & 0xFFFF) + shiftX;
    int64_t y = int64_t(uint32_t(key) >> 16 & 0xFFFF) + shiftY;
    if (wrap) {
      // An axis of size 0 has nowhere to wrap to: its cells are only shifted.
      if (mapW > 0) x = NonNegativeRemainder(x, mapW);
      if (mapH > 0) y = NonNegativeRemainder(y, mapH);
    } else if (!MapBounds{int32_t(mapW), int32_t(mapH)}.Holds(x, y)) {
      continue;  // a side of 0 holds every cell a key can name on it
    }
    shifted.emplace(int32_t(uint32_t(y & 0xFFFF) << 16 | uint32_t(x & 0xFFFF)), value);
  }
  layer.Tiles() = std::move(shifted);
  // Entities keep their keys and only their coordinates change, so unlike tiles none is ever
  // dropped.
  for (auto& [key, entity] : layer.Entities()) {
    int64_t x = int64_t(entity.x) + shiftX, y = int64_t(entity.y) + shiftY;
    if (wrap) {
      if (mapW > 0) x = NonNegativeRemainder(x, mapW);
      if (mapH > 0) y = NonNegativeRemainder(y, mapH);
    }
    // Pushed past any edge, an entity stays on it.
    entity.x = ClampToInt(x);
    entity.y = ClampToInt(y);
    MapBounds{int32_t(mapW), int32_t(mapH)}.Clamp(entity.x, entity.y);
  }
  layer.dataSet.stepOpen = false;
}

}  // namespace

// Neither locks nor opens an undo step; OnMoveMap does both before calling.
void ShiftMapLayers(MyMap& map, int32_t shiftX, int32_t shiftY, bool wrap, bool moveLoopLayers) {
  // The map's cells as the game holds them: a side beyond its grid wraps where the game's ends.
  const MapBounds bounds = map.Bounds();
  for (auto& [name, layer] : map.layers) {
    if (layer.LayerType == kLoopingLayer && !moveLoopLayers) continue;
    ShiftLayer(layer, bounds.Columns(), bounds.Rows(), shiftX, shiftY, wrap);
  }
}

std::vector<std::pair<std::wstring, OutsideCount>> ShiftLosses(const MyMap& map, int32_t shiftX,
                                                                int32_t shiftY, bool wrap,
                                                                bool moveLoopLayers) {
  std::vector<std::pair<std::wstring, OutsideCount>> losses;
  // Wrapped tiles come back in at the opposite edge, so there is nothing to report.
  if (wrap) return losses;
  // The cells as ShiftLayer holds them.
  const MapBounds bounds{int32_t(map.Bounds().Columns()), int32_t(map.Bounds().Rows())};
  for (const auto& [name, layer] : map.layers) {
    if (layer.LayerType == kLoopingLayer && !moveLoopLayers) continue;
    OutsideCount count;
    for (const auto& [key, value] : layer.Tiles()) {
      const int64_t x = int64_t(uint32_t(key) & 0xFFFF) + shiftX;
      const int64_t y = int64_t(uint32_t(key) >> 16 & 0xFFFF) + shiftY;
      // Only tiles are counted, because ShiftLayer holds entities at the edge.
      if (!bounds.Holds(x, y)) ++count.tiles;
    }
    if (count.Any()) losses.emplace_back(name, count);
  }
  // Sorting by layer name makes the list's order independent of how map.layers is iterated.
  std::sort(losses.begin(), losses.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return losses;
}

void RegisterMoveMapTemplate() {
  DialogTemplate dialog;
  dialog.caption = L"平移地图";
  dialog.cx = 160;
  dialog.cy = 80;
  // The ids must match those that OnInitDialog and OnOK use.
  dialog.controls = {
      {-1, ControlKind::Static, 0, L"X：", 8, 10, 20, 10},
      {CMoveMap::kXEdit, ControlKind::Edit, WS_TABSTOP, L"", 30, 8, 50, 14},
      {-1, ControlKind::Static, 0, L"Y：", 8, 30, 20, 10},
      {CMoveMap::kYEdit, ControlKind::Edit, WS_TABSTOP, L"", 30, 28, 50, 14},
      {CMoveMap::kWrapCheck, ControlKind::CheckBox, WS_TABSTOP, L"循环", 90, 10, 60, 10},
      {CMoveMap::kMoveLoopCheck, ControlKind::CheckBox, WS_TABSTOP, L"移动循环背景层", 90, 30, 66, 10},
      {IDOK, ControlKind::DefPushButton, WS_TABSTOP, L"确定", 48, 58, 50, 14},
      {IDCANCEL, ControlKind::PushButton, WS_TABSTOP, L"取消", 102, 58, 50, 14},
  };
  mfc::RegisterDialogTemplate(kMoveMapDialogId, dialog);
}
