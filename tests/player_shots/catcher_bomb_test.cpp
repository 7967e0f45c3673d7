// Jack's catcher bomb with the test player as owner: what makes it burst, the cross of 17
// segments with their delays, the segments' active frames, one bubble for an enemy that several
// segments touch, the map's edge, an owner that is gone, and segments whose end animation never
// shows its eighth picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>
#include <vector>

#include "entity/bosses/jack_shots.h"
#include "tests/player_shots/shots_world.h"

namespace {

std::shared_ptr<BF_JackCatcherBomb> Bomb(EnemyWorld& w, const std::shared_ptr<Entity>& owner) {
  return Enter(w, owner, std::make_shared<BF_JackCatcherBomb>(owner));
}

std::vector<std::shared_ptr<BF_JackCatcherBombBlaster>> Segments(EnemyWorld& w) {
  std::vector<std::shared_ptr<BF_JackCatcherBombBlaster>> out;
  for (const auto& s : w.SpawnsOf<BF_JackCatcherBombBlaster>()) {
    out.push_back(std::dynamic_pointer_cast<BF_JackCatcherBombBlaster>(s.child));
  }
  return out;
}

// Steps until the bomb is gone (at most `limit` frames); the frame it went in, or -1.
int RunUntilGone(EnemyWorld& w, const Entity& bomb, int limit) {
  for (int i = 0; i < limit; ++i) {
    w.Step();
    if (!bomb.alive) return w.frame - 1;
  }
  return -1;
}

// The bomb flies right at 3 px per update from x = 107 and bursts on a wall, on an enemy it could
// catch, or on its 100th update; each burst plays "catcher_bomb" once, makes 17 segments and takes
// the core along.
TEST(JackCatcherBomb, BurstsOnAWallOnSomethingCatchableOrAfterOneHundredFrames) {
  struct Row {
    const char* name;
    bool wall;
    bool enemy;
  };
  for (const Row& r : {Row{"wall", true, false}, Row{"enemy", false, true},
                       Row{"time", false, false}}) {
    SCOPED_TRACE(r.name);
    std::vector<std::string> stage = OpenStage(60, 14);
    if (r.wall) {
      for (auto& row : stage) row[12] = '#';  // x 192
    }
    EnemyWorld w(stage);
    auto player = AddPlayer(w, 100.0f, 100.0f, 1);
    if (r.enemy) EnterAt(w, player, std::make_shared<DummyEnemy>(), 160.0f, 100.0f);
    auto bomb = Bomb(w, player);
    EXPECT_EQ(bomb->x, 107.0f);
    EXPECT_EQ(bomb->vx, 3.0f);
    EXPECT_EQ(bomb->animation, L"am_catcher_bomb_r");
    const auto cores = w.SpawnsOf<BF_JackCatcherBombCore>();
    ASSERT_EQ(cores.size(), 1u);
    const int first = w.frame;
    const int gone = RunUntilGone(w, *bomb, 120);
    ASSERT_GE(gone, 0);
    if (r.wall) {
      EXPECT_LT(bomb->x, 192.0f);
    }
    // Its box (8) meets the enemy's (6 px around x 160) at x = 146: 107 + 3 * 13.
    if (r.enemy) {
      EXPECT_EQ(gone - first + 1, 13);
    }
    if (!r.wall && !r.enemy) {
      EXPECT_EQ(gone - first + 1, 100);
    }
    EXPECT_EQ(w.SoundFrames(L"catcher_bomb"), std::vector<int>{gone});
    EXPECT_EQ(Segments(w).size(), 17u);
    EXPECT_FALSE(cores[0].child->alive);
    EXPECT_TRUE(w.SpawnsOf<BF_JackCatcherBubble>().empty());  // the bomb itself makes none
  }
}

// The cross around the burst point: the centre (kind 5), three rings of four arms at 16, 32 and
// 48 px (vertical arms kind 1, horizontal kind 0) with delays 0, 2 and 4, and four caps at 64 px
// (8 up, 2 down, 4 left, 6 right) with delay 6.
TEST(JackCatcherBomb, TheCrossHasSeventeenSegmentsWithTheirDelays) {
  EnemyWorld w(OpenStage(60, 30));
  auto player = AddPlayer(w, 400.0f, 200.0f, 1);
  auto bomb = Bomb(w, player);
  bomb->Explode();
  const float x = bomb->x, y = bomb->y;
  using Seg = std::tuple<int, float, float, int>;  // kind, dx, dy, delay
  std::vector<Seg> expected = {{5, 0, 0, 0}};
  for (int i = 0; i < 3; ++i) {
    const float d = 16.0f * float(i + 1);
    expected.push_back({1, 0, -d, 2 * i});
    expected.push_back({1, 0, d, 2 * i});
    expected.push_back({0, -d, 0, 2 * i});
    expected.push_back({0, d, 0, 2 * i});
  }
  expected.push_back({8, 0, -64, 6});
  expected.push_back({2, 0, 64, 6});
  expected.push_back({4, -64, 0, 6});
  expected.push_back({6, 64, 0, 6});
  std::vector<Seg> made;
  for (const auto& s : Segments(w)) {
    made.push_back({s->kind, s->x - x, s->y - y, s->delay});
    EXPECT_EQ(s->owner.lock(), player);
    EXPECT_EQ(s->group, kGroupEnemy);
    EXPECT_TRUE(s->sheet.empty());
  }
  std::sort(expected.begin(), expected.end());
  std::sort(made.begin(), made.end());
  EXPECT_EQ(made, expected);
  EXPECT_FALSE(bomb->alive);
}

// A segment of delay d is shown from its update d + 1; it catches (is active) from its update
// d + 4 to d + 23 and no longer from d + 24, when its end animation starts.
TEST(JackCatcherBomb, ASegmentIsActiveTwentyFramesAfterFourStartFrames) {
  for (const int delay : {0, 6}) {
    SCOPED_TRACE(delay);
    EnemyWorld w(OpenStage(40, 14));
    auto player = AddPlayer(w, 100.0f, 100.0f, 1);
    auto s = BF_JackCatcherBombBlaster::Spawn(player, 0, 300.0f, 100.0f, delay);
    w.Step();  // filed
    EXPECT_EQ(s->animation, L"am_catcher_blaster_lr_start");
    for (int k = 1; k <= delay + 30; ++k) {
      w.Step();
      SCOPED_TRACE(k);
      ASSERT_EQ(s->Active(), k >= delay + 4 && k <= delay + 23);
      ASSERT_EQ(s->sheet.empty(), k <= delay);
      ASSERT_EQ(s->animation == L"am_catcher_blaster_lr_end", k >= delay + 24);
    }
  }
}

// An enemy standing on a segment from the start is caught in the segment's 4th update; one that
// arrives after the 20 active frames is not.
TEST(JackCatcherBomb, SegmentsCatchOnlyWhileActive) {
  for (const bool early : {true, false}) {
    SCOPED_TRACE(early);
    EnemyWorld w(OpenStage(40, 14));
    auto player = AddPlayer(w, 100.0f, 100.0f, 1);
    auto enemy = EnterAt(w, player, std::make_shared<DummyEnemy>(), early ? 300.0f : 500.0f,
                         100.0f);
    auto s = BF_JackCatcherBombBlaster::Spawn(player, 5, 300.0f, 100.0f, 0);
    w.Step();  // filed
    if (early) {
      w.Run(3);
      EXPECT_TRUE(w.SpawnsOf<BF_JackCatcherBubble>().empty());
      w.Step();
      EXPECT_EQ(w.SpawnsOf<BF_JackCatcherBubble>().size(), 1u);
      EXPECT_TRUE(s->alive);  // a catch does not end the segment
    } else {
      w.Run(24);
      enemy->x = enemy->prevX = 300.0f;
      w.Run(10);
      EXPECT_TRUE(w.SpawnsOf<BF_JackCatcherBubble>().empty());
    }
  }
}

// A big enemy under the burst touches many segments: one bubble.
TEST(JackCatcherBomb, SeveralSegmentsOnOneEnemyMakeOneBubble) {
  EnemyWorld w(OpenStage(60, 30));
  auto player = AddPlayer(w, 400.0f, 200.0f, 1);
  auto enemy = std::make_shared<DummyEnemy>();
  enemy->collision.boxLeft = enemy->collision.boxTop = 40.0f;
  enemy->collision.boxRight = enemy->collision.boxBottom = 40.0f;
  EnterAt(w, player, enemy, 430.0f, 200.0f);
  auto bomb = Bomb(w, player);
  w.Run(40);
  EXPECT_FALSE(bomb->alive);
  EXPECT_EQ(Segments(w).size(), 17u);
  EXPECT_EQ(w.SpawnsOf<BF_JackCatcherBubble>().size(), 1u);
}

// Flying right off a 20-cell (320 px) open map from x = 307 at 3 px per update, the bomb is past
// 320 + 128 on its 48th update (x = 451): removed without a blast, with its core.
TEST(JackCatcherBomb, OffTheMapItIsRemovedWithoutABlast) {
  EnemyWorld w(OpenStage(20, 12));
  auto player = AddPlayer(w, 300.0f, 100.0f, 1);
  auto bomb = Bomb(w, player);
  w.Run(47);
  EXPECT_TRUE(bomb->alive);
  EXPECT_EQ(bomb->x, 448.0f);
  w.Step();
  EXPECT_FALSE(bomb->alive);
  EXPECT_TRUE(w.SoundFrames(L"catcher_bomb").empty());
  EXPECT_TRUE(Segments(w).empty());
  EXPECT_FALSE(w.SpawnsOf<BF_JackCatcherBombCore>().at(0).child->alive);
}

TEST(JackCatcherBomb, WithTheOwnerGoneNoSegmentsAppear) {
  EnemyWorld w(OpenStage(60, 14));
  auto player = AddPlayer(w, 100.0f, 100.0f, 1);
  auto bomb = Bomb(w, player);
  w.Run(5);
  w.RemoveTargets();
  player.reset();
  const int gone = RunUntilGone(w, *bomb, 120);
  EXPECT_GE(gone, 0);
  EXPECT_EQ(w.SoundFrames(L"catcher_bomb").size(), 1u);
  EXPECT_TRUE(Segments(w).empty());
}

// Without pictures (no sheet on this stage) the end animation never reaches picture 7: a segment
// goes 60 updates after its end animation started (update 24 + 60). Showing picture 7 ends it on
// the next update.
TEST(JackCatcherBomb, SegmentsEndSixtyFramesAfterTheirEndAnimationAtTheLatest) {
  EnemyWorld w(OpenStage(40, 14));
  auto player = AddPlayer(w, 100.0f, 100.0f, 1);
  auto slow = BF_JackCatcherBombBlaster::Spawn(player, 1, 300.0f, 100.0f, 0);
  auto shown = BF_JackCatcherBombBlaster::Spawn(player, 2, 400.0f, 100.0f, 0);
  w.Step();
  w.Run(24);
  EXPECT_EQ(slow->animation, L"am_catcher_blaster_ud_end");
  shown->frame = 7;
  w.Step();
  EXPECT_FALSE(shown->alive);
  w.Run(58);
  EXPECT_TRUE(slow->alive);  // update 83
  w.Step();
  EXPECT_FALSE(slow->alive);  // update 84
}

}  // namespace
