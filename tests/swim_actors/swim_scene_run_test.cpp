// The cut-scene actors of the puppies' room in the real program, read back from its JSON trace:
// examining the spot at column 19 makes the puppy drop where it sits (a crash) and walk, turns
// Jack and Santa into fish, Santa swims toward Jack, both leap and land on their feet again.
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/program_run.h"

namespace {

using program_run::NumberAfter;

struct Update {
  std::string line;
  bool Has(const std::string& event) const {
    return line.find("{\"event\": \"" + event + "\", ") != std::string::npos;
  }
  double Number(const std::string& event, const std::string& key) const {
    return NumberAfter(line, "\"" + key + "\": ", line.find("{\"event\": \"" + event + "\", "));
  }
};

class SwimSceneRun : public program_run::ProgramRunFixture {
 protected:
  void SetUp() override {
    ProgramRunFixture::SetUp();
    std::ofstream(dir_ / "config.xml") << "<Display scale=\"1\"/>";
  }
  void RunOnTheSpot(const std::string& keys) {
    const program_run::RunResult r =
        Run(keys, "MapTest puppy_room BF_mychar_quote 19 9", "TAZZO_TRACE=trace.json");
    exitCode_ = r.exitCode;
    output_ = r.output;
    const std::string trace = ReadFile("trace.json");
    const size_t updatesAt = trace.find("\"updates\"");
    if (updatesAt == std::string::npos) return;
    std::istringstream in(trace.substr(updatesAt));
    std::string line;
    while (std::getline(in, line)) {
      if (line.find("{\"n\": ") != std::string::npos) updates_.push_back({line});
    }
  }

  int exitCode_ = -1;
  std::string output_;
  std::vector<Update> updates_;
};

// Keys (scancodes): down 81 (examine).
TEST_F(SwimSceneRun, JackAndSantaSwimLeapAndLand) {
  RunOnTheSpot(
      "clock updates\n"
      "40 down 81\n43 up 81\n"  // examine the spot, once the light switch lit the room
      "700 quit\n");
  ASSERT_EQ(exitCode_, 0) << output_;
  ASSERT_GT(updates_.size(), 690u) << output_;
  const std::vector<Update>& u = updates_;
  for (const char* event : {"swim_jack", "swim_santa", "actor_puppy"}) {
    ASSERT_TRUE(u.front().Has(event)) << event;
  }
  // The floor's top edge is y 160: the land forms (8 px below the position) rest at 152.
  const double floorY = 160.0 - 8.0;
  // The puppy: the crash of its drop on the spot, then 90 updates' walk at 1 px an update.
  bool crashed = false;
  for (const Update& t : u) {
    const size_t at = t.line.find("\"sounds\": [");
    crashed = crashed || (at != std::string::npos &&
                          t.line.find("\"BF_071_little_crash\"", at) < t.line.find(']', at));
  }
  EXPECT_TRUE(crashed);
  const double puppyX = 16.0 * 20 + 8;
  EXPECT_EQ(u.front().Number("actor_puppy", "x"), puppyX);
  EXPECT_NEAR(u.back().Number("actor_puppy", "x"), puppyX + 90.0, 2.0);
  EXPECT_EQ(u.back().Number("actor_puppy", "y"), floorY);

  // Santa, placed at column 26, swims left toward Jack and leaves the floor meanwhile.
  const double santaX = 16.0 * 26 + 8;
  double lowestSantaY = floorY;
  double leftmostSantaX = santaX;
  for (const Update& t : u) {
    lowestSantaY = std::min(lowestSantaY, t.Number("swim_santa", "y"));
    leftmostSantaX = std::min(leftmostSantaX, t.Number("swim_santa", "x"));
  }
  EXPECT_LT(leftmostSantaX, santaX - 40.0);
  EXPECT_LT(lowestSantaY, floorY - 32.0);  // the leap
  // Both on their feet again at the end.
  EXPECT_EQ(u.back().Number("swim_santa", "y"), floorY) << u.back().line;
  EXPECT_EQ(u.back().Number("swim_jack", "y"), floorY) << u.back().line;
  // Jack wanders again after the scene (turning every 60 updates, so a wall holds him at most
  // that long).
  EXPECT_NE(u.back().Number("swim_jack", "x"), u[560].Number("swim_jack", "x"));
}

}  // namespace
