// The chain bat on a small arena: its flight and bind, the pull to the bat's height, the drag
// into the strip x 616..624, the shots it lets pass and its end.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "entity/fights/tap_chain_bat.h"
#include "entity/framework/effects/small_effects.h"
#include "tests/enemies/enemy_world.h"

namespace {

// 44 x 14 cells, the floor at row 12 (its top at y 192), a ledge of cells (30..33, 7) whose top
// is at y 112.
std::vector<std::string> Arena() {
  std::vector<std::string> rows(14, std::string(44, '.'));
  rows[12] = rows[13] = std::string(44, '#');
  for (int c = 30; c <= 33; ++c) rows[7][c] = '#';
  return rows;
}

// A bat for `target` at (x, y), handed to the host by a plain placed entity and filed by one
// frame (its first update is on the next).
std::shared_ptr<BF_AmChainBat> SpawnBat(EnemyWorld& w, const std::shared_ptr<Entity>& target,
                                        float x, float y) {
  auto parent = w.Place<Entity>(L"BF_boss_null", 1, 1);
  auto bat = BF_AmChainBat::Spawn(parent, target, x, y);
  w.Step();
  return bat;
}

int SmokePuffsOf(const EnemyWorld& w, const Entity* parent) {
  int n = 0;
  for (const auto& s : w.SpawnsOf<BF_PeSmoke>()) n += s.parent.lock().get() == parent ? 1 : 0;
  return n;
}

}  // namespace

TEST(ChainBat, MadeHarmlessFacingItsTarget) {
  auto target = std::make_shared<TestTarget>();
  target->x = 300.0f;
  BF_AmChainBat right(target, 300.0f, 50.0f), left(target, 301.0f, 50.0f);
  EXPECT_EQ(right.direction, 1);
  EXPECT_EQ(right.animation, L"am_chainbat_fly_r");
  EXPECT_EQ(left.direction, 0);
  EXPECT_EQ(left.animation, L"am_chainbat_fly_l");
  EXPECT_EQ(right.group, kGroupEnemy);
  EXPECT_EQ(right.attackArmed, 0);
  EXPECT_EQ(right.collision.boxTop, 7.0f);
  EXPECT_EQ(right.collision.boxBottom, 8.0f);
  EXPECT_EQ(right.collision.ignoreSolidEntities, 1);
}

// Straight up from 10 px below: 0 (the first update has no speed yet), then 2.15625 a frame;
// dy 10, 7.84375, 5.6875 do not bind, 3.53125 does, with dx 0 throughout.
TEST(ChainBat, BindsOnlyWithBothAxesWithinFourPixels) {
  EnemyWorld w(Arena());
  auto target = w.AddTarget(200.0f, 100.0f);
  auto bat = SpawnBat(w, target, 200.0f, 110.0f);
  for (int k = 1; k <= 3; ++k) {
    w.Step();
    ASSERT_FALSE(bat->bound) << k;
  }
  EXPECT_EQ(bat->y, 110.0f - 2 * 2.15625f);
  w.Step();
  EXPECT_TRUE(bat->bound);
  // From the side, 97.03125 px are flown in 45 updates after the first: dx 2.96875 binds.
  EnemyWorld w2(Arena());
  auto t2 = w2.AddTarget(200.0f, 100.0f);
  auto bat2 = SpawnBat(w2, t2, 100.0f, 100.0f);
  w2.Run(45);
  EXPECT_FALSE(bat2->bound);
  EXPECT_EQ(bat2->direction, 1);
  w2.Step();
  EXPECT_TRUE(bat2->bound);
  EXPECT_EQ(bat2->x, 100.0f + 45 * 2.15625f);
}

// Bound on a higher place, the target is pulled down with the falling bat to its standing height
// on the floor (192 - 8 = 184); bound below the bat (the bat standing on the ledge at 104, the
// target at 107), it is left at its own height.
TEST(ChainBat, PullsAHigherTargetDownAndLeavesALowerOne) {
  {
    EnemyWorld w(Arena());
    auto target = w.AddTarget(620.0f, 60.0f);
    auto bat = SpawnBat(w, target, 620.0f, 62.0f);
    w.Run(120);
    EXPECT_TRUE(bat->bound);
    EXPECT_EQ(bat->y, 184.0f);
    EXPECT_EQ(target->y, 184.0f);
    EXPECT_EQ(target->x, 620.0f);
  }
  {
    EnemyWorld w(Arena());
    auto target = w.AddTarget(500.0f, 107.0f);
    auto bat = SpawnBat(w, target, 500.0f, 104.0f);
    w.Run(2);
    ASSERT_TRUE(bat->bound);
    EXPECT_EQ(bat->y, 104.0f);
    EXPECT_EQ(target->y, 107.0f);
  }
}

// A target bound at 620 stays there; one bound at 500 is dragged right 2.15625 a frame until the
// bat is inside the strip: 54 moves, x 616.4375.
TEST(ChainBat, DragsItsTargetIntoTheStrip) {
  const struct {
    float from, to;
  } cases[] = {{620.0f, 620.0f}, {500.0f, 616.4375f}, {680.0f, 623.9375f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    EnemyWorld w(Arena());
    auto target = w.AddTarget(c.from, 184.0f);
    auto bat = SpawnBat(w, target, c.from, 184.0f);
    w.Run(200);
    EXPECT_EQ(bat->x, c.to);
    EXPECT_EQ(target->x, c.to);
    EXPECT_EQ(target->vx, 0.0f);
    EXPECT_EQ(bat->vx, 0.0f);
  }
}

// A player's attack on the bat is refused; the bat hurts nobody.
TEST(ChainBat, ShotsPassThroughIt) {
  EnemyWorld w(Arena());
  auto target = w.AddTarget(300.0f, 184.0f);
  target->attack.damage = 3;
  target->attack.strength = 1.0f;
  auto bat = SpawnBat(w, target, 300.0f, 184.0f);
  w.Run(10);
  EXPECT_TRUE(bat->alive);
  EXPECT_EQ(bat->life, 0);
  EXPECT_TRUE(target->hits.empty());
  int dealt = 0;
  EXPECT_FALSE(bat->TakeDamage({}, 5, 0.0f, true, 0, 1.0f, 2.0f, dealt));
}

// "release", or its target gone, ends it: 4 puffs and "BF_070_expl_small".
TEST(ChainBat, EndsWithFourPuffsOnReleaseOrLossOfItsTarget) {
  for (const bool release : {true, false}) {
    SCOPED_TRACE(release);
    EnemyWorld w(Arena());
    auto target = w.AddTarget(300.0f, 184.0f);
    auto bat = SpawnBat(w, target, 300.0f, 184.0f);
    w.Run(5);
    ASSERT_TRUE(bat->alive);
    if (release) {
      bat->Command(L"release", 0);
    } else {
      w.RemoveTargets();
      target->alive = 0;
      target.reset();
      w.Step();
    }
    EXPECT_FALSE(bat->alive);
    EXPECT_EQ(SmokePuffsOf(w, bat.get()), 4);
    EXPECT_EQ(w.SoundFrames(L"BF_070_expl_small").size(), 1u);
  }
}
