/*
 * Tests the entities that release other effects at intervals, and the drops and bubbles they
 * release. An emitter is updated directly, and its children show up in the host's spawned list,
 * where growth across one Update tells when and how many were made. Random behaviour is checked
 * with a second generator started from the same seed, which must draw in exactly the same order as
 * the effect. A falling or rising effect is instead stepped against the host's scripted floor or
 * water line until it removes itself.
 */
#include <gtest/gtest.h>

#include "effects_host.h"
#include "entity/framework/effects/emitters.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/effects/water_effects.h"

TEST(Emitters, WaterfallDropsEveryTenUpdatesInItsStyle) {
  EffectsHost host;
  auto base = host.Add(std::make_shared<BF_PeWaterfallBase>());
  base->x = 24.0f;
  base->Command(L"set_style", 2);
  std::vector<int> dropUpdates;
  for (int i = 1; i <= 30; ++i) {
    if (i == 15) {
      // The change comes between the drops of updates 10 and 20, so the first drop keeps frame 2
      // and the second shows frame 3: the style is read when a drop is made.
      base->Command(L"set_style", 3);
      base->Command(L"other", 7);  // ignored: the direction stays
    }
    const size_t before = host.spawned.size();
    base->Update();
    if (host.spawned.size() > before) dropUpdates.push_back(i);
  }
  EXPECT_EQ(dropUpdates, (std::vector<int>{10, 20, 30}));
  auto drops = host.SpawnedOf<BF_PeWaterfall>();
  ASSERT_EQ(drops.size(), 3u);
  EXPECT_EQ(drops[0]->frame, 2);
  EXPECT_EQ(drops[1]->frame, 3);
  EXPECT_EQ(drops[0]->x, 24.0f);
  EXPECT_EQ(base->direction, 0);
  EXPECT_EQ(base->group, kGroupObject);
}

TEST(Emitters, WaterfallDropFallsThroughItsFirstTwelveUpdatesThenLandsForTen) {
  struct Case {
    float floorY;
    // With the floor at 0 the drop touches it from the start, yet falls for 12 updates before the
    // contact counts, then lasts 10 more. -1 means that no exact count is checked.
    int updates;
  } cases[] = {{0.0f, 12 + 10}, {100.0f, -1}};
  for (const Case& c : cases) {
    EffectsHost host;
    host.floorY = c.floorY;
    auto drop = host.Add(std::make_shared<BF_PeWaterfall>(), true);
    const int steps = EffectsHost::StepUntilRemoved(*drop, 2000);
    if (c.updates < 0) {
      // A floor below the start: it lands when it reaches it and ends ten updates later.
      EXPECT_FALSE(drop->alive);
      // Contact is judged at y plus boxBottom, so y itself may stop short of the floor line; 8
      // pixels are allowed for that.
      EXPECT_GT(drop->y, 100.0f - 8.0f);
    } else {
      EXPECT_EQ(steps, c.updates);
    }
  }
  EffectsHost host;
  auto drop = host.Add(std::make_shared<BF_PeWaterfall>(), true);
  EXPECT_EQ(EffectsHost::StepUntilRemoved(*drop, 2000), 2000);  // never touches anything
  // The fall has a constant speed from the first update, without acceleration: 2000 * 1.59375 =
  // 3187.5.
  EXPECT_FLOAT_EQ(drop->y, 2000 * 1.59375f);
}

TEST(Emitters, BubbleBaseReleasesBubblesWithItsLook) {
  for (int direction : {0, 1}) {
    EffectsHost host;
    auto base = host.Add(std::make_shared<BF_PeBubbleBase>());
    base->x = 50.0f;
    base->y = 60.0f;
    base->direction = direction;
    win32::CrtSrand(4);
    win32::CrtRandom replay = ReplayFrom(4);
    int expected = 0;
    for (int i = 0; i < 2000; ++i) {
      // Each update of the base costs one draw, and a remainder of 2 out of 201 releases a bubble.
      // The replay has to skip the four draws that follow a release, or every later decision would
      // be read from the wrong place.
      if (replay.Next() % 201 == 2) {
        ++expected;
        for (int d = 0; d < 4; ++d) replay.Next();  // the bubble's three draws and its x
      }
      base->Update();
    }
    auto bubbles = host.SpawnedOf<BF_PeBubble>();
    ASSERT_EQ(int(bubbles.size()), expected);
    // About ten releases are expected in 2000 updates; without at least one, the loop below would
    // check nothing.
    ASSERT_GT(expected, 0);
    for (const auto& b : bubbles) {
      // Bubbles start 7.5 below the base, 60 + 7.5, and within 6 pixels to either side of its x of
      // 50.
      EXPECT_EQ(b->y, 67.5f);
      EXPECT_GE(b->x, 44.0f);
      EXPECT_LE(b->x, 56.0f);
      EXPECT_EQ(b->direction, direction);
      EXPECT_EQ(b->hiddenLayers, direction ? std::set<int>{0} : std::set<int>{});
    }
  }
}

TEST(Emitters, BubbleWaitsAtItsFrameRisesAndDiesOutsideWater) {
  EffectsHost host;
  host.waterY = 10.0f;
  win32::CrtSrand(6);
  win32::CrtRandom replay = ReplayFrom(6);
  auto bubble = host.Add(std::make_shared<BF_PeBubble>(), true);
  // The three draws are made when the bubble is created, in this order: a wait frame of 0 to 3, a
  // delay of 0 to 40 updates and a rising limit of -0.2 to -0.5.
  EXPECT_EQ(bubble->waitFrame, replay.Next() % 4);
  EXPECT_EQ(bubble->delay, replay.Next() % 41);
  EXPECT_FLOAT_EQ(bubble->risingLimit, float(replay.Next() % 4 + 2) * -0.1f);
  bubble->y = 100.0f;
  // The frame is put on the wait frame by hand so that the delay starts counting at once; the
  // bubble then stays put for exactly that many updates.
  bubble->frame = bubble->waitFrame;
  const int delay = bubble->delay;
  for (int i = 0; i < delay; ++i) bubble->Update();
  EXPECT_EQ(bubble->y, 100.0f);
  EXPECT_EQ(bubble->animationSpeed, 0.0f);
  const int steps = EffectsHost::StepUntilRemoved(*bubble, 5000);
  EXPECT_LT(steps, 5000);
  EXPECT_LT(bubble->y, 10.0f);  // left the water
  // Upward speed is negative, so the limit is a lower bound, with a small allowance of 0.005.
  EXPECT_GE(bubble->vy, bubble->risingLimit - 0.005f);

  auto dry = host.Add(std::make_shared<BF_PeBubble>(), true);
  // Water begins at y = 10, so at 0 the bubble is outside it and goes in its first update.
  dry->y = 0.0f;
  dry->Update();
  EXPECT_FALSE(dry->alive);

  auto rebirth = host.Add(std::make_shared<BF_PeBubble>());
  rebirth->hiddenLayers = {1};
  rebirth->Command(L"rebirth_bubble", 0);
  // The command replaces the set of hidden layers rather than adding to it: {1} becomes {0}, not
  // {0, 1}.
  EXPECT_EQ(rebirth->hiddenLayers, std::set<int>{0});
  rebirth->SetAction(1, 9);
  EXPECT_EQ(rebirth->direction, 0);
}

TEST(Emitters, FountainSpraysOneAndTwoDropsInThreeOfFourUpdates) {
  EffectsHost host;
  auto fountain = host.Add(std::make_shared<BF_PeFountain>());
  auto rebirth = host.Add(std::make_shared<BF_PeRebirthFountain>());
  fountain->direction = 1;  // silent
  for (int i = 0; i < 10; ++i) fountain->Update();
  EXPECT_TRUE(host.spawned.empty());
  fountain->direction = 0;
  win32::CrtSrand(12);
  win32::CrtRandom replay = ReplayFrom(12);
  std::vector<int> perUpdate;
  for (int i = 0; i < 8; ++i) {
    const size_t before = host.spawned.size();
    fountain->Update();
    perUpdate.push_back(int(host.spawned.size() - before));
  }
  // Updates 4 and 8 spray nothing. The others alternate between two drops and one, and the pause
  // doesn't disturb the alternation: 2, 1, 2, pause, 1, 2, 1, pause.
  EXPECT_EQ(perUpdate, (std::vector<int>{2, 1, 2, 0, 1, 2, 1, 0}));
  for (const auto& drop : host.spawned) {
    ASSERT_TRUE(std::dynamic_pointer_cast<BF_PeWaterDrop>(drop));
    // The factor is 1/512. vx runs from -2 to 2 and vy from -3 to 0.75, so most drops start
    // upwards. The replay fits because each drop draws vx before vy and the fountain itself draws
    // nothing.
    EXPECT_FLOAT_EQ(drop->vx, float(replay.Next() % 1025 * 2 - 1024) * 0.001953125f);
    EXPECT_FLOAT_EQ(drop->vy, float(replay.Next() % 641 * 3 - 1536) * 0.001953125f);
  }
  // Cleared so that the count below covers the rebirth fountain alone, whose first update also
  // sprays two.
  host.spawned.clear();
  rebirth->Update();
  ASSERT_EQ(host.spawned.size(), 2u);
  EXPECT_TRUE(std::dynamic_pointer_cast<BF_PeRebirthWaterDrop>(host.spawned[0]));
  EXPECT_EQ(host.spawned[0]->animation, L"pe_rebirth_particles");
}

TEST(Emitters, SleepEmitterMakesAZzzEveryHundredAndOneUpdates) {
  EffectsHost host;
  auto setter = host.Add(std::make_shared<BF_PeZzzSetter>());
  std::vector<int> marks;
  for (int i = 1; i <= 303; ++i) {
    const size_t before = host.spawned.size();
    setter->Update();
    if (host.spawned.size() > before) marks.push_back(i);
  }
  // The period is 101 updates and not 100, and it repeats without drift.
  EXPECT_EQ(marks, (std::vector<int>{101, 202, 303}));
  EXPECT_TRUE(std::dynamic_pointer_cast<BF_PeZzz>(host.spawned[0]));
}
