// The cut-scene puppy: the bark and the return to sitting, falling and the landing crash, the
// splash into water, walking off a ledge level, the sleep marks, the eyes, and bad values.
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "entity/framework/effects/small_effects.h"
#include "entity/objects/swimming/puppy_actor.h"
#include "tests/swim_actors/swim_world.h"

namespace {

// Gives one entry for each spawn, in the order SpawnsOf returns them. Four puffs made in frame 1
// give {1, 1, 1, 1}, so one comparison checks both their number and their timing.
template <class T>
std::vector<int> SpawnFramesOf(const SwimWorld& world) {
  std::vector<int> out;
  for (const auto& s : world.SpawnsOf<T>()) out.push_back(s.frame);
  return out;
}

// Each command sets action, picture and facing at once, without a step. "normal" stands last so
// that the puppy is back at action 0 for the unknown words that follow.
TEST(PuppyActor, CommandsAreTheSixActions) {
  SwimWorld world;
  auto puppy = world.Place<BF_PuppyAni>(L"BF_puppy_animate", 3, 4);
  ASSERT_TRUE(puppy);
  EXPECT_EQ(puppy->animation, L"mc_puppy_sit_l");
  EXPECT_EQ(puppy->hiddenLayers, (std::set<int>{0}));  // open eyes
  const struct {
    const wchar_t* command;
    int action;
    const wchar_t* animation;
  } cases[] = {{L"fall", 1, L"mc_puppy_hurt_r"}, {L"lie", 2, L"mc_puppy_lie_r"},
               {L"bark", 3, L"mc_puppy_sit_barking_r"}, {L"walk", 4, L"mc_puppy_move_r"},
               {L"sleep", 5, L"mc_puppy_lie_r"},    {L"normal", 0, L"mc_puppy_sit_r"}};
  for (const auto& c : cases) {
    puppy->Command(c.command, 1);
    EXPECT_EQ(puppy->currentAction, c.action);
    EXPECT_EQ(puppy->animation, c.animation);
    EXPECT_EQ(puppy->hiddenLayers, (std::set<int>{0}));
  }
  // Command words are case-sensitive, and an unknown one is ignored completely: the value 0 passed
  // here does not even turn the puppy, which keeps direction 1.
  puppy->Command(L"Bark", 0);
  puppy->Command(L"jump", 0);
  EXPECT_EQ(puppy->currentAction, 0);
  EXPECT_EQ(puppy->direction, 1);
}

// The sound is made by the command itself, in frame 1. Seven steps later the bark still holds, and
// the eighth changes action and picture together.
TEST(PuppyActor, BarksEightFramesThenSitsAgain) {
  SwimWorld world;
  auto puppy = world.Place<BF_PuppyAni>(L"BF_puppy_animate", 3, 4);
  world.Step();
  puppy->Command(L"bark", 1);
  EXPECT_EQ(world.SoundFrames(L"BF_105_puppy_bark"), std::vector<int>{1});
  world.Run(7);
  EXPECT_EQ(puppy->currentAction, 3);
  EXPECT_EQ(puppy->animation, L"mc_puppy_sit_barking_r");
  world.Step();
  EXPECT_EQ(puppy->currentAction, 0);
  EXPECT_EQ(puppy->animation, L"mc_puppy_sit_r");
  EXPECT_EQ(world.SoundFrames(L"BF_105_puppy_bark").size(), 1u);
}

// The puppy already stands on the land, so the first step after the command ends the fall. Puffs,
// crash sound and the change to lying all fall in frame 1, and y does not move.
TEST(PuppyActor, FallOnTheGroundLandsAtOnce) {
  SwimWorld world;
  auto puppy = world.Place<BF_PuppyAni>(L"BF_puppy_animate", 3, 4);
  world.Step();
  puppy->Command(L"fall", 0);
  world.Step();
  EXPECT_EQ(SpawnFramesOf<BF_PeSmoke>(world), (std::vector<int>{1, 1, 1, 1}));
  EXPECT_EQ(world.SoundFrames(L"BF_071_little_crash"), std::vector<int>{1});
  EXPECT_EQ(puppy->currentAction, 2);
  EXPECT_EQ(puppy->animation, L"mc_puppy_lie_l");
  EXPECT_FLOAT_EQ(puppy->y, 72.0f);
  // The puffs are scattered, so they are held to bounds: within 12 px of the puppy on both axes,
  // and rising at up to 3 px a frame or not at all.
  for (const auto& s : world.SpawnsOf<BF_PeSmoke>()) {
    EXPECT_LE(std::fabs(s.x - puppy->x), 12.0f);
    EXPECT_LE(std::fabs(s.y - puppy->y), 12.0f);
    EXPECT_LE(s.vy, 0.0f);
    EXPECT_GE(s.vy, -3.0f);
  }
}

// Column 3 is above the land and column 10 above the pool. The splash comes from passing into the
// water, while the four landing puffs come in both cases, on the pool's floor too.
TEST(PuppyActor, FallsOnlyWhenToldAndSplashesIntoWater) {
  struct Case {
    int column;
    float groundY;  // where it comes to rest
    int splashes;
  } cases[] = {{3, 72.0f, 0}, {10, 136.0f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    SwimWorld world;
    auto puppy = world.Place<BF_PuppyAni>(L"BF_puppy_animate", c.column, 1);  // y 24, in the air
    world.Run(30);
    EXPECT_FLOAT_EQ(puppy->y, 24.0f);  // sitting: no gravity
    puppy->Command(L"fall", 0);
    world.Run(200);
    EXPECT_FLOAT_EQ(puppy->y, c.groundY);
    EXPECT_EQ(puppy->currentAction, 2);
    EXPECT_EQ(world.SpawnedNamed(L"pe_splash"), c.splashes);
    EXPECT_EQ(world.SpawnsOf<BF_PeSmoke>().size(), 4u);
  }
}

// Walking has no gravity, so the puppy crosses the edge without sinking: 72 + 40 frames at 1 px =
// 112, still at y 72. It goes down when "fall" switches to an action that has gravity.
TEST(PuppyActor, WalksOffALedgeLevel) {
  SwimWorld world;
  auto puppy = world.Place<BF_PuppyAni>(L"BF_puppy_animate", 4, 4, true);  // (72, 72)
  world.Step();
  puppy->Command(L"walk", 1);
  world.Run(40);  // past the land's end at x 96, over the water
  EXPECT_FLOAT_EQ(puppy->x, 112.0f);
  EXPECT_FLOAT_EQ(puppy->y, 72.0f);
  puppy->Command(L"fall", 1);
  world.Run(100);
  EXPECT_FLOAT_EQ(puppy->y, 136.0f);  // on the pool's floor
}

// Lying and sleeping share a picture, so the second puppy shows that the marks depend on the
// action. The 303 steps cover frames 1 to 303, and the third mark falls in the very last one.
TEST(PuppyActor, SleepMarksEvery101FramesAndNoneWhileLying) {
  SwimWorld world;
  auto puppy = world.Place<BF_PuppyAni>(L"BF_puppy_animate", 3, 4);
  auto lying = world.Place<BF_PuppyAni>(L"BF_puppy_animate", 2, 4);
  world.Step();
  puppy->Command(L"sleep", 0);
  lying->Command(L"lie", 0);
  world.Run(303);
  // Frames 1 to 101 count the timer to 101: the mark comes in the 101st frame after the command.
  EXPECT_EQ(SpawnFramesOf<BF_PeZzz>(world), (std::vector<int>{101, 202, 303}));
  // Every mark must have the sleeper as its parent. A mark from the lying puppy would fail here
  // even if its frame matched.
  for (const auto& s : world.SpawnsOf<BF_PeZzz>()) EXPECT_EQ(s.parent.lock(), puppy);
}

// The value serves as facing in the commands, and as action number too in SetAction. Neither
// extreme may remove the puppy or spoil its position.
TEST(PuppyActor, ExtremeValuesStayFinite) {
  for (const int value : {INT_MIN, INT_MAX}) {
    SwimWorld world;
    auto puppy = world.Place<BF_PuppyAni>(L"BF_puppy_animate", 3, 4);
    for (const wchar_t* c : {L"normal", L"fall", L"lie", L"bark", L"walk", L"sleep"}) {
      puppy->Command(c, value);
      world.Run(20);
      ASSERT_TRUE(FiniteActor(*puppy));
    }
    puppy->SetAction(value, value);
    world.Run(20);
    EXPECT_TRUE(FiniteActor(*puppy));
    EXPECT_TRUE(puppy->alive);
  }
}

TEST(PuppyActor, StepsOnTheEditorsTable) {
  SwimWorld world;
  world.UseCanvasTable();
  auto puppy = world.Place<BF_PuppyAni>(L"BF_puppy_animate", 10, 1);
  puppy->Command(L"fall", 1);
  world.Run(300);
  puppy->Command(L"sleep", 1);
  // Sleeping on the pool's floor for 300 frames must not move the puppy from where its fall ended,
  // 8 px above the floor's top edge at 144.
  world.Run(300);
  EXPECT_TRUE(puppy->alive);
  EXPECT_FLOAT_EQ(puppy->y, 136.0f);
}

}  // namespace
