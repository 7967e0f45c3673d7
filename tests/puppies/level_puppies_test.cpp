// The four level puppies: barking at a near player, the lone barking rhythm, the quiet and
// silent actions, facing and running away for good with the pulsing speed and the turns at
// walls, the puppies that never move, the sleep marks, and blinking alone without anyone near.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>

#include "entity/framework/effects/small_effects.h"
#include "entity/objects/puppies.h"
#include "tests/puppies/puppy_world.h"

namespace {

// Row 4 stands on the floor; an entity placed there is at y 72.
const std::vector<std::string> kLevelPuppiesRoom = {
    "########################################",
    "#......................................#",
    "#......................................#",
    "#......................................#",
    "#......................................#",
    "########################################",
};

// Nothing below row 1 for 10 rows.
const std::vector<std::string> kTall = {
    "##########", "#........#", "#........#", "#........#", "#........#", "#........#",
    "#........#", "#........#", "#........#", "#........#", "#........#", "##########",
};

const wchar_t* const kBark = L"BF_105_puppy_bark";

// The puppy starts facing left with the player 40 px to its right, so the final direction and
// animation prove that it turned. The quiet seed has to cover all 50 steps, because a blink would
// change the pictures the table expects.
TEST(PuppyBarking, BarksEvery15FramesAtAPlayerBeside) {
  NoBlinkFor(60);
  PropsWorld world(kLevelPuppiesRoom);
  auto puppy = world.Place<BF_PuppyBarking>(L"BF_puppy_barking", 10, 4);
  ASSERT_TRUE(puppy);
  EXPECT_EQ(puppy->animation, L"ls_puppy_barking_l");
  world.AddTarget(puppy->x + 40.0f, puppy->y);
  // The picture moves on every fifth frame: 1, 2, 3, 4 (bark), then 2, 3, 4 (bark) again.
  const int expected[] = {0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 4,
                          4, 4, 4, 4, 2, 2, 2, 2, 2, 3};
  // Frames count from 0: the picture changes at 4, 9, 14 and 19, and picture 4 first shows at 19,
  // the same frame as the first bark.
  for (int i = 0; i < 30; ++i) {
    world.Step();
    EXPECT_EQ(puppy->frame, expected[i]) << "frame " << i;
  }
  // These are frames 30 to 49. The loop 2, 3, 4 at five frames a picture takes 15 frames, so the
  // barks after 19 fall on 34 and 49, the last one on the final step.
  world.Run(20);
  EXPECT_EQ(world.SoundFrames(kBark, puppy.get()), (std::vector<int>{19, 34, 49}));
  EXPECT_EQ(puppy->direction, 1);
  EXPECT_EQ(puppy->animation, L"ls_puppy_barking_r");
  EXPECT_FLOAT_EQ(puppy->y, 72.0f);  // standing on the floor
}

// Both limits are exclusive: 63.5 across and 15.5 up or down still bark, while exactly 64 or 16 do
// not. A player at the puppy's own x counts as being on its right, as the case at distance 0
// shows.
TEST(PuppyBarking, BarksOnlyWithin64AcrossAnd16UpOrDown) {
  struct Case {
    float dx, dy;
    bool barks;
    int facing;
  } cases[] = {
      {63.5f, 15.5f, true, 1}, {-63.5f, -15.5f, true, 0}, {0.0f, 0.0f, true, 1},
      {64.0f, 0.0f, false, 1}, {-64.0f, 0.0f, false, 0},  {10.0f, 16.0f, false, 1},
      {10.0f, -16.0f, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + " " + std::to_string(c.dy));
    NoBlinkFor(25);
    PropsWorld world(kLevelPuppiesRoom);
    // The last argument places the puppy facing right when the expected facing is left, and the
    // other way round, so each case has to turn to pass.
    auto puppy = world.Place<BF_PuppyBarking>(L"BF_puppy_barking", 10, 4, c.facing == 0);
    world.AddTarget(puppy->x + c.dx, puppy->y + c.dy);
    world.Run(25);
    EXPECT_EQ(world.SoundFrames(kBark), c.barks ? std::vector<int>{19} : std::vector<int>{});
    // After 25 steps the last frame is 24, where a barking puppy has just gone from picture 4 back
    // to 2; one out of range still shows 0.
    EXPECT_EQ(puppy->frame, c.barks ? 2 : 0);
    EXPECT_EQ(puppy->direction, c.facing);  // it turns to the nearest one at any distance
  }
}

TEST(PuppyBarking, KeepsItsLastPoseWhenThePlayerLeaves) {
  // Left in pose 3: it stays until the next blink. Left in pose 4: it drops to 2.
  for (const int steps : {30, 20}) {
    SCOPED_TRACE(steps);
    // The seed must stay quiet through both the barking steps and the 40 frames after the player
    // has gone, or a blink would replace the pose under test.
    NoBlinkFor(steps + 40);
    PropsWorld world(kLevelPuppiesRoom);
    auto puppy = world.Place<BF_PuppyBarking>(L"BF_puppy_barking", 10, 4);
    world.AddTarget(puppy->x + 30.0f, puppy->y);
    world.Run(steps);
    ASSERT_EQ(puppy->frame, steps == 30 ? 3 : 4);
    world.RemoveTargets();
    world.Run(40);
    EXPECT_EQ(puppy->frame, steps == 30 ? 3 : 2);
    // The single bark is the one at frame 19. With 30 steps the player leaves before the next one,
    // due at 34.
    EXPECT_EQ(world.SoundFrames(kBark).size(), 1u);
  }
}

// The player stands 200 px away, far outside barking range, so these barks come from the action
// alone. Within a group they are 15 frames apart; the fourth at 64 is followed by the next group's
// first at 64 + 25 = 89. After 159 the next would be due at 174, beyond the 170 steps.
TEST(PuppyBarking, Action100BarksFourTimesThenRests25Frames) {
  PropsWorld world(kLevelPuppiesRoom);
  auto puppy = world.Place<BF_PuppyBarking>(L"BF_puppy_barking", 10, 4);
  world.AddTarget(puppy->x + 200.0f, puppy->y);
  puppy->SetAction(100, 0);
  world.Run(170);
  EXPECT_EQ(world.SoundFrames(kBark),
            (std::vector<int>{19, 34, 49, 64, 89, 104, 119, 134, 159}));
  EXPECT_EQ(puppy->direction, 0);  // no turning toward the player
  // Action 100 only sets the rhythm up and hands over to 101, which stays current across the
  // groups.
  EXPECT_EQ(puppy->currentAction, 101);
}

TEST(PuppyBarking, Action120IsSilentAndAction10AQuietIdlerThatStillTurns) {
  PropsWorld world(kLevelPuppiesRoom);
  auto silent = world.Place<BF_PuppyBarking>(L"BF_puppy_barking", 10, 4);
  world.AddTarget(silent->x + 20.0f, silent->y);
  silent->SetAction(120, 0);
  // A picture left over from elsewhere is forced in after SetAction, so the 0 after one step shows
  // that action 120 resets it.
  silent->frame = 3;
  world.Step();
  EXPECT_EQ(silent->frame, 0);
  world.Run(60);
  EXPECT_EQ(silent->direction, 0);
  EXPECT_TRUE(world.SoundFrames(kBark).empty());

  // The second half needs its own seed right before its world, since the steps above ran without
  // one and this half expects picture 0 on its last frame.
  NoBlinkFor(60);
  PropsWorld other(kLevelPuppiesRoom);
  auto quiet = other.Place<BF_PuppyBarking>(L"BF_puppy_barking", 10, 4);
  other.AddTarget(quiet->x + 20.0f, quiet->y);
  quiet->SetAction(10, 0);
  other.Run(60);
  EXPECT_EQ(quiet->currentAction, 11);
  EXPECT_EQ(quiet->frame, 0);
  EXPECT_EQ(quiet->direction, 1);
  EXPECT_TRUE(other.SoundFrames(kBark).empty());
}

// The band is lopsided: the player may be up to but not including 32 px above, yet only 16 px
// below, and less than 96 px across. The distances are all beyond the 32 px that start the flight,
// so the puppy stays in action 1 without speed. Where no turn is expected, it keeps the facing it
// was placed with.
TEST(PuppyRunning, FacesAPlayerWithin96AcrossInItsBand) {
  struct Case {
    float dx, dy;
    bool placedRight;
    int facing;
  } cases[] = {
      {95.0f, 0.0f, false, 1},  {-95.0f, 0.0f, true, 0},  {96.0f, 0.0f, false, 0},
      {-96.0f, 0.0f, true, 1},  {50.0f, -31.5f, false, 1}, {50.0f, -32.0f, false, 0},
      {50.0f, 15.5f, false, 1}, {50.0f, 16.0f, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + " " + std::to_string(c.dy));
    NoBlinkFor(1);
    PropsWorld world(kLevelPuppiesRoom);
    auto puppy = world.Place<BF_PuppyRunning>(L"BF_puppy_running", 20, 4, c.placedRight);
    world.AddTarget(puppy->x + c.dx, puppy->y + c.dy);
    world.Step();
    EXPECT_EQ(puppy->direction, c.facing);
    EXPECT_EQ(puppy->currentAction, 1);
    EXPECT_FLOAT_EQ(puppy->vx, 0.0f);
  }
}

TEST(PuppyRunning, FleesWithin32AndNeverStopsItsSpeedPulsing) {
  NoBlinkFor(1);
  PropsWorld world(kLevelPuppiesRoom);
  // Column 30 is x 488. At less than 3 px a step, the 101 steps cannot bring it to the left wall,
  // so no turn disturbs the speeds checked below.
  auto puppy = world.Place<BF_PuppyRunning>(L"BF_puppy_running", 30, 4);
  world.AddTarget(puppy->x + 20.0f, puppy->y);
  // This first step only picks the action and the direction; speed builds up from the next step
  // on, which is why n starts at 1.
  world.Step();
  EXPECT_EQ(puppy->currentAction, 10);
  EXPECT_EQ(puppy->direction, 0);  // away from the player on its right
  const int frames[] = {4, 4, 5, 5, 5, 4, 4};
  for (int n = 1; n <= 40; ++n) {
    // Step 23 reaches 2.875, step 24 would make 3.0 and falls back to 2.0, step 31 is at 2.875
    // again and step 32 at 2.0, a pulse of 8 steps.
    world.Step();
    // 0.125 more each frame up to 2.875; the next step past the cap drops it to 2.0.
    const float expected = n < 24 ? -0.125f * n : -(2.0f + 0.125f * float((n - 24) % 8));
    EXPECT_FLOAT_EQ(puppy->vx, expected) << "step " << n;
    if (n <= 7) {
      EXPECT_EQ(puppy->frame, frames[n - 1]) << "step " << n;
    }
  }
  // Taking the player away shows that the flight, once begun, no longer depends on anyone being
  // near.
  world.RemoveTargets();
  world.Run(60);
  EXPECT_EQ(puppy->currentAction, 11);
  EXPECT_LE(puppy->vx, -2.0f);
  EXPECT_FLOAT_EQ(puppy->y, 72.0f);
}

// A blocked side halves the speed and points it away from that wall, then the usual 0.125 is added
// in the new direction. With both sides blocked the left one is handled first, which is why the
// puppy ends up facing left.
TEST(PuppyRunning, WallsSendItBackAtHalfSpeed) {
  struct Case {
    bool left, right;
    float vx;
    int direction;
    float expectedVx;
    int expectedDirection;
  } cases[] = {
      {true, false, -2.5f, 0, 1.375f, 1},   // 2.5 / 2, then 0.125 to the right
      {false, true, 2.5f, 1, -1.375f, 0},   // -2.5 / 2 - 0.125
      {true, true, -2.5f, 0, -0.75f, 0},    // 1.25 from the left wall, then -0.625 - 0.125
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.left) + std::to_string(c.right));
    NoBlinkFor(1);
    PropsWorld world(kLevelPuppiesRoom);
    auto puppy = world.Place<BF_PuppyRunning>(L"BF_puppy_running", 20, 4);
    world.Step();
    puppy->SetAction(11, c.direction);
    puppy->vx = c.vx;
    // Column 20 is far from both walls, so the flags are set by hand after the first step and the
    // next step acts on them. Setting them earlier would let that first step use them up.
    puppy->collision.blockedLeft = c.left;
    puppy->collision.blockedRight = c.right;
    world.Step();
    EXPECT_FLOAT_EQ(puppy->vx, c.expectedVx);
    EXPECT_EQ(puppy->direction, c.expectedDirection);
  }

  // A real wall: it runs into the left wall, turns and never passes it.
  PropsWorld world(kLevelPuppiesRoom);
  auto puppy = world.Place<BF_PuppyRunning>(L"BF_puppy_running", 3, 4);
  puppy->SetAction(10, 0);
  float leftmost = puppy->x;
  bool turned = false;
  // From x 56 there are 36 px to go, which takes about 24 steps from a standstill, so 60 steps
  // leave time to turn and still be running right at the end.
  for (int i = 0; i < 60; ++i) {
    world.Step();
    leftmost = std::min(leftmost, puppy->x);
    turned = turned || puppy->direction == 1;
  }
  EXPECT_TRUE(turned);
  EXPECT_GE(leftmost, 20.0f);  // the wall's edge (16) plus the box's 4 px
  EXPECT_GT(puppy->vx, 0.0f);
}

// On the floor the first running step shows picture 4, so a 5 right after SetAction can only come
// from being in the air.
TEST(PuppyRunning, ShowsItsAirPoseWhileFalling) {
  PropsWorld world(kTall);
  auto puppy = world.Place<BF_PuppyRunning>(L"BF_puppy_running", 4, 1);
  puppy->SetAction(10, 1);
  world.Step();
  EXPECT_EQ(puppy->frame, 5);
  EXPECT_GT(puppy->y, 24.0f);
}

TEST(PuppyBarking, SplashesOnceFallingIntoWater) {
  const std::vector<std::string> pool = {
      "#####", "#...#", "#...#", "#...#", "#...#", "#~~~#", "#~~~#", "#~~~#", "#####",
  };
  PropsWorld world(pool);
  world.plainForUnknownKeys = true;
  auto puppy = world.Place<BF_PuppyBarking>(L"BF_puppy_barking", 2, 1);
  // The run goes on well after the puppy has come to rest in the water, so a splash repeated per
  // water row or per frame would raise the count above 1.
  world.Run(120);
  int splashes = 0;
  for (const auto& s : world.spawns) splashes += s.child->load.name == L"pe_splash" ? 1 : 0;
  EXPECT_EQ(splashes, 1);
  EXPECT_FLOAT_EQ(puppy->y, 120.0f);  // on the pool's floor
}

// Wagging needs the player less than 64 px across, facing less than 96, and both share the
// vertical band of under 32 px up and under 16 down. At 70 px the puppy therefore turns but keeps
// picture 0, and at 100 it does neither.
TEST(PuppySitting, WagsWithin64AndFacesWithin96) {
  struct Case {
    float dx, dy;
    bool wags;
    int facing;
  } cases[] = {
      {50.0f, 0.0f, true, 1},  {-63.5f, 15.5f, true, 0}, {70.0f, 0.0f, false, 1},
      {100.0f, 0.0f, false, 0}, {50.0f, -32.0f, false, 0}, {50.0f, 16.0f, false, 0},
  };
  // Every fourth frame the picture moves on: 1, 2, 3, then back to 2.
  const int wag[] = {0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 2};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + " " + std::to_string(c.dy));
    NoBlinkFor(16);
    PropsWorld world(kLevelPuppiesRoom);
    // It is placed facing away from the player, so a case that expects no turn keeps that facing.
    auto puppy = world.Place<BF_PuppySitting>(L"BF_puppy_sitting", 10, 4, c.dx < 0);
    world.AddTarget(puppy->x + c.dx, puppy->y + c.dy);
    for (int i = 0; i < 16; ++i) {
      world.Step();
      EXPECT_EQ(puppy->frame, c.wags ? wag[i] : 0) << "frame " << i;
    }
    EXPECT_EQ(puppy->direction, c.facing);
    EXPECT_EQ(puppy->animation, c.facing ? L"ls_puppy_sitting_r" : L"ls_puppy_sitting_l");
  }
}

TEST(PuppySittingAndSleeping, StayPutWithNothingBelow) {
  PropsWorld world(kTall);
  auto sitting = world.Place<BF_PuppySitting>(L"BF_puppy_sitting", 2, 1);
  auto sleeping = world.Place<BF_PuppySleeping>(L"BF_puppy_sleeping", 6, 1, true);
  // A player within wagging range keeps the sitting puppy active, so its picture work is shown not
  // to bring in gravity either.
  world.AddTarget(sitting->x + 10.0f, sitting->y);
  world.Run(300);
  for (const Entity* e : {static_cast<Entity*>(sitting.get()), static_cast<Entity*>(sleeping.get())}) {
    EXPECT_FLOAT_EQ(e->x, e == sitting.get() ? 40.0f : 104.0f);
    EXPECT_FLOAT_EQ(e->y, 24.0f);
    // A zero vy rules out a fall speed that builds up unseen while the position is held.
    EXPECT_FLOAT_EQ(e->vy, 0.0f);
  }
  EXPECT_EQ(sleeping->animation, L"ls_puppy_sleeping_r");
}

TEST(PuppySleeping, SleepMarkEvery101Frames) {
  PropsWorld world(kLevelPuppiesRoom);
  auto puppy = world.Place<BF_PuppySleeping>(L"BF_puppy_sleeping", 10, 4);
  puppy->SetAction(55, 1);  // the action number means nothing to it
  EXPECT_EQ(puppy->animation, L"ls_puppy_sleeping_r");
  // The marks come at 100, 100 + 101 = 201 and 302; the fourth would be at 403, past these 310
  // steps.
  world.Run(310);
  std::vector<int> frames;
  for (const auto& s : world.SpawnsOf<BF_PeZzz>()) {
    frames.push_back(s.frame);
    EXPECT_FLOAT_EQ(s.x, puppy->x);
    EXPECT_FLOAT_EQ(s.y, puppy->y);
  }
  EXPECT_EQ(frames, (std::vector<int>{100, 201, 302}));
}

TEST(LevelPuppies, WithNobodyNearOrNoServiceTheyOnlyBlink) {
  const wchar_t* keys[] = {L"BF_puppy_barking", L"BF_puppy_running", L"BF_puppy_sitting"};
  for (const bool withService : {false, true}) {
    for (const wchar_t* key : keys) {
      SCOPED_TRACE(win32::WideToUtf8(key) + (withService ? " nobody" : " no service"));
      // A fixed seed makes the blinks repeatable. At one chance in 121 per idle frame, 3000 steps
      // give plenty of them, so picture 1 is sure to be collected with this seed.
      win32::CrtSrand(7);
      PropsWorld world(kLevelPuppiesRoom);
      auto puppy = world.Place(key, 10, 4);
      if (withService) {
        // the service is there, the players are not
      } else {
        // The player is close enough to set off each of the three kinds, so only the null lookup
        // keeps them idle. The puppies must therefore test that pointer before calling it.
        world.AddTarget(puppy->x + 10.0f, puppy->y);
        world.table.FindNearestGlobalEntity = nullptr;
      }
      std::set<int> frames;
      for (int i = 0; i < 3000; ++i) {
        world.Step();
        frames.insert(puppy->frame);
      }
      EXPECT_EQ(frames, (std::set<int>{0, 1}));
      EXPECT_TRUE(world.sounds.empty());
      EXPECT_FLOAT_EQ(puppy->x, 168.0f);
      EXPECT_EQ(puppy->direction, 0);
    }
  }
}

// Every kind of these objects (the carried puppy and its mark too).
TEST(LevelPuppies, ExtremeScriptNumbersAndTheEditorTableLeaveThemStepping) {
  const wchar_t* keys[] = {L"BF_puppy_barking", L"BF_puppy_running", L"BF_puppy_sitting",
                           L"BF_puppy_sleeping", L"BF_seavillage", L"BF_puppy_carried",
                           L"BF_puppybarkmark"};
  for (const wchar_t* key : keys) {
    for (const int number : {INT_MIN, INT_MAX}) {
      SCOPED_TRACE(win32::WideToUtf8(key) + " " + std::to_string(number));
      PropsWorld world(kLevelPuppiesRoom);
      auto e = world.Place(key, 10, 4);
      world.AddTarget(e->x + 10.0f, e->y);
      // The same extreme goes in as action and as direction, so neither may be used unchecked as
      // an index or in arithmetic that breaks the position.
      e->SetAction(number, number);
      world.Run(100);
      EXPECT_TRUE(Finite(*e));
      EXPECT_TRUE(e->alive);
    }
    SCOPED_TRACE(win32::WideToUtf8(key) + " editor");
    PropsWorld world(kLevelPuppiesRoom);
    // The table must be swapped before Place, so that the object is created and stepped with the
    // editor's services from the start.
    world.UseCanvasTable();
    auto e = world.Place(key, 10, 4);
    world.Run(600);
    EXPECT_TRUE(Finite(*e));
    EXPECT_TRUE(e->alive);
  }
}

}  // namespace
