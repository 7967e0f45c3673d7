// The moving platforms (their lanes, trips, arrivals and riders), crushing against them, the
// lift block's and the shutter's commands, and every class on the editor canvas's slots.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "entity/framework/effects/small_effects.h"
#include "entity/objects/moving_blocks.h"
#include "tests/mechanisms/ride_world.h"

namespace {

// A shaft 12 tiles wide: ceiling rows 0-1 (bottom edge y 32) but for a gap over column 7, where a
// rider comes to stand at the top end; floor row 9 (top edge y 144). An object placed at
// (column, row) by its top-left tile stands at (column * 16 + 16, row * 16 + 16).
const std::vector<std::string> kShaft = {
    "#######.######",  // 0
    "#######.######",  // 1: ceiling, bottom edge y 32
    "#............#",  // 2
    "#............#",  // 3
    "#............#",  // 4
    "#............#",  // 5
    "#............#",  // 6
    "#............#",  // 7
    "#............#",  // 8
    "##############",  // 9: floor, top edge y 144
};

TEST(MovingPlatformUD, PlacementCentresOnFourTilesAndChoosesTheEnd) {
  PropsWorld world(kShaft);
  auto start = world.PlaceRecord(At(L"BF_movingplatform_ud", 6, 7).Arg(L"ls_platform"));
  auto far = world.PlaceRecord(At(L"BF_movingplatform_ud", 2, 3).Lr());
  auto* s = dynamic_cast<BF_MovingPlatform_UD*>(start.get());
  auto* f = dynamic_cast<BF_MovingPlatform_UD*>(far.get());
  ASSERT_TRUE(s && f);
  EXPECT_EQ(s->x, 6 * 16 + 8 + 8.0f);
  EXPECT_EQ(s->y, 7 * 16 + 8 + 8.0f);
  EXPECT_EQ(s->state, 10);
  EXPECT_EQ(s->animation, L"ls_platform");
  EXPECT_EQ(f->state, 20);
  EXPECT_EQ(f->animation, L"");  // not drawn, still solid
  EXPECT_TRUE(f->collision.solid && f->collision.solidToPlayers && f->collision.blockedBySolids);
  // Notices from crushed characters change nothing.
  s->SetAction(200, 1);
  s->SetAction(201, 0);
  EXPECT_EQ(s->state, 10);
  EXPECT_EQ(s->direction, 0);
  EXPECT_EQ(s->x, 112.0f);
}

// The platform at (6, 7) stands at (112, 128) and spans y 112 .. 144, resting on the floor; its top end is the ceiling's
// bottom edge, y 32: a trip of 80 px. Started in step 0 (tripFrames 0), it accelerates by 1/16
// from step 1 (vy = -n/16 in step n, capped at -1 from step 16): 136/16 = 8.5 px by step 16,
// then 1 px a step, 80 px reached in step 16 + 72 = 88 (79.5 after step 87, 80.5 pushed back
// to 80). Step 89 sees the blocked top and arrives; step 90 finds the rider again and leaves.
TEST(MovingPlatformUD, RiderStartsItAtOnceAndIsCarriedBothWays) {
  RideWorld world(kShaft);
  auto p = std::dynamic_pointer_cast<BF_MovingPlatform_UD>(
      world.PlaceRecord(At(L"BF_movingplatform_ud", 6, 7).Arg(L"ls_platform")));
  auto rider = world.AddRider(120.0f, 104.0f);  // on the platform's top (112), under the gap
  world.StepAll();
  EXPECT_EQ(p->state, 11);
  EXPECT_EQ(p->tripFrames, 0);
  world.RunAll(88);  // steps 1 .. 88
  EXPECT_EQ(p->state, 11);
  EXPECT_FLOAT_EQ(p->y, 48.0f);
  EXPECT_EQ(world.SoundFrames(L"BF_107_block_move"),
            (std::vector<int>{6, 16, 26, 36, 46, 56, 66, 76, 86}));
  EXPECT_TRUE(world.quakes.empty());
  // The rider rose with it and stands on its top.
  EXPECT_NEAR(rider->y + 8.0f, p->y - 16.0f, 1.0f);

  world.StepAll();  // step 89: arrival
  EXPECT_EQ(p->state, 20);
  EXPECT_EQ(p->vy, 0.0f);
  ASSERT_EQ(world.quakes.size(), 1u);
  EXPECT_EQ(world.quakes[0].frames, 10);
  EXPECT_FALSE(world.quakes[0].strong);
  EXPECT_EQ(world.SoundFrames(L"BF_026_quake"), std::vector<int>{89});
  const auto puffs = world.SpawnsOf<BF_PeSmoke>();
  ASSERT_EQ(puffs.size(), 4u);
  for (const auto& puff : puffs) {
    EXPECT_EQ(puff.y, 32.0f);  // the top edge
    EXPECT_GE(puff.x, 112.0f - 12.0f);
    EXPECT_LE(puff.x, 112.0f + 12.0f);
    EXPECT_EQ(puff.x, std::floor(puff.x));
    EXPECT_GE(puff.vx, -3.0f);  // drifting left
    EXPECT_LE(puff.vx, 0.0f);
    EXPECT_GE(puff.vy, -341.0f / 512);
    EXPECT_LE(puff.vy, 341.0f / 512);
  }

  world.StepAll();  // one frame of waiting, then back down
  EXPECT_EQ(p->state, 21);
  EXPECT_EQ(p->tripFrames, 0);
  // The same 80 px down: steps 91 .. 178 move, step 179 arrives at the floor.
  world.RunAll(89);
  EXPECT_EQ(p->state, 10);
  EXPECT_FLOAT_EQ(p->y, 128.0f);
  EXPECT_EQ(world.SoundFrames(L"BF_026_quake"), (std::vector<int>{89, 179}));
  EXPECT_NEAR(rider->y + 8.0f, p->y - 16.0f, 1.0f);
  EXPECT_FALSE(rider->crushed);
}

// Placed with an empty arg the platform has no animation, so nothing draws it, but it is the same
// solid: a rider dropped onto it from 20 px above lands on its top (y 112) instead of the floor,
// and is carried the same 80 px up to the ceiling's edge as above (the platform in the lane from
// step 0 on, at y 48 after step 88, arriving in step 89; the rider's feet on its top at 32).
TEST(MovingPlatformUD, WithAnEmptyArgItIsUnseenButCarriesAndBlocks) {
  RideWorld world(kShaft);
  auto p = std::dynamic_pointer_cast<BF_MovingPlatform_UD>(
      world.PlaceRecord(At(L"BF_movingplatform_ud", 6, 7)));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->animation, L"");
  auto rider = world.AddRider(120.0f, 84.0f);
  world.RunAll(90);
  EXPECT_FLOAT_EQ(p->y, 48.0f);
  EXPECT_EQ(p->state, 20);
  EXPECT_NEAR(rider->y + 8.0f, 32.0f, 1.0f);
  EXPECT_FALSE(rider->crushed);
}

TEST(MovingPlatformUD, OnlyVisiblePlayersInTheLaneStartIt) {
  struct Row {
    const char* name;
    float x, y;  // the player's position; the platform stands at (112, 128)
    bool hidden;
    const wchar_t* type;
    bool starts;
  };
  const Row rows[] = {
      {"just above the lower limit", 112.0f, 152.5f, false, L"", true},
      {"at the lower limit", 112.0f, 153.0f, false, L"", false},
      {"799 px above", 112.0f, 128.0f - 799.0f, false, L"", true},
      {"800 px above", 112.0f, 128.0f - 800.0f, false, L"", false},
      {"24.5 px aside", 136.5f, 100.0f, false, L"", true},
      {"25 px aside", 87.0f, 100.0f, false, L"", false},
      {"hidden", 112.0f, 100.0f, true, L"", false},
      {"of type null", 112.0f, 100.0f, false, L"null", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    PropsWorld world(kShaft);
    world.UseGlobalMap();
    auto p = std::dynamic_pointer_cast<BF_MovingPlatform_UD>(
        world.PlaceRecord(At(L"BF_movingplatform_ud", 6, 7)));
    auto t = world.AddTarget(r.x, r.y);
    t->hidden = r.hidden ? 1 : 0;
    t->load.name = r.type;
    world.Run(3);
    EXPECT_EQ(p->state, r.starts ? 11 : 10);
  }
}

TEST(MovingPlatformUD, WithoutTheGlobalMapItWaits) {
  PropsWorld world(kShaft);
  auto p = std::dynamic_pointer_cast<BF_MovingPlatform_UD>(
      world.PlaceRecord(At(L"BF_movingplatform_ud", 6, 7)));
  world.AddTarget(112.0f, 100.0f);  // in the lane, but nobody hands out the global map
  world.Run(60);
  EXPECT_EQ(p->state, 10);
  EXPECT_EQ(p->y, 128.0f);
}

// Placed with "lr" at (6, 2): spans y 32 .. 64 under the ceiling; waits for a player from 25 px
// above to 800 px below, then sinks 80 px to the floor (arrival at the bottom edge, y 144).
TEST(MovingPlatformUD, FarEndPlatformSinksAndArrivesAtTheBottom) {
  PropsWorld world(kShaft);
  world.UseGlobalMap();
  auto p = std::dynamic_pointer_cast<BF_MovingPlatform_UD>(
      world.PlaceRecord(At(L"BF_movingplatform_ud", 6, 2).Lr()));
  world.AddTarget(112.0f, 136.0f);
  world.Step();
  EXPECT_EQ(p->state, 21);
  world.Run(88);
  EXPECT_EQ(p->state, 21);
  EXPECT_FLOAT_EQ(p->y, 128.0f);
  world.Step();
  EXPECT_EQ(p->state, 10);
  const auto puffs = world.SpawnsOf<BF_PeSmoke>();
  ASSERT_EQ(puffs.size(), 4u);
  for (const auto& puff : puffs) EXPECT_EQ(puff.y, 144.0f);
}

// A corridor for the LR platform: walls at columns 0 and 13 (inner edges x 16 and 208).
const std::vector<std::string> kCorridor = {
    "##############", "#............#", "#............#", "#............#",
    "#............#", "#............#", "##############",
};

// Placed at (11, 3): centre (192, 64), spanning x 176 .. 208 against the right wall; the far end
// is the left wall, x 16: 160 px, 8.5 by step 16, then 1 px a step: 160.5 in step 168, pushed
// back to 160; arrival in step 169 with the puffs at the left edge (x 16, y 64 +- 12).
TEST(MovingPlatformLR, TravelsLeftToTheFarEndWithRisingPuffs) {
  RideWorld world(kCorridor);
  auto p = std::dynamic_pointer_cast<BF_MovingPlatform_LR>(
      world.PlaceRecord(At(L"BF_movingplatform_lr", 11, 3).Arg(L"ls_platform")));
  ASSERT_EQ(p->x, 192.0f);
  auto rider = world.AddRider(192.0f, 40.0f);  // on its top (y 48)
  world.StepAll();
  EXPECT_EQ(p->state, 11);
  world.RunAll(168);
  EXPECT_FLOAT_EQ(p->x, 32.0f);
  EXPECT_EQ(p->state, 11);
  world.StepAll();
  EXPECT_EQ(p->state, 20);
  EXPECT_EQ(world.SoundFrames(L"BF_026_quake"), std::vector<int>{169});
  const auto puffs = world.SpawnsOf<BF_PeSmoke>();
  ASSERT_EQ(puffs.size(), 4u);
  for (const auto& puff : puffs) {
    EXPECT_EQ(puff.x, 16.0f);
    EXPECT_GE(puff.y, 52.0f);
    EXPECT_LE(puff.y, 76.0f);
    EXPECT_GE(puff.vx, -341.0f / 512);
    EXPECT_LE(puff.vx, 341.0f / 512);
    EXPECT_LE(puff.vy, 0.0f);  // rising
    EXPECT_GE(puff.vy, -3.0f);
  }
  EXPECT_NEAR(rider->x, 32.0f, 2.0f);  // carried along
  EXPECT_NEAR(rider->y + 8.0f, 48.0f, 1.0f);
}

// A platform placed with "lr" at (6, 2) sinks onto a rider standing on the floor (its top at
// y 144 - 16 = 128): the rider is squeezed, tells the platform (200), which keeps sinking.
TEST(Crushing, SinkingPlatformCrushesTheRiderAndIgnoresTheNotice) {
  struct Row {
    const char* name;
    bool tCrush;
    const wchar_t* expected;
  };
  const Row rows[] = {
      {"flagged platform", true, L"SquashedInTheShaft"},
      {"platform without the flag", false, L"DeathByMovingPlatform"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    RideWorld world(kShaft);
    Placement place = At(L"BF_movingplatform_ud", 6, 2).Lr().Event(L"SquashedInTheShaft");
    auto p = std::dynamic_pointer_cast<BF_MovingPlatform_UD>(world.PlaceRecord(place));
    p->load.flags[kFlagTCrush] = r.tCrush ? 1 : 0;
    auto rider = world.AddRider(112.0f, 136.0f);
    int frames = 0;
    while (!rider->crushed && frames < 200) {
      world.StepAll();
      ++frames;
    }
    ASSERT_TRUE(rider->crushed);
    EXPECT_EQ(rider->crushEvent, r.expected);
    EXPECT_EQ(p->state, 21);  // still on its way down
    EXPECT_EQ(p->direction, 1);
    world.RunAll(40);
    EXPECT_EQ(p->state, 10);
    EXPECT_FLOAT_EQ(p->y, 128.0f);
  }
}

TEST(LiftBlock, CommandsMoveItAxisByAxis) {
  PropsWorld world(kShaft);
  auto b = world.Place<BF_LiftBlock>(L"BF_liftblock", 6, 5);
  const float x0 = b->x, y0 = b->y;
  b->Command(L"up", 30);
  world.Run(30);
  EXPECT_EQ(b->y, y0 - 30.0f);
  EXPECT_EQ(b->state, 0);
  world.Run(5);
  EXPECT_EQ(b->y, y0 - 30.0f);

  b->Command(L"up", 0);  // until stopped
  world.Run(10);
  EXPECT_EQ(b->y, y0 - 40.0f);
  b->Command(L"left", 0);  // only the x speed: diagonal
  world.Run(4);
  EXPECT_EQ(b->y, y0 - 44.0f);
  EXPECT_EQ(b->x, x0 - 4.0f);
  b->Command(L"stop", 0);
  world.Run(3);
  EXPECT_EQ(b->vx, 0.0f);
  EXPECT_EQ(b->vy, 0.0f);
  EXPECT_EQ(b->x, x0 - 4.0f);
  b->Command(L"sideways", 7);  // unknown: ignored
  EXPECT_EQ(b->state, 0);
  // Through tiles: from y 44, 120 frames down end at y 164, inside the floor row (144 .. 160)
  // and beyond it.
  b->Command(L"down", 120);
  world.Run(120);
  EXPECT_EQ(b->y, y0 - 44.0f + 120.0f);
}

TEST(LiftBlock, ExtremeCommandValuesStayFinite) {
  for (int value : {-2147483647 - 1, 2147483647}) {
    PropsWorld world(kShaft);
    auto b = world.Place<BF_LiftBlock>(L"BF_liftblock", 6, 5);
    b->Command(L"up", value);
    world.Run(600);
    EXPECT_TRUE(std::isfinite(b->y));
    EXPECT_EQ(b->state, 1);
    EXPECT_EQ(world.Layer().objects.size(), 1u);
  }
}

TEST(ShutterBig, RumblesWhileSlidingAndReturnsHome) {
  PropsWorld world(kShaft);
  auto s = world.Place<BF_ShutterBig>(L"BF_shutter_big", 4, 4);
  const float homeX = 4 * 16 + 8 + 8.0f, homeY = 4 * 16 + 8 + 8.0f;
  EXPECT_EQ(s->x, homeX);
  EXPECT_EQ(s->y, homeY);
  s->Command(L"down", 0);
  world.Run(24);
  EXPECT_FLOAT_EQ(s->y, homeY + 6.0f);
  EXPECT_EQ(world.SoundFrames(L"BF_026_quake"), (std::vector<int>{7, 15, 23}));
  ASSERT_EQ(world.quakes.size(), 24u);
  for (const auto& q : world.quakes) EXPECT_EQ(q.frames, 20);
  s->Command(L"stop", 0);
  world.Run(8);
  EXPECT_EQ(world.quakes.size(), 24u);
  EXPECT_FLOAT_EQ(s->y, homeY + 6.0f);

  const float prevY = s->prevY;
  s->Command(L"up_immed", 0);
  EXPECT_FLOAT_EQ(s->y, homeY + 6.0f - 32.0f);
  EXPECT_EQ(s->prevY, prevY);  // only the position jumps
  s->Command(L"right_immed", 0);
  EXPECT_EQ(s->x, homeX + 32.0f);
  s->Command(L"reset_pos", 0);
  EXPECT_EQ(s->x, homeX);
  EXPECT_EQ(s->y, homeY);

  // Sent 30 tiles up, 480 px, more than a screen above the map, it waits there for the command
  // that brings it home.
  for (int i = 0; i < 15; ++i) s->Command(L"up_immed", 0);
  world.Run(2);
  EXPECT_TRUE(s->alive);
  EXPECT_EQ(s->y, homeY - 480.0f);
  s->Command(L"reset_pos", 0);
  world.Step();
  EXPECT_EQ(s->y, homeY);
  EXPECT_EQ(world.Layer().objects.size(), 1u);
}

TEST(MechanismClasses, StepOnTheEditorsTables) {
  const wchar_t* keys[] = {
      L"BF_movingplatform_ud", L"BF_movingplatform_lr", L"BF_liftblock", L"BF_shutter_big",
      L"BF_fan_down", L"BF_fan_up", L"BF_fan_left", L"BF_fan_right", L"BF_waterlevel",
      L"BF_shockwavebase", L"BF_shockwave", L"BF_fallblock", L"BF_fortblock",
      L"BF_fortblock_small", L"BF_press", L"BF_bubblewall", L"BF_bubblewall_unbreakable",
      L"BF_forcefield", L"BF_deathtrap", L"BF_lavadrop", L"BF_lavadrop_base", L"BF_fallingspike",
      L"BF_fallrock", L"BF_fallrock_locator",
  };
  for (bool canvas : {true, false}) {
    SCOPED_TRACE(canvas ? "canvas slots" : "sparse preview table");
    PropsWorld world(kShaft);
    if (canvas) {
      world.UseCanvasTable();
    } else {
      world.UsePreviewTable();
    }
    world.AddTarget(112.0f, 100.0f);
    int i = 0;
    for (const wchar_t* key : keys) {
      ASSERT_TRUE(world.PlaceRecord(At(key, 1 + (i % 10), 2 + (i / 10) * 3).Lr().Arg(L"ls_platform")))
          << win32::WideToUtf8(key);
      ++i;
    }
    for (const auto& e : world.Layer().objects) e->Command(L"down", 0);
    world.Run(300);
    for (const auto& e : world.Layer().objects) {
      e->SetAction(200, 0);
      e->Command(L"up", 0);
      e->Command(L"press", 0);
      e->Command(L"fallrock", 0);
      e->y += 1.0f;  // moved, as a catcher leaves it
    }
    world.Run(300);
    for (const auto& e : world.Layer().objects) {
      if (auto* p = dynamic_cast<BF_MovingPlatform*>(e.get())) {
        EXPECT_EQ(p->state % 10, 0);  // waits: nobody is found without the global map
      }
    }
    EXPECT_LT(world.LiveCount(), 2000u);
  }
}

}  // namespace
