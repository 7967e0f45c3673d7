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
  void RunOnTheSpot(const std::string& keys, int column = 19) {
    const program_run::RunResult r =
        Run(keys, "MapTest puppy_room BF_mychar_quote " + std::to_string(column) + " 9",
            "TAZZO_TRACE=trace.json");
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
  EXPECT_EQ(output_.find("没有动画"), std::string::npos) << output_;  // no missing-animation box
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

// Beyond the step at column 39: examining the spot at column 42 turns Sue, Toroko and Chako
// (columns 41, 43, 45) into fish that swim down into the pool (its water fills columns 52 to
// 61 from y 160 down) to the arowana and leap out to the left, landing on their feet beyond
// the step; the soap king (column 51) walks left 60 updates at 1 px an update and stops.
TEST_F(SwimSceneRun, SueTorokoAndChakoSwimInThePoolAndLeapOut) {
  RunOnTheSpot(
      "clock updates\n"
      "40 down 81\n43 up 81\n"
      "700 quit\n",
      42);
  ASSERT_EQ(exitCode_, 0) << output_;
  ASSERT_GT(updates_.size(), 690u) << output_;
  EXPECT_EQ(output_.find("没有动画"), std::string::npos) << output_;  // no missing-animation box
  const std::vector<Update>& u = updates_;
  for (const char* event : {"actor_sue", "actor_toroko", "actor_chako", "actor_soapwalker",
                            "actor_puu", "actor_soapking", "actor_arowana"}) {
    ASSERT_TRUE(u.front().Has(event)) << event;
  }
  const double floorY = 160.0 - 8.0;
  const double poolLeft = 16.0 * 52;
  for (const auto& [event, column] :
       {std::pair{"actor_sue", 41}, {"actor_toroko", 43}, {"actor_chako", 45}}) {
    EXPECT_EQ(u.front().Number(event, "x"), 16.0 * column + 8) << event;
    EXPECT_EQ(u.front().Number(event, "y"), floorY) << event;
    bool swamInThePool = false;
    for (const Update& t : u)
      swamInThePool = swamInThePool ||
                      (t.Number(event, "x") > poolLeft && t.Number(event, "y") > 160.0 + 16.0);
    EXPECT_TRUE(swamInThePool) << event;
    EXPECT_EQ(u.back().Number(event, "y"), floorY) << event << " " << u.back().line;
    EXPECT_LT(u.back().Number(event, "x"), 16.0 * 39) << event << " " << u.back().line;
  }
  EXPECT_NEAR(u.back().Number("actor_soapking", "x"), 16.0 * 51 + 8 - 60.0, 2.0);
  // The arowana stays in its pool.
  EXPECT_GT(u.back().Number("actor_arowana", "x"), poolLeft);
  EXPECT_GT(u.back().Number("actor_arowana", "y"), 160.0);
}

}  // namespace
