/*
 * Tests short-lived effects that set themselves up, play and remove themselves. Some end after a
 * fixed number of updates and others when their sheet reaches a given frame, so each kind has its
 * own table and stepping helper. Start speeds and layers that come from random draws are compared
 * with a replay of the same seed, which also fixes the order of the draws. The spawn helpers are
 * checked through the list of entities that the host collects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "effects_host.h"
#include "entity/framework/effects/one_shot_effects.h"

TEST(OneShotEffects, BoosterLeavesOppositeToTheShot) {
  struct Case {
    int facing, vertical;
    float vx, vy;
  } directed[] = {{0, 0, 2, 0}, {1, 0, -2, 0}, {1, -1, 0, 2}, {0, 1, 0, -2}, {1, 5, 0, -2}};
  for (const Case& c : directed) {
    BF_PeBooster puff(c.facing, c.vertical);
    EXPECT_EQ(puff.vx, c.vx) << c.facing << "," << c.vertical;
    EXPECT_EQ(puff.vy, c.vy) << c.facing << "," << c.vertical;
    EXPECT_EQ(puff.drawBefore, 1);
  }
  struct CodeCase {
    int code;
    float vx, vy;
  } coded[] = {{1, -2, 0}, {2, 0, -2}, {3, 2, 0}, {0, 0, 2}, {4, 0, 2}};
  for (const CodeCase& c : coded) {
    auto puff = BF_PeBooster::Create(c.code);
    EXPECT_EQ(puff->vx, c.vx) << c.code;
    EXPECT_EQ(puff->vy, c.vy) << c.code;
  }
}

TEST(OneShotEffects, CountedEffectsEndOnTheirUpdate) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<Entity>()> make;
    // The count includes the update in which the effect removes itself, because StepUntilRemoved
    // tests alive before each update.
    int updates;
  } cases[] = {
      {"countdown", [] { return std::make_shared<BF_PeCountdown>(); }, 40},
      {"hurt", [] { return std::make_shared<BF_PeHurt>(); }, 21},
      {"out of ammo", [] { return std::make_shared<BF_PeOutOfAmmo>(); }, 40},
      {"saved", [] { return std::make_shared<BF_PeSaved>(); }, 180},
      {"bubble burst", [] { return std::make_shared<BF_PeBubbleBrust>(); }, 12},
  };
  for (const Case& c : cases) {
    EffectsHost host;
    auto e = host.Add(c.make());
    // The limit of 1000 lies well above the longest life of 180, so an effect that never ends
    // fails with 1000 instead of hanging the test.
    EXPECT_EQ(EffectsHost::StepUntilRemoved(*e, 1000), c.updates) << c.name;
  }
}

TEST(OneShotEffects, SheetTimedEffectsEndAtTheirFrame) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<Entity>()> make;
    int endFrame;
  } cases[] = {
      {"booster", [] { return BF_PeBooster::Create(1); }, 7},
      {"bubble-beam hit", [] { return BF_PeBubbleBeamHit::Create(); }, 5},
      {"bubble-beam spark", [] { return BF_PeBubbleBeamSpark::Create(); }, 3},
      {"lava", [] { return std::make_shared<BF_PeLava>(); }, 4},
  };
  for (const Case& c : cases) {
    EffectsHost host;
    auto e = host.Add(c.make());
    // The frame is set by hand before each update, so the end depends on the frame and not on the
    // time passed. For the booster, frames 0 to 6 must leave it alive and frame 7 must remove it.
    ExpectEndsAtFrame(*e, c.endFrame, c.name);
  }
}

TEST(OneShotEffects, CountdownBeepsOnceOnItsFirstUpdate) {
  EffectsHost host;
  auto source = host.MakeSource();
  std::shared_ptr<Entity> digit = SpawnCountdown(source, 16.0f, 4.0f, 3);
  ASSERT_EQ(host.spawned.size(), 1u);
  // The helper returns the very entity it handed to the spawn service, so a caller can go on
  // working with it.
  EXPECT_EQ(host.spawned[0], digit);
  EXPECT_EQ(digit->frame, 3);
  EXPECT_EQ(digit->x, 16.0f);
  digit->Update();
  EXPECT_EQ(host.sounds, std::vector<std::wstring>{L"BF_043_computer_beep"});
  EffectsHost::StepUntilRemoved(*digit, 100);
  // The remaining updates of its life add no second beep.
  EXPECT_EQ(host.sounds.size(), 1u);
}

TEST(OneShotEffects, HurtBurstMakesThreeSparksWithTheirOwnDirections) {
  EffectsHost host;
  auto source = host.MakeSource();
  // Seeded after the source is made, so that the first draw of the sequence belongs to the first
  // spark.
  win32::CrtSrand(21);
  win32::CrtRandom replay = ReplayFrom(21);
  SpawnHurtBurst(source, 5.0f, 6.0f);
  auto sparks = host.SpawnedOf<BF_PeHurt>();
  ASSERT_EQ(sparks.size(), 3u);
  for (const auto& spark : sparks) {
    // One draw per spark gives whole degrees from 0 to 360, turned into radians. The speed is 2 in
    // any direction: 90 degrees gives vx near 0 and vy 2.
    const float angle = float(replay.Next() % 361) * 0.017453292f;
    EXPECT_FLOAT_EQ(spark->vx, std::cos(angle) * 2.0f);
    EXPECT_FLOAT_EQ(spark->vy, std::sin(angle) * 2.0f);
    EXPECT_EQ(spark->x, 5.0f);
  }
}

TEST(OneShotEffects, SignsRiseEighteenPixels) {
  EffectsHost host;
  auto ammo = host.Add(std::make_shared<BF_PeOutOfAmmo>());
  auto saved = host.Add(std::make_shared<BF_PeSaved>());
  std::vector<int> frames;
  for (int i = 0; i < 12; ++i) {
    ammo->Update();
    saved->Update();
    frames.push_back(ammo->frame);
  }
  EXPECT_EQ(ammo->y, -18.0f);
  EXPECT_EQ(saved->y, -18.0f);
  // The frame follows the update number n as (n / 2) % 2: update 1 shows 0, updates 2 and 3 show
  // 1, updates 4 and 5 show 0.
  EXPECT_EQ(frames, (std::vector<int>{0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0}));
  EXPECT_EQ(ammo->drawLevel, 1);
}

TEST(OneShotEffects, RandomSetUpDrawsInOrder) {
  win32::CrtSrand(8);
  win32::CrtRandom replay = ReplayFrom(8);
  BF_PeLava lava;
  // Drawn in the constructor, vx before vy. With the factor 1/512, vx lies between -2 and 2 and vy
  // between -2 and 0, so lava never starts downwards.
  EXPECT_FLOAT_EQ(lava.vx, float(replay.Next() % 2049 - 1024) * 0.001953125f);
  EXPECT_FLOAT_EQ(lava.vy, float(replay.Next() % 1025 - 1024) * 0.001953125f);
  BF_PeBubbleBeamSpark spark;
  EXPECT_EQ(spark.hiddenLayers, std::set<int>{replay.Next() % 2});
  lava.Update();  // no draw in the update
  // Equal next values prove that both generators stand at the same place: any extra draw in a
  // constructor or in Update would shift one of them.
  EXPECT_EQ(win32::CrtRand(), replay.Next());
}
