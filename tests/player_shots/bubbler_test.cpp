// Jack's bubbler shots with the test player as owner: damage by level, life, the first-update
// grace in a wall, the held level-2 bubble circling and turning into a spike, and an owner that
// goes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "entity/bosses/jack_shots.h"
#include "entity/framework/effects/one_shot_effects.h"
#include "entity/framework/effects/small_effects.h"
#include "tests/player_shots/shots_world.h"

namespace {

constexpr uint32_t kBubblerKey = 0x4000;

std::shared_ptr<BF_JackBubblerBlade> Bubble(EnemyWorld& w, const std::shared_ptr<Entity>& owner,
                                            int level) {
  return Enter(w, owner, std::make_shared<BF_JackBubblerBlade>(owner, kBubblerKey, level));
}

TEST(JackBubbler, DamageByLevelAndTheSpikeDealsThree) {
  EnemyWorld w(OpenStage(30, 12));
  auto player = AddPlayer(w, 100.0f, 100.0f, 1);
  const int expected[] = {1, 2, 4};
  std::shared_ptr<Entity> shots[] = {
      std::make_shared<BF_JackBubblerBlade>(player, kBubblerKey, 0),
      std::make_shared<BF_JackBubblerBlade>(player, kBubblerKey, 1),
      std::make_shared<BF_JackBubblerBlade>(player, kBubblerKey, 2),
      std::make_shared<BF_JackBubbleSpineBlade>(player, 100.0f, 100.0f)};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    int damage = 0, kind = 0;
    float angle = 0.0f, speed = 1.0f, second = 1.0f;
    bool flag = true;
    shots[i]->GetAttack({}, damage, angle, flag, kind, speed, second);
    EXPECT_EQ(damage, i < 3 ? expected[i] : 3);
    EXPECT_EQ(angle, 270.0f);
    EXPECT_FALSE(flag);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(speed, 0.0f);
    EXPECT_EQ(second, 0.0f);
    EXPECT_EQ(shots[i]->group, kGroupEnemy);
  }
}

// Level 0 ends after its 41st update, level 1 after its 61st, each with a popped bubble.
TEST(JackBubbler, Level0LivesFortyOneUpdatesLevel1SixtyOne) {
  for (const auto& [level, updates] : {std::pair{0, 41}, std::pair{1, 61}}) {
    SCOPED_TRACE(level);
    EnemyWorld w(OpenStage(60, 20));
    auto player = AddPlayer(w, 100.0f, 160.0f, 1);
    auto bubble = Bubble(w, player, level);
    EXPECT_EQ(bubble->x, 107.0f);
    w.Run(updates - 1);
    EXPECT_TRUE(bubble->alive);
    EXPECT_TRUE(w.SpawnsOf<BF_PeBubbleBrust>().empty());
    w.Step();
    EXPECT_FALSE(bubble->alive);
    EXPECT_EQ(w.SpawnsOf<BF_PeBubbleBrust>().size(), 1u);
  }
}

// Level 0 flying right: 3 px per update less 0.08203125 each update, so after 1 update it has
// moved 2.91796875 and after 2 updates 2.91796875 + 2.8359375.
TEST(JackBubbler, Level0SlowsByItsStep) {
  EnemyWorld w(OpenStage(60, 20));
  auto player = AddPlayer(w, 100.0f, 160.0f, 1);
  auto bubble = Bubble(w, player, 0);
  w.Step();
  EXPECT_EQ(bubble->vx, 2.91796875f);
  EXPECT_EQ(bubble->x, 107.0f + 2.91796875f);
  w.Step();
  EXPECT_EQ(bubble->x, 107.0f + 2.91796875f + 2.8359375f);
  EXPECT_EQ(bubble->vy, 0.0f);
}

// Made reaching into a wall, the bubble is pushed out on its first update and lives; on its
// second it meets the wall and ends with a photon.
TEST(JackBubbler, ABubbleMadeInAWallSurvivesItsFirstUpdate) {
  std::vector<std::string> stage = OpenStage(30, 12);
  for (auto& row : stage) row[7] = '#';  // x 112 to 127; the bubble at 107 reaches 111
  EnemyWorld w(stage);
  auto player = AddPlayer(w, 104.0f, 100.0f, 1);
  auto bubble = Bubble(w, player, 0);
  w.Step();
  EXPECT_TRUE(bubble->alive);
  EXPECT_EQ(bubble->collision.blockedBySolids, 0);
  EXPECT_TRUE(w.SpawnsOf<BF_PePhoton>().empty());
  w.Step();
  EXPECT_FALSE(bubble->alive);
  EXPECT_EQ(w.SpawnsOf<BF_PePhoton>().size(), 1u);
}

// A hit that the victim takes with nothing dealt bounces ("BF_031_shot_bounce") and spends the
// bubble.
TEST(JackBubbler, AHitWithNothingDealtBouncesAndSpendsTheBubble) {
  EnemyWorld w(OpenStage(30, 12));
  auto player = AddPlayer(w, 100.0f, 100.0f, 1);
  auto enemy = std::make_shared<DummyEnemy>();
  enemy->hits = DummyEnemy::Hits::kAbsorb;
  EnterAt(w, player, enemy, 125.0f, 100.0f);
  auto bubble = Bubble(w, player, 1);
  w.Run(10);
  EXPECT_FALSE(bubble->alive);
  EXPECT_EQ(enemy->hitsTaken, 1);
  EXPECT_EQ(w.SoundFrames(L"BF_031_shot_bounce").size(), 1u);
}

// While the key is held the level-2 bubble circles the player; released, it ends and a spike
// leaves from where it was at 5.0 to 8.0 px per update the way the player faces.
TEST(JackBubbler, AHeldLevel2BubbleCirclesThenBecomesASpike) {
  EnemyWorld w(OpenStage(40, 20));
  auto player = AddPlayer(w, 300.0f, 160.0f, 1);
  player->inputBits = kBubblerKey;
  auto bubble = Bubble(w, player, 2);
  for (int i = 0; i < 60; ++i) {
    w.Step();
    ASSERT_TRUE(bubble->alive) << i;
    ASSERT_LT(std::fabs(bubble->x - 300.0f), 64.0f) << i;
    ASSERT_LT(std::fabs(bubble->y - 160.0f), 64.0f) << i;
  }
  EXPECT_TRUE(w.SpawnsOf<BF_JackBubbleSpineBlade>().empty());
  player->inputBits = 0;
  const float x = bubble->x, y = bubble->y;
  w.Step();
  EXPECT_FALSE(bubble->alive);
  const auto spikes = w.SpawnsOf<BF_JackBubbleSpineBlade>();
  ASSERT_EQ(spikes.size(), 1u);
  EXPECT_EQ(spikes[0].x, x);
  EXPECT_EQ(spikes[0].y, y);
  EXPECT_GE(spikes[0].vx, 5.0f);
  EXPECT_LE(spikes[0].vx, 8.0f);
  EXPECT_EQ(std::fmod(spikes[0].vx, 0.5f), 0.0f);
  EXPECT_EQ(spikes[0].vy, 0.0f);
  EXPECT_EQ(w.SoundFrames(L"BF_100_bubbler3").size(), 1u);
  EXPECT_EQ(spikes[0].child->animation, L"am_bubbler_spine_lr");
}

// Released before the bubble's first update: it turns into a spike at once. A spike lives 32
// updates in the open.
TEST(JackBubbler, ReleasedOnTheNextFrameTheSpikeComesAtOnce) {
  EnemyWorld w(OpenStage(60, 20));
  auto player = AddPlayer(w, 300.0f, 160.0f, 0);
  player->lookDirection = -1;
  player->inputBits = kBubblerKey;
  auto bubble = Bubble(w, player, 2);
  player->inputBits = 0;
  w.Step();
  EXPECT_FALSE(bubble->alive);
  const auto spikes = w.SpawnsOf<BF_JackBubbleSpineBlade>();
  ASSERT_EQ(spikes.size(), 1u);
  EXPECT_EQ(spikes[0].vx, 0.0f);
  EXPECT_LE(spikes[0].vy, -5.0f);
  EXPECT_EQ(spikes[0].child->animation, L"am_bubbler_spine_ud");
}

// Meeting nothing, a spike lives 32 updates and ends with a spark.
TEST(JackBubbler, ASpikeLivesThirtyTwoUpdates) {
  EnemyWorld w(OpenStage(60, 20));
  auto player = AddPlayer(w, 100.0f, 160.0f, 1);
  auto spike = Enter(w, player, std::make_shared<BF_JackBubbleSpineBlade>(player, 100.0f, 160.0f));
  const size_t sparks = w.SpawnsOf<BF_PeGunShotSpark>().size();
  w.Run(31);
  EXPECT_TRUE(spike->alive);
  w.Step();
  EXPECT_FALSE(spike->alive);
  EXPECT_EQ(w.SpawnsOf<BF_PeGunShotSpark>().size(), sparks + 1);
}

// With the owner gone, a level-2 bubble ends on its next update and no spike is made.
TEST(JackBubbler, OwnerGoneTheLevel2BubbleEndsWithoutASpike) {
  EnemyWorld w(OpenStage(40, 20));
  auto player = AddPlayer(w, 300.0f, 160.0f, 1);
  player->inputBits = kBubblerKey;
  auto bubble = Bubble(w, player, 2);
  w.Run(5);
  ASSERT_TRUE(bubble->alive);
  w.RemoveTargets();
  player.reset();
  w.Step();
  EXPECT_FALSE(bubble->alive);
  EXPECT_TRUE(w.SpawnsOf<BF_JackBubbleSpineBlade>().empty());
}

}  // namespace
