/*
 * Answers what a tile attribute means from constant tables filled at compile time: its class, its
 * value for bodies that treat water as solid, and whether a small box may be there. MakeTileClass
 * folds the four slope banks onto shapes 3..14, so the shape table and SlopeSurfaceY deal with
 * just twelve slopes. The lookup functions check their argument before indexing and fall back to a
 * neutral result. TileGridView goes from cell to tile index to attribute over arrays it does not
 * own.
 */
#include "engine/world/tile_attributes.h"

#include <initializer_list>

namespace {

struct TileAttrRange {
  int first, last;
};

constexpr bool TileAttrInRanges(int a, std::initializer_list<TileAttrRange> ranges) {
  for (const TileAttrRange& r : ranges) {
    if (a >= r.first && a <= r.last) return true;
  }
  return false;
}

// The rules below do not overlap, so their order does not matter now; a new rule must keep clear
// of the numbers taken here. A number that no rule takes, such as 1 or 16, stays Nothing.
constexpr TileClass MakeTileClass(int a) {
  // Group-dependent blocks: groups 0 object, 1 player, 2 enemy, 3 effect.
  struct GroupRow {
    int attribute;
    // One bit per group: 0b0101 on attribute 15 makes it solid for groups 0 and 2.
    uint8_t groups;
    bool water;
  };
  constexpr GroupRow kGroupRows[] = {
      {15, 0b0101, false}, {31, 0b0001, true}, {32, 0b0010, false},
      {47, 0b0100, false}, {48, 0b0010, true}, {63, 0b0100, true},
  };
  for (const GroupRow& g : kGroupRows) {
    if (g.attribute == a) return {TileKind::GroupSolid, 0, g.groups, g.water};
  }
  if (a == 2 || a == 18 || a == 34 || a == 50) return {TileKind::Solid};
  if (a >= 3 && a <= 14) return {TileKind::Slope, static_cast<uint8_t>(a)};
  if (a == 17 || a == 64) return {TileKind::Water};
  if (a >= 19 && a <= 30) return {TileKind::WaterSlope, static_cast<uint8_t>(a - 16)};
  if (a >= 35 && a <= 46) return {TileKind::Slope, static_cast<uint8_t>(a - 32)};
  // Taking off the bank's offset gives the shape: 58 becomes slope 10 in water.
  if (a >= 51 && a <= 62) return {TileKind::WaterSlope, static_cast<uint8_t>(a - 48)};
  if (a == 65 || a == 66) return {TileKind::Hazard, static_cast<uint8_t>(a == 65 ? 5 : 10)};
  if (a == 67) return {TileKind::Breakable};
  if (a == 81 || a == 82) return {TileKind::HazardWater, static_cast<uint8_t>(a == 81 ? 5 : 10)};
  if (a == 83) return {TileKind::DeadlyWater};
  // The order is not a steady turn: after 6 comes 1, so 100 gives 6 but 101 gives 1.
  constexpr uint8_t kCurrentDirections[8] = {4, 7, 8, 9, 6, 1, 2, 3};
  if (a >= 96 && a <= 103) return {TileKind::Current, kCurrentDirections[a - 96]};
  if (a >= 112 && a <= 119) return {TileKind::WaterCurrent, kCurrentDirections[a - 112]};
  return {};
}

constexpr std::array<TileClass, kTileAttributeCount> MakeTileClassTable() {
  std::array<TileClass, kTileAttributeCount> t{};
  for (int a = 0; a < kTileAttributeCount; ++a) t[a] = MakeTileClass(a);
  return t;
}

constexpr std::array<TileClass, kTileAttributeCount> kTileClasses = MakeTileClassTable();

// Slopes 3..14, indexed by slope - 3.
constexpr SlopeShape kSlopeShapes[12] = {
    {false, 16, 8, 0, 0},  // 3 ceiling
    {false, 8, 0, 0, 0},   // 4 ceiling
    {false, 0, 8, 0, 0},   // 5 ceiling
    {false, 8, 16, 0, 0},  // 6 ceiling
    {true, 0, 8, 1, 2},    // 7 floor falling to the right
    {true, 8, 16, 1, 2},   // 8
    {true, 16, 8, 3, 4},   // 9 floor rising to the right
    {true, 8, 0, 3, 4},    // 10
    {false, 16, 0, 0, 0},  // 11 ceiling
    {false, 0, 16, 0, 0},  // 12 ceiling
    {true, 0, 16, 1, 2},   // 13
    {true, 16, 0, 3, 4},   // 14
};
constexpr SlopeShape kNoSlopeShape{};

constexpr std::array<uint8_t, kTileAttributeCount> MakeSolidRemap() {
  std::array<uint8_t, kTileAttributeCount> t{};
  for (int a = 0; a < kTileAttributeCount; ++a) {
    // The ranges take in water slopes and 81..83 too, so after the remap those are plain blocks:
    // no slant is followed and no damage is dealt.
    const bool water = TileAttrInRanges(a, {{17, 17}, {19, 31}, {48, 48}, {51, 63}, {81, 83}, {112, 119}});
    t[a] = static_cast<uint8_t>(water ? 2 : a);
  }
  return t;
}

constexpr std::array<bool, kTileAttributeCount> MakeOpenTable() {
  std::array<bool, kTileAttributeCount> t{};
  for (int a = 0; a < kTileAttributeCount; ++a) {
    // Group blocks such as 15 or 32 are not listed, so they read as open whatever the group.
    t[a] = !TileAttrInRanges(a, {{2, 14}, {18, 30}, {34, 46}, {50, 62}, {67, 67}});
  }
  return t;
}

// A slope's attribute in any of its four banks: plain, water (+16), plain (+32), water (+48).
constexpr bool IsSlopeInBanks(int a, std::initializer_list<int> slopes) {
  for (int s : slopes) {
    if (a == s || a == s + 16 || a == s + 32 || a == s + 48) return true;
  }
  return false;
}

}  // namespace

const std::array<uint8_t, kTileAttributeCount> TileSolidRemap = MakeSolidRemap();
const std::array<bool, kTileAttributeCount> TileOpenTable = MakeOpenTable();

const TileClass& GetTileClass(int attribute) {
  if (attribute < 0 || attribute >= kTileAttributeCount) return kTileClasses[0];
  return kTileClasses[static_cast<size_t>(attribute)];
}

const SlopeShape& GetSlopeShape(int slope) {
  if (slope < 3 || slope > 14) return kNoSlopeShape;
  return kSlopeShapes[slope - 3];
}

// Straight line between the two edge heights: slope 7 (0 to 8) in the cell at (16, 32) gives 32 +
// 8 * 0.5 = 36 at x = 24. x is not clamped, so outside the cell the line simply goes on; TileSlope
// checks x first.
float SlopeSurfaceY(int slope, float cx, float cy, float x) {
  const SlopeShape& s = GetSlopeShape(slope);
  const float left = s.surfaceLeft;
  const float right = s.surfaceRight;
  return cy + left + (right - left) * ((x - cx) / static_cast<float>(kTileSize));
}

int RemapSolidWater(int attribute) {
  if (attribute < 0 || attribute >= kTileAttributeCount) return 0;
  return TileSolidRemap[static_cast<size_t>(attribute)];
}

bool IsTileOpen(int attribute) {
  if (attribute < 0 || attribute >= kTileAttributeCount) return true;
  return TileOpenTable[static_cast<size_t>(attribute)];
}

// These slopes end level with the next cell's top (10, 14) or bottom (6, 12) at their right edge.
// Without the exception a box following the slope would be stopped by the side of the block it
// leads onto. The right-neighbour list is the mirror image.
bool IsLeftNeighbourWallException(int a) { return IsSlopeInBanks(a, {6, 10, 12, 14}); }
bool IsRightNeighbourWallException(int a) { return IsSlopeInBanks(a, {3, 7, 11, 13}); }
bool IsFloorLeftHalfSlope(int a) { return IsSlopeInBanks(a, {10, 14}); }
bool IsFloorRightHalfSlope(int a) { return IsSlopeInBanks(a, {7, 13}); }
bool IsCeilingLeftHalfSlope(int a) { return IsSlopeInBanks(a, {6, 12}); }
bool IsCeilingRightHalfSlope(int a) { return IsSlopeInBanks(a, {3, 11}); }

int32_t TileGridView::TileAt(int64_t column, int64_t row) const {
  // Height rounds down, so the cells of an incomplete last row count as outside.
  if (tiles == nullptr || !Contains(column, row)) return 0;
  const size_t i = static_cast<size_t>(row) * static_cast<size_t>(gridWidth) +
                   static_cast<size_t>(column);
  return i < tileCount ? tiles[i] : 0;
}

int TileGridView::AttributeOfTile(int64_t tileIndex) const {
  // The sign is tested before the cast, since a negative index would turn into a huge unsigned
  // one.
  if (attributes == nullptr || tileIndex < 0 || static_cast<uint64_t>(tileIndex) >= attributeCount) {
    return 0;
  }
  const int32_t a = attributes[static_cast<size_t>(tileIndex)];
  return (a >= 0 && a < kTileAttributeCount) ? a : 0;
}
