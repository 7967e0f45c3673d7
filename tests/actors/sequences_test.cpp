// The timed sequences of the Misery and Balrog actors: the spell, the dissolve, flying off, the
// hover, Balrog's steps, its leap through the ceiling and its placement pose.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "entity/objects/actor_sequences.h"
#include "tests/actors/actor_world.h"

namespace {

// The lightning sound and a 20-frame flash on the 30th frame after action 25; frame 7 is then
// held 20 frames and the actor stands (14).
TEST(SequenceActors, MiserySpellFlashesOnItsThirtiethFrame) {
  ActorWorld world;
  auto misery = world.PlaceAs<BF_MiseryFloatingAni>(At(L"BF_misery_float_animate", 8, 8));
  ASSERT_TRUE(misery);
  world.Run(2);
  misery->SetAction(25, 1);
  const int start = world.frame;
  for (int i = 1; i <= 29; ++i) {
    world.Step();
    ASSERT_GE(misery->frame, 5);
    ASSERT_LE(misery->frame, 7);
  }
  EXPECT_TRUE(world.flashes.empty());
  world.Step();
  ASSERT_EQ(world.flashes.size(), 1u);
  EXPECT_EQ(world.flashes[0].frames, 20);
  EXPECT_EQ(world.flashes[0].frame, start + 29);
  EXPECT_EQ(world.SoundFrames(L"BF_101_lightning_strike"), std::vector<int>{start + 29});
  EXPECT_EQ(misery->misery.currentAction, 27);
  world.Run(19);
  EXPECT_EQ(misery->misery.currentAction, 27);
  EXPECT_EQ(misery->frame, 7);
  world.Step();
  EXPECT_EQ(misery->misery.currentAction, 14);
  EXPECT_EQ(misery->animation, L"mc_misery_floating_r");
}

// "teleport_in": drawn through the dissolve overlay from visibility 0, 0.01 more each frame,
// until it is whole again about 100 frames later.
TEST(SequenceActors, MiseryTeleportsInOverAHundredFrames) {
  ActorWorld world;
  auto misery = world.PlaceAs<BF_MiseryFloatingAni>(At(L"BF_misery_float_animate", 8, 5));
  ASSERT_TRUE(misery);
  misery->Command(L"teleport_in", 0);
  world.Step();
  EXPECT_EQ(misery->customShader, 1);
  EXPECT_EQ(misery->pixelShader, L"teleport");
  ASSERT_EQ(misery->shaderConstants.size(), 1u);
  EXPECT_EQ(misery->shaderConstants[0], 0.0f);
  world.Run(49);
  EXPECT_NEAR(misery->shaderConstants[0], 0.49f, 1e-4);
  world.Run(49);
  EXPECT_EQ(misery->customShader, 1);
  EXPECT_NEAR(misery->shaderConstants[0], 0.98f, 1e-4);
  world.Run(3);
  EXPECT_EQ(misery->customShader, 0);
  EXPECT_FLOAT_EQ(misery->teleport.visibility, 1.0f);
}

// "normal" takes the current height as home; vy 1.0 is clamped to 0.5 in the same frame.
TEST(SequenceActors, MiseryHoversAboutWhereNormalWasGiven) {
  ActorWorld world;
  auto misery = world.PlaceAs<BF_MiseryFloatingAni>(At(L"BF_misery_float_animate", 8, 4));
  ASSERT_TRUE(misery);  // placed with action 0: hovers at once
  const float y0 = misery->y;
  world.Step();
  EXPECT_EQ(misery->homeY, y0);
  EXPECT_EQ(misery->y, y0 + 0.5f);
  float low = misery->y, high = misery->y;
  for (int i = 0; i < 300; ++i) {
    world.Step();
    low = std::min(low, misery->y);
    high = std::max(high, misery->y);
  }
  EXPECT_LT(low, y0);
  EXPECT_GT(high, y0);
  misery->Command(L"charge", 1);
  const float x = misery->x, y = misery->y;
  world.Run(20);
  EXPECT_EQ(misery->animation, L"mc_misery_charge_r");
  EXPECT_EQ(misery->x, x);
  EXPECT_EQ(misery->y, y);
}

// Flying off: vy falls by 0.0625 a frame from 0; y after k frames is 88 - 0.03125 k (k + 1):
// -8.25 after 55, so the 56th frame sees y < -8 and removes it, through the ceiling.
TEST(SequenceActors, MiseryStandFloatsAwayAboveTheMap) {
  ActorWorld world;
  auto misery = world.PlaceAs<BF_MiseryStandAni>(At(L"BF_misery_stand_animate", 8, 5));
  ASSERT_TRUE(misery);
  EXPECT_EQ(misery->y, 88.0f);
  misery->Command(L"float_leave", 0);
  int removedAt = 0;
  for (int i = 1; i <= 100 && !removedAt; ++i) {
    world.Step();
    if (!misery->alive) removedAt = i;
  }
  EXPECT_EQ(removedAt, 56);
  misery = world.PlaceAs<BF_MiseryStandAni>(At(L"BF_misery_stand_animate", 8, 5));
  misery->Command(L"bill", 1);
  world.Run(3);
  EXPECT_EQ(misery->animation, L"mc_misery_bill");
  EXPECT_EQ(misery->y, 88.0f);
}

// A 16-frame step cycle (frames 9 to 12, four frames each) with a thud on frames 10 and 11.
TEST(SequenceActors, BalrogWalkThudsTwicePerCycle) {
  ActorWorld world;
  auto balrog = world.PlaceAs<BF_BalrogAni>(At(L"BF_balrog_animate", 8, 8));
  ASSERT_TRUE(balrog);
  world.Run(3);
  balrog->Command(L"walk", 1);
  const int start = world.frame;
  const float x0 = balrog->x;
  world.Run(40);
  EXPECT_EQ(world.SoundFrames(L"BF_023_thud"),
            (std::vector<int>{start + 3, start + 7, start + 19, start + 23, start + 35,
                              start + 39}));
  EXPECT_FLOAT_EQ(balrog->x, x0 + 40.0f);
  EXPECT_EQ(balrog->animation, L"mc_balrog1_r");
}

// Crouch for 31 frames, then 4 px a frame upward through the ceiling; from the frame that starts
// above the map (y < 0) the quake sound and a 30-frame quake every frame.
TEST(SequenceActors, BalrogLeapsOffThroughTheCeilingQuaking) {
  ActorWorld world;
  auto balrog = world.PlaceAs<BF_BalrogAni>(At(L"BF_balrog_animate", 8, 8));  // y 136
  ASSERT_TRUE(balrog);
  world.Run(3);
  balrog->SetAction(10, 0);
  const int start = world.frame;
  world.Run(30);
  EXPECT_EQ(balrog->y, 136.0f);
  EXPECT_EQ(balrog->frame, 2);
  world.Step();
  EXPECT_EQ(balrog->y, 132.0f);
  EXPECT_EQ(balrog->frame, 3);
  world.Run(60);
  EXPECT_EQ(balrog->y, 132.0f - 240.0f);
  // y after update 31 + n is 132 - 4n: below 0 from n = 34, so update 66 quakes first.
  ASSERT_FALSE(world.quakes.empty());
  EXPECT_EQ(world.quakes.front().frame, start + 65);
  EXPECT_EQ(world.quakes.size(), 26u);
  EXPECT_EQ(world.quakes.front().frames, 30);
  EXPECT_FALSE(world.quakes.front().strong);
  EXPECT_EQ(world.SoundFrames(L"BF_026_quake").size(), 26u);
  EXPECT_TRUE(balrog->alive);
  // The leap never ends: 100 updates on, 400 px higher and more than a screen above the map, it
  // is still there and still quaking every update.
  world.Run(100);
  EXPECT_EQ(balrog->y, 132.0f - 640.0f);
  EXPECT_EQ(world.quakes.size(), 126u);
  EXPECT_TRUE(balrog->alive);
}

TEST(SequenceActors, BalrogPlacedInTheCounterStandsHigherInTheBackPass) {
  ActorWorld world;
  auto balrog = world.PlaceAs<BF_BalrogAni>(At(L"BF_balrog_animate", 8, 8).Arg(L"in_counter"));
  auto normal = world.PlaceAs<BF_BalrogAni>(At(L"BF_balrog_animate", 12, 8).Lr().Arg(L"normal"));
  ASSERT_TRUE(balrog && normal);
  EXPECT_EQ(balrog->y, 134.0f);
  EXPECT_EQ(balrog->drawBefore, 1);
  EXPECT_EQ(balrog->animation, L"mc_balrog1_l");
  EXPECT_TRUE(balrog->load.arg.empty());
  EXPECT_EQ(normal->direction, 1);
  EXPECT_TRUE(normal->load.arg.empty());
  balrog->Command(L"leave_counter", 0);
  EXPECT_EQ(balrog->y, 136.0f);
  EXPECT_EQ(balrog->drawBefore, 0);
  world.Run(5);
  EXPECT_TRUE(balrog->alive && normal->alive);
}

}  // namespace
