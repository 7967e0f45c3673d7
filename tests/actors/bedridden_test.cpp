// The bed-ridden actors: the Gaudi's back jump, Mr. G's run, jump and defeat, the crash onto the
// bed, and Chaba's starting pose from its placement argument.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "entity/framework/effects/small_effects.h"
#include "entity/objects/actor_bedridden.h"
#include "tests/actors/actor_world.h"

namespace {

TEST(BedActors, CommandTable) {
  struct Case {
    const wchar_t* key;
    const wchar_t* command;
    int value;
    const wchar_t* animation;
    float dy;  // y moved by
    float vx;  // the actor had vx 0.75
  };
  const Case cases[] = {
      {L"BF_gaudi_armoured_animate", L"normal", 0, L"mc_gaudi_stand_l", 0, 0.0f},
      {L"BF_gaudi_armoured_animate", L"walk", 1, L"mc_gaudi_move_r", 0, 1.0f},
      {L"BF_gaudi_armoured_animate", L"sit_on_bed", 0, L"mc_gaudi_sit_l", -6, 0.0f},
      {L"BF_gaudi_armoured_animate", L"lie_on_bed", 1, L"mc_gaudi_lie_r", 0, 0.0f},
      {L"BF_gaudi_armoured_animate", L"sleep_on_bed", 0, L"mc_gaudi_lie_l", 0, 0.0f},
      {L"BF_gaudi_armoured_animate", L"fall_on_bed", 0, L"before", 0, 0.75f},
      {L"BF_gaudi_armoured_animate", L"struggle", 1, L"mc_gaudi_struggle_r", 0, 0.75f},
      {L"BF_gaudi_armoured_animate", L"back_jump", 1, L"mc_gaudi_landing_r", 0, 0.75f},
      {L"BF_gaudi_armoured_animate", L"run", 1, L"before", 0, 0.75f},
      {L"BF_mrg_animate", L"sit_on_bed", 1, L"mc_gaudi_sit_r", -6, 0.0f},
      {L"BF_mrg_animate", L"run", 0, L"mc_gaudi_run_l", 0, 0.75f},
      {L"BF_mrg_animate", L"defeated", 1, L"ls_gaudi_r", 0, 0.75f},
      {L"BF_mrg_animate", L"back_jump", 1, L"before", 0, 0.75f},
      {L"BF_chaba_animate", L"normal", 1, L"mc_chaba_stand_r", 0, 0.0f},
      {L"BF_chaba_animate", L"sit_on_bed", 0, L"mc_chaba_sit_l", -6, 0.0f},
      {L"BF_chaba_animate", L"struggle", 0, L"mc_chaba_struggle_l", 0, 0.75f},
      {L"BF_chaba_animate", L"sleep_on_bed2", 1, L"mc_chaba_lie_r", -6, 0.0f},
      {L"BF_chaba_animate", L"defeated", 1, L"before", 0, 0.75f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(win32::WideToUtf8(std::wstring(c.key) + L" " + c.command));
    std::shared_ptr<Entity> e;
    BfEntityRegistry().Create(c.key, e);
    ASSERT_TRUE(e);
    e->y = 50.0f;
    e->vx = 0.75f;
    e->animation = L"before";
    e->Command(c.command, c.value);
    EXPECT_EQ(win32::WideToUtf8(e->animation), win32::WideToUtf8(c.animation));
    EXPECT_FLOAT_EQ(e->y, 50.0f + c.dy);
    EXPECT_FLOAT_EQ(e->vx, c.vx);
  }
  auto mrg = MakeByKey<BF_MrGAni>(L"BF_mrg_animate");
  mrg->vx = 0.5f;
  mrg->direction = 1;
  mrg->Command(L"jump", 0);
  EXPECT_EQ(mrg->vy, -1.5f);
  EXPECT_EQ(mrg->vx, 0.5f);
  EXPECT_EQ(mrg->direction, 1);
  EXPECT_EQ(mrg->bed.walk.currentAction, 0);
}

// Facing right: the landing pose for 4 frames, then a hop to the left (vx -1, vy -1) under
// 0.099609375 a frame, standing again facing right where it lands.
TEST(BedActors, GaudiBackJumpHoldsTheLandingPoseThenHopsAway) {
  ActorWorld world;
  auto gaudi = world.PlaceAs<BF_GaudiArmouredAni>(At(L"BF_gaudi_armoured_animate", 10, 8).Lr());
  ASSERT_TRUE(gaudi);
  world.Run(3);
  const float x0 = gaudi->x;
  gaudi->Command(L"back_jump", 1);
  for (int i = 1; i <= 4; ++i) {
    world.Step();
    EXPECT_EQ(gaudi->animation, L"mc_gaudi_landing_r") << i;
    EXPECT_EQ(gaudi->x, x0) << i;
  }
  EXPECT_TRUE(world.SoundFrames(L"BF_030_critter_jump").empty());
  world.Step();
  EXPECT_EQ(gaudi->animation, L"mc_gaudi_backjump_r");
  EXPECT_EQ(gaudi->vx, -1.0f);
  EXPECT_EQ(gaudi->x, x0 - 1.0f);
  EXPECT_EQ(world.SoundFrames(L"BF_030_critter_jump").size(), 1u);
  world.Step();
  EXPECT_FLOAT_EQ(gaudi->vy, -1.0f + 0.099609375f);
  world.Run(40);
  EXPECT_EQ(gaudi->bed.walk.currentAction, 0);
  EXPECT_EQ(gaudi->direction, 1);
  EXPECT_EQ(gaudi->vx, 0.0f);
  EXPECT_EQ(gaudi->y, 136.0f);
  EXPECT_LT(gaudi->x, x0 - 15.0f);  // about 20 frames of hop at 1 px
  EXPECT_GT(gaudi->x, x0 - 25.0f);
}

TEST(BedActors, MrGRunsUpToTwoPixelsInSixtyFourFrames) {
  ActorWorld world;
  auto mrg = world.PlaceAs<BF_MrGAni>(At(L"BF_mrg_animate", 3, 8));
  ASSERT_TRUE(mrg);
  world.Run(3);
  mrg->Command(L"run", 1);
  world.Run(63);
  EXPECT_FLOAT_EQ(mrg->vx, 63.0f / 32.0f);
  world.Step();
  EXPECT_FLOAT_EQ(mrg->vx, 2.0f);
  world.Run(5);
  EXPECT_FLOAT_EQ(mrg->vx, 2.0f);
}

// Defeated: knocked up and away, then once on the ground the shaking frames 10 and 11, and the
// 51st frame after landing removes it with a crash and eight puffs.
TEST(BedActors, MrGDefeatEndsInRemovalFiftyOneFramesAfterLanding) {
  ActorWorld world;
  auto mrg = world.PlaceAs<BF_MrGAni>(At(L"BF_mrg_animate", 8, 8));
  ASSERT_TRUE(mrg);
  world.Run(3);
  mrg->Command(L"defeated", 1);
  world.Step();
  EXPECT_EQ(mrg->frame, 9);
  EXPECT_FLOAT_EQ(mrg->vy, -1.0f + 0.0625f);
  EXPECT_EQ(world.SoundFrames(L"BF_053_enemy_hurt_small").size(), 1u);
  int landed = 0;
  for (int i = 0; i < 100 && mrg->defeatPhase != 2; ++i) {
    world.Step();
    landed = world.frame;
  }
  ASSERT_EQ(mrg->defeatPhase, 2);
  EXPECT_EQ(mrg->frame, 10);
  int removedAfter = 0;
  for (int i = 1; i <= 100 && mrg->alive; ++i) {
    world.Step();
    removedAfter = world.frame - landed;
    if (mrg->alive) {
      ASSERT_TRUE(mrg->frame == 10 || mrg->frame == 11);
    }
  }
  EXPECT_FALSE(mrg->alive);
  EXPECT_EQ(removedAfter, 51);
  EXPECT_EQ(world.SoundFrames(L"BF_071_little_crash").size(), 1u);
  EXPECT_EQ(world.SpawnsOf<BF_PeSmoke>().size(), 8u);
}

TEST(BedActors, FallOnBedCrashesOnTheNextGroundedFrameOnly) {
  ActorWorld world;
  auto chaba = world.PlaceAs<BF_ChabaAni>(At(L"BF_chaba_animate", 6, 8));
  ASSERT_TRUE(chaba);
  world.Run(3);
  chaba->Command(L"fall_on_bed", 0);
  const int given = world.frame;
  world.Run(30);
  EXPECT_EQ(world.SoundFrames(L"BF_071_little_crash"), std::vector<int>{given});
  EXPECT_EQ(world.SpawnsOf<BF_PeSmoke>().size(), 8u);
  chaba->Command(L"fall_on_bed", 0);  // armed again
  world.Run(2);
  EXPECT_EQ(world.SoundFrames(L"BF_071_little_crash").size(), 2u);
}

// Placed with "sleep_on_bed2" and "lr": 6 px left and up, lying facing right, asleep.
TEST(BedActors, ChabaTakesItsStartingPoseFromThePlacement) {
  ActorWorld world;
  auto chaba =
      world.PlaceAs<BF_ChabaAni>(At(L"BF_chaba_animate", 5, 8).Lr().Arg(L"sleep_on_bed2"));
  ASSERT_TRUE(chaba);
  EXPECT_EQ(chaba->x, 82.0f);
  EXPECT_EQ(chaba->y, 130.0f);
  EXPECT_EQ(chaba->direction, 1);
  EXPECT_EQ(chaba->animation, L"mc_chaba_lie_r");
  EXPECT_EQ(chaba->bed.walk.currentAction, 4);
  EXPECT_TRUE(chaba->load.arg.empty());
  world.Run(202);
  int marks = 0;
  for (const auto& s : world.spawns) marks += dynamic_cast<BF_PeZzz*>(s.child.get()) ? 1 : 0;
  EXPECT_EQ(marks, 2);
  EXPECT_EQ(chaba->y, 130.0f);  // asleep: no gravity
  chaba->SetAction(0, 0);        // the argument ran once only
  EXPECT_EQ(chaba->animation, L"mc_chaba_stand_l");
  EXPECT_EQ(chaba->x, 82.0f);
}

// Arguments that call SetAction again, that need a service, or that match nothing: each runs
// once at the placement, without services, and the actor then steps.
TEST(BedActors, PlacementArgumentsRunOnceWithoutServices) {
  ActorWorld world;
  const wchar_t* args[] = {L"normal", L"struggle", L"walk", L"unknown word", L"fall_on_bed"};
  std::vector<std::shared_ptr<BF_ChabaAni>> placed;
  int column = 2;
  for (const wchar_t* arg : args) {
    placed.push_back(world.PlaceAs<BF_ChabaAni>(At(L"BF_chaba_animate", column, 8).Arg(arg)));
    column += 3;
    ASSERT_TRUE(placed.back());
    EXPECT_TRUE(placed.back()->load.arg.empty());
  }
  EXPECT_TRUE(world.sounds.empty());  // "struggle"'s sound came before the table
  EXPECT_EQ(placed[0]->animation, L"mc_chaba_stand_l");
  EXPECT_EQ(placed[1]->animation, L"mc_chaba_struggle_l");
  EXPECT_EQ(placed[3]->animation, L"");  // the placement's pose was replaced by nothing
  world.Run(60);
  for (const auto& c : placed) {
    EXPECT_TRUE(c->alive);
    EXPECT_TRUE(std::isfinite(c->x) && std::isfinite(c->y));
  }
  EXPECT_FLOAT_EQ(placed[2]->x, 136.0f - 59.0f);  // walked left from column 8, first move skipped
}

}  // namespace
