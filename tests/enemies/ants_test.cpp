// The ant crawler on small stages: attaching, walking, turning round outer and inner corners in
// both facings, the fall after a hit, the attack box and the bounded adhesion loops.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "entity/enemies/ants.h"
#include "tests/enemies/walkers_fixture.h"

using namespace walkers;

namespace {

constexpr float kCrawl = 0.15625f;

// A block 6 cells wide floating in a hall: its top at y 48, its bottom at y 64, its sides at
// x 160 and 256.
// clang-format off
const std::vector<std::string> kBlockHall = {
    "##############################",
    "#............................#",
    "#............................#",
    "#.........######.............#",
    "#............................#",
    "#............................#",
    "#............................#",
    "#............................#",
    "#............................#",
    "#............................#",
    "#............................#",
    "##############################",
};
// A closed room: inside x 16 .. 112, y 16 .. 64.
const std::vector<std::string> kRoom = {
    "########",
    "#......#",
    "#......#",
    "#......#",
    "########",
};
// clang-format on

struct Turn {
  int frame;  // frames stepped when the orientation changed
  int orientation;
  float x, y;
};

// Steps until `turns` orientation changes were seen (at most `limit` frames).
std::vector<Turn> RunTurns(EnemyWorld& w, const BF_Enemy_Ant& ant, size_t turns, int limit) {
  std::vector<Turn> seen;
  int last = ant.orientation;
  for (int i = 0; i < limit && seen.size() < turns; ++i) {
    w.Step();
    if (ant.orientation != last) {
      last = ant.orientation;
      seen.push_back({w.frame, ant.orientation, ant.x, ant.y});
    }
  }
  return seen;
}

}  // namespace

// Placed on a floor it attaches on its first update and walks 0.15625 px per frame toward its
// facing; the crawl displacement is its velocity.
TEST(Ant, AttachesOnFirstUpdateAndWalksTowardItsFacing) {
  for (bool lr : {false, true}) {
    SCOPED_TRACE(lr);
    EnemyWorld w(kHall);
    auto ant = w.Place<BF_Enemy_Ant>(L"BF_enemy_ant", 14, 10, lr);  // (232, 168)
    const float f = lr ? 1.0f : -1.0f;
    w.Step();
    EXPECT_TRUE(ant->attached);
    EXPECT_EQ(ant->orientation, 0);
    EXPECT_EQ(ant->x, 232.0f + f * kCrawl);
    EXPECT_EQ(ant->y, 168.0f);
    EXPECT_EQ(ant->vx, f * kCrawl);
    EXPECT_EQ(ant->vy, 0.0f);
    EXPECT_EQ(ant->animation, lr ? L"ls_ant_walk0_r" : L"ls_ant_walk0_l");
    EXPECT_EQ(ant->collision.boxLeft, 7.0f);
    EXPECT_EQ(ant->collision.boxTop, 4.0f);
    EXPECT_EQ(ant->collision.boxBottom, 8.0f);
    w.Run(99);
    EXPECT_EQ(ant->x, 232.0f + f * 100 * kCrawl);
    EXPECT_EQ(ant->y, 168.0f);
  }
}

// Round a floating block: down the far side with x in the middle of the column past the ledge,
// under the block 8 px further on, along its bottom, up its other side and back on top. The
// frames follow from the tile collision's contact rules: a floor holds a box reaching 3 px into
// the cell's width, a wall side a box within its middle 8 px of height (4 .. 12), and a wall met
// by a probe pushes it out before its floor or ceiling is tested. Facing right: the ledge turn
// comes once P2's box clears x 253 (x0 > 258: 372 steps from 200, frame 373); the wall holds P2
// down to y0 = 67 (161 steps from 42: frame 535); under the block P2 at x0 - 2 is pushed off the
// ceiling by the block's left side once x0 <= 163 (583 steps from 254: frame 1119); up that side
// P2 holds the wall down to y0 = 47 (122 steps from 66: frame 1242).
TEST(Ant, CrawlsRoundABlockInBothFacings) {
  struct Case {
    bool lr;
    int column;
    Turn turns[4];
  } cases[] = {
      {true, 12, {{373, 1, 264, 42}, {535, 2, 254, 72}, {1119, 3, 152, 66}, {1242, 0, 162, 40}}},
      {false, 13, {{373, 1, 152, 42}, {535, 2, 162, 72}, {1119, 3, 264, 66}, {1242, 0, 254, 40}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lr);
    EnemyWorld w(kBlockHall);
    auto ant = w.Place<BF_Enemy_Ant>(L"BF_enemy_ant", c.column, 2, c.lr);
    const std::vector<Turn> seen = RunTurns(w, *ant, 4, 2000);
    ASSERT_EQ(seen.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(seen[i].frame, c.turns[i].frame);
      EXPECT_EQ(seen[i].orientation, c.turns[i].orientation);
      EXPECT_EQ(seen[i].x, c.turns[i].x);
      EXPECT_EQ(seen[i].y, c.turns[i].y);
    }
    EXPECT_TRUE(ant->attached);
  }
}

// Inside a closed room: into the wall ahead (climbs it), the ceiling, down the other wall and
// back on the floor, in both facings. Facing left: the step probe's box (8 px toward the wall)
// touches the wall once x0 - s <= 24 (204 steps from 56: frame 205), the ceiling once
// y0 - s <= 24 (204 steps: frame 410), the right wall once x0 + s >= 104 (512 steps from 24:
// frame 922) and the floor once y0 + s >= 56 (205 steps from 24: frame 1127).
TEST(Ant, CrawlsRoundTheInsideOfARoomInBothFacings) {
  struct Case {
    bool lr;
    int column;
    Turn turns[4];
  } cases[] = {
      {false, 3, {{205, 3, 24, 56}, {410, 2, 24, 24}, {922, 1, 104, 24}, {1127, 0, 104, 56}}},
      {true, 4, {{205, 3, 104, 56}, {410, 2, 104, 24}, {922, 1, 24, 24}, {1127, 0, 24, 56}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lr);
    EnemyWorld w(kRoom);
    auto ant = w.Place<BF_Enemy_Ant>(L"BF_enemy_ant", c.column, 3, c.lr);
    const std::vector<Turn> seen = RunTurns(w, *ant, 4, 1500);
    ASSERT_EQ(seen.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(seen[i].frame, c.turns[i].frame);
      EXPECT_EQ(seen[i].orientation, c.turns[i].orientation);
      EXPECT_EQ(seen[i].x, c.turns[i].x);
      EXPECT_EQ(seen[i].y, c.turns[i].y);
    }
  }
}

// A hit on the ceiling drops it; it lies 120 frames counted from its landing, struggles 120 and
// then clings to the floor again. The attack box is disarmed from the hit until the struggle
// ends and follows the ant meanwhile.
TEST(Ant, HitOnTheCeilingFallsLiesStrugglesAndAttachesAgain) {
  EnemyWorld w(kHall);
  auto ant = w.Place<BF_Enemy_Ant>(L"BF_enemy_ant", 14, 1);  // (232, 24), under the ceiling
  w.Run(5);
  ASSERT_TRUE(ant->attached);
  ASSERT_EQ(ant->orientation, 2);
  ASSERT_EQ(ant->y, 24.0f);
  auto box = ant->attackBox.lock();
  ASSERT_TRUE(box);
  ASSERT_TRUE(Hit(*ant, 1));
  EXPECT_FALSE(ant->attached);
  EXPECT_EQ(ant->fallTimer, 120);
  EXPECT_EQ(box->attackArmed, 0);
  EXPECT_EQ(box->hitMemoryFrames, -1);
  EXPECT_EQ(box->attackRearmFrames, -1);

  int landed = -1;
  for (int i = 0; i < 200 && landed < 0; ++i) {
    w.Step();
    if (ant->collision.blockedBottom) landed = w.frame;
    if (landed < 0) {
      ASSERT_EQ(ant->fallTimer, 120) << "counts only once it has landed";
    }
    ASSERT_EQ(box->x, ant->x);
    ASSERT_EQ(box->y, ant->y);
  }
  ASSERT_GT(landed, 0);
  EXPECT_EQ(ant->y, 171.0f);  // lying box: 5 px below the centre
  EXPECT_EQ(ant->animation, L"ls_ant_fall_l");
  w.Run(119);
  EXPECT_EQ(ant->fallTimer, 1);
  EXPECT_TRUE(ant->stateHandler == &BF_Enemy_Ant::StateFall);
  w.Step();  // 120 frames after the landing
  EXPECT_TRUE(ant->stateHandler == &BF_Enemy_Ant::StateStruggle);
  EXPECT_EQ(ant->struggleTimer, 120);
  w.Step();
  EXPECT_EQ(ant->animation, L"ls_ant_struggle_l");
  w.Run(118);
  EXPECT_EQ(box->attackArmed, 0);
  EXPECT_FALSE(ant->attached);
  w.Step();  // the struggle's 120th frame: walks again, not clinging yet
  EXPECT_TRUE(ant->stateHandler == &BF_Enemy_Ant::StateWalk);
  EXPECT_FALSE(ant->attached);
  EXPECT_EQ(ant->y, 168.0f);
  EXPECT_EQ(box->attackArmed, 1);
  EXPECT_EQ(box->hitMemoryFrames, 60);
  EXPECT_EQ(box->attackRearmFrames, 60);
  const float x = ant->x;
  w.Step();
  EXPECT_TRUE(ant->attached);
  EXPECT_EQ(ant->orientation, 0);
  EXPECT_EQ(ant->y, 168.0f);
  EXPECT_EQ(ant->x, x - kCrawl);
}

// Damage 0 is refused and leaves it clinging; a hit faces it away from a living attacker; a
// fatal hit removes the attack box with it.
TEST(Ant, RefusedHitAttackerFacingAndDeath) {
  EnemyWorld w(kHall);
  auto ant = w.Place<BF_Enemy_Ant>(L"BF_enemy_ant", 14, 10);
  auto target = w.AddTarget(100, 168, 0);
  w.Step();
  ASSERT_TRUE(ant->attached);
  int dealt = -1;
  EXPECT_FALSE(ant->TakeDamage(target, 0, 0.0f, true, 0, 0.0f, 2.0f, dealt));
  EXPECT_TRUE(ant->attached);
  EXPECT_EQ(ant->life, 5);
  EXPECT_EQ(ant->attackBox.lock()->attackArmed, 1);

  EXPECT_TRUE(ant->TakeDamage(target, 2, 0.0f, true, 0, 0.0f, 2.0f, dealt));
  EXPECT_EQ(dealt, 2);
  EXPECT_EQ(ant->life, 3);
  EXPECT_EQ(ant->direction, 1);  // the attacker faced left
  EXPECT_EQ(ant->hurtTimer, 30);
  EXPECT_EQ(w.SoundFrames(L"BF_055_enemy_squeak2").size(), 1u);
  ASSERT_EQ(w.numbers.size(), 1u);
  EXPECT_EQ(w.numbers[0].y, ant->y - 16.0f);

  auto box = ant->attackBox.lock();
  EXPECT_TRUE(ant->TakeDamage(target, 5, 0.0f, true, 0, 0.0f, 2.0f, dealt));
  EXPECT_EQ(ant->life, 0);
  EXPECT_EQ(ant->alive, 0);
  EXPECT_EQ(box->alive, 0);
  EXPECT_EQ(w.SoundFrames(L"BF_071_little_crash").size(), 1u);
}

// The first update's crawl displacement is measured from the placed position: a hit right after
// it does not throw the ant across the map.
TEST(Ant, FirstHitAfterPlacementKeepsItInPlace) {
  EnemyWorld w(kHall);
  auto ant = w.Place<BF_Enemy_Ant>(L"BF_enemy_ant", 14, 10);
  w.Step();
  ASSERT_EQ(ant->vx, -kCrawl);
  ASSERT_TRUE(Hit(*ant, 1));
  const float x = ant->x;
  w.Step();
  EXPECT_LT(std::fabs(ant->x - x), 1.0f);
}

// A free ant that finds no surface sinks 1 px per frame besides gravity.
TEST(Ant, FreeAntSinksOnePixelPerFrameBesidesGravity) {
  EnemyWorld w(kHall);
  auto ant = w.Place<BF_Enemy_Ant>(L"BF_enemy_ant", 14, 4);  // (232, 72), nothing near
  // vy after n frames: 0.140625 n; y: 72 + n + 0.140625 n (n + 1) / 2.
  const float expected[] = {73.140625f, 74.421875f, 75.84375f, 77.40625f};
  for (float y : expected) {
    w.Step();
    ASSERT_FALSE(ant->attached);
    EXPECT_EQ(ant->y, y);
    EXPECT_EQ(ant->x, 232.0f);
  }
}

// The attack box covers the half of the ant's box toward its surface in every orientation and
// deals 2 with angle 0, flag 0, fourth 0, strength 0 and sixth value 1.0 to whoever it touches.
TEST(Ant, AttackBoxCoversTheHalfTowardTheSurface) {
  struct Case {
    bool lr;
    int column;
    float boxes[4][4];  // attack box left, top, right, bottom after each turn (3, 2, 1, 0)
  } cases[] = {
      {false, 3, {{8, 7, 0, 7}, {7, 8, 7, 0}, {0, 7, 8, 7}, {7, 0, 7, 8}}},
      {true, 4, {{0, 7, 8, 7}, {7, 8, 7, 0}, {8, 7, 0, 7}, {7, 0, 7, 8}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lr);
    EnemyWorld w(kRoom);
    auto ant = w.Place<BF_Enemy_Ant>(L"BF_enemy_ant", c.column, 3, c.lr);
    auto box = ant->attackBox.lock();
    ASSERT_TRUE(box);
    int last = ant->orientation;
    size_t turn = 0;
    for (int i = 0; i < 1500 && turn < 4; ++i) {
      w.Step();
      if (ant->orientation == last) continue;
      last = ant->orientation;
      SCOPED_TRACE(turn);
      const EntityCollision& b = box->collision;
      EXPECT_EQ(b.boxLeft, c.boxes[turn][0]);
      EXPECT_EQ(b.boxTop, c.boxes[turn][1]);
      EXPECT_EQ(b.boxRight, c.boxes[turn][2]);
      EXPECT_EQ(b.boxBottom, c.boxes[turn][3]);
      EXPECT_EQ(box->x, ant->x);
      EXPECT_EQ(box->y, ant->y);
      ++turn;
    }
    EXPECT_EQ(turn, 4u);
  }

  EnemyWorld w(kHall);
  auto ant = w.Place<BF_Enemy_Ant>(L"BF_enemy_ant", 14, 10);
  auto target = w.AddTarget(232, 168);
  w.Run(3);
  std::vector<TestTarget::Hit> hits;  // the body's own exchange offers damage 0
  for (const TestTarget::Hit& h : target->hits) {
    if (h.damage != 0) hits.push_back(h);
  }
  ASSERT_EQ(hits.size(), 1u);  // then remembered for 60 frames
  const TestTarget::Hit& h = hits[0];
  EXPECT_EQ(h.damage, 2);
  EXPECT_EQ(h.angle, 0.0f);
  EXPECT_FALSE(h.flag);
  EXPECT_EQ(h.fourth, 0);
  EXPECT_EQ(h.strength, 0.0f);
  EXPECT_EQ(h.sixth, 1.0f);
  const AttackOut own = Attack(*ant);
  EXPECT_EQ(own.damage, 0);  // the body itself deals nothing
}

namespace {

// A stand-in for a map that pins whatever it collides: every pass puts the entity back at
// y = kPinnedY and reports no contact.
constexpr float kPinnedY = 100.0f;
int pinnedPasses = 0;
void PinEverything(std::weak_ptr<Entity> e, const std::vector<int>*, const int*, ChangedTiles*,
                   int, int) {
  ++pinnedPasses;
  if (const std::shared_ptr<Entity> s = e.lock()) s->y = kPinnedY;
}

}  // namespace

// Both adhesion loops end: pinned where it climbs a wall, or under a ceiling that is gone, the
// ant lets go after the bound and falls; every update finishes.
TEST(Ant, AdhesionLoopsAreBounded) {
  for (int orientation : {2, 3}) {
    SCOPED_TRACE(orientation);
    EnemyWorld w(kHall);
    auto ant = w.Place<BF_Enemy_Ant>(L"BF_enemy_ant", 14, 6);
    w.res.SetTileCollisionCallback(PinEverything);
    ant->y = kPinnedY;
    ant->attached = true;
    ant->ApplyOrientationBox(orientation);
    pinnedPasses = 0;
    w.Step();
    EXPECT_FALSE(ant->attached);
    // Corner probes, the step probe and the loop's 32 passes, plus the base step's pass.
    EXPECT_LE(pinnedPasses, 2 + 1 + BF_Enemy_Ant::kAdhesionPassLimit + 3);
  }
  // In open air (no ceiling above), the ceiling loop rises 32 steps at most before letting go.
  EnemyWorld w(kHall);
  auto ant = w.Place<BF_Enemy_Ant>(L"BF_enemy_ant", 14, 6);  // (232, 104)
  w.Step();
  ant->x = 232.0f;
  ant->y = 104.0f;
  ant->vy = 0.0f;
  ant->attached = true;
  ant->ApplyOrientationBox(2);
  w.Step();
  EXPECT_FALSE(ant->attached);
  EXPECT_EQ(ant->x, 232.0f + kCrawl);  // facing left, a ceiling walker steps right
  EXPECT_EQ(ant->y, 104.0f);            // let go where its step put it
  w.Step();
  EXPECT_FALSE(ant->attached);
  EXPECT_EQ(ant->y, 104.0f + 1.0f + 0.140625f);  // then falls as a free ant
}

// An attack box removed before its ant is skipped: the ant crawls, turns, is hit, struggles and
// clings again without it.
TEST(Ant, AttackBoxGoneBeforeTheAntIsSkipped) {
  EnemyWorld w(kRoom);
  auto ant = w.Place<BF_Enemy_Ant>(L"BF_enemy_ant", 3, 3);
  w.Step();
  ant->attackBox.lock()->Remove();
  w.spawns.clear();  // the world's record of spawns holds no box any more
  w.Run(300);  // the layer drops the box; the ant turns up the wall meanwhile
  EXPECT_TRUE(ant->attackBox.expired());
  EXPECT_EQ(ant->orientation, 3);
  ASSERT_TRUE(Hit(*ant, 1));
  w.Run(400);
  EXPECT_TRUE(ant->attached);
  EXPECT_EQ(ant->alive, 1);
  ASSERT_TRUE(Hit(*ant, 5));
  EXPECT_EQ(ant->alive, 0);
}
