// Map shift: CMoveMap (dialog 212 "平移地图") asks for a shift in cells, whether cells leaving the
// map come back on the other side ("循环") and whether looping background layers move too
// ("移动循环背景层"); ShiftMapLayers does the work on the edited map.
//
// Each shifted layer gets two undo steps, its tiles first and its entities second. A tile whose
// cell leaves the map is dropped without wrapping; with wrapping a cell comes back by the
// non-negative remainder, except on an axis whose size is 0, which is only shifted (and kept to
// 16 bits, as every cell key is). Entities are never dropped: they are wrapped like tiles, and
// without wrapping those pushed past an edge stand on it (MapBounds::Clamp).
// Thread: the user-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "editor/map/my_map.h"

#include "platform/mfc/mfc.h"

constexpr UINT kMoveMapDialogId = 212;

class CMoveMap : public CDialog {
 public:
  enum : int { kXEdit = 1030, kYEdit = 1031, kWrapCheck = 1159, kMoveLoopCheck = 1186 };

  explicit CMoveMap(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;

  int32_t shiftX = 0, shiftY = 0;
  bool wrap = true;
  bool moveLoopLayers = false;
  CEdit xEdit, yEdit;
};

// Shifts every layer of the map (looping layers only with `moveLoopLayers`). It takes no step of
// the layers: the caller records the whole shift as one step of the map first (one Ctrl+Z takes
// it back, whatever number of layers moved). A step left open on a layer is closed, so no later
// change folds into it.
void ShiftMapLayers(MyMap& map, int32_t shiftX, int32_t shiftY, bool wrap, bool moveLoopLayers);

// The tiles ShiftMapLayers would drop with the same arguments (cells leaving the map without
// wrapping), per layer that loses any, sorted by name; entities are never dropped.
std::vector<std::pair<std::wstring, OutsideCount>> ShiftLosses(const MyMap& map, int32_t shiftX,
                                                                int32_t shiftY, bool wrap,
                                                                bool moveLoopLayers);

// n mod size in 0 .. size - 1 (size > 0).
int64_t NonNegativeRemainder(int64_t n, int64_t size);

// Registers dialog 212.
void RegisterMoveMapTemplate();
