// The sample room's stations in the real program: the walker examines the save point, the
// health refill and the chest; each queues its event with "tCheck" and the room's scripts save,
// heal and open the chest (its item guarded by a flag). Headless, a message stays on screen, so
// each run examines one station.
#include <fstream>
#include <string>

#include "tests/program_run.h"

namespace {

class StationsRun : public program_run::ProgramRunFixture {
 protected:
  void SetUp() override {
    ProgramRunFixture::SetUp();
    std::ofstream(dir_ / "config.xml") << "<Display scale=\"1\"/>";
  }
  // A map test with the walker on tile (column, 9) of the sample room; returns the trace.
  std::string RunAt(int column, const std::string& script) {
    const program_run::RunResult r = ProgramRunFixture::Run(
        script, "MapTest sample_room sys_walker " + std::to_string(column) + " 9",
        "TAZZO_TRACE=trace.json");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return ReadFile("trace.json");
  }
  static size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
};

// Keys (scancodes): Z 29 (the walker's examine), right 79. A map test starts dark and the light
// switch under the walker runs first (its fade in), so the examination waits for it.
constexpr const char* kExamine = "clock updates\n25 down 29\n28 up 29\n80 quit\n";

TEST_F(StationsRun, SavePointAndRefillRunTheirEventsOnCheck) {
  const std::string save = RunAt(8, kExamine);
  EXPECT_NE(save.find("\"event\": \"SaveSign\", \"trigger\": \"tCheck\""), std::string::npos)
      << save.substr(0, 600);
  EXPECT_NE(save.find("\"text\": \"Save the game here?\""), std::string::npos);
  const std::string refill = RunAt(11, kExamine);
  EXPECT_NE(refill.find("\"event\": \"RefillHere\", \"trigger\": \"tCheck\""), std::string::npos);
  EXPECT_NE(refill.find("\"text\": \"Life restored.\""), std::string::npos);
  // Walking past without examining queues nothing.
  const std::string past = RunAt(6, "clock updates\n3 down 79\n80 quit\n");
  EXPECT_EQ(past.find("\"trigger\": \"tCheck\""), std::string::npos);
}

TEST_F(StationsRun, ChestOpensAndGivesItsItem) {
  const std::string trace = RunAt(14, kExamine);
  EXPECT_EQ(Count(trace, "\"event\": \"OpenChest\", \"trigger\": \"tCheck\""), 1u)
      << trace.substr(0, 600);
  EXPECT_NE(trace.find("\"ChestOpened\""), std::string::npos);
  EXPECT_NE(trace.find("\"text\": \"An empty capsule and the map!\\u000aW shows the map.\""), std::string::npos);
  // The chest faces right (open) from the examination on.
  const std::string chest = "{\"event\": \"OpenChest\", \"type\": \"BF_chest\"";
  const size_t first = trace.find(chest), last = trace.rfind(chest);
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(trace.substr(first, 200).find("\"lr\": 0"), std::string::npos);
  EXPECT_NE(trace.substr(last, 200).find("\"lr\": 1"), std::string::npos) << trace.substr(last, 200);
}

}  // namespace
