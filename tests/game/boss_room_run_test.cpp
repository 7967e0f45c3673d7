// The real program on the sample data, headless, with scripted keys and its JSON trace: behind the
// hall's door at column 14 the arowana's pool, whose arrival fences the fish in and binds the boss
// bar to it while the fish, running once placed, charges into the wall; behind the door on the
// pool's ledge the control core's room, whose arrival binds the bar to the core and boots it.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/room_run.h"

namespace {

using Update = program_run::TraceUpdate;

class BossRoomRun : public program_run::RoomRunFixture<> {};

// Keys (scancodes): down 81 (examine).
// Quote examines the hall's door at column 14: the pool comes, Quote on its ledge at tile (2, 8)
// (x 40, y 136). Its arrival event binds the boss bar to the arowana (event "Fish", one line of its
// 100). The fish, placed at tile (24, 12) (x 392, y 200) facing left, charges at once (it is
// never seen right of where it started), crashes into the left wall (x 40: the wall's face at
// x 16, its box 24 px wide) with "BF_071_little_crash" and is thrown up out of its row; its life
// stays 100 while nobody hits it.
TEST_F(BossRoomRun, TheHallDoorLeadsToTheArowanaWithTheBarBound) {
  RunFrom("hall", 14, 9,
          "clock updates\n"
          "25 down 81\n28 up 81\n"  // examine the door, once the light switch lit the hall
          "330 quit\n");
  ASSERT_EQ(exitCode_, 0) << output_;
  ASSERT_GT(updates_.size(), 320u) << output_;
  EXPECT_NE(trace_.find("\"event\": \"ToBossRoom\", \"trigger\": \"tCheck\""), std::string::npos);
  const std::vector<Update>& u = updates_;
  const size_t entered = FirstOn("boss_room");
  ASSERT_LT(entered, 60u) << "the door never led to the pool";
  EXPECT_NE(u[entered - 1].Map().find("hall"), std::string::npos);
  EXPECT_EQ(u[entered].PlayerX(), 16.0 * 2 + 8) << u[entered].line;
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
    EXPECT_LE(x, 392.0) << u[t].line;
    leftmost = std::fmin(leftmost, x);
    if (!crashed && u[t].Sounded("BF_071_little_crash")) {
      crashed = true;
      EXPECT_EQ(x, 40.0) << u[t].line;
    }
    if (crashed) highest = std::fmin(highest, u[t].EntityNumber("Fish", "y"));
    EXPECT_EQ(u[t].EntityNumber("Fish", "life"), 100.0) << u[t].line;
  }
  EXPECT_TRUE(crashed);
  EXPECT_EQ(leftmost, 40.0);
  EXPECT_LT(highest, 200.0 - 10.0) << "thrown up at vy -2";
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

}  // namespace
