// The cactus's pose by the nearest global entity, the roe broken and whole, the sprinkler's
// cycle, and the stream noises' loops.
#include <gtest/gtest.h>

#include "entity/objects/decorations.h"
#include "tests/props/props_world.h"

namespace {

// Drives four room props through a small walled room, placing each by class and cell, sending it
// actions or commands, and stepping the world. The checks read the prop's fields or the world's
// records of looped sounds. A pose or cycle frame is chosen during a step, so a check made before
// one sees the placement state. Steps add up within a test, and an extra one shifts the frames
// expected after it.
const std::vector<std::string> kRoom = {
    "############",
    "#..........#",
    "#..........#",
    "#..........#",
    "############",
};

TEST(Decorations, CactusTakesItsPoseWithin32PxOnBothAxes) {
  struct Case {
    float dx, dy;
    const wchar_t* animation;
  } cases[] = {
      {32.0f, -32.0f, L"ls_pottedplant_cactus_a_l"},
      {-32.0f, 32.0f, L"ls_pottedplant_cactus_a_l"},
      {0.0f, 0.0f, L"ls_pottedplant_cactus_a_l"},
      {33.0f, 0.0f, L"ls_pottedplant_cactus_stand_l"},
      {0.0f, -33.0f, L"ls_pottedplant_cactus_stand_l"},
  };
  // A new world per case keeps a single target in the room; one left from an earlier case could
  // hold the cactus in its pose.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + " " + std::to_string(c.dy));
    PropsWorld world(kRoom);
    auto cactus = world.Place<BF_PottedPlant_Cactus>(L"BF_pottedplant_cactus", 5, 2);
    EXPECT_EQ(cactus->animation, L"ls_pottedplant_cactus_stand_l");
    world.AddTarget(cactus->x + c.dx, cactus->y + c.dy);
    world.Step();
    EXPECT_EQ(cactus->animation, c.animation);
  }
  PropsWorld world(kRoom);
  auto right = world.Place<BF_PottedPlant_Cactus>(L"BF_pottedplant_cactus", 5, 2, true);
  world.Step();  // nobody about
  EXPECT_EQ(right->animation, L"ls_pottedplant_cactus_stand_r");
  world.AddTarget(right->x + 10.0f, right->y);
  world.Step();
  EXPECT_EQ(right->animation, L"ls_pottedplant_cactus_a_r");
}

TEST(Decorations, RoeBreaksAndStopsFlickeringThenMends) {
  PropsWorld world(kRoom);
  auto roe = world.Place<BF_Roe>(L"BF_roe", 5, 2);
  roe->SetAction(1, 1);
  EXPECT_EQ(roe->animation, L"ls_roe_broken");
  EXPECT_EQ(roe->frame, 1);
  EXPECT_EQ(roe->direction, 0);
  // After seed 1 the C runtime's first value is 41, so reading 41 after the 500 steps shows that
  // none of them drew a number.
  win32::CrtSrand(1);
  world.Run(500);
  EXPECT_EQ(roe->frame, 1);
  EXPECT_EQ(win32::CrtRand(), 41);  // broken: no flicker draws
  roe->SetAction(0, 0);
  EXPECT_EQ(roe->animation, L"ls_roe");
  int lit = 0;
  for (int i = 0; i < 2000; ++i) {
    world.Step();
    lit += roe->frame;
  }
  EXPECT_GT(lit, 0);
}

TEST(Decorations, SprinklerCycleAndSwitchingOff) {
  PropsWorld world(kRoom);
  auto sprinkler = world.Place<BF_Sprinkler>(L"BF_sprinkler", 5, 2);
  const int on[] = {0, 1, 1, 1, 0, 1, 1, 1, 0, 1};
  for (int expected : on) {
    world.Step();
    EXPECT_EQ(sprinkler->frame, expected);
  }
  // Ten steps are done, and the cycle of four would show frame 1 on the eleventh, so the 0 below
  // comes from the command.
  sprinkler->Command(L"anything", 1);  // the value is the direction: off
  world.Step();
  EXPECT_EQ(sprinkler->frame, 0);
  EXPECT_EQ(sprinkler->sprayCount, 0);
}

TEST(Decorations, TwoStreamNoisesPlayTwoLoopsEachStoppedWithItsEntity) {
  PropsWorld world(kRoom);
  auto first = world.Place<BF_StreamNoise>(L"BF_stream_noise", 3, 2);
  auto second = world.Place<BF_StreamNoise>(L"BF_stream_noise", 7, 2);
  EXPECT_TRUE(world.LoopsStarted().empty());  // from the first update on
  world.Run(3);
  ASSERT_EQ(world.LoopsStarted(),
            (std::vector<std::wstring>{L"BF_041_stream2", L"BF_041_stream2"}));
  ASSERT_EQ(world.LoopsRunning().size(), 2u);
  const int firstChannel = first->stream.channel();
  first->Remove();
  world.Step();
  // The test's own pointer would keep the removed entity from being destroyed, so it is dropped
  // before the stopped channels are read. The channel number had to be saved earlier for the same
  // reason.
  first.reset();
  EXPECT_EQ(world.LoopsStopped(), std::vector<int>{firstChannel});
  EXPECT_EQ(world.LoopsRunning().size(), 1u);
  EXPECT_EQ(world.LoopsRunning().count(second->stream.channel()), 1u);
}

}  // namespace
