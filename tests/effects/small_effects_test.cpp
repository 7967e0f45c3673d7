#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "effects_host.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/effects/water_effects.h"

namespace {

constexpr float kUnit = 0.001953125f;

}  // namespace

TEST(SmallEffects, SmokeDrawsFrameTickAngleAndTwoSpeedsInOrder) {
  win32::CrtSrand(1234);
  win32::CrtRandom replay = ReplayFrom(1234);
  BF_PeSmoke smoke;
  EXPECT_EQ(smoke.frame, replay.Next() % 5);
  EXPECT_EQ(smoke.tick, replay.Next() % 4);
  const float angle = static_cast<float>(replay.Next() % 361) * 0.017453292f;
  EXPECT_FLOAT_EQ(smoke.vx, static_cast<float>(replay.Next() % 1024 + 512) * std::cos(angle) * kUnit);
  EXPECT_FLOAT_EQ(smoke.vy, static_cast<float>(replay.Next() % 1024 + 512) * std::sin(angle) * kUnit);
  EXPECT_EQ(smoke.group, kGroupEffect);
  EXPECT_EQ(smoke.sheet, L"BF_BrackenfellMod");
}

TEST(SmallEffects, SmokeAdvancesEveryFiveUpdatesAndEndsPastFrameSeven) {
  struct Case {
    int frame, tick, updatesToEnd;
  } cases[] = {{4, 3, 2 + 5 * 3}, {0, 0, 5 * 8}, {7, 4, 1}};
  for (const Case& c : cases) {
    EffectsHost host;
    auto smoke = host.Add(std::make_shared<BF_PeSmoke>());
    smoke->frame = c.frame;
    smoke->tick = c.tick;
    if (c.frame == 4) {
      smoke->Update();
      smoke->Update();
      EXPECT_EQ(smoke->frame, 5);
      EXPECT_EQ(EffectsHost::StepUntilRemoved(*smoke, 100) + 2, c.updatesToEnd);
    } else {
      EXPECT_EQ(EffectsHost::StepUntilRemoved(*smoke, 100), c.updatesToEnd) << c.frame;
    }
    EXPECT_EQ(smoke->frame, 8);
  }
  EffectsHost host;
  auto gold = host.Add(std::make_shared<BF_PeSmoke>());
  gold->colour = 1;
  const float vx = gold->vx;
  gold->Update();
  EXPECT_EQ(gold->animation, L"pe_smoke_gold");
  EXPECT_FLOAT_EQ(gold->vx, vx * 20.0f / 21.0f);
}

TEST(SmallEffects, SmokeBurstMakesCountPuffsInsideTheBoxThenOneFlash) {
  struct Case {
    int count;
    bool water;
  } cases[] = {{0, false}, {8, false}, {100, false}, {3, true}};
  for (const Case& c : cases) {
    EffectsHost host;
    auto source = host.MakeSource(50.0f, 60.0f);
    source->collision.boxLeft = 8.5f;  // extents are truncated: 8 px
    if (c.water) {
      SpawnWaterSmokeBurst(source, 50.0f, 60.0f, c.count);
    } else {
      SpawnSmokeBurst(source, 50.0f, 60.0f, c.count);
    }
    ASSERT_EQ(host.spawned.size(), size_t(c.count) + 1) << c.count;
    auto puffs = host.SpawnedOf<BF_PeSmoke>();
    ASSERT_EQ(puffs.size(), size_t(c.count));
    bool hitEdge = false;
    for (const auto& puff : puffs) {
      EXPECT_GE(puff->x, 42.0f);
      EXPECT_LE(puff->x, 58.0f);
      EXPECT_GE(puff->y, 52.0f);
      EXPECT_LE(puff->y, 68.0f);
      EXPECT_EQ(puff->prevX, puff->x);  // OnAdded ran
      EXPECT_EQ(puff->colour, c.water ? 2 : 0);
      hitEdge = hitEdge || puff->x == 42.0f || puff->x == 58.0f;
    }
    if (c.count == 100) {
      EXPECT_TRUE(hitEdge) << "both ends of the box are reachable";
    }
    auto flash = std::dynamic_pointer_cast<BF_PeFlash>(host.spawned.back());
    ASSERT_TRUE(flash);
    EXPECT_EQ(flash->x, 50.0f);
    for (const auto& parent : host.parents) EXPECT_EQ(parent, source);
  }
}

TEST(SmallEffects, SmokePuffDrawsItsOffsetBeforeThePuffAndFlashesOnIt) {
  EffectsHost host;
  auto source = host.MakeSource(0.0f, 0.0f);
  win32::CrtSrand(77);
  win32::CrtRandom replay = ReplayFrom(77);
  const int dx = -8 + replay.Next() % 17;
  const int dy = -8 + replay.Next() % 17;
  SpawnSmokePuff(source, 10.0f, 20.0f);
  ASSERT_EQ(host.spawned.size(), 2u);
  EXPECT_EQ(host.spawned[0]->x, 10.0f + float(dx));
  EXPECT_EQ(host.spawned[0]->y, 20.0f + float(dy));
  EXPECT_EQ(host.spawned[1]->x, host.spawned[0]->x);
  EXPECT_EQ(host.spawned[1]->y, host.spawned[0]->y);
}

// Effects that count their own frames end after a fixed number of updates.
TEST(SmallEffects, OwnFrameEffectsEndOnTheirUpdate) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<Entity>()> make;
    int updates;
  } cases[] = {
      {"flash", [] { return std::make_shared<BF_PeFlash>(); }, 6},
      {"level up", [] { return std::make_shared<BF_PeLevelUp>(); }, 80},
      {"photon", [] { return std::make_shared<BF_PePhoton>(); }, 24},
      {"zzz", [] { return std::make_shared<BF_PeZzz>(); }, 35},
      {"little star", [] { return std::make_shared<BF_PeLittleStar>(); }, 40},
  };
  for (const Case& c : cases) {
    EffectsHost host;
    auto e = host.Add(c.make());
    EXPECT_EQ(EffectsHost::StepUntilRemoved(*e, 1000), c.updates) << c.name;
    EXPECT_FALSE(e->alive) << c.name;
  }
}

TEST(SmallEffects, SheetTimedEffectsEndAtTheirFrame) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<Entity>()> make;
    int endFrame;
  } cases[] = {
      {"gun-shot hit", [] { return std::make_shared<BF_PeGunShotHit>(); }, 4},
      {"gun-shot spark", [] { return std::make_shared<BF_PeGunShotSpark>(); }, 4},
  };
  for (const Case& c : cases) {
    EffectsHost host;
    auto e = host.Add(c.make());
    EXPECT_EQ(e->drawLevel, 1) << c.name;
    ExpectEndsAtFrame(*e, c.endFrame, c.name);
  }
}

TEST(SmallEffects, LevelSignsRiseNineteenUpdatesThenStandAndBlink) {
  struct Case {
    int direction;
    float rise;
    const wchar_t* animation;
  } cases[] = {{0, 2.0f, L"pe_level_up"}, {1, 1.0f, L"pe_level_down"}};
  for (const Case& c : cases) {
    EffectsHost host;
    auto sign = host.Add(std::make_shared<BF_PeLevelUp>());
    sign->direction = c.direction;
    for (int i = 0; i < 19; ++i) sign->Update();
    EXPECT_FLOAT_EQ(sign->y, -19.0f * c.rise);
    EXPECT_EQ(sign->frame, (19 / 2) % 2);
    sign->Update();  // tick 20: stands
    EXPECT_FLOAT_EQ(sign->y, -19.0f * c.rise);
    EXPECT_EQ(sign->animation, c.animation);
  }
  EffectsHost host;
  auto source = host.MakeSource();
  SpawnLevelUp(source, 1.0f, 2.0f);
  SpawnLevelDown(source, 1.0f, 2.0f);
  ASSERT_EQ(host.spawned.size(), 2u);
  EXPECT_EQ(host.spawned[0]->direction, 0);
  EXPECT_EQ(host.spawned[1]->direction, 1);
  EXPECT_EQ(host.sounds, std::vector<std::wstring>{L"BF_027_level_up"});
}

TEST(SmallEffects, LittleStarHoldsOpaqueThenFades) {
  EffectsHost host;
  win32::CrtSrand(5);
  win32::CrtRandom replay = ReplayFrom(5);
  auto star = host.Add(std::make_shared<BF_PeLittleStar>());
  EXPECT_FLOAT_EQ(star->vx, float(replay.Next() % 3073 - 1536) * kUnit);
  EXPECT_FLOAT_EQ(star->vy, float(replay.Next() % 1025 - 512) * kUnit);
  for (int i = 0; i < 20; ++i) star->Update();
  EXPECT_EQ(star->tintColor, 0xFFFFFFFFu);
  for (int i = 0; i < 10; ++i) star->Update();
  EXPECT_EQ(star->tintColor, (uint32_t(10 * 255 / 20) << 24) | 0xFFFFFFu);
}

TEST(SmallEffects, GluedEffectsFollowTheirOwnerUntilItIsDestroyed) {
  EffectsHost host;
  auto owner = host.MakeSource(100.0f, 50.0f);
  owner->direction = 1;  // faces right
  auto dizzy = host.Add(std::make_shared<BF_PeDizzy>(owner));
  SpawnSweat(owner);
  ASSERT_EQ(host.spawned.size(), 1u);
  auto sweat = std::dynamic_pointer_cast<BF_PeSweat>(host.spawned[0]);
  ASSERT_TRUE(sweat);
  EXPECT_EQ(dizzy->x, 116.0f);
  EXPECT_EQ(dizzy->y, 34.0f);
  EXPECT_EQ(sweat->x, 96.0f);
  EXPECT_EQ(sweat->y, 46.0f);
  EXPECT_TRUE(sweat->sheet.empty());

  owner->direction = 0;
  owner->x = 200.0f;
  owner->Remove();  // removed but still held: they keep following
  dizzy->Update();
  sweat->Update();
  EXPECT_EQ(dizzy->x, 184.0f);
  EXPECT_EQ(sweat->x, 204.0f);
  EXPECT_EQ(sweat->animation, L"pe_sweat_l");
  EXPECT_EQ(sweat->sheet, L"BF_BrackenfellMod");
  EXPECT_TRUE(dizzy->alive && sweat->alive);

  sweat->frame = 2;
  sweat->Update();
  EXPECT_FALSE(sweat->alive);
  owner.reset();
  host.parents.clear();
  dizzy->Update();
  EXPECT_FALSE(dizzy->alive);
}

TEST(WaterEffects, DropOnTheGroundStaysUntilItsEleventhUpdate) {
  struct Case {
    float floorY, waterY;
    int updates;
  } cases[] = {
      {0.0f, 1e9f, 11},  // lands at once
      {1e9f, 0.0f, 11},  // in water at once
      {1e9f, 1e9f, 500},  // never stops
  };
  for (const Case& c : cases) {
    EffectsHost host;
    host.floorY = c.floorY;
    host.waterY = c.waterY;
    auto drop = host.Add(BF_PeWaterDrop::Create(), true);
    EXPECT_EQ(EffectsHost::StepUntilRemoved(*drop, 500), c.updates);
    EXPECT_LE(drop->vy, 2.998046875f);
  }
}

TEST(WaterEffects, SplashMakesEightDropsAtTheTargetThenOneSound) {
  EffectsHost host;
  auto source = host.MakeSource();
  auto target = host.MakeSource(40.0f, 30.0f);
  target->vy = 2.0f;
  win32::CrtSrand(99);
  win32::CrtRandom replay = ReplayFrom(99);
  SpawnWaterSplash(source, target);
  auto drops = host.SpawnedOf<BF_PeWaterDrop>();
  ASSERT_EQ(drops.size(), 8u);
  for (const auto& drop : drops) {
    EXPECT_EQ(drop->x, 40.0f + float(replay.Next() % 17 - 8));
    EXPECT_EQ(drop->y, 30.0f);
    EXPECT_FLOAT_EQ(drop->vx, float(replay.Next() % 1025 - 512) * kUnit);
    EXPECT_FLOAT_EQ(drop->vy, float(replay.Next() % 641 - 512) * kUnit - 1.0f);
  }
  EXPECT_EQ(host.sounds, std::vector<std::wstring>{L"BF_056_splash"});
}

TEST(WaterEffects, FanParticlesMoveAlongTheirAxisAndEnd) {
  struct Case {
    int code;
    float dirX, dirY;
  } cases[] = {{0, -1, 0}, {1, 0, -1}, {2, 1, 0}, {3, 0, 1}, {5, 0, 0}};
  for (const Case& c : cases) {
    EffectsHost host;
    auto source = host.MakeSource(0.0f, 0.0f);
    win32::CrtSrand(3);
    win32::CrtRandom replay = ReplayFrom(3);
    SpawnWaterParticles(source, 0.0f, 0.0f, c.code);
    auto p = std::dynamic_pointer_cast<BF_PeWaterParticles>(host.spawned.at(0));
    p->Update();
    const int frame = replay.Next() % 3;
    const float fx = float((replay.Next() % 5 + 4) / 2);
    const float fy = float((replay.Next() % 5 + 4) / 2);
    EXPECT_EQ(p->vx, c.dirX * fx) << c.code;
    EXPECT_EQ(p->vy, c.dirY * fy) << c.code;
    EXPECT_EQ(EffectsHost::StepUntilRemoved(*p, 100) + 1, (5 - frame) * 7) << c.code;
  }
}

TEST(WaterEffects, DropletDripsOneUpdateInAHundredAndOne) {
  EffectsHost host;
  auto droplet = host.Add(std::make_shared<BF_PeWaterDroplet>());
  droplet->x = 30.0f;
  droplet->y = 40.0f;
  EXPECT_TRUE(droplet->sheet.empty());
  win32::CrtSrand(11);
  win32::CrtRandom replay = ReplayFrom(11);
  std::vector<float> expectedX;
  for (int i = 0; i < 3000; ++i) {
    if (replay.Next() % 101 == 2) expectedX.push_back(30.0f + float(replay.Next() % 13 - 6));
    droplet->Update();
  }
  auto drops = host.SpawnedOf<BF_PeWaterDrop>();
  ASSERT_EQ(drops.size(), expectedX.size());
  ASSERT_FALSE(drops.empty());
  for (size_t i = 0; i < drops.size(); ++i) {
    EXPECT_EQ(drops[i]->x, expectedX[i]);
    EXPECT_EQ(drops[i]->y, 33.0f);
  }
  EXPECT_TRUE(droplet->alive);
}
