// The real program on the sample data, headless, twice with one input script: Quote walks and
// jumps through the enemy room among its critters, bats, bee and sand enemies for 900 updates.
// The two traces must be the same byte for byte: every random draw of the world comes from
// generators that start the same in every run.
#include <string>

#include "tests/program_run.h"

namespace {

class RepeatRun : public program_run::ProgramRunFixture {
 protected:
  void SetUp() override {
    ProgramRunFixture::SetUp();
    std::ofstream(dir_ / "config.xml") << "<Display scale=\"1\"/>";
  }
  // One run from Quote on tile (3, 9); the trace, or "" when the program failed.
  std::string RunOnce(const std::string& keys, const std::string& trace) {
    const program_run::RunResult r =
        Run(keys, "MapTest enemy_room BF_mychar_quote 3 9", "TAZZO_TRACE=" + trace);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return ReadFile(trace);
  }
};

// Right for 600 updates, then left; the jump key (Z) held for 12 updates in every 40.
std::string WalkAndJump() {
  std::string keys = "clock updates\n10 down 79\n";
  for (int t = 20; t < 880; t += 40) {
    keys += std::to_string(t) + " down 29\n" + std::to_string(t + 12) + " up 29\n";
    if (t == 580) keys += "600 up 79\n600 down 80\n";
  }
  return keys + "880 up 80\n900 quit\n";
}

TEST_F(RepeatRun, TheEnemyRoomRunsTheSameTwice) {
  const std::string keys = WalkAndJump();
  const std::string first = RunOnce(keys, "first.json");
  const std::string second = RunOnce(keys, "second.json");
  ASSERT_NE(first.find("\"updates\""), std::string::npos) << "no trace";
  ASSERT_GT(first.size(), 100000u);
  if (first == second) return;
  size_t at = 0;
  while (at < first.size() && at < second.size() && first[at] == second[at]) ++at;
  const size_t line = first.rfind("{\"n\": ", at);
  ADD_FAILURE() << "the runs part at byte " << at << ", in the update starting "
                << first.substr(line == std::string::npos ? 0 : line, 40);
}

}  // namespace
