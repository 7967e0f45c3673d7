// Save points, health refills and the chest on a small stage with a floor and a pool of plain
// water. Random values are worked out by hand from the generator seeded with 1, whose draws are
// 41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464, 5705, 28145, 23281, ...
#include <gtest/gtest.h>

#include "entity/framework/effects/one_shot_effects.h"
#include "entity/objects/stations.h"
#include "tests/props/props_world.h"

namespace {

// Columns 1-5 dry floor, 7-10 a pool two cells deep.
const std::vector<std::string> kStage = {
    "############",
    "#..........#",
    "#..........#",
    "#......~~~~#",
    "#......~~~~#",
    "############",
};

// Row 4 is the lowest open row of the stage, so a station placed there stands just above the
// floor. BF_savepoint_water is the one key here that solids don't block.
TEST(Stations, KeysMakeTheirClassesWithTheirBoxes) {
  PropsWorld world(kStage);
  struct Case {
    const wchar_t* key;
    const wchar_t* animation;
    float left, top, right, bottom;
    uint8_t blockedBySolids;
  } cases[] = {
      {L"BF_savepoint", L"ls_savepoint", 5, 6, 5, 8, 1},
      {L"BF_savepoint_water", L"ls_savepoint_water_dark", 5, 6, 5, 8, 0},
      {L"BF_healthrefill", L"ls_healthrefill", 5, 6, 5, 8, 1},
      {L"BF_healthrefillwater", L"ls_healthrefill_water", 5, 6, 5, 8, 1},
      {L"BF_chest", L"ls_chest_closed", 8, 8, 8, 8, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(win32::WideToUtf8(c.key));
    auto e = world.Place(c.key, 2, 4);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->animation, c.animation);
    EXPECT_EQ(e->collision.boxLeft, c.left);
    EXPECT_EQ(e->collision.boxTop, c.top);
    EXPECT_EQ(e->collision.boxRight, c.right);
    EXPECT_EQ(e->collision.boxBottom, c.bottom);
    EXPECT_EQ(e->collision.collidesWithTiles, 1);
    EXPECT_EQ(e->collision.blockedBySolids, c.blockedBySolids);
    EXPECT_EQ(e->drawBefore, 1);
  }
  auto save = world.Place<BF_SavePoint>(L"BF_savepoint", 3, 4);
  EXPECT_EQ(save->life, 1);
  EXPECT_EQ(save->catchDifficulty, 0.5f);
  EXPECT_EQ(save->collision.wholeTileWater, 0);
}

// TryCatch hands back the caught entity and sets held, or returns null and leaves held alone.
// After 59 updates it still refuses; the 60th lifts the refusal.
TEST(Stations, SavePointRefusesCatchesForItsFirst60Frames) {
  PropsWorld world(kStage);
  auto save = world.Place<BF_SavePoint>(L"BF_savepoint", 2, 4);
  world.Run(59);
  EXPECT_EQ(save->TryCatch({}), nullptr);
  EXPECT_EQ(save->held, 0);
  world.Step();
  EXPECT_EQ(save->TryCatch({}), save);
  EXPECT_EQ(save->held, 1);
  // Held: no velocity of its own, even under gravity.
  save->vy = 2.0f;
  save->vx = 1.0f;
  world.Step();
  EXPECT_EQ(save->vx, 0.0f);
  EXPECT_EQ(save->vy, 0.0f);
}

TEST(Stations, SavePointReleasedInWaterGetsKickAndCooldownOnLandNothing) {
  PropsWorld world(kStage);
  auto land = world.Place<BF_SavePoint>(L"BF_savepoint", 2, 4);
  auto wet = world.Place<BF_SavePoint>(L"BF_savepoint", 8, 4);
  // The 60 updates get both save points past their opening refusal; before that the catches
  // asserted below would return null.
  world.Run(60);
  ASSERT_EQ(wet->collision.inWater, 1);
  ASSERT_EQ(land->collision.inWater, 0);
  // In water the save point uses the water tuning.
  EXPECT_EQ(wet->gravity.acceleration, 0.0703125f);
  // The air value is twice the water one: 2 * 0.0703125 = 0.140625.
  EXPECT_EQ(land->gravity.acceleration, 0.140625f);
  ASSERT_EQ(land->TryCatch({}), land);
  ASSERT_EQ(wet->TryCatch({}), wet);
  world.Step();
  land->OnReleased({});
  EXPECT_EQ(land->catchCooldown, 0);
  EXPECT_EQ(land->vx, 0.0f);
  EXPECT_EQ(land->vy, 0.0f);
  // Seeded after the land release, so the wet one surely gets the first two draws. vy takes 41 and
  // vx takes 18467; swapping the two draws in the code would break both expected values.
  win32::CrtSrand(1);
  wet->OnReleased({});
  EXPECT_EQ(wet->held, 0);
  EXPECT_EQ(wet->catchCooldown, 120);
  // (41 - 1536) / 512 = -1495 / 512. Negative is upward, so the kick lifts the save point.
  EXPECT_EQ(wet->vy, (41 - 1536) / 512.0f);           // -2.919921875, within -3..-1
  EXPECT_EQ(wet->vx, (18467 % 1537 - 768) / 512.0f);  // (23 - 768) / 512, within -1.5..1.5
  // The opening 60 frames are long over, so this refusal comes from the cooldown of 120.
  EXPECT_EQ(wet->TryCatch({}), nullptr);
}

// The first draw picks the state and the second its length, so seeding right before the step fixes
// both. For the length, 18467 % 49 = 43 and 43 + 16 = 59; the formula gives 16 to 64 frames.
TEST(Stations, RefillFirstChoiceIsBlinkingFor59Frames) {
  PropsWorld world(kStage);
  auto refill = world.Place<BF_HealthRefill>(L"BF_healthrefill", 2, 4);
  win32::CrtSrand(1);
  world.Step();  // 41 % 31 = 10: state 3; 18467 % 49 + 16 = 59 frames
  EXPECT_EQ(refill->mode, 3);
  EXPECT_EQ(refill->modeTimer, 59);
  EXPECT_EQ(refill->frame, 0);
  // Odd updates show frame 0 and even ones frame 1. As 59 is odd, the blinking ends on frame 0,
  // which is the picture found kept after the next choice.
  for (int i = 1; i <= 59; ++i) {
    world.Step();
    EXPECT_EQ(refill->frame, i % 2 == 1 ? 0 : 1) << "blinking frame " << i;
  }
  EXPECT_EQ(refill->mode, 1);
  world.Step();  // chooses again, the picture kept
  EXPECT_EQ(refill->frame, 0);
  // Mode 1 lasts a single update here: the next one has already chosen something else.
  EXPECT_NE(refill->mode, 1);
}

TEST(Stations, RefillsKeepTheAirTuningInWater) {
  PropsWorld world(kStage);
  auto refill = world.Place<BF_HealthRefill>(L"BF_healthrefill", 8, 4);
  auto water = world.Place<BF_HealthRefillWater>(L"BF_healthrefillwater", 9, 3);
  world.Run(30);
  // Asserted first, because the air tuning would prove nothing if the refill weren't in water. A
  // save point in the same cell has half this acceleration.
  ASSERT_EQ(refill->collision.inWater, 1);
  EXPECT_EQ(refill->gravity.acceleration, 0.140625f);
  EXPECT_EQ(water->gravity.acceleration, 0.140625f);
  EXPECT_EQ(water->collision.blockedBottom, 1);  // fell onto the pool's floor
}

TEST(Stations, ClosedChestStartsItsFirstSparkleOnItsThirteenthUpdate) {
  PropsWorld world(kStage);
  auto chest = world.Place<BF_Chest>(L"BF_chest", 2, 4);
  // Seeded after the placement so that the chest's first update gets the first draw. A closed,
  // idle chest draws once per update; 31 divides none of the first twelve draws, and 31 * 751 =
  // 23281 is the thirteenth.
  win32::CrtSrand(1);
  world.Run(12);
  EXPECT_EQ(chest->sparkleState, 1);
  EXPECT_EQ(chest->frame, 0);
  world.Step();  // the 13th draw, 23281, is the first that 31 divides
  EXPECT_EQ(chest->sparkleState, 2);
  // The sparkle holds frame 0 for one more update, then frames 1 and 2 for two each. The sixth
  // update puts back frame 0 and state 1, so the chest can sparkle again.
  const int frames[] = {0, 1, 1, 2, 2, 0};  // updates 14 to 19
  for (int expected : frames) {
    world.Step();
    EXPECT_EQ(chest->frame, expected);
  }
  EXPECT_EQ(chest->sparkleState, 1);
}

TEST(Stations, OpenChestDoesNotSparkle) {
  PropsWorld world(kStage);
  auto chest = world.Place<BF_Chest>(L"BF_chest", 2, 4, true);
  EXPECT_EQ(chest->animation, L"ls_chest_open");
  win32::CrtSrand(1);
  world.Run(40);
  EXPECT_EQ(chest->sparkleState, 1);
  EXPECT_EQ(chest->frame, 0);
  // 41 is the first draw after seeding with 1. Getting it after 40 steps shows that the open chest
  // skips the draw itself, not just the sparkle.
  EXPECT_EQ(win32::CrtRand(), 41);  // nothing drew
  chest->SetAction(0, 0);
  EXPECT_EQ(chest->animation, L"ls_chest_closed");
  EXPECT_EQ(chest->direction, 0);
}

TEST(Stations, WaterSavePointLightsFor180FramesAndRestarts) {
  PropsWorld world(kStage);
  auto save = world.Place<BF_SavePointWater>(L"BF_savepoint_water", 8, 4);
  const float y = save->y;
  save->Command(L"saved", 0);
  EXPECT_EQ(save->animation, L"ls_savepoint_water_light");
  EXPECT_EQ(save->action, 180);
  EXPECT_EQ(world.SpawnsOf<BF_PeSaved>().size(), 1u);
  world.Run(100);
  // The second command starts the full 180 again instead of adding to what is left, so the light
  // goes out 180 updates from here, 280 after the first command. Each command also spawns its own
  // BF_PeSaved.
  save->Command(L"saved", 0);
  EXPECT_EQ(save->action, 180);
  EXPECT_EQ(world.SpawnsOf<BF_PeSaved>().size(), 2u);
  world.Run(179);
  EXPECT_EQ(save->lightMode, 1);
  world.Step();  // the 180th update: the light goes out ...
  EXPECT_EQ(save->lightMode, 0);
  EXPECT_EQ(save->animation, L"ls_savepoint_water_light");
  world.Step();  // ... and the dark picture returns on the next
  EXPECT_EQ(save->animation, L"ls_savepoint_water_dark");
  EXPECT_EQ(save->y, y);  // never moves
  // An unknown name drops its value as well, so the direction stays 0. SetAction below stores both
  // numbers, and mode 5 leaves the dark picture in place.
  save->Command(L"unknown", 1);
  EXPECT_EQ(save->direction, 0);
  save->SetAction(5, 1);
  EXPECT_EQ(save->lightMode, 5);
  EXPECT_EQ(save->direction, 1);
  EXPECT_EQ(save->animation, L"ls_savepoint_water_dark");
}

}  // namespace
