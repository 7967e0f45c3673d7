// The mannan and its blade in an open hall.
#include "entity/enemies/mannan.h"

#include <gtest/gtest.h>

#include "tests/enemies/walkers_fixture.h"

using namespace walkers;

namespace {

std::vector<std::shared_ptr<Entity>> MannanBlades(const EnemyWorld& w) {
  std::vector<std::shared_ptr<Entity>> out;
  for (const auto& s : w.SpawnsOf<BF_Enemy_MannanBlade>()) out.push_back(s.child);
  return out;
}

}  // namespace

// Two quick non-killing hits fire two blades and restart the 21-frame flinch (frame 1, standing
// again with frame 0 in the 21st update after the last hit).
TEST(Mannan, EachNonKillingHitFiresABladeAndRestartsTheFlinch) {
  EnemyWorld w(kHall);
  auto m = w.Place<BF_Enemy_Mannan>(L"BF_enemy_mannan", 10, 10);
  w.Run(2);
  EXPECT_TRUE(Hit(*m, 1));
  w.Run(5);
  EXPECT_TRUE(Hit(*m, 1));
  EXPECT_EQ(MannanBlades(w).size(), 2u);
  EXPECT_EQ(m->state, MannanState::kFlinch);
  EXPECT_EQ(m->frame, 1);
  EXPECT_EQ(m->life, 8);
  w.Run(20);
  EXPECT_EQ(m->state, MannanState::kFlinch);
  w.Step();
  EXPECT_EQ(m->state, MannanState::kIdle);
  EXPECT_EQ(m->frame, 0);
  EXPECT_FALSE(Hit(*m, 0));
}

// A killing hit fires nothing; dying: frame 2, 3 at update 50, 2 at 53, 3 at 60, 2 at 63; dead
// for good from update 101 on, never removed, refusing hits and writing no contact attack.
TEST(Mannan, DyingSequenceThenALifelessBody) {
  EnemyWorld w(kHall);
  auto m = w.Place<BF_Enemy_Mannan>(L"BF_enemy_mannan", 10, 10);
  w.Step();
  EXPECT_EQ(Attack(*m).damage, 3);
  EXPECT_TRUE(Hit(*m, 10));
  EXPECT_TRUE(MannanBlades(w).empty());
  EXPECT_EQ(w.SoundFrames(L"BF_071_little_crash").size(), 1u);
  std::vector<std::pair<int, int>> changes;  // (dying update, frame) whenever the frame changes
  int last = -1;
  for (int update = 1; update <= 200; ++update) {
    w.Step();
    if (m->frame != last) changes.push_back({update, m->frame});
    last = m->frame;
    if (update == 100) {
      EXPECT_EQ(m->state, MannanState::kDying);
    } else if (update == 101) {
      EXPECT_EQ(m->state, MannanState::kDead);
    }
  }
  EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{1, 2}, {50, 3}, {53, 2}, {60, 3}, {63, 2}}));
  EXPECT_TRUE(m->alive);
  EXPECT_FALSE(Hit(*m, 5));
  EXPECT_EQ(Attack(*m).damage, -7);
}

// A blade of a mannan facing left starts 8 px left of its centre, has vx -0.0625 after its first
// update, plays its flying sound on updates 1, 5, 9 ... and is removed after its 101st update.
TEST(Mannan, BladeFliesLeftAndEndsAfterItsHundredAndFirstUpdate) {
  EnemyWorld w(kHall);
  auto m = w.Place<BF_Enemy_Mannan>(L"BF_enemy_mannan", 20, 5);
  w.Step();
  ASSERT_TRUE(Hit(*m, 1));
  const auto blades = MannanBlades(w);
  ASSERT_EQ(blades.size(), 1u);
  const std::shared_ptr<Entity> blade = blades[0];
  EXPECT_EQ(blade->x, m->x - 8.0f);
  EXPECT_EQ(blade->y, m->y);
  EXPECT_EQ(blade->owner.lock(), m);
  EXPECT_FALSE(Hit(*blade, 5));
  EXPECT_EQ(Attack(*blade).damage, 3);
  w.Step();  // filed into the layer
  const int filed = w.frame;
  EXPECT_EQ(blade->vx, 0.0f);
  w.Step();
  EXPECT_EQ(blade->vx, -0.0625f);
  EXPECT_EQ(blade->x, m->x - 8.0f - 0.0625f);
  w.Run(99);
  EXPECT_TRUE(blade->alive);  // 100 updates
  w.Step();
  EXPECT_FALSE(blade->alive);
  std::vector<int> soundUpdates;
  for (int f : w.SoundFrames(L"BF_046_ironh_shot_fly", blade.get())) {
    soundUpdates.push_back(f - filed + 1);
  }
  ASSERT_FALSE(soundUpdates.empty());
  for (size_t i = 0; i < soundUpdates.size(); ++i) EXPECT_EQ(soundUpdates[i], 1 + 4 * int(i));
  EXPECT_EQ(soundUpdates.back(), 101);
}
