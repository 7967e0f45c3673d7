// The traps, the lava drip, the falling spike, the falling rock and the rock locators.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "entity/framework/effects/one_shot_effects.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/objects/hazards.h"
#include "platform/win32/crt_rand.h"
#include "tests/props/props_world.h"

namespace {

// Floor row 9: top edge y 144.
const std::vector<std::string> kHazardsRoom = {
    "##############", "#............#", "#............#", "#............#", "#............#",
    "#............#", "#............#", "#............#", "#............#", "##############",
};

int HazardsHurts(const TestTarget& t, int damage) {
  int n = 0;
  for (const auto& h : t.hits) n += h.damage == damage ? 1 : 0;
  return n;
}

// One frame, with the target's immunity counted down as the characters' base update does.
void StepCounting(PropsWorld& world, TestTarget& t) {
  world.Step();
  if (t.hazardImmunityTimer > 0) --t.hazardImmunityTimer;
}

// The death trap at (5, 5) (88, 88; box 6 / 8 / 22 / 8) and a force field at (6, 5) (104, 88);
// a player at (100, 88) touches both.
TEST(Traps, DeathTrapHitsOnceThenEveryTrapSparesThePlayerFor180Frames) {
  PropsWorld world(kHazardsRoom);
  auto trap = world.PlaceRecord(At(L"BF_deathtrap", 5, 5));
  auto field = world.PlaceRecord(At(L"BF_forcefield", 6, 5));
  EXPECT_EQ(trap->group, kGroupEnemy);
  EXPECT_TRUE(field->collision.solid && field->collision.solidToPlayers);  // still a barrier
  auto t = world.AddTarget(100.0f, 88.0f);
  StepCounting(world, *t);
  EXPECT_EQ(HazardsHurts(*t, 127), 1);
  EXPECT_EQ(HazardsHurts(*t, 1), 0);  // the death trap came first; then the player was immune
  EXPECT_EQ(t->hazardImmunityTimer, 179);
  for (int i = 1; i < 180; ++i) StepCounting(world, *t);
  EXPECT_EQ(HazardsHurts(*t, 127), 1);
  EXPECT_EQ(HazardsHurts(*t, 1), 0);
  for (int i = 0; i < 30; ++i) StepCounting(world, *t);
  EXPECT_GE(HazardsHurts(*t, 127) + HazardsHurts(*t, 1), 2);  // immunity over: hurt again
}

TEST(Traps, ShotsStopAtTheForceFieldAndPassTheDeathTrap) {
  PropsWorld world(kHazardsRoom);
  auto trap = world.PlaceRecord(At(L"BF_deathtrap", 5, 5));
  auto field = world.PlaceRecord(At(L"BF_forcefield", 8, 5));
  for (int damage : {0, 1, 50}) {
    int dealt = -1;
    EXPECT_TRUE(field->TakeDamage({}, damage, 0, false, 0, 0, 0, dealt));
    EXPECT_EQ(dealt, 0);
    EXPECT_FALSE(trap->TakeDamage({}, damage, 0, false, 0, 0, 0, dealt));
  }
  // A victim that is gone still gets the full attack; the angle stays as the exchange set it.
  int damage = 0, kind = -1;
  float angle = 7.0f, speed = 0, second = 0;
  bool flag = false;
  trap->GetAttack({}, damage, angle, flag, kind, speed, second);
  EXPECT_EQ(damage, 127);
  EXPECT_EQ(angle, 7.0f);
  EXPECT_EQ(speed, 2.0f);
  EXPECT_TRUE(flag);
}

// The generator at (5, 2): (88, 40). Waiting frames are steps 0 .. 49, step 50 switches to the
// shake, and 44 shaking ticks later (11 per picture, four pictures) step 94 releases the drop.
TEST(LavaDrip, FirstDropAfter95FramesWithTheShake) {
  PropsWorld world(kHazardsRoom);
  auto gen = std::dynamic_pointer_cast<BF_LavaDropBase>(
      world.PlaceRecord(At(L"BF_lavadrop_base", 5, 2)));
  ASSERT_TRUE(gen);
  std::vector<float> xs;
  for (int i = 0; i < 95; ++i) {
    world.Step();
    xs.push_back(gen->x);
  }
  for (int i = 0; i < 50; ++i) EXPECT_EQ(xs[i], 88.0f) << i;
  // Ticks 0 .. 10, then 0 again as the picture advances: home + 1 while tick / 2 is even.
  const float shake[] = {89, 89, 88, 88, 89, 89, 88, 88, 89, 89, 88, 89, 89, 88};
  for (int i = 0; i < 14; ++i) EXPECT_EQ(xs[50 + i], shake[i]) << 50 + i;
  const auto drops = world.SpawnsOf<BF_LavaDrop>();
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].frame, 94);
  EXPECT_EQ(gen->genState, 1);
  EXPECT_EQ(gen->x, 89.0f);  // later drops wait at home + 1
}

TEST(LavaDrip, IntervalArguments) {
  struct Row {
    const wchar_t* arg;
    int interval;
    bool reported;
  };
  // A negative interval would count down through every int (and overflow at the bottom): the
  // default with a line, as for a word.
  for (const Row& r : {Row{L"", 50, false}, Row{L"12", 12, false}, Row{L"hot", 50, true},
                       Row{L"-5", 50, true}, Row{L"-2147483648", 50, true}}) {
    SCOPED_TRACE(win32::WideToUtf8(r.arg));
    PropsWorld world(kHazardsRoom);
    testing::internal::CaptureStderr();
    auto gen = std::dynamic_pointer_cast<BF_LavaDropBase>(
        world.PlaceRecord(At(L"BF_lavadrop_base", 5, 2).Arg(r.arg).Event(L"Drip")));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(gen->interval, r.interval);
    EXPECT_EQ(gen->load.arg, L"");
    EXPECT_EQ(err.find("BF_lavadrop_base \"Drip\" at cell 5,2") != std::string::npos, r.reported)
        << err;
    world.Run(600);
    EXPECT_FALSE(world.SpawnsOf<BF_LavaDrop>().empty());
  }
}

bool gInView = true;

// Drops released over deadly water (row 8): three lava particles each, the bubbling sound only
// while the point is inside the view.
TEST(LavaDrip, DropInDeadlyWaterMakesLavaAndSoundsOnlyInView) {
  const std::vector<std::string> pit = {
      "##############", "#............#", "#............#", "#............#", "#............#",
      "#............#", "#............#", "#!!!!!!!!!!!!#", "#!!!!!!!!!!!!#", "##############",
  };
  for (bool inView : {true, false}) {
    SCOPED_TRACE(inView ? "in view" : "out of view");
    PropsWorld world(pit);
    gInView = inView;
    world.table.IsPointInView = [](void*, float, float) { return gInView; };
    auto drop = std::make_shared<BF_LavaDrop>();
    auto gen = world.PlaceRecord(At(L"BF_lavadrop_base", 5, 2));
    drop->x = drop->prevX = 88.0f;
    drop->y = drop->prevY = 60.0f;
    world.table.SpawnEntity(gen, drop);
    world.Run(80);
    EXPECT_FALSE(drop->alive);
    EXPECT_EQ(world.SpawnsOf<BF_PeLava>().size(), 3u);
    EXPECT_EQ(world.SoundFrames(L"BF_021_bubble").size(), inView ? 1u : 0u);
    EXPECT_TRUE(world.SpawnsOf<BF_PeSmoke>().empty());
  }
}

TEST(LavaDrip, DropOnTheFloorOrHittingSomethingGoesWithAPuff) {
  PropsWorld world(kHazardsRoom);
  auto gen = world.PlaceRecord(At(L"BF_lavadrop_base", 5, 2));
  auto drop = std::make_shared<BF_LavaDrop>();
  drop->x = drop->prevX = 88.0f;
  drop->y = drop->prevY = 60.0f;
  world.table.SpawnEntity(gen, drop);
  auto t = world.AddTarget(88.0f, 100.0f);
  world.Run(60);
  EXPECT_FALSE(drop->alive);
  EXPECT_EQ(HazardsHurts(*t, 10), 1);
  EXPECT_EQ(world.SpawnsOf<BF_PeSmoke>().size(), 1u);
}

// A spike at (5, 2): (88, 40), box bottom 17.
TEST(FallingSpike, NeverMovedItNeverFalls) {
  PropsWorld world(kHazardsRoom);
  auto s = world.PlaceRecord(At(L"BF_fallingspike", 5, 2).Arg(L"ls_fallingspike"));
  EXPECT_EQ(s->animation, L"ls_fallingspike");
  world.Run(600);
  EXPECT_EQ(s->y, 40.0f);
  EXPECT_TRUE(world.SoundFrames(L"BF_012_block_destroy").empty());
}

// Released 1 px lower (as a catcher leaves it), it falls onto the floor: at rest y 144 - 17 = 127.
TEST(FallingSpike, MovedItFallsHurtsBelowAndLandsOnce) {
  PropsWorld world(kHazardsRoom);
  auto spike = std::dynamic_pointer_cast<BF_FallingSpike>(
      world.PlaceRecord(At(L"BF_fallingspike", 5, 2)));
  EXPECT_EQ(spike->TryCatch({}), spike);
  auto below = world.AddTarget(88.0f, 120.0f);
  world.Run(5);
  EXPECT_EQ(spike->hanging, 1);
  spike->y += 1.0f;
  world.Run(80);
  EXPECT_EQ(spike->hanging, 0);
  EXPECT_EQ(spike->y, 127.0f);
  EXPECT_EQ(HazardsHurts(*below, 127), 1);
  EXPECT_EQ(world.SoundFrames(L"BF_012_block_destroy").size(), 1u);
  EXPECT_EQ(world.SpawnsOf<BF_PeSmoke>().size(), 4u);
  // Lying down it hurts nobody it does not lie on, however low.
  auto low = world.AddTarget(100.0f, 143.0f);
  world.Run(30);
  EXPECT_EQ(HazardsHurts(*low, 127), 0);
  EXPECT_EQ(world.SoundFrames(L"BF_012_block_destroy").size(), 1u);
}

// A one-tile floor (row 4, columns 4 .. 6) over a pit: the rock lands once, hops, sinks through
// and leaves: removed beyond (10 + 2) * 16 = 192.
TEST(FallRock, LandsHopsSinksThroughAndLeavesTheMap) {
  const std::vector<std::string> ledge = {
      "..........", "..........", "..........", "..........", "....###...",
      "..........", "..........", "..........", "..........", "..........",
  };
  PropsWorld world(ledge);
  auto rock = world.PlaceRecord(At(L"BF_fallrock", 5, 1).Arg(L"ls_fallrock"));
  EXPECT_EQ(rock->animation, L"ls_fallrock");
  float lowest = rock->y;
  int frames = 0;
  while (rock->alive && frames < 400) {
    world.Step();
    lowest = std::max(lowest, rock->y);
    ++frames;
  }
  EXPECT_FALSE(rock->alive);
  EXPECT_GT(lowest, 192.0f);
  EXPECT_LE(lowest, 192.0f + 3.5f);
  EXPECT_EQ(world.SoundFrames(L"BF_026_quake").size(), 1u);
  ASSERT_EQ(world.quakes.size(), 1u);
  EXPECT_EQ(world.quakes[0].frames, 10);
  EXPECT_EQ(world.SpawnsOf<BF_PeSmoke>().size(), 4u);
}

TEST(FallRock, InWaterItSplashesOnceAndSinksSlowly) {
  const std::vector<std::string> pool = {
      "..........", "..........", "~~~~~~~~~~", "~~~~~~~~~~", "~~~~~~~~~~",
      "~~~~~~~~~~", "~~~~~~~~~~", "~~~~~~~~~~", "~~~~~~~~~~", "##########",
  };
  PropsWorld world(pool);
  world.plainForUnknownKeys = true;
  auto rock = std::dynamic_pointer_cast<BF_FallRock>(world.PlaceRecord(At(L"BF_fallrock", 5, 0)));
  int landedAt = -1;
  for (int i = 0; i < 200 && landedAt < 0; ++i) {
    const bool wasInWater = rock->collision.inWater;
    world.Step();
    EXPECT_TRUE(!wasInWater || rock->vy <= 1.75f) << rock->vy;
    if (rock->pauseFrames > 0) landedAt = i;
  }
  ASSERT_GE(landedAt, 0);
  EXPECT_EQ(rock->pauseFrames, 40);  // passes tiles for 40 frames after a landing in water
  int splashes = 0;
  for (const auto& s : world.spawns) splashes += s.child->load.name == L"pe_splash" ? 1 : 0;
  EXPECT_EQ(splashes, 1);
}

// Five locators; the generator started from 1 and nothing else drawing. Round one draws 41, 85,
// 72, 38, 80 (mod 101): none is 30 or less. Round two: 69, 65, 68, 96, then 22 arms the fifth
// with 5705 % 61 = 32 frames: its rock comes in the 32nd update.
TEST(FallRockLocator, HandWorkedRounds) {
  PropsWorld world(kHazardsRoom);
  std::vector<std::shared_ptr<BF_FallRock_Locator>> locators;
  for (int i = 0; i < 5; ++i) {
    locators.push_back(std::dynamic_pointer_cast<BF_FallRock_Locator>(
        world.PlaceRecord(At(L"BF_fallrock_locator", 2 + 2 * i, 1).Arg(L"ls_fallrock"))));
    ASSERT_TRUE(locators.back());
  }
  EXPECT_EQ(locators[0]->load.name, L"BF_fallrock_locator");
  win32::CrtSrand(1);
  for (auto& l : locators) l->Command(L"fallrock", 0);
  for (auto& l : locators) EXPECT_EQ(l->dropTimer, 0);
  for (auto& l : locators) l->Command(L"fallrock", 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(locators[i]->dropTimer, 0);
  EXPECT_EQ(locators[4]->dropTimer, 32);
  world.Run(31);
  EXPECT_TRUE(world.SpawnsOf<BF_FallRock>().empty());
  world.Run(1);
  const auto rocks = world.SpawnsOf<BF_FallRock>();
  ASSERT_EQ(rocks.size(), 1u);
  EXPECT_EQ(rocks[0].frame, 31);
  EXPECT_EQ(rocks[0].x, locators[4]->x);
  EXPECT_EQ(rocks[0].child->animation, L"ls_fallrock");
}

TEST(FallRockLocator, Arg2OffsetsTheRockOrIsReported) {
  struct Row {
    const wchar_t* arg2;
    float offsetTiles;
    bool reported;
  };
  for (const Row& r : {Row{L"", 0.0f, false}, Row{L"1.5", 1.5f, false}, Row{L"low", 0.0f, true}}) {
    SCOPED_TRACE(win32::WideToUtf8(r.arg2));
    PropsWorld world(kHazardsRoom);
    EntityLoad record;
    record.name = L"BF_fallrock_locator";
    record.x = 5;
    record.y = 1;
    record.arg2 = r.arg2;
    record.event = L"Rocks";
    testing::internal::CaptureStderr();
    auto l = std::dynamic_pointer_cast<BF_FallRock_Locator>(
        world.res.CreateEntityFromRecord(record, &world.layer, &world.Layer()));
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(l);
    EXPECT_EQ(err.find("BF_fallrock_locator \"Rocks\" at cell 5,1") != std::string::npos,
              r.reported)
        << err;
    l->dropTimer = 1;
    world.Step();
    const auto rocks = world.SpawnsOf<BF_FallRock>();
    ASSERT_EQ(rocks.size(), 1u);
    EXPECT_EQ(rocks[0].y, 24.0f + r.offsetTiles * 16.0f);
  }
}

TEST(FallRockLocator, TenThousandCommandsInOneFrameStayBounded) {
  PropsWorld world(kHazardsRoom);
  auto l = world.PlaceRecord(At(L"BF_fallrock_locator", 5, 1));
  l->load.arg2 = L"half";  // not a number: no offset
  for (int i = 0; i < 10000; ++i) l->Command(L"fallrock", 0);
  world.Run(120);
  EXPECT_LE(world.SpawnsOf<BF_FallRock>().size(), 1u);
  EXPECT_LT(world.LiveCount(), 50u);
}

}  // namespace
