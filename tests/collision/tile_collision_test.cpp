/*
 * Puts bodies into an 8 x 8 grid of 16-pixel cells, runs the tile collision pass once or several
 * times, and checks what it leaves in the body, the grid and the hooks. A test writes cells into a
 * TileFixture, takes TileMapLinks from it, and hands both those links and a RecordingHooks to the
 * pass with a CollisionBody. The links look at the fixture's own storage, so a cell set later is
 * seen by the next call and the fixture has to outlive them. The body carries state between calls,
 * such as the hurt cool-down and the ground grace counter, and the tests that call twice or more
 * depend on that. A table of single-contact cases covers the geometry; the separate tests cover
 * order, repetition and bad input.
 */
#include "engine/world/tile_collision.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/collision/collision_fixture.h"

namespace {

// Records what the pass asked of the entity; every hit is taken and deals its full damage.
struct RecordingHooks : TileCollisionHooks {
  struct Hurt {
    int damage;
    float angle;
  };
  struct Number {
    int amount;
    float x, y;
  };
  std::vector<Hurt> hurts;
  std::vector<Number> numbers;
  int broken = 0;
  bool takeHits = true;
  int dealt = -1;  // what a taken hit deals (-1: the damage)

  // The request is recorded before the answer is chosen, so hurts counts attempts, refused ones
  // included. A refused hit returns {false, 0}, while dealt = 0 returns {true, 0}: the same damage
  // but a different outcome, which two of the tests below tell apart.
  Damage TakeTileDamage(CollisionBody&, int damage, float angle) override {
    hurts.push_back({damage, angle});
    return takeHits ? Damage{true, dealt >= 0 ? dealt : damage} : Damage{false, 0};
  }
  void ShowDamageNumber(CollisionBody&, int amount, float x, float y) override {
    numbers.push_back({amount, x, y});
  }
  void OnTileBroken(CollisionBody&) override { ++broken; }
};

// Column, row and the number stored in that cell. The fixture stores a tile index, which serves as
// the attribute too as long as a test leaves the attribute table alone.
struct Cell {
  int c, r, attribute;
};

// Bits: left 1, up 2, right 4, down 8 (member order).
constexpr unsigned L = 1, U = 2, R = 4, D = 8;

// Turns the four side flags into one number so that a single comparison also catches a contact on
// an unexpected side. A body on a floor has just blocked[3] set and gives 1 << 3 = 8, which is D.
// Any non-zero flag counts as set.
unsigned BlockedMask(const CollisionBody& b) {
  unsigned m = 0;
  for (int s = 0; s < 4; ++s) m |= b.blocked[s] ? 1u << s : 0u;
  return m;
}
// The slope contacts are numbered from 1 but stored from index 0, so contact 1 is bit 0. A mask of
// 0b1100 therefore means contacts 3 and 4.
unsigned SlopeMask(const CollisionBody& b) {
  unsigned m = 0;
  for (int s = 0; s < 4; ++s) m |= b.slopeContact[s] ? 1u << s : 0u;
  return m;
}

// The rows use designated initializers, which must follow the order of these members. A member
// left out takes the default given here, so a plain row is an enemy with extents of 8 that solids
// may push. The four expected position and speed values have no default and would silently become
// 0 if a row omitted them.
struct TileCase {
  const char* name;
  std::vector<Cell> cells;
  float x, y, vx, vy;
  int group = 2;
  // The size also selects the rules: the rows with an extent of 1 exercise the small-box pass,
  // whose water and slope limits differ from those for 8. Slope 13 at the cell's right edge, for
  // example, holds a box of extent 1 but not one of extent 8.
  float extent = 8;  // all four hit-box extents
  bool waterIsSolid = false, fullCellWater = false, pushed = true;
  // expected
  float ex, ey, evx, evy;
  unsigned blocked = 0;
  // One value serves all blocked sides, so a row cannot describe two sides blocked by different
  // kinds. It is usually the cell's attribute, but water treated as solid reports 2 instead of its
  // own 17.
  int kind = 0;          // blocker kind on every blocked side
  // A slope contact does not imply a blocked side. On slope 9 at x 40 the surface is at y 60; a
  // body at y 45 has its bottom at 53, so it gets contact 4 for being near and is neither moved
  // nor blocked. At y 52 its bottom is exactly 60, and it gets contact 3 and a blocked down side.
  unsigned slopes = 0;   // slope contacts 1..4 as bits 0..3
  // The current is a keypad code, with 0 for none; the test derives the expected inCurrent flag
  // from it, so rows give the direction alone.
  int water = 0, current = 0, hazard = 0, tileFlag = 0;
};

// Cell (2, 3) has its top-left corner at (32, 48); cell (2, 1) at (32, 16).
const TileCase kTileCases[] = {
    {.name = "FloorPushesUp", .cells = {{2, 3, 2}}, .x = 40, .y = 41, .vx = 0, .vy = 3, .ex = 40, .ey = 40, .evx = 0, .evy = 0,
     .blocked = D, .kind = 2},
    {.name = "FloorKeepsUpwardSpeed", .cells = {{2, 3, 2}}, .x = 40, .y = 41, .vx = 0, .vy = -1, .ex = 40, .ey = 40, .evx = 0,
     .evy = -1, .blocked = D, .kind = 2},
    {.name = "RightWall", .cells = {{3, 2, 2}}, .x = 41, .y = 40, .vx = 2, .vy = 0, .ex = 40, .ey = 40, .evx = 0, .evy = 0,
     .blocked = R, .kind = 2},
    {.name = "LeftWall", .cells = {{1, 2, 2}}, .x = 39, .y = 40, .vx = -2, .vy = 0, .ex = 40, .ey = 40, .evx = 0, .evy = 0,
     .blocked = L, .kind = 2},
    {.name = "Ceiling", .cells = {{2, 1, 2}}, .x = 40, .y = 39, .vx = 0, .vy = -2, .ex = 40, .ey = 40, .evx = 0, .evy = 0,
     .blocked = U, .kind = 2},
    {.name = "NotPushedKeepsPositionButIsBlocked", .cells = {{2, 3, 2}}, .x = 40, .y = 41, .vx = 0, .vy = 3, .pushed = false, .ex = 40,
     .ey = 41, .evx = 0, .evy = 3, .blocked = D, .kind = 2},
    {.name = "BankedSolidBlocks", .cells = {{2, 3, 50}}, .x = 40, .y = 41, .vx = 0, .vy = 3, .ex = 40, .ey = 40, .evx = 0, .evy = 0,
     .blocked = D, .kind = 50},
    // Floor slopes at x 40 (halfway across the cell).
    {.name = "Slope7OnSurfaceWithNearFlag", .cells = {{2, 3, 7}}, .x = 40, .y = 45, .vx = 0, .vy = 3, .ex = 40, .ey = 44, .evx = 0,
     .evy = 0, .blocked = D, .kind = 7, .slopes = 0b0011},
    {.name = "Slope8", .cells = {{2, 3, 8}}, .x = 40, .y = 53, .vx = 0, .vy = 3, .ex = 40, .ey = 52, .evx = 0, .evy = 0, .blocked = D,
     .kind = 8, .slopes = 0b0001},
    {.name = "Slope9AboveSurfaceOnlyNear", .cells = {{2, 3, 9}}, .x = 40, .y = 45, .vx = 0, .vy = 3, .ex = 40, .ey = 45, .evx = 0,
     .evy = 3, .slopes = 0b1000},
    {.name = "Slope9OnSurface", .cells = {{2, 3, 9}}, .x = 40, .y = 52, .vx = 0, .vy = 3, .ex = 40, .ey = 52, .evx = 0, .evy = 0,
     .blocked = D, .kind = 9, .slopes = 0b0100},
    {.name = "Slope10", .cells = {{2, 3, 10}}, .x = 40, .y = 45, .vx = 0, .vy = 3, .ex = 40, .ey = 44, .evx = 0, .evy = 0, .blocked = D,
     .kind = 10, .slopes = 0b1100},
    {.name = "Slope13", .cells = {{2, 3, 13}}, .x = 40, .y = 49, .vx = 0, .vy = 3, .ex = 40, .ey = 48, .evx = 0, .evy = 0, .blocked = D,
     .kind = 13, .slopes = 0b0001},
    {.name = "Slope14", .cells = {{2, 3, 14}}, .x = 40, .y = 49, .vx = 0, .vy = 3, .ex = 40, .ey = 48, .evx = 0, .evy = 0, .blocked = D,
     .kind = 14, .slopes = 0b0100},
    // At the cell's right edge (x = cx + 16) slopes still hold, except 13 in the large pass.
    {.name = "Slope7AtRightEdge", .cells = {{2, 3, 7}}, .x = 48, .y = 49, .vx = 0, .vy = 3, .ex = 48,
     .ey = 48, .evx = 0, .evy = 0, .blocked = D, .kind = 7, .slopes = 0b0001},
    {.name = "Slope13EndsBeforeRightEdge", .cells = {{2, 3, 13}}, .x = 48, .y = 57, .vx = 0,
     .vy = 3, .ex = 48, .ey = 57, .evx = 0, .evy = 3},
    {.name = "SmallBoxSlope13AtRightEdge", .cells = {{2, 3, 13}}, .x = 48, .y = 63.5f, .vx = 0,
     .vy = 3, .extent = 1, .ex = 48, .ey = 63, .evx = 0, .evy = 0, .blocked = D, .kind = 13},
    {.name = "WaterSlope23IsWaterThenSlope", .cells = {{2, 3, 23}}, .x = 40, .y = 49, .vx = 0, .vy = 3, .ex = 40, .ey = 44, .evx = 0,
     .evy = 0, .blocked = D, .kind = 23, .slopes = 0b0001, .water = 1},
    {.name = "SlopeNeedsPositionInsideCell", .cells = {{2, 3, 7}}, .x = 30, .y = 45, .vx = 0, .vy = 3, .ex = 30, .ey = 45, .evx = 0,
     .evy = 3},
    // Ceiling slopes in cell (2, 1) at x 40.
    {.name = "Slope3", .cells = {{2, 1, 3}}, .x = 40, .y = 35, .vx = 0, .vy = -2, .ex = 40, .ey = 36, .evx = 0, .evy = 0, .blocked = U,
     .kind = 3},
    {.name = "Slope4", .cells = {{2, 1, 4}}, .x = 40, .y = 27, .vx = 0, .vy = -2, .ex = 40, .ey = 28, .evx = 0, .evy = 0, .blocked = U,
     .kind = 4},
    {.name = "Slope5", .cells = {{2, 1, 5}}, .x = 40, .y = 27, .vx = 0, .vy = -2, .ex = 40, .ey = 28, .evx = 0, .evy = 0, .blocked = U,
     .kind = 5},
    {.name = "Slope6", .cells = {{2, 1, 6}}, .x = 40, .y = 35, .vx = 0, .vy = -2, .ex = 40, .ey = 36, .evx = 0, .evy = 0, .blocked = U,
     .kind = 6},
    {.name = "Slope11", .cells = {{2, 1, 11}}, .x = 40, .y = 31, .vx = 0, .vy = -2, .ex = 40, .ey = 32, .evx = 0, .evy = 0, .blocked = U,
     .kind = 11},
    {.name = "Slope12Banked44", .cells = {{2, 1, 44}}, .x = 40, .y = 31, .vx = 0, .vy = -2, .ex = 40, .ey = 32, .evx = 0, .evy = 0,
     .blocked = U, .kind = 44},
    // Water: the large-box area starts 8 pixels below the cell top.
    {.name = "WaterAboveDepth", .cells = {{2, 3, 17}}, .x = 40, .y = 47, .vx = 0, .vy = 1, .ex = 40, .ey = 47, .evx = 0, .evy = 1},
    {.name = "WaterAtDepth", .cells = {{2, 3, 17}}, .x = 40, .y = 48, .vx = 0, .vy = 1, .ex = 40, .ey = 48, .evx = 0, .evy = 1,
     .water = 1},
    {.name = "FullCellWaterAtTop", .cells = {{2, 3, 64}}, .x = 40, .y = 40, .vx = 0, .vy = 1, .fullCellWater = true, .ex = 40, .ey = 40,
     .evx = 0, .evy = 1, .water = 1},
    {.name = "WaterIsSolid", .cells = {{2, 3, 17}}, .x = 40, .y = 41, .vx = 0, .vy = 3, .waterIsSolid = true, .ex = 40, .ey = 40,
     .evx = 0, .evy = 0, .blocked = D, .kind = 2},
    {.name = "WaterIsSolidKeeps64Water", .cells = {{2, 3, 64}}, .x = 40, .y = 48, .vx = 0, .vy = 1, .waterIsSolid = true, .ex = 40,
     .ey = 48, .evx = 0, .evy = 1, .water = 1},
    {.name = "SmallBoxWaterNearCellTop", .cells = {{2, 3, 17}}, .x = 40, .y = 49, .vx = 0, .vy = 0, .extent = 1, .ex = 40, .ey = 49,
     .evx = 0, .evy = 0, .water = 1},
    // Hazards touch inside (cx + 4, cx + 12) x (cy + 4, cy + 12), strictly.
    {.name = "HazardTouch", .cells = {{2, 3, 65}}, .x = 40, .y = 48, .vx = 0, .vy = 0, .ex = 40, .ey = 48, .evx = 0, .evy = 0,
     .hazard = 1},
    {.name = "HazardEdgeDoesNotTouch", .cells = {{2, 3, 65}}, .x = 40, .y = 44, .vx = 0, .vy = 0, .ex = 40, .ey = 44, .evx = 0,
     .evy = 0},
    {.name = "HazardWater81", .cells = {{2, 3, 81}}, .x = 40, .y = 48, .vx = 0, .vy = 0, .ex = 40, .ey = 48, .evx = 0, .evy = 0,
     .water = 1, .hazard = 1},
    {.name = "DeadlyWater", .cells = {{2, 3, 83}}, .x = 40, .y = 48, .vx = 0, .vy = 0, .ex = 40, .ey = 48, .evx = 0, .evy = 0,
     .water = 1, .hazard = 1, .tileFlag = 1},
    // Currents: numeric-keypad codes 4, 7, 8, 9, 6, 1, 2, 3 for 96..103.
    {.name = "Current96Left", .cells = {{2, 3, 96}}, .x = 40, .y = 48, .vx = 0, .vy = 0, .ex = 40, .ey = 48, .evx = 0, .evy = 0,
     .current = 4},
    {.name = "Current103DownRight", .cells = {{2, 3, 103}}, .x = 40, .y = 48, .vx = 0, .vy = 0, .ex = 40, .ey = 48, .evx = 0, .evy = 0,
     .current = 3},
    {.name = "WaterCurrent114", .cells = {{2, 3, 114}}, .x = 40, .y = 48, .vx = 0, .vy = 0, .ex = 40, .ey = 48, .evx = 0, .evy = 0,
     .water = 1, .current = 8},
    {.name = "LastCurrentCellWins", .cells = {{2, 3, 96}, {3, 3, 100}}, .x = 48, .y = 48, .vx = 0, .vy = 0, .ex = 48, .ey = 48, .evx = 0,
     .evy = 0, .current = 6},
    // Walking up slope 10 into the block right of it: no wall there; slope 9 gives none.
    {.name = "NoWallBehindSlope10", .cells = {{2, 3, 10}, {3, 3, 2}}, .x = 40, .y = 44, .vx = 1, .vy = 0, .ex = 40, .ey = 44, .evx = 1,
     .evy = 0, .blocked = D, .kind = 10, .slopes = 0b1100},
    {.name = "WallBehindSlope9", .cells = {{2, 3, 9}, {3, 3, 2}}, .x = 40, .y = 44, .vx = 1, .vy = 0, .ex = 40, .ey = 44, .evx = 0,
     .evy = 0, .blocked = R, .kind = 2, .slopes = 0b1000},
    // Above the top edge of the map: the cells there are empty, the first row still holds.
    {.name = "AboveTopEdgeLandsOnFirstRow", .cells = {{2, 0, 2}}, .x = 40, .y = -2, .vx = 0, .vy = 3, .ex = 40, .ey = -8, .evx = 0,
     .evy = 0, .blocked = D, .kind = 2},
    {.name = "FarOutsideMapNothing", .cells = {{0, 0, 2}}, .x = -500, .y = -900, .vx = 1, .vy = 1, .ex = -500, .ey = -900, .evx = 1,
     .evy = 1},
};

class TileCollisionCases : public testing::TestWithParam<TileCase> {};

// Traced for FloorPushesUp: the body at y 41 with extent 8 reaches down to 49, one pixel into the
// cell whose top is 48. It is put back to 48 - 8 = 40, its vy of 3 becomes 0, the mask is 8 and
// the blocker kind below is 2. An upward vy would have been kept.
TEST_P(TileCollisionCases, Contacts) {
  const TileCase& t = GetParam();
  TileFixture grid(8, 8);
  for (const Cell& c : t.cells) grid.Set(c.c, c.r, c.attribute);
  CollisionBody b;
  b.x = t.x, b.y = t.y, b.vx = t.vx, b.vy = t.vy;
  b.group = t.group;
  b.left = b.top = b.right = b.bottom = t.extent;
  b.collidesWithTiles = true;
  // When this is false the contact flags are still expected, but position and speed must stay as
  // they were.
  b.pushedBySolids = t.pushed;
  b.waterIsSolid = t.waterIsSolid;
  b.fullCellWater = t.fullCellWater;
  RecordingHooks hooks;
  TileMapLinks links = grid.Links();
  CollideBodyWithTiles(b, links, hooks);

  EXPECT_FLOAT_EQ(b.x, t.ex);
  EXPECT_FLOAT_EQ(b.y, t.ey);
  EXPECT_FLOAT_EQ(b.vx, t.evx);
  EXPECT_FLOAT_EQ(b.vy, t.evy);
  EXPECT_EQ(BlockedMask(b), t.blocked);
  for (int s = 0; s < 4; ++s) {
    // Sides that are not blocked must report kind 0, so a kind left behind on the wrong side fails
    // here even when the mask is right.
    EXPECT_EQ(b.blockerKind[s], (t.blocked >> s) & 1 ? t.kind : 0) << "side " << s;
  }
  EXPECT_EQ(SlopeMask(b), t.slopes);
  EXPECT_EQ(b.inWater, t.water);
  EXPECT_EQ(b.inCurrent, t.current != 0 ? 1 : 0);
  EXPECT_EQ(b.currentDirection, t.current);
  EXPECT_EQ(b.hazardTouch, t.hazard);
  EXPECT_EQ(b.tileFlag, t.tileFlag);
}

// The generator puts the row's name into the test name in place of an index. GoogleTest requires
// these names to be unique and made of letters, digits and underscores, so a new row needs a name
// of that form.
INSTANTIATE_TEST_SUITE_P(Tiles, TileCollisionCases, testing::ValuesIn(kTileCases),
                         [](const testing::TestParamInfo<TileCase>& i) { return i.param.name; });

// The extents and speeds stay at the defaults of CollisionBody, which are extents of 8 on all
// sides and no speed. Tests that need a small box or a moving body change them afterwards.
CollisionBody BodyAt(float x, float y, int group) {
  CollisionBody b;
  b.x = x, b.y = y, b.group = group;
  b.collidesWithTiles = true;
  b.pushedBySolids = true;
  return b;
}

// Which groups the group blocks stop: 0 object, 1 player, 2 enemy, 3 effect.
TEST(TileCollision, GroupBlocks) {
  struct Row {
    int attribute;
    // Indexed by the body's group number, so the order of the four values matters.
    bool solidFor[4];
  };
  // The two attributes on each line give different answers, which pins down that a block of
  // attributes is split between groups: 32 stops the player and 47 the enemy, and 48 and 63 repeat
  // that. Attribute 15 stops objects and enemies, 31 objects alone.
  const Row rows[] = {
      {15, {true, false, true, false}},  {31, {true, false, false, false}},
      {32, {false, true, false, false}}, {47, {false, false, true, false}},
      {48, {false, true, false, false}}, {63, {false, false, true, false}},
  };
  for (const Row& row : rows) {
    for (int group = 0; group < 4; ++group) {
      TileFixture grid(8, 8);
      grid.Set(2, 3, row.attribute);
      // At y 41 the bottom lies one pixel inside the cell's top edge, so a solid answer shows as a
      // contact below.
      CollisionBody b = BodyAt(40, 41, group);
      RecordingHooks hooks;
      TileMapLinks links = grid.Links();
      CollideWithTiles(b, links, hooks);
      EXPECT_EQ(b.blocked[kSideDown] != 0, row.solidFor[group])
          << "attribute " << row.attribute << " group " << group;
      if (row.solidFor[group]) {
        // Group blocks report the plain solid kind 2, not their own attribute, unlike the solid 50
        // in the case table, which reports 50.
        EXPECT_EQ(b.blockerKind[kSideDown], 2);
      }
    }
  }
}

TEST(TileCollision, HazardHurtsOnceWhileCoolingDown) {
  struct Row {
    int attribute, group;
    bool immune;
    // Zero stands for no hurt at all, and the loop then skips the checks on angle, cool-down and
    // number.
    int damage;
    float angle;  // by facing: 0 (left) in this table
    bool number;
  };
  const Row rows[] = {
      {65, 2, false, 5, 315.0f, true},   // an enemy shows the damage number
      {66, 1, false, 10, 315.0f, false}, // a player shows none
      {65, 2, true, 0, 0, false},        // immune: touched, not hurt
      {83, 0, false, 127, 315.0f, true}, // deadly water hurts by the deadly-tile damage
  };
  for (const Row& row : rows) {
    TileFixture grid(8, 8);
    grid.Set(2, 3, row.attribute);
    CollisionBody b = BodyAt(40, 48, row.group);
    b.hazardImmune = row.immune;
    RecordingHooks hooks;
    TileMapLinks links = grid.Links();
    CollideWithTiles(b, links, hooks);
    CollideWithTiles(b, links, hooks);  // the cool-down keeps the second call from hurting
    // Touch and hurt are separate: the flag is set for an immune body, and it is still set after
    // the call in which the cool-down held the damage back.
    EXPECT_EQ(b.hazardTouch, 1);
    if (row.damage == 0) {
      EXPECT_TRUE(hooks.hurts.empty());
      continue;
    }
    // This has to be an ASSERT, since the next lines index the first element and would read past
    // the end of an empty vector.
    ASSERT_EQ(hooks.hurts.size(), 1u) << row.attribute;
    EXPECT_EQ(hooks.hurts[0].damage, row.damage);
    EXPECT_FLOAT_EQ(hooks.hurts[0].angle, row.angle);
    // The value is still the full one after the second call, so counting it down is left to
    // whoever steps the entity.
    EXPECT_EQ(b.hurtCooldown, kTileHurtCooldown);
    ASSERT_EQ(hooks.numbers.size(), row.number ? 1u : 0u);
    if (row.number) {
      EXPECT_EQ(hooks.numbers[0].amount, row.damage);
      EXPECT_FLOAT_EQ(hooks.numbers[0].x, 40);
      // The number appears at the body's x and 16 pixels above its y: 48 - 16 = 32, which is 8
      // above the top of the box.
      EXPECT_FLOAT_EQ(hooks.numbers[0].y, 32);
    }
  }
}

TEST(TileCollision, HazardFacingRightAndHitNotTaken) {
  TileFixture grid(8, 8);
  grid.Set(2, 3, 65);
  CollisionBody b = BodyAt(40, 48, 2);
  // Facing decides the recorded angle: 225 degrees here, against 315 for the default direction of
  // 0 in the table above.
  b.direction = 1;
  RecordingHooks hooks;
  hooks.takeHits = false;
  TileMapLinks links = grid.Links();
  CollideWithTiles(b, links, hooks);
  CollideWithTiles(b, links, hooks);
  // Nothing dealt: no cool-down, so it tries again; nothing taken: no number.
  ASSERT_EQ(hooks.hurts.size(), 2u);
  EXPECT_FLOAT_EQ(hooks.hurts[0].angle, 225.0f);
  EXPECT_EQ(b.hurtCooldown, 0);
  EXPECT_TRUE(hooks.numbers.empty());
}

TEST(TileCollision, HitTakenWithoutDamageStartsNoCooldown) {
  TileFixture grid(8, 8);
  grid.Set(2, 3, 65);
  CollisionBody b = BodyAt(40, 48, 2);
  RecordingHooks hooks;
  // The hit is accepted but deals nothing. The cool-down follows the damage dealt and the number
  // follows the hit being taken, so this case separates the two conditions.
  hooks.dealt = 0;
  TileMapLinks links = grid.Links();
  CollideWithTiles(b, links, hooks);
  EXPECT_EQ(b.hurtCooldown, 0);
  EXPECT_EQ(hooks.numbers.size(), 1u);  // taken: the number shows all the same
}

TEST(TileCollision, BreaksOnlyTheFirstBreakableCellOfACall) {
  TileFixture grid(8, 8);
  grid.Set(2, 3, 67);
  grid.Set(3, 3, 67);
  // The box spans x 40 to 56 and y 33 to 49, so it covers 8 pixels of each cell's width and one
  // pixel of their height. Both cells qualify, and the one in column 2 is broken.
  CollisionBody b = BodyAt(48, 41, 3);  // overlaps both cells strictly
  b.breaksTiles = true;
  b.hitLimit = 1;
  RecordingHooks hooks;
  TileMapLinks links = grid.Links();
  CollideWithTiles(b, links, hooks);
  EXPECT_EQ(grid.At(2, 3), 66);
  EXPECT_EQ(grid.At(3, 3), 67);
  ASSERT_EQ(grid.changed.size(), 1u);
  // The key packs the row into the bits above the lower 16 and the column into those lower bits,
  // and the value is the tile index after the break.
  EXPECT_EQ(grid.changed.at((3 << 16) | 2), 66);
  EXPECT_EQ(b.hitsMade, 1);
  EXPECT_EQ(hooks.broken, 1);
  // The broken cell still counts as solid in the call that broke it.
  EXPECT_TRUE(b.blocked[kSideDown]);
  EXPECT_EQ(b.blockerKind[kSideDown], 67);
}

// Calls BreakBodyTile on one given cell, so that overlap, permission and bookkeeping are tested
// without the rest of the pass. At y 41 the bottom is at 49 and overlaps the cell; at y 40 it is
// exactly 48, and an equal edge is not enough to break a tile although it is enough to stand on
// one.
TEST(TileCollision, BreakRules) {
  struct Row {
    const char* name;
    bool breaks;
    int tile;
    float y;           // 41 overlaps the cell, 40 only touches it
    int previousEntry; // -1: none recorded yet
    int expectTile, expectEntry;
  };
  const Row rows[] = {
      {"Breaks", true, 67, 41, -1, 66, 66},
      {"NotABreaker", false, 67, 41, -1, 67, -1},
      {"TouchingIsNotOverlapping", true, 67, 40, -1, 67, -1},
      {"EarlierEntryKeepsItsValue", true, 67, 41, 10, 66, 10},
  };
  for (const Row& row : rows) {
    TileFixture grid(8, 8);
    grid.attributes[0] = 67;  // a tile set whose first cell is breakable
    grid.Set(2, 3, row.tile);
    // An entry already present must survive: the tile still goes from 67 to 66, but the map keeps
    // 10.
    if (row.previousEntry >= 0) grid.changed[(3 << 16) | 2] = row.previousEntry;
    CollisionBody b = BodyAt(40, row.y, 0);
    b.breaksTiles = row.breaks;
    RecordingHooks hooks;
    TileMapLinks links = grid.Links();
    BreakBodyTile(b, 2, 3, links, hooks);
    EXPECT_EQ(grid.At(2, 3), row.expectTile) << row.name;
    auto it = grid.changed.find((3 << 16) | 2);
    // A missing entry is compared as -1. Looking it up with find matters, because operator[] would
    // insert a zero entry and hide that nothing was recorded.
    EXPECT_EQ(it == grid.changed.end() ? -1 : it->second, row.expectEntry) << row.name;
  }
  // Tile index 0 is no tile: nothing lies before it to break into.
  TileFixture grid(8, 8);
  // Gives index 0 a breakable attribute, so the refusal below must come from the index itself.
  // Breaking lowers the index by one, as 67 to 66 shows, and from 0 that would leave -1 in the
  // grid.
  grid.attributes[0] = 67;
  CollisionBody b = BodyAt(40, 41, 0);
  b.breaksTiles = true;
  RecordingHooks hooks;
  TileMapLinks links = grid.Links();
  EXPECT_FALSE(BreakBodyTile(b, 2, 3, links, hooks));
  EXPECT_EQ(grid.At(2, 3), 0);
  EXPECT_TRUE(grid.changed.empty());
}

// The body's centre is in cell (2, 2) and its bottom, 47.5 + 1 = 48.5, is half a pixel into the
// floor at 48. With the upper cell open it is lifted to 48 - 1 = 47. With that cell solid the
// floor gives no contact and the body stays where it is.
TEST(TileCollision, SmallBoxNeedsOpenCellAboveFloor) {
  for (bool blockAbove : {false, true}) {
    TileFixture grid(8, 8);
    grid.Set(2, 3, 2);
    if (blockAbove) grid.Set(2, 2, 2);
    CollisionBody b = BodyAt(40, 47.5f, 3);
    b.left = b.right = b.top = b.bottom = 1;
    // Nothing touches the left side in either run, so the 99 can only disappear if the pass resets
    // the kinds itself.
    b.blockerKind[kSideLeft] = 99;  // the small pass starts from blocker kinds of 0
    RecordingHooks hooks;
    TileMapLinks links = grid.Links();
    CollideBodyWithTiles(b, links, hooks);
    EXPECT_EQ(b.blockerKind[kSideLeft], 0);
    if (blockAbove) {
      EXPECT_FALSE(b.blocked[kSideDown]);
      EXPECT_FLOAT_EQ(b.y, 47.5f);
    } else {
      EXPECT_TRUE(b.blocked[kSideDown]);
      EXPECT_FLOAT_EQ(b.y, 47.0f);
    }
  }
}

TEST(TileCollision, SmallBoxWallTakesWholeCellHeight) {
  // A 3-pixel-wide bullet at the bottom corner of a block: the large test (cy + 4 .. cy + 12)
  // would miss it.
  TileFixture grid(8, 8);
  grid.Set(3, 2, 2);
  // The box covers y 45 to 48, below the large test's band of 36 to 44 for this cell, and its
  // right edge at 47 + 2 = 49 is one pixel into the wall at 48. The push gives 48 - 2 = 46, using
  // the right extent and not the left one.
  CollisionBody b = BodyAt(47, 46.5f, 3);
  b.left = 1, b.right = 2, b.top = b.bottom = 1.5f;
  b.vx = 4;
  RecordingHooks hooks;
  TileMapLinks links = grid.Links();
  CollideBodyWithTiles(b, links, hooks);
  EXPECT_TRUE(b.blocked[kSideRight]);
  EXPECT_FLOAT_EQ(b.x, 46);
  EXPECT_FLOAT_EQ(b.vx, 0);
}

// Standing fills a counter that keeps the down side blocked for a few calls after the ground has
// gone. The three parts cover the ways it ends: falling until it runs out, having no vertical
// speed, and moving up.
TEST(TileCollision, GroundGraceKeepsAFallingEntityStandingForItsSteps) {
  TileFixture grid(8, 8);
  grid.Set(2, 3, 2);
  CollisionBody b = BodyAt(40, 40, 0);
  RecordingHooks hooks;
  TileMapLinks links = grid.Links();
  CollideWithTiles(b, links, hooks);
  // The bottom at 40 + 8 = 48 merely touches the cell's top, and that counts as standing and sets
  // the counter to 3.
  ASSERT_EQ(b.groundGraceCounter, 3);
  grid.Set(2, 3, 0);  // the ground goes away; the entity falls
  std::vector<bool> standing;
  for (int i = 0; i < 5; ++i) {
    // Without this reset the flag from the previous call would remain, and the loop could not tell
    // a fresh grace contact from an old one.
    b.blocked[kSideDown] = 0;  // the entity's ClearContacts
    // Set again in each step because a speed of 0 would end the grace, as the second part shows.
    // The test never moves y; the grace depends on the missing ground and the speed.
    b.vy = 1;
    CollideWithTiles(b, links, hooks);
    standing.push_back(b.blocked[kSideDown] != 0);
  }
  // The counter of 3 gives three standing calls, and the fourth and fifth report air.
  EXPECT_EQ(standing, (std::vector<bool>{true, true, true, false, false}));

  // Standing still in the air ends the grace as well.
  grid.Set(2, 3, 2);
  b.y = 40;
  // Landing again refills the grace. Without it the counter would already be used up, and the
  // check that follows would pass for the wrong reason.
  CollideWithTiles(b, links, hooks);
  grid.Set(2, 3, 0);
  b.blocked[kSideDown] = 0;
  b.vy = 0;
  CollideWithTiles(b, links, hooks);
  EXPECT_FALSE(b.blocked[kSideDown]);

  // Jumping ends the grace at once.
  grid.Set(2, 3, 2);
  b.y = 40;
  CollideWithTiles(b, links, hooks);
  grid.Set(2, 3, 0);
  b.blocked[kSideDown] = 0;
  b.vy = -3;
  CollideWithTiles(b, links, hooks);
  EXPECT_FALSE(b.blocked[kSideDown]);
  // Checks the counter as well as the flag, so an upward start cannot leave grace over for a later
  // call.
  EXPECT_EQ(b.groundGraceCounter, 0);
}

TEST(TileCollision, BoundedLookups) {
  struct Row {
    const char* name;
    int32_t tile;       // tile index written into cell (2, 3)
    // Since -1 means untouched, the negative case uses -2.
    int32_t attribute;  // attribute table entry of tile index 5 (-1: untouched)
  };
  const Row rows[] = {
      {"TileIndexBeyondTable", 500, -1},
      {"NegativeTileIndex", -7, -1},
      {"AttributeAbove127", 5, 130},
      {"NegativeAttribute", 5, -2},
  };
  for (const Row& row : rows) {
    TileFixture grid(8, 8);
    // Cutting 130 down to seven bits would give 130 - 128 = 2, a solid floor, so this row fails if
    // the value is masked and not rejected.
    if (row.attribute != -1) grid.attributes[5] = row.attribute;
    grid.Set(2, 3, row.tile);
    CollisionBody b = BodyAt(40, 41, 0);
    b.vy = 3;
    RecordingHooks hooks;
    TileMapLinks links = grid.Links();
    CollideWithTiles(b, links, hooks);
    EXPECT_FALSE(b.blocked[kSideDown]) << row.name;
    // A solid cell would have moved the body to 40, so an unchanged 41 shows that the bad value
    // was read as empty.
    EXPECT_FLOAT_EQ(b.y, 41) << row.name;
  }
  // A short attribute table (a tile set smaller than the map's tiles expect).
  TileFixture grid(8, 8);
  // Leaves entries 0 to 2, so tile 2 is the last one with an attribute and tile 17 must read as 0.
  // The table is cut before the view is taken because the view holds a pointer and a count of its
  // own.
  grid.attributes.resize(3);
  grid.Set(2, 3, 2);
  grid.Set(3, 3, 17);
  TileGridView view = grid.Links().view;
  EXPECT_EQ(view.AttributeAt(2, 3), 2);
  EXPECT_EQ(view.AttributeAt(3, 3), 0);
  EXPECT_EQ(view.AttributeAt(-1, 3), 0);
  EXPECT_EQ(view.AttributeAt(2, -1), 0);
  // Valid columns and rows are 0 to 7. These four lookups sit one step outside each edge.
  EXPECT_EQ(view.AttributeAt(8, 3), 0);
  EXPECT_EQ(view.AttributeAt(2, 8), 0);
}

TEST(TileCollision, BodiesThatMeetNoTile) {
  struct Row {
    const char* name;
    float x, y, left, right;
  };
  // In the inverted box the left edge is 40 + 3 = 43 and the right edge 40 + 2 = 42, so it covers
  // nothing. Comparisons with NaN are false, and an infinite extent gives no finite range of
  // columns.
  const Row rows[] = {
      {"InvertedBox", 40, 41, -3, 2},
      {"NaNPosition", std::nanf(""), 41, 8, 8},
      {"InfiniteExtent", 40, 41, 8, INFINITY},
  };
  for (const Row& row : rows) {
    TileFixture grid(8, 8);
    grid.Set(2, 3, 2);
    CollisionBody b = BodyAt(row.x, row.y, 0);
    b.left = row.left, b.right = row.right;
    RecordingHooks hooks;
    TileMapLinks links = grid.Links();
    CollideBodyWithTiles(b, links, hooks);
    EXPECT_FALSE(b.blocked[kSideDown]) << row.name;
    // Compares y, not x, because a NaN x would not compare equal even to itself. An ordinary box
    // here would have been pushed to 40.
    EXPECT_FLOAT_EQ(b.y, 41) << row.name;
  }
}

TEST(TileCollision, OnlyEntitiesThatCollideWithTiles) {
  TileFixture grid(8, 8);
  grid.Set(2, 3, 2);
  CollisionBody b = BodyAt(40, 41, 0);
  // Undoes what BodyAt switched on. The rest matches a body one pixel into a floor, so this flag
  // alone accounts for the missing push.
  b.collidesWithTiles = false;
  RecordingHooks hooks;
  TileMapLinks links = grid.Links();
  CollideBodyWithTiles(b, links, hooks);
  EXPECT_FLOAT_EQ(b.y, 41);
  EXPECT_FALSE(b.blocked[kSideDown]);
}

}  // namespace
