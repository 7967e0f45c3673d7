// The bar's shake and throw, the lock's fade, the cup's rise, the poker's collapse, the
// sunstone's slide and rumble, and the credits' closing picture.
#include <gtest/gtest.h>

#include "entity/framework/effects/small_effects.h"
#include "entity/objects/mechanisms.h"
#include "tests/props/props_world.h"

namespace {

// Steps props that move or change state over a fixed number of frames and compares them with
// worked-out positions, sounds, quakes and spawned effects. A command or action starts a motion,
// and the following steps carry it out, so the counts passed to the world are part of what is
// tested. Several tests run a few steps first to let a prop settle before its starting position is
// read. Sounds, quakes and spawns are recorded from the start of the world, so their counts are
// totals.
const std::vector<std::string> kMechanismsRoom = {
    "####################",
    "#..................#",
    "#..................#",
    "#..................#",
    "#..................#",
    "####################",
};

TEST(Bar, ShakesTwoFramesStillThenThreeAndThree) {
  PropsWorld world(kMechanismsRoom);
  auto bar = world.Place<BF_Bar>(L"BF_bar", 3, 4);
  world.Run(3);
  EXPECT_EQ(bar->barState, 1);
  const float x = bar->x;
  bar->SetAction(10, 0);
  // Offsets are taken from the resting x, not from the previous frame, so the shake must not
  // drift. The first two zeros are the pause; after them 1 and 0 alternate in runs of three.
  const float offsets[] = {0, 0, 1, 1, 1, 0, 0, 0, 1, 1};
  for (float offset : offsets) {
    world.Step();
    EXPECT_EQ(bar->x, x + offset);
  }
}

// Tall enough that the thrown bar never reaches the ceiling.
const std::vector<std::string> kHall = {
    "####################", "#..................#", "#..................#",
    "#..................#", "#..................#", "#..................#",
    "#..................#", "#..................#", "#..................#",
    "#..................#", "#..................#", "####################",
};

TEST(Bar, ThrowLandsWithAFortyFrameQuake) {
  // The throw climbs 63 px: -2 + n / 32 summed over its first 64 frames is -128 + 65. The three
  // free rows above row 4 of the other room are only 48 px, so the bar would meet the ceiling
  // there and land early.
  PropsWorld world(kHall);
  auto bar = world.Place<BF_Bar>(L"BF_bar", 3, 10);
  world.Run(3);
  ASSERT_EQ(bar->collision.blockedBottom, 1);  // resting on the floor
  bar->Command(L"throw", 1);  // a non-zero value: nothing
  EXPECT_EQ(bar->barState, 1);
  bar->Command(L"throw", 0);
  EXPECT_EQ(bar->drawBefore, 0);
  world.Step();  // the throw frame: on the ground, yet no landing
  EXPECT_EQ(bar->barState, 21);
  EXPECT_EQ(world.SoundFrames(L"BF_025_funny_explode").size(), 1u);
  EXPECT_TRUE(world.quakes.empty());
  int frames = 0;
  // The limit of 600 lets a bar that never lands fail the check below instead of hanging the test.
  while (bar->barState == 21 && frames < 600) {
    world.Step();
    ++frames;
  }
  ASSERT_EQ(bar->barState, 0);
  // Speeds -2 + n / 32 after n frames sum to 0 again after 127 frames (the throw frame is the
  // first); the contact below is seen in the update after it.
  EXPECT_NEAR(frames, 127, 2);
  ASSERT_EQ(world.quakes.size(), 1u);
  EXPECT_EQ(world.quakes[0].frames, 40);
  EXPECT_FALSE(world.quakes[0].strong);
  EXPECT_EQ(world.SoundFrames(L"BF_035_explosion1").size(), 1u);
  EXPECT_EQ(bar->vx, 0.0f);
  // Landing leaves state 0 for one frame; the next step finds the bar at rest and returns it to 1,
  // from where it can be thrown again.
  world.Step();
  EXPECT_EQ(bar->barState, 1);
}

TEST(Bar, OpenBarIgnoresThrowAndFlickers) {
  PropsWorld world(kMechanismsRoom);
  auto bar = world.Place<BF_Bar>(L"BF_bar", 3, 4);
  bar->SetAction(20, 1);  // opens; the state is kept for direction 0 only
  EXPECT_EQ(bar->animation, L"ls_bar_open");
  EXPECT_EQ(bar->barState, 0);
  win32::CrtSrand(1);
  world.Run(2000);
  EXPECT_EQ(bar->collision.collidesWithTiles, 0);
  EXPECT_TRUE(world.SoundFrames(L"BF_025_funny_explode").empty());
}

TEST(Lock, OpensOnlyWithActionZeroAndFadesOverSixtyFrames) {
  PropsWorld world(kMechanismsRoom);
  auto lock = world.Place<BF_Lock>(L"BF_lock", 3, 4);
  EXPECT_EQ(lock->collision.solidToPlayers, 1);
  world.Step();
  EXPECT_EQ(lock->tintColor, 0xFFFFFFFFu);
  lock->SetAction(1, 1);
  EXPECT_EQ(lock->opening, 0);
  lock->SetAction(0, 1);
  EXPECT_EQ(lock->opening, 1);
  EXPECT_EQ(lock->frame, 1);
  EXPECT_EQ(lock->collision.solidToPlayers, 0);
  world.Run(30);
  // The top byte of the colour is the alpha. Half of the 60 frames are left, and 127.5 is cut to
  // 127.
  EXPECT_EQ(lock->tintColor >> 24, 127u);  // 30 * 255 / 60
  // This makes 59 steps since opening, the last one with the lock alive; the sixtieth removes it.
  world.Run(29);
  EXPECT_TRUE(lock->alive);
  world.Step();
  EXPECT_FALSE(lock->alive);
  auto placedOpen = world.Place<BF_Lock>(L"BF_lock", 6, 4, true);
  EXPECT_EQ(placedOpen->opening, 1);
}

TEST(Cup, GetEasesTowardThirtyTwoAboveEachTime) {
  PropsWorld world(kMechanismsRoom);
  auto cup = world.Place<BF_Cup>(L"BF_cup", 3, 4);
  const float y = cup->y;
  cup->Command(L"get", 0);
  EXPECT_EQ(cup->targetY, y - 32.0f);
  world.Step();
  EXPECT_EQ(cup->y, y - 2.0f);  // 1/16 of 32
  world.Run(9);
  cup->Command(L"get", 0);
  // The target is counted from where the cup is now, so a second get lifts it further instead of
  // aiming at the first target again.
  EXPECT_EQ(cup->targetY, cup->y - 32.0f);
  cup->Command(L"drop", 0);
  EXPECT_EQ(cup->cupMode, 1);
}

TEST(Poker, CollapsesInTwoPuffs) {
  PropsWorld world(kMechanismsRoom);
  auto poker = world.Place<BF_Poker>(L"BF_poker", 3, 4);
  poker->Command(L"stacked", 0);
  EXPECT_EQ(poker->frame, 0);
  poker->Command(L"collapsed", 0);
  EXPECT_EQ(poker->frame, 1);
  world.Run(3);
  EXPECT_EQ(world.SpawnsOf<BF_PeSmoke>().size(), 2u);
  EXPECT_EQ(world.SoundFrames(L"BF_070_expl_small").size(), 1u);
}

TEST(Sunstone, SlidesThroughTilesWithRumbleEveryEighthFrame) {
  PropsWorld world(kMechanismsRoom);
  auto stone = world.Place<BF_Sunstone>(L"BF_sunstone", 3, 2);
  EXPECT_EQ(stone->x, 3 * 16 + 16.0f);
  EXPECT_EQ(stone->y, 2 * 16 + 16.0f);
  stone->Command(L"left", 0);
  EXPECT_EQ(stone->frame, 1);
  world.Run(5);
  // The sideways motion goes on when up is added. Ten steps at 0.25 px, five before and five
  // after, give the 2.5 px below.
  stone->Command(L"up", 0);
  world.Run(5);
  EXPECT_EQ(stone->vx, -0.25f);
  EXPECT_EQ(stone->vy, -0.25f);  // diagonal
  EXPECT_EQ(stone->x, 3 * 16 + 16.0f - 2.5f);
  stone->Command(L"stop", 0);
  // Standing frames must not count: the 24 quakes are 5 + 5 + 14 sliding steps, and 24 / 8 gives
  // the three rumbles.
  world.Run(20);
  EXPECT_EQ(stone->vx, 0.0f);
  EXPECT_EQ(stone->vy, 0.0f);
  stone->Command(L"down", 0);
  world.Run(14);  // 24 sliding frames in all
  EXPECT_EQ(world.SoundFrames(L"BF_026_quake").size(), 3u);
  EXPECT_EQ(world.quakes.size(), 24u);
  EXPECT_EQ(world.quakes.back().frames, 20);
  stone->Command(L"right", 0);
  // At 0.25 px a step the stone goes from x 61.5 to about 361.5, past the room's right edge at
  // 320.
  world.Run(1200);  // 300 px on, through the wall: scripts stop it, walls do not
  EXPECT_GT(stone->x, 20 * 16.0f);
}

TEST(CreditEnd, RisesUntilStop) {
  PropsWorld world(kMechanismsRoom);
  auto end = world.Place<BF_Credit_End>(L"BF_credit_end", 3, 4);
  EXPECT_EQ(end->sheet, L"BF_Credit");
  EXPECT_EQ(end->drawLevel, 1);
  const float y = end->y;
  world.Run(8);
  // The speed is 15 / 32, which a float holds exactly, so the 3.75 px climb can be compared
  // without a tolerance.
  EXPECT_EQ(end->y, y - 8 * 0.46875f);
  end->Command(L"left", 1);
  EXPECT_EQ(end->direction, 0);
  end->Command(L"stop", 0);
  const float stopped = end->y;
  world.Run(100);
  EXPECT_EQ(end->y, stopped);
}

}  // namespace
