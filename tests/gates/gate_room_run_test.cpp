// The real program on the sample data, headless, with scripted keys and its JSON trace: the gate
// room behind the mechanism room's door at column 12. Its arrival scene follows the camera point
// gliding right while the helicopter lands; examining the arrival spot starts the release setter;
// three shots light the three torches, whose trigger boots the event that sets a flag and rumbles
// the large door open; the chooser has made one of the four doors real.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/program_run.h"

namespace {

using program_run::NumberAfter;
using program_run::TextAfter;

struct Update {
  std::string line;

  std::string Map() const { return TextAfter(line, "\"map\": \""); }
  double PlayerX() const { return NumberAfter(line, "\"x\": ", line.find("\"playerList\": [")); }
  double PlayerY() const { return NumberAfter(line, "\"y\": ", line.find("\"playerList\": [")); }
  std::string Running() const { return TextAfter(line, "\"running\": \""); }
  // A main-layer entity by its placement event.
  size_t At(const std::string& event) const {
    return line.find("{\"event\": \"" + event + "\", ");
  }
  double X(size_t at) const {
    return at == std::string::npos ? std::nan("") : NumberAfter(line, "\"x\": ", at);
  }
  double Y(size_t at) const {
    return at == std::string::npos ? std::nan("") : NumberAfter(line, "\"y\": ", at);
  }
  bool HasFlag(const std::string& flag) const {
    const size_t at = line.find("\"flags\": [");
    return at != std::string::npos && line.find("\"" + flag + "\"", at) < line.find(']', at);
  }
  bool Sounded(const std::string& name) const {
    const size_t at = line.find("\"sounds\": [");
    return at != std::string::npos && line.find("\"" + name + "\"", at) < line.find(']', at);
  }
  // How many main-layer entities stand exactly at (x, y).
  size_t CountAt(int x, int y) const {
    const std::string key = "\"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) + ", ";
    size_t n = 0;
    for (size_t at = line.find(key, line.find("\"entities\": [")); at != std::string::npos;
         at = line.find(key, at + 1)) {
      ++n;
    }
    return n;
  }
  // The events of the main layer's entities of type `type`, in list order.
  std::vector<std::string> EventsOf(const std::string& type) const {
    std::vector<std::string> events;
    const std::string tail = "\", \"type\": \"" + type + "\", ";
    for (size_t at = line.find(tail, line.find("\"entities\": [")); at != std::string::npos;
         at = line.find(tail, at + 1)) {
      const size_t open = line.rfind("{\"event\": \"", at);
      events.push_back(line.substr(open + 11, at - open - 11));
    }
    return events;
  }
};

struct Queued {
  int update;
  std::string event, trigger;
};

class GateRoomRun : public program_run::ProgramRunFixture {
 protected:
  void SetUp() override {
    ProgramRunFixture::SetUp();
    std::ofstream(dir_ / "config.xml") << "<Display scale=\"1\"/>";
  }
  void RunFrom(const std::string& map, int column, int row, const std::string& keys) {
    const program_run::RunResult r =
        Run(keys,
            "MapTest " + map + " BF_mychar_quote " + std::to_string(column) + " " +
                std::to_string(row),
            "TAZZO_TRACE=trace.json");
    exitCode_ = r.exitCode;
    output_ = r.output;
    std::istringstream in(ReadFile("trace.json"));
    std::string line;
    while (std::getline(in, line)) {
      if (line.find("{\"n\": ") == std::string::npos) continue;
      if (line.find("\"playerList\": [") != std::string::npos) {
        updates_.push_back({line});
      } else if (line.find("\"trigger\": ") != std::string::npos) {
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

  int exitCode_ = -1;
  std::string output_;
  std::vector<Update> updates_;
  std::vector<Queued> queued_;
};

// Keys (scancodes): right 79, down 81 (examine), X 27 (shoot).
// Quote starts on the mechanism room's door (column 12) and examines it: the gate room, Quote on
// its tile (3, 15), at (56, 248). Once the scene has given the keys back he examines the spot he
// stands on, turns right and fires three shots at the torches 32, 64 and 96 px away (a burning
// torch refuses the hit, so each shot flies on to the next one).
TEST_F(GateRoomRun, TheArrivalSceneTheReleaseAndTheTorchesThatOpenTheDoor) {
  RunFrom("mechanism_room", 12, 15,
          "clock updates\n"
          "25 down 81\n28 up 81\n"    // examine the door, once the light switch lit the room
          "105 down 81\n108 up 81\n"  // examine the arrival spot: the release setter starts
          "115 down 79\n117 up 79\n"  // face right
          "125 down 27\n128 up 27\n140 down 27\n143 up 27\n155 down 27\n158 up 27\n"
          "300 quit\n");
  ASSERT_EQ(exitCode_, 0) << output_;
  ASSERT_GT(updates_.size(), 290u) << output_;
  const std::vector<Update>& u = updates_;

  ASSERT_EQ(QueuedAs("ToGateRoom").size(), 1u);
  EXPECT_EQ(QueuedAs("ToGateRoom")[0].trigger, "tCheck");
  size_t room = 0;
  while (room < u.size() && u[room].Map() != "gate_room") ++room;
  ASSERT_LT(room, 60u) << "the door never led to the gate room";
  EXPECT_EQ(u[room].PlayerX(), 16.0 * 3 + 8);
  EXPECT_EQ(u[room].PlayerY(), 16.0 * 15 + 8);

  // The chooser has removed itself and made exactly one of the four doors real.
  const std::vector<std::string> doors = u[room].EventsOf("BF_door");
  ASSERT_EQ(doors.size(), 4u) << u[room].line;
  int real = 0;
  for (const std::string& e : doors) {
    EXPECT_TRUE(e == "RealDoor" || e == "FakeDoor") << e;
    real += e == "RealDoor" ? 1 : 0;
  }
  EXPECT_EQ(real, 1);
  EXPECT_EQ(u[room].EventsOf("BF_chaosdoor").size(), 0u);

  // The scene's "ANP" commands: the camera point (tile (30, 8): x 488, y 136), followed by the
  // camera ("FON"), glides right 2 px per update through the scene's 40-update wait and stops;
  // the helicopter (tile (40, 5): y 88) sinks 0.5 px per update.
  double lastX = 488.0, lastHeli = 88.0;
  int moving = 0, sinking = 0;
  for (size_t t = room; t < room + 100; ++t) {
    const double x = u[t].X(u[t].At("CamPoint"));
    const double dx = x - lastX;
    EXPECT_TRUE(dx == 0.0 || dx == 2.0) << t << " " << dx;
    moving += dx == 2.0 ? 1 : 0;
    lastX = x;
    const double y = u[t].Y(u[t].At("Heli"));
    const double dy = y - lastHeli;
    EXPECT_TRUE(dy == 0.0 || dy == 0.5) << t << " " << dy;
    sinking += dy == 0.5 ? 1 : 0;
    lastHeli = y;
    EXPECT_EQ(u[t].Y(u[t].At("CamPoint")), 136.0);
  }
  EXPECT_GE(moving, 40);
  EXPECT_LE(moving, 41);
  EXPECT_GT(sinking, 50);
  EXPECT_EQ(u[room + 99].Running(), "") << "the scene still runs";

  // The cage (tile (36, 15): x 584, y 248, placed with "lr") passes "show_sword" 1 to its first
  // occupant, King, at its own position: his sword stands 8 px right of him and 2 px down,
  // (592, 250); Curly, 16 px right, has none.
  EXPECT_EQ(u[room + 99].CountAt(584, 248), 2u) << u[room + 99].line;  // the cage and King
  EXPECT_EQ(u[room + 99].CountAt(592, 250), 1u) << u[room + 99].line;
  EXPECT_EQ(u[room + 99].CountAt(608, 250), 0u);

  // The check on the arrival spot starts the release setter by "ANP": three releases at the
  // setter (tile (6, 3): x 104, y 56), 60 updates apart, the setter itself standing there.
  ASSERT_EQ(QueuedAs("StartRelease").size(), 1u);
  const int started = QueuedAs("StartRelease")[0].update;
  std::vector<int> releases;
  for (size_t t = room + 1; t < u.size(); ++t) {
    if (u[t].CountAt(104, 56) > u[t - 1].CountAt(104, 56)) releases.push_back(int(t));
  }
  ASSERT_EQ(releases.size(), 3u) << ::testing::PrintToString(releases);
  // The first after rand() % 61 updates (the generator's state depends on the chooser's clock),
  // counted from the update that runs the event.
  EXPECT_GE(releases[0], started);
  EXPECT_LE(releases[0], started + 62);
  EXPECT_EQ(releases[1] - releases[0], 60);
  EXPECT_EQ(releases[2] - releases[1], 60);

  // The torch trigger's event, once, with "tBoot": it sets the flag and opens the large door,
  // whose rumble sounds every 8 updates while its 12 pictures of 4 updates run: 6 times, the
  // first in the 8th update of the opening (the update of the command counts as the first).
  const std::vector<Queued> lit = QueuedAs("TorchesLit");
  ASSERT_EQ(lit.size(), 1u);
  EXPECT_EQ(lit[0].trigger, "tBoot");
  size_t flagged = 0;
  while (flagged < u.size() && !u[flagged].HasFlag("GateTorches")) ++flagged;
  ASSERT_LT(flagged, u.size());
  EXPECT_GE(int(flagged), lit[0].update);
  std::vector<int> quakes;
  for (size_t t = flagged; t < u.size(); ++t) {
    if (u[t].Sounded("BF_026_quake")) quakes.push_back(int(t));
  }
  const int f = int(flagged);
  EXPECT_EQ(quakes, (std::vector<int>{f + 7, f + 15, f + 23, f + 31, f + 39, f + 47}));
}

// Quote walks right from tile (20, 15) (x 328) into the invisible barrier on tile (24, 15): its
// box of 8 px on every side starts at x 384, and Quote's box reaches 5 px right of him, so he
// stops at x 379 and stays there while he keeps walking.
TEST_F(GateRoomRun, TheBarrierStopsQuoteWalkingIntoIt) {
  RunFrom("gate_room", 20, 15, "clock updates\n30 down 79\n250 up 79\n260 quit\n");
  ASSERT_EQ(exitCode_, 0) << output_;
  ASSERT_GT(updates_.size(), 250u) << output_;
  double farthest = 0.0;
  for (const Update& u : updates_) farthest = std::max(farthest, u.PlayerX());
  EXPECT_EQ(farthest, 379.0);
  EXPECT_EQ(updates_[249].PlayerX(), 379.0);
  EXPECT_EQ(updates_[249].PlayerY(), 248.0);
}

}  // namespace
