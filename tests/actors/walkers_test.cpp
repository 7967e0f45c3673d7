// The walking actors: their command and action tables, the walk and the per-frame order, riding a
// carrier, the look-up names, the robot's fish form, the King's swords, and bad script input.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "entity/objects/actor_walkers.h"
#include "tests/actors/actor_world.h"

namespace {

struct TableCase {
  const wchar_t* key;
  const wchar_t* command;
  int value;
  const wchar_t* animation;  // expected afterwards
  float vx;                  // expected afterwards (the actor had vx 0.75 before)
  int direction;             // expected afterwards
};

// One row per member and command, worked out from the members' tables. Every actor starts
// facing right (direction 1) with vx 0.75 and the animation "before".
const TableCase kTable[] = {
    {L"BF_curly_animate", L"normal", 0, L"mc_curly_stand_l", 0.0f, 0},
    {L"BF_curly_animate", L"walk", 0, L"mc_curly_move_l", -1.0f, 0},
    {L"BF_curly_animate", L"walk", 5, L"mc_curly_move_r", 1.0f, 5},
    {L"BF_curly_animate", L"back", 1, L"mc_curly_back_r", 0.0f, 1},
    {L"BF_curly_animate", L"--", 0, L"mc_curly_--", 0.0f, 0},
    {L"BF_curly_animate", L"topdraw", 0, L"before", 0.75f, 1},
    {L"BF_quote_animate", L"normal", 1, L"mc_quote_stand_r", 0.0f, 1},
    {L"BF_quote_animate", L"walk", 0, L"mc_quote_move_l", -1.0f, 0},
    {L"BF_quote_animate", L"back", 0, L"mc_quote_back_l", 0.0f, 0},
    {L"BF_quote_animate", L"lie", 0, L"mc_quote_lie_l", 0.0f, 0},
    {L"BF_quote_animate", L"bill", 0, L"mc_quote_bill", 0.75f, 0},
    {L"BF_king_animate", L"normal", 0, L"mc_king_stand_l", 0.0f, 0},
    {L"BF_king_animate", L"walk", 1, L"mc_king_move_r", 1.0f, 1},
    {L"BF_king_animate", L"back", 0, L"mc_king_back_l", 0.0f, 0},
    {L"BF_king_animate", L"sit_on_bed", 1, L"mc_king_sit_r", 0.0f, 1},
    {L"BF_king_animate", L"sit_atk", 0, L"mc_king_sit2_l", 0.75f, 1},
    {L"BF_king_animate", L"sit_atk", 3, L"mc_king_sit2_r", 0.75f, 1},
    {L"BF_sakamoto_sue_animate", L"normal", 0, L"mc_sakamotosue_stand_l", 0.0f, 0},
    {L"BF_sakamoto_sue_animate", L"walk", 0, L"mc_sakamotosue_move_l", -1.0f, 0},
    {L"BF_sakamoto_sue_animate", L"angry", 1, L"mc_sakamotosue_angry_r", 0.0f, 1},
    {L"BF_sakamoto_sue_animate", L"back", 0, L"before", 0.75f, 1},
    {L"BF_bluerobot_animate", L"normal", 1, L"mc_bluerobot_stand_r", 0.0f, 1},
    {L"BF_bluerobot_animate", L"walk", 0, L"mc_bluerobot_move_l", -1.0f, 0},
    {L"BF_bluerobot_animate", L"transform_fish", 0, L"mc_robotfish_stand_r", 0.75f, 1},
    {L"BF_bluerobot_animate", L"transform_back", 0, L"before", 0.75f, 1},
    {L"BF_itoh_animate", L"normal", 0, L"mc_itoh_stand_l", 0.0f, 0},
    {L"BF_itoh_animate", L"walk", 1, L"mc_itoh_move_r", 1.0f, 1},
    {L"BF_itoh_animate", L"hold_noodle", 0, L"before", 0.75f, 1},
    // Names compare exactly: nothing happens, the direction is not touched either.
    {L"BF_curly_animate", L"Walk", 0, L"before", 0.75f, 1},
    {L"BF_curly_animate", L"walk ", 0, L"before", 0.75f, 1},
    {L"BF_king_animate", L"", 0, L"before", 0.75f, 1},
};

TEST(WalkingActors, CommandTable) {
  for (const TableCase& c : kTable) {
    SCOPED_TRACE(win32::WideToUtf8(std::wstring(c.key) + L" \"" + c.command + L"\" " +
                                   std::to_wstring(c.value)));
    std::shared_ptr<Entity> e;
    BfEntityRegistry().Create(c.key, e);
    ASSERT_TRUE(e);
    e->direction = 1;
    e->vx = 0.75f;
    e->animation = L"before";
    e->Command(c.command, c.value);
    EXPECT_EQ(win32::WideToUtf8(e->animation), win32::WideToUtf8(c.animation));
    EXPECT_FLOAT_EQ(e->vx, c.vx);
    EXPECT_EQ(e->direction, c.direction);
    EXPECT_EQ(e->sheet, L"BF_BrackenfellMod");
    EXPECT_EQ(e->group, kGroupObject);
  }
}

TEST(WalkingActors, HitBoxesAndLayersAtConstruction) {
  for (const wchar_t* key : {L"BF_curly_animate", L"BF_quote_animate", L"BF_king_animate",
                             L"BF_sakamoto_sue_animate", L"BF_bluerobot_animate",
                             L"BF_itoh_animate"}) {
    SCOPED_TRACE(win32::WideToUtf8(key));
    std::shared_ptr<Entity> e;
    BfEntityRegistry().Create(key, e);
    EXPECT_EQ(e->collision.boxLeft, 5.0f);
    EXPECT_EQ(e->collision.boxTop, 6.0f);
    EXPECT_EQ(e->collision.boxRight, 5.0f);
    EXPECT_EQ(e->collision.boxBottom, 8.0f);
    EXPECT_TRUE(e->collision.collidesWithTiles);
    EXPECT_TRUE(e->collision.blockedBySolids);
  }
  auto curly = MakeByKey<BF_CurlyAni>(L"BF_curly_animate");
  EXPECT_EQ(curly->hiddenLayers, (std::set<int>{2, 3, 4, 5, 6, 7, 8, 9, 10}));
  curly->Command(L"show_machinegun", 1);
  EXPECT_EQ(curly->hiddenLayers.count(5), 0u);
  curly->Command(L"show_machinegun", 0);
  EXPECT_EQ(curly->hiddenLayers.count(5), 1u);
  auto quote = MakeByKey<BF_QuoteAni>(L"BF_quote_animate");
  quote->Command(L"show_missile", 7);
  EXPECT_EQ(quote->hiddenLayers.count(8), 0u);
  quote->Command(L"topdraw", 2);
  EXPECT_EQ(quote->drawLevel, 1);
  auto itoh = MakeByKey<BF_ItohAni>(L"BF_itoh_animate");
  EXPECT_EQ(itoh->hiddenLayers, std::set<int>{0});
  itoh->Command(L"hold_noodle", 0);
  EXPECT_TRUE(itoh->hiddenLayers.empty());
  itoh->Command(L"empty", 1);
  EXPECT_EQ(itoh->hiddenLayers, std::set<int>{0});
}

TEST(WalkingActors, QuoteBillShowsFrameByDirection) {
  auto quote = MakeByKey<BF_QuoteAni>(L"BF_quote_animate");
  quote->Command(L"bill", 1);
  EXPECT_EQ(quote->animation, L"mc_quote_bill");
  EXPECT_EQ(quote->frame, 1);
  quote->Command(L"bill", 0);
  EXPECT_EQ(quote->frame, 0);
}

TEST(WalkingActors, ActionsOfTwoHundredAndAboveIgnoredByItoh) {
  auto itoh = MakeByKey<BF_ItohAni>(L"BF_itoh_animate");
  itoh->SetAction(1, 1);
  itoh->SetAction(200, 0);
  itoh->SetAction(201, 0);
  EXPECT_EQ(itoh->direction, 1);
  EXPECT_EQ(itoh->walk.currentAction, 1);
  EXPECT_EQ(itoh->animation, L"mc_itoh_move_r");
  itoh->lookDirection = 1;
  itoh->Command(L"normal", 1);
  EXPECT_EQ(itoh->lookDirection, 0);
  EXPECT_EQ(itoh->animation, L"mc_itoh_stand_r");
}

TEST(WalkingActors, LookingUpAddsUToStandAndWalkOnly) {
  struct Case {
    const wchar_t* key;
    const wchar_t* command;
    int value;
    const wchar_t* animation;
  };
  const Case cases[] = {
      {L"BF_quote_animate", L"normal", 0, L"mc_quote_stand_lu"},
      {L"BF_quote_animate", L"normal", 1, L"mc_quote_stand_ru"},
      {L"BF_quote_animate", L"walk", 0, L"mc_quote_move_lu"},
      {L"BF_quote_animate", L"back", 0, L"mc_quote_back_l"},
      {L"BF_quote_animate", L"lie", 1, L"mc_quote_lie_r"},
      {L"BF_curly_animate", L"walk", 1, L"mc_curly_move_ru"},
      {L"BF_curly_animate", L"back", 1, L"mc_curly_back_r"},
      {L"BF_king_animate", L"normal", 0, L"mc_king_stand_lu"},
      {L"BF_king_animate", L"sit_on_bed", 0, L"mc_king_sit_l"},
      {L"BF_sakamoto_sue_animate", L"normal", 0, L"mc_sakamotosue_stand_l"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(win32::WideToUtf8(std::wstring(c.key) + L" " + c.command));
    std::shared_ptr<Entity> e;
    BfEntityRegistry().Create(c.key, e);
    e->lookDirection = -1;
    e->Command(c.command, c.value);
    EXPECT_EQ(win32::WideToUtf8(e->animation), win32::WideToUtf8(c.animation));
  }
}

TEST(WalkingActors, KingSitsElevenLeftAndSixUpEveryTime) {
  auto king = MakeByKey<BF_KingAni>(L"BF_king_animate");
  king->x = 100.0f;
  king->y = 50.0f;
  king->vx = 2.0f;
  king->Command(L"sit_on_bed", 0);
  EXPECT_EQ(king->x, 89.0f);
  EXPECT_EQ(king->y, 44.0f);
  EXPECT_EQ(king->vx, 0.0f);
  king->Command(L"sit_on_bed", 1);
  EXPECT_EQ(king->x, 78.0f);
  EXPECT_EQ(king->y, 38.0f);
  EXPECT_EQ(king->walk.currentAction, 4);
}

// Sitting on the bed holds the King where he sat, 6 px above the floor, for as long as he sits:
// no gravity, no speed; "normal" lets him fall back onto the floor.
TEST(WalkingActors, KingSittingOnTheBedStaysWhereHeSat) {
  ActorWorld world;
  auto king = world.PlaceAs<BF_KingAni>(At(L"BF_king_animate", 9, 8));  // (152, 136)
  ASSERT_TRUE(king);
  world.Run(3);
  ASSERT_EQ(king->y, 136.0f);
  king->Command(L"sit_on_bed", 1);
  for (int i = 0; i < 60; ++i) {
    world.Step();
    ASSERT_EQ(king->x, 141.0f) << i;
    ASSERT_EQ(king->y, 130.0f) << i;
    ASSERT_EQ(king->vy, 0.0f) << i;
  }
  EXPECT_EQ(king->animation, L"mc_king_sit_r");
  king->Command(L"normal", 1);
  world.Run(20);
  EXPECT_EQ(king->y, 136.0f);
  EXPECT_EQ(king->x, 141.0f);
  EXPECT_EQ(king->animation, L"mc_king_stand_r");
}

// "walk" with value 0 moves left at 1 px a frame from the second frame on; value 5 moves right.
TEST(WalkingActors, WalkSkipsTheFirstMoveThenKeepsTheSpeed) {
  for (int value : {0, 5}) {
    SCOPED_TRACE(value);
    ActorWorld world;
    auto curly = world.PlaceAs<BF_CurlyAni>(At(L"BF_curly_animate", 9, 8));
    ASSERT_TRUE(curly);
    EXPECT_EQ(curly->x, 152.0f);
    world.Run(5);
    EXPECT_EQ(curly->y, 136.0f);  // on the floor
    curly->Command(L"walk", value);
    const float sign = value == 0 ? -1.0f : 1.0f;
    world.Step();
    EXPECT_EQ(curly->x, 152.0f);  // the base move skipped once
    for (int i = 1; i <= 40; ++i) {
      world.Step();
      EXPECT_FLOAT_EQ(curly->x, 152.0f + sign * float(i));
    }
    EXPECT_EQ(curly->y, 136.0f);
    EXPECT_EQ(curly->animation, value == 0 ? L"mc_curly_move_l" : L"mc_curly_move_r");
    curly->Command(L"normal", value);
    world.Run(3);
    EXPECT_FLOAT_EQ(curly->x, 152.0f + sign * 40.0f);
    EXPECT_EQ(curly->vx, 0.0f);
  }
}

// Placed high, an actor falls under the standard gravity (0.140625 a frame, at most 2.498...).
TEST(WalkingActors, FallsUnderGravityToTheFloor) {
  ActorWorld world;
  auto sue = world.PlaceAs<BF_SakamotoSueAni>(At(L"BF_sakamoto_sue_animate", 5, 2));
  ASSERT_TRUE(sue);
  EXPECT_EQ(sue->y, 40.0f);
  world.Step();
  EXPECT_FLOAT_EQ(sue->vy, 0.140625f);
  world.Run(80);
  EXPECT_EQ(sue->y, 136.0f);
  EXPECT_TRUE(sue->collision.blockedBottom);
}

// The carrier's velocity is added after the actor's own work and taken off first the next
// frame: the robot, which zeroes its x speed every frame while not walking, rides a sliding
// carrier.
TEST(WalkingActors, StandingOnACarrierIsCarried) {
  ActorWorld world;
  auto robot = world.PlaceAs<BF_BlueRobotAni>(At(L"BF_bluerobot_animate", 6, 4));  // (104, 72)
  ASSERT_TRUE(robot);
  auto carrier = world.AddCarrier(robot, 104.0f, 100.0f, 0.5f);  // top edge y 96
  world.Run(20);
  ASSERT_FLOAT_EQ(robot->y, 88.0f);  // standing on the carrier
  const float carrierX = carrier->x, robotX = robot->x;
  world.Run(30);
  EXPECT_FLOAT_EQ(carrier->x - carrierX, 15.0f);
  EXPECT_NEAR(robot->x - robotX, 15.0f, 0.51f);
  EXPECT_FLOAT_EQ(robot->y, 88.0f);
}

TEST(WalkingActors, BlueRobotWalksOnAsAFish) {
  ActorWorld world;
  auto robot = world.PlaceAs<BF_BlueRobotAni>(At(L"BF_bluerobot_animate", 5, 8));
  ASSERT_TRUE(robot);
  world.Run(3);
  robot->Command(L"walk", 1);
  world.Run(3);
  const float x0 = robot->x;
  robot->Command(L"transform_fish", 0);
  EXPECT_EQ(robot->direction, 1);             // not stored
  EXPECT_EQ(robot->walk.currentAction, 1);    // kept
  EXPECT_EQ(robot->animation, L"mc_robotfish_stand_r");
  EXPECT_EQ(robot->collision.boxTop, 4.0f);
  EXPECT_EQ(robot->collision.boxBottom, 4.0f);
  world.Run(10);
  EXPECT_FLOAT_EQ(robot->x, x0 + 10.0f);      // walking on as a fish
  robot->Command(L"transform_back", 0);
  EXPECT_EQ(robot->walk.currentAction, 0);
  EXPECT_EQ(robot->animation, L"mc_robotfish_stand_r");  // kept until the next pose
  EXPECT_EQ(robot->collision.boxBottom, 8.0f);
  world.Step();
  EXPECT_EQ(robot->vx, 0.0f);  // not walking: held still
  // Smog puffs: three on each change.
  size_t smog = 0;
  for (const auto& s : world.spawns) smog += s.parent.lock() == robot ? 1 : 0;
  EXPECT_GE(smog, 6u);
}

TEST(WalkingActors, SecondSwordFollowsTheFirstStaysAndRemovalTakesTheFollowedOne) {
  ActorWorld world;
  auto king = world.PlaceAs<BF_KingAni>(At(L"BF_king_animate", 9, 8));  // (152, 136)
  ASSERT_TRUE(king);
  world.Run(3);
  king->Command(L"show_sword", 1);
  auto first = king->sword.lock();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->x, 160.0f);
  EXPECT_EQ(first->y, 138.0f);
  king->Command(L"walk", 0);
  world.Run(11);  // ten frames of walking after the skipped one
  EXPECT_FLOAT_EQ(king->x, 142.0f);
  EXPECT_FLOAT_EQ(first->x, 134.0f);  // follows on the left while facing left
  EXPECT_EQ(first->direction, 0);
  king->Command(L"show_sword", 0);
  auto second = king->sword.lock();
  ASSERT_TRUE(second);
  ASSERT_NE(second, first);
  world.Run(5);
  EXPECT_FLOAT_EQ(first->x, 134.0f);  // left where it was
  EXPECT_FLOAT_EQ(second->x, king->x - 8.0f);
  EXPECT_FLOAT_EQ(second->y, king->y + 2.0f);
  king->Command(L"topdraw", 1);
  EXPECT_EQ(second->drawLevel, 1);
  EXPECT_EQ(first->drawLevel, 0);
  king->Remove();
  EXPECT_FALSE(king->alive);
  EXPECT_FALSE(second->alive);
  EXPECT_TRUE(first->alive);
}

TEST(WalkingActors, ExtremeScriptValuesStayFinite) {
  ActorWorld world;
  auto curly = world.PlaceAs<BF_CurlyAni>(At(L"BF_curly_animate", 9, 8));
  auto king = world.PlaceAs<BF_KingAni>(At(L"BF_king_animate", 12, 8));
  for (int value : {INT_MIN, INT_MAX}) {
    curly->Command(L"walk", value);
    world.Run(20);
    EXPECT_EQ(curly->direction, value);
    EXPECT_TRUE(std::isfinite(curly->x));
  }
  for (int i = 0; i < 1000; ++i) king->Command(L"sit_on_bed", i);
  EXPECT_FLOAT_EQ(king->x, 200.0f - 11000.0f);
  world.Run(20);
  EXPECT_TRUE(std::isfinite(king->x) && std::isfinite(king->y));
  // 10,800 px left of the map: a cut-scene actor stays there for the scripts.
  EXPECT_TRUE(king->alive);
}

// The blink: one chance in 121 a frame; the eyes then stay shut (frame 1) 8 frames, or longer
// when a new blink starts meanwhile. Standing only (Curly), in every action (King).
TEST(WalkingActors, BlinksHoldFrameOneForEightFrames) {
  win32::CrtSrand(3);
  ActorWorld world;
  auto curly = world.PlaceAs<BF_CurlyAni>(At(L"BF_curly_animate", 5, 8));
  auto king = world.PlaceAs<BF_KingAni>(At(L"BF_king_animate", 12, 8));
  king->Command(L"back", 0);
  std::vector<int> frames[2];
  for (int i = 0; i < 3000; ++i) {
    world.Step();
    frames[0].push_back(curly->frame);
    frames[1].push_back(king->frame);
  }
  for (const auto& f : frames) {
    int blinks = 0;
    size_t i = 0;
    while (i < f.size()) {
      ASSERT_LE(f[i], 1);
      size_t j = i;
      while (j < f.size() && f[j] == f[i]) ++j;
      if (f[i] == 1 && j < f.size()) {
        EXPECT_GE(j - i, 8u);
        ++blinks;
      }
      i = j;
    }
    EXPECT_GT(blinks, 5);  // about 3000 / 121
  }
  curly->Command(L"walk", 1);
  curly->frame = 3;
  world.Step();
  EXPECT_EQ(curly->frame, 3);  // walking: no blink writes the frame
}

}  // namespace
