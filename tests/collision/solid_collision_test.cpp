#include "engine/world/solid_collision.h"

#include <gtest/gtest.h>

namespace {

constexpr unsigned L = 1u << kSideLeft, U = 1u << kSideUp, R = 1u << kSideRight,
                   D = 1u << kSideDown;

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
     .vy = 2, .ex = 40, .ey = 48, .evx = 0, .evy = 0, .blocked = D, .neighbours = D},
    {.name = "UpwardSpeedStaysOnPlatform", .other = {40, 60, 4}, .x = 40, .y = 50, .vx = 0,
     .vy = -2, .ex = 40, .ey = 48, .evx = 0, .evy = -2, .blocked = D, .neighbours = D},
    {.name = "BlockedOnTheRight", .other = {60, 40, 8}, .x = 45, .y = 40, .vx = 3, .vy = 0,
     .ex = 44, .ey = 40, .evx = 0, .evy = 0, .blocked = R, .neighbours = R},
    {.name = "BlockedOnTheLeft", .other = {60, 40, 8}, .x = 75, .y = 40, .vx = -3, .vy = 0,
     .ex = 76, .ey = 40, .evx = 0, .evy = 0, .blocked = L, .neighbours = L},
    {.name = "BlockedAbove", .other = {40, 20, 8}, .x = 40, .y = 35, .vx = 0, .vy = -4,
     .ex = 40, .ey = 36, .evx = 0, .evy = 0, .blocked = U, .neighbours = U},
    {.name = "NotPushedKeepsPositionGetsFlagsNoNeighbour", .other = {40, 60, 4}, .x = 40,
     .y = 50, .vx = 0, .vy = 2, .pushed = false, .ex = 40, .ey = 50, .evx = 0, .evy = 2,
     .blocked = D},
    // Two pixels into the solid's top edge is not enough for a side: the body lands on it.
    {.name = "GrazingTheTopCornerLandsInsteadOfWalling", .other = {60, 40, 8}, .x = 45, .y = 26,
     .vx = 3, .vy = 1, .ex = 45, .ey = 24, .evx = 3, .evy = 0, .blocked = D, .neighbours = D},
    {.name = "DeeperThanTheMiddleIsNotPushed", .other = {60, 40, 8}, .x = 55, .y = 40, .vx = 3,
     .vy = 0, .ex = 55, .ey = 40, .evx = 3, .evy = 0},
    {.name = "ArmedEnemyHeldOutWithoutFlags", .other = {60, 40, 8, true, false, false, 5},
     .x = 45, .y = 40, .vx = 3, .vy = 0, .group = 2, .pushed = false, .hitsMade = 0,
     .hitLimit = 1, .ex = 44, .ey = 40, .evx = 3, .evy = 0},
    {.name = "ArmedEnemyAgainstDeadSolidIsBlocked", .other = {60, 40, 8, true, false, false, 0},
     .x = 45, .y = 40, .vx = 3, .vy = 0, .group = 2, .pushed = false, .hitsMade = 0,
     .hitLimit = 1, .ex = 45, .ey = 40, .evx = 3, .evy = 0, .blocked = R},
    {.name = "EnemyWithHitsUsedUpIsBlocked", .other = {60, 40, 8, true, false, false, 5},
     .x = 45, .y = 40, .vx = 3, .vy = 0, .group = 2, .pushed = true, .hitsMade = 1,
     .hitLimit = 1, .ex = 44, .ey = 40, .evx = 0, .evy = 0, .blocked = R, .neighbours = R},
    {.name = "SolidForPlayersBlocksPlayer", .other = {60, 40, 8, false, true}, .x = 45, .y = 40,
     .vx = 3, .vy = 0, .group = 1, .ex = 44, .ey = 40, .evx = 0, .evy = 0, .blocked = R,
     .neighbours = R},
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

}  // namespace
