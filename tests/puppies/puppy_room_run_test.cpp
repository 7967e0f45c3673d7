// The puppies' room in the real program, read back from its JSON trace: the hall's door at
// column 34 leads there; the carried puppy rides on Quote's back from his first update there,
// barks are heard, the running puppy runs for good once Quote comes near, and the way back leads
// onto the hall's door again.
#include <cmath>
#include <string>
#include <vector>

#include "tests/room_run.h"

namespace {

using program_run::NumberAfter;
using Update = program_run::TraceUpdate;

class PuppyRoomRun : public program_run::RoomRunFixture<> {
 protected:
  void RunFromHallDoor(const std::string& keys) { RunFrom("hall", 34, 9, keys); }
};

// Keys (scancodes): right 79, left 80, down 81 (examine).
TEST_F(PuppyRoomRun, PuppiesMeetQuoteBehindTheHallsDoor) {
  RunFromHallDoor(
      "clock updates\n"
      "25 down 81\n28 up 81\n"    // examine the door, once the light switch lit the hall
      "80 down 79\n600 up 79\n"   // right along the room, past every puppy, to its far wall
      "700 quit\n");
  ASSERT_EQ(exitCode_, 0) << output_;
  ASSERT_GT(updates_.size(), 650u) << output_;
  EXPECT_EQ(output_.find("没有动画"), std::string::npos) << output_;  // no missing-animation box
  const std::vector<Update>& u = updates_;
  const size_t entered = FirstOn("puppy_room");
  ASSERT_LT(entered, 60u) << "the door never led to the puppies' room";
  EXPECT_EQ(u[entered].PlayerX(), 16.0 * 2 + 8) << u[entered].line;
  EXPECT_EQ(u[entered].PlayerY(), 16.0 * 9 + 8) << u[entered].line;
  for (const char* event : {"barking_puppy", "sitting_puppy", "sleeping_puppy", "running_puppy",
                            "sea_villager", "carried_puppy", "bark_mark"}) {
    EXPECT_TRUE(u[entered].Has(event)) << event;
  }

  // On Quote's back: 4 px toward his back (he carries at no offset of his own), 10 px up.
  bool barked = false;
  for (size_t t = entered + 1; t < u.size(); ++t) {
    const double back = u[t].EntityNumber("carried_puppy", "lr") == 0 ? 4.0 : -4.0;
    // The trace writes six significant digits; the previous position rides along too.
    const double quotePrevX = NumberAfter(u[t].line, "\"px\": ", u[t].line.find("\"slots\": ["));
    ASSERT_NEAR(u[t].EntityNumber("carried_puppy", "x"), u[t].PlayerX() + back, 0.01) << u[t].line;
    ASSERT_NEAR(u[t].EntityNumber("carried_puppy", "px"), quotePrevX + back, 0.01) << u[t].line;
    ASSERT_NEAR(u[t].EntityNumber("carried_puppy", "y"), u[t].PlayerY() - 10.0, 0.01) << u[t].line;
    barked = barked || u[t].Sounded("BF_105_puppy_bark");
  }
  EXPECT_TRUE(barked);

  // The running puppy stays put until Quote comes within 32 px, then never stops.
  const double placedX = 16.0 * 30 + 8;
  size_t started = entered;
  while (started < u.size() && u[started].EntityNumber("running_puppy", "x") == placedX) ++started;
  ASSERT_LT(started, u.size()) << "the running puppy never ran";
  EXPECT_LT(std::fabs(u[started - 1].PlayerX() - placedX), 32.0 + 3.0) << u[started - 1].line;
  for (size_t t = started + 1; t < u.size(); ++t) {
    ASSERT_NE(u[t].EntityNumber("running_puppy", "x"), u[t - 1].EntityNumber("running_puppy", "x"))
        << u[t].line;
  }
  // The sitting, sleeping and barking puppies and the villager never move.
  for (const auto& [event, column] : {std::pair{"sitting_puppy", 16}, {"sleeping_puppy", 22},
                                      {"barking_puppy", 10}, {"sea_villager", 35}}) {
    EXPECT_EQ(u.back().EntityNumber(event, "x"), 16.0 * column + 8) << event;
  }
}

}  // namespace
