// The posed and stationary actors: the counter actors' placement pose, the frog's reaction
// distance, Tap's eye layers, Redhead's rise, Ironhead's float height and the banknote's arc.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "entity/objects/actor_posed.h"
#include "tests/actors/actor_world.h"

namespace {

TEST(PosedActors, CounterActorsStandBehindTheCounterFromThePlacement) {
  for (const wchar_t* key : {L"BF_gunsmith_animate", L"BF_igor_animate", L"BF_megane_animate",
                             L"BF_pastrychef_animate"}) {
    SCOPED_TRACE(win32::WideToUtf8(key));
    ActorWorld world;
    auto inCounter = world.PlaceAs<BF_CounterAni>(At(key, 5, 8).Lr().Arg(L"in_counter"));
    auto plain = world.PlaceAs<BF_CounterAni>(At(key, 9, 8).Arg(L"normal"));
    ASSERT_TRUE(inCounter && plain);
    EXPECT_EQ(inCounter->y, 133.0f);
    EXPECT_EQ(inCounter->drawBefore, 1);
    EXPECT_EQ(inCounter->direction, 1);
    EXPECT_TRUE(inCounter->load.arg.empty());
    EXPECT_EQ(plain->y, 136.0f);
    EXPECT_TRUE(plain->load.arg.empty());
    EXPECT_FALSE(inCounter->collision.collidesWithTiles);
    world.Run(30);
    EXPECT_EQ(inCounter->y, 133.0f);  // never moves
    inCounter->Command(L"leave_counter", 0);
    EXPECT_EQ(inCounter->y, 136.0f);
    EXPECT_EQ(inCounter->drawBefore, 0);
    inCounter->Command(L"in_counter", 0);
    inCounter->Command(L"in_counter", 0);
    EXPECT_EQ(inCounter->y, 130.0f);
  }
  auto igor = MakeByKey<BF_IgorAni>(L"BF_igor_animate");
  igor->SetAction(0, 1);
  EXPECT_EQ(igor->animation, L"mc_igor_stand_r");
  igor->SetAction(3, 1);
  igor->frame = 4;
  igor->direction = 0;
  igor->Update();
  EXPECT_EQ(igor->frame, 4);  // not in action 0: no blink, no turn
  EXPECT_EQ(igor->animation, L"mc_igor_stand_r");
  igor->Command(L"normal", 0);
  igor->Update();
  EXPECT_EQ(igor->animation, L"mc_igor_stand_l");
  EXPECT_LE(igor->frame, 1);
}

// Frame 1 with a player less than 64 px to the side and less than 16 px above or below.
TEST(PosedActors, FrogReactsToTheNearestPlayerInsideItsBox) {
  struct Case {
    float dx, dy;
    int frame;
  };
  const Case cases[] = {{63, -15, 1}, {-63, 15, 1}, {64, -15, 0}, {63, -16, 0}, {0, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + " " + std::to_string(c.dy));
    ActorWorld world;
    world.UseGlobalMap();
    auto frog = world.PlaceAs<BF_FrogAni>(At(L"BF_frog_animate", 8, 5));  // (136, 88)
    ASSERT_TRUE(frog);
    world.AddTarget(136.0f + c.dx, 88.0f + c.dy);
    world.Run(2);
    EXPECT_EQ(frog->frame, c.frame);
    EXPECT_EQ(frog->y, 88.0f);
  }
  auto frog = MakeByKey<BF_FrogAni>(L"BF_frog_animate");
  EXPECT_EQ(frog->hiddenLayers, std::set<int>{1});
  frog->Command(L"lose_item", 1);
  EXPECT_EQ(frog->hiddenLayers, std::set<int>{0});
  EXPECT_EQ(frog->animation, L"mc_frog_r");
  frog->Command(L"retrieve_item", 0);
  EXPECT_EQ(frog->hiddenLayers, std::set<int>{1});
  frog->Update();  // no services: nobody near
  EXPECT_EQ(frog->frame, 0);
}

TEST(PosedActors, TapLooksWithItsEyeLayersFacingLeft) {
  struct Case {
    const wchar_t* command;
    std::set<int> hidden;
  };
  const Case cases[] = {
      {L"normal_look", {0, 1, 2, 3}}, {L"left_look", {0, 1, 2}},   {L"right_look", {0, 1, 3}},
      {L"down_look", {0, 2, 3}},      {L"dead_fish_eyes", {1, 2, 3}},
  };
  for (const Case& c : cases) {
    auto tap = MakeByKey<BF_TapAni>(L"BF_tap_animate");
    tap->direction = 1;
    tap->Command(c.command, 1);
    EXPECT_EQ(tap->hiddenLayers, c.hidden) << win32::WideToUtf8(c.command);
    EXPECT_EQ(tap->direction, 0);
    EXPECT_EQ(tap->currentAction, 0);
  }
  auto tap = MakeByKey<BF_TapAni>(L"BF_tap_animate");
  tap->Command(L"defeated", 1);
  EXPECT_EQ(tap->animation, L"mc_tap_defeated");
  EXPECT_EQ(tap->currentAction, 6);
}

TEST(PosedActors, TapRunsItsArgumentOnTheFirstStandOnly) {
  ActorWorld world;
  auto tap = world.PlaceAs<BF_TapAni>(At(L"BF_tap_animate", 5, 8).Arg(L"left_look"));
  ASSERT_TRUE(tap);
  EXPECT_EQ(tap->hiddenLayers, (std::set<int>{0, 1, 2}));
  EXPECT_EQ(tap->animation, L"mc_tap_stand");
  tap->load.arg = L"down_look";
  tap->SetAction(0, 1);
  EXPECT_EQ(tap->hiddenLayers, (std::set<int>{0, 1, 2}));  // not run again
  const float y = tap->y;
  world.Run(10);
  EXPECT_EQ(tap->y, y);  // it never steps
}

// From rest, "die" rises by 1/256 px a frame more each frame: vy -1 after 256 frames, no further.
TEST(PosedActors, RedheadDieRisesToOnePixelAFrame) {
  auto red = MakeByKey<BF_RedheadAni>(L"BF_redhead_animate");
  red->y = 1000.0f;
  red->Command(L"die", 1);
  EXPECT_EQ(red->animation, L"mc_ironhead_red_lie");
  EXPECT_EQ(red->animationSpeed, 0.0f);
  for (int i = 0; i < 255; ++i) red->Update();
  EXPECT_FLOAT_EQ(red->vy, -255.0f / 256.0f);
  red->Update();
  EXPECT_EQ(red->vy, -1.0f);
  red->Update();
  EXPECT_EQ(red->vy, -1.0f);
  red->Command(L"slow", 0);
  EXPECT_EQ(red->animationSpeed, 0.25f);
  red->Command(L"normal", 0);
  EXPECT_EQ(red->vy, 0.0f);
  EXPECT_EQ(red->animation, L"mc_redhead_l");
}

TEST(PosedActors, IronheadFloatsAboutTheHeightOfTheLastNormal) {
  auto iron = MakeByKey<BF_IronheadAni>(L"BF_ironhead_animate");
  iron->y = 500.0f;
  iron->SetAction(0, 1);
  EXPECT_EQ(iron->homeY, 500.0f);
  EXPECT_EQ(iron->vy, -0.5f);
  iron->Command(L"normal", 0);  // already floating: turns only
  EXPECT_EQ(iron->direction, 0);
  EXPECT_EQ(iron->animation, L"mc_ironhead_r");
  iron->Command(L"swim", 1);
  EXPECT_EQ(iron->vx, 1.0f);
  iron->Update();
  EXPECT_EQ(iron->x, 0.0f);  // the first move skipped
  iron->y = 400.0f;
  iron->Command(L"swim_stop", 1);
  EXPECT_EQ(iron->homeY, 500.0f);
  EXPECT_EQ(iron->currentAction, 0);
  float lowest = iron->y;
  for (int i = 0; i < 400; ++i) {
    iron->Update();
    lowest = std::max(lowest, iron->y);
  }
  EXPECT_GT(lowest, 500.0f);  // bobbed down through the old height
  iron->Command(L"struggle_dyed", 0);
  EXPECT_EQ(iron->animation, L"mc_ironhead_struggle_dyed");
  EXPECT_EQ(iron->vx, 0.0f);
}

// vy -1 grows by a tenth of 0.140625 a frame: after 71 frames vy is -0.0015625, after 72 it is
// +0.0125, so the note rises for 71 frames and then sinks.
TEST(PosedActors, BillRisesSeventyOneFramesThenSinks) {
  ActorWorld world;
  auto bill = world.PlaceAs<BF_Bill>(At(L"BF_bill", 8, 5));  // (136, 88)
  ASSERT_TRUE(bill);
  EXPECT_EQ(bill->animation, L"ls_bill");
  std::vector<float> ys;
  for (int i = 0; i < 200; ++i) {
    world.Step();
    ys.push_back(bill->y);
  }
  const size_t top = size_t(std::min_element(ys.begin(), ys.end()) - ys.begin());
  EXPECT_EQ(top + 1, 71u);
  EXPECT_GT(ys[199], ys[150]);  // sinking
  EXPECT_GT(bill->vy, 0.0f);
}

// "CNP" copies the old record, its argument included, after the new actor's first SetAction:
// the argument runs once, at the next SetAction.
TEST(PosedActors, ReplacementRunsTheOldArgumentAtItsNextAction) {
  ActorWorld world;
  auto old = world.PlaceRecord(At(L"BF_quote_animate", 6, 8).Event(L"Shop").Arg(L"in_counter"));
  ASSERT_TRUE(old);
  world.Run(3);
  world.res.ReplaceEventEntities(L"Shop", L"BF_igor_animate", 0);
  world.Step();
  std::shared_ptr<BF_CounterAni> igor;
  for (const auto& e : world.Layer().objects) {
    if (auto c = std::dynamic_pointer_cast<BF_CounterAni>(e)) igor = c;
  }
  ASSERT_TRUE(igor);
  EXPECT_EQ(igor->load.arg, L"in_counter");
  const float y = igor->y;
  igor->SetAction(0, 1);
  EXPECT_EQ(igor->y, y - 3.0f);
  EXPECT_EQ(igor->drawBefore, 1);
  EXPECT_TRUE(igor->load.arg.empty());
  igor->SetAction(0, 1);
  EXPECT_EQ(igor->y, y - 3.0f);
}

}  // namespace
