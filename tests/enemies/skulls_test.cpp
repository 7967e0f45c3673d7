// The skullhead, the skullstep and its legs, and the skeleton on small stages.
#include <gtest/gtest.h>

#include <cmath>

#include "entity/bosses/enemy_projectiles.h"
#include "entity/enemies/skulls.h"
#include "entity/framework/effects/pickups.h"
#include "entity/framework/effects/small_effects.h"
#include "platform/win32/crt_rand.h"
#include "tests/enemies/walkers_fixture.h"

using namespace walkers;

namespace {

// A stand-in carrier (kept outside the world; the skull only reads its position and facing).
std::shared_ptr<Entity> MakeCarrier(float x, float y) {
  auto c = std::make_shared<Entity>(kGroupEnemy);
  c->x = c->prevX = x;
  c->y = c->prevY = y;
  c->direction = 1;
  return c;
}

// Sight blocked when a solid cell of the world lies on the segment (cells as the arguments).
void AddSight(EnemyWorld& w) {
  w.table.IsSightBlocked = [](std::weak_ptr<Entity>, float x0, float y0, float x1, float y1) {
    const EnemyWorld& world = *EnemyWorld::current;
    for (int i = 0; i <= 64; ++i) {
      const float t = float(i) / 64.0f;
      const int c = int(x0 + (x1 - x0) * t), r = int(y0 + (y1 - y0) * t);
      if (c < 0 || r < 0 || c >= world.width || r >= world.height) return true;
      if (world.layer.tileGrid[size_t(r) * world.width + c] == 2) return true;
    }
    return false;
  };
}

}  // namespace

// ---- Skullhead --------------------------------------------------------------------------------

// Carried, it hangs 16 px under its carrier, watches 50 updates, then fires two bones 5 updates
// apart (shot clock 30 and 35) at speed 2 toward a visible target; then watches again.
TEST(Skullhead, CarriedWatchesThenFiresTwoBones) {
  EnemyWorld w(kHall);
  AllTargetsVisible(w);
  auto skull = w.Place<BF_Enemy_Skullhead>(L"BF_enemy_skullhead", 10, 3);
  auto crow = MakeCarrier(168, 40);
  skull->carrier = crow;
  auto t = w.AddTarget(168 + 120, 56 + 160);  // 3:4 from the skull at (168, 56)
  std::vector<int> shots;
  for (int u = 1; u <= 110; ++u) {
    const size_t before = w.SpawnsOf<BF_AmSkeletonProjectile>().size();
    w.Step();
    if (w.SpawnsOf<BF_AmSkeletonProjectile>().size() > before) shots.push_back(u);
    ASSERT_EQ(skull->x, 168.0f);
    ASSERT_EQ(skull->y, 56.0f);
    if (u == 50) {
      EXPECT_EQ(skull->state, 10);
    }
    if (u == 51) {
      EXPECT_EQ(skull->state, 11);
    }
  }
  EXPECT_EQ(shots, (std::vector<int>{81, 86}));
  EXPECT_EQ(skull->state, 10);
  for (const auto& s : w.SpawnsOf<BF_AmSkeletonProjectile>()) {
    EXPECT_FLOAT_EQ(s.vx, 1.2f);
    EXPECT_FLOAT_EQ(s.vy, 1.6f);
    EXPECT_EQ(s.x, 168.0f);
    EXPECT_EQ(s.y, 56.0f);
  }
  EXPECT_EQ(w.SoundFrames(L"BF_039_em_fire").size(), 2u);
  EXPECT_EQ(skull->TryCatch({}), crow);  // a catch gets hold of the carrier
}

// When its carrier is gone it falls with vx = vy = 0 (then gravity), lands, and hops at 1.0
// instead of the 0.5 of a skull never carried.
TEST(Skullhead, DroppedFallsThenHopsTwiceAsFast) {
  struct Case {
    bool carried;
    float hop;
  } cases[] = {{false, 0.5f}, {true, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.carried);
    EnemyWorld w(kHall);
    auto skull = w.Place<BF_Enemy_Skullhead>(L"BF_enemy_skullhead", 10, 3, true);
    if (c.carried) {
      auto crow = MakeCarrier(168, 40);
      skull->carrier = crow;
      w.Run(3);
      crow->direction = 1;
      skull->vx = 0.7f;
      crow.reset();  // the crow dies
      w.Step();
      EXPECT_TRUE(skull->dropped);
      EXPECT_EQ(skull->state, 3);
      EXPECT_EQ(skull->vx, 0.0f);
      EXPECT_EQ(skull->vy, 0.125f);  // 0, then one step of gravity
      EXPECT_EQ(skull->TryCatch({}), skull);
    }
    float hopVx = 0.0f;
    for (int i = 0; i < 300 && hopVx == 0.0f; ++i) {
      w.Step();
      if (skull->vy < 0.0f) hopVx = skull->vx;
    }
    EXPECT_EQ(hopVx, c.hop);
  }
}

// ---- Skullstep --------------------------------------------------------------------------------

// Its legs killed, it collapses on its 61st consecutive update on the ground and bursts on the
// 51st update of the collapse, with no pick-ups of its own.
TEST(Skullstep, WithoutLegsCollapsesAndBursts) {
  EnemyWorld w(kHall);
  auto skull = w.Place<BF_Enemy_Skullstep>(L"BF_enemy_skullstep", 10, 5, true);
  w.Step();
  const auto legs = w.SpawnsOf<BF_Enemy_Skullstep_Leg>();
  ASSERT_EQ(legs.size(), 2u);
  EXPECT_TRUE(legs[0].child->drawBefore);
  EXPECT_EQ(std::static_pointer_cast<BF_Enemy_Skullstep_Leg>(legs[1].child)->phaseOffset, 128);
  for (const auto& l : legs) ASSERT_TRUE(Hit(*l.child, 10));
  int ground = 0;
  int collapseAt = -1;
  for (int i = 0; i < 400 && collapseAt < 0; ++i) {
    const bool onGround = skull->collision.blockedBottom;
    w.Step();
    ground = onGround ? ground + 1 : 0;
    if (skull->state == 2) collapseAt = ground;
  }
  EXPECT_EQ(collapseAt, 61);
  int collapsing = 0;
  while (skull->alive && collapsing < 100) {
    w.Step();
    ++collapsing;
  }
  EXPECT_EQ(collapsing, 51);
  EXPECT_EQ(w.SoundFrames(L"BF_025_funny_explode").size(), 1u);
  int puffs = 0, pickups = 0;
  for (const auto& s : w.spawns) {
    if (s.parent.lock() != skull) continue;
    if (dynamic_cast<BF_PeSmoke*>(s.child.get())) ++puffs;
    if (dynamic_cast<BF_Exp*>(s.child.get()) || dynamic_cast<BF_Heart*>(s.child.get())) ++pickups;
  }
  EXPECT_EQ(puffs, 8);
  EXPECT_EQ(pickups, 0);
}

// The leg's frame: s = offset + phase (each mod 256) below 20 or above 108 shows frame 1.
TEST(Skullstep, LegFrameByPhase) {
  struct Case {
    int offset, phase, frame;
  } cases[] = {{0, 30, 0},  {0, 120, 1}, {0, 0, 1},    {0, 19, 1},   {0, 20, 0},
               {0, 108, 0}, {0, 109, 1}, {128, 0, 1},  {0, -236, 0}, {0, 266, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset << " " << c.phase);
    EnemyWorld w(kHall);
    auto skull = w.Place<BF_Enemy_Skullstep>(L"BF_enemy_skullstep", 10, 3, true);
    w.Step();
    auto leg = std::static_pointer_cast<BF_Enemy_Skullstep_Leg>(
        w.SpawnsOf<BF_Enemy_Skullstep_Leg>()[0].child);
    leg->phaseOffset = c.offset;
    skull->state = 5;  // holds its phase
    skull->phase = c.phase;
    w.Step();
    EXPECT_EQ(leg->frame, c.frame);
    EXPECT_EQ(leg->animation, L"ls_skullstep_leg_r");
  }
}

// A leg whose skull died leaves with 4 puffs; removed legs are skipped.
TEST(Skullstep, LegsLeaveWithTheirSkull) {
  EnemyWorld w(kHall);
  auto skull = w.Place<BF_Enemy_Skullstep>(L"BF_enemy_skullstep", 10, 5, true);
  w.Step();
  const auto legs = w.SpawnsOf<BF_Enemy_Skullstep_Leg>();
  ASSERT_EQ(legs.size(), 2u);
  legs[1].child->Remove();
  ASSERT_TRUE(Hit(*skull, 20));
  const size_t puffs = w.SpawnsOf<BF_PeSmoke>().size();
  w.Step();
  EXPECT_FALSE(legs[0].child->alive);
  EXPECT_EQ(w.SpawnsOf<BF_PeSmoke>().size(), puffs + 4);
}

// ---- Skeleton ---------------------------------------------------------------------------------

// The leash: 352 px aside, 160 up and 64 down keep it active; one pixel more returns it to idle.
TEST(Skeleton, LeashReturnsItToIdle) {
  struct Case {
    float dx, dy;
    bool idle;
  } cases[] = {{352, 0, false}, {353, 0, true}, {-352, 0, false}, {-353, 0, true},
               {0, -160, false}, {0, -161, true}, {0, 64, false},  {0, 65, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << " " << c.dy);
    EnemyWorld w({"##############################################################",
                  "#............................................................#",
                  "#............................................................#",
                  "#............................................................#",
                  "#............................................................#",
                  "#............................................................#",
                  "#............................................................#",
                  "#............................................................#",
                  "#............................................................#",
                  "#............................................................#",
                  "#............................................................#",
                  "#............................................................#",
                  "#............................................................#",
                  "##############################################################"});
    auto s = w.Place<BF_Enemy_Skeleton>(L"BF_enemy_skeleton", 30, 12);
    auto t = w.AddTarget(s->x + 40, s->y);
    w.Run(3);
    ASSERT_GE(s->state, 10);
    w.Run(5);  // on the ground, crouching
    s->x = 488.0f;
    t->x = s->x + c.dx;
    t->y = s->y + c.dy;
    s->state = 11;
    s->stateTimer = 0;
    w.Step();
    EXPECT_EQ(s->state == 1, c.idle);
  }
}

// Hit while crouching it jumps away from the target; otherwise toward it.
TEST(Skeleton, JumpsAwayAfterAHitWhileCrouching) {
  for (bool hit : {false, true}) {
    SCOPED_TRACE(hit);
    win32::CrtSrand(3);
    EnemyWorld w(kHall);
    auto s = w.Place<BF_Enemy_Skeleton>(L"BF_enemy_skeleton", 10, 10);
    w.AddTarget(s->x + 60, s->y);
    int i = 0;
    for (; i < 60 && s->state != 11; ++i) w.Step();
    ASSERT_EQ(s->state, 11);
    if (hit) {
      ASSERT_TRUE(Hit(*s, 1));
    }
    for (i = 0; i < 60 && s->state != 20; ++i) w.Step();
    ASSERT_EQ(s->state, 20);
    EXPECT_EQ(s->vx, hit ? -0.5f : 0.5f);
    EXPECT_GE(s->vy, -3.0f);
  }
}

// At the top of a jump it fires one bone toward the target, only with a clear line of sight.
TEST(Skeleton, FiresOnlyWithAClearLineOfSight) {
  for (bool wall : {false, true}) {
    SCOPED_TRACE(wall);
    EnemyWorld w({"##############################", "#............................#",
                  "#............................#", "#............................#",
                  "#............................#", "#............................#",
                  "#............................#",
                  wall ? "#............#...............#" : "#............................#",
                  wall ? "#............#...............#" : "#............................#",
                  wall ? "#............#...............#" : "#............................#",
                  wall ? "#............#...............#" : "#............................#",
                  "##############################"});
    AddSight(w);
    auto s = w.Place<BF_Enemy_Skeleton>(L"BF_enemy_skeleton", 8, 10);
    w.AddTarget(s->x + 120, s->y);
    for (int i = 0; i < 120; ++i) w.Step();
    EXPECT_EQ(w.SpawnsOf<BF_AmSkeletonProjectile>().empty(), wall);
    if (!wall) {
      ASSERT_FALSE(w.SpawnsOf<BF_AmSkeletonProjectile>().empty());
      const auto shot = w.SpawnsOf<BF_AmSkeletonProjectile>()[0];
      EXPECT_NEAR(std::hypot(shot.vx, shot.vy), 2.0f, 1e-5f);
      EXPECT_GT(shot.vx, 0.0f);
    }
  }
}

// The preview table: every kind runs 600 frames and stays finite.
TEST(Skullhead, PreviewTableRuns600Frames) {
  for (const wchar_t* key :
       {L"BF_enemy_skullhead", L"BF_enemy_skullstep", L"BF_enemy_skeleton"}) {
    SCOPED_TRACE(win32::WideToUtf8(key));
    EnemyWorld w(kHall);
    w.UsePreviewTable();
    auto e = w.Place(key, 10, 5);
    w.AddTarget(e->x + 30, e->y);
    for (int i = 0; i < 600; ++i) {
      w.Step();
      ASSERT_TRUE(std::isfinite(e->x) && std::isfinite(e->y)) << i;
    }
  }
}
