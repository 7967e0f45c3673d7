// The grenade man and the buyobuyo base in the hall stage (floor top y 176).
#include "entity/enemies/grenade_man.h"

#include <gtest/gtest.h>

#include <cmath>

#include "entity/bosses/enemy_projectiles.h"
#include "entity/framework/effects/pickups.h"
#include "tests/enemies/walkers_fixture.h"

using namespace walkers;

namespace {

// Pick-ups dropped so far: crystals or a heart.
size_t TurretPickups(const EnemyWorld& w) {
  return w.SpawnsOf<BF_Exp>().size() + w.SpawnsOf<BF_Heart>().size();
}

std::vector<std::string> OpenHall() {
  std::vector<std::string> rows(12, "#" + std::string(38, '.') + "#");
  rows.front() = rows.back() = std::string(40, '#');
  return rows;
}

std::vector<int> ShotFrames(const EnemyWorld& w) {
  std::vector<int> frames;
  for (const auto& s : w.spawns) {
    if (dynamic_cast<BF_AmBuyoBuyo*>(s.child.get()) ||
        dynamic_cast<BF_AmBuyoBuyoBounce*>(s.child.get())) {
      frames.push_back(s.frame);
    }
  }
  return frames;
}

}  // namespace

// Placed on the floor (row 10: y 168) it stands 4 px higher, its box bottom (12) on the floor.
// A target within 128 px sideways and 96 px up or down (bounds included) starts the attack in
// the first update.
TEST(GrenadeMan, AttacksATargetWithinItsBox) {
  struct Case {
    float dx, dy;
    bool attacks;
  } cases[] = {{128.0f, -96.0f, true}, {129.0f, -96.0f, false}, {-128.0f, 96.0f, true},
               {0.0f, -97.0f, false},  {-129.0f, 0.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
    EnemyWorld w(OpenHall());
    auto g = w.Place<BF_Enemy_GrenadeMan>(L"BF_enemy_grenademan", 20, 10);
    EXPECT_EQ(g->y, 164.0f);
    w.AddTarget(g->x + c.dx, g->y + c.dy);
    w.Step();
    EXPECT_EQ(g->y, 164.0f);
    EXPECT_EQ(g->state, c.attacks ? int(GrenadeManState::kAttack)
                                   : int(GrenadeManState::kStanding));
    EXPECT_EQ(g->direction, c.dx >= 0 ? 1 : 0);  // faces a target not left of it
  }
}

// "stop_atk": a hit does not make it jump; a command with another name clears it and lets it
// attack from any distance. Every hit is accepted, one of 0 included.
TEST(GrenadeMan, StopAttackHoldsUntilAnotherCommand) {
  EnemyWorld w(OpenHall());
  auto g = w.Place<BF_Enemy_GrenadeMan>(L"BF_enemy_grenademan", 20, 10);
  w.AddTarget(g->x + 300.0f, g->y);
  g->Command(L"stop_atk", 1);
  EXPECT_EQ(g->direction, 1);
  int dealt = -1;
  EXPECT_TRUE(g->TakeDamage({}, 0, 0.0f, true, 0, 0.0f, 0.0f, dealt));
  EXPECT_EQ(dealt, 0);
  EXPECT_EQ(g->life, 64);
  EXPECT_EQ(g->hurtTimer, 30);
  w.Run(5);
  EXPECT_EQ(g->state, GrenadeManState::kStanding);
  g->Command(L"go", 0);
  EXPECT_FALSE(g->attackStopped);
  EXPECT_TRUE(g->attackAnywhere);
  w.Step();
  EXPECT_EQ(g->state, GrenadeManState::kAttack);
}

// Crouch 11 updates (the first turns state 10 into 11), jump at vy -3 toward home, one grenade as it starts to fall, thrown from
// (x, y - 10) at 4 px a frame toward the target, with "BF_039_em_fire".
TEST(GrenadeMan, OneGrenadePerJumpAsItStartsToFall) {
  EnemyWorld w(OpenHall());
  auto g = w.Place<BF_Enemy_GrenadeMan>(L"BF_enemy_grenademan", 20, 10);
  auto t = w.AddTarget(g->x + 100.0f, g->y - 10.0f);
  w.Step();
  ASSERT_EQ(g->state, GrenadeManState::kAttack);
  w.Run(10);
  EXPECT_EQ(g->state, GrenadeManState::kCrouch);
  w.Step();  // the 11th crouching update
  EXPECT_EQ(g->state, GrenadeManState::kJump);
  EXPECT_EQ(g->vy, -3.0f + 0.166015625f);
  float vyBefore = g->vy;
  int throwFrame = -1;
  for (int i = 0; i < 60 && g->state == GrenadeManState::kJump; ++i) {
    vyBefore = g->vy;
    const float xBefore = g->x, yBefore = g->y;
    w.Step();
    const auto grenades = w.SpawnsOf<BF_AmGrenade>();
    if (grenades.size() == 1 && throwFrame < 0) {
      throwFrame = w.frame - 1;
      EXPECT_GT(vyBefore, 0.0f);
      EXPECT_EQ(grenades[0].x, xBefore);
      EXPECT_EQ(grenades[0].y, yBefore - 10.0f);
      EXPECT_FLOAT_EQ(std::hypot(grenades[0].vx, grenades[0].vy), 4.0f);
      EXPECT_GT(grenades[0].vx, 0.0f);
    } else if (throwFrame < 0) {
      EXPECT_TRUE(grenades.empty());
    }
  }
  EXPECT_EQ(g->state, GrenadeManState::kLanding);
  EXPECT_EQ(w.SpawnsOf<BF_AmGrenade>().size(), 1u);
  EXPECT_EQ(w.SoundFrames(L"BF_039_em_fire"), std::vector<int>{throwFrame});
  (void)t;
}

// A turret facing up counts a target strictly within 160 px sideways and between 160 px above
// and 16 px below its centre; facing down the mirror.
TEST(BuyoBuyoBase, CountsTargetsInTheAreaInFront) {
  struct Case {
    bool down;
    float dx, dy;
    int counted;
  } cases[] = {{false, 0, -150, 11}, {false, 0, 10, 11},    {false, 0, 20, 0},
               {false, 159, 0, 11},  {false, 160, 0, 0},    {false, 0, -160, 0},
               {true, 0, 150, 11},   {true, 0, -10, 11},    {true, 0, -20, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.down << " " << c.dx << ", " << c.dy);
    EnemyWorld w(OpenHall());
    auto b = w.Place<BF_Enemy_BuyoBuyoBase>(L"BF_enemy_buyobuyobase", 20, 5, c.down);
    w.AddTarget(b->x + c.dx, b->y + c.dy);
    w.Run(11);
    EXPECT_EQ(b->sightCount, c.counted);
    EXPECT_EQ(b->state, c.counted > 10 ? int(BuyoBuyoBaseState::kCharging)
                                       : int(BuyoBuyoBaseState::kWatching));
  }
}

// With a target always in sight: the first shot after 11 sighted and 11 charging updates
// (update 22), then every 32 updates, and after every third shot 80 more.
TEST(BuyoBuyoBase, FiringRhythm) {
  EnemyWorld w(OpenHall());
  auto b = w.Place<BF_Enemy_BuyoBuyoBase>(L"BF_enemy_buyobuyobase", 20, 8);
  w.AddTarget(b->x, b->y - 40.0f);
  w.Run(240);
  EXPECT_EQ(ShotFrames(w), (std::vector<int>{21, 53, 85, 197, 229}));
  for (const auto& s : w.spawns) {
    if (s.frame == 21) {
      EXPECT_EQ(s.x, b->x);
      EXPECT_EQ(s.y, b->y - 8.0f);
    }
  }
}

// Destroyed: the pick-ups once, then a wreck (state 10, frame 2) that stays, refuses hits, shows
// no numbers and writes no contact attack.
TEST(BuyoBuyoBase, DestroyedTurretStaysAsAWreck) {
  EnemyWorld w(OpenHall());
  auto b = w.Place<BF_Enemy_BuyoBuyoBase>(L"BF_enemy_buyobuyobase", 20, 8);
  w.Step();
  EXPECT_TRUE(Hit(*b, 60));
  EXPECT_EQ(w.SoundFrames(L"BF_072_big_crash").size(), 1u);
  const size_t pickups = TurretPickups(w);
  EXPECT_GT(pickups, 0u);
  EXPECT_EQ(w.numbers.size(), 1u);
  w.Run(100);
  EXPECT_TRUE(b->alive);
  EXPECT_EQ(b->state, BuyoBuyoBaseState::kWreck);
  EXPECT_EQ(b->frame, 2);
  EXPECT_FALSE(Hit(*b, 5));
  EXPECT_EQ(w.numbers.size(), 1u);
  EXPECT_EQ(TurretPickups(w), pickups);
  EXPECT_EQ(Attack(*b).damage, -7);
  EXPECT_TRUE(ShotFrames(w).empty());
}
