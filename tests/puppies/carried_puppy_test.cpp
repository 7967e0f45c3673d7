// The carried puppy on its holder (placement, facing, no lag), dropping and finding holders,
// drawing nothing without one, barking at bark marks and real doors, the bark mark's box from
// its argument, and the lifted "AI" icon of a partner-driven holder.
#include <gtest/gtest.h>

#include <cmath>

#include "entity/characters/ai/ai_partner.h"
#include "entity/characters/ai/bf_mychar_ai.h"
#include "entity/objects/carried/puppy_carried.h"
#include "tests/characters/ai_test_host.h"
#include "tests/puppies/puppy_world.h"

namespace {

const std::vector<std::string> kRoom = {
    "####################",
    "#..................#",
    "#..................#",
    "#..................#",
    "####################",
};

// A holder that carries on its back 3 px forward and 2 px up.
class TestHolder : public TestTarget {
 public:
  void GetCarryOffset(float& dx, float& dy) override {
    dx = 3.0f;
    dy = -2.0f;
  }
};

std::shared_ptr<TestHolder> AddHolder(PropsWorld& world, float x, float y, int facing,
                                      const wchar_t* animation) {
  auto h = std::make_shared<TestHolder>();
  h->x = h->prevX = x;
  h->y = h->prevY = y;
  h->direction = facing;
  h->animation = animation;
  h->services = &world.table;
  h->OnAdded(h);
  world.targets.push_back(h);
  world.globals[L"player" + std::to_wstring(world.targets.size())] = h;
  return h;
}

std::shared_ptr<BF_PuppyCarried> PlaceCarried(PropsWorld& world, const wchar_t* arg) {
  return std::dynamic_pointer_cast<BF_PuppyCarried>(
      world.PlaceRecord(At(L"BF_puppy_carried", 2, 2).Arg(arg)));
}

TEST(CarriedPuppy, SitsOnItsHolderBackWithoutLag) {
  for (const int facing : {0, 1}) {
    SCOPED_TRACE(facing);
    PropsWorld world(kRoom);
    world.UseGlobalMap();
    auto holder = AddHolder(world, 100.0f, 50.0f, facing, L"mc_king_walk_r");
    holder->path = {{102.0f, 51.0f}, {104.0f, 52.0f}};
    auto puppy = PlaceCarried(world, L"mc_king_");
    ASSERT_TRUE(puppy);
    world.Step();
    const float back = facing == 0 ? 4.0f : -4.0f;
    EXPECT_FLOAT_EQ(puppy->x, 102.0f + back + 3.0f);
    EXPECT_FLOAT_EQ(puppy->prevX, 100.0f + back + 3.0f);
    EXPECT_FLOAT_EQ(puppy->y, 51.0f - 10.0f - 2.0f);
    EXPECT_FLOAT_EQ(puppy->prevY, 50.0f - 12.0f);
    EXPECT_EQ(puppy->direction, facing);
    EXPECT_EQ(puppy->animation, facing == 0 ? L"ls_puppy_carried_l" : L"ls_puppy_carried_r");
    world.Step();
    EXPECT_FLOAT_EQ(puppy->x, 104.0f + back + 3.0f);
    EXPECT_FLOAT_EQ(puppy->prevX, 102.0f + back + 3.0f);
  }
}

TEST(CarriedPuppy, DropsAHiddenOrRemovedHolderAndSearchesAgain) {
  PropsWorld world(kRoom);
  world.UseGlobalMap();
  auto first = AddHolder(world, 100.0f, 50.0f, 0, L"mc_king_stand_l");
  auto second = AddHolder(world, 200.0f, 50.0f, 1, L"mc_king_carry_r");
  auto puppy = PlaceCarried(world, L"mc_king_");
  world.Step();
  EXPECT_EQ(puppy->holder.lock(), first);  // the first of the global map
  first->hidden = 1;
  world.Step();
  EXPECT_EQ(puppy->holder.lock(), second);
  EXPECT_FLOAT_EQ(puppy->x, 200.0f - 4.0f + 3.0f);
  first->hidden = 0;
  world.Step();
  EXPECT_EQ(puppy->holder.lock(), second);  // a kept holder stays
  second->alive = 0;
  world.Step();
  EXPECT_EQ(puppy->holder.lock(), first);
  first->alive = 0;
  world.Step();
  EXPECT_EQ(puppy->holder.lock(), nullptr);
  EXPECT_EQ(puppy->animation, L"");  // nothing drawn
  const float x = puppy->x;
  world.Run(5);
  EXPECT_FLOAT_EQ(puppy->x, x);
}

// Putting it down is the holder leaving its carrying pictures: the puppy goes to the next one
// that shows them, or draws nothing, and the holder's return to them takes it up again.
TEST(CarriedPuppy, HolderLeavingItsCarryingPicturesPutsItDown) {
  PropsWorld world(kRoom);
  world.UseGlobalMap();
  auto king = AddHolder(world, 100.0f, 50.0f, 0, L"mc_king_carry_l");
  auto puppy = PlaceCarried(world, L"mc_king_carry");
  world.Step();
  ASSERT_EQ(puppy->holder.lock(), king);
  king->animation = L"mc_king_walk_l";
  world.Step();
  EXPECT_EQ(puppy->holder.lock(), nullptr);
  EXPECT_EQ(puppy->animation, L"");
  auto second = AddHolder(world, 200.0f, 50.0f, 1, L"mc_king_carry_r");
  world.Step();
  EXPECT_EQ(puppy->holder.lock(), second);
  EXPECT_FLOAT_EQ(puppy->x, 200.0f - 4.0f + 3.0f);
  king->animation = L"mc_king_carry_l";
  second->animation = L"mc_king_stand_r";
  world.Step();
  EXPECT_EQ(puppy->holder.lock(), king);
  EXPECT_FLOAT_EQ(puppy->x, 100.0f + 4.0f + 3.0f);
}

// After a search that found nothing, every way a holder can come among the layer's objects is
// seen in the very frame it comes: a name taken by assignment or by appending, a new entity in
// the list, a hidden one that shows itself.
TEST(CarriedPuppy, FindsAHolderInTheFrameItComesAfterAnEmptySearch) {
  enum How { kAssigned, kAppended, kAdded, kShown };
  for (const How how : {kAssigned, kAppended, kAdded, kShown}) {
    SCOPED_TRACE(int(how));
    PropsWorld world(kRoom);
    world.UseGlobalMap();
    AddHolder(world, 50.0f, 50.0f, 0, L"mc_quote_walk_l");
    auto puppy = PlaceCarried(world, L"mc_king_");
    auto king = std::make_shared<Entity>();
    king->x = king->prevX = 150.0f;
    king->y = king->prevY = 40.0f;
    king->animation = how == kShown || how == kAdded ? L"mc_king_stand_l" : L"mc_";
    king->hidden = how == kShown ? 1 : 0;
    if (how != kAdded) world.Layer().objects.push_back(king);
    world.Run(3);
    ASSERT_EQ(puppy->holder.lock(), nullptr);
    switch (how) {
      case kAssigned: king->animation = L"mc_king_stand_l"; break;
      case kAppended: king->animation += L"king_stand_l"; break;
      case kAdded: world.Layer().objects.push_back(king); break;
      case kShown: king->hidden = 0; break;
    }
    world.Step();
    EXPECT_EQ(puppy->holder.lock(), king);
    EXPECT_FLOAT_EQ(puppy->x, 154.0f);
  }
}

TEST(CarriedPuppy, FallsBackToItsLayersObjectsButNeverItself) {
  PropsWorld world(kRoom);
  world.UseGlobalMap();
  AddHolder(world, 50.0f, 50.0f, 0, L"mc_quote_walk_l");  // no "y" in it
  // Its own picture, "ls_puppy_carried_l", contains the argument's letter too.
  auto puppy = PlaceCarried(world, L"y");
  auto bench = std::make_shared<Entity>();
  bench->x = bench->prevX = 150.0f;
  bench->y = bench->prevY = 40.0f;
  bench->animation = L"xy";
  world.Layer().objects.push_back(bench);  // after the puppy
  world.Run(2);
  EXPECT_EQ(puppy->holder.lock(), bench);
  EXPECT_FLOAT_EQ(puppy->x, 154.0f);
  EXPECT_FLOAT_EQ(puppy->y, 30.0f);
  EXPECT_EQ(puppy->animation, L"ls_puppy_carried_l");
  bench->hidden = 1;
  world.Step();
  EXPECT_EQ(puppy->holder.lock(), nullptr);
  EXPECT_EQ(puppy->animation, L"");
  EXPECT_FLOAT_EQ(puppy->x, 154.0f);
  bench->hidden = 0;
  world.Step();
  EXPECT_EQ(puppy->holder.lock(), bench);
}

TEST(CarriedPuppy, WithoutArgumentOrMapServiceItNeverFindsAHolder) {
  for (const bool withMap : {true, false}) {
    SCOPED_TRACE(withMap);
    PropsWorld world(kRoom);
    if (withMap) world.UseGlobalMap();
    AddHolder(world, 100.0f, 50.0f, 0, L"mc_king_walk_l");
    auto puppy = PlaceCarried(world, withMap ? L"" : L"mc_king_");
    const float x = puppy->x, y = puppy->y;
    world.Run(10);
    EXPECT_EQ(puppy->holder.lock(), nullptr);
    EXPECT_EQ(puppy->animation, L"");
    EXPECT_FLOAT_EQ(puppy->x, x);
    EXPECT_FLOAT_EQ(puppy->y, y);
  }
}

TEST(CarriedPuppy, BarksAtBarkMarksAndRealDoors) {
  struct Case {
    bool mark, door;
    std::vector<int> barks;
  } cases[] = {
      // The stage files new entities in its quadtree during its first step, so the puppy
      // touches nothing before its second frame: a bark every 20th frame from there.
      {true, false, {20}},
      {false, true, {20}},
      {true, true, {10, 18}},  // two at once: two steps a frame
      {false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mark) + std::to_string(c.door));
    NoBlinkFor(21);
    PropsWorld world(kRoom);
    auto puppy = PlaceCarried(world, L"");
    if (c.mark) world.PlaceRecord(At(L"BF_puppybarkmark", 2, 2));
    auto door = world.PlaceRecord(At(L"BF_door", 2, 2));
    if (c.door) door->load.arg2 = L"realDoor";
    world.Run(21);
    EXPECT_EQ(world.SoundFrames(L"BF_105_puppy_bark"), c.barks);
  }
}

TEST(BarkMark, BoxFromExactlyFourNumbers) {
  struct Case {
    const wchar_t* arg;
    float left, right, up, down;
  } cases[] = {
      {L"", 8, 8, 8, 8},
      {L"1 2 3 4", 1, 2, 3, 4},
      {L"  20\t-3 0 16 ", 20, -3, 0, 16},
      {L"1,2,3,4", 8, 8, 8, 8},
      {L"1 2 3", 8, 8, 8, 8},
      {L"1 2 3 4 5", 8, 8, 8, 8},
      {L"2147483647 -2147483648 0 0", 2147483647.0f, -2147483648.0f, 0, 0},
      {L"x y z w", 8, 8, 8, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(win32::WideToUtf8(c.arg));
    PropsWorld world(kRoom);
    auto mark = world.PlaceRecord(At(L"BF_puppybarkmark", 3, 2).Arg(c.arg));
    ASSERT_TRUE(mark);
    world.Run(3);
    const EntityCollision& box = mark->collision;
    EXPECT_FLOAT_EQ(box.boxLeft, c.left);
    EXPECT_FLOAT_EQ(box.boxRight, c.right);
    EXPECT_FLOAT_EQ(box.boxTop, c.up);
    EXPECT_FLOAT_EQ(box.boxBottom, c.down);
    EXPECT_TRUE(std::isfinite(box.boxLeft + box.boxRight + box.boxTop + box.boxBottom));
    EXPECT_TRUE(mark->sheet.empty());
  }
}

TEST(CarriedPuppy, LiftsThePartnerAiIconAndSetsItBack) {
  AiTestHost host;
  auto king = host.AddCharacter(L"king", 100.0f, 50.0f);
  king->animation = L"mc_king_carry_l";
  auto ai = host.AttachAi<BF_MyCharAi>(king, L"BF_mychar_ai");
  ASSERT_TRUE(ai);
  auto icon = std::dynamic_pointer_cast<BF_MyCharAi_Icon>(ai->icon.lock());
  ASSERT_TRUE(icon);

  std::shared_ptr<Entity> made;
  BfEntityRegistry().Create(L"BF_puppy_carried", made);
  auto puppy = std::dynamic_pointer_cast<BF_PuppyCarried>(made);
  ASSERT_TRUE(puppy);
  puppy->load.arg = L"mc_king_";
  host.Place(host.mainLayer, puppy, L"BF_puppy_carried", 0.0f, 0.0f);
  puppy->Update();
  EXPECT_FLOAT_EQ(puppy->x, 104.0f);
  EXPECT_FLOAT_EQ(puppy->y, 40.0f);
  EXPECT_EQ(icon->offsetX, 0);
  EXPECT_EQ(icon->offsetY, -10);

  king->hidden = 1;  // dropped, nothing else to carry it
  puppy->Update();
  EXPECT_EQ(icon->offsetY, 0);
  EXPECT_EQ(puppy->animation, L"");
  king->hidden = 0;
  puppy->Update();
  EXPECT_EQ(icon->offsetY, -10);

  host.mainLayer->objects.remove(puppy);
  made.reset();
  puppy.reset();  // destroyed while carried
  EXPECT_EQ(icon->offsetX, 0);
  EXPECT_EQ(icon->offsetY, 0);
}

}  // namespace
