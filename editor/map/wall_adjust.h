// Wall re-tiling: CWallAdjust (dialog 215 "墙壁纹理矫正") asks whether to act on the selected layer
// or on every layer of its tile set, and for x and y offsets in cells; the size shown is the brush
// window's selection. RetileWall rewrites, on one layer, every cell drawn with a tile of the
// selected block (origin sx, sy and size sw x sh in tile-set cells) with the block's tile that the
// cell's map position plus the offsets picks, repeating every sw columns and sh rows. Positions
// are taken by the non-negative remainder, so a negative offset still picks a tile of the block.
// Thread: the user-interface thread.
#pragma once

#include <cstdint>

#include "editor/map/my_map.h"
#include "platform/mfc/mfc.h"

struct MyMapLayer;

constexpr UINT kWallAdjustDialogId = 215;

class CWallAdjust : public CDialog {
 public:
  enum : int {
    kWidthEdit = 1030, kHeightEdit = 1031, kLayerRadio = 1029, kAllLayersRadio = 1035,
    kOffsetXEdit = 1032, kOffsetYEdit = 1033
  };

  explicit CWallAdjust(CWnd* parent = nullptr);
  ~CWallAdjust() override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  int32_t scope = 0;  // 0: the selected layer; 1: every layer of its tile set
  int32_t offsetX = 0, offsetY = 0;
  int32_t width = 0, height = 0;
  // Set by the caller: where to hand the two size edits while the dialog is open (the brush
  // window's slots, which keep them at its selection's size); emptied when the dialog closes.
  CEdit** sizeEditSlots = nullptr;
  CEdit widthEdit, heightEdit, offsetXEdit, offsetYEdit;
};

// Re-tiles one layer; true when a cell used the block (with `ownStep`, one undo step of the
// tile part; without, no step: the caller recorded one; a step left open before closed first),
// false when none did (nothing changes, no step). Only cells inside `bounds` are re-tiled: cells
// a file holds beyond the map stay as they are, as with every other tool.
bool RetileWall(MyMapLayer& layer, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                int32_t offsetX, int32_t offsetY, bool ownStep = true, const MapBounds& bounds = MapBounds{});
// Whether a cell of the layer inside `bounds` is drawn with a tile of the block (RetileWall would
// change it).
bool WallTilesIn(const MyMapLayer& layer, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                 const MapBounds& bounds = MapBounds{});

// Registers dialog 215.
void RegisterWallAdjustTemplate();
