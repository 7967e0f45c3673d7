// Tile sets: "./data/pxa/<name>.pxa" (packed UTF-16 XML) beside "./data/pxa/<name>.webp".
// PxaCache loads each once per name (one cache per running game) and keeps it for the run.
// Failures show a box captioned "载入资源错误" and leave the entry empty; they are shown once per
// name because the empty entry is kept. Thread: the game thread only.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct PxaData {
  // Largest grid side taken from file coordinates: a stray ID far out must not allocate gigabytes.
  static constexpr int32_t kMaxGridSide = 1024;
  static constexpr int32_t kDefaultTileSize = 16;

  std::unordered_map<int32_t, int32_t> attributes;  // key (y << 16) | (x & 0xFFFF) -> attribute
  int32_t TileW = kDefaultTileSize;  // image pixels of one tile (never below 1)
  int32_t TileH = kDefaultTileSize;
  bool InterArea = false;
  std::vector<int32_t> grid;  // gridWidth x gridHeight attributes, row by row
  int32_t gridWidth = 0;
  int32_t gridHeight = 0;
  // Tile columns of the tile-set picture (0 when unknown). When known, tiles are numbered by it,
  // so that every picture column has its own index even right of the last attributed column.
  int32_t imageColumns = 0;

  // Parses the inflated text. False after the "找不到Pxa元素" box (the grid stays empty).
  bool ParseXml(const std::wstring& text);
  // Rebuilds grid, gridWidth and gridHeight from the attributes (and imageColumns).
  void BuildGrid();
  // The width tiles are numbered by: tile index = NumberingWidth() x pxaY + pxaX.
  int32_t NumberingWidth() const { return gridWidth; }
  // The attribute of a tile index; 0 for indices outside the grid.
  int32_t AttributeOf(int32_t tileIndex) const {
    return tileIndex >= 0 && size_t(tileIndex) < grid.size() ? grid[size_t(tileIndex)] : 0;
  }
};

class PxaCache {
 public:
  // The tile set of the name, read on first use; the reference stays valid for the cache's life.
  const PxaData& Get(const std::wstring& name);
  // Reads "./data/pxa/<name>.pxa" into `data` (and the picture's column count from the .webp).
  static void ReadFile(PxaData& data, const std::wstring& name);
  size_t Size() const { return entries_.size(); }

 private:
  std::unordered_map<std::wstring, PxaData> entries_;
};
