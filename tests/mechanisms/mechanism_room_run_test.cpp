// The real program on the sample data, headless, with scripted keys and its JSON trace: the
// mechanism room behind the hall's door at column 10. Quote rides the platform from the floor up
// to its stop and back, a check raises the lift block, and Curly, squeezed between a sinking
// platform and the floor, dies and queues the platform's crush event.
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/room_run.h"

namespace {

using program_run::NumberAfter;
using program_run::TextAfter;
using Update = program_run::TraceUpdate;

// One queued event of the trace: its update, name and trigger.
struct Queued {
  int update;
  std::string event, trigger;
};

constexpr char kPlatform[] = "BF_movingplatform_ud";

class MechanismRoomRun : public program_run::RoomRunFixture<> {
 protected:
  // A map test as the shared one, keeping the queued events of the trace too.
  void RunFrom(const std::string& map, int column, int row, const std::string& keys,
               const std::string& character = "BF_mychar_quote") {
    RoomRunFixture::RunFrom(map, column, row, keys, character);
    std::istringstream in(trace_);
    std::string line;
    while (std::getline(in, line)) {
      if (line.find("{\"n\": ") == std::string::npos ||
          line.find("\"playerList\": [") != std::string::npos) {
        continue;
      }
      if (line.find("\"trigger\": ") != std::string::npos) {
        queued_.push_back({int(NumberAfter(line, "{\"n\": ")), TextAfter(line, "\"event\": \""),
                           TextAfter(line, "\"trigger\": \"")});
      }
    }
  }
  std::vector<Queued> QueuedAs(const std::string& event) const {
    std::vector<Queued> found;
    for (const Queued& q : queued_) {
      if (q.event == event) found.push_back(q);
    }
    return found;
  }

  std::vector<Queued> queued_;
};

// Keys (scancodes): left 80, down 81 (examine).
// The hall's door at column 10 leads to the mechanism room, Quote on tile (2, 15) (x 40, y 248);
// the spot at the room's left end leads back onto the door (x 168, y 152).
TEST_F(MechanismRoomRun, TheHallDoorLeadsToTheRoomAndTheSpotBack) {
  RunFrom("hall", 10, 9,
          "clock updates\n"
          "25 down 81\n28 up 81\n"  // examine the door, once the light switch lit the hall
          "70 down 80\n82 up 80\n"  // left onto the spot at column 1
          "90 down 81\n93 up 81\n"  // examine it
          "160 quit\n");
  ASSERT_EQ(exitCode_, 0) << output_;
  ASSERT_GT(updates_.size(), 150u) << output_;
  const std::vector<Update>& u = updates_;
  ASSERT_EQ(QueuedAs("ToMechanismRoom").size(), 1u);
  EXPECT_EQ(QueuedAs("ToMechanismRoom")[0].trigger, "tCheck");
  const size_t room = FirstOn("mechanism_room");
  ASSERT_LT(room, 60u) << "the door never led to the mechanism room";
  EXPECT_EQ(u[room].PlayerX(), 16.0 * 2 + 8) << u[room].line;
  EXPECT_EQ(u[room].PlayerY(), 16.0 * 15 + 8) << u[room].line;
  ASSERT_EQ(QueuedAs("ToHall").size(), 1u);
  const size_t back = FirstOn("hall", room);
  ASSERT_LT(back, u.size()) << "the spot never led back";
  EXPECT_EQ(u[back].PlayerX(), 16.0 * 10 + 8) << u[back].line;
  EXPECT_EQ(u[back].PlayerY(), 16.0 * 9 + 8) << u[back].line;
}

// The platform placed on tile (5, 14) stands on its four tiles at (96, 240), its bottom on the
// floor (y 256); Quote, started on tile (6, 13), stands on its top (y 224) at (104, 216), clear
// of the stop, a tile at (5, 5) whose bottom edge is y 96. The platform starts at once and rises
// 128 px to y 112: 1/16 px per frame more each frame, 8.5 px in its first 16 moving frames
// (1 + 2 + ... + 16 sixteenths), then 1 px a frame, so its 136th moving frame reaches 128.5 px
// and is pushed back to the stop. That frame is trip frame 136: "BF_107_block_move" on trip
// frames 6, 16, ..., 136, the last in the frame that reaches the stop; the next frame sees the
// blocked top and arrives with "BF_026_quake" (the fall block's landing plays it too); after
// one frame of waiting (Quote is still in its lane) it goes back down the same 128 px and
// arrives on the floor the same way. Quote rides on its top, 24 px above its centre (16 + 8),
// both ways.
TEST_F(MechanismRoomRun, QuoteRidesThePlatformToItsStopAndBack) {
  RunFrom("mechanism_room", 6, 13, "clock updates\n300 quit\n");
  ASSERT_EQ(exitCode_, 0) << output_;
  ASSERT_GT(updates_.size(), 290u) << output_;
  const std::vector<Update>& u = updates_;
  auto platformY = [&](size_t t) { return u[t].Y(u[t].At("Ride")); };
  ASSERT_EQ(u[0].PlayerX(), 104.0);

  size_t top = 0;
  while (top < u.size() && platformY(top) != 112.0) ++top;
  ASSERT_LT(top, u.size()) << "the platform never reached its stop";
  ASSERT_GE(top, 130u);
  EXPECT_EQ(platformY(top - 1), 112.5);        // 127.5 px up
  EXPECT_EQ(platformY(top - 119), 240.0 - 9.5);  // the 17th moving frame
  EXPECT_EQ(platformY(top - 120), 240.0 - 8.5);  // the 16th
  EXPECT_EQ(platformY(top - 121), 240.0 - 7.5);  // the 15th: 120 sixteenths
  for (size_t t = 0; t <= top; ++t) {
    ASSERT_NEAR(u[t].PlayerY(), platformY(t) - 24.0, 1.0) << u[t].line;
    ASSERT_EQ(u[t].PlayerX(), 104.0) << u[t].line;
    const bool tripFrame6 = t + 130 >= top && (top - t) % 10 == 0;
    ASSERT_EQ(u[t].Sounded("BF_107_block_move"), tripFrame6) << "update " << t;
  }
  // Arrival, one frame of waiting, then back down.
  EXPECT_TRUE(u[top + 1].Sounded("BF_026_quake"));
  EXPECT_EQ(platformY(top + 1), 112.0);
  EXPECT_EQ(u[top + 1].PlayerY(), 88.0) << u[top + 1].line;  // on its top at the stop
  EXPECT_EQ(platformY(top + 2), 112.0);
  EXPECT_NEAR(platformY(top + 3), 112.0 + 1.0 / 16, 0.001);  // the trace prints 6 digits
  const size_t bottom = top + 2 + 136;
  ASSERT_LT(bottom + 1, u.size());
  EXPECT_EQ(platformY(bottom - 1), 240.0 - 0.5);
  EXPECT_EQ(platformY(bottom), 240.0);
  EXPECT_TRUE(u[bottom + 1].Sounded("BF_026_quake"));
  for (size_t t = top + 1; t <= bottom + 1; ++t) {
    ASSERT_NEAR(u[t].PlayerY(), platformY(t) - 24.0, 1.0) << u[t].line;
  }
  EXPECT_NEAR(u[bottom + 1].PlayerY(), 216.0, 1.0) << u[bottom + 1].line;
}

// Quote, started on the spot of tile (16, 15), examines it: "RaiseLift" sends the lift block
// (tile (18, 15), at (296, 248)) "up" with 48, which moves it 1 px a frame for 48 frames and
// stops it at y 200, where it stays.
TEST_F(MechanismRoomRun, ACheckRaisesTheLiftBlock48Px) {
  RunFrom("mechanism_room", 16, 15,
          "clock updates\n"
          "25 down 81\n28 up 81\n"  // examine, once the light switch lit the room
          "130 quit\n");
  ASSERT_EQ(exitCode_, 0) << output_;
  ASSERT_GT(updates_.size(), 120u) << output_;
  const std::vector<Update>& u = updates_;
  const std::vector<Queued> raise = QueuedAs("RaiseLift");
  ASSERT_EQ(raise.size(), 1u);
  EXPECT_EQ(raise[0].trigger, "tCheck");
  auto liftY = [&](size_t t) { return u[t].Y(u[t].At("Lift")); };
  size_t start = 0;
  while (start < u.size() && liftY(start) == 248.0) ++start;
  ASSERT_LT(start + 60, u.size()) << "the lift block never rose";
  EXPECT_GE(int(start), raise[0].update);
  EXPECT_LE(int(start), raise[0].update + 3);
  for (size_t k = 0; k < 48; ++k) {
    ASSERT_EQ(liftY(start + k), 247.0 - double(k)) << u[start + k].line;
  }
  for (size_t t = start + 47; t < u.size(); ++t) {
    ASSERT_EQ(liftY(t), 200.0) << u[t].line;
  }
  EXPECT_EQ(u.back().PlayerX(), 16.0 * 16 + 8);
}

// Quote under the flagged platform is only pushed aside: the platform sinks to the floor, no
// crush event is queued and his life stays 55.
TEST_F(MechanismRoomRun, QuoteUnderASinkingPlatformOnlyTellsIt) {
  RunFrom("mechanism_room", 38, 15, "clock updates\n260 quit\n");
  ASSERT_EQ(exitCode_, 0) << output_;
  ASSERT_GT(updates_.size(), 250u) << output_;
  const std::vector<Update>& u = updates_;
  for (const Queued& q : queued_) EXPECT_NE(q.trigger, "tCrush") << q.event;
  EXPECT_TRUE(QueuedAs("Died").empty());
  size_t floor = 0;
  while (floor < u.size() && u[floor].Y(u[floor].At("Squashed")) != 240.0) ++floor;
  ASSERT_LT(floor, u.size()) << "the platform never reached the floor";
  for (const Update& t : u) ASSERT_EQ(t.PlayerLife(), 55.0) << t.line;
}

// Curly stands on the floor at (column * 16 + 8, 248), her head at y 242, under a platform
// placed with "lr" 1 on tile (column, 1), which waits at (column * 16 + 16, 32) and sinks at
// once for a player in its lane. When its bottom edge (y + 16) comes down on her head she is
// crushed at full life: she dies and queues, with the trigger "tCrush", the platform's event
// when its record has "tCrush" ("Squashed"), else "DeathByMovingPlatform". The platform ignores
// her notice and goes on down to the floor (y 240), arriving with "BF_026_quake".
TEST_F(MechanismRoomRun, CurlySqueezedUnderASinkingPlatformDiesWithItsCrushEvent) {
  struct Row {
    const char* name;
    int column;
    const char* placedEvent;  // "" for none: found by type and x
    const char* expected;
  };
  const Row rows[] = {
      {"platform with tCrush", 38, "Squashed", "Squashed"},
      {"platform without it", 43, "", "DeathByMovingPlatform"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    updates_.clear();
    queued_.clear();
    RunFrom("mechanism_room", r.column, 15, "clock updates\n260 quit\n", "BF_mychar_curly");
    ASSERT_EQ(exitCode_, 0) << output_;
    ASSERT_GT(updates_.size(), 250u) << output_;
    const std::vector<Update>& u = updates_;
    const int platformX = r.column * 16 + 16;
    auto platformAt = [&](size_t t) {
      return *r.placedEvent ? u[t].At(r.placedEvent) : u[t].AtTypeX(kPlatform, platformX);
    };
    auto platformY = [&](size_t t) { return u[t].Y(platformAt(t)); };
    ASSERT_NE(platformAt(0), std::string::npos) << u[0].line;
    EXPECT_EQ(u[0].PlayerLife(), 50.0);
    EXPECT_LT(platformY(0), 40.0);  // starting down from y 32

    const std::vector<Queued> crushed = QueuedAs(r.expected);
    ASSERT_EQ(crushed.size(), 1u) << "queued once";
    EXPECT_EQ(crushed[0].trigger, "tCrush");
    EXPECT_TRUE(QueuedAs("Died").empty());
    const size_t death = size_t(crushed[0].update);
    ASSERT_LT(death, u.size());
    for (size_t t = 0; t < u.size(); ++t) {
      ASSERT_EQ(u[t].PlayerX(), r.column * 16 + 8.0) << u[t].line;
      if (platformY(t) + 16.0 < 242.0) {
        ASSERT_EQ(u[t].PlayerLife(), 50.0) << u[t].line;
      }
    }
    EXPECT_EQ(u[death].PlayerLife(), 0.0) << u[death].line;
    EXPECT_EQ(u.back().PlayerLife(), 0.0);
    EXPECT_GE(platformY(death) + 16.0, 242.0) << u[death].line;
    EXPECT_LE(platformY(death) + 16.0, 248.0) << u[death].line;

    // It keeps moving down to the floor and arrives there.
    size_t floor = death;
    while (floor < u.size() && platformY(floor) != 240.0) ++floor;
    ASSERT_LT(floor + 1, u.size()) << "the platform stopped on Curly";
    EXPECT_TRUE(u[floor + 1].Sounded("BF_026_quake"));
  }
}

}  // namespace
