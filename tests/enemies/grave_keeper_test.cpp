// The grave keeper and the sunstone wall in an open hall.
#include "entity/enemies/grave_keeper.h"

#include <gtest/gtest.h>

#include "tests/enemies/walkers_fixture.h"

using namespace walkers;

namespace {

// A keeper facing left that a hit with no attacker has made walk (no target anywhere).
std::shared_ptr<BF_Enemy_GraveKeeper> WalkingKeeper(EnemyWorld& w) {
  auto k = w.Place<BF_Enemy_GraveKeeper>(L"BF_enemy_gravekeeper", 10, 10);
  w.Step();
  EXPECT_EQ(k->state, GraveKeeperState::kWatch);
  EXPECT_TRUE(Hit(*k, 1));
  w.Step();
  EXPECT_EQ(k->state, GraveKeeperState::kWalk);
  EXPECT_TRUE(k->guarding);
  EXPECT_EQ(k->direction, 0);
  return k;
}

}  // namespace

// Frontal hits on a guarding keeper (facing left) are accepted with 0 dealt and change nothing;
// hits from behind, unguardable ones and those of vanished attackers hurt.
TEST(GraveKeeper, GuardBlocksOnlyFrontalHits) {
  struct Case {
    const char* name;
    int attackerFacing;
    uint8_t byMotion;
    float attackerVx;
    uint8_t unguardable;
    bool attackerGone;
    int dealt;
    int life;  // 19 after the hit that made it walk
  };
  const Case cases[] = {
      {"facing each other", 1, 0, 0.0f, 0, false, 0, 19},
      {"from behind", 0, 0, 0.0f, 0, false, 5, 14},
      {"shot flying into its face", 0, 1, 2.0f, 0, false, 0, 19},
      {"shot flying away from its face", 1, 1, -2.0f, 0, false, 5, 14},
      {"unguardable", 1, 0, 0.0f, 1, false, 5, 14},
      {"attacker gone", 1, 0, 0.0f, 0, true, 5, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnemyWorld w(kHall);
    auto k = WalkingKeeper(w);
    auto attacker = std::make_shared<Entity>(kGroupPlayer);
    attacker->direction = c.attackerFacing;
    attacker->isProjectile = c.byMotion;
    attacker->vx = c.attackerVx;
    attacker->ignoresGuard = c.unguardable;
    std::weak_ptr<Entity> ref = attacker;
    if (c.attackerGone) attacker.reset();
    k->hurtTimer = 0;
    int dealt = -1;
    EXPECT_TRUE(k->TakeDamage(ref, 5, 0.0f, true, 0, 0.0f, 2.0f, dealt));
    EXPECT_EQ(dealt, c.dealt);
    EXPECT_EQ(k->life, c.life);
    EXPECT_EQ(k->hurtTimer > 0, c.dealt > 0);
  }
}

// A target 16 px aside does not start the strike; after one walking step (0.5 px) it does. The
// knife widens the facing side through wind-up (41 updates), strike (3) and recovery (61); the
// contact attack is live only from the strike until the next reset.
TEST(GraveKeeper, StrikeCycleWidensTheBoxAndArmsTheAttackOnce) {
  EnemyWorld w(kHall);
  auto k = w.Place<BF_Enemy_GraveKeeper>(L"BF_enemy_gravekeeper", 10, 10);
  w.Run(20);  // settled on the floor, no target yet
  ASSERT_EQ(k->state, GraveKeeperState::kWatch);
  auto t = w.AddTarget(k->x + 16.0f, k->y, 0);
  w.Step();  // 1: watch sees it, faces right, walks
  EXPECT_EQ(k->state, GraveKeeperState::kWalk);
  EXPECT_EQ(k->direction, 1);
  w.Step();  // 2: exactly 16 px: no strike, steps 0.5 toward it
  EXPECT_EQ(k->state, GraveKeeperState::kWalk);
  w.Step();  // 3: 15.5 px: the strike starts
  EXPECT_EQ(k->state, GraveKeeperState::kWindUp);
  EXPECT_FALSE(k->guarding);
  t->x = k->x + 300.0f;  // out of reach, so that nothing uses up the attack
  const float floorY = k->y;
  for (int step = 4; step <= 109; ++step) {
    w.Step();
    SCOPED_TRACE(step);
    // The state after the step: the wind-up runs in steps 4 to 44, the strike in 45 to 47, the
    // recovery in 48 to 108 (each step's last update hands over), the reset in 109.
    const int expectedState = step <= 43    ? GraveKeeperState::kWindUp
                              : step <= 46  ? GraveKeeperState::kStrike
                              : step <= 107 ? GraveKeeperState::kRecover
                              : step == 108 ? GraveKeeperState::kReset
                                            : GraveKeeperState::kWatch;
    EXPECT_EQ(k->state, expectedState);
    EXPECT_EQ(k->collision.boxRight, step <= 108 ? 18.0f : 4.0f);
    EXPECT_EQ(k->collision.boxLeft, 4.0f);
    EXPECT_EQ(k->attackArmed != 0, step >= 45 && step <= 108);
    EXPECT_EQ(k->y, floorY);  // the knife never meets the map
  }
  EXPECT_TRUE(k->guarding);
}

// A watching keeper hit with no target near starts walking in place.
TEST(GraveKeeper, HitWhileWatchingWalksWithoutATarget) {
  EnemyWorld w(kHall);
  auto k = WalkingKeeper(w);
  const float x0 = k->x;
  w.Run(30);
  EXPECT_EQ(k->state, GraveKeeperState::kWalk);
  EXPECT_EQ(k->x, x0);
  EXPECT_FALSE(Hit(*k, 0));
}

// Hits below 100 are accepted and change nothing; 100 costs 100 of its 101 life; a second
// such hit destroys it.
TEST(SunstoneWall, OnlyHitsOfHundredOrMoreHurt) {
  struct Case {
    int damage;
    bool accepted;
    int life;
    int hurt;
    bool alive;
  };
  EnemyWorld w(kHall);
  auto s = w.Place<BF_Enemy_SunstoneWall>(L"BF_enemy_sunstonewall", 10, 5);
  const Case cases[] = {{0, false, 101, 0, true},
                        {99, true, 101, 0, true},
                        {100, true, 1, 30, true},
                        {100, true, 0, 30, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    const size_t numbersBefore = w.numbers.size();
    EXPECT_EQ(Hit(*s, c.damage), c.accepted);
    EXPECT_EQ(s->life, c.life);
    EXPECT_EQ(s->hurtTimer, c.hurt);
    EXPECT_EQ(s->alive != 0, c.alive);
    ASSERT_EQ(w.numbers.size(), numbersBefore + (c.hurt > 0 ? 1u : 0u));
    if (c.hurt > 0) {
      EXPECT_EQ(w.numbers.back().amount, c.damage);
      EXPECT_EQ(w.numbers.back().y, s->y - 16.0f);
    }
  }
  EXPECT_EQ(w.SoundFrames(L"BF_052_enemy_hurt_big").size(), 1u);
  EXPECT_EQ(w.SoundFrames(L"BF_072_big_crash").size(), 1u);
}

// Placed on a tile, the wall covers that tile and its right and lower neighbours; it blocks
// players and every solid-respecting entity and is drawn in the first pass.
TEST(SunstoneWall, PlacementAndSolidity) {
  EnemyWorld w(kHall);
  auto k = w.Place<BF_Enemy_GraveKeeper>(L"BF_enemy_gravekeeper", 10, 3);
  auto s = w.Place<BF_Enemy_SunstoneWall>(L"BF_enemy_sunstonewall", 10, 3);
  EXPECT_EQ(s->x, k->x + 8.0f);
  EXPECT_EQ(s->y, k->y + 8.0f);
  EXPECT_EQ(s->prevX, s->x);
  EXPECT_EQ(s->prevY, s->y);
  EXPECT_EQ(s->restY, s->y);
  EXPECT_EQ(s->collision.solidToPlayers, 1);
  EXPECT_EQ(s->collision.solid, 1);
  EXPECT_EQ(s->drawBefore, 1);
  EXPECT_EQ(s->animation, L"ls_sunstonewall");
}

// Each landing after a fall crashes once (sound and four puffs), however long it then lies.
TEST(SunstoneWall, CrashesOncePerLanding) {
  EnemyWorld w(kHall);
  auto s = w.Place<BF_Enemy_SunstoneWall>(L"BF_enemy_sunstonewall", 10, 3);
  w.Step();
  s->y += 1.0f;
  w.Run(120);
  EXPECT_EQ(s->y, 160.0f);
  EXPECT_EQ(w.SoundFrames(L"BF_012_block_destroy", s.get()).size(), 1u);
  s->y -= 40.0f;  // lifted again, e.g. by a catcher letting go
  w.Run(120);
  EXPECT_EQ(s->y, 160.0f);
  EXPECT_EQ(w.SoundFrames(L"BF_012_block_destroy", s.get()).size(), 2u);
}

// A wall never moved stays in the air; once moved it falls to the floor (y 176, box 16) and is
// caught as itself.
TEST(SunstoneWall, RestsUntilMovedThenFallsAndLands) {
  EnemyWorld w(kHall);
  auto s = w.Place<BF_Enemy_SunstoneWall>(L"BF_enemy_sunstonewall", 10, 3);
  w.Step();
  const float y0 = s->y;
  w.Run(60);
  EXPECT_EQ(s->y, y0);
  EXPECT_TRUE(s->resting);
  EXPECT_EQ(s->TryCatch({}).get(), s.get());
  s->y += 1.0f;
  w.Run(120);
  EXPECT_FALSE(s->resting);
  EXPECT_TRUE(s->landed);
  EXPECT_EQ(s->y, 160.0f);
}
