// The fans' lanes and pushes, the water level's column, and the shock wave with its emitter.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "entity/objects/fans_water.h"
#include "entity/objects/shock_wave.h"
#include "tests/mechanisms/ride_world.h"

namespace {

const std::vector<std::string> kFansWaterRoom = {
    "##############",  // 0
    "#............#",  // 1
    "#............#",  // 2
    "#............#",  // 3
    "#............#",  // 4
    "#............#",  // 5
    "#............#",  // 6
    "#............#",  // 7
    "#............#",  // 8
    "##############",  // 9
};

constexpr float kPush = 0.265625f;  // 17/64

// A down fan at (5, 1) stands at (88, 24); its lane is |dx| < 8 and 0 < dy < 96. Placed with
// "lr", it switches on in its first frame and pushes from its second.
TEST(Fans, DownFanPushesOnlyInsideItsLane) {
  struct Row {
    const char* name;
    float dx, dy;
    bool pushed;
  };
  const Row rows[] = {
      {"95 below, 7 aside", 7.0f, 95.0f, true},   {"95 below, 7 to the left", -7.0f, 95.0f, true},
      {"96 below", 0.0f, 96.0f, false},           {"8 aside", 8.0f, 40.0f, false},
      {"level with the fan", 0.0f, 0.0f, false},  {"above", 0.0f, -20.0f, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    PropsWorld world(kFansWaterRoom);
    world.UseGlobalMap();
    auto fan = std::dynamic_pointer_cast<BF_Fan>(world.PlaceRecord(At(L"BF_fan_down", 5, 1).Lr()));
    ASSERT_TRUE(fan);
    auto t = world.AddTarget(88.0f + r.dx, 24.0f + r.dy);
    world.Step();
    EXPECT_EQ(fan->fanState, 2);
    EXPECT_EQ(t->vy, 0.0f);
    for (int i = 1; i <= 4; ++i) {
      world.Step();
      EXPECT_EQ(t->vy, r.pushed ? kPush * i : 0.0f);
      EXPECT_EQ(t->vx, 0.0f);
    }
  }
}

TEST(Fans, OverlappingLanesAddAndEachSidePushesItsWay) {
  PropsWorld world(kFansWaterRoom);
  world.UseGlobalMap();
  // Down fans at (5, 1) and (5, 2) (y 24 and 40), a right fan at (2, 5) (40, 88), an up fan at
  // (9, 8) (152, 136), a left fan at (12, 3) (200, 56).
  world.PlaceRecord(At(L"BF_fan_down", 5, 1).Lr());
  world.PlaceRecord(At(L"BF_fan_down", 5, 2).Lr());
  world.PlaceRecord(At(L"BF_fan_right", 2, 5).Lr());
  world.PlaceRecord(At(L"BF_fan_up", 9, 8).Lr());
  world.PlaceRecord(At(L"BF_fan_left", 12, 3).Lr());
  auto both = world.AddTarget(88.0f, 90.0f);   // in both down lanes and the right one
  auto up = world.AddTarget(150.0f, 60.0f);    // 76 above the up fan
  auto left = world.AddTarget(120.0f, 60.0f);  // 80 left of the left fan
  world.Run(3);                                // on in step 0, two pushes
  EXPECT_EQ(both->vy, 4 * kPush);
  EXPECT_EQ(both->vx, 2 * kPush);
  EXPECT_EQ(up->vy, -2 * kPush);
  EXPECT_EQ(left->vx, -2 * kPush);
  EXPECT_EQ(left->vy, 0.0f);
}

TEST(Fans, AnOffFanWaitsForDirectionOneAndHiddenOrNullPlayers) {
  PropsWorld world(kFansWaterRoom);
  world.UseGlobalMap();
  auto fan = std::dynamic_pointer_cast<BF_Fan>(world.PlaceRecord(At(L"BF_fan_down", 5, 1)));
  auto hidden = world.AddTarget(88.0f, 60.0f);
  hidden->hidden = 1;  // pushed all the same
  auto null = world.AddTarget(86.0f, 60.0f);
  null->load.name = L"null";
  world.Run(20);
  EXPECT_EQ(fan->fanState, 0);
  EXPECT_EQ(fan->frame, 0);
  fan->SetAction(5, 1);
  world.Run(4);  // on, then three pushes; the picture advances every frame after switching on
  EXPECT_EQ(hidden->vy, 3 * kPush);
  EXPECT_EQ(null->vy, 0.0f);
  EXPECT_EQ(fan->frame, 0);  // 1, 2, 0
  EXPECT_EQ(world.Layer().objects.size(), 1u);
}

TEST(Fans, OnTheEditorCanvasNobodyIsPushed) {
  PropsWorld world(kFansWaterRoom);
  world.UseCanvasTable();
  for (const wchar_t* key : {L"BF_fan_down", L"BF_fan_up", L"BF_fan_left", L"BF_fan_right"}) {
    world.PlaceRecord(At(key, 5, 4).Lr());
  }
  auto t = world.AddTarget(88.0f, 100.0f);
  world.Run(600);
  EXPECT_EQ(t->vx, 0.0f);
  EXPECT_EQ(t->vy, 0.0f);
  EXPECT_LT(world.LiveCount(), 600u);
}

// A water level at (5, 5) stands at y 88 with the default 8-px box. Raised 48 px (y 40), the
// next update makes its bottom extent 88 - 40 + 8 = 56: a column from 32 to 96, 64 px high.
TEST(WaterLevel, RaisedItIsAColumnDownToItsPlacement) {
  RideWorld world(kFansWaterRoom);
  auto w = std::dynamic_pointer_cast<BF_WaterLevel>(world.PlaceRecord(At(L"BF_waterlevel", 5, 5)));
  ASSERT_TRUE(w);
  auto r = world.AddRider(88.0f, 44.0f);  // hanging in the air above the placement
  r->falls = false;
  world.RunAll(2);
  EXPECT_FALSE(r->collision.inWater);
  w->Command(L"up", 0);
  world.RunAll(48);
  w->Command(L"stop", 0);
  world.RunAll(2);
  EXPECT_EQ(w->y, 40.0f);
  EXPECT_EQ(w->collision.boxTop + w->collision.boxBottom, 64.0f);
  EXPECT_TRUE(r->collision.inWater);

  // Lowered 20 px below its placement the body has no height: nothing is in water.
  w->Command(L"down", 0);
  world.RunAll(68);
  w->Command(L"stop", 0);
  world.RunAll(1);
  EXPECT_EQ(w->y, 108.0f);
  EXPECT_EQ(w->collision.boxTop + w->collision.boxBottom, 0.0f);
  r->x = r->prevX = 88.0f;
  r->y = r->prevY = 108.0f;
  world.RunAll(1);
  EXPECT_FALSE(r->collision.inWater);
}

TEST(WaterLevel, DownHeldForTenMinutesStaysFinite) {
  PropsWorld world(kFansWaterRoom);
  auto w = std::dynamic_pointer_cast<BF_WaterLevel>(world.PlaceRecord(At(L"BF_waterlevel", 5, 5)));
  w->Command(L"down", 0);
  world.Run(36000);
  EXPECT_EQ(w->y, 88.0f + 36000.0f);
  EXPECT_TRUE(std::isfinite(w->collision.boxBottom));
  EXPECT_EQ(world.Layer().objects.size(), 1u);
}

// An emitter at (2, 3) (40, 56) placed with "lr" is on: its count of 8 runs out in step 7, and
// every 8 steps after; the waves start at x 24. The map is 14 tiles wide, so a wave goes when it
// finds itself beyond x 240: at x 24 + 3 * 73 = 243, in its 74th update.
TEST(ShockWave, EmitterMakesAWaveEvery8FramesThatShovesAndLeavesTheMap) {
  RideWorld world(kFansWaterRoom);
  auto base = std::dynamic_pointer_cast<BF_ShockWaveBase>(
      world.PlaceRecord(At(L"BF_shockwavebase", 2, 3).Lr()));
  ASSERT_TRUE(base);
  auto r = world.AddRider(60.0f, 56.0f);
  r->falls = false;
  world.RunAll(24);
  const auto waves = world.SpawnsOf<BF_ShockWave>();
  ASSERT_EQ(waves.size(), 3u);
  EXPECT_EQ(waves[0].frame, 7);
  EXPECT_EQ(waves[1].frame, 15);
  EXPECT_EQ(waves[2].frame, 23);
  EXPECT_EQ(waves[0].x, 24.0f);
  EXPECT_EQ(waves[0].y, 56.0f);
  EXPECT_GT(r->x, 60.0f);  // shoved right by the first wave

  const std::weak_ptr<Entity> first = waves[0].child;
  int dummy = 0;
  EXPECT_FALSE(first.lock()->TakeDamage(std::weak_ptr<Entity>(), 10, 0, false, 0, 0, 0, dummy));
  float lastX = 0.0f;
  int updates = 16;  // it has moved in steps 8 .. 23
  while (!first.expired() && first.lock()->alive && updates < 200) {
    lastX = first.lock()->x;
    world.StepAll();
    ++updates;
  }
  EXPECT_EQ(lastX, 243.0f);
  EXPECT_EQ(updates, 74);
  EXPECT_LT(world.Layer().objects.size(), 20u);
}

TEST(ShockWave, SwitchingOffAndOnKeepsTheCountdown) {
  PropsWorld world(kFansWaterRoom);
  auto base = std::dynamic_pointer_cast<BF_ShockWaveBase>(
      world.PlaceRecord(At(L"BF_shockwavebase", 2, 3)));
  world.Run(10);
  EXPECT_EQ(base->emitCountdown, 8);  // off: waits for the script
  base->SetAction(0, 1);
  world.Run(3);
  EXPECT_EQ(base->emitCountdown, 5);
  base->Command(L"off", 0);
  world.Run(30);
  EXPECT_EQ(base->emitCountdown, 5);
  EXPECT_TRUE(world.SpawnsOf<BF_ShockWave>().empty());
  base->Command(L"on", 1);
  world.Run(4);
  EXPECT_TRUE(world.SpawnsOf<BF_ShockWave>().empty());
  world.Run(1);
  EXPECT_EQ(world.SpawnsOf<BF_ShockWave>().size(), 1u);
}

}  // namespace
