// The gaudis on the hall stage. A gaudi placed on cell (c, 10) stands on the floor at y 168
// (box bottom 8 on the floor at 176), x = c * 16 + 8.
#include "entity/enemies/gaudis.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/world/entity_res.h"
#include "entity/bosses/enemy_projectiles.h"
#include "entity/framework/effects/pickups.h"
#include "entity/framework/effects/small_effects.h"
#include "platform/win32/crt_rand.h"
#include "tests/enemies/walkers_fixture.h"

using namespace walkers;

namespace {

// A hall without a floor: whatever falls leaves through the bottom.
// clang-format off
const std::vector<std::string> kShaft = {
    "#..........#",
    "#..........#",
    "#..........#",
    "#..........#",
};
// clang-format on

}  // namespace

// Walking into a wall jumps at once: vy -2.998046875, -2.873046875 after that frame's gravity;
// the jump sound only when the centre is in view.
TEST(Gaudi, WalkerJumpsAtOnceAtAWallWithTheSoundOnlyInView) {
  for (bool inView : {true, false}) {
    SCOPED_TRACE(inView ? "in view" : "out of view");
    EnemyWorld w(kHall);
    EntityView away;
    away.cameraX = 2000.0f;
    if (!inView) w.res.SetView(&away);
    auto g = w.Place<BF_Enemy_Gaudi>(L"BF_enemy_gaudi", 3, 10);
    g->state = GaudiState::kWalk;  // walking left, toward the wall at x 16
    g->stateTimer = 100;
    int jumpFrame = -1;
    for (int i = 0; i < 40 && jumpFrame < 0; ++i) {
      w.Step();
      if (g->state == GaudiState::kWallJump) jumpFrame = w.frame - 1;
    }
    ASSERT_GE(jumpFrame, 0);
    EXPECT_EQ(g->vy, -2.873046875f);
    EXPECT_EQ(g->x, 24.0f);  // against the wall
    EXPECT_EQ(w.SoundFrames(L"BF_030_critter_jump", g.get()),
              inView ? std::vector<int>{jumpFrame} : std::vector<int>{});
  }
}

// States 1 and 2 never touch vx: a knock-back while idle keeps sliding.
TEST(Gaudi, WalkerKnockedBackWhileIdleKeepsItsVx) {
  win32::CrtSrand(5);
  EnemyWorld w(kHall);
  auto g = w.Place<BF_Enemy_Gaudi>(L"BF_enemy_gaudi", 10, 10);
  w.Step();
  ASSERT_EQ(g->state, GaudiState::kIdle);
  ASSERT_TRUE(Hit(*g, 1, 0.0f, 1.0f));  // angle 0: vx 1.0, vy -1.0
  for (int i = 0; i < 10; ++i) {
    w.Step();
    if (g->state != GaudiState::kIdle && g->state != GaudiState::kCrouch) break;
    EXPECT_EQ(g->vx, 1.0f) << i;
  }
  EXPECT_GT(g->x, 168.0f + 5.0f);
}

// A killing hit: "BF_054_enemy_hurt_cool" at once, "BF_053_enemy_hurt_small" in the next frame;
// smoke, pick-ups and removal in the 51st frame on the ground, not before. A dead gaudi refuses
// hits and its contact attack writes nothing.
TEST(Gaudi, DyingSequenceWaitsFiftyOneFramesOnTheGround) {
  EnemyWorld w(kHall);
  auto g = w.Place<BF_Enemy_Gaudi>(L"BF_enemy_gaudi", 10, 10);
  w.Run(3);
  ASSERT_TRUE(Hit(*g, 15));
  EXPECT_EQ(g->life, 0);
  EXPECT_TRUE(g->alive);
  EXPECT_EQ(w.SoundFrames(L"BF_054_enemy_hurt_cool"), std::vector<int>{3});  // outside a step
  EXPECT_TRUE(w.SoundFrames(L"BF_053_enemy_hurt_small").empty());
  EXPECT_FALSE(Hit(*g, 5));
  EXPECT_EQ(g->life, 0);
  const AttackOut a = Attack(*g);
  EXPECT_EQ(a.damage, -7);
  EXPECT_EQ(a.angle, -7.0f);
  EXPECT_EQ(a.strength, -7.0f);

  w.Step();
  EXPECT_EQ(w.SoundFrames(L"BF_053_enemy_hurt_small", g.get()), std::vector<int>{3});
  EXPECT_EQ(g->state, GaudiState::kDyingFall);
  EXPECT_EQ(g->vy, -1.0f + 0.0625f);
  int landed = -1;
  for (int i = 0; i < 100 && landed < 0; ++i) {
    w.Step();
    if (g->state == GaudiState::kDyingGround) landed = w.frame;
  }
  ASSERT_GT(landed, 0);
  w.Run(50);
  EXPECT_TRUE(g->alive);
  EXPECT_TRUE(w.SpawnsOf<BF_PeSmoke>().empty());
  w.Step();
  EXPECT_FALSE(g->alive);
  EXPECT_EQ(w.SpawnsOf<BF_PeSmoke>().size(), 8u);
  EXPECT_FALSE(w.SpawnsOf<BF_Exp>().empty());
  EXPECT_EQ(w.SoundFrames(L"BF_071_little_crash", g.get()), std::vector<int>{landed + 50});
  EXPECT_EQ(g->animation, L"ls_gaudi_l");
}

TEST(Gaudi, ADeadGaudiThatNeverLandsIsRemovedBelowTheShaft) {
  for (const wchar_t* key :
       {L"BF_enemy_gaudi", L"BF_enemy_gaudi_fly", L"BF_enemy_gaudi_armoured"}) {
    SCOPED_TRACE(win32::WideToUtf8(key));
    EnemyWorld w(kShaft);
    auto g = w.Place(key, 5, 0);
    w.Step();
    ASSERT_TRUE(Hit(*g, 15));
    w.Run(400);
    // It never landed (no crash smoke): fallen a screen below the shaft, the layer step removed
    // it.
    EXPECT_FALSE(g->alive);
    EXPECT_GT(g->y, 16.0f * float(kShaft.size()) + 360.0f);
    EXPECT_EQ(g->life, 0);
    EXPECT_TRUE(w.SpawnsOf<BF_PeSmoke>().empty());
  }
}

// The contact attacks: 8 for the walker, 5 for the others, while alive.
TEST(Gaudi, ContactDamages) {
  struct Case {
    const wchar_t* key;
    int damage;
  } cases[] = {{L"BF_enemy_gaudi", 8},
               {L"BF_enemy_gaudi_fly", 5},
               {L"BF_enemy_gaudi_armoured", 5},
               {L"BF_enemy_gaudi_missile", 5}};
  for (const Case& c : cases) {
    EnemyWorld w(kHall);
    auto g = w.Place(c.key, 5, 10);
    auto victim = w.AddTarget(200, 100, 0);
    const AttackOut a = Attack(*g, victim);
    EXPECT_EQ(a.damage, c.damage);
    EXPECT_EQ(a.angle, 315.0f);
    EXPECT_EQ(a.strength, 1.0f);
    EXPECT_EQ(a.sixth, 2.0f);
  }
}

// A hopper stands 5 frames, then wakes for a target strictly within 384 px sideways and 160 px
// up or down.
TEST(Gaudi, HopperWakeBoxIsStrict) {
  struct Case {
    float dx, dy;
    bool wakes;
  } cases[] = {{383.9f, 0, true},  {384.0f, 0, false}, {-383.9f, 0, true},
               {0, 159.9f, true},  {0, -160.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
    EnemyWorld w({std::string(60, '.'), std::string(60, '.'), std::string(60, '#')});
    auto g = w.Place<BF_Enemy_GaudiArmoured>(L"BF_enemy_gaudi_armoured", 30, 1);
    ASSERT_EQ(g->x, 488.0f);
    w.AddTarget(g->x + c.dx, g->y + c.dy);
    w.Run(5);
    EXPECT_EQ(g->state, GaudiState::kIdle);
    w.Step();
    EXPECT_EQ(g->state, c.wakes ? int(GaudiState::kHopCrouch) : int(GaudiState::kIdle));
  }
}

// Every third crouch since construction, hit or not, is a high jump (vy -3.0, vx 0.25 toward
// home) with shots in its frames 30 and 40 from the centre; the others are small hops (vy -1.0,
// vx 1.0 toward home). A missile gaudi facing left fires from 8 px left of and 3 px above its
// centre.
TEST(Gaudi, HoppersHopTwiceThenJumpHighAndFireTwice) {
  struct Case {
    const wchar_t* key;
    float dx, dy;  // the shot's start from the centre (target on the left)
  } cases[] = {{L"BF_enemy_gaudi_armoured", 0, 0}, {L"BF_enemy_gaudi_missile", -8, -3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(win32::WideToUtf8(c.key));
    win32::CrtSrand(11);
    EnemyWorld w(kHall);
    auto g = w.Place(c.key, 20, 10);
    auto* hopper = dynamic_cast<BF_Enemy_GaudiArmoured*>(g.get());
    auto* missile = dynamic_cast<BF_Enemy_GaudiMissile*>(g.get());
    auto state = [&] { return hopper ? hopper->state : missile->state; };
    auto homeX = [&] { return hopper ? hopper->homeX : missile->homeX; };
    w.AddTarget(g->x - 100.0f, g->y);
    std::vector<int> jumps;  // state after each crouch
    std::vector<int> highJumpFrames;
    std::vector<std::pair<float, float>> before;  // centre at the start of each frame
    for (int i = 0; i < 400 && jumps.size() < 6; ++i) {
      const int was = state();
      const float xBefore = g->x;
      before.push_back({g->x, g->y});
      w.Step();
      if (was == GaudiState::kHopCrouch && state() != GaudiState::kHopCrouch) {
        jumps.push_back(state());
        if (jumps.size() == 1) {
          ASSERT_TRUE(Hit(*g, 1));  // hits do not reset the count
        }
        const float toward = homeX() > xBefore ? 1.0f : -1.0f;
        if (state() == GaudiState::kHighJump) {
          highJumpFrames.push_back(w.frame - 1);
          EXPECT_EQ(g->vy, -3.0f + 0.099609375f);
          EXPECT_EQ(g->vx, 0.25f * toward);
        } else {
          EXPECT_EQ(g->vy, -1.0f + 0.099609375f);
          EXPECT_EQ(g->vx, toward);
        }
      }
    }
    EXPECT_EQ(jumps, (std::vector<int>{20, 20, 25, 20, 20, 25}));
    for (int i = 0; i < 60; ++i) {
      before.push_back({g->x, g->y});
      w.Step();
    }
    std::vector<EnemyWorld::Spawn> shots;
    for (const auto& s : w.spawns) {
      if (dynamic_cast<BF_AmMissile*>(s.child.get()) ||
          dynamic_cast<BF_AmGaudiArmouredProjectile*>(s.child.get())) {
        shots.push_back(s);
      }
    }
    ASSERT_EQ(shots.size(), 4u);
    ASSERT_EQ(highJumpFrames.size(), 2u);
    for (size_t i = 0; i < 4; ++i) {
      const EnemyWorld::Spawn& s = shots[i];
      EXPECT_EQ(s.frame, highJumpFrames[i / 2] + (i % 2 == 0 ? 30 : 40));
      EXPECT_EQ(s.x, before[size_t(s.frame)].first + c.dx);
      EXPECT_EQ(s.y, before[size_t(s.frame)].second + c.dy);
      EXPECT_NEAR(std::hypot(s.vx, s.vy), 3.0, 1e-4);
      EXPECT_LT(s.vx, 0.0f);  // toward the target on the left
    }
    if (missile) {
      EXPECT_EQ(w.SpawnsOf<BF_AmMissile>().size(), 4u);
    } else {
      EXPECT_EQ(w.SpawnsOf<BF_AmGaudiArmouredProjectile>().size(), 4u);
    }
  }
}

// The flier hovers 70 to 150 frames, then fires 31 frames later at a visible target only.
TEST(Gaudi, FlierFiresAfterItsHoverOnlyAtAVisibleTarget) {
  for (bool visible : {true, false}) {
    SCOPED_TRACE(visible ? "visible" : "no visible target");
    win32::CrtSrand(3);
    EnemyWorld w(kHall);
    if (visible) AllTargetsVisible(w);
    auto g = w.Place<BF_Enemy_GaudiFly>(L"BF_enemy_gaudi_fly", 10, 5);
    w.AddTarget(300, 100);
    w.Step();
    const int left = g->stateTimer;  // the hover's length less the first frame
    EXPECT_GE(left, 69);
    EXPECT_LE(left, 149);
    w.Run(left);
    EXPECT_EQ(g->state, GaudiState::kHover);
    w.Step();
    EXPECT_EQ(g->state, GaudiState::kAboutToFire);
    EXPECT_EQ(g->frame, 18);
    w.Run(30);
    EXPECT_TRUE(w.SpawnsOf<BF_AmGaudiProjectile>().empty());
    w.Step();
    const auto shots = w.SpawnsOf<BF_AmGaudiProjectile>();
    if (visible) {
      ASSERT_EQ(shots.size(), 1u);
      EXPECT_EQ(shots[0].frame, left + 32);
      EXPECT_NEAR(std::hypot(shots[0].vx, shots[0].vy), 3.0, 1e-4);
      EXPECT_EQ(w.SoundFrames(L"BF_039_em_fire", g.get()), std::vector<int>{left + 32});
    } else {
      EXPECT_TRUE(shots.empty());
      EXPECT_TRUE(w.SoundFrames(L"BF_039_em_fire").empty());
    }
    EXPECT_EQ(g->state, GaudiState::kHover);
    EXPECT_GE(g->stateTimer, 70);
    EXPECT_LE(g->stateTimer, 150);
  }
}
