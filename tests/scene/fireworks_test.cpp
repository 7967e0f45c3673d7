// Fireworks launcher, sound emitter, bombs, sparks and their lights.
#include <gtest/gtest.h>

#include <set>

#include "entity/framework/scene/bf_fireworks.h"
#include "entity/framework/scene/bf_pe_fireworks_bomb.h"
#include "scene_test_host.h"

namespace {

// Follows a firework from launcher to bomb to sparks, with the separate sound emitter beside it.
// The host records what is spawned and which sounds are played, so the tests step one entity and
// then look up its offspring there. Bombs and sparks each carry a light that they hold weakly and
// that must go when they go. Random ranges are checked by their bounds, then the value actually
// drawn sets the expected timing.
TEST(Fireworks, LauncherFiresWhenItsCountdownRunsOutThenEveryPeriod) {
  SceneTestHost host;
  auto launcher = host.Add<BF_PeFireworks>(100.0f, 300.0f);
  EXPECT_GE(launcher->period, 240);
  EXPECT_LE(launcher->period, 300);
  launcher->countdown = 5;
  std::vector<int> launches;
  // Just long enough for two launches: with a period of 240 they fall on updates 5 and 245, and
  // the loop ends at 245.
  for (int update = 1; update <= 5 + launcher->period; ++update) {
    const size_t before = host.SpawnedOf<BF_PeFireworksBomb>().size();
    SceneTestHost::Step(*launcher);
    if (host.SpawnedOf<BF_PeFireworksBomb>().size() > before) launches.push_back(update);
  }
  EXPECT_EQ(launches, (std::vector<int>{5, 5 + launcher->period}));
  auto bomb = host.SpawnedOf<BF_PeFireworksBomb>().front();
  EXPECT_EQ(bomb->x, 100.0f);
  EXPECT_LT(bomb->vy, -2.9f);  // nearly straight up at 3.0 .. 3.5 px per update

  launcher->countdown = 0;  // a countdown of 0 never runs
  // 400 updates exceed the longest period of 300, so a countdown that restarted itself would show
  // up as a third bomb.
  for (int i = 0; i < 400; ++i) SceneTestHost::Step(*launcher);
  EXPECT_EQ(host.SpawnedOf<BF_PeFireworksBomb>().size(), 2u);
}

TEST(Fireworks, SoundEmitterThudsAfterItsDelay) {
  SceneTestHost host;
  auto emitter = host.Add<BF_FireworksSound>(0.0f, 0.0f);
  // A countdown of 1 runs out in the next update, which also draws soundDelay. The delay is read
  // after that update, so a value of 59 means 58 silent steps and the thud on the 59th.
  emitter->countdown = 1;
  SceneTestHost::Step(*emitter);
  const int delay = emitter->soundDelay;
  EXPECT_GE(delay, 59);
  EXPECT_LE(delay, 79);
  for (int i = 0; i < delay - 1; ++i) SceneTestHost::Step(*emitter);
  EXPECT_TRUE(host.sounds.empty());
  SceneTestHost::Step(*emitter);
  EXPECT_EQ(host.sounds, std::vector<std::wstring>{L"BF_023_thud"});
}

TEST(Fireworks, BombRisesBurstsIntoSparksOfItsColour) {
  SceneTestHost host;
  auto launcher = host.Add<BF_PeFireworks>(0.0f, 0.0f);
  // The direction points straight up with length 1, so the whole launch speed appears in vy.
  SpawnFireworksBomb(launcher, 50.0f, 400.0f, 0.0f, -1.0f);
  auto bomb = host.SpawnedOf<BF_PeFireworksBomb>().front();
  const float speed = -bomb->vy;
  EXPECT_GE(speed, 3.0f);
  EXPECT_LE(speed, 3.5f);
  const int fuse = bomb->fuse;
  EXPECT_GE(fuse, 60);
  EXPECT_LE(fuse, 80);
  // Its light was spawned in OnAdded, on the bomb.
  ASSERT_FALSE(bomb->light.expired());
  // This shared pointer keeps the light readable after the bomb has been removed.
  auto light = bomb->light.lock();
  EXPECT_EQ(light->load.name, L"BF_pe_lightfade");
  EXPECT_EQ(light->animation, L"r1x1");

  // The bomb climbs at constant speed, without gravity: at 3.0 px and a fuse of 60 it bursts 180
  // px higher, at y 220.
  EXPECT_EQ(SceneTestHost::StepUntilRemoved(*bomb, 100), fuse);
  EXPECT_FLOAT_EQ(bomb->y, 400.0f - speed * static_cast<float>(fuse));
  EXPECT_EQ(light->y, bomb->y);
  EXPECT_FALSE(light->alive);  // removed with its carrier
  EXPECT_EQ(host.sounds, std::vector<std::wstring>{L"BF_023_thud"});

  auto sparks = host.SpawnedOf<BF_PeFireworksSpark>();
  EXPECT_GE(sparks.size(), 60u);
  EXPECT_LE(sparks.size(), 120u);
  std::set<int> frames;
  for (const auto& spark : sparks) {
    frames.insert(spark->frame);
    EXPECT_EQ(spark->hiddenLayers.size(), 1u);
    EXPECT_EQ(spark->animation, L"pe_fireworks");
  }
  // A set with one element shows that all sparks took the bomb's frame, which selects their
  // colour.
  EXPECT_EQ(frames, std::set<int>{bomb->frame});
}

TEST(Fireworks, SparkBurnsFadesAndTakesItsLight) {
  SceneTestHost host;
  auto source = host.Add<Entity>(0.0f, 0.0f);
  source->frame = 7;
  SpawnFireworksSpark(source, 10.0f, 10.0f, 1.0f, 0.0f, 5.0f);
  auto spark = host.SpawnedOf<BF_PeFireworksSpark>().front();
  EXPECT_EQ(spark->frame, 7);
  EXPECT_EQ(spark->vx, 5.0f);
  const int burn = spark->burnTime;
  for (int i = 0; i < burn - 1; ++i) SceneTestHost::Step(*spark);
  EXPECT_EQ(spark->fading, 0);
  EXPECT_EQ(spark->tintColor, 0xFFFFFFFFu);
  SceneTestHost::Step(*spark);  // the burn runs out and the fade starts in the same update
  EXPECT_EQ(spark->fading, 1);
  // The fade has 30 steps and the first is already taken: 29 * 255 / 30 is 246 in integer
  // division. The 29 remaining steps bring alpha to 0.
  EXPECT_EQ(spark->tintColor >> 24, 29u * 255u / 30u);
  EXPECT_EQ(SceneTestHost::StepUntilRemoved(*spark, 40), 29);
  EXPECT_EQ(spark->tintColor >> 24, 0u);
  EXPECT_FALSE(spark->light.lock()->alive);

  // Removing a carrier from outside (a stage clear) takes its light too.
  SpawnFireworksSpark(source, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
  // The newest spark is the last one; the first in the list is the one that burnt out above.
  auto other = host.SpawnedOf<BF_PeFireworksSpark>().back();
  other->Remove();
  EXPECT_FALSE(other->light.lock()->alive);
}

TEST(Fireworks, WithoutLightServiceTheBombStillFlies) {
  SceneTestHost host;
  host.table.CreateEntityByName = nullptr;
  auto launcher = host.Add<BF_PeFireworks>(0.0f, 0.0f);
  SpawnFireworksBomb(launcher, 0.0f, 0.0f, 0.0f, -1.0f);
  auto bomb = host.SpawnedOf<BF_PeFireworksBomb>().front();
  EXPECT_TRUE(bomb->light.expired());
  // 100 steps are more than the longest fuse of 80, so the bomb must have ended by itself.
  EXPECT_GT(SceneTestHost::StepUntilRemoved(*bomb, 100), 0);
}

}  // namespace
