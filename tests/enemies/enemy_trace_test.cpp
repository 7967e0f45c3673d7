// What the checked-in enemy scenario traces must show where a byte comparison cannot hold a
// tolerance (speeds and angles from cos and sin, printed to six digits). The trace tests compare
// each run with these files byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct SpawnLine {
  int frame;
  std::string type;
  int parent, owner;
  double x, y, vx, vy;
};

struct Trace {
  std::vector<std::string> lines;
  std::vector<SpawnLine> spawns;
  // Lines of each frame, by frame number.
  std::vector<std::vector<std::string>> frames;
};

// Reads tests/enemies/data/<name>.json of the source tree (a missing file fails the test).
void ReadTrace(const std::string& name, Trace& t) {
  const char* root = std::getenv("TAZZO_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  std::ifstream in(std::string(root) + "/tests/enemies/data/" + name + ".json");
  ASSERT_TRUE(in) << name;
  const std::regex frameStart(R"(^    \{"frame": (\d+), "input")");
  const std::regex spawn(
      R"re(\{"id": \d+, "type": "(\w+)", "parent": (\d+), "owner": (\d+), "x": ([-\d.e+]+), "y": ([-\d.e+]+), "vx": ([-\d.e+]+), "vy": ([-\d.e+]+)\})re");
  std::string line;
  int frame = -1;
  while (std::getline(in, line)) {
    std::smatch m;
    if (std::regex_search(line, m, frameStart)) {
      frame = std::stoi(m[1]);
      t.frames.resize(size_t(frame) + 1);
    }
    if (frame >= 0) t.frames[size_t(frame)].push_back(line);
    if (line.rfind("     \"spawns\": ", 0) == 0) {
      for (auto it = std::sregex_iterator(line.begin(), line.end(), spawn);
           it != std::sregex_iterator(); ++it) {
        const std::smatch& s = *it;
        t.spawns.push_back({frame, s[1], std::stoi(s[2]), std::stoi(s[3]), std::stod(s[4]),
                            std::stod(s[5]), std::stod(s[6]), std::stod(s[7])});
      }
    }
  }
}

bool FrameMentions(const Trace& t, int frame, const std::string& entityType,
                   const std::string& text) {
  for (const std::string& line : t.frames.at(size_t(frame))) {
    if (line.find("\"type\": \"" + entityType + "\"") != std::string::npos &&
        line.find(text) != std::string::npos) {
      return true;
    }
  }
  return false;
}

}  // namespace

// The purple critter (id 2) at x 88 with its target at (120, 168): hovering from update 73, it
// fires at counts 6 and 36, in frames 78 and 108, at 3 px per frame within 6 degrees of the
// target, with "BF_039_em_fire".
TEST(EnemyTraces, PurpleCritterShots) {
  Trace t;
  ASSERT_NO_FATAL_FAILURE(ReadTrace("enemy_purple", t));
  std::vector<SpawnLine> shots;
  for (const SpawnLine& s : t.spawns) {
    if (s.type == "BF_AmCritterPurple" && s.frame < 178) shots.push_back(s);
  }
  ASSERT_EQ(shots.size(), 2u);
  const int frames[] = {78, 108};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(frames[i]);
    const SpawnLine& s = shots[i];
    EXPECT_EQ(s.frame, frames[i]);
    EXPECT_EQ(s.parent, 2);
    EXPECT_EQ(s.owner, 2);
    EXPECT_EQ(s.x, 88.0);
    EXPECT_NEAR(std::hypot(s.vx, s.vy), 3.0, 1e-4);
    const double aim = std::atan2(168.0 - s.y, 120.0 - s.x) * 180.0 / M_PI;
    const double shot = std::atan2(s.vy, s.vx) * 180.0 / M_PI;
    EXPECT_LE(std::fabs(std::remainder(shot - aim, 360.0)), 6.0 + 1e-2);
    EXPECT_TRUE(FrameMentions(t, frames[i], "BF_enemy_critterpurple", "\"BF_039_em_fire\""));
  }
}

// The lava critter (id 2) dies in frame 1 and spits one drop up at 1.0 .. 2.5 and sideways at
// up to 1.5 px per frame, both in steps of 1/512.
TEST(EnemyTraces, LavaCritterDrop) {
  Trace t;
  ASSERT_NO_FATAL_FAILURE(ReadTrace("enemy_lava", t));
  std::vector<SpawnLine> drops;
  for (const SpawnLine& s : t.spawns) {
    if (s.type == "BF_AmLava") drops.push_back(s);
  }
  ASSERT_EQ(drops.size(), 1u);
  const SpawnLine& d = drops[0];
  EXPECT_EQ(d.frame, 1);
  EXPECT_EQ(d.owner, 2);
  EXPECT_EQ(d.x, 88.0);
  EXPECT_EQ(d.y, 171.0);
  EXPECT_GE(d.vx, -1.5);
  EXPECT_LE(d.vx, 1.5);
  EXPECT_GE(d.vy, -2.5);
  EXPECT_LE(d.vy, -1.0);
  EXPECT_NEAR(d.vx * 512, std::round(d.vx * 512), 1e-2);
  EXPECT_NEAR(d.vy * 512, std::round(d.vy * 512), 1e-2);
}
