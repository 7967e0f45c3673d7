// Tile attributes: the number 0..127 that a tile set gives each tile, and what tile collision,
// path finding and stage drawing make of it.
//
// Every lookup here is bounded: a tile index outside the attribute table reads as attribute 0,
// and attribute values outside 0..127 count as "nothing" (they read as 0). Cells outside the grid
// on any side (negative rows and columns included) read as attribute 0.
// Thread: any; the tables are constant.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr int kTileAttributeCount = 128;
inline constexpr int kTileSize = 16;  // map pixels per cell, both axes

// What an attribute does before the entity's group is looked at.
enum class TileKind : uint8_t {
  Nothing,
  Solid,        // solid block
  Slope,        // slope `param` (3..14)
  Water,
  WaterSlope,   // water, then slope `param`
  Hazard,       // hazard with damage `param`
  HazardWater,  // hazard with damage `param`, then water
  DeadlyWater,  // tile flag, water and hazard touch; hurt by the entity's deadly-tile damage
  Current,      // current with direction `param` (numeric-keypad code)
  WaterCurrent, // water, then current `param`
  Breakable,    // solid block that an entity which breaks tiles breaks on contact
  GroupSolid,   // solid block for the groups in `solidGroups`; water or nothing for the others
};

struct TileClass {
  TileKind kind = TileKind::Nothing;
  uint8_t param = 0;
  uint8_t solidGroups = 0;      // GroupSolid: bit g set = solid for entity group g (0..3)
  bool waterOtherwise = false;  // GroupSolid: the other groups get the water test
};

// The class of an attribute; values outside 0..127 are Nothing.
const TileClass& GetTileClass(int attribute);

// Slopes 3..14: the surface's y relative to the cell top at the cell's left and right edge.
struct SlopeShape {
  bool floor = false;       // floor slope (else ceiling)
  uint8_t surfaceLeft = 0;  // at cx
  uint8_t surfaceRight = 0; // at cx + 16
  uint8_t contact = 0;      // floor slopes: slope contact set on contact (1 or 3), large boxes
  uint8_t nearContact = 0;  // floor slopes: near flag (2 or 4), large boxes
};
const SlopeShape& GetSlopeShape(int slope);  // slope outside 3..14: a shape of zeros

// Surface y (map pixels) of slope `slope` in the cell whose top-left is (cx, cy), at position x.
float SlopeSurfaceY(int slope, float cx, float cy, float x);

// Water counts as wall for entities whose water-is-solid byte is set: water attributes become 2.
extern const std::array<uint8_t, kTileAttributeCount> TileSolidRemap;
int RemapSolidWater(int attribute);  // bounded TileSolidRemap; outside 0..127 gives 0

// Cells a small box may stand under or on: false for solid blocks, slopes and breakable blocks.
extern const std::array<bool, kTileAttributeCount> TileOpenTable;
bool IsTileOpen(int attribute);  // bounded TileOpenTable; outside 0..127 is open

// Neighbour rules of the wall and small-box edge tests (after water remapping).
bool IsLeftNeighbourWallException(int attribute);   // 6, 10, 12, 14 and bank variants
bool IsRightNeighbourWallException(int attribute);  // 3, 7, 11, 13 and bank variants
bool IsFloorLeftHalfSlope(int attribute);           // 10, 14 and bank variants
bool IsFloorRightHalfSlope(int attribute);          // 7, 13 and bank variants
bool IsCeilingLeftHalfSlope(int attribute);         // 6, 12 and bank variants
bool IsCeilingRightHalfSlope(int attribute);        // 3, 11 and bank variants

// A layer's tile grid and its tile set's attribute table, as tile collision and path finding
// read them. Nothing is owned. `tiles` holds `tileCount` tile indices row by row with
// `gridWidth` cells per row (grid height = tileCount / gridWidth); `attributes` holds
// `attributeCount` attributes indexed by tile index.
struct TileGridView {
  const int32_t* tiles = nullptr;
  size_t tileCount = 0;
  const int32_t* attributes = nullptr;
  size_t attributeCount = 0;
  int32_t gridWidth = 0;

  int32_t Height() const {
    return gridWidth > 0 ? static_cast<int32_t>(tileCount / static_cast<size_t>(gridWidth)) : 0;
  }
  bool Contains(int64_t column, int64_t row) const {
    return column >= 0 && row >= 0 && column < gridWidth && row < Height();
  }
  // Tile index of a cell; 0 outside the grid.
  int32_t TileAt(int64_t column, int64_t row) const;
  // Attribute of a tile index: 0 outside the table or outside 0..127.
  int AttributeOfTile(int64_t tileIndex) const;
  // Attribute of a cell: 0 outside the grid on any side.
  int AttributeAt(int64_t column, int64_t row) const { return AttributeOfTile(TileAt(column, row)); }
};
