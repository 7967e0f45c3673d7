/*
 * Builds a layer's dense grid from sparse tiles in two passes, the first sizing it and the second
 * filling it through the index conversion.
 */
#include "engine/world/map_layer.h"

#include <algorithm>
#include <limits>

int32_t MapLayer::TileIndexOf(int32_t tileSetCell, int32_t tileSetWidth) {
  // Cell (3, 2) in a set 16 wide gives 16 * 2 + 3 = 35; the 64-bit product lets the range check
  // see an overflow.
  const int64_t index = int64_t{tileSetWidth} * CellKeyY(tileSetCell) + CellKeyX(tileSetCell);
  if (index < 0 || index > std::numeric_limits<int32_t>::max()) return 0;
  return static_cast<int32_t>(index);
}

size_t MapLayer::BuildTileGridFrom(const std::unordered_map<int32_t, int32_t>& tiles,
                                   int32_t tileSetWidth) {
  const int32_t limitW = std::max(1, gridLimitW), limitH = std::max(1, gridLimitH);
  int32_t maxX = 0, maxY = 0;
  size_t outside = 0;
  for (const auto& [key, value] : tiles) {
    const int32_t x = CellKeyX(key), y = CellKeyY(key);
    if (x >= limitW || y >= limitH) {
      ++outside;
      continue;
    }
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
  }
  gridWidth = maxX + 1;
  gridHeight = maxY + 1;
  tileGrid.assign(size_t(gridWidth) * size_t(gridHeight), 0);
  for (const auto& [key, value] : tiles) {
    const int32_t x = CellKeyX(key), y = CellKeyY(key);
    // Drops the cells counted as outside, whose x or y would index into another row or past the
    // vector.
    if (x >= gridWidth || y >= gridHeight) continue;
    tileGrid[size_t(y) * size_t(gridWidth) + size_t(x)] = TileIndexOf(value, tileSetWidth);
  }
  return outside;
}
