// The cut-scene actors of the puppies' room in the real program, read back from its JSON trace:
// examining the spot at column 19 makes the puppy drop where it sits (a crash) and walk, turns
// Jack and Santa into fish, Santa swims toward Jack, both leap and land on their feet again;
// a leap across the room's side above its open top comes back and lands in the room.
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/room_run.h"

namespace {

using Update = program_run::TraceUpdate;

class SwimSceneRun : public program_run::RoomRunFixture<> {
 protected:
  // Quote on the spot at (column, 9) examines it (keys: down 81) once the light switch lit the
  // room; the run ends normally after `updates` updates, all of them traced.
  void PlayTheScene(size_t updates, int column = 19) {
    RunFrom("puppy_room", column, 9,
            "clock updates\n40 down 81\n43 up 81\n" + std::to_string(updates) + " quit\n");
    ASSERT_EQ(exitCode_, 0) << output_;
    ASSERT_GT(updates_.size(), updates - 10) << output_;
  }
};

TEST_F(SwimSceneRun, JackAndSantaSwimLeapAndLand) {
  ASSERT_NO_FATAL_FAILURE(PlayTheScene(700));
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
  EXPECT_EQ(u.front().EntityNumber("actor_puppy", "x"), puppyX);
  EXPECT_NEAR(u.back().EntityNumber("actor_puppy", "x"), puppyX + 90.0, 2.0);
  EXPECT_EQ(u.back().EntityNumber("actor_puppy", "y"), floorY);

  // Santa, placed at column 26, swims left toward Jack and leaves the floor meanwhile.
  const double santaX = 16.0 * 26 + 8;
  double lowestSantaY = floorY;
  double leftmostSantaX = santaX;
  for (const Update& t : u) {
    lowestSantaY = std::min(lowestSantaY, t.EntityNumber("swim_santa", "y"));
    leftmostSantaX = std::min(leftmostSantaX, t.EntityNumber("swim_santa", "x"));
  }
  EXPECT_LT(leftmostSantaX, santaX - 40.0);
  EXPECT_LT(lowestSantaY, floorY - 32.0);  // the leap
  // Both on their feet again at the end.
  EXPECT_EQ(u.back().EntityNumber("swim_santa", "y"), floorY) << u.back().line;
  EXPECT_EQ(u.back().EntityNumber("swim_jack", "y"), floorY) << u.back().line;
  // Jack wanders again after the scene (turning every 60 updates, so a wall holds him at most
  // that long).
  EXPECT_NE(u.back().EntityNumber("swim_jack", "x"), u[560].EntityNumber("swim_jack", "x"));
}

// Beyond the step at column 39: examining the spot at column 42 turns Sue, Toroko and Chako
// (columns 41, 43, 45) into fish that swim down into the pool (its water fills columns 52 to
// 61 from y 160 down) to the arowana and leap out to the left, landing on their feet beyond
// the step; the soap king (column 51) walks left 60 updates at 1 px an update and stops.
TEST_F(SwimSceneRun, SueTorokoAndChakoSwimInThePoolAndLeapOut) {
  ASSERT_NO_FATAL_FAILURE(PlayTheScene(700, 42));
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
    EXPECT_EQ(u.front().EntityNumber(event, "x"), 16.0 * column + 8) << event;
    EXPECT_EQ(u.front().EntityNumber(event, "y"), floorY) << event;
    bool swamInThePool = false;
    for (const Update& t : u)
      swamInThePool = swamInThePool ||
                      (t.EntityNumber(event, "x") > poolLeft && t.EntityNumber(event, "y") > 160.0 + 16.0);
    EXPECT_TRUE(swamInThePool) << event;
    EXPECT_EQ(u.back().EntityNumber(event, "y"), floorY) << event << " " << u.back().line;
    EXPECT_LT(u.back().EntityNumber(event, "x"), 16.0 * 39) << event << " " << u.back().line;
  }
  EXPECT_NEAR(u.back().EntityNumber("actor_soapking", "x"), 16.0 * 51 + 8 - 60.0, 2.0);
  // The arowana stays in its pool.
  EXPECT_GT(u.back().EntityNumber("actor_arowana", "x"), poolLeft);
  EXPECT_GT(u.back().EntityNumber("actor_arowana", "y"), 160.0);
}

// The room with its scene changed by its script (the sample's "puppy_room.lua" with `tail`
// after it, in an extra data folder that the run reads over the sample's).
class ChangedSceneRun : public SwimSceneRun {
 protected:
  explicit ChangedSceneRun(const char* tail) : tail_(tail) {}
  void SetUp() override {
    namespace fs = std::filesystem;
    const char* runDir = std::getenv("TAZZO_RUN_DIR");
    ASSERT_NE(runDir, nullptr);
    extra_ = fs::temp_directory_path() / ("tazzo_scene_" + std::to_string(::getpid()));
    fs::remove_all(extra_);
    fs::create_directories(extra_ / "map");
    std::ifstream in(fs::path(runDir) / "data" / "map" / "puppy_room.lua", std::ios::binary);
    ASSERT_TRUE(in);
    std::stringstream whole;
    whole << in.rdbuf();
    std::ofstream(extra_ / "map" / "puppy_room.lua", std::ios::binary) << whole.str() << tail_;
    extraData_ = extra_;
    SwimSceneRun::SetUp();
  }
  void TearDown() override {
    SwimSceneRun::TearDown();
    std::filesystem::remove_all(extra_);
  }
  const char* tail_;
  std::filesystem::path extra_;
};

// The spot's scene is Jack's leap alone: a fish facing left, he leaps from column 13 (x 216).
class LeapLeftRun : public ChangedSceneRun {
 protected:
  LeapLeftRun()
      : ChangedSceneRun(
            "\nfunction SwimShow()\n  ANP(\"swim_jack\", \"transform_fish\", 0)\n  WAI(30)\n"
            "  ANP(\"swim_jack\", \"big_jump\", 0)\n  WAI(400)\nend\n") {}
};

// The leap (vy -6 to -7 at 0.4 of the gravity while rising, 1.5 px an update to the left)
// reaches the room's left side (x 0) high above its open top (y below 0: the room has no ceiling
// and no wall there), where it turns back; it comes down over the room and Jack lands on his
// feet on its floor (top edge y 160), never beside the map.
TEST_F(LeapLeftRun, ALeapAcrossTheSideAboveTheOpenTopLandsInTheRoom) {
  ASSERT_NO_FATAL_FAILURE(PlayTheScene(600));
  const std::vector<Update>& u = updates_;
  ASSERT_TRUE(u.front().Has("swim_jack"));
  EXPECT_EQ(u.front().EntityNumber("swim_jack", "x"), 16.0 * 13 + 8);
  double leftmost = 1e9, highestAtTheSide = 0.0;
  for (const Update& t : u) {
    const double x = t.EntityNumber("swim_jack", "x");
    leftmost = std::fmin(leftmost, x);
    if (x < 16.0) highestAtTheSide = std::fmin(highestAtTheSide, t.EntityNumber("swim_jack", "y"));
  }
  EXPECT_GE(leftmost, 0.0);
  EXPECT_LT(highestAtTheSide, -100.0) << "the leap never came to the side above the top";
  EXPECT_EQ(u.back().EntityNumber("swim_jack", "y"), 160.0 - 8.0) << u.back().line;
  EXPECT_GT(u.back().EntityNumber("swim_jack", "x"), 16.0) << u.back().line;
  EXPECT_LT(u.back().EntityNumber("swim_jack", "x"), 16.0 * 63) << u.back().line;
}

}  // namespace
