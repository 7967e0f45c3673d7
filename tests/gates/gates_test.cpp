// The large door's states and rumbling animation, the chaos door chooser's choice (by the seeded
// generator) and the player barrier's box, which only players meet.
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "entity/objects/gates.h"
#include "tests/gates/gate_world.h"

namespace {

// A room 16 tiles wide with a floor on row 9 (top edge y 144).
const std::vector<std::string> kGatesRoom = {
    "################",  // 0
    "#..............#",  // 1
    "#..............#",  // 2
    "#..............#",  // 3
    "#..............#",  // 4
    "#..............#",  // 5
    "#..............#",  // 6
    "#..............#",  // 7
    "#..............#",  // 8
    "################",  // 9
};

// "opening" with value 0: picture 0 of "ls_largedoor_opening" (13 pictures of one step each, the
// overlay flag set). The host's animation step runs after each update and shows picture k - 1
// after update k, so update 14 finds picture 12 and opens the door; "BF_026_quake" plays on tick
// 8 only (tick 16 never comes).
TEST(LargeDoor, OpeningRumblesUntilPicture12) {
  GateWorld world(kGatesRoom);
  world.UseAnimations({{L"ls_largedoor_opening", 13}});
  auto door = world.PutAs<BF_LargeDoor>({.key = L"BF_largedoor", .column = 5, .row = 7});
  ASSERT_TRUE(door);
  EXPECT_EQ(door->animation, L"ls_largedoor_closed");
  EXPECT_TRUE(door->drawBefore);
  EXPECT_EQ(door->collision.boxLeft, 6.0f);
  door->Command(L"opening", 0);
  EXPECT_EQ(door->doorState, 1);
  EXPECT_EQ(door->animation, L"ls_largedoor_opening");
  EXPECT_EQ(door->customShader, 1);
  world.Run(13);
  EXPECT_EQ(door->doorState, 1);
  EXPECT_EQ(door->frame, 12);
  world.Step();
  EXPECT_EQ(door->doorState, 2);
  EXPECT_EQ(door->animation, L"ls_largedoor_opened");
  EXPECT_EQ(door->customShader, 0);
  EXPECT_EQ(world.SoundFrames(L"BF_026_quake"), std::vector<int>{7});
  EXPECT_TRUE(world.quakes.empty());
  world.Run(20);  // opened: no more ticks
  EXPECT_EQ(world.SoundFrames(L"BF_026_quake").size(), 1u);
  EXPECT_EQ(door->x, 5 * 16 + 8.0f);
  EXPECT_EQ(door->y, 7 * 16 + 8.0f);
}

// A value other than 0 opens the door at once, facing 0; "close" and "open" work from any state;
// the placement's "lr" opens it too; other names change nothing.
TEST(LargeDoor, ValueOrLrOpensAtOnceAndCloseWorksAnyTime) {
  GateWorld world(kGatesRoom);
  auto door = world.PutAs<BF_LargeDoor>({.key = L"BF_largedoor", .column = 5, .row = 7});
  door->Command(L"opening", 1);
  EXPECT_EQ(door->doorState, 2);
  EXPECT_EQ(door->direction, 0);
  EXPECT_EQ(door->animation, L"ls_largedoor_opened");
  door->Command(L"close", 0);
  EXPECT_EQ(door->doorState, 0);
  EXPECT_EQ(door->animation, L"ls_largedoor_closed");
  door->Command(L"opening", 0);
  world.Run(3);
  door->Command(L"close", 0);  // in the middle of opening
  EXPECT_EQ(door->doorState, 0);
  EXPECT_EQ(door->customShader, 0);
  world.Run(20);
  EXPECT_EQ(door->doorState, 0);
  door->Command(L"open", 0);
  EXPECT_EQ(door->doorState, 2);
  door->Command(L"Open", 0);
  door->Command(L"shut", 0);
  EXPECT_EQ(door->doorState, 2);
  auto placedOpen =
      world.PutAs<BF_LargeDoor>({.key = L"BF_largedoor", .column = 9, .row = 7, .lr = true});
  EXPECT_EQ(placedOpen->doorState, 2);
  EXPECT_EQ(placedOpen->direction, 0);
}

std::time_t g_seconds = 0;
std::time_t FixedClock() { return g_seconds; }

// Resets the chooser's clock when a test ends.
struct ClockGuard {
  explicit ClockGuard(std::time_t seconds) {
    g_seconds = seconds;
    SetChaosDoorClock(FixedClock);
  }
  ~ClockGuard() { SetChaosDoorClock(nullptr); }
};

// The door room: the chooser first (its creation seeds the generator, and its update is the
// first to draw), four doors sharing its arg, a prop with another arg. Seeded with 0 the first
// draw is (0 * 214013 + 2531011) >> 16 = 38, 38 % 4 = 2: the third door; seeded with 1 it is
// (214013 + 2531011) >> 16 = 41, 41 % 4 = 1: the second.
TEST(ChaosDoor, OneCandidateBecomesTheRealDoorByTheSeededDraw) {
  struct Row {
    std::time_t seconds;
    size_t real;
  };
  for (const Row& r : {Row{0, 2}, Row{1, 1}}) {
    SCOPED_TRACE(r.seconds);
    ClockGuard clock(r.seconds);
    GateWorld world(kGatesRoom);
    auto chooser = world.Put({.key = L"BF_chaosdoor", .column = 1, .row = 1, .arg = L"hall",
                              .arg2 = L"ToRealRoom", .arg3 = L"ToFakeRoom"});
    std::vector<std::shared_ptr<Entity>> doors;
    for (int i = 0; i < 4; ++i) {
      doors.push_back(world.Put({.key = L"BF_door", .column = 3 + 2 * i, .row = 8,
                                 .arg = L"hall", .event = L"Own"}));
    }
    auto other = world.Put({.key = L"BF_door", .column = 12, .row = 8, .arg = L"cellar",
                            .arg2 = L"keep", .event = L"Cellar"});
    world.Step();
    for (size_t i = 0; i < doors.size(); ++i) {
      SCOPED_TRACE(i);
      const bool real = i == r.real;
      EXPECT_EQ(doors[i]->load.event, real ? L"ToRealRoom" : L"ToFakeRoom");
      EXPECT_EQ(doors[i]->load.arg2, real ? L"realDoor" : L"fakeDoor");
      EXPECT_EQ(doors[i]->collision.boxTop, 8.0f);
    }
    EXPECT_EQ(other->load.event, L"Cellar");
    EXPECT_EQ(other->load.arg2, L"keep");
    EXPECT_FALSE(chooser->alive);
    world.Step();
    for (const auto& e : world.Layer().objects) EXPECT_NE(e, chooser);
  }
}

// Two choosers of one group, then four doors and a fifth door already removed. Each chooser's
// creation seeds the generator with the same second; the first draws the sequence's first value,
// the second its second, and the second choice stands. Choosers and dead objects are no
// candidates, so the draw is over the four live doors: seed 0 gives 2531011 and then
// 2531011 * 214013 + 2531011 (mod 2^32), 7719 after the shift, 7719 % 4 = 3.
TEST(ChaosDoor, TwoChoosersOfOneGroupLeaveExactlyOneRealDoor) {
  struct Row {
    std::time_t seconds;
    size_t real;  // second draw % 4
  };
  const Row rows[] = {{0, 3}, {1, 3}, {2, 0}, {3, 0}, {4, 1}, {5, 1}, {6, 1}, {7, 2}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.seconds);
    ClockGuard clock(r.seconds);
    GateWorld world(kGatesRoom);
    std::vector<std::shared_ptr<Entity>> choosers;
    for (int i = 0; i < 2; ++i) {
      choosers.push_back(world.Put({.key = L"BF_chaosdoor", .column = 1 + i, .row = 1,
                                    .arg = L"hall", .arg2 = L"ToRealRoom",
                                    .arg3 = L"ToFakeRoom"}));
    }
    std::vector<std::shared_ptr<Entity>> doors;
    for (int i = 0; i < 4; ++i) {
      doors.push_back(world.Put({.key = L"BF_door", .column = 3 + 2 * i, .row = 8,
                                 .arg = L"hall", .event = L"Own"}));
    }
    auto gone = world.Put({.key = L"BF_door", .column = 12, .row = 8, .arg = L"hall",
                           .event = L"Gone"});
    gone->Remove();
    world.Step();
    for (size_t i = 0; i < doors.size(); ++i) {
      SCOPED_TRACE(i);
      const bool real = i == r.real;
      EXPECT_EQ(doors[i]->load.event, real ? L"ToRealRoom" : L"ToFakeRoom");
      EXPECT_EQ(doors[i]->load.arg2, real ? L"realDoor" : L"fakeDoor");
    }
    EXPECT_EQ(gone->load.event, L"Gone");
    EXPECT_EQ(gone->load.arg2, L"");
    for (const auto& chooser : choosers) {
      EXPECT_FALSE(chooser->alive);
      EXPECT_EQ(chooser->load.event, L"");
      EXPECT_EQ(chooser->load.arg2, L"ToRealRoom");
      EXPECT_EQ(chooser->load.arg3, L"ToFakeRoom");
    }
  }
}

// An empty arg takes every object whose arg is empty, whatever its kind; with no candidate at
// all nothing is drawn from the generator and the chooser still goes.
TEST(ChaosDoor, EmptyArgTakesEveryEmptyArgObjectAndNoCandidateChoosesNothing) {
  ClockGuard clock(5);
  GateWorld world(kGatesRoom);
  world.Put({.key = L"BF_chaosdoor", .column = 1, .row = 1, .arg2 = L"Real", .arg3 = L"Fake"});
  auto door = world.Put({.key = L"BF_door", .column = 3, .row = 8});
  auto block = world.Put({.key = L"BF_liftblock", .column = 6, .row = 8});
  auto tagged = world.Put({.key = L"BF_door", .column = 9, .row = 8, .arg = L"x"});
  world.Step();
  int real = 0;
  for (const auto& e : {door, block}) {
    EXPECT_TRUE(e->load.arg2 == L"realDoor" || e->load.arg2 == L"fakeDoor");
    real += e->load.arg2 == L"realDoor" ? 1 : 0;
  }
  EXPECT_EQ(real, 1);
  EXPECT_EQ(tagged->load.arg2, L"");

  GateWorld lonely(kGatesRoom);
  auto chooser = lonely.Put({.key = L"BF_chaosdoor", .column = 1, .row = 1, .arg = L"none"});
  win32::CrtSrand(77);
  const int expected = win32::CrtRandom(77).Next();
  lonely.Step();
  EXPECT_FALSE(chooser->alive);
  EXPECT_EQ(win32::CrtRand(), expected);  // no rand() % 0, no draw at all
}

// Box rule table; then the barrier "2 3 1 0" on row 5 (centre y 88: top edge y 72) meets a
// falling player and lets a falling enemy through to the floor (feet on y 144).
TEST(PlayerBarrier, ArgSetsTheBoxInTilesAndOnlyPlayersAreStopped) {
  struct Row {
    const wchar_t* arg;
    float left, right, top, bottom;
  };
  const Row rows[] = {
      {L"2 3 1 0", 32.0f, 48.0f, 16.0f, 0.0f},
      {L"2 3", 8.0f, 8.0f, 8.0f, 8.0f},
      {L"2 3 1 0 4", 8.0f, 8.0f, 8.0f, 8.0f},
      {L"a b c d", 8.0f, 8.0f, 8.0f, 8.0f},
      {L"", 8.0f, 8.0f, 8.0f, 8.0f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(win32::WideToUtf8(r.arg));
    GateWorld world(kGatesRoom);
    auto b = world.Put({.key = L"BF_playerbarrier", .column = 5, .row = 5, .arg = r.arg});
    EXPECT_EQ(b->collision.boxLeft, r.left);
    EXPECT_EQ(b->collision.boxRight, r.right);
    EXPECT_EQ(b->collision.boxTop, r.top);
    EXPECT_EQ(b->collision.boxBottom, r.bottom);
    EXPECT_TRUE(b->collision.solidToPlayers);
    EXPECT_FALSE(b->collision.solid);
    EXPECT_TRUE(b->sheet.empty());
  }

  GateWorld world(kGatesRoom);
  world.Put({.key = L"BF_playerbarrier", .column = 5, .row = 5, .arg = L"2 3 1 0"});
  // Columns 3 .. 8 lie under the box (x 56 .. 136); the player falls onto it at x 120, 40 px
  // right of the centre; the enemy stand-in at x 64.
  auto player = world.AddRider(120.0f, 40.0f);
  auto enemy = world.AddRider(64.0f, 40.0f);
  enemy->group = kGroupEnemy;
  world.RunAll(60);
  EXPECT_NEAR(player->y + 8.0f, 72.0f, 0.5f);
  EXPECT_NEAR(enemy->y + 8.0f, 144.0f, 0.5f);
  // Beyond the right extent (x 136 + 6 px of its own) a player falls past.
  auto beside = world.AddRider(144.0f, 40.0f);
  world.RunAll(60);
  EXPECT_NEAR(beside->y + 8.0f, 144.0f, 0.5f);
}

}  // namespace
