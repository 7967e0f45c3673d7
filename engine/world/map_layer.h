// One layer of a loaded map: its settings as the map file gives them, its sparse tile map, its
// placement records and the dense tile grid that drawing, collision and path finding read.
//
// Cell keys hold the cell's y in the high 16 bits and its x in the low 16 bits (both read as
// unsigned 16-bit numbers); tile-map values hold the tile set's cell the same way. A tile index
// is tile-set width x pxaY + pxaX; 0 is an empty cell (tile-set cell (0, 0) counts as empty).
//
// The dense grid is bounded: cells beyond the layer's grid limit (the map size, or
// kMaxGridSide per axis for a map that gives none) stay in the tile map but are left out of the
// grid, so a stray cell far out cannot make the grid huge. Tile indices that do not fit in 32
// bits become 0.
//
// Ownership: records live in their GameMap's layer list; other parts keep pointers to them
// until the next successful parse. Thread: game thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "entity/framework/entity_load.h"
#include "entity/framework/map_layer_view.h"

inline constexpr int32_t kMaxGridSide = 4096;

inline int32_t MakeCellKey(int32_t x, int32_t y) {
  return static_cast<int32_t>((static_cast<uint32_t>(y) << 16) | (static_cast<uint32_t>(x) & 0xFFFF));
}
inline int32_t CellKeyX(int32_t key) { return static_cast<int32_t>(static_cast<uint32_t>(key) & 0xFFFF); }
inline int32_t CellKeyY(int32_t key) { return static_cast<int32_t>(static_cast<uint32_t>(key) >> 16); }

// Tiles broken during the current entity's step: cell key -> new tile index. Filled by tile
// collision, applied to the tile map and emptied by the entity step (in ascending key order).
struct ChangedTiles : std::map<int32_t, int32_t> {};

// The view (Name, LayerType: entity/framework/map_layer_view.h) is the first and only base: a
// layer and its view share one address, which the plug-ins' reads rely on.
struct MapLayer : MapLayerView {
  bool Visiable = true;
  std::wstring PxaName;
  float OffX = 0, OffY = 0;
  float Far = 0;
  bool LoopH = false, LoopV = false, LoopNeg = false;
  float SpeedH = 0, SpeedV = 0;
  float Order = 100.0f;
  int32_t JumpFrame = 0;
  float DayLight = 1.0f;
  float tinyHSV_H = 0, tinyHSV_S = 0, tinyHSV_V = 0;
  float LightConst = 1.0f;
  uint32_t Color = 0;
  bool EnableClipZone = false;
  float ClipLeft = 0, ClipRight = 0, ClipUp = 0, ClipDown = 0;

  bool firstStep = true;
  std::unordered_map<int32_t, int32_t> tileMap;  // cell key -> tile-set cell key
  std::vector<EntityLoad> placements;            // in file order
  std::vector<int32_t> tileGrid;                 // gridWidth x gridHeight tile indices
  ChangedTiles changedTiles;                     // cell key -> tile index, broken this step
  int32_t gridWidth = 0, gridHeight = 0;
  int32_t preStepsLeft = 0;
  float loopX = 0, loopY = 0, loopPrevX = 0, loopPrevY = 0, loopStepX = 0, loopStepY = 0;

  // Position in the map's layer list (descending Order, file order among equals); entity layers
  // are listed in this order.
  int32_t listIndex = 0;
  // Largest grid the layer may build, in cells per axis (set by the map reader).
  int32_t gridLimitW = kMaxGridSide, gridLimitH = kMaxGridSide;

  // Rebuilds tileGrid from tileMap: the grid reaches the largest cell found (1 x 1 for an empty
  // map), cut at the grid limit. Returns how many tile-map cells lie outside the grid.
  size_t BuildTileGrid(int32_t tileSetWidth) { return BuildTileGridFrom(tileMap, tileSetWidth); }
  // The same from another tile map of this layer (the editor keeps its tiles apart, with their
  // undo history).
  size_t BuildTileGridFrom(const std::unordered_map<int32_t, int32_t>& tiles, int32_t tileSetWidth);

  // The tile index of a tile-set cell value for a tile set `tileSetWidth` cells wide; 0 when it
  // does not fit in 32 bits.
  static int32_t TileIndexOf(int32_t tileSetCell, int32_t tileSetWidth);
};
