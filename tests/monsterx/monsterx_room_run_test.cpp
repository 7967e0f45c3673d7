// The real program on the sample data, headless, with scripted keys and its JSON trace: the hall's
// door at column 26 leads to MonsterX's room, whose arrival event binds the boss bar to MonsterX
// and starts its fight; the spot at the arena's left end leads back.
#include <cmath>
#include <cstdlib>
#include <fstream>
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
  std::string BossTarget() const { return TextAfter(line, "\"boss\": {\"target\": \""); }
  bool Has(const std::string& event) const {
    return line.find("{\"event\": \"" + event + "\", ") != std::string::npos;
  }
  double EntityNumber(const std::string& event, const std::string& key) const {
    return NumberAfter(line, "\"" + key + "\": ", line.find("{\"event\": \"" + event + "\", "));
  }
  // Unnamed main-layer entities (made by others, not placed) standing at (x, y).
  bool HasUnnamedAt(double x, double y) const {
    const std::string head = "{\"event\": \"\", \"type\": \"\", \"x\": ";
    for (size_t at = line.find(head); at != std::string::npos; at = line.find(head, at + 1)) {
      const double ex = NumberAfter(line, "\"x\": ", at);
      const double ey = NumberAfter(line, "\"y\": ", at);
      if (ex == x && ey == y) return true;
    }
    return false;
  }
};

class MonsterXRoomRun : public program_run::ProgramRunFixture {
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
    trace_ = ReadFile("trace.json");
    const size_t updatesAt = trace_.find("\"updates\"");
    if (updatesAt == std::string::npos) return;
    std::istringstream in(trace_.substr(updatesAt));
    std::string line;
    while (std::getline(in, line)) {
      if (line.find("{\"n\": ") != std::string::npos) updates_.push_back({line});
    }
  }
  size_t FirstOn(const std::string& map, size_t from = 0) const {
    size_t t = from;
    while (t < updates_.size() && updates_[t].Map().find(map) == std::string::npos) ++t;
    return t;
  }

  int exitCode_ = -1;
  std::string output_, trace_;
  std::vector<Update> updates_;
};

}  // namespace

// Quote examines the hall's door at column 26: MonsterX's room comes, Quote on tile (11, 20)
// (x 184, y 328). MonsterX is placed with 1000 life; the arrival event binds the bar to it and
// sends "fight": the first attack's first paw appears from a side of the arena "10 30 5 20" at
// y (20 - 1) * 16 = 304, x 10 * 16 = 160 or 30 * 16 = 480. Its eyes, placed at x 296 and 360,
// y 200, are there from the start.
TEST_F(MonsterXRoomRun, TheHallDoorLeadsToMonsterXWhoseFightStarts) {
  RunFrom("hall", 26, 9,
          "clock updates\n"
          "25 down 81\n28 up 81\n"  // examine the door, once the light switch lit the hall
          "140 quit\n");
  ASSERT_EQ(exitCode_, 0) << output_;
  ASSERT_GT(updates_.size(), 130u) << output_;
  EXPECT_NE(trace_.find("\"event\": \"ToMonsterXRoom\", \"trigger\": \"tCheck\""),
            std::string::npos);
  const std::vector<Update>& u = updates_;
  const size_t entered = FirstOn("monsterx_room");
  ASSERT_LT(entered, 60u) << "the door never led to MonsterX's room";
  EXPECT_EQ(u[entered].PlayerX(), 16.0 * 11 + 8) << u[entered].line;
  EXPECT_EQ(u[entered].PlayerY(), 16.0 * 20 + 8) << u[entered].line;
  ASSERT_TRUE(u[entered].Has("MonsterX")) << u[entered].line;
  EXPECT_EQ(u[entered].EntityNumber("MonsterX", "maxLife"), 1000.0);
  EXPECT_TRUE(u[entered].HasUnnamedAt(296.0, 200.0)) << u[entered].line;
  EXPECT_TRUE(u[entered].HasUnnamedAt(360.0, 200.0)) << u[entered].line;

  size_t bound = entered;
  while (bound < u.size() && u[bound].BossTarget() != "MonsterX") ++bound;
  ASSERT_LT(bound, entered + 5) << u[entered].line;
  size_t paw = bound;
  while (paw < u.size() && !u[paw].HasUnnamedAt(160.0, 304.0) &&
         !u[paw].HasUnnamedAt(480.0, 304.0)) {
    ++paw;
  }
  ASSERT_LT(paw, bound + 10) << "no paw from the arena's sides";
  for (size_t t = bound; t < u.size(); ++t) {
    EXPECT_EQ(u[t].EntityNumber("MonsterX", "life"), 1000.0) << u[t].line;
  }
}

namespace {

size_t CountOf(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The room with the test striker placed beside MonsterX (its map and plug-in in the extra data
// folder); the room's own script.
class MonsterXRoomStrikerRun : public MonsterXRoomRun {
 protected:
  void SetUp() override {
    const char* extra = std::getenv("MONSTERX_STRIKER_DATA");
    ASSERT_NE(extra, nullptr);
    extraData_ = extra;
    MonsterXRoomRun::SetUp();
  }
};

}  // namespace

// The striker takes MonsterX to 500 life as soon as "fight" has started it: MonsterX queues
// "MonsterXHalfLife" with "tBoot" and the room's event sets its flag and says so (Z closes the
// message); then, its attack queue emptied, MonsterX queues "MonsterXFormEnd" ("tBoot"), whose
// event sends "second_form"; the striker's finishing blow follows, life reaches 0 and the game
// raises "MonsterX" with "tDeath" once, whose event says the fight is won. Each event comes once.
TEST_F(MonsterXRoomStrikerRun, TheRoomsEventsRunEachOnce) {
  RunFrom("hall", 26, 9,
          "clock updates\n"
          "25 down 81\n28 up 81\n"  // into the room
          "90 down 29\n93 up 29\n130 down 29\n133 up 29\n170 down 29\n173 up 29\n"
          "210 down 29\n213 up 29\n250 down 29\n253 up 29\n"
          "300 quit\n");
  ASSERT_EQ(exitCode_, 0) << output_;
  ASSERT_GT(updates_.size(), 290u) << output_;
  EXPECT_EQ(CountOf(trace_, "\"event\": \"MonsterXHalfLife\", \"trigger\": \"tBoot\""), 1u);
  EXPECT_EQ(CountOf(trace_, "\"event\": \"MonsterXFormEnd\", \"trigger\": \"tBoot\""), 1u);
  EXPECT_EQ(CountOf(trace_, "\"event\": \"MonsterX\", \"trigger\": \"tDeath\""), 1u);
  const size_t half = trace_.find("\"event\": \"MonsterXHalfLife\", \"trigger\"");
  const size_t formEnd = trace_.find("\"event\": \"MonsterXFormEnd\", \"trigger\"");
  const size_t death = trace_.find("\"event\": \"MonsterX\", \"trigger\": \"tDeath\"");
  EXPECT_LT(half, formEnd);
  EXPECT_LT(formEnd, death);
  EXPECT_EQ(CountOf(trace_, "\"event\": \"MonsterX\", \"trigger\""), 1u) << "no other trigger";
  const Update& last = updates_.back();
  EXPECT_NE(last.line.find("\"flags\": ["), std::string::npos);
  EXPECT_NE(last.line.find("\"MonsterXHalfLife\"", last.line.find("\"flags\": [")),
            std::string::npos)
      << "the half-life event's flag";
  EXPECT_EQ(last.EntityNumber("MonsterX", "life"), 0.0) << last.line;
  // The messages of the half-life and death events were shown.
  EXPECT_NE(trace_.find("half its life is gone"), std::string::npos);
  EXPECT_NE(trace_.find("the fight is won"), std::string::npos);
}
