#include "engine/world/solid_collision.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr unsigned kSideLBit = 1u << kSideLeft, kSideUBit = 1u << kSideUp, kSideRBit = 1u << kSideRight,
                   kSideDBit = 1u << kSideDown;

struct Solid {
  float x, y, ext;
  bool solid = true, forPlayers = false, water = false;
  int life = 0;
};

struct SolidCase {
  const char* name;
  Solid other;
  float x, y, vx, vy;
  int group = 0;
  bool pushed = true;
  int hitsMade = 0, hitLimit = 0;
  // expected
  float ex, ey, evx, evy;
  unsigned blocked = 0;
  unsigned neighbours = 0;
  bool water = false;
};

// The mover has extents of 8 on every side. A solid at (60, 40) with extents 8 spans
// [52, 68] x [32, 48]; its middle is (60, 40).
const SolidCase kSolidCases[] = {
    {.name = "StandsOnPlatformAndRidesIt", .other = {40, 60, 4}, .x = 40, .y = 50, .vx = 0,
     .vy = 2, .ex = 40, .ey = 48, .evx = 0, .evy = 0, .blocked = kSideDBit, .neighbours = kSideDBit},
    {.name = "UpwardSpeedStaysOnPlatform", .other = {40, 60, 4}, .x = 40, .y = 50, .vx = 0,
     .vy = -2, .ex = 40, .ey = 48, .evx = 0, .evy = -2, .blocked = kSideDBit, .neighbours = kSideDBit},
    {.name = "BlockedOnTheRight", .other = {60, 40, 8}, .x = 45, .y = 40, .vx = 3, .vy = 0,
     .ex = 44, .ey = 40, .evx = 0, .evy = 0, .blocked = kSideRBit, .neighbours = kSideRBit},
    {.name = "BlockedOnTheLeft", .other = {60, 40, 8}, .x = 75, .y = 40, .vx = -3, .vy = 0,
     .ex = 76, .ey = 40, .evx = 0, .evy = 0, .blocked = kSideLBit, .neighbours = kSideLBit},
    {.name = "BlockedAbove", .other = {40, 20, 8}, .x = 40, .y = 35, .vx = 0, .vy = -4,
     .ex = 40, .ey = 36, .evx = 0, .evy = 0, .blocked = kSideUBit, .neighbours = kSideUBit},
    {.name = "NotPushedKeepsPositionGetsFlagsNoNeighbour", .other = {40, 60, 4}, .x = 40,
     .y = 50, .vx = 0, .vy = 2, .pushed = false, .ex = 40, .ey = 50, .evx = 0, .evy = 2,
     .blocked = kSideDBit},
    // Two pixels into the solid's top edge is not enough for a side: the body lands on it.
    {.name = "GrazingTheTopCornerLandsInsteadOfWalling", .other = {60, 40, 8}, .x = 45, .y = 26,
     .vx = 3, .vy = 1, .ex = 45, .ey = 24, .evx = 3, .evy = 0, .blocked = kSideDBit, .neighbours = kSideDBit},
    {.name = "DeeperThanTheMiddleIsNotPushed", .other = {60, 40, 8}, .x = 55, .y = 40, .vx = 3,
     .vy = 0, .ex = 55, .ey = 40, .evx = 3, .evy = 0},
    {.name = "ArmedEnemyHeldOutWithoutFlags", .other = {60, 40, 8, true, false, false, 5},
     .x = 45, .y = 40, .vx = 3, .vy = 0, .group = 2, .pushed = false, .hitsMade = 0,
     .hitLimit = 1, .ex = 44, .ey = 40, .evx = 3, .evy = 0},
    {.name = "ArmedEnemyAgainstDeadSolidIsBlocked", .other = {60, 40, 8, true, false, false, 0},
     .x = 45, .y = 40, .vx = 3, .vy = 0, .group = 2, .pushed = false, .hitsMade = 0,
     .hitLimit = 1, .ex = 45, .ey = 40, .evx = 3, .evy = 0, .blocked = kSideRBit},
    {.name = "EnemyWithHitsUsedUpIsBlocked", .other = {60, 40, 8, true, false, false, 5},
     .x = 45, .y = 40, .vx = 3, .vy = 0, .group = 2, .pushed = true, .hitsMade = 1,
     .hitLimit = 1, .ex = 44, .ey = 40, .evx = 0, .evy = 0, .blocked = kSideRBit, .neighbours = kSideRBit},
    {.name = "SolidForPlayersBlocksPlayer", .other = {60, 40, 8, false, true}, .x = 45, .y = 40,
     .vx = 3, .vy = 0, .group = 1, .ex = 44, .ey = 40, .evx = 0, .evy = 0, .blocked = kSideRBit,
     .neighbours = kSideRBit},
    {.name = "SolidForPlayersLetsEnemyPass", .other = {60, 40, 8, false, true}, .x = 45, .y = 40,
     .vx = 3, .vy = 0, .group = 2, .ex = 45, .ey = 40, .evx = 3, .evy = 0},
    {.name = "WaterBodyThatIsNotSolid", .other = {60, 40, 8, false, false, true}, .x = 45,
     .y = 40, .vx = 3, .vy = 0, .ex = 45, .ey = 40, .evx = 3, .evy = 0, .water = true},
};

class SolidCollisionCases : public testing::TestWithParam<SolidCase> {};

TEST_P(SolidCollisionCases, Pushes) {
  const SolidCase& t = GetParam();
  SolidBox o;
  o.x = t.other.x, o.y = t.other.y;
  o.left = o.right = 16;
  o.top = o.bottom = t.other.ext;
  if (t.other.ext == 8) o.left = o.right = 8;
  o.solid = t.other.solid;
  o.solidForPlayers = t.other.forPlayers;
  o.waterBody = t.other.water;
  o.life = t.other.life;
  CollisionBody b;
  b.x = t.x, b.y = t.y, b.vx = t.vx, b.vy = t.vy;
  b.group = t.group;
  b.pushedBySolids = t.pushed;
  b.hitsMade = t.hitsMade;
  b.hitLimit = t.hitLimit;
  const unsigned neighbours = CollideBodyWithSolid(b, o);
  EXPECT_FLOAT_EQ(b.x, t.ex);
  EXPECT_FLOAT_EQ(b.y, t.ey);
  EXPECT_FLOAT_EQ(b.vx, t.evx);
  EXPECT_FLOAT_EQ(b.vy, t.evy);
  for (int s = 0; s < 4; ++s) {
    const bool blocked = (t.blocked >> s) & 1;
    EXPECT_EQ(b.blocked[s] != 0, blocked) << "side " << s;
    EXPECT_EQ(b.blockerKind[s], blocked ? kSolidEntityBlockerKind : 0) << "side " << s;
  }
  EXPECT_EQ(neighbours, t.neighbours);
  EXPECT_EQ(b.inWater != 0, t.water);
}

INSTANTIATE_TEST_SUITE_P(Solids, SolidCollisionCases, testing::ValuesIn(kSolidCases),
                         [](const testing::TestParamInfo<SolidCase>& i) { return i.param.name; });

TEST(SolidCollision, QueryAreaIsTheBoxClippedToTheMap) {
  struct Row {
    const char* name;
    float x, y, left, right;
    bool found;
    SolidQueryRect rect;
  };
  const Row rows[] = {
      {"Inside", 40, 40, 8, 8, true, {32, 32, 16, 16}},
      {"ClippedAtTopLeft", 4, 4, 8, 8, true, {0, 0, 12, 12}},
      {"WhollyOutside", -40, 40, 8, 8, false, {}},
      {"RightOfMap", 170, 40, 8, 8, false, {}},
      {"InvertedBox", 40, 40, -10, 2, false, {}},
  };
  for (const Row& row : rows) {
    CollisionBody b;
    b.x = row.x, b.y = row.y;
    b.left = row.left, b.right = row.right;
    SolidQueryRect r;
    ASSERT_EQ(SolidQueryArea(b, 10, 10, r), row.found) << row.name;
    if (!row.found) continue;
    EXPECT_FLOAT_EQ(r.x, row.rect.x) << row.name;
    EXPECT_FLOAT_EQ(r.y, row.rect.y) << row.name;
    EXPECT_FLOAT_EQ(r.w, row.rect.w) << row.name;
    EXPECT_FLOAT_EQ(r.h, row.rect.h) << row.name;
  }
}


// How far a push may take a body among the tiles. A 6 x 6 grid whose tile index is its attribute:
// row 4 (y 64..80) is a floor of attribute 2 except column 4, which is 32 (solid for players
// only); column 0 (x 0..16) is a wall of attribute 2 in rows 0..3. The body (extents 8) stands at
// (40, 56) on the floor, its left side at x 32.
TEST(SolidCollision, PushesStopAtTheFirstSolidCell) {
  std::vector<int32_t> tiles(36, 0);
  for (int c = 0; c < 6; ++c) tiles[size_t(4 * 6 + c)] = 2;
  tiles[4 * 6 + 4] = 32;
  for (int r = 0; r < 4; ++r) tiles[size_t(r * 6)] = 2;
  std::vector<int32_t> attributes(128);
  for (int i = 0; i < 128; ++i) attributes[size_t(i)] = i;
  TileGridView view;
  view.tiles = tiles.data();
  view.tileCount = tiles.size();
  view.attributes = attributes.data();
  view.attributeCount = attributes.size();
  view.gridWidth = 6;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Row {
    const char* name;
    float x, y;
    int group;
    bool horizontal;
    float target, expected;
  };
  const Row rows[] = {
      {"DownIntoTheFloorGoesNowhere", 40, 56, 1, false, 70, 56},
      {"DownStopsAtTheFloor", 40, 50, 1, false, 70, 56},
      {"UpIsFree", 40, 56, 1, false, 44, 44},
      {"AlreadyInsideGoesNoDeeper", 40, 60, 1, false, 70, 60},
      {"LeftStopsAtTheWall", 36, 40, 1, true, 20, 24},
      {"RightIsFree", 36, 40, 1, true, 60, 60},
      // Its top edge (80) only touches the floor row, whose column 0 is solid: no stop.
      {"TouchingASolidRowAcrossDoesNotCount", 40, 88, 1, true, 20, 20},
      // Standing with its fall of the frame in the floor (bottom 64.5): pushed sideways freely;
      // 5 px in (bottom 69) the floor's cells on the way stop it at once.
      {"StandingInTheFloorIsPushedSideways", 40, 56.5f, 1, true, 60, 60},
      {"FivePixelsIntoARowAcrossCounts", 40, 61, 1, true, 60, 40},
      {"GroupBlockStopsAPlayer", 72, 50, 1, false, 70, 56},
      {"GroupBlockLetsAnEnemyThrough", 72, 50, 2, false, 70, 70},
      {"NotFiniteTargetIsLeftAlone", 40, 56, 1, false, nan, nan},
      {"OutsideTheGridIsFree", 200, 56, 1, false, 90, 90},
  };
  for (const Row& row : rows) {
    CollisionBody b;
    b.x = row.x, b.y = row.y;
    b.group = row.group;
    const float got = LimitPushByTiles(b, view, row.horizontal, row.target);
    if (std::isnan(row.expected)) {
      EXPECT_TRUE(std::isnan(got)) << row.name;
    } else {
      EXPECT_FLOAT_EQ(got, row.expected) << row.name;
    }
  }
}

// With tiles, a solid that would push the body into the floor leaves it standing; the flags are
// those of the push all the same.
TEST(SolidCollision, WithTilesTheTileWins) {
  std::vector<int32_t> tiles(36, 0);
  for (int c = 0; c < 6; ++c) tiles[size_t(4 * 6 + c)] = 2;
  std::vector<int32_t> attributes(128);
  for (int i = 0; i < 128; ++i) attributes[size_t(i)] = i;
  TileGridView view{tiles.data(), tiles.size(), attributes.data(), attributes.size(), 6};
  CollisionBody b;
  b.x = 40, b.y = 56, b.vy = -2;
  b.group = 1;
  b.pushedBySolids = true;
  SolidBox o;  // 24..56 x 30..62, middle y 46: lies above the body's top (48)
  o.x = 40, o.y = 46, o.left = o.right = 16, o.top = o.bottom = 16;
  o.solidForPlayers = true;
  const unsigned sides = CollideBodyWithSolid(b, o, &view);
  EXPECT_FLOAT_EQ(b.y, 56);  // not 70, 6 px into the floor
  EXPECT_FLOAT_EQ(b.vy, 0);
  EXPECT_EQ(b.blocked[kSideUp], 1);
  EXPECT_EQ(sides, kSideUBit);
  CollisionBody free = b;
  free.y = 56, free.blocked[kSideUp] = 0;
  CollideBodyWithSolid(free, o);  // without tiles: pushed to the solid's bottom
  EXPECT_FLOAT_EQ(free.y, 70);
}

}  // namespace
