// The scripted movers (camera point, helicopter, pushcart, bubble catcher), the fishing objects,
// and every class of the gates, triggers and movers on the editor canvas's service slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/world/camera.h"
#include "entity/objects/movers.h"
#include "tests/gates/gate_world.h"

namespace {

// "set_speed" 2 and "right": 2 px a frame along x; "up" adds -2 on y (diagonal); "stop" halts
// both. A SetAction other than 0 sets the speed; the placement's (0) changes nothing.
TEST(CameraPoint, GlidesAtItsSpeedAxisByAxis) {
  GateWorld world(kWalledRoom);
  auto cam = world.PutAs<BF_Camera>({.key = L"BF_camera", .column = 5, .row = 5, .lr = true});
  ASSERT_TRUE(cam);
  EXPECT_EQ(cam->speed, 0.5f);
  EXPECT_TRUE(cam->sheet.empty());
  cam->Command(L"set_speed", 2);
  cam->Command(L"right", 0);
  world.Run(10);
  EXPECT_EQ(cam->x, 88.0f + 20.0f);
  EXPECT_EQ(cam->y, 88.0f);
  cam->Command(L"up", 0);
  world.Run(5);
  EXPECT_EQ(cam->x, 118.0f);
  EXPECT_EQ(cam->y, 78.0f);
  cam->Command(L"stop", 0);
  world.Run(5);
  EXPECT_EQ(cam->x, 118.0f);
  EXPECT_EQ(cam->y, 78.0f);
  cam->SetAction(3, 0);
  EXPECT_EQ(cam->speed, 3.0f);
  cam->Command(L"left", 0);
  world.Run(4);  // through the wall's column too
  EXPECT_EQ(cam->x, 106.0f);
}

// The game's camera told to follow the point (as "FON" does) with divisor 1 stands on its goal
// every step, so once the point glides right at 2 px a frame the view's corner moves 2 px a frame
// too, and stops when the point stops. The room is large enough that no map edge holds the view.
TEST(CameraPoint, TheGameCameraFollowsIt) {
  const std::vector<std::string> wide(40, std::string(200, '.'));
  GateWorld world(wide);
  auto point = world.PutAs<BF_Camera>({.key = L"BF_camera", .column = 60, .row = 20});
  const float scale = 1.0f, windowW = 640.0f, windowH = 360.0f;
  const int32_t mapW = 200, mapH = 40;
  Camera camera;
  camera.SetLinks({&scale, &windowW, &windowH, &mapW, &mapH, nullptr});
  camera.SetLookAhead(false);
  camera.SetTarget(std::weak_ptr<Entity>(point), 1.0f);
  camera.Update();
  const float startX = camera.X(), startY = camera.Y();
  point->Command(L"set_speed", 2);
  point->Command(L"right", 0);
  for (int i = 1; i <= 20; ++i) {
    world.Step();
    camera.Update();
    ASSERT_EQ(camera.X(), startX + 2.0f * float(i)) << i;
    ASSERT_EQ(camera.Y(), startY);
  }
  point->Command(L"stop", 0);
  world.Step();
  camera.Update();
  EXPECT_EQ(camera.X(), startX + 40.0f);
}

TEST(Helicopter, RotorStartsOnceAndMuteKeepsItSilent) {
  GateWorld world(kWalledRoom);
  auto heli = world.PutAs<BF_Helicopter>({.key = L"BF_helicopter", .column = 5, .row = 3});
  heli->Command(L"fly", 1);
  heli->Command(L"fly", 1);
  EXPECT_EQ(heli->animation, L"ls_helicopter_fly_r");
  EXPECT_EQ(world.LoopsStarted(), std::vector<std::wstring>{L"BF_058"});
  auto muted = world.PutAs<BF_Helicopter>({.key = L"BF_helicopter", .column = 12, .row = 3});
  muted->Command(L"mute", 0);
  muted->Command(L"fly", 0);
  EXPECT_EQ(muted->animation, L"ls_helicopter_fly_l");
  EXPECT_EQ(world.LoopsStarted().size(), 1u);
  // Removed and dropped by its layer, the flying one stops its channel.
  heli->Remove();
  heli.reset();
  world.Step();
  EXPECT_EQ(world.LoopsStopped(), std::vector<int>{0});
  EXPECT_TRUE(world.LoopsRunning().empty());
}

// From (88, 56) "landing" sinks 0.5 px a frame until its bottom (8 px below the centre) meets
// the floor (y 144): centre y 136. The update that finds the floor zeroes the speed and starts
// the 120-frame stand countdown (counted down in that update too), so the stand pose and the
// rotor's stop come 119 updates later.
TEST(Helicopter, LandingSinksAndStands120FramesAfterTouchdown) {
  GateWorld world(kWalledRoom);
  auto heli = world.PutAs<BF_Helicopter>({.key = L"BF_helicopter", .column = 5, .row = 3});
  heli->Command(L"fly", 1);
  heli->Command(L"landing", 1);
  EXPECT_EQ(heli->vy, 0.5f);
  int touchdown = 0;
  for (int update = 1; update <= 200 && touchdown == 0; ++update) {
    const float before = heli->y;
    world.Step();
    if (heli->heliState == 0) {
      touchdown = update;
    } else {
      ASSERT_EQ(heli->y - before, 0.5f) << update;
    }
  }
  ASSERT_GT(touchdown, 0);
  EXPECT_NEAR(heli->y, 136.0f, 1.0f);
  EXPECT_EQ(heli->vy, 0.0f);
  EXPECT_EQ(heli->standTimer, 119);
  world.Run(118);
  EXPECT_EQ(heli->animation, L"ls_helicopter_fly_r");
  EXPECT_TRUE(heli->rotorOn);
  const float landedY = heli->y;
  world.Step();
  EXPECT_EQ(heli->animation, L"ls_helicopter_stand_r");
  EXPECT_FALSE(heli->rotorOn);
  EXPECT_EQ(world.LoopsStopped(), std::vector<int>{0});
  EXPECT_EQ(heli->collision.boxLeft, 24.0f);  // the stand pose's box, facing right
  EXPECT_EQ(heli->collision.boxRight, 8.0f);
  world.Run(30);
  EXPECT_EQ(heli->y, landedY);
}

// A command given within the 120 frames after touchdown ends the stand countdown: "leave" 10
// updates after it flies on (rotor on) and rises from its 120th update; "set_manned" lets the
// countdown run and the stand pose comes as without it.
TEST(Helicopter, ACommandAfterTouchdownEndsTheStandCountdown) {
  struct Row {
    const wchar_t* command;
    bool standsAfterTouchdown;
  };
  for (const Row& r : {Row{L"leave", false}, Row{L"set_manned", true}}) {
    SCOPED_TRACE(win32::WideToUtf8(r.command));
    GateWorld world(kWalledRoom);
    auto heli = world.PutAs<BF_Helicopter>({.key = L"BF_helicopter", .column = 5, .row = 3});
    heli->Command(L"fly", 1);
    heli->Command(L"landing", 1);
    for (int update = 1; update <= 200 && heli->heliState != 0; ++update) world.Step();
    ASSERT_EQ(heli->heliState, 0);
    world.Run(10);
    const float landedY = heli->y;
    heli->Command(r.command, 1);
    world.Run(119);
    EXPECT_EQ(heli->y, landedY);
    EXPECT_EQ(heli->rotorOn != 0, !r.standsAfterTouchdown);
    EXPECT_EQ(heli->animation, r.standsAfterTouchdown ? L"ls_helicopter_stand_r"
                                                      : L"ls_helicopter_fly_r");
    if (!r.standsAfterTouchdown) {
      EXPECT_EQ(heli->heliState, 6);
      world.Step();
      EXPECT_EQ(heli->vy, -1.0f / 512);
      world.Run(480);
      EXPECT_LT(heli->y, landedY - 60.0f);
      EXPECT_TRUE(heli->rotorOn);
    }
  }
}

// "hover" draws a start speed of up to 1.2 px a frame, but every frame's move is clamped to
// 0.15625 px on each axis; it keeps circling the point where the command came.
TEST(Helicopter, HoverNeverExceedsTheLimitOnEitherAxis) {
  GateWorld world(kWalledRoom);
  auto heli = world.PutAs<BF_Helicopter>({.key = L"BF_helicopter", .column = 9, .row = 4});
  win32::CrtSrand(3);
  heli->Command(L"hover", 0);
  const float homeX = heli->x, homeY = heli->y;
  EXPECT_EQ(heli->hoverX, homeX);
  float farthest = 0.0f;
  for (int i = 0; i < 600; ++i) {
    const float x0 = heli->x, y0 = heli->y;
    world.Step();
    ASSERT_LE(std::fabs(heli->x - x0), 0.15625f + 1e-6f) << i;
    ASSERT_LE(std::fabs(heli->y - y0), 0.15625f + 1e-6f) << i;
    farthest = std::max(farthest, std::hypot(heli->x - homeX, heli->y - homeY));
  }
  EXPECT_GT(farthest, 0.0f);
  EXPECT_LT(farthest, 40.0f);
}

// "leave": still for the first 119 updates, rising from the 120th by 1/512 more each frame, up to
// 0.25 px a frame (reached after 128 frames of climbing).
TEST(Helicopter, LeaveRisesAfter120FramesUpToAQuarterPixel) {
  GateWorld world(kWalledRoom);
  auto heli = world.PutAs<BF_Helicopter>({.key = L"BF_helicopter", .column = 9, .row = 7});
  heli->Command(L"leave", 0);
  EXPECT_EQ(heli->animation, L"ls_helicopter_fly_l");
  EXPECT_EQ(world.LoopsStarted().size(), 1u);
  const float y0 = heli->y;
  world.Run(119);
  EXPECT_EQ(heli->y, y0);
  world.Step();
  EXPECT_EQ(heli->vy, -1.0f / 512);
  world.Run(127);
  EXPECT_EQ(heli->vy, -0.25f);
  world.Run(10);
  EXPECT_EQ(heli->vy, -0.25f);
}

// "set_manned" makes it a solid a player stands on: a player dropped over the middle of its box
// (placed facing left, the stand pose's box reaches 8 px left and 24 px right: x 80 .. 112)
// comes to rest on its top (5 px above its centre); "unset_manned" lets the player fall through
// to the floor.
TEST(Helicopter, MannedItCarriesThePlayer) {
  GateWorld world(kWalledRoom);
  auto heli = world.PutAs<BF_Helicopter>({.key = L"BF_helicopter", .column = 5, .row = 5});
  heli->Command(L"set_manned", 0);
  auto rider = world.AddRider(96.0f, 40.0f);
  world.RunAll(40);
  EXPECT_NEAR(rider->y + 8.0f, heli->y - 5.0f, 0.5f);
  heli->Command(L"unset_manned", 0);
  world.RunAll(40);
  EXPECT_NEAR(rider->y + 8.0f, 144.0f, 0.5f);
}

// "move" 0 rolls left at 1 px a frame, through the wall, carrying a player on its top surface (4
// px below its centre); "stop" halts it.
TEST(Pushcart, RollsLeftThroughWallsCarryingThePlayer) {
  GateWorld world(kWalledRoom);
  auto cart = world.PutAs<BF_Pushcart>({.key = L"BF_pushcart", .column = 6, .row = 7});
  ASSERT_TRUE(cart);
  EXPECT_EQ(cart->collision.boxTop, -4.0f);
  EXPECT_EQ(cart->collision.boxRight, 88.0f);
  auto rider = world.AddRider(150.0f, 90.0f);
  world.RunAll(40);
  const float top = cart->y + 4.0f;
  EXPECT_NEAR(rider->y + 8.0f, top, 0.5f);
  cart->Command(L"move", 0);
  EXPECT_EQ(cart->animation, L"pushcart_move_l");
  const float x0 = cart->x, riderX0 = rider->x;
  world.RunAll(30);
  EXPECT_EQ(cart->x, x0 - 30.0f);
  EXPECT_NEAR(rider->x, riderX0 - 30.0f, 1.0f);
  world.RunAll(100);  // on through the left wall
  EXPECT_EQ(cart->x, x0 - 130.0f);
  cart->Command(L"stop", 1);
  EXPECT_EQ(cart->animation, L"pushcart_stand_r");
  world.RunAll(5);
  EXPECT_EQ(cart->x, x0 - 130.0f);
}

// "set_target" then a type key: the first global entity of that key; the catcher flies straight
// at it at 2.15625 px a frame. "turn" 1 drifts it right and up, 1/32 more each frame.
TEST(BubbleCatcher, ChasesTheNamedTargetThenDriftsAfterTurn) {
  GateWorld world(kWalledRoom);
  auto quote = world.AddTarget(248.0f, 120.0f);
  quote->load.name = L"BF_mychar_quote";
  world.UseGlobalMap();
  auto bubble = world.PutAs<BF_Bubble_Catcher>({.key = L"BF_bubble_catcher", .column = 2, .row = 2});
  ASSERT_TRUE(bubble);
  EXPECT_EQ(bubble->drawLevel, 1);
  bubble->Command(L"set_target", 0);
  bubble->Command(L"BF_mychar_quote", 0);
  ASSERT_EQ(bubble->target.lock(), quote);
  world.Step();
  // From (40, 40) toward (248, 120): the unit vector (208, 80) / 222.85.
  EXPECT_NEAR(std::hypot(bubble->vx, bubble->vy), 2.15625f, 1e-5f);
  EXPECT_NEAR(bubble->vx / bubble->vy, 208.0f / 80.0f, 1e-4f);
  EXPECT_NEAR(bubble->x, 40.0f + bubble->vx, 1e-4f);
  bubble->Command(L"caught_jack", 1);
  EXPECT_EQ(bubble->animation, L"ls_bubble_catcher_jack_r");
  bubble->Command(L"turn", 1);
  const float vx0 = bubble->vx, vy0 = bubble->vy;
  world.Step();
  EXPECT_FLOAT_EQ(bubble->vx, std::min(vx0 + 1.0f / 32, 2.15625f));
  EXPECT_FLOAT_EQ(bubble->vy, vy0 - 1.0f / 32);
  world.Run(300);
  EXPECT_EQ(bubble->vx, 2.15625f);
  EXPECT_EQ(bubble->vy, -2.15625f);
  bubble->Command(L"top_draw_false", 0);
  EXPECT_EQ(bubble->drawLevel, 0);
}

// Without a global entity of that key, the first object of the main layer with that event name;
// an unknown name leaves the target as it was.
TEST(BubbleCatcher, FallsBackToAnObjectByEventName) {
  GateWorld world(kWalledRoom);
  world.UseGlobalMap();
  auto pole = world.Put({.key = L"BF_camera", .column = 15, .row = 2, .event = L"Pole"});
  auto bubble = world.PutAs<BF_Bubble_Catcher>({.key = L"BF_bubble_catcher", .column = 2, .row = 2});
  bubble->Command(L"set_target", 0);
  bubble->Command(L"Pole", 0);
  EXPECT_EQ(bubble->target.lock(), pole);
  bubble->Command(L"set_target", 0);
  bubble->Command(L"Nobody", 0);
  EXPECT_EQ(bubble->target.lock(), pole);
  world.Step();
  EXPECT_NEAR(bubble->vx, 2.15625f, 1e-5f);  // straight right
  EXPECT_NEAR(bubble->vy, 0.0f, 1e-5f);
}

// Air above water: rows 1 .. 4 open, rows 5 .. 8 water (top edge y 80), floor on row 9.
const std::vector<std::string> kPool = {
    "####################",  // 0
    "#..................#",  // 1
    "#..................#",  // 2
    "#..................#",  // 3
    "#..................#",  // 4
    "#~~~~~~~~~~~~~~~~~~#",  // 5
    "#~~~~~~~~~~~~~~~~~~#",  // 6
    "#~~~~~~~~~~~~~~~~~~#",  // 7
    "#~~~~~~~~~~~~~~~~~~#",  // 8
    "####################",  // 9
};

// In air it falls under the standard gravity (0.140625 more each frame). The world counts a body
// in water where its box meets a band of each water cell (8 to 13 px down the cell), so the small
// hook sinking through the pool leaves and re-enters the water now and then: each entry found by
// the collision pass (water after a frame without) brings one splash ("BF_056_splash" and
// drops) in the next update, never more.
TEST(FishHook, SinksInAirAndSplashesEachTimeItEntersWater) {
  GateWorld world(kPool);
  auto hook = world.PutAs<BF_FishHook>({.key = L"BF_fishhook", .column = 5, .row = 1});
  ASSERT_TRUE(hook);
  EXPECT_EQ(hook->animation, L"am_fishhook_90");
  world.Run(3);
  EXPECT_FLOAT_EQ(hook->vy, 3 * 0.140625f);
  EXPECT_TRUE(world.SoundFrames(L"BF_056_splash").empty());
  size_t entries = 0;
  bool wasIn = hook->collision.inWater != 0;
  auto run = [&](int updates) {
    for (int i = 0; i < updates; ++i) {
      world.Step();
      const bool in = hook->collision.inWater != 0;
      entries += (in && !wasIn) ? 1 : 0;
      wasIn = in;
    }
    world.Step();  // the splash of an entry found in the last update
    wasIn = hook->collision.inWater != 0;
  };
  run(80);
  EXPECT_GE(entries, 1u);
  EXPECT_EQ(world.SoundFrames(L"BF_056_splash").size(), entries);
  // Lifted out into the air, it falls back in: at least one more splash, one per entry.
  hook->x = hook->prevX = 88.0f;
  hook->y = hook->prevY = 24.0f;
  hook->vy = 0.0f;
  const size_t before = entries;
  run(80);
  EXPECT_GT(entries, before);
  EXPECT_EQ(world.SoundFrames(L"BF_056_splash").size(), entries);
}

// "move_to_check_event_player" (the event player is player 1): the hook presses toward it, left
// or right and up or down ("down" when exactly level), until within 2 px on both axes; then it
// stops and is idle again.
TEST(FishHook, SeeksTheCheckEventPlayerAndIdlesWithin2Px) {
  GateWorld world(kPool);
  auto player = world.AddTarget(200.0f, 120.0f);
  auto hook = world.PutAs<BF_FishHook>({.key = L"BF_fishhook", .column = 3, .row = 7});
  world.Run(5);  // at rest in the water
  hook->y = hook->prevY = 120.0f;  // exactly level
  hook->vy = 0.0f;
  hook->Command(L"move_to_check_event_player", 0);
  EXPECT_EQ(hook->hookState, 1);
  world.Step();
  EXPECT_EQ(hook->inputBits, 2u | 8u);  // down, right
  EXPECT_EQ(hook->animation, L"am_fishhook_45");
  int update = 1;
  while (hook->hookState == 1 && update < 600) {
    world.Step();
    ++update;
  }
  ASSERT_EQ(hook->hookState, 0);
  EXPECT_LE(std::fabs(hook->x - player->x), 2.0f);
  EXPECT_LE(std::fabs(hook->y - player->y), 2.0f);
  EXPECT_EQ(hook->vx, 0.0f);
  EXPECT_EQ(hook->vy, 0.0f);
  hook->Command(L"normal", 0);
  EXPECT_EQ(hook->hookState, 0);
}

TEST(FishFeed, LrShowsPictureOne) {
  GateWorld world(kWalledRoom);
  auto full = world.Put({.key = L"BF_fishfeed", .column = 3, .row = 8});
  auto empty = world.Put({.key = L"BF_fishfeed", .column = 5, .row = 8, .lr = true});
  EXPECT_EQ(full->animation, L"ls_fishfeed");
  EXPECT_EQ(full->frame, 0);
  EXPECT_EQ(empty->frame, 1);
}

// On the editor canvas's slots every class steps 600 frames after the commands that set it going,
// without a crash: nothing is queued, no loop is left running by a removed helicopter.
TEST(GatesOnTheCanvas, EveryClassSteps600Frames) {
  const wchar_t* keys[] = {L"BF_largedoor",        L"BF_chaosdoor",   L"BF_playerbarrier",
                           L"BF_skullhead_setter", L"BF_setnumnpc",   L"BF_countdown",
                           L"BF_torch_mechanism",  L"BF_torch_trigger", L"BF_camera",
                           L"BF_helicopter",       L"BF_pushcart",    L"BF_bubble_catcher",
                           L"BF_fishhook",         L"BF_fishfeed"};
  const char* commands[][2] = {{"opening", "0"}, {"fly", "1"},  {"hover", "0"}, {"move", "1"},
                               {"set_target", "0"}, {"player1", "0"}, {"start", "0"},
                               {"countdown", "3"}, {"move_to_check_event_player", "0"},
                               {"right", "0"}};
  for (const wchar_t* key : keys) {
    SCOPED_TRACE(win32::WideToUtf8(key));
    GateWorld world(kPool);
    world.UseCanvasTable();
    auto e = world.Put({.key = key, .column = 9, .row = 3, .arg = L"2 2 2 2", .event = L"E"});
    ASSERT_TRUE(e);
    for (const auto& c : commands) {
      e->Command(win32::Utf8ToWide(c[0]), std::atoi(c[1]));
    }
    world.Run(600);
    EXPECT_TRUE(world.events.empty());
    EXPECT_TRUE(std::isfinite(e->x) && std::isfinite(e->y));
  }
}

}  // namespace
