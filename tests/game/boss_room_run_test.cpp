// The real program on the sample data, headless, with scripted keys and its JSON trace: behind the
// hall's door at column 14 the arowana's pool, whose arrival fences the fish in and binds the boss
// bar to it while the fish, running once placed, charges into the wall; behind the door on the
// pool's ledge the control core's room, whose arrival binds the bar to the core and boots it.
// Then every sample boss fought to its end by Quote with his own shots and scripted keys, or with
// the keys of a player who watches the window (the game then runs in a child of this process).
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/script/tsc_library.h"
#include "game/shell/game_main.h"
#include "game/shell/game_shell.h"
#include "game/shell/script_commands.h"
#include "game/shell/shell_services.h"
#include "game/stage/my_game.h"
#include "platform/win32/events.h"
#include "platform/win32/text.h"
#include "tests/room_run.h"
#include "tests/sweep.h"

namespace {

using Update = program_run::TraceUpdate;

class BossRoomRun : public program_run::RoomRunFixture<> {};

using FightKeyList = std::vector<std::pair<size_t, std::string>>;

// `key` (a scancode) held from update `from` for `length` updates.
void HoldKey(FightKeyList& keys, size_t from, int key, size_t length) {
  keys.push_back({from, "down " + std::to_string(key)});
  keys.push_back({from + length, "up " + std::to_string(key)});
}

// The input script of `keys` (in any order; those of one update keep theirs), ending at `end`.
std::string KeyScript(FightKeyList keys, size_t end) {
  std::stable_sort(keys.begin(), keys.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string script = "clock updates\n";
  for (const auto& [t, what] : keys) script += std::to_string(t) + " " + what + "\n";
  return script + std::to_string(end) + " quit\n";
}

size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Keys (scancodes): down 81 (examine).
// Quote examines the hall's door at column 14, or the spot at the control core's room's left end
// (column 1) that leads back: the pool comes, Quote on its ledge at tile (2, 8) (x 40, y 136) or
// on the ledge's door at tile (4, 8) (x 72). Either arrival sets up the same fight: it binds the
// boss bar to the arowana (event "Fish", one line of its 100). The fish, placed at tile (24, 12)
// (x 392, y 200) facing left, charges at once (it is never seen right of where it started before
// it crashes), crashes into the rock steps below the ledge (x 168: the face of the step in
// column 8, rows 12 to 16, at x 144, its box 24 px wide) with "BF_071_little_crash" and is
// thrown up out of its row; its life stays 100 while nobody hits it.
TEST_F(BossRoomRun, BothWaysInLeadToTheArowanaWithTheBarBound) {
  const struct {
    const char* from;
    int column, row;  // where Quote starts, on the door or spot
    double arrivesAtX;
  } cases[] = {{"hall", 14, 9, 16.0 * 2 + 8}, {"core_room", 1, 12, 16.0 * 4 + 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    updates_.clear();
    RunFrom(c.from, c.column, c.row,
            "clock updates\n"
            "25 down 81\n28 up 81\n"  // examine the door, once the room's light is on
            "330 quit\n");
    ASSERT_EQ(exitCode_, 0) << output_;
    ASSERT_GT(updates_.size(), 320u) << output_;
    EXPECT_NE(trace_.find("\"event\": \"ToBossRoom\", \"trigger\": \"tCheck\""), std::string::npos);
    const std::vector<Update>& u = updates_;
    const size_t entered = FirstOn("boss_room");
    ASSERT_LT(entered, 60u) << "the door never led to the pool";
    EXPECT_NE(u[entered - 1].Map().find(c.from), std::string::npos);
    EXPECT_EQ(u[entered].PlayerX(), c.arrivesAtX) << u[entered].line;
    EXPECT_EQ(u[entered].PlayerY(), 16.0 * 8 + 8) << u[entered].line;
    ASSERT_TRUE(u[entered].Has("Fish")) << u[entered].line;
    EXPECT_EQ(u[entered].EntityNumber("Fish", "maxLife"), 100.0);

    size_t bound = entered;
    while (bound < u.size() && u[bound].BossTarget() != "Fish") ++bound;
    ASSERT_LT(bound, entered + 5) << u[entered].line;
    EXPECT_EQ(u[bound].BossLine(), 100.0) << u[bound].line;

    bool crashed = false;
    double leftmost = 392.0, highest = 200.0;
    for (size_t t = entered; t < u.size(); ++t) {
      ASSERT_TRUE(u[t].Has("Fish")) << u[t].line;
      ASSERT_EQ(u[t].BossTarget(), t >= bound ? "Fish" : u[t].BossTarget());
      const double x = u[t].EntityNumber("Fish", "x");
      if (!crashed) {
        EXPECT_LE(x, 392.0) << u[t].line;
      }
      leftmost = std::fmin(leftmost, x);
      if (!crashed && u[t].Sounded("BF_071_little_crash")) {
        crashed = true;
        EXPECT_EQ(x, 168.0) << u[t].line;
      }
      if (crashed) highest = std::fmin(highest, u[t].EntityNumber("Fish", "y"));
      EXPECT_EQ(u[t].EntityNumber("Fish", "life"), 100.0) << u[t].line;
    }
    EXPECT_TRUE(crashed);
    EXPECT_EQ(leftmost, 168.0);
    EXPECT_LT(highest, 200.0 - 10.0) << "thrown up at vy -2";
  }
}

// Keys (scancodes): right 79, down 81 (examine).
// Through the pool: Quote walks from tile 2 of the ledge to the door on tile 4 and examines it:
// the control core's room comes, Quote on tile (2, 12). Its arrival binds the bar to the core
// (event "Core", one line of its 400) and, once the room has faded in and two frames more (the
// core has found its parts on its first frame), sends "boot": the honeycomb opens and lets out
// its first bee.
TEST_F(BossRoomRun, ThroughThePoolTheCoreIsBoundAndBootedOpeningTheHoneycomb) {
  RunFrom("hall", 14, 9,
          "clock updates\n"
          "25 down 81\n28 up 81\n"
          "70 down 79\n96 up 79\n"  // about 34 px to the right: onto the door at x 72
          "120 down 81\n123 up 81\n"
          "280 quit\n");
  ASSERT_EQ(exitCode_, 0) << output_;
  const std::vector<Update>& u = updates_;
  const size_t pool = FirstOn("boss_room");
  ASSERT_LT(pool, u.size());
  const size_t entered = FirstOn("core_room", pool);
  ASSERT_LT(entered, u.size()) << "the ledge's door never led to the core's room";
  EXPECT_EQ(u[entered].PlayerX(), 16.0 * 2 + 8) << u[entered].line;
  EXPECT_EQ(u[entered].PlayerY(), 16.0 * 12 + 8) << u[entered].line;
  ASSERT_TRUE(u[entered].Has("Core")) << u[entered].line;
  size_t bound = entered;
  while (bound < u.size() && u[bound].BossTarget() != "Core") ++bound;
  ASSERT_LT(bound, entered + 5) << u[entered].line;
  EXPECT_EQ(u[bound].BossLine(), 400.0) << u[bound].line;
  // "boot" opens the honeycomb with "BF_115_core_thrust" (nothing else in the room plays it),
  // not before the core's first frame; its first bee follows 15 frames later.
  size_t opened = entered;
  while (opened < u.size() && !u[opened].Sounded("BF_115_core_thrust")) ++opened;
  ASSERT_LT(opened, entered + 40) << u[entered].line;
  EXPECT_GT(opened, entered) << "not before the core's first frame";
  size_t bee = opened;
  while (bee < u.size() && u[bee].Count("BF_enemy_bee") == 0) ++bee;
  ASSERT_LT(bee, u.size());
  EXPECT_GE(bee - opened, 14u);
  EXPECT_LE(bee - opened, 17u);
}

// Keys (scancodes): right 79, left 80, down 81 (examine), Z 29 (jump), X 27 (shoot).
// Quote walks off the ledge down the rock steps (columns 6 to 12, each a tile lower than the one
// before) onto the pool's floor (top y 272, row 17) and fires as fast as his gun lets him, every
// 6 updates: for 1,000 updates to the right only, then turning round for every shot and jumping
// on every 4th. Every hit that does not beat the fish throws it back, on the floor too. The fish
// stays in the pool (between the walls' faces at x 16 and 624, above the floor's top) until it is
// beaten, within the 3,460 updates of fire (100 life, 4 a shot); the game raises "Fish" once.
// Then Quote walks left, jumping every 30 updates, up the steps back onto the ledge (top y 144,
// left of x 96), and examines the spot at column 1, which leads back to the hall.
TEST_F(BossRoomRun, ShotFromThePoolFloorTheFishStaysInThePoolAndQuoteClimbsBack) {
  environment_ = "TAZZO_PLAYER_LIFE=999";
  FightKeyList keys = {{25, "down 81"}, {28, "up 81"}};
  HoldKey(keys, 70, 79, 160);
  const size_t fireEnd = 3700;
  for (size_t t = 240; t < 1240; t += 6) HoldKey(keys, t, 27, 2);
  bool facingRight = true;
  for (size_t t = 1240, shot = 0; t < fireEnd; t += 6, ++shot) {
    HoldKey(keys, t, facingRight ? 80 : 79, 1);
    facingRight = !facingRight;
    HoldKey(keys, t + 2, 27, 2);
    if (shot % 4 == 0) HoldKey(keys, t + 1, 29, 7);
  }
  const size_t climb = fireEnd + 20, examine = climb + 700;
  HoldKey(keys, climb, 80, examine - 10 - climb);
  for (size_t t = climb + 10; t + 30 < examine; t += 30) HoldKey(keys, t, 29, 15);
  HoldKey(keys, examine, 81, 3);
  RunFrom("hall", 14, 9, KeyScript(keys, examine + 120));
  ASSERT_EQ(exitCode_, 0) << output_;
  const std::vector<Update>& u = updates_;
  const size_t entered = FirstOn("boss_room");
  ASSERT_LT(entered, 60u);
  ASSERT_GT(u.size(), examine + 100) << output_;
  EXPECT_EQ(u[240].PlayerY(), 272.0 - 8.0) << "on the pool's floor: " << u[240].line;
  size_t won = entered;
  for (; won < fireEnd && u[won].EntityNumber("Fish", "life") != 0.0; ++won) {
    ASSERT_TRUE(u[won].Has("Fish")) << u[won].line;
    const double x = u[won].EntityNumber("Fish", "x"), y = u[won].EntityNumber("Fish", "y");
    ASSERT_GE(x, 16.0) << u[won].line;
    ASSERT_LE(x, 624.0) << u[won].line;
    ASSERT_LT(y, 272.0) << "in the pool: " << u[won].line;
  }
  ASSERT_LT(won, fireEnd) << "not beaten: " << u[fireEnd - 1].line;
  EXPECT_EQ(Occurrences(trace_, "\"event\": \"Fish\", \"trigger\": \"tDeath\""), 1u);
  size_t onLedge = climb;
  auto standsOnLedge = [](const Update& at) {
    return at.PlayerY() == 144.0 - 8.0 && at.PlayerX() < 96.0;
  };
  while (onLedge < examine && !standsOnLedge(u[onLedge])) ++onLedge;
  EXPECT_LT(onLedge, examine) << "never back on the ledge: " << u[examine - 1].line;
  EXPECT_LT(FirstOn("hall", examine), u.size()) << "the spot never led back to the hall";
}

// The pool's cells (16 px): rock in the walls (columns 0 and 39, rows 0 and 17), under the ledge
// (columns 0 to 5 from row 9) and in the steps (column c of 6 to 12 from row c + 4, so the top
// step's top is the water's surface at y 160); water in columns 14 to 38, rows 10 to 16; the
// rest (column 13 down to the floor, everything above row 10) is air.
bool PoolRockCell(int c, int r) {
  return c <= 0 || c >= 39 || r <= 0 || r >= 17 || (c <= 5 && r >= 9) ||
         (c >= 6 && c <= 12 && r >= c + 4);
}
bool PoolRock(double x, double y) {
  return PoolRockCell(int(std::floor(x / 16.0)), int(std::floor(y / 16.0)));
}

// The fish's hit box (its extents as the trace gives them) reaches into a rock cell of the pool by
// more than the tiles allow at a corner (a floor holds a box that overlaps it by more than 3 px,
// a wall stops one that reaches more than 4 px into its height): its box less 4 px on every side
// covers a rock cell.
bool FishBoxInRock(const Update& u) {
  const size_t at = u.At("Fish");
  const size_t box = u.line.find("\"box\": [", at);
  if (at == std::string::npos || box == std::string::npos) return false;
  double extent[4] = {0, 0, 0, 0};  // left, top, right, bottom
  const char* p = u.line.c_str() + box + 8;
  for (double& e : extent) {
    char* end = nullptr;
    e = std::strtod(p, &end);
    p = end + 1;
  }
  const double x = u.EntityNumber("Fish", "x"), y = u.EntityNumber("Fish", "y");
  const int c0 = int(std::floor((x - extent[0] + 4.0) / 16.0));
  const int c1 = int(std::ceil((x + extent[2] - 4.0) / 16.0));
  const int r0 = int(std::floor((y - extent[1] + 4.0) / 16.0));
  const int r1 = int(std::ceil((y + extent[3] - 4.0) / 16.0));
  for (int c = c0; c < c1; ++c) {
    for (int r = r0; r < r1; ++r) {
      if (PoolRockCell(c, r)) return true;
    }
  }
  return false;
}
bool PoolWater(double x, double y) { return x >= 224.0 && x < 624.0 && y >= 160.0 && y < 272.0; }

// Keys (scancodes): right 79, down 81 (examine).
// The living fish swims only in the pool's water, never through rock, wherever Quote waits:
// standing where he arrives on the ledge (its charges may knock him into the pool), or at the
// pool's right wall (walking right all the run, down the steps and through the water: the fish
// on the pool's floor knocks him back on his way). Quote never shoots, and the rocks of its
// crashes that fall onto it where it swims on the floor pass it by: its life stays 100. For 5,000
// updates of each its centre is never inside rock, and it is out of the water only in a leap: at most 350
// updates at a time. The longest leap: out of the water at the surface (y 160) and up to a
// player on the ledge (y 136) at 3.515625 an update, 7 updates; a charge at the left wall from
// column 36 (the farthest its box reaches in the water), 18 updates to speed up and 4.5 px an
// update on, about 130 updates; thrown back from the wall's face (x 40), it drifts 1 px an
// update, over the ledge and down the steps, to the water at x 224, 184 updates (345 in all).
TEST_F(BossRoomRun, TheLivingFishSwimsOnlyInTheWater) {
  const struct {
    const char* where;
    size_t walkFor;  // updates walking right from the ledge (0: he stays)
    double quoteFrom, quoteTo;  // where Quote stands at the end (x)
  } cases[] = {{"standing where he arrives", 0, 16.0, 624.0},
               {"at the right wall", 5030, 600.0, 624.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    environment_ = "TAZZO_PLAYER_LIFE=999";
    FightKeyList keys = {{25, "down 81"}, {28, "up 81"}};
    if (c.walkFor > 0) HoldKey(keys, 70, 79, c.walkFor);
    updates_.clear();
    RunFrom("hall", 14, 9, KeyScript(keys, 5100));
    ASSERT_EQ(exitCode_, 0) << output_;
    const std::vector<Update>& u = updates_;
    const size_t entered = FirstOn("boss_room");
    ASSERT_LT(entered, 60u);
    ASSERT_GT(u.size(), entered + 5000) << output_;
    size_t outOfWater = 0, longest = 0;
    for (size_t t = entered; t < entered + 5000; ++t) {
      ASSERT_EQ(u[t].EntityNumber("Fish", "life"), 100.0) << "nobody hurts it: " << u[t].line;
      const double x = u[t].EntityNumber("Fish", "x"), y = u[t].EntityNumber("Fish", "y");
      ASSERT_FALSE(PoolRock(x, y)) << "in rock: " << u[t].line;
      outOfWater = PoolWater(x, y) ? 0 : outOfWater + 1;
      longest = std::max(longest, outOfWater);
      ASSERT_LE(outOfWater, 350u) << "out of the water: " << u[t].line;
    }
    EXPECT_GT(longest, 0u) << "it charges out of the water at least at the start";
    const double quoteX = u[entered + 4999].PlayerX();
    EXPECT_GE(quoteX, c.quoteFrom) << u[entered + 4999].line;
    EXPECT_LT(quoteX, c.quoteTo) << u[entered + 4999].line;
  }
}

// Keys (scancodes): left 80, Z 29 (jump), X 27 (shoot).
// Quote stays on the ledge where he arrives (x 40), turned to its wall: he jumps in place every
// 100 updates and, for the first fight only (until update 700), fires every 6. The fish leaps to
// his height and charges at him along the ledge's top; his shots hit it there, at the wall's
// side of the ledge, where it is thrown back (its box, 48 px high, would reach 16 px into the
// ledge round its centre) and flops on, down the steps and back into the water. For 3,000
// updates, until it is beaten, no update has any cell of its hit box (as the trace gives it,
// whatever its pose) in rock, and its centre is out of the water at most 350 updates at a time
// (a leap's time, as above: the longest is a charge from the pool's right end to the left wall
// and the drift of 1 px an update from the wall's face over the ledge and down the steps to the
// water, 345 in all). It is hit over the ledge (its centre left of the ledge's end at x 96 and
// above its top at y 144).
TEST_F(BossRoomRun, HitOverTheLedgeTheFishIsBackInTheWaterWithinALeap) {
  environment_ = "TAZZO_PLAYER_LIFE=999";
  FightKeyList keys = {{25, "down 81"}, {28, "up 81"}};
  HoldKey(keys, 60, 80, 1);
  for (size_t t = 70; t < 3000; t += 100) HoldKey(keys, t, 29, 8);
  for (size_t t = 72; t < 700; t += 6) HoldKey(keys, t, 27, 2);
  RunFrom("hall", 14, 9, KeyScript(keys, 3010));
  ASSERT_EQ(exitCode_, 0) << output_;
  const std::vector<Update>& u = updates_;
  const size_t entered = FirstOn("boss_room");
  ASSERT_LT(entered, 60u);
  ASSERT_GT(u.size(), 3000u) << output_;
  size_t outOfWater = 0, hitOverLedge = 0;
  for (size_t t = entered + 1; t < 3000 && u[t].EntityNumber("Fish", "life") > 0.0; ++t) {
    ASSERT_FALSE(FishBoxInRock(u[t])) << "in rock: " << u[t].line;
    const double x = u[t].EntityNumber("Fish", "x"), y = u[t].EntityNumber("Fish", "y");
    outOfWater = PoolWater(x, y) ? 0 : outOfWater + 1;
    ASSERT_LE(outOfWater, 350u) << "out of the water: " << u[t].line;
    if (u[t].EntityNumber("Fish", "life") < u[t - 1].EntityNumber("Fish", "life") && x < 96.0 &&
        y < 144.0) {
      ++hitOverLedge;
    }
  }
  EXPECT_GT(hitOverLedge, 0u);
}

// Keys (scancodes): left 80, right 79, X 27 (shoot).
// Quote placed in the pool on tile (38, 16) (at the right wall), (25, 16) (its middle) or
// (14, 16) (the water's left end), turned to the water, sinks to its floor (y 264) and stands
// there. The fish swims on the floor it lands on, level with him: for 2,500 updates he only
// stands, and its touch hurts him (his life drops at an update when the fish's box overlaps his,
// 16 px square); for 2,500 more he fires level shots every 12 updates, and more than 5 of them
// hit it level with him (its centre less than 8 px from his height; swimming 16 px above the
// floor it was hit only when thrown).
TEST_F(BossRoomRun, FromThePoolFloorQuoteAndTheFishReachEachOther) {
  const struct {
    const char* where;
    int column;
    int turn;  // the key that turns him to the pool's water
  } cases[] = {{"at the right wall", 38, 80}, {"in the middle", 25, 80},
               {"at the water's left end", 14, 79}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    environment_ = "TAZZO_PLAYER_LIFE=999";
    FightKeyList keys;
    HoldKey(keys, 2, c.turn, 1);
    const size_t start = 60, fire = start + 2500, end = fire + 2500;
    for (size_t t = fire; t < end; t += 12) HoldKey(keys, t, 27, 2);
    updates_.clear();
    RunFrom("boss_room", c.column, 16, KeyScript(keys, end + 10));
    ASSERT_EQ(exitCode_, 0) << output_;
    const std::vector<Update>& u = updates_;
    ASSERT_GT(u.size(), end) << output_;
    ASSERT_EQ(u[start].PlayerY(), 264.0) << "on the pool's floor: " << u[start].line;
    size_t touched = 0, hits = 0;
    for (size_t t = start; t < end; ++t) {
      const double life = u[t].EntityNumber("Fish", "life");
      if (t >= fire && life < u[t - 1].EntityNumber("Fish", "life") &&
          std::fabs(u[t - 1].EntityNumber("Fish", "y") - u[t - 1].PlayerY()) < 8.0) {
        ++hits;
      }
      if (t >= fire || u[t].PlayerLife() >= 999.0) continue;
      for (const Update* at : {&u[t - 1], &u[t]}) {
        const double dx = std::fabs(at->EntityNumber("Fish", "x") - at->PlayerX());
        const double dy = std::fabs(at->EntityNumber("Fish", "y") - at->PlayerY());
        if (dx < 24.0 + 8.0 && dy < 8.0 + 8.0) {
          ++touched;
          break;
        }
      }
    }
    EXPECT_GT(touched, 0u) << "the fish never hurt him";
    EXPECT_GT(hits, 5u) << "his shots pass it by";
  }
}

// The pool with no fish in it (an empty entity in its place: TAZZO_STILL_POOL_DATA).
class StillPoolRun : public program_run::RoomRunFixture<> {
 protected:
  void SetUp() override {
    const char* still = std::getenv("TAZZO_STILL_POOL_DATA");
    ASSERT_NE(still, nullptr);
    extraData_ = still;
    RoomRunFixture::SetUp();
  }
};

// Keys (scancodes): left 80, Z 29 (jump).
// From the pool's floor Quote climbs back onto the ledge with jumps of every length a player
// presses: placed on tile (20, 16) he sinks to the floor (y 264, in the water), then holds left
// and presses jump every 45 updates for 1 to 12 updates. The way out: column 13 down to the
// floor is dry, so he walks out of the water and climbs the seven dry steps and the ledge, each
// 16 px, with jumps made in the air (the shortest rises more than 20 px; one started in the
// water rises only 10 to 17). He stands on the ledge (y 136, left of x 96) within 800 updates.
TEST_F(StillPoolRun, EveryStepIsClimbedWithAnyJump) {
  for (const int press : {1, 4, 8, 12}) {
    SCOPED_TRACE(press);
    FightKeyList keys;
    const size_t climb = 60;
    HoldKey(keys, climb, 80, 800);
    for (size_t t = climb + 5; t < climb + 800; t += 45) HoldKey(keys, t, 29, size_t(press));
    updates_.clear();
    RunFrom("boss_room", 20, 16, KeyScript(keys, climb + 810));
    ASSERT_EQ(exitCode_, 0) << output_;
    const std::vector<Update>& u = updates_;
    ASSERT_GT(u.size(), climb + 800) << output_;
    ASSERT_EQ(u[climb].PlayerY(), 264.0) << "on the pool's floor: " << u[climb].line;
    size_t onLedge = climb;
    while (onLedge < climb + 800 &&
           !(u[onLedge].PlayerY() == 136.0 && u[onLedge].PlayerX() < 96.0)) {
      ++onLedge;
    }
    EXPECT_LT(onLedge, climb + 800) << "never back on the ledge: " << u[climb + 799].line;
  }
}

// Keys (scancodes): left 80, right 79, up 82, Z 29 (jump; again in the air: the booster),
// X 27 (shoot). In the control core's room Quote keeps under the core's tile (2, 2) (x 40, y 40;
// he arrives at x 40 on row 12): every 100 updates he walks left to the wall and 17 updates back
// right, jumps and boosts up, aiming up and firing as fast as his gun lets him, for 2,000 updates,
// while the demon flower's seeds and the bees knock him about. Only the open parts pass damage to
// the core: its life never falls while Quote is left of x 64, far from the flower's box (from
// x 152 on; the ledge above him, row 9, stops his climbs), and he is there most of the time.
TEST_F(BossRoomRun, TheCoreIsNotHitAtItsOwnTile) {
  environment_ = "TAZZO_PLAYER_LIFE=999";
  FightKeyList keys = {{25, "down 81"}, {28, "up 81"}};
  HoldKey(keys, 60, 82, 2060);
  for (size_t t = 60; t < 2100; t += 100) {
    HoldKey(keys, t, 80, 30);
    HoldKey(keys, t + 32, 79, 17);
    HoldKey(keys, t + 52, 29, 8);
    HoldKey(keys, t + 64, 29, 32);
  }
  for (size_t t = 64; t < 2120; t += 6) HoldKey(keys, t, 27, 2);
  RunFrom("boss_room", 4, 8, KeyScript(keys, 2130));
  ASSERT_EQ(exitCode_, 0) << output_;
  const std::vector<Update>& u = updates_;
  const size_t entered = FirstOn("core_room");
  ASSERT_LT(entered, 60u);
  ASSERT_GT(u.size(), entered + 2000) << output_;
  size_t underCore = 0;
  for (size_t t = entered + 1; t < entered + 2000; ++t) {
    const double x = u[t].PlayerX();
    if (x < 64.0) {
      ASSERT_EQ(u[t].EntityNumber("Core", "life"), u[t - 1].EntityNumber("Core", "life"))
          << u[t].line;
    }
    underCore += x < 64.0 ? 1 : 0;
  }
  EXPECT_GT(underCore, 1500u);
}

}  // namespace

namespace {

// A number of the first main-layer entity of type `type` in `line` (NaN when there is none).
double NumberOfType(const Update& u, const std::string& type, const std::string& key) {
  const size_t at = u.line.find("\"type\": \"" + type + "\", ");
  if (at == std::string::npos) return std::nan("");
  return program_run::NumberAfter(u.line, "\"" + key + "\": ", at);
}

// The message box is shown (it holds the keys, and Quote is not hurt, until a key closes it).
bool ShowsBox(const Update& u) {
  return u.line.find("\"box\": {\"shown\": true") != std::string::npos;
}

// A sample boss room fought by Quote with his own shots: reached through a door examined at
// update 25 from the map test's tile, then an optional walk, then a scripted fight.
struct BossFight {
  const char* name;                   // the case's name
  const char* map;  // the map test's start, on the door to the boss's room
  int column, row;
  const char* room;
  const char* winEvent;               // the placement whose life reaching 0 wins the fight
  std::vector<const char*> bosses;    // the types that lie beaten when it is won
  int walkKey, walkFrom, walkFor;     // a walk after arriving (scancode, update, length)
  size_t bound;                       // updates from the arrival to the win
  // The fast fight (period > 0): every `period` updates Quote turns round and fires (from a period
  // of 24 on, a charged shot: X held to 6 updates before the next), aims up on every `upEvery`th
  // shot and jumps on every `jumpEvery`th (0: never); the jump also closes a
  // message box that a side fight's end shows. Period 0: the calm fight below. Period -1: a fight
  // aimed at the boss by keys of its own (AddAimedFightKeys).
  int period, upEvery, jumpEvery;
  // Where the beaten bosses rest: NaN for where they stood on arrival, else this y.
  double restY;
  const char* reopenSound;            // a sound no beaten part makes again ("" for none)
  // With other foes in the room, still fighting after the win: the boss's own shots and brood,
  // none of which is left 600 updates after it (empty: the room has no other foes, and nothing
  // hurts Quote then).
  std::vector<const char*> bossShots;
  // An aimed fight instead of the blind ones (empty: none): steps from update `walkFrom` on, each
  // a letter and a count of updates or shots, see AimedFightKeys. The room's events that must
  // each come once, with the trigger "tBoot" (a form's end).
  const char* aimedSteps = "";
  std::vector<const char*> stageEvents = {};
  // The foes the fight let loose (not its shots), none of which is left 120 updates after the
  // win when Quote, standing still, has not shot them.
  std::vector<const char*> released = {};
  // A walk from update 5 before the door is examined (scancode, length; 0: he starts on it).
  int approachKey = 0, approachFor = 0;
  // Presses of Z (29) over an aimed fight's steps, {update, length}: a jump, and a press while
  // he is in the air starts the booster, which lifts him over what sweeps the floor.
  std::vector<std::pair<size_t, size_t>> jumps = {};
  // The fast fight turns round for every shot; when false, he turns to the right once and fires
  // that way only (from the arena's left wall, where the boss comes to him from the right).
  bool turns = true;
  // Played with a person's timing (the sweep's seeds; at most 6 presses of a key a second). False:
  // a fight whose script still needs a machine's timing, played as written (seed 0) and named so
  // in the output, until its arena or its script is tuned to a person's.
  bool personTimed = true;
  // Played by a player who watches the window and reacts to it (ShootUpPlayer) instead of a
  // script: what he shoots up at, what he jumps over and how near it comes before he jumps (no
  // targets: a scripted fight).
  std::vector<const char*> shootUpAt = {}, jumpOver = {};
  double jumpWithin = 0.0;
  std::vector<const char*> stepAside = {};  // what falls on him, which he steps out from under
};

// The closing walk, after the fight which may leave Quote by either wall: a step right from
// `end` - 260, then left from `end` - 190, then right from `end` - 60.
struct WalkCheck {
  size_t start, first, turn, last;
};
WalkCheck WalkCheckOf(size_t end) { return {end - 260, end - 190, end - 60, end - 5}; }

// The SoapKing's hall (Quote arrives on tile (2, 19): x 40 on the floor at y 312, whose top is row
// 20's y 320). The king walks in from x 728 to 638 and fights: at x 638 - 96 = 542 he raises a wall
// of 16 floor pieces, bottom first, 8 updates apart, each hurled at Quote 300 updates after it came
// (so from about update 520 the wall opens from below); he jumps onto his floating floor, which
// carries him to x 660.5 and bobs about its target height 312 - 160 = 152 (the king 16 px above
// it, his y from 103.5 to 168.5 and back every 258 updates, lowest at updates 906, 1164, ...; his
// box 35 above and 8 below his y), and stays there, dropping his rows of pieces far to his left
// (x 653 and less), until about update 1190; then it carries him to the left wall and to the
// middle (his bubbles and lightning) and, from about update 2400 to 2990, back to x 660.5. By the
// right wall the hall has a pillar (column 48, rows 9 to 19: its top at y 144, level with the
// king's floor where it rests, its face at x 768).
//
// Keys (scancodes): right 79, left 80, Z 29 (jump; a second press in the air starts the booster),
// X 27 (shoot). After the row's walk to the pillar (updates 62..720; the opened wall lets him
// through), Quote jumps and boosts straight up its face, holding right from the middle of the
// climb: the face holds him until he rises above the top, where he walks on to the wall, and
// turns to the king. From there, while the king rests within reach, he fires charged shots (X held
// 57 updates: the stronger laser, which flies 240 px and leaves its trail behind it), four to
// the king's round of heights, each let go where the king is, as a player watching him does:
// standing, 32 updates before and after the king is lowest, and from the top of a jump in place
// (Z pressed 33 updates before X is let go), 32 updates before and after he is highest. The king's
// lightning in the middle of the hall (about 30 of Quote's life) reaches the pillar; his rows and
// columns of pieces do not.
void AddSoapKingFightKeys(FightKeyList& keys) {
  const size_t climb = 720;
  HoldKey(keys, climb, 29, 10);
  HoldKey(keys, climb + 16, 29, 52);  // the booster, until its fuel is out
  HoldKey(keys, climb + 40, 79, 60);  // against the face, then over the top to the wall
  HoldKey(keys, climb + 110, 80, 3);  // face the king
  // The king's lowest updates while he rests within reach: the first rest, then the second.
  for (const size_t lowest : {906, 1164, 2454, 2712, 2970}) {
    for (const int after : {-32, 32, 97, 161}) {
      const size_t release = size_t(int(lowest) + after);
      if (release > (lowest < 2000 ? 1200u : 3010u)) continue;  // he has left
      HoldKey(keys, release - 57, 27, 57);
      if (after > 64) HoldKey(keys, release - 33, 29, 20);  // from the top of a jump
    }
  }
}

// The control core's room (Quote arrives on tile (2, 12), x 40 on the floor, whose top is row 13's
// y 208). Left of the demon flower (box x 152 to 232, y 88 to 152) a block at columns 5 to 8
// (top y 176) leads up to the ledge along the left wall (columns 1 to 4, top y 144); standing
// on it, Quote's level shots (3 px below his y 136) pass the flower's box and then the
// honeycomb's (x 232 to 328, y 116 to 148): the plain shot ends after 128 px, the charged one
// after 240 (x 268 from the wall), its trail hurting whatever it lies over, an open part through
// a shut one. Whichever part is open takes the hit and passes it to the core, so the swaps,
// however soon they come, never leave him without a target.
//
// Keys (scancodes): right 79, left 80, Z 29 (jump), X 27 (shoot). Quote walks right into the
// block's face and jumps onto it, then left and jumps onto the ledge, on to the wall (about x
// 21), and turns right. From then on he holds X 60 updates (the Spur's second charge, from 51)
// and lets it go, once every 66 updates, until `until`. The bees come at him along his line of
// fire; the flower's seeds fly up and right, away from him; Malco runs right of the block.
// After the win the closing walk takes him off the ledge onto the block, under the ledge to the
// wall and back against the block's face.
void AddControlCoreFightKeys(FightKeyList& keys, size_t until) {
  HoldKey(keys, 60, 79, 40);
  HoldKey(keys, 75, 29, 15);   // onto the block
  HoldKey(keys, 130, 80, 70);
  HoldKey(keys, 135, 29, 15);  // onto the ledge, then on to the wall
  HoldKey(keys, 215, 79, 3);   // face the parts
  for (size_t t = 225; t + 60 < until; t += 66) HoldKey(keys, t, 27, 60);
}

// The keys of a fight aimed at its boss (period -1), by the row's name, up to `until`.
void AddAimedFightKeys(const BossFight& f, FightKeyList& keys, size_t until) {
  if (std::string(f.name) == "SoapKing") AddSoapKingFightKeys(keys);
  if (std::string(f.name) == "ControlCore") AddControlCoreFightKeys(keys, until);
}

// Keys (scancodes): right 79, left 80, up 82, X 27 (shoot). The aimed fight's steps, from update
// `from` on: "R n" / "L n" walk right / left for n updates; "F n" n charged shots straight up,
// one every 30 updates (up held; X held for 24: the Spur charges 2 a frame and, released past
// 40, fires its laser, which flies 30 updates at 8 px, 240 px up, where the plain shot flies only
// 16); "W n" waits n updates. The steps after a "*" are repeated as long as a whole round of them
// ends before `until`. Returns the update after the last step.
size_t AimedFightKeys(const char* steps, size_t from, size_t until, FightKeyList& keys) {
  std::vector<std::pair<char, size_t>> list;
  size_t repeatFrom = std::string::npos;
  std::istringstream in(steps);
  for (std::string word; in >> word;) {
    if (word == "*") {
      repeatFrom = list.size();
    } else {
      list.push_back({word[0], size_t(std::stoul(word.substr(1)))});
    }
  }
  auto length = [](char kind, size_t n) {
    return kind == 'F' ? 30 * n : kind == 'W' ? n : n + 1;
  };
  size_t round = 0;
  for (size_t i = repeatFrom; i < list.size(); ++i) round += length(list[i].first, list[i].second);
  size_t t = from;
  for (size_t i = 0; i < list.size();) {
    const auto [kind, n] = list[i];
    if (kind == 'R' || kind == 'L') {
      HoldKey(keys, t, kind == 'R' ? 79 : 80, n);
    } else if (kind == 'F') {
      keys.push_back({t, "down 82"});
      for (size_t shot = 0; shot < n; ++shot) {
        keys.push_back({t + 30 * shot, "down 27"});
        keys.push_back({t + 30 * shot + 24, "up 27"});
      }
      keys.push_back({t + 30 * n - 1, "up 82"});
    }
    t += length(kind, n);
    i = i + 1 == list.size() && round > 0 && t + round < until ? repeatFrom : i + 1;
  }
  return t;
}

// Keys (scancodes): right 79, left 80, down 81, up 82, Z 29 (jump; it also closes the message
// box), X 27 (shoot). After the walk, in the calm fight, Quote fires every 12 updates, jumps on
// every 6th shot, aims up on every 6th shot, and turns round on every 20th; in the fast one he
// turns round (or, when the row says so, turns right once) and fires every `period` updates,
// holding the turn 3 updates as a player's press lasts, and X 3 updates (a period of 6: about ten
// shots a second, a machine's pace) or, from a period of 24 on, until 6 updates before the next
// shot: a charged shot, one shot at the press and a laser at the release, aimed up with up held
// as long on every `upEvery`th. Neither aims at the boss; an aimed fight's keys (a row's steps,
// or a function of its own) do.
// Then, from `calmFrom` on, he walks left and right (nothing holds him).
std::string FightKeys(const BossFight& f, size_t calmFrom, size_t end) {
  FightKeyList keys = {{25, "down 81"}, {28, "up 81"}};
  if (f.approachFor > 0) HoldKey(keys, 5, f.approachKey, size_t(f.approachFor));
  if (f.walkFor > 0) {
    keys.push_back({size_t(f.walkFrom), "down " + std::to_string(f.walkKey)});
    keys.push_back({size_t(f.walkFrom + f.walkFor), "up " + std::to_string(f.walkKey)});
  }
  bool facingRight = f.walkKey != 80;
  size_t shot = 0;
  const bool scripted = f.shootUpAt.empty();
  if (*f.aimedSteps != '\0') {
    const size_t stepsEnd = AimedFightKeys(f.aimedSteps, size_t(f.walkFrom), calmFrom - 12, keys);
    EXPECT_LT(stepsEnd, calmFrom);
    for (const auto& [t, length] : f.jumps) HoldKey(keys, t, 29, length);
  }
  // X held through the period, and up with it, when the period is long enough to charge a shot.
  const size_t period = size_t(std::max(f.period, 0));
  const size_t hold = period >= 24 ? period - 6 : 3, aimUp = period >= 24 ? hold + 2 : 3;
  for (size_t t = size_t(f.walkFrom + f.walkFor + 5);
       scripted && *f.aimedSteps == '\0' && f.period > 0 && t + 12 < calmFrom;
       t += period, ++shot) {
    if (f.turns || shot == 0) {
      const int key = f.turns ? (facingRight ? 80 : 79) : 79;
      facingRight = !facingRight;
      keys.push_back({t, "down " + std::to_string(key)});
      keys.push_back({t + 3, "up " + std::to_string(key)});
    }
    if (f.upEvery > 0 && shot % size_t(f.upEvery) == 1) {
      keys.push_back({t + 1, "down 82"});
      keys.push_back({t + 1 + aimUp, "up 82"});
    }
    if (f.jumpEvery > 0 && shot % size_t(f.jumpEvery) == 0) {
      keys.push_back({t + 1, "down 29"});
      keys.push_back({t + 8, "up 29"});
    }
    keys.push_back({t + 2, "down 27"});
    keys.push_back({t + 2 + hold, "up 27"});
  }
  for (size_t t = size_t(f.walkFrom + f.walkFor + 5);
       scripted && *f.aimedSteps == '\0' && f.period == 0 && t + 12 < calmFrom;
       t += 12, ++shot) {
    keys.push_back({t, "down 27"});
    keys.push_back({t + 4, "up 27"});
    if (shot % 6 == 0) {
      keys.push_back({t + 1, "down 29"});
      keys.push_back({t + 9, "up 29"});
    }
    if (shot % 6 == 3) {
      keys.push_back({t, "down 82"});
      keys.push_back({t + 10, "up 82"});
    }
    if (shot % 20 == 10) {
      const int key = facingRight ? 80 : 79;
      facingRight = !facingRight;
      keys.push_back({t + 2, "down " + std::to_string(key)});
      keys.push_back({t + 5, "up " + std::to_string(key)});
    }
  }
  AddAimedFightKeys(f, keys, calmFrom - 12);
  // Calm: Z closes a message still shown; then 60 updates right, 120 left, 45 right.
  keys.push_back({calmFrom, "down 29"});
  keys.push_back({calmFrom + 3, "up 29"});
  const WalkCheck w = WalkCheckOf(end);
  keys.push_back({w.start, "down 79"});
  keys.push_back({w.start + 60, "up 79"});
  keys.push_back({w.first, "down 80"});
  keys.push_back({w.turn - 10, "up 80"});
  keys.push_back({w.turn, "down 79"});
  keys.push_back({w.last - 5, "up 79"});
  return KeyScript(std::move(keys), end);
}

// One press of an input script: `key` held from update `down` to update `up`.
struct Press {
  int key;
  size_t down, up;
};

// The presses of an input script (its "down"s each paired with the key's next "up"; a "down" of a
// key already held changes nothing) and its last update (the "quit").
std::vector<Press> PressesOf(const std::string& script, size_t* quit = nullptr) {
  std::istringstream in(script);
  std::vector<Press> presses;
  std::vector<size_t> held;  // indices of the presses not yet released
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    size_t t = 0;
    std::string what;
    int key = 0;
    if (!(words >> t >> what)) continue;
    if (what == "quit" && quit != nullptr) *quit = t;
    if (!(words >> key)) continue;
    auto it = std::find_if(held.begin(), held.end(),
                           [&](size_t i) { return presses[i].key == key; });
    if (what == "down" && it == held.end()) {
      held.push_back(presses.size());
      presses.push_back({key, t, t});
    } else if (what == "up" && it != held.end()) {
      presses[*it].up = t;
      held.erase(it);
    }
  }
  return presses;
}

// The fewest updates any key of an input script is held, from its "down" to its "up".
size_t ShortestPress(const std::string& script) {
  size_t shortest = std::string::npos;
  for (const Press& p : PressesOf(script)) shortest = std::min(shortest, p.up - p.down);
  return shortest;
}

// The most presses of one key that start within one second (60 updates) of an input script.
size_t MostPressesInASecond(const std::string& script) {
  const std::vector<Press> presses = PressesOf(script);
  size_t most = 0;
  for (const Press& p : presses) {
    size_t n = 0;
    for (const Press& q : presses) n += q.key == p.key && q.down >= p.down && q.down < p.down + 60;
    most = std::max(most, n);
  }
  return most;
}

// A person's timing of an input script: each press starts up to 3 updates earlier or later and
// lasts up to 3 updates longer or shorter (never below the 3 updates of a person's quickest tap),
// each drawn by `seed`. A key is pressed again only once it is let go: a press now reaching its
// key's next one is let go just before it. Seed 0 leaves the script as it is.
std::string HumanTiming(const std::string& script, uint32_t seed) {
  size_t quit = 0;
  std::vector<Press> presses = PressesOf(script, &quit);
  if (seed == 0) {
    FightKeyList keys;
    for (const Press& p : presses) HoldKey(keys, p.down, p.key, p.up - p.down);
    return KeyScript(std::move(keys), quit);
  }
  std::mt19937 draw(seed);
  for (Press& p : presses) {
    const long shift = long(draw() % 7) - 3, stretch = long(draw() % 7) - 3;
    const long length = std::max(3L, long(p.up - p.down) + stretch);
    p.down = size_t(std::max(1L, long(p.down) + shift));
    p.up = p.down + size_t(length);
  }
  // Per key, in the order pressed: a press starts after the one before it is let go.
  std::stable_sort(presses.begin(), presses.end(),
                   [](const Press& a, const Press& b) { return a.down < b.down; });
  for (size_t i = 0; i < presses.size(); ++i) {
    for (size_t j = i + 1; j < presses.size(); ++j) {
      if (presses[j].key != presses[i].key) continue;
      if (presses[i].up >= presses[j].down) {
        presses[i].up = std::max(presses[i].down + 1, presses[j].down - 1);
        if (presses[i].up >= presses[j].down) {
          presses[j].down = presses[i].up + 1;
          presses[j].up = std::max(presses[j].up, presses[j].down + 3);
        }
      }
      break;
    }
  }
  FightKeyList keys;
  for (const Press& p : presses) HoldKey(keys, p.down, p.key, p.up - p.down);
  return KeyScript(std::move(keys), quit);
}

// --- A player who sees the window and reacts to it ----------------------------------------------

// A figure drawn in the window as one update shows it: its look (the animation it shows, and the
// frame), where it stands and the edges of its box (a figure is drawn over its box).
struct Figure {
  std::string look;
  int frame = 0;
  double x = 0.0, y = 0.0, left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
};

// What a person sees of one update: whether the room is lit, the boss bar (shown, and the life it
// shows), Quote and every other figure drawn in the window (the map test's scale 1: the window
// shows the logical view from the camera's top left).
struct Sight {
  size_t update = 0;
  bool lit = false, bar = false;
  double barLife = 0.0;
  double x = 0.0, y = 0.0;
  std::vector<Figure> figures;
};

Sight SeeWindow(MyGame& game, size_t update) {
  Sight s;
  s.update = update;
  s.lit = game.fade.shown && !game.fade.Running();
  if (auto boss = game.ui.bossLifeBar.target.lock()) {
    s.bar = true;
    s.barLife = boss->life;
  }
  const std::shared_ptr<Entity> quote = game.player1.lock();
  if (quote) {
    s.x = quote->x;
    s.y = quote->y;
  }
  const double viewLeft = game.camera.X(), viewTop = game.camera.Y();
  const double viewRight = viewLeft + shell::kLogicalWidth;
  const double viewBottom = viewTop + shell::kLogicalHeight;
  for (const auto& [mapLayer, layer] : game.entities.Layers()) {
    if (mapLayer->LayerType != kMainLayer) continue;
    for (EntityList* list : {&layer->objects, &layer->enemies, &layer->effects}) {
      for (const auto& e : *list) {
        if (e == quote || !e->alive || e->hidden || e->sheet.empty()) continue;
        // One fading in under a tint still a quarter clear or more is not yet seen.
        if ((e->tintColor >> 24) < 0x40) continue;
        const EntityCollision& c = e->collision;
        Figure f{win32::WideToUtf8(e->animation), e->frame, e->x, e->y, e->x - c.boxLeft,
                 e->y - c.boxTop, e->x + c.boxRight, e->y + c.boxBottom};
        if (f.right < viewLeft || f.left > viewRight || f.bottom < viewTop || f.top > viewBottom) {
          continue;
        }
        s.figures.push_back(std::move(f));
      }
    }
  }
  return s;
}

// A person's hands on the keys (scancodes: right 79, left 80, up 82, Z 29, the jump and, again in
// the air, the booster; X 27, the shot, which charges while held and fires on release): what the
// player decides from a sight reaches a key 12 updates
// after that sight at the soonest, and 0 to 6 updates later than that, drawn per change by the
// seed; a key is held 3 updates at the least, is pressed again only a few updates after it was let
// go, and at most 6 times a second. Every press and release is injected into the game as the
// input script's are, and written down as a line of an input script (the run can be played again
// from it).
class Hands {
 public:
  static constexpr size_t kReaction = 12;

  explicit Hands(uint32_t seed) : draw_(seed) {}

  // Updates `key` is held (0 when up) at update `now`.
  size_t HeldFor(int key, size_t now) const {
    const auto k = keys_.find(key);
    return k != keys_.end() && k->second.down ? now - k->second.since : 0;
  }
  // The player wants `key` held (or not) from now on, as decided at update `now`.
  void Want(int key, bool down, size_t now) {
    State& k = keys_[key];
    if (k.wanted == down) return;
    k.wanted = down;
    if (k.down != down) k.at = now + draw_() % 7;
  }
  // At update `now`: every change due reaches its key, as far as a person's hands allow.
  void Move(size_t now) {
    for (auto& [key, k] : keys_) {
      if (k.wanted == k.down || now < k.at) continue;
      if (k.down && now < k.since + 3) continue;  // held 3 updates at the least
      if (!k.down) {
        if (now < k.since + 2) continue;  // a finger lifts before it presses again
        size_t recent = 0;
        for (size_t t : k.presses) recent += t + 60 > now;
        if (recent >= 6) continue;  // 6 presses a second at the most
        k.presses.push_back(now);
      }
      k.down = k.wanted;
      k.since = now;
      win32::InjectKeyEvent(key, k.down);
      log_ << now << (k.down ? " down " : " up ") << key << "\n";
    }
  }
  // Every key let go at once (the fight is over), from update `now`.
  void LetGo(size_t now) {
    for (auto& [key, k] : keys_) {
      k.wanted = false;
      k.at = now;
    }
    Move(now);
  }
  std::string Log() const { return log_.str(); }

 private:
  struct State {
    bool down = false, wanted = false;
    size_t since = 0, at = 0;
    std::vector<size_t> presses;
  };
  std::map<int, State> keys_;
  std::mt19937 draw_;
  std::ostringstream log_;
};

// A player who shoots up at what the fight asks him to hit: of the figures in sight whose look
// starts with one of `targets` (earlier ones first; an eye only while it is open), the one nearest
// him; he walks under its box's middle, aiming up, and fires a charged shot once he stands under it
// (X held 24 updates, let go, pressed again). When a figure whose look starts with one of
// `jumpOver` comes along the floor within `jumpWithin` px of him, he jumps and boosts over it (Z
// 16 updates, then again 20 in the air); from under a figure of `stepAside` that falls on him he
// walks out first. He acts on what he saw 12 updates before; once the boss bar, shown in the
// fight, shows no life or is gone, he lets go of every key.
class ShootUpPlayer {
 public:
  ShootUpPlayer(std::vector<const char*> targets, std::vector<const char*> jumpOver,
                double jumpWithin, std::vector<const char*> stepAside, uint32_t seed)
      : targets_(std::move(targets)), jumpOver_(std::move(jumpOver)),
        stepAside_(std::move(stepAside)), jumpWithin_(jumpWithin), hands_(seed) {}

  // Called before every update's keys are read, with what the window shows then.
  void Watch(Sight sight) {
    const size_t now = sight.update;
    if (done_) {
      hands_.Move(now);  // the keys still held reach their release
      return;
    }
    seen_.push_back(std::move(sight));
    if (seen_.size() > Hands::kReaction + 1) seen_.erase(seen_.begin());
    if (seen_.front().update + Hands::kReaction <= now) Decide(seen_.front(), now);
    hands_.Move(now);
  }
  std::string Log() const { return hands_.Log(); }

 private:
  static bool Starts(const std::string& look, const char* prefix) {
    return look.rfind(prefix, 0) == 0;
  }
  static bool ClosedEye(const Figure& f) {
    return Starts(f.look, "ls_monsterx_eye_") && f.frame < 2;
  }
  void Decide(const Sight& s, size_t now) {
    if (fought_ && (!s.bar || s.barLife <= 0.0)) {
      done_ = true;
      hands_.LetGo(now);
      return;
    }
    if (!s.lit || !s.bar) return;
    fought_ = true;
    // The jump over a sweeper: Z for 16 updates, let go 6, then Z for 20 (the booster).
    if (jumpFrom_ == 0 || now > jumpFrom_ + 60) {
      for (const Figure& f : s.figures) {
        bool sweeper = false;
        for (const char* p : jumpOver_) sweeper = sweeper || Starts(f.look, p);
        const double gap = f.x < s.x ? s.x - f.right : f.left - s.x;
        if (sweeper && f.bottom > s.y && gap < jumpWithin_) jumpFrom_ = now;
      }
    }
    const size_t j = now - jumpFrom_;
    hands_.Want(29, jumpFrom_ != 0 && (j < 16 || (j >= 22 && j < 42)), now);
    // Out from under what falls on him: to the nearer side of it.
    for (const Figure& f : s.figures) {
      bool falls = false;
      for (const char* p : stepAside_) falls = falls || Starts(f.look, p);
      const double middle = (f.left + f.right) / 2, half = (f.right - f.left) / 2;
      if (!falls || f.bottom >= s.y || std::fabs(middle - s.x) >= half + 10.0) continue;
      Walk(s.x < middle ? f.left - 20.0 : f.right + 20.0, 0.0, s, now);
      hands_.Want(27, hands_.HeldFor(27, now) < 24, now);
      return;
    }
    // The target: the first kind in sight, the nearest of it.
    const Figure* target = nullptr;
    for (const char* kind : targets_) {
      for (const Figure& f : s.figures) {
        if (!Starts(f.look, kind) || ClosedEye(f)) continue;
        if (target == nullptr || std::fabs(f.x - s.x) < std::fabs(target->x - s.x)) target = &f;
      }
      if (target != nullptr) break;
    }
    if (target == nullptr) {
      hands_.Want(79, false, now);
      hands_.Want(80, false, now);
      hands_.Want(82, false, now);
      hands_.Want(27, false, now);
      return;
    }
    const double aim = (target->left + target->right) / 2;
    const double within = std::max(6.0, (target->right - target->left) / 2);
    const bool under = std::fabs(aim - s.x) <= within;
    Walk(aim, within, s, now);
    hands_.Want(82, true, now);
    // X: held to charge; let go under the target once charged, pressed again after.
    const bool charged = hands_.HeldFor(27, now) >= 24;
    hands_.Want(27, !(under && charged), now);
  }
  // Toward `goal`, to within `within` px of it: from afar he walks until he sees himself 40 px
  // from it; nearer, he taps the key (4 updates and one more for every 2 px to go, up to 16: he
  // gathers speed slowly) and waits until he sees where the tap took him, so that his lag does not
  // swing him past it again and again. `within` 0: he walks on.
  void Walk(double goal, double within, const Sight& s, size_t now) {
    const double dx = goal - s.x;
    bool right = false, left = false;
    if (within == 0.0 || std::fabs(dx) > 40.0) {
      right = dx > 0.0;
      left = dx < 0.0;
    } else if (now < tapUntil_) {
      right = tapRight_;
      left = !tapRight_;
    } else if (std::fabs(dx) > within && s.update > tapUntil_ + 12) {
      tapRight_ = dx > 0.0;
      tapUntil_ = now + size_t(std::clamp(4.0 + std::fabs(dx) / 2, 4.0, 16.0));
      right = tapRight_;
      left = !tapRight_;
    }
    hands_.Want(79, right, now);
    hands_.Want(80, left, now);
  }

  std::vector<const char*> targets_, jumpOver_, stepAside_;
  double jumpWithin_;
  Hands hands_;
  std::vector<Sight> seen_;
  size_t jumpFrom_ = 0, tapUntil_ = 0;
  bool tapRight_ = false;
  bool fought_ = false, done_ = false;
};

class QuoteBeatsTheSampleBoss : public program_run::RoomRunFixture<>,
                                public ::testing::WithParamInterface<BossFight> {
 protected:
  // The map test of RunFrom with `script`'s keys, the game run in a child of this process, where
  // `player` watches the window before every update and presses keys of his own beside the
  // script's. Returns the player's presses, as lines of an input script.
  std::string PlayFrom(const std::string& map, int column, int row, const std::string& script,
                       ShootUpPlayer& player) {
    std::ofstream(dir_ / "input.txt") << script;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      if (chdir(dir_.c_str()) != 0) _exit(127);
      if (std::freopen("output.txt", "w", stdout) == nullptr) _exit(127);
      if (dup2(fileno(stdout), 2) < 0) _exit(127);
      setenv("TAZZO_INPUT_SCRIPT", "input.txt", 1);
      setenv("TAZZO_TRACE", "trace.json", 1);
      shell::InstallScriptCommands();
      std::FILE* played = std::fopen("played.txt", "w");
      if (played == nullptr) _exit(127);
      size_t written = 0, last = size_t(-1);
      const std::string c = std::to_string(column), r = std::to_string(row);
      const char* argv[] = {"tazzo", "MapTest", map.c_str(), "BF_mychar_quote", c.c_str(),
                            r.c_str(), nullptr};
      // An exception must not leave the child running the rest of the tests.
      int code = 126;
      try {
        code = shell::GameMain(6, const_cast<char**>(argv), [&](shell::GameShell& s) {
          const size_t now = s.counters.updates;
          if (now == last) return;  // one look an update
          last = now;
          player.Watch(SeeWindow(s.mainGame, now));
          const std::string log = player.Log();
          if (log.size() > written) {
            std::fputs(log.c_str() + written, played);
            std::fflush(played);
            written = log.size();
          }
        });
      } catch (...) {
      }
      std::fflush(nullptr);
      _exit(code);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) status = -1;
    exitCode_ = child > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    output_ = ReadFile("output.txt");
    ReadTrace();
    return ReadFile("played.txt");
  }
};

}  // namespace

// Quote beats each sample boss with his own shots within the row's bound, at his own life (55,
// or what the capsules on his way give), every key held 3 updates or more, with a person's timing
// (HumanTiming, drawn by the sweep's seed, or a player who reacts to the window 12 to 18 updates
// after it shows something, ShootUpPlayer; no key pressed more than 6 times in a second): in at
// least 4 of every 5 timings his life never reaches 0 and no "Died" comes before the win. The game raises the win event once and the room says so; the beaten
// bosses keep life 0 and lie still, each on the floor below where it fell (the arowana sunk
// below the ledge Quote arrived on), for 2,000 updates more, in which nothing hurts Quote once
// the shots already out are gone (whenever no message holds the keys); then Quote walks left
// and right at will. Played again up to the win, with Quote closing the win's message with a key
// and standing still from then on, nothing of the won fight hurts him after it.
TEST_P(QuoteBeatsTheSampleBoss, WithHisShotsAndItStaysBeaten) {
  const BossFight& f = GetParam();
  const size_t calmFrom = 60 + f.bound;
  const size_t end = calmFrom + 2000 + 200;
  const std::string fixed = FightKeys(f, calmFrom, end);
  // The members: the fight played with the timing of seeds `first`, `first` + 1, ... (seed 0: the
  // script as written). Each is won with Quote alive in at least 4 of every 5; the first won is
  // checked in full below.
  const uint32_t first = f.personTimed ? sweep::Seed(1) : 0;
  const size_t count = f.personTimed ? sweep::Count(1, 1) : 1;
  if (!f.personTimed) {
    std::cout << "[ timing   ] " << f.name << ": played as written, not yet with a person's timing\n";
  }
  struct Outcome {
    uint32_t seed;
    bool won;
    double life;    // Quote's at the win, or at the end
    size_t updates; // from the arrival to the win, or to the end
  };
  std::vector<Outcome> outcomes;
  std::string played, lost;
  std::vector<Update> keptUpdates;
  std::string keptTrace;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t seed = first + uint32_t(i);
    const std::string member = sweep::Member(f.name, seed);
    if (!sweep::Only(member)) continue;
    std::string keys = HumanTiming(fixed, seed);
    updates_.clear();
    if (f.shootUpAt.empty()) {
      RunFrom(f.map, f.column, f.row, keys);
    } else {
      // The player's presses join the script's (the approach, the door, the walk after the win).
      ShootUpPlayer player(f.shootUpAt, f.jumpOver, f.jumpWithin, f.stepAside, seed);
      const std::string presses = PlayFrom(f.map, f.column, f.row, keys, player);
      FightKeyList all;
      for (const Press& p : PressesOf(keys + presses)) HoldKey(all, p.down, p.key, p.up - p.down);
      keys = KeyScript(std::move(all), end);
    }
    EXPECT_GE(ShortestPress(keys), 3u) << member << ": a press a person cannot make";
    if (f.personTimed) {
      EXPECT_LE(MostPressesInASecond(keys), 6u) << member << ": a key pressed faster than a person";
      EXPECT_TRUE(seed == 0 || keys != fixed) << member << ": the timing was not a person's";
    }
    EXPECT_EQ(exitCode_, 0) << member << ": " << output_;
    const std::vector<Update>& u = updates_;
    const size_t arrived = FirstOn(f.room);
    EXPECT_LT(arrived, 60u) << member << ": the door never led to the boss's room";
    size_t won = arrived;
    while (won < u.size() && u[won].EntityNumber(f.winEvent, "life") != 0.0) ++won;
    // At his own life Quote lives through the fight: his life never reaches 0 up to the win.
    size_t down = 0;
    while (down < u.size() && down <= won && u[down].PlayerLife() > 0.0) ++down;
    const bool alive = down > won && trace_.find("\"event\": \"Died\"") == std::string::npos;
    const bool inTime = arrived < u.size() && won < arrived + f.bound;
    const size_t stop = std::min(won, down);
    const size_t at = u.empty() ? 0 : std::min(stop, u.size() - 1);
    outcomes.push_back({seed, alive && inTime, u.empty() ? 0.0 : u[at].PlayerLife(),
                        stop - std::min(arrived, stop)});
    const Outcome& o = outcomes.back();
    std::cout << "[ timing   ] " << f.name << " seed " << seed << ": " << (o.won ? "won" : "lost")
              << ", life " << o.life << ", " << o.updates << " updates, boss life "
              << (u.empty() ? 0.0 : u[at].EntityNumber(f.winEvent, "life")) << "\n";
    if (!o.won) {
      lost += "\n  " + member + " (alone: TAZZO_SWEEP_SEED=" + std::to_string(seed) +
              " TAZZO_SWEEP_COUNT=1): " +
              (!alive ? "Quote is down at update " + std::to_string(down)
                      : "not beaten in " + std::to_string(f.bound) + " updates") +
              (u.empty() ? "" : ": " + u[at].line.substr(0, 300));
    } else if (keptUpdates.empty()) {
      keptUpdates = std::move(updates_);
      keptTrace = trace_;
      played = keys;
    }
  }
  size_t wins = 0;
  for (const Outcome& o : outcomes) wins += o.won;
  // At least 4 of every 5: one loss is allowed in 5 members, none in fewer.
  EXPECT_GE(wins, outcomes.size() - outcomes.size() / 5)
      << wins << " of " << outcomes.size() << " won; lost:" << lost;
  ASSERT_FALSE(keptUpdates.empty()) << "no member won";
  updates_ = std::move(keptUpdates);
  trace_ = std::move(keptTrace);
  const std::vector<Update>& u = updates_;
  const size_t arrived = FirstOn(f.room);
  size_t won = arrived;
  while (won < u.size() && u[won].EntityNumber(f.winEvent, "life") != 0.0) ++won;
  ASSERT_GT(u.size(), end - 10) << output_;
  EXPECT_EQ(Occurrences(trace_, "\"event\": \"" + std::string(f.winEvent) +
                                    "\", \"trigger\": \"tDeath\""),
            1u);
  EXPECT_EQ(Occurrences(trace_, "\"event\": \"" + std::string(f.winEvent) + "\", \"trigger\""),
            1u)
      << "no other trigger";
  EXPECT_NE(trace_.find("the fight is won"), std::string::npos);
  for (const char* stage : f.stageEvents) {
    EXPECT_EQ(Occurrences(trace_, "\"event\": \"" + std::string(stage) +
                                      "\", \"trigger\": \"tBoot\""),
              1u)
        << stage;
  }

  // Settled 100 updates after the win: from then on still, beaten, and on the floor.
  const size_t settled = won + 100;
  const size_t last = settled + 2000;
  ASSERT_LT(last, u.size());
  for (const char* boss : f.bosses) {
    SCOPED_TRACE(boss);
    const double y = NumberOfType(u[settled], boss, "y");
    ASSERT_FALSE(std::isnan(y)) << u[settled].line;
    for (size_t t = settled; t <= last; ++t) {
      ASSERT_EQ(NumberOfType(u[t], boss, "life"), 0.0) << u[t].line;
      ASSERT_EQ(NumberOfType(u[t], boss, "alive"), 1.0) << u[t].line;
      ASSERT_EQ(NumberOfType(u[t], boss, "y"), y) << u[t].line;
    }
    // Where its fight puts it: sunk in the pool, deeper than the ledge Quote arrived on (the
    // arowana), on the row's floor, or where it stood on arrival.
    if (std::string(boss) == "BF_boss_arowana") {
      EXPECT_GT(y, u[arrived].PlayerY() + 16.0);
    } else if (!std::isnan(f.restY)) {
      EXPECT_EQ(y, f.restY);
    } else {
      EXPECT_EQ(y, NumberOfType(u[arrived], boss, "y"));
    }
  }
  // The SoapKing's builders end with his defeat and every piece they laid shatters then: none is
  // left from the update after the win on (nor may one hurt Quote, below); just before it at
  // least the four of the floating floor he rode were there.
  if (std::string(f.name) == "SoapKing") {
    size_t before = 0;
    for (size_t t = won - 5; t < won; ++t) {
      before = std::max(before, u[t].Count("BF_boss_soapking_magicfloor"));
    }
    EXPECT_GE(before, 4u) << u[won - 1].line;
    for (size_t t = won + 2; t <= last; ++t) {
      ASSERT_EQ(u[t].Count("BF_boss_soapking_magicfloor"), 0u) << u[t].line;
    }
  }
  for (size_t t = settled; t <= last && *f.reopenSound != '\0'; ++t) {
    ASSERT_FALSE(u[t].Sounded(f.reopenSound)) << "a beaten part reopens: " << u[t].line;
  }
  // His life once the shots already out are gone: kept from then on.
  const double kept = u[won + 600].PlayerLife();
  for (size_t t = won + 600; t <= last; ++t) {
    ASSERT_EQ(u[t].EntityNumber(f.winEvent, "life"), 0.0) << u[t].line;
    if (f.bossShots.empty() && !ShowsBox(u[t])) {
      ASSERT_EQ(u[t].PlayerLife(), kept) << "hurt after the win: " << u[t].line;
    }
    for (const char* shot : f.bossShots) ASSERT_EQ(u[t].Count(shot), 0u) << shot << u[t].line;
    ASSERT_NE(u[t].Map().find(f.room), std::string::npos) << u[t].line;
  }
  // Nothing holds him: the walk left and the walk right each take him more than 20 px.
  const WalkCheck w = WalkCheckOf(end);
  const double before = u[w.first - 1].PlayerX();
  const double leftmost = u[w.turn - 5].PlayerX();
  const double after = u[w.last].PlayerX();
  EXPECT_LT(leftmost, before - 20.0) << u[w.turn - 5].line;
  EXPECT_GT(after, leftmost + 20.0) << u[w.last].line;

  // Once more with the same keys up to the win and then only the jump key, tapped as a player
  // taps it to close the message that says the fight is won (every 40 updates until 400 after
  // the win; each tap once the message is gone is a jump in place): Quote stands where the win
  // finds him and does not shoot. The message is shown and then closed by a tap; the last tap
  // lifts him (the keys reach him). From 420 updates after the win on, for 3,400 updates, no
  // message holds the keys (so a hit would land and show), nothing hurts him, the boss's own
  // shots are gone and nothing the fight let loose is left.
  const size_t wonAt = won;
  std::istringstream in(played);
  std::string script, line;
  std::getline(in, line);
  script = line + "\n";
  while (std::getline(in, line)) {
    if (std::stoul(line) < wonAt) script += line + "\n";
  }
  for (const int key : {27, 29, 79, 80, 81, 82}) {
    script += std::to_string(wonAt) + " up " + std::to_string(key) + "\n";
  }
  const size_t lastTap = wonAt + 400;
  for (size_t t = wonAt + 40; t <= lastTap; t += 40) {
    script += std::to_string(t) + " down 29\n" + std::to_string(t + 4) + " up 29\n";
  }
  const size_t calm = lastTap + 20, stillEnd = calm + 3400;
  script += std::to_string(stillEnd + 5) + " quit\n";
  updates_.clear();
  RunFrom(f.map, f.column, f.row, script);
  ASSERT_EQ(exitCode_, 0) << output_;
  ASSERT_GT(updates_.size(), stillEnd) << output_;
  ASSERT_EQ(updates_[wonAt].EntityNumber(f.winEvent, "life"), 0.0) << "the same fight";
  ASSERT_NE(updates_[wonAt - 1].EntityNumber(f.winEvent, "life"), 0.0) << "the same fight";
  size_t shown = wonAt;
  while (shown < calm && !ShowsBox(updates_[shown])) ++shown;
  ASSERT_LT(shown, calm) << "no message after the win";
  EXPECT_NE(updates_[shown].line.find("the fight is won"), std::string::npos)
      << updates_[shown].line;
  ASSERT_FALSE(ShowsBox(updates_[lastTap])) << "not closed: " << updates_[lastTap].line;
  EXPECT_LT(updates_[lastTap + 8].PlayerY(), updates_[lastTap].PlayerY())
      << "the tap does not lift him: " << updates_[lastTap + 8].line;
  const double calmLife = updates_[calm].PlayerLife();
  ASSERT_GT(calmLife, 0.0) << updates_[calm].line;
  for (size_t t = calm; t < stillEnd; ++t) {
    const Update& at = updates_[t];
    ASSERT_FALSE(ShowsBox(at)) << "a message holds the keys: " << at.line;
    ASSERT_EQ(program_run::NumberAfter(at.line, "\"keysLocked\": "), 0.0) << at.line;
    ASSERT_EQ(at.PlayerLife(), calmLife) << "hurt after the win: " << at.line;
    for (const char* shot : f.bossShots) ASSERT_EQ(at.Count(shot), 0u) << shot << at.line;
    for (const char* foe : f.released) ASSERT_EQ(at.Count(foe), 0u) << foe << at.line;
    ASSERT_NE(at.Map().find(f.room), std::string::npos) << at.line;
  }
}

namespace {

// The bosses' life against Quote's 4 a shot: the arowana 100, Puu and Tala 500 together, the red
// demon 500, the control core 400 (hit through its open part: the demon flower on the floor,
// the honeycomb hanging from the ceiling beside it), the Tap 400, the SoapKing 500. The fast and the aimed
// fights' bounds leave about half as much again as the fight takes.
const BossFight kSampleBossFights[] = {
    // The fish swims on the pool's floor, level with Quote once its charges knock him in: each
    // hit there turns it away to a far column before it charges again.
    {"Arowana", "hall", 14, 9, "boss_room", "Fish", {"BF_boss_arowana"}, 79, 60, 40, 7000, 0, 0,
     0, std::nan(""), "", {}},
    // Puu and Tala come at Quote from both sides and Tala flies: charged shots both ways, up on
    // every third, with a jump on every third, from the room's left wall (30 updates left from
    // where he arrives).
    {"PuuAndTala", "core_room", 4, 12, "puu_room", "Group", {"BF_boss_puu", "BF_boss_tala"}, 80,
     60, 30, 4500, 30, 3, 3, std::nan(""), "", {}, "", {},
     {"BF_puububble_empty", "BF_puububble_soapa", "BF_puububble_soapb", "BF_puububble_soapc",
      "BF_enemy_soapa", "BF_enemy_soapb", "BF_enemy_soapc"}},
    // The demon stands, leaps at Quote and lands beside him: from the room's left wall (30 updates
    // left from where he arrives) it lands on his right, where his charged shots, level and up,
    // find it. The room's gaudis, launcher and paw cores fight on; the demon's fireballs end.
    // Quote starts on the life capsule beside the demon's door, on tile (7, 9), which takes his
    // life to 100, and walks left onto the door (x 104) before he examines it.
    {"RedDemon", "hall", 7, 9, "demon_room", "Demon", {"BF_boss_reddemon"}, 80, 65, 30, 3500, 30, 3,
     0, std::nan(""), "", {"BF_AmRedDemon"}, "", {}, {}, 80, 12, {}, false},
    // Malco's end shows a message that waits for a key: the jumps close it. The beaten core's
    // parts stay destroyed where they are and never open again ("BF_115_core_thrust"): no bee,
    // no seed is left; Malco, a fight of his own, runs on. Charged shots from the ledge at the
    // left wall (AddControlCoreFightKeys): the fight takes about 1,100 updates.
    {"ControlCore", "boss_room", 4, 8, "core_room", "Core",
     {"BF_boss_controlcore", "BF_boss_honeycomb", "BF_boss_demonflower"}, 0, 55, 0, 1700, -1, 0,
     0, std::nan(""), "BF_115_core_thrust", {"BF_enemy_bee", "BF_am_demonflower_seed"}, "", {},
     {"BF_enemy_bee"}},
    // Beaten, the Tap lies on the arena's floor: its top at y 256 (row 16), the Tap's box 8 px
    // below its centre.
    {"Tap", "hall", 22, 9, "tap_room", "Tap", {"BF_boss_tap"}, 0, 55, 0, 3000, 30, 3, 0,
     256.0 - 8.0, "", {}},
    // Behind the Tap's arena's door at column 43. Beaten, the king (his box 8 px below his y) lies
    // on the hall's floor, whose top is row 20's y 320, wherever he fell from (his floating floor
    // goes with his defeat). The room has no other foes: once the win is in, nothing hurts Quote.
    // Quote walks right to the pillar by the wall before he climbs it.
    {"SoapKing", "tap_room", 42, 15, "soapking_room", "King", {"BF_boss_soapking"}, 79, 62, 658,
     3300, -1, 0, 0, 320.0 - 8.0, "", {}, "", {}, {}, 79, 12, {}},
    // Quote starts on the large life capsule beside MonsterX's door, on tile (27, 9), which takes
    // his life to 175, and walks left onto the door before he examines it.
    // MonsterX in the arena "10 30 5 20" never moves: its body lies where it was placed, tile
    // (20, 12), at y 12 * 16 + 8. Quote hits it through its eyes at x 296 and 360, y 200, whose
    // boxes reach 24 px up, 8 px out and 40 px in (x 288 to 368): the laser from his head on the
    // floor (y 320) passes them and ends 240 px up, in the launchers' row 5 (y 80 to 104). Its
    // attack 1 puts 4 launchers on row 5 and 4 paw cores on rows 6 to 9, in columns drawn anew
    // by every play, and goes on until all are destroyed; a launcher's box is 32 px wide, a
    // core's 16. A player who watches the window (ShootUpPlayer) finds them: he shoots up at the
    // launchers, then the paw cores, then the open eyes, and jumps and boosts over the paws that
    // sweep the floor. The paw cores' shots and missiles, which follow him, still land: he ends
    // with about 40 of his 175.
    {"MonsterX", "hall", 27, 9, "monsterx_room", "MonsterX", {"BF_boss_monsterx"}, 0, 60, 0,
     11000, 0, 0, 0, std::nan(""), "", {}, "", {"MonsterXHalfLife", "MonsterXFormEnd"}, {}, 80,
     12, {}, true, true, {"am_fishmissile_base", "am_pawcore", "ls_monsterx_eye"},
     {"am_monsterx_paw_l", "am_monsterx_paw_r"}, 40.0, {"am_monsterx_paw_d", "am_electriccircle"}},
};

INSTANTIATE_TEST_SUITE_P(EachSampleBoss, QuoteBeatsTheSampleBoss,
                         ::testing::ValuesIn(kSampleBossFights),
                         [](const ::testing::TestParamInfo<BossFight>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace

namespace {

// Puu and Tala's room and the control core's with the test striker, which takes the group's or
// the core's whole life 200 updates after the room's first (tests/game/CMakeLists.txt).
class BossStrikerRun : public BossRoomRun {
 protected:
  void SetUp() override {
    const char* extra = std::getenv("BOSS_STRIKER_DATA");
    ASSERT_NE(extra, nullptr);
    extraData_ = extra;
    BossRoomRun::SetUp();
  }
  // Quote examines the door he starts on (tile (column, row) of `map`) and the run goes on to
  // update `end`: the update in which the entity placed as `event` in `room` has lost its life
  // (the run's end when never, with a failure).
  size_t RunToTheStrike(const std::string& map, int column, int row, const std::string& room,
                        const std::string& event, size_t end) {
    RunFrom(map, column, row,
            "clock updates\n25 down 81\n28 up 81\n" + std::to_string(end) + " quit\n");
    EXPECT_EQ(exitCode_, 0) << output_;
    EXPECT_GT(updates_.size(), end - 10) << output_;
    const size_t entered = FirstOn(room);
    EXPECT_LT(entered, 80u);
    size_t won = entered;
    while (won < updates_.size() && updates_[won].EntityNumber(event, "life") != 0.0) ++won;
    EXPECT_LT(won, 400u) << "the striker never took the life of " << event;
    return won;
  }
};

}  // namespace

// Quote takes the door at column 4 of the control core's room: Puu and Tala's room comes, whose
// arrival gives the group 500 life. The striker takes it all; the game raises "Group" ("tDeath")
// once, and the event's "ANP("Group", 500, 1)" finds the group beaten: its life stays 0 to the
// end. The room's script is changed in the scratch folder: its group event gives the beaten group
// a new total first.
TEST_F(BossStrikerRun, TheBeatenGroupTakesNoNewTotal) {
  const std::filesystem::path script = dir_ / "data" / "map" / "puu_room.lua";
  std::ifstream in(std::filesystem::canonical(script));
  std::stringstream text;
  text << in.rdbuf();
  std::string lua = text.str();
  const size_t at = lua.find("function Group()\n");
  ASSERT_NE(at, std::string::npos);
  lua.insert(at + std::string("function Group()\n").size(), "  ANP(\"Group\", 500, 1)\n");
  std::filesystem::remove(script);
  std::ofstream(script) << lua;
  const size_t won = RunToTheStrike("core_room", 4, 12, "puu_room", "Group", 600);
  ASSERT_LT(won, 400u);
  const std::vector<Update>& u = updates_;
  size_t raised = 0;
  for (size_t at = trace_.find("\"event\": \"Group\", \"trigger\": \"tDeath\"");
       at != std::string::npos; at = trace_.find("\"event\": \"Group\", \"trigger\"", at + 1)) {
    ++raised;
  }
  EXPECT_EQ(raised, 1u);
  for (size_t t = won; t < u.size(); ++t) {
    ASSERT_EQ(u[t].EntityNumber("Group", "life"), 0.0) << u[t].line;
  }
}

// Quote takes the door on the arowana's ledge: the control core's room comes and the core is
// booted. The striker takes the core's whole life 200 updates after the room's first update (the
// game raises "Core" once, both parts get "defeated" and show their destroyed pose after 100
// updates); 200 updates later the parts get a script's actions and "open": beaten, they stay as
// they lie: no part opens again ("BF_115_core_thrust") to the end. Malco, not beaten, fights on:
// within 10 updates of the win the boss bar shows his life.
TEST_F(BossStrikerRun, TheBeatenCoresPartsTakeNoActionsAndDoNotOpen) {
  environment_ = "TAZZO_PLAYER_LIFE=50";
  const size_t won = RunToTheStrike("boss_room", 4, 8, "core_room", "Core", 900);
  ASSERT_LT(won, 400u);
  const std::vector<Update>& u = updates_;
  ASSERT_LT(won + 300, u.size());
  size_t turned = won;
  while (turned < won + 10 && u[turned].BossTarget() != "Malco") ++turned;
  EXPECT_LT(turned, won + 10) << "the bar does not turn to Malco: " << u[turned].line;
  for (size_t t = won + 1; t < u.size(); ++t) {
    EXPECT_FALSE(u[t].Sounded("BF_115_core_thrust")) << "update " << t << ": a part opened";
    ASSERT_EQ(u[t].EntityNumber("Core", "life"), 0.0) << u[t].line;
  }
}

namespace {

// A striker room's win kept: the door Quote takes to it (in `map`, on tile (column, row), where the
// arrival event `arrival` of `map` puts him), the striker's room and its win event, and the win
// flag of the room's other fight, raised at the start (the striker does not win it).
struct KeptWin {
  const char* name;
  const char* map;
  const char* arrival;
  int column, row;
  const char* room;
  const char* winEvent;
  const char* otherWin;
};

// The update lines of a trace file of the scratch folder.
std::vector<Update> TracedUpdates(const std::string& text) {
  std::vector<Update> out;
  const size_t updatesAt = text.find("\"updates\"");
  if (updatesAt == std::string::npos) return out;
  std::istringstream lines(text.substr(updatesAt));
  for (std::string line; std::getline(lines, line);) {
    if (line.find("{\"n\": ") != std::string::npos) out.push_back(Update{line});
  }
  return out;
}

}  // namespace

// Keys (scancodes): Z 29 (the title's "new game", "continue"; closes the win's message), down 81
// (examine; on the title: to "continue"), left 80. A new game whose start (changed in the scratch
// folder) takes Quote straight onto the door to the striker's room (and wins the room's other
// fight, Malco's, at once), whose arrival (changed too) also saves the game. He takes the door; the
// striker wins 200 updates after the room's first update and the room says so; Z closes the
// message. Quote walks left to the wall, onto the spot at column 1, examines it, comes out on the
// door of the room he came from and takes it again: the room comes back calm: for 150 updates no
// entity of the win event has life, no boss is bound to the bar, no message shows, Quote's life
// does not fall and no part of the core opens. That arrival saved the game: started again, the
// title's "continue" brings the same room back, calm.
TEST_F(BossStrikerRun, AWonFightStaysWonOnReturnAndInTheSavedGame) {
  const KeptWin cases[] = {
      {"ControlCore", "boss_room", "FromCoreRoom", 4, 8, "core_room", "Core", "MalcoBeaten"},
      {"PuuAndTala", "core_room", "FromPuuRoom", 4, 12, "puu_room", "Group", ""},
  };
  for (const KeptWin& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    const auto append = [this](const std::string& room, const std::string& lua) {
      const std::filesystem::path script = dir_ / "data" / "map" / (room + ".lua");
      std::ifstream in(std::filesystem::canonical(script));
      std::stringstream text;
      text << in.rdbuf();
      std::filesystem::remove(script);
      std::ofstream(script) << text.str() << lua;
    };
    append(c.room, "\nlocal sampleArrive = Arrive\nfunction Arrive()\n  sampleArrive()\n  SAV()\nend\n");
    const std::string other =
        *c.otherWin != '\0' ? "  FLP(\"" + std::string(c.otherWin) + "\")\n" : "";
    append("sample_room", "\nfunction Start()\n  FLP(\"Lit\")\n" + other + "  TRA(\"" +
                              std::string(c.map) + "\", \"" + c.arrival + "\", " +
                              std::to_string(c.column) + ", " + std::to_string(c.row) + ")\nend\n");
    std::filesystem::create_directories(dir_ / "data" / "save");
    const program_run::RunResult first =
        Run("clock updates\n"
            "20 down 29\n25 up 29\n"     // the title: new game
            "100 down 81\n103 up 81\n"   // the door to the striker's room
            "460 down 29\n463 up 29\n"   // the win's message: typed to its end,
            "490 down 29\n493 up 29\n"   // closed (a later tap is a jump in place)
            "520 down 29\n523 up 29\n"
            "540 down 80\n600 up 80\n"   // left, to the wall, on the spot
            "620 down 81\n623 up 81\n"   // back out, onto the door
            "700 down 81\n703 up 81\n"   // and in again
            "900 quit\n",
            "", "TAZZO_TRACE=trace.json");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const std::vector<Update> u = TracedUpdates(ReadFile("trace.json"));
    ASSERT_GT(u.size(), 890u) << first.output;
    const auto firstOn = [&u](const std::string& map, size_t from) {
      while (from < u.size() && !u[from].OnMap(map)) ++from;
      return from;
    };
    const size_t door = firstOn(c.map, 0);
    ASSERT_LT(door, 100u) << "the new game did not start on the door";
    size_t won = firstOn(c.room, door);
    ASSERT_LT(won, 200u) << "the door did not lead to the striker's room";
    while (won < u.size() && u[won].EntityNumber(c.winEvent, "life") != 0.0) ++won;
    ASSERT_LT(won, 460u) << "the striker never won";
    const size_t away = firstOn(c.map, won);
    ASSERT_LT(away, 700u) << "the spot did not lead out";
    const size_t back = firstOn(c.room, away);
    ASSERT_LT(back, 750u) << "the door did not lead back";
    const double life = u[back].PlayerLife();
    for (size_t t = back; t < back + 150; ++t) {
      ASSERT_TRUE(u[t].OnMap(c.room)) << u[t].line;
      ASSERT_FALSE(u[t].Has(c.winEvent) && u[t].EntityNumber(c.winEvent, "life") > 0.0)
          << "update " << t << ": the beaten boss is back: " << u[t].line;
      ASSERT_EQ(u[t].BossTarget(), "") << "update " << t << ": " << u[t].line;
      ASSERT_FALSE(ShowsBox(u[t])) << "update " << t << ": " << u[t].line;
      ASSERT_GE(u[t].PlayerLife(), life) << "update " << t << ": hurt: " << u[t].line;
      ASSERT_FALSE(u[t].Sounded("BF_115_core_thrust")) << "update " << t << ": " << u[t].line;
    }

    const program_run::RunResult again =
        Run("clock updates\n"
            "20 down 81\n25 up 81\n"  // the title: to "continue"
            "40 down 29\n45 up 29\n"  // choose it
            "260 quit\n",
            "", "TAZZO_TRACE=continued.json");
    ASSERT_EQ(again.exitCode, 0) << again.output;
    const std::vector<Update> v = TracedUpdates(ReadFile("continued.json"));
    size_t continued = 0;
    while (continued < v.size() && v[continued].line.find("\"loop\": \"Game\"") == std::string::npos) {
      ++continued;
    }
    ASSERT_LT(continued + 150, v.size()) << "continue did not start the game: " << again.output;
    for (size_t t = continued; t < continued + 150; ++t) {
      ASSERT_TRUE(v[t].OnMap(c.room)) << v[t].line;
      ASSERT_FALSE(v[t].Has(c.winEvent) && v[t].EntityNumber(c.winEvent, "life") > 0.0)
          << "update " << t << " of the continued game: the beaten boss is back: " << v[t].line;
      ASSERT_EQ(v[t].BossTarget(), "") << "update " << t << ": " << v[t].line;
      ASSERT_FALSE(ShowsBox(v[t])) << "update " << t << ": " << v[t].line;
    }
  }
}
