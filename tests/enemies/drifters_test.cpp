// Leeches, the green beetle, the polish and its babies, the pignons and the stumpy on small
// stages.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "entity/enemies/drifters.h"
#include "entity/enemies/pignons.h"
#include "entity/enemies/polish.h"
#include "entity/enemies/stumpy.h"
#include "entity/framework/effects/small_effects.h"
#include "platform/win32/crt_rand.h"
#include "tests/enemies/walkers_fixture.h"

using namespace walkers;

namespace {

std::vector<std::string> Flooded(std::vector<std::string> rows) {
  for (std::string& r : rows) {
    for (char& c : r) {
      if (c == '.') c = '~';
    }
  }
  return rows;
}

}  // namespace

// ---- Leeches ----------------------------------------------------------------------------------

TEST(Leech, RedLeechInWaterMovesDiagonallyAndBouncesOffCeilingAndWall) {
  EnemyWorld w(Flooded(kHall));
  auto l = w.Place<BF_Enemy_RedLeech>(L"BF_enemy_redleech", 10, 5, true);
  EXPECT_EQ(l->vx, 3.0f);
  EXPECT_EQ(l->vy, 3.0f);
  EXPECT_EQ(l->animation, L"ls_leech_swim_rd");
  w.Step();
  EXPECT_EQ(l->x, 171.0f);
  EXPECT_EQ(l->y, 91.0f);
  EXPECT_EQ(l->vx, 3.0f);
  EXPECT_EQ(l->vy, 3.0f);
  // A ceiling and a right wall in the same frame.
  l->collision.blockedTop = 1;
  l->collision.blockedRight = 1;
  l->vy = -3.0f;
  w.Step();
  EXPECT_EQ(l->vx, -3.0f);
  EXPECT_EQ(l->vy, 3.0f);
  EXPECT_EQ(l->direction, 0);
  EXPECT_EQ(l->animation, L"ls_leech_swim_ld");
}

// Out of water a yellow leech sinks at 1.5 keeping its sideways speed, and on the ground keeps
// pressing down.
TEST(Leech, YellowLeechOutOfWaterSinksAndPressesOnTheGround) {
  EnemyWorld w(kHall);
  auto l = w.Place<BF_Enemy_YellowLeech>(L"BF_enemy_yellowleech", 10, 5);
  int frames = 0;
  for (; frames < 100 && !l->collision.blockedBottom; ++frames) {
    const float y = l->y;
    w.Step();
    if (l->collision.blockedBottom) break;
    ASSERT_EQ(l->y, y + 1.5f) << frames;
    ASSERT_EQ(l->vy, 1.5f) << frames;
    ASSERT_EQ(l->vx, -1.5f) << frames;
  }
  for (int i = 0; i < 10; ++i) {
    w.Step();
    EXPECT_EQ(l->y, 168.0f);  // pressed onto the floor, never bouncing up
    EXPECT_EQ(l->vx, -1.5f);
  }
  EXPECT_EQ(l->hiddenLayers, std::set<int>{1});
}

TEST(Leech, HurtAnimationWhileShaking) {
  EnemyWorld w(Flooded(kHall));
  auto l = w.Place<BF_Enemy_RedLeech>(L"BF_enemy_redleech", 10, 5);
  Hit(*l, 1);
  w.Step();
  EXPECT_EQ(l->animation, L"ls_leech_hurt_l");
  w.Run(29);
  EXPECT_EQ(l->animation.rfind(L"ls_leech_swim_", 0), 0u);
}

// ---- Green beetle -----------------------------------------------------------------------------

// Facing right it flies right first, accelerating by 1/32 per frame for 64 frames to 2.0; it
// rests 61 frames at the wall; after a hit it flies at half speed for 30 frames.
TEST(Beetle, AcceleratesRestsAndSlowsWhenHurt) {
  EnemyWorld w(kHall);
  auto b = w.Place<BF_Enemy_GreenBeetleH>(L"BF_enemy_greenbeetle", 2, 5, true);
  w.Step();
  EXPECT_EQ(b->state, 3);
  for (int k = 1; k <= 70; ++k) {
    w.Step();
    ASSERT_EQ(b->vx, std::min(0.03125f * float(k), 2.0f)) << k;
  }
  Hit(*b, 1);
  for (int k = 0; k < 30; ++k) {
    w.Step();
    ASSERT_EQ(b->vx, 1.0f) << k;
  }
  w.Step();
  EXPECT_EQ(b->vx, 2.0f);
  int resting = 0;
  for (int i = 0; i < 400 && b->state != 1; ++i) {
    w.Step();
    if (b->state == 4) ++resting;
  }
  EXPECT_EQ(resting, 61);
  EXPECT_EQ(b->direction, 0);
  EXPECT_EQ(b->animation, L"ls_beetle_l");
}

// ---- Polish -----------------------------------------------------------------------------------

// Facing right in the open: driveY grows by 1/16 per frame to 1.0; the floor bounces it up 0.5
// and adds 0.5 to the right; the first wall turns it upward.
TEST(Polish, FallsBouncesAndTurnsUpTheFirstWall) {
  EnemyWorld w(kHall);
  auto p = w.Place<BF_Enemy_Polish>(L"BF_enemy_polish", 10, 2, true);
  for (int k = 1; k <= 20; ++k) {
    w.Step();
    if (p->collision.blockedBottom) break;
    ASSERT_EQ(p->driveY, std::min(0.0625f * float(k), 1.0f)) << k;
    ASSERT_EQ(p->vy, p->driveY);
  }
  int bounceFrame = -1;
  for (int i = 0; i < 300 && bounceFrame < 0; ++i) {
    const bool floor = p->collision.blockedBottom;
    w.Step();
    if (floor) bounceFrame = i;
  }
  ASSERT_GE(bounceFrame, 0);
  EXPECT_EQ(p->driveY, -0.5f);
  EXPECT_EQ(p->driveX, 0.5f);
  EXPECT_EQ(p->state, 2);
  for (int i = 0; i < 600 && p->state == 2; ++i) w.Step();
  EXPECT_EQ(p->state, 3);
  EXPECT_GE(p->x, 464.0f - 12.0f - 1.0f);  // at the right wall
}

// In a closed room it runs through its four states in order, either way round.
TEST(Polish, RunsRoundAClosedRoomInEitherSense) {
  struct Case {
    bool right;
    std::vector<int> order;
  } cases[] = {{true, {2, 3, 4, 5, 2}}, {false, {8, 9, 6, 7, 8}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.right ? "right" : "left");
    EnemyWorld w({"##########", "#........#", "#........#", "#........#", "#........#",
                  "#........#", "##########"});
    auto p = w.Place<BF_Enemy_Polish>(L"BF_enemy_polish", 4, 3, c.right);
    std::vector<int> seen;
    for (int i = 0; i < 3000 && seen.size() < 5; ++i) {
      w.Step();
      if (seen.empty() || seen.back() != p->state) seen.push_back(p->state);
    }
    EXPECT_EQ(seen, c.order);
  }
}

// A killing hit releases exactly ten babies at its centre in the same frame; each flies at 0.5
// to 1.0 px per frame on each axis; a hurt baby moves at half speed for 30 frames.
TEST(Polish, DeathReleasesTenBabiesThatSlowWhenHurt) {
  win32::CrtSrand(8);
  EnemyWorld w(kHall);
  auto p = w.Place<BF_Enemy_Polish>(L"BF_enemy_polish", 10, 5, true);
  w.Run(3);
  const float x = p->x, y = p->y;
  ASSERT_TRUE(Hit(*p, 20));
  EXPECT_FALSE(p->alive);
  const auto babies = w.SpawnsOf<BF_Enemy_PolishBaby>();
  ASSERT_EQ(babies.size(), 10u);
  EXPECT_EQ(w.SpawnsOf<BF_PeSmoke>().size(), 16u);
  EXPECT_EQ(w.SoundFrames(L"BF_025_funny_explode").size(), 1u);
  for (const auto& b : babies) {
    EXPECT_EQ(b.frame, 3);
    EXPECT_EQ(b.x, x);
    EXPECT_EQ(b.y, y);
  }
  w.Run(2);  // spawned in a hit, the babies first step in the frame after the next
  for (const auto& s : babies) {
    auto b = std::static_pointer_cast<BF_Enemy_PolishBaby>(s.child);
    EXPECT_EQ(b->animation, L"ls_polishbaby");
    EXPECT_GE(std::fabs(b->driveX), 0.5f);
    EXPECT_LE(std::fabs(b->driveX), 1.0f);
    EXPECT_GE(std::fabs(b->driveY), 0.5f);
    EXPECT_LE(std::fabs(b->driveY), 1.0f);
  }
  auto b = std::static_pointer_cast<BF_Enemy_PolishBaby>(babies[0].child);
  Hit(*b, 1);
  for (int k = 0; k < 30; ++k) {
    w.Step();
    ASSERT_EQ(b->vx, b->driveX * 0.5f) << k;
    ASSERT_EQ(b->vy, b->driveY * 0.5f) << k;
  }
  w.Step();
  EXPECT_EQ(b->vx, b->driveX);
}

// ---- Pignons ----------------------------------------------------------------------------------

namespace {

// A ledge at x 96 (row 2 is solid in columns 0 .. 5), the floor below at row 5; a damaging tile
// on the lower floor's surface row at column 12.
// clang-format off
const std::vector<std::string> kLedge = {
    "#...................#",
    "#...................#",
    "######..............#",
    "#...................#",
    "#...........^.......#",
    "#####################",
};
// clang-format on

}  // namespace

// BF_Enemy_Pignon walks off the ledge (its box finds no floor past x 99); BF_Enemy_Pignon2 turns
// before it, with vx -1.0 in that frame, also while hurt, and never leaves the ledge.
TEST(Pignon, LedgeProbeTurnsFourPixelsBeforeTheEdge) {
  struct Case {
    const wchar_t* key;
    bool hurt;
    bool turns;
  } cases[] = {{L"BF_enemy_pignon", false, false},
               {L"BF_enemy_pignon2", false, true},
               {L"BF_enemy_pignon2", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(win32::WideToUtf8(c.key) + (c.hurt ? " hurt" : ""));
    EnemyWorld w(kLedge);
    auto p = w.Place<BF_Enemy_PignonBase>(c.key, 4, 1, true);
    for (int i = 0; i < 30 && !p->collision.blockedBottom; ++i) w.Step();
    ASSERT_EQ(p->y, 27.0f);  // box bottom 5 on the ledge at 32
    bool turned = false;
    for (int i = 0; i < 200 && !turned && p->y == 27.0f; ++i) {
      if (c.hurt && p->x > 94.0f) {
        p->hurtTimer = 20;
        p->vx = 0.5f;
      }
      w.Step();
      if (p->direction == 0) {
        turned = true;
        EXPECT_EQ(p->vx, -1.0f);
        EXPECT_LE(p->x, 99.0f);
        EXPECT_EQ(p->y, 27.0f);
      }
    }
    EXPECT_EQ(turned, c.turns);
    if (c.turns) {
      w.Run(200);
      EXPECT_EQ(p->y, 27.0f);  // paces on the ledge
    } else {
      w.Run(60);
      EXPECT_GT(p->y, 27.0f);
    }
  }
}

TEST(Pignon, LedgeProbeTurnsBeforeADamagingTile) {
  EnemyWorld w(kLedge);
  auto p = w.Place<BF_Enemy_PignonBase>(L"BF_enemy_pignon2", 8, 4, true);
  for (int i = 0; i < 200 && p->direction == 1; ++i) w.Step();
  EXPECT_EQ(p->direction, 0);
  EXPECT_EQ(p->vx, -1.0f);
  w.Run(100);
  EXPECT_EQ(p->life, 2);  // never hurt by the tile at 192 .. 208
  EXPECT_LT(p->x, 192.0f);
}

// Hit from behind, a pignon lurches the way it faces and keeps the knock-back's vy.
TEST(Pignon, HitLurchesTheWayItFaces) {
  EnemyWorld w(kHall);
  auto p = w.Place<BF_Enemy_PignonBase>(L"BF_enemy_pignon", 10, 10, true);
  w.Run(2);
  ASSERT_TRUE(Hit(*p, 1, 225.0f, 1.0f));  // from behind: pushed left, lurches right
  EXPECT_EQ(p->vx, 1.0f);
  EXPECT_NEAR(p->vy, -1.7071068f, 1e-6);  // sin 225 - 1
  EXPECT_FALSE(Hit(*p, 0, 315.0f, 1.0f));
  EXPECT_EQ(p->vx, 1.0f);
  auto q = w.Place<BF_Enemy_PignonBase>(L"BF_enemy_pignon", 14, 10, false);
  w.Run(2);
  ASSERT_TRUE(Hit(*q, 1, 315.0f, 1.0f));  // from behind: pushed right, lurches left
  EXPECT_EQ(q->vx, -1.0f);
  w.Step();
  EXPECT_EQ(q->animation, L"ls_pignon_hurt_l");
}

// Blocked on both sides in one frame: facing left at -0.5.
TEST(Pignon, BlockedOnBothSidesEndsFacingLeft) {
  EnemyWorld w(kHall);
  auto p = w.Place<BF_Enemy_PignonBase>(L"BF_enemy_pignon", 10, 10, true);
  w.Run(2);
  p->collision.blockedLeft = 1;
  p->collision.blockedRight = 1;
  w.Step();
  EXPECT_EQ(p->direction, 0);
  EXPECT_EQ(p->vx, -0.5f);
  EXPECT_EQ(p->animation, L"ls_pignon_move_l");
}

TEST(Pignon, GiantDiesOnItsTwelfthHitWithSixteenPuffs) {
  EnemyWorld w(kHall);
  auto p = w.Place<BF_Enemy_PignonBase>(L"BF_enemy_giantpignon", 10, 10);
  for (int i = 0; i < 11; ++i) ASSERT_TRUE(Hit(*p, 1));
  EXPECT_TRUE(p->alive);
  EXPECT_EQ(w.SoundFrames(L"BF_052_enemy_hurt_big").size(), 11u);
  EXPECT_TRUE(Hit(*p, 1));
  EXPECT_FALSE(p->alive);
  EXPECT_EQ(w.SpawnsOf<BF_PeSmoke>().size(), 16u);
}

// ---- Stumpy -----------------------------------------------------------------------------------

// With a target level to its right it hovers 51 updates, then dashes at one of seven angles
// 1.4117647 degrees apart (-4.235 .. +4.235) at speed 2, about 100 px.
TEST(Stumpy, DashesAtTheTargetWithinSevenScatterSteps) {
  std::set<int> steps;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    win32::CrtSrand(seed);
    EnemyWorld w({std::string(60, '.'), std::string(60, '.'), std::string(60, '.')});
    auto s = w.Place<BF_Enemy_Stumpy>(L"BF_enemy_stumpy", 5, 1);
    w.AddTarget(s->x + 300, s->y);
    w.Run(52);  // start, then 51 hover updates
    ASSERT_EQ(s->state, 20);
    const float x0 = s->x;
    w.Step();
    ASSERT_EQ(s->state, 21);
    EXPECT_NEAR(std::hypot(s->vx, s->vy), 2.0, 1e-5);
    const double degrees = std::atan2(s->vy, s->vx) * 180.0 / M_PI;
    const double step = degrees / 1.4117647;
    EXPECT_NEAR(step, std::round(step), 1e-3);
    EXPECT_LE(std::fabs(degrees), 4.2353 + 1e-3);
    steps.insert(int(std::lround(step)));
    EXPECT_EQ(s->direction, 1);
    w.Run(50);
    EXPECT_EQ(s->state, 10);
    EXPECT_NEAR(s->x - x0, 51 * s->vx, 1e-3);
    EXPECT_GT(s->x - x0, 100.0f);
  }
  EXPECT_EQ(steps, (std::set<int>{-3, -2, -1, 0, 1, 2, 3}));
}

TEST(Stumpy, CeilingTurnsTheDashDownAndWaterMakesItRise) {
  EnemyWorld w({std::string(60, '.'), std::string(60, '.'), std::string(60, '.')});
  auto s = w.Place<BF_Enemy_Stumpy>(L"BF_enemy_stumpy", 5, 1);
  w.AddTarget(s->x + 100, s->y - 30);
  w.Run(53);
  ASSERT_EQ(s->state, 21);
  const float vy = s->vy;
  ASSERT_LT(vy, 0.0f);
  s->collision.blockedTop = 1;
  w.Step();
  EXPECT_EQ(s->vy, -vy);
  s->collision.inWater = 1;
  w.Step();
  EXPECT_EQ(s->vy, -1.0f);
}

// Without a target it hovers, then dashes with zero speed, facing right; a target beyond 640 px
// aside or 480 px up or down during the hover starts it over.
TEST(Stumpy, WithoutATargetOrWithAFarOneItNeverDashes) {
  {
    EnemyWorld w(kHall);
    auto s = w.Place<BF_Enemy_Stumpy>(L"BF_enemy_stumpy", 5, 5);
    w.Run(53);
    EXPECT_EQ(s->state, 21);
    EXPECT_EQ(s->vx, 0.0f);
    EXPECT_EQ(s->vy, 0.0f);
    EXPECT_EQ(s->direction, 1);
    EXPECT_EQ(s->animation, L"ls_stumpy_r");
  }
  struct Case {
    float dx, dy;
    bool restarts;
  } cases[] = {{640.5f, 0, true}, {640.0f, 0, false}, {0, -480.5f, true}, {0, 480.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
    EnemyWorld w(kHall);
    auto s = w.Place<BF_Enemy_Stumpy>(L"BF_enemy_stumpy", 5, 5);
    w.AddTarget(s->x + c.dx, s->y + c.dy);
    w.Run(2);  // start, then the first hover update
    EXPECT_EQ(s->state, c.restarts ? 0 : 11);
    w.Run(100);
    if (c.restarts) {
      EXPECT_NE(s->state, 21);
    }
  }
}
