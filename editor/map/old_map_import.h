// The older game's "pxm" tile maps: an 8-byte header ("PXM", version 0x10, u16 width and height,
// little-endian) and one byte per cell, row by row, each the index of a tile in a tile set of 16
// tiles a row. CImportBrackenfellPxm (dialog 202 "导入Brackenfellpxm地图数据") reads such a file
// into a tile map for the editor's tile sets, each older tile t becoming the tile-set cell
// (offsetX + t % 16, offsetY + t / 16); the caller puts the result into the canvas's tile
// clipboard. A file shorter than its header says is refused like a wrong header: nothing changes
// and the dialog stays open.
// Thread: the user-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/mfc/mfc.h"

constexpr UINT kImportOldMapDialogId = 202;

struct OldMapTiles {
  std::unordered_map<int32_t, int32_t> tiles;  // cell (row << 16 | column) -> tile-set cell
  int32_t width = 0, height = 0;
};

// Converts a whole file. False (and `out` untouched) when the header is wrong or the file holds
// fewer cells than width x height; bytes after the cells are ignored.
bool ConvertOldMap(const std::vector<uint8_t>& file, int32_t offsetX, int32_t offsetY,
                   OldMapTiles* out);

class CImportBrackenfellPxm : public CDialog {
 public:
  enum : int { kPathEdit = 1030, kBrowseButton = 1011, kOffsetXEdit = 1162, kOffsetYEdit = 1163 };

  explicit CImportBrackenfellPxm(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnBrowse();

  std::unordered_map<int32_t, int32_t> tiles;
  int32_t width = 0, height = 0;
  int32_t offsetX = 0, offsetY = 0;
  std::vector<uint8_t> fileData;
  CEdit pathEdit, offsetXEdit, offsetYEdit;
};

// Registers dialog 202.
void RegisterImportOldMapTemplate();
