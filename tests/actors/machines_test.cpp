// The machine actors: Monster X's delayed drop through a ledge and its landing quake, its leave;
// Malco's start-up timing, its shaking and its self-destruct.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "entity/framework/effects/small_effects.h"
#include "entity/objects/actor_machines.h"
#include "tests/actors/actor_world.h"

namespace {

// The actor room with a ledge on row 3 (y 48 to 64) over columns 6 to 10.
const std::vector<std::string> kLedgeRoom = {
    "####################",  // 0
    "#..................#",  // 1
    "#..................#",  // 2
    "#.....#####........#",  // 3: ledge
    "#..................#",  // 4
    "#..................#",  // 5
    "#..................#",  // 6
    "#..................#",  // 7
    "#..................#",  // 8
    "####################",  // 9: floor, top edge y 144
};

// SetAction(1030, 1): faces right, falls through the ledge it starts in for 30 frames, then
// lands on the floor with four puffs, the quake sound and a 30-frame quake.
TEST(MachineActors, MonsterXDropsThroughFloorsThenLandsQuaking) {
  ActorWorld world(kLedgeRoom);
  auto mx = world.PlaceAs<BF_MonsterXAni>(At(L"BF_monsterx_animate", 8, 3));  // inside the ledge
  ASSERT_TRUE(mx);
  EXPECT_EQ(mx->y, 56.0f);
  mx->SetAction(1030, 1);
  EXPECT_EQ(mx->direction, 1);
  EXPECT_EQ(mx->currentAction, 1);
  for (int k = 1; k <= 30; ++k) {
    world.Step();
    ASSERT_EQ(mx->collision.blockedBySolids, 0) << k;
    ASSERT_FLOAT_EQ(mx->y, 56.0f + 0.0625f * float(k * (k + 1) / 2)) << k;
  }
  EXPECT_EQ(mx->animation, L"mc_monsterx_fall_r");
  EXPECT_TRUE(world.quakes.empty());
  for (int i = 0; i < 60 && mx->currentAction == 1; ++i) world.Step();
  EXPECT_EQ(mx->currentAction, 2);
  EXPECT_EQ(mx->y, 136.0f);  // on the floor, not the ledge
  ASSERT_EQ(world.quakes.size(), 1u);
  EXPECT_EQ(world.quakes[0].frames, 30);
  EXPECT_FALSE(world.quakes[0].strong);
  EXPECT_EQ(world.SoundFrames(L"BF_026_quake").size(), 1u);
  EXPECT_EQ(world.SpawnsOf<BF_PeSmoke>().size(), 4u);
  world.Step();
  EXPECT_EQ(mx->animation, L"mc_monsterx_sit_r");
  EXPECT_EQ(mx->fallDelay, 0);
  // Action 1 again: no delay left, so it lands at once where it stands.
  mx->SetAction(1, 0);
  world.Run(3);
  EXPECT_EQ(mx->currentAction, 2);
  EXPECT_EQ(world.quakes.size(), 2u);
}

TEST(MachineActors, MonsterXLeavesUpwardAndQuakesAboveTheMap) {
  ActorWorld world;
  auto mx = world.PlaceAs<BF_MonsterXAni>(At(L"BF_monsterx_animate", 8, 8));
  ASSERT_TRUE(mx);
  world.Run(3);
  mx->SetAction(3, 0);
  for (int i = 0; i < 200 && mx->currentAction == 3; ++i) world.Step();
  EXPECT_EQ(mx->currentAction, 2);
  EXPECT_LT(mx->y, 0.0f);
  EXPECT_EQ(world.quakes.size(), 1u);
  world.Run(5);
  EXPECT_LT(mx->vy, 0.0f);  // seated, it keeps rising
  struct Case {
    const wchar_t* command;
    const wchar_t* animation;
  };
  for (const Case& c : {Case{L"back", L"mc_monsterx_back_l"}, Case{L"face2", L"mc_monsterx_face2_l"},
                        Case{L"sit", L"mc_monsterx_sit_l"}}) {
    mx->Command(c.command, 0);
    world.Step();
    EXPECT_EQ(mx->animation, c.animation);
  }
  // Rising on at up to 3 px an update it ends more than a screen above the map and stays there,
  // and the drop brings it back: it lands on the room's solid top row, its box's bottom (8 px
  // below y) on the map's top edge.
  world.Run(300);
  EXPECT_LT(mx->y, -360.0f);
  EXPECT_TRUE(mx->alive);
  mx->SetAction(1, 0);
  world.Run(600);
  EXPECT_TRUE(mx->alive);
  EXPECT_EQ(mx->y, -8.0f);
  EXPECT_EQ(mx->currentAction, 2);
}

// Action 10: 101 frames beeping, 51 still, 51 shaking, 151 broken free, 101 stepping: action 20
// on update 455.
TEST(MachineActors, MalcoStartUpHoldsAfterFourHundredFiftyFiveFrames) {
  ActorWorld world;
  auto malco = world.PlaceAs<BF_MalcoAni>(At(L"BF_malco_animate", 8, 8));
  ASSERT_TRUE(malco);
  EXPECT_EQ(malco->animation, L"ls_malco_l");
  world.Run(2);
  const float x0 = malco->x;
  malco->SetAction(10, 1);
  std::vector<int> actions;
  float minX = x0, maxX = x0;
  for (int i = 0; i < 454; ++i) {
    world.Step();
    actions.push_back(malco->currentAction);
    minX = std::min(minX, malco->x);
    maxX = std::max(maxX, malco->x);
  }
  EXPECT_EQ(malco->currentAction, 19);
  world.Step();
  EXPECT_EQ(malco->currentAction, 20);
  EXPECT_EQ(actions[100], 12);  // update 101 ends the beeping
  EXPECT_EQ(actions[151], 14);  // update 152 ends the stillness
  EXPECT_EQ(actions[202], 16);
  EXPECT_EQ(actions[353], 18);
  // The shaking goes 1 px left twice, right twice, ... for 51 frames: 2 px of swing, 1 px left
  // in the end.
  EXPECT_EQ(maxX - minX, 2.0f);
  EXPECT_EQ(malco->x, x0 - 1.0f);
  world.Step();
  EXPECT_EQ(malco->frame, 4);
  EXPECT_EQ(malco->animation, L"ls_malco_r");
  // Puffs: 4 at the start, 8 breaking free, 4 at the end, all at its centre.
  const auto puffs = world.SpawnsOf<BF_PeSmoke>();
  ASSERT_EQ(puffs.size(), 16u);
  for (const auto& p : puffs) {
    EXPECT_EQ(p.y, malco->y);
  }
  EXPECT_EQ(world.SoundFrames(L"BF_012_block_destroy").size(), 2u);
}

TEST(MachineActors, MalcoSelfDestructsSixtyFramesAfterAction200) {
  ActorWorld world;
  auto malco = world.PlaceAs<BF_MalcoAni>(At(L"BF_malco_animate", 8, 8));
  ASSERT_TRUE(malco);
  malco->SetAction(5, 0);  // unknown: keeps its frame
  malco->frame = 3;
  world.Step();
  EXPECT_EQ(malco->frame, 3);
  malco->SetAction(200, 1);
  for (int i = 1; i <= 59; ++i) {
    world.Step();
    ASSERT_TRUE(malco->alive) << i;
    ASSERT_EQ(malco->frame, 5);
  }
  world.Step();
  EXPECT_FALSE(malco->alive);
  EXPECT_EQ(world.SoundFrames(L"BF_072_big_crash").size(), 1u);
  EXPECT_EQ(world.SpawnsOf<BF_PeSmoke>().size(), 16u);
}

}  // namespace
