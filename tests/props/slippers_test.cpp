// The slippers prop's two pictures and the thrown slipper: through walls while flying, knocked up
// and left by "hit", landing with a smog puff and sliding to a stop.
#include <gtest/gtest.h>

#include "entity/framework/pe_smog.h"
#include "entity/objects/slippers.h"
#include "tests/props/props_world.h"

namespace {

// A wall at column 6 from the floor up; floor at row 5.
const std::vector<std::string> kSlippersRoom = {
    "################",
    "#..............#",
    "#.....#........#",
    "#.....#........#",
    "#.....#........#",
    "################",
};

TEST(Slippers, PictureByDirection) {
  PropsWorld world(kSlippersRoom);
  auto lying = world.Place<BF_Slippers>(L"BF_slippers", 2, 4);
  auto other = world.Place<BF_Slippers>(L"BF_slippers", 3, 4, true);
  EXPECT_EQ(lying->frame, 0);
  EXPECT_EQ(other->frame, 1);
  EXPECT_EQ(other->direction, 0);  // not stored
}

TEST(Slippers, FliesThroughWallsUntilHitThenLandsAndSlidesToAStop) {
  PropsWorld world(kSlippersRoom);
  auto slipper = world.Place<BF_SlippersAtk>(L"BF_slippers_atk", 4, 3);
  const float x = slipper->x;
  world.Run(12);  // through the wall at column 6
  EXPECT_EQ(slipper->x, x + 48.0f);
  EXPECT_EQ(slipper->y, 3 * 16 + 8.0f);
  slipper->Command(L"hit", 0);
  EXPECT_EQ(slipper->mode, 1);
  EXPECT_EQ(slipper->vx, -0.5f);
  EXPECT_EQ(slipper->vy, -1.0f);
  EXPECT_EQ(slipper->gravity.scale, 0.5f);
  EXPECT_EQ(slipper->animation, L"ls_slippers_rotate");
  const float hitX = slipper->x, hitY = slipper->y;
  world.Step();
  EXPECT_LT(slipper->x, hitX);  // up and left
  EXPECT_LT(slipper->y, hitY);
  int landed = 0;
  for (int i = 0; i < 200 && slipper->mode != 2; ++i) {
    world.Step();
    landed = world.frame;
  }
  ASSERT_EQ(slipper->mode, 2);
  const auto smog = world.SpawnsOf<PeSmog>();
  ASSERT_EQ(smog.size(), 1u);
  EXPECT_EQ(smog[0].frame, landed - 1);
  EXPECT_EQ(slipper->y, 4 * 16 + 13.0f);  // standing on the floor (box 3)
  world.Run(600);
  EXPECT_EQ(slipper->animation, L"ls_slippers_drop");
  EXPECT_LE(std::fabs(slipper->vx), 0.001f);
  const float restX = slipper->x;
  world.Run(10);
  EXPECT_NEAR(slipper->x, restX, 0.01f);
  EXPECT_EQ(world.SpawnsOf<PeSmog>().size(), 1u);
}

TEST(Slippers, HitTwiceRestartsTheKnockBackFromWhereItIs) {
  PropsWorld world(kSlippersRoom);
  auto slipper = world.Place<BF_SlippersAtk>(L"BF_slippers_atk", 9, 2);
  slipper->Command(L"hit", 0);
  world.Run(5);
  const float x = slipper->x;
  slipper->Command(L"hit", 1);
  EXPECT_EQ(slipper->vy, -1.0f);
  EXPECT_EQ(slipper->vx, -0.5f);
  EXPECT_EQ(slipper->direction, 1);
  world.Step();
  EXPECT_LT(slipper->x, x);
  slipper->Command(L"miss", 0);  // ignored
  EXPECT_EQ(slipper->mode, 1);
}

}  // namespace
