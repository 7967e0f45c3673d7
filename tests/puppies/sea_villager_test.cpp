// The sea villager's look chosen by its placement argument, and its turning toward the nearest
// visible global entity.
#include <gtest/gtest.h>

#include <set>

#include "entity/objects/sea_villager.h"
#include "tests/puppies/puppy_world.h"

namespace {

// A cell's centre is 16 times its column or row plus 8, so a villager at column 5, row 1 stands at
// (88, 24), the position the last test expects unchanged.
const std::vector<std::string> kSeaVillagerRoom = {
    "############",
    "#..........#",
    "#..........#",
    "############",
};

// There are five layers, 0 to 4, and all but the chosen one are hidden. Leading digits count, so
// "2x" gives 2; text without a number and a number too large for an int both give 0. A number that
// parses but names no layer, such as 9 or -1, hides all five.
TEST(SeaVillager, ArgumentChoosesTheLook) {
  struct Case {
    const wchar_t* arg;
    std::set<int> hidden;
  } cases[] = {
      {L"3", {0, 1, 2, 4}},       {L"0", {1, 2, 3, 4}},        {L"4", {0, 1, 2, 3}},
      {L"abc", {1, 2, 3, 4}},     {L"", {1, 2, 3, 4}},         {L"9", {0, 1, 2, 3, 4}},
      {L"-1", {0, 1, 2, 3, 4}},   {L"99999999999", {1, 2, 3, 4}}, {L"2x", {0, 1, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(win32::WideToUtf8(c.arg));
    PropsWorld world(kSeaVillagerRoom);
    auto villager = std::dynamic_pointer_cast<BF_SeaVillageAni>(
        world.PlaceRecord(At(L"BF_seavillage", 5, 2).Arg(c.arg)));
    ASSERT_TRUE(villager);
    EXPECT_EQ(villager->hiddenLayers, c.hidden);
    EXPECT_EQ(villager->sheet, L"BF_BrackenfellMod");
  }
}

// The flag picks the right-facing picture while direction stays 0, so the two disagree until the
// villager first turns.
TEST(SeaVillager, PlacementFacingSetsOnlyTheAnimation) {
  PropsWorld world(kSeaVillagerRoom);
  auto villager = std::dynamic_pointer_cast<BF_SeaVillageAni>(
      world.PlaceRecord(At(L"BF_seavillage", 5, 1).Lr()));
  EXPECT_EQ(villager->animation, L"mc_seavillager_r");
  EXPECT_EQ(villager->direction, 0);
}

TEST(SeaVillager, TurnsTowardTheNearestVisibleEntity) {
  PropsWorld world(kSeaVillagerRoom);
  OfferVisibleNearest(world);
  auto villager = world.Place<BF_SeaVillageAni>(L"BF_seavillage", 5, 1);
  auto target = world.AddTarget(villager->x + 40.0f, villager->y);
  world.Step();
  EXPECT_EQ(villager->direction, 1);
  EXPECT_EQ(villager->animation, L"mc_seavillager_r");
  target->x = villager->x;  // straight above or below counts as not to the right
  target->y = villager->y - 30.0f;
  world.Step();
  EXPECT_EQ(villager->direction, 0);
  EXPECT_EQ(villager->animation, L"mc_seavillager_l");
  // Half a pixel is enough: the villager faces right only for a target strictly to its right.
  target->x = villager->x + 0.5f;
  world.Step();
  EXPECT_EQ(villager->direction, 1);

  // With nobody left, or without the service, it keeps its way; it never moves.
  world.RemoveTargets();
  world.Run(30);
  EXPECT_EQ(villager->direction, 1);
  // This target stands on the left, so a lookup still taking place would turn the villager to 0.
  world.AddTarget(villager->x - 40.0f, villager->y);
  world.table.FindNearestVisibleGlobalEntity = nullptr;
  world.Run(30);
  EXPECT_EQ(villager->direction, 1);
  EXPECT_FLOAT_EQ(villager->x, 88.0f);
  EXPECT_FLOAT_EQ(villager->y, 24.0f);
}

}  // namespace
