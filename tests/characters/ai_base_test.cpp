// The base partner AI ("BF_mychar_ai") stepped by hand on the AI host: binding and removal, the
// input masks, goal choice and tolerances, markers, holds and replay, stations and routes.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ai_test_host.h"
#include "entity/characters/ai/ai_partner.h"
#include "entity/characters/ai/bf_mychar_ai.h"

namespace {

constexpr uint32_t kUp = 0x1, kLeft = 0x4, kRight = 0x8, kJump = 0x40, kSwitch = 0x2000;

// One frame: the host clears the word as the input reader of an AI-driven character would, with
// `keep` left in it, then the AI steps.
uint32_t Frame(BF_MyCharAi& ai, MyCharEntity& c, uint32_t keep = 0) {
  c.inputBits = keep;
  ai.Update();
  return c.inputBits;
}

struct Fixture {
  AiTestHost host;
  std::shared_ptr<MyCharEntity> c;
  std::shared_ptr<MyCharEntity> p1;
  std::shared_ptr<BF_MyCharAi> ai;

  // Player 1 at (p1x, p1y), the AI-driven character at (100, 100).
  explicit Fixture(float p1x = 300.0f, float p1y = 100.0f, bool withRecordLayer = false) {
    p1 = host.AddCharacter(L"p1", p1x, p1y);
    host.player1 = p1;
    if (withRecordLayer) record = host.AddLayer(L"ai_record");
    c = host.AddCharacter(L"partner", 100.0f, 100.0f);
    c->life = c->maxLife = 10;
    c->meter = c->maxMeter = 10;
    ai = host.AttachAi<BF_MyCharAi>(c, L"BF_mychar_ai");
  }
  EntityLayer* record = nullptr;
};

// ---- binding and removal -------------------------------------------------------------------

TEST(MyCharAi, BindsToItsCharacterWithTheIconAndTheBox) {
  Fixture f;
  ASSERT_TRUE(f.ai);
  EXPECT_EQ(f.ai->owner.lock(), f.c);
  EXPECT_TRUE(f.ai->alive);
  // Bound, it stands above the character already: its first touching list sees the markers
  // there.
  EXPECT_EQ(f.ai->x, 100.0f);
  EXPECT_EQ(f.ai->y, 84.0f);
  EXPECT_EQ(f.ai->prevY, 84.0f);
  EXPECT_EQ(f.ai->collision.boxLeft, 6.0f);
  EXPECT_EQ(f.ai->collision.boxTop, 8.0f);
  EXPECT_EQ(f.ai->collision.boxRight, 6.0f);
  EXPECT_EQ(f.ai->collision.boxBottom, 36.0f);
  auto icons = f.host.SpawnedOf<BF_MyCharAi_Icon>();
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(f.ai->icon.lock(), icons[0]);
  EXPECT_EQ(icons[0]->sheet, L"sys_obj");

  f.c->x = 140.0f;
  f.c->prevX = 138.0f;
  Frame(*f.ai, *f.c);
  EXPECT_EQ(f.ai->x, 140.0f);
  EXPECT_EQ(f.ai->y, 84.0f);
  EXPECT_EQ(f.ai->prevX, 138.0f);
  EXPECT_EQ(icons[0]->x, 140.0f);
  EXPECT_EQ(icons[0]->y, 84.0f);
  EXPECT_EQ(icons[0]->animation, L"ai");
  f.host.eventsQueued = true;
  Frame(*f.ai, *f.c);
  EXPECT_EQ(icons[0]->animation, L"");
  f.host.eventsQueued = false;
  f.c->hidden = 1;
  Frame(*f.ai, *f.c);
  EXPECT_EQ(icons[0]->animation, L"");
}

TEST(MyCharAi, LoadedFollowTargetIdBecomesTheFollowTarget) {
  AiTestHost host;
  auto leader = host.AddCharacter(L"leader", 10.0f, 10.0f);
  auto c = host.AddCharacter(L"partner", 100.0f, 100.0f);
  c->aiFollowTarget = L"leader";
  auto ai = host.AttachAi<BF_MyCharAi>(c, L"BF_mychar_ai");
  EXPECT_EQ(c->owner.lock(), leader);
  EXPECT_EQ(ai->owner.lock(), c);
  // Player 1 of a map test is registered as "player1" without carrying that id itself.
  auto p1 = host.AddCharacter(L"player1", 0.0f, 0.0f);
  p1->globalId.clear();
  auto other = host.AddCharacter(L"other", 50.0f, 100.0f);
  other->aiFollowTarget = L"player1";
  host.AttachAi<BF_MyCharAi>(other, L"BF_mychar_ai");
  EXPECT_EQ(other->owner.lock(), p1);
}

TEST(MyCharAi, WithoutItsCharacterItRemovesItselfAndLeavesNoIcon) {
  AiTestHost host;
  auto c = host.AddCharacter(L"partner", 100.0f, 100.0f);
  std::shared_ptr<Entity> ai;
  BfEntityRegistry().Create(L"BF_mychar_ai", ai);
  ai->services = &host.table;
  ai->OnAdded(ai);  // nobody names it as controller
  EXPECT_FALSE(ai->alive);
  EXPECT_TRUE(host.SpawnedOf<BF_MyCharAi_Icon>().empty());
}

TEST(MyCharAi, ClearingAiEnabledRemovesTheAiAndItsIconInTheSameFrame) {
  Fixture f;
  auto icon = f.ai->icon.lock();
  f.c->aiEnabled = 0;
  Frame(*f.ai, *f.c, kRight);
  EXPECT_FALSE(f.ai->alive);
  EXPECT_FALSE(icon->alive);
  EXPECT_TRUE(f.c->aiController.expired());
  EXPECT_EQ(f.c->inputBits, kRight);  // a removed AI no longer writes the word
}

// ---- goals and tolerances ------------------------------------------------------------------

enum class Goal { kPlayer1, kHeart, kNone };

struct GoalCase {
  const char* name;
  Goal goal;
  float dx, dy;       // goal position relative to the character (y grows downward)
  uint32_t keep;      // bits in the word before the frame
  uint32_t expected;  // the word after it
};

class MyCharAiGoals : public ::testing::TestWithParam<GoalCase> {};

TEST_P(MyCharAiGoals, PressesWhatTheToleranceAsks) {
  const GoalCase& k = GetParam();
  Fixture f(k.goal == Goal::kPlayer1 ? 100.0f + k.dx : 1000.0f,
            k.goal == Goal::kPlayer1 ? 100.0f + k.dy : 100.0f);
  if (k.goal == Goal::kNone) f.host.player1.reset();
  if (k.goal == Goal::kHeart) {
    f.c->life = 5;
    f.host.AddObject(f.host.mainLayer, L"BF_heart", 100.0f + k.dx, 100.0f + k.dy);
  }
  EXPECT_EQ(Frame(*f.ai, *f.c, k.keep), k.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MyCharAiGoals,
    ::testing::Values(
        GoalCase{"HeartAboveGivesJumpOnly", Goal::kHeart, 5, -30, 0, kJump},
        GoalCase{"HeartTooHighGivesNothing", Goal::kHeart, 0, -51, 0, 0},
        GoalCase{"HeartAsideGivesWalk", Goal::kHeart, 10, 0, 0, kRight},
        GoalCase{"HeartWithinFour", Goal::kHeart, 4, 0, 0, 0},
        GoalCase{"HeartPastFour", Goal::kHeart, -5, 0, 0, kLeft},
        GoalCase{"LeaderTenAsideIsNear", Goal::kPlayer1, 10, 0, 0, 0},
        GoalCase{"LeaderAtTwentyFour", Goal::kPlayer1, 24, 0, 0, 0},
        GoalCase{"LeaderPastTwentyFour", Goal::kPlayer1, 25, 0, 0, kRight},
        GoalCase{"HigherLeaderNoStations", Goal::kPlayer1, 40, -20, 0, kRight},
        GoalCase{"LeaderSixteenBelow", Goal::kPlayer1, 0, 16, 0, 0},
        GoalCase{"LeaderSeventeenBelowWalksDown", Goal::kPlayer1, 0, 17, 0, kRight},
        GoalCase{"LeaderSeventeenBelowLeft", Goal::kPlayer1, -1, 17, 0, kLeft},
        GoalCase{"SwitchBitKeptOkCancelCleared", Goal::kNone, 0, 0, kSwitch | 0x30 | kUp,
                 kSwitch},
        GoalCase{"SwitchBitKeptWhileWalking", Goal::kPlayer1, -30, 0, kSwitch | 0x10,
                 kSwitch | kLeft}),
    [](const ::testing::TestParamInfo<GoalCase>& info) { return std::string(info.param.name); });

TEST(MyCharAi, TheChosenGoalBecomesTheFollowTarget) {
  Fixture f;
  f.c->life = 5;
  auto heart = f.host.AddObject(f.host.mainLayer, L"BF_heart", 130.0f, 100.0f);
  Frame(*f.ai, *f.c);
  EXPECT_EQ(f.c->owner.lock(), heart);
  heart->alive = 0;  // collected
  f.c->life = 10;
  EXPECT_EQ(Frame(*f.ai, *f.c), kRight);  // back to player 1 at 300
  EXPECT_EQ(f.c->owner.lock(), f.p1);
}

TEST(MyCharAi, NearestHeartCountsFromItsStandingPoint) {
  // The right heart (130, 100) has a wall one cell under it: it stands where it is, 900 away
  // (squared). The left heart (80, 56) has none within three cells: it counts 48 px lower, at
  // (80, 104), 416 away, and is chosen. A wall just under the left heart makes it stand at
  // (80, 56), 2336 away, and the right one wins.
  Fixture f;
  f.c->life = 5;
  f.host.AddObject(f.host.mainLayer, L"BF_heart", 80.0f, 56.0f);
  f.host.AddObject(f.host.mainLayer, L"BF_heart", 130.0f, 100.0f);
  f.host.wallRows = {7.0f};
  EXPECT_EQ(Frame(*f.ai, *f.c), kLeft);
  f.host.wallRows = {7.0f, 4.0f};
  EXPECT_EQ(Frame(*f.ai, *f.c), kRight);
}

TEST(MyCharAi, WithoutStationsAnExpCrystalIsNeverTheGoalAHeartIs) {
  Fixture f(0.0f, 100.0f);  // player 1 to the left
  f.c->meter = 5;
  f.host.AddObject(f.host.mainLayer, L"BF_exp", 140.0f, 100.0f);
  EXPECT_EQ(Frame(*f.ai, *f.c), kLeft);
  f.c->life = 5;
  f.host.AddObject(f.host.mainLayer, L"BF_heart", 140.0f, 100.0f);
  EXPECT_EQ(Frame(*f.ai, *f.c), kRight);
}

TEST(MyCharAi, AStationWithoutTheNoPickupsSwitchLetsAnExpCrystalBeTheGoal) {
  for (int noPickups : {0, 1}) {
    Fixture f(0.0f, 100.0f, true);
    f.c->meter = 5;
    auto station = f.host.AddMarker(f.record, L"ai_station", 140.0f, 100.0f);
    station->address = {0};
    station->noPickups = noPickups;
    f.host.AddObject(f.host.mainLayer, L"BF_exp", 140.0f, 100.0f);
    EXPECT_EQ(Frame(*f.ai, *f.c), noPickups == 0 ? kRight : kLeft) << noPickups;
  }
}

TEST(MyCharAi, NoPickupsSeeksNothing) {
  Fixture f(0.0f, 100.0f);
  f.c->life = 5;
  f.ai->seekPickups = false;
  f.host.AddObject(f.host.mainLayer, L"BF_heart", 140.0f, 100.0f);
  EXPECT_EQ(Frame(*f.ai, *f.c), kLeft);
}

// ---- markers, holds and replay -------------------------------------------------------------

TEST(MyCharAi, KeyMarkersTakeTheWholeFrame) {
  Fixture f;
  f.host.AddMarker(f.host.mainLayer, L"ai_key", 100.0f, 100.0f)->keyBits = kJump;
  f.host.AddMarker(f.host.mainLayer, L"ai_key", 104.0f, 100.0f)->keyBits = kUp | 0x10;
  EXPECT_EQ(Frame(*f.ai, *f.c), kJump | kUp);  // no walk toward player 1, ok cleared
}

TEST(MyCharAi, ARecordedWordReachesTheCharacterWholeForOneFrame) {
  Fixture f;
  f.host.AddMarker(f.host.mainLayer, L"ai_move_record", 104.0f, 100.0f)->words = {kSwitch};
  EXPECT_EQ(Frame(*f.ai, *f.c), kRight);  // walks, finds the marker, queues its word
  EXPECT_EQ(f.ai->inputQueue.size(), 1u);
  EXPECT_EQ(Frame(*f.ai, *f.c), kSwitch);
  EXPECT_EQ(Frame(*f.ai, *f.c), kRight);
}

TEST(MyCharAi, ARecordedWordReplacesTheSwitchBitToo) {
  Fixture f;
  f.host.AddMarker(f.host.mainLayer, L"ai_move_record", 104.0f, 100.0f)->words = {kJump};
  Frame(*f.ai, *f.c);
  EXPECT_EQ(Frame(*f.ai, *f.c, kSwitch | 0x10), kJump);
}

TEST(MyCharAi, OfTwoMoveRecordMarkersOnlyTheFirstCounts) {
  Fixture f;
  f.host.AddMarker(f.host.mainLayer, L"ai_move_record", 96.0f, 100.0f, false)->words = {0x100};
  f.host.AddMarker(f.host.mainLayer, L"ai_move_record", 100.0f, 100.0f)->words = {0x200};
  f.host.AddMarker(f.host.mainLayer, L"ai_move_record", 104.0f, 100.0f)->words = {0x400};
  Frame(*f.ai, *f.c);
  EXPECT_EQ(std::vector<uint32_t>(f.ai->inputQueue.begin(), f.ai->inputQueue.end()),
            std::vector<uint32_t>{0x200});  // the left-facing one does not match a walk right
}

TEST(MyCharAi, BothUpRecordMarkersCountInTouchingOrder) {
  Fixture f(100.0f, 40.0f);  // player 1 straight above: up, toward the right
  f.host.AddMarker(f.host.mainLayer, L"ai_up_record", 100.0f, 112.0f)->words = {1, 2};
  f.host.AddMarker(f.host.mainLayer, L"ai_up_record", 102.0f, 112.0f)->words = {3};
  f.host.AddMarker(f.host.mainLayer, L"ai_up_record", 102.0f, 112.0f, false)->words = {9};
  EXPECT_EQ(Frame(*f.ai, *f.c), 0u);  // going up presses nothing
  EXPECT_EQ(Frame(*f.ai, *f.c), 1u);
  EXPECT_EQ(Frame(*f.ai, *f.c), 2u);
  EXPECT_EQ(Frame(*f.ai, *f.c), 3u);
}

TEST(MyCharAi, AHoldWhoseMarkerIsNeverReachedEndsAfter120Thinks) {
  Fixture f;
  f.host.AddMarker(f.host.mainLayer, L"ai_move_end", 105.0f, 100.0f)->words = {kUp};
  EXPECT_EQ(Frame(*f.ai, *f.c), kRight);  // the walk starts the hold
  EXPECT_EQ(f.ai->holdTimer, 120);
  for (int run = 1; run < 120; ++run) {
    ASSERT_EQ(Frame(*f.ai, *f.c), kRight) << run;  // toward the marker, the character stays
  }
  EXPECT_EQ(Frame(*f.ai, *f.c), kUp);  // run 120: the hold is given up, the words replay
  EXPECT_TRUE(f.ai->holdMarker.expired());
}

TEST(MyCharAi, AHoldEndsStandingStillOnTheMarker) {
  Fixture f;
  auto marker = f.host.AddMarker(f.host.mainLayer, L"ai_move_end", 105.0f, 100.0f);
  marker->words = {kUp};
  Frame(*f.ai, *f.c);
  f.c->x = 104.5f;  // within a pixel, but still moving
  f.c->vx = 0.5f;
  EXPECT_EQ(Frame(*f.ai, *f.c), 0u);
  EXPECT_FALSE(f.ai->holdMarker.expired());
  f.c->vx = 0.0f;
  EXPECT_EQ(Frame(*f.ai, *f.c), 0u);
  EXPECT_TRUE(f.ai->holdMarker.expired());
  EXPECT_EQ(Frame(*f.ai, *f.c), kUp);
}

TEST(MyCharAi, MarkerMatchesByStation) {
  AiTestHost host;
  auto a = host.AddMarker(host.mainLayer, L"ai_station", 0, 0);
  auto b = host.AddMarker(host.mainLayer, L"ai_station", 0, 0);
  auto m = host.AddMarker(host.mainLayer, L"ai_move_record", 0, 0);
  EXPECT_TRUE(BF_MyCharAi::MarkerMatches(a, m, L"ai_move_record"));  // marker names no station
  EXPECT_FALSE(BF_MyCharAi::MarkerMatches(a, m, L"ai_move_end"));
  m->station = b;
  EXPECT_FALSE(BF_MyCharAi::MarkerMatches(a, m, L"ai_move_record"));
  EXPECT_TRUE(BF_MyCharAi::MarkerMatches(b, m, L"ai_move_record"));
  EXPECT_TRUE(BF_MyCharAi::MarkerMatches({}, m, L"ai_move_record"));  // no station given
  m->alive = 0;
  EXPECT_FALSE(BF_MyCharAi::MarkerMatches(b, m, L"ai_move_record"));
}

// ---- stations and routes -------------------------------------------------------------------

struct StepCase {
  std::vector<int> from, to;
  std::optional<std::vector<int>> next;
};

class MyCharAiRouteStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(MyCharAiRouteStep, NextAddress) {
  const StepCase& k = GetParam();
  EXPECT_EQ(BF_MyCharAi::NextAddress(k.from, k.to), k.next);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MyCharAiRouteStep,
    ::testing::Values(StepCase{{1, 2}, {1, 5, 0}, std::vector<int>{1, 3}},
                      StepCase{{1}, {1, 5, 0}, std::vector<int>{1, 0}},
                      StepCase{{2, 0}, {1}, std::vector<int>{2}},
                      StepCase{{1, 3}, {1}, std::vector<int>{1, 2}},
                      StepCase{{1, 5}, {1, 2}, std::vector<int>{1, 4}},
                      StepCase{{1, 2, 1}, {1, 5}, std::vector<int>{1, 2, 0}},
                      StepCase{{}, {1}, std::nullopt}, StepCase{{1}, {}, std::nullopt}));

TEST(MyCharAi, StationsAreFoundByBoxThenByDistanceAndForwarded) {
  Fixture f(300.0f, 100.0f, true);
  auto s0 = f.host.AddMarker(f.record, L"ai_station", 100.0f, 100.0f);
  auto s1 = f.host.AddMarker(f.record, L"ai_station", 200.0f, 100.0f);
  auto s2 = f.host.AddMarker(f.record, L"ai_station", 116.0f, 100.0f);
  s0->address = {0};
  s1->address = {1};
  s2->address = {0, 0};
  EXPECT_EQ(f.ai->NearestStation(108.0f, 100.0f).lock(), s0);  // right edge of its box counts
  EXPECT_EQ(f.ai->NearestStation(108.5f, 100.0f).lock(), s2);
  EXPECT_EQ(f.ai->NearestStation(170.0f, 100.0f).lock(), s1);  // nearest by distance
  s1->forward = s0;
  EXPECT_EQ(f.ai->NearestStation(170.0f, 100.0f).lock(), s0);
  EXPECT_EQ(f.ai->RouteStep(s2, s1).lock(), s0);  // [0, 0] -> [1]: back to [0]
  EXPECT_EQ(f.ai->FindStationByAddress({0}).lock(), s0);
  EXPECT_EQ(f.ai->RouteStep(s0, s1).lock(), s1);
  s1->address.clear();
  EXPECT_TRUE(f.ai->RouteStep(s0, s1).expired());  // an empty address gives nothing
}

TEST(MyCharAi, ARouteLeadsToTheNextStationWithTheTightTolerance) {
  // Corridor stations [0] at x 100, [1] at 120, [2] at 400; player 1 at [2]. From inside [0]'s
  // box the next station is [1], 13 px away: more than 4, so the character walks. With player 1
  // 20 px away (no route within 32 px) the same distance is within the loose 24.
  Fixture f(400.0f, 100.0f, true);
  auto s0 = f.host.AddMarker(f.record, L"ai_station", 100.0f, 100.0f);
  auto s1 = f.host.AddMarker(f.record, L"ai_station", 120.0f, 100.0f);
  auto s2 = f.host.AddMarker(f.record, L"ai_station", 400.0f, 100.0f);
  s0->address = {0};
  s1->address = {1};
  s2->address = {2};
  f.c->x = 107.0f;
  EXPECT_EQ(Frame(*f.ai, *f.c), kRight);
  EXPECT_EQ(f.c->owner.lock(), f.p1);  // the follow target is the goal, not the station
  f.p1->x = 127.0f;
  EXPECT_EQ(Frame(*f.ai, *f.c), 0u);
}

}  // namespace
