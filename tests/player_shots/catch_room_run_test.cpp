// The real program on the sample data, headless, with scripted keys and its JSON trace: the
// catching room behind the hall's door at column 18, whose trap cage drops on Quote and holds him
// until his shots have broken it.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/room_run.h"

namespace {

using Update = program_run::TraceUpdate;

class CatchRoomRun : public program_run::RoomRunFixture<> {};

// Keys (scancodes): right 79, left 80, down 81 (examine), X 27 (shoot).
// Examining the hall's door at column 18 leads to the catching room, Quote on tile (2, 9).
TEST_F(CatchRoomRun, TheHallDoorAtColumnEighteenLeadsToTheCatchingRoom) {
  RunFrom("hall", 18, 9, "clock updates\n25 down 81\n28 up 81\n120 quit\n");
  ASSERT_EQ(exitCode_, 0) << output_;
  ASSERT_GT(updates_.size(), 100u) << output_;
  EXPECT_NE(trace_.find("\"event\": \"ToCatchRoom\", \"trigger\": \"tCheck\""), std::string::npos);
  size_t entered = 0;
  while (entered < updates_.size() && updates_[entered].Map() != "catch_room") ++entered;
  ASSERT_LT(entered, updates_.size());
  EXPECT_EQ(updates_[entered].PlayerX(), 16.0 * 2 + 8) << updates_[entered].line;
  EXPECT_EQ(updates_[entered].PlayerY(), 16.0 * 9 + 8) << updates_[entered].line;
  EXPECT_TRUE(updates_[entered].Has("Cage"));
}

// Quote walks right from x 40 and stops near x 195. The cage hangs at (200, 40): it drops once he
// is within 24 px below it, catches him as it falls ("BF_110"), lands on the floor at y 152 with
// him pinned at x 200 (left pressed meanwhile does not move him), loses life only to his shots
// once landed, breaks ("BF_071_little_crash") and leaves the room; then left moves him again.
TEST_F(CatchRoomRun, TheCageDropsOnQuoteHoldsHimAndHisShotsBreakIt) {
  std::ostringstream keys;
  keys << "clock updates\n20 down 79\n128 up 79\n185 down 80\n195 up 80\n";
  for (int t = 200; t <= 900; t += 8) keys << t << " down 27\n" << t + 4 << " up 27\n";
  keys << "1000 down 80\n1080 up 80\n1100 quit\n";
  RunFrom("catch_room", 2, 9, keys.str());
  ASSERT_EQ(exitCode_, 0) << output_;
  ASSERT_GT(updates_.size(), 1050u) << output_;
  const std::vector<Update>& u = updates_;
  ASSERT_TRUE(u[0].Has("Cage"));
  EXPECT_EQ(u[0].EntityNumber("Cage", "x"), 200.0);
  EXPECT_EQ(u[0].EntityNumber("Cage", "y"), 40.0);

  // Sprung: the first update it has left y 40, with Quote below it within 24 px.
  size_t sprung = 0;
  while (sprung < u.size() && u[sprung].EntityNumber("Cage", "y") == 40.0) ++sprung;
  ASSERT_LT(sprung, u.size());
  EXPECT_LE(std::abs(u[sprung].PlayerX() - 200.0), 24.0) << u[sprung].line;

  // Caught while it falls, before the left press at 185.
  size_t held = sprung;
  while (held < u.size() && !u[held].Sounded("BF_110")) ++held;
  ASSERT_LT(held, 185u);
  EXPECT_LT(u[held].EntityNumber("Cage", "y"), 152.0) << u[held].line;

  // Held until it breaks.
  size_t broken = held;
  while (broken < u.size() && u[broken].Has("Cage")) ++broken;
  ASSERT_LT(broken, 1000u) << "the cage never broke";
  EXPECT_TRUE(u[broken].Sounded("BF_071_little_crash") ||
              u[broken - 1].Sounded("BF_071_little_crash"));
  double life = 60.0;
  for (size_t t = held + 1; t < broken; ++t) {
    ASSERT_EQ(u[t].PlayerX(), 200.0) << u[t].line;
    if (u[t].EntityNumber("Cage", "y") < 152.0) {
      ASSERT_EQ(u[t].EntityNumber("Cage", "life"), 60.0) << u[t].line;  // no damage in the air
    }
    ASSERT_LE(u[t].EntityNumber("Cage", "life"), life);
    life = u[t].EntityNumber("Cage", "life");
  }
  EXPECT_EQ(u[broken - 1].EntityNumber("Cage", "y"), 152.0);

  // Free again: left takes him away from the cage's place.
  EXPECT_LT(u[1090].PlayerX(), 150.0) << u[1090].line;
}

}  // namespace
