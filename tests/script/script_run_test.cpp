// The real program, headless: on a map whose touch trigger under the start tile runs a scripted
// event (a message typed out, a key wait, a choice, a flag, a frame wait and a map change, read
// back from the program's JSON trace), and on the sample room, whose script lights the stage.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/image/image.h"
#include "tests/program_run.h"

namespace {

// One update of the trace.
struct Update {
  std::string line;
  bool Has(const std::string& text) const { return line.find(text) != std::string::npos; }
  long Int(const std::string& key) const {
    const size_t at = line.find("\"" + key + "\": ");
    return at == std::string::npos ? -1 : std::strtol(line.c_str() + at + key.size() + 4, nullptr, 10);
  }
  // The text between "key": [ and the next ].
  std::string List(const std::string& key) const {
    const size_t at = line.find("\"" + key + "\": [");
    if (at == std::string::npos) return "<none>";
    const size_t begin = at + key.size() + 5;
    return line.substr(begin, line.find(']', begin) - begin);
  }
  bool Flag(const std::string& name) const {
    return List("flags").find("\"" + name + "\"") != std::string::npos;
  }
  bool Sound(const std::string& name) const {
    return List("sounds").find("\"" + name + "\"") != std::string::npos;
  }
  std::string Player() const {
    const size_t at = line.find("{\"type\": \"sys_walker\"");
    return at == std::string::npos ? "" : line.substr(at, line.find('}', at) - at + 1);
  }
};

class ScriptRun : public program_run::ProgramRunFixture {
 protected:
  void SetUp() override {
    const char* extra = std::getenv("TAZZO_SCRIPT_DATA");
    ASSERT_NE(extra, nullptr);
    extraData_ = extra;
    ProgramRunFixture::SetUp();
    std::ofstream(dir_ / "config.xml") << "<Display scale=\"1\"/>";
  }
  std::vector<Update> RunTrace(const std::string& keys, int* exitCode) {
    const program_run::RunResult r =
        Run(keys, "MapTest e2e_script sys_walker 5 10", "TAZZO_TRACE=trace.json");
    *exitCode = r.exitCode;
    output_ = r.output;
    std::vector<Update> updates;
    const std::string trace = ReadFile("trace.json");
    const size_t from = trace.find("\"updates\"");
    if (from == std::string::npos) return updates;
    std::istringstream in(trace.substr(from));
    std::string line;
    while (std::getline(in, line)) {
      if (line.find("{\"n\": ") != std::string::npos) updates.push_back({line});
    }
    return updates;
  }
  // The first update at or after `from` that passes `test`; updates.size() when none does.
  template <class Test>
  static size_t Find(const std::vector<Update>& updates, size_t from, Test test) {
    for (size_t i = from; i < updates.size(); ++i) {
      if (test(updates[i])) return i;
    }
    return updates.size();
  }
  std::string output_;
};

// Z sets OK and jump.
constexpr uint32_t kOk = 0x50;

// Z (29) is OK and jump; right is 79. OK once for the key wait, once for the choice. The keys go
// by update: the typing ends by update 15, the first press is seen in update 42, the second in 82.
TEST_F(ScriptRun, MessageKeyChoiceFlagWaitAndMapChangeInOrder) {
  int exitCode = -1;
  const std::vector<Update> u =
      RunTrace("clock updates\n40 down 29\n42 up 29\n80 down 29\n82 up 29\n150 quit\n", &exitCode);
  ASSERT_EQ(exitCode, 0) << output_;
  ASSERT_GT(u.size(), 100u) << output_;
  // The test plug-in of the scratch data made the map's "test_dummy" (no "unknown type" box).
  EXPECT_EQ(output_.find("创建实体失败"), std::string::npos) << output_;

  // The touch trigger under the start tile starts "Talk"; the box shows the text while it types.
  const size_t start = Find(u, 0, [](const Update& x) { return x.Has("\"running\": \"Talk\""); });
  ASSERT_LT(start, u.size());
  EXPECT_TRUE(u[start].Has("\"box\": {\"shown\": true, \"text\": \"你好\""));
  EXPECT_TRUE(u[start].Has("\"map\": \"e2e_script\""));
  // The typing hold: one frame at a time until both characters are typed, no key wait before.
  const size_t typed = Find(u, start, [](const Update& x) { return x.Int("typed") == 2; });
  ASSERT_LT(typed, u.size());
  // Delay 5: the first character in the 6th update of the box (the start update is its first),
  // the second 5 updates later.
  EXPECT_EQ(typed - start, 10u);
  for (size_t i = start; i < typed; ++i) {
    EXPECT_EQ(u[i].Int("frames"), 1) << u[i].line;
    EXPECT_EQ(u[i].Int("key"), 0) << u[i].line;
  }
  // The update that types the last character still holds the runner one step (wait 1), so the
  // key wait starts two steps after it, and ends in the update of the OK press; the choice
  // opens in the same update.
  EXPECT_EQ(u[typed + 1].Int("key"), 0) << u[typed + 1].line;
  EXPECT_EQ(u[typed + 2].Int("key"), 1) << u[typed + 2].line;
  const size_t ok1 = Find(u, typed + 2, [](const Update& x) { return x.Int("key") == 0; });
  ASSERT_LT(ok1, u.size());
  // The press ends the wait in the update that first sees it (the 42nd, numbered from 0 in the
  // trace); the wait takes it, with every action of its key, so the word the world steps on has
  // neither OK nor jump.
  EXPECT_EQ(u[ok1].Int("n"), 41) << u[ok1].line;
  EXPECT_EQ(u[ok1].Int("input") & kOk, 0) << u[ok1].line;
  EXPECT_EQ(u[ok1 - 1].Int("input") & kOk, 0) << u[ok1 - 1].line;
  EXPECT_EQ(u[ok1].Int("yesNo"), 1) << u[ok1].line;
  EXPECT_TRUE(u[ok1].Sound("YNJ")) << u[ok1].line;
  // The second OK closes the choice on yes: the flag, the sound, and WAI(10) set.
  const size_t ok2 = Find(u, ok1 + 1, [](const Update& x) { return x.Int("yesNo") == 0; });
  ASSERT_LT(ok2, u.size());
  EXPECT_EQ(u[ok2].Int("n"), 81) << u[ok2].line;
  EXPECT_EQ(u[ok2].Int("choice"), 1);
  EXPECT_TRUE(u[ok2].Flag("yes")) << u[ok2].line;
  EXPECT_TRUE(u[ok2].Sound("YNJOk")) << u[ok2].line;
  EXPECT_EQ(u[ok2].Int("frames"), 10);
  // The OK that closed the choice does not make the walker jump.
  EXPECT_EQ(u[ok2 + 1].Player(), u[ok2 - 1].Player());
  // WAI(10) resumes in the 11th step: the map changes and "Arrive" runs in that update, with
  // the players on the centre of tile (3, 4).
  ASSERT_LT(ok2 + 11, u.size());
  EXPECT_TRUE(u[ok2 + 10].Has("\"running\": \"Talk\"")) << u[ok2 + 10].line;
  EXPECT_TRUE(u[ok2 + 10].Has("\"map\": \"e2e_script\""));
  EXPECT_FALSE(u[ok2 + 10].Flag("arrived"));
  const Update& arrived = u[ok2 + 11];
  EXPECT_TRUE(arrived.Has("\"map\": \"e2e_script2\"")) << arrived.line;
  EXPECT_TRUE(arrived.Flag("arrived")) << arrived.line;
  EXPECT_TRUE(arrived.Has("\"running\": null"));
  EXPECT_EQ(arrived.Player(), "{\"type\": \"sys_walker\", \"x\": 56, \"y\": 72}");
  EXPECT_TRUE(u.back().Has("\"map\": \"e2e_script2\""));
  EXPECT_TRUE(u.back().Has("\"queue\": []"));
}

TEST_F(ScriptRun, RightBeforeOkAnswersNo) {
  int exitCode = -1;
  const std::vector<Update> u = RunTrace(
      "clock updates\n40 down 29\n42 up 29\n60 down 79\n62 up 79\n80 down 29\n82 up 29\n"
      "150 quit\n",
      &exitCode);
  ASSERT_EQ(exitCode, 0) << output_;
  const size_t ok1 = Find(u, 0, [](const Update& x) { return x.Int("yesNo") == 1; });
  const size_t ok2 = Find(u, ok1 + 1, [](const Update& x) { return x.Int("yesNo") == 0; });
  ASSERT_LT(ok2, u.size());
  EXPECT_EQ(u[ok2].Int("n"), 81) << u[ok2].line;
  EXPECT_EQ(u[ok2].Int("choice"), 0) << u[ok2].line;
  const size_t right = Find(u, ok1, [](const Update& x) { return x.Sound("YNJSelect"); });
  EXPECT_LT(right, ok2);
  EXPECT_FALSE(u.back().Flag("yes")) << u.back().line;
  EXPECT_TRUE(u.back().Flag("arrived")) << u.back().line;
}

}  // namespace

namespace {

// The sample room run as docs/game.md says, with a screenshot (F2, scancode 59) taken once the
// touch switch under the start tile has faded the room in (by update 60).
class SampleRoomRun : public program_run::ProgramRunFixture {
 protected:
  void SetUp() override {
    ProgramRunFixture::SetUp();
    std::ofstream(dir_ / "config.xml") << "<Display scale=\"1\"/>";
    std::filesystem::create_directories(dir_ / "shots");
  }
  image::DecodedImage Screenshot(const std::string& args, int* exitCode, std::string* output) {
    const program_run::RunResult r =
        Run("clock updates\n60 down 59\n61 up 59\n80 quit\n", args,
            "XDG_PICTURES_DIR='" + (dir_ / "shots").string() + "'");
    *exitCode = r.exitCode;
    *output = r.output;
    image::DecodedImage picture;
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / "shots")) {
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), {});
      std::string error;
      EXPECT_TRUE(image::DecodePicture(reinterpret_cast<const uint8_t*>(bytes.data()),
                                       bytes.size(), &picture, &error))
          << error;
    }
    return picture;
  }
};

TEST_F(SampleRoomRun, TheRoomIsDrawnInAMapTestAndARecording) {
  struct Case {
    const char* args;
  } cases[] = {{"MapTest sample_room sys_walker 3 9"}, {"Record sample_room sys_walker 4 9 7 9"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    std::filesystem::remove_all(dir_ / "shots");
    std::filesystem::create_directories(dir_ / "shots");
    int exitCode = -1;
    std::string output;
    const image::DecodedImage shot = Screenshot(c.args, &exitCode, &output);
    EXPECT_EQ(exitCode, 0) << output;
    ASSERT_EQ(shot.width, 640) << output;
    ASSERT_EQ(shot.height, 360);
    // The room (40 × 12 tiles) is centred in the 640 × 360 window: rows 84 to 275. Its left
    // wall, tile column 0, is drawn where a dark window would be empty.
    const uint8_t* wall = &shot.pixels[(size_t(150) * 640 + 8) * 4];
    EXPECT_GT(int(wall[0]) + wall[1] + wall[2], 0) << int(wall[0]) << "," << int(wall[1]) << "," << int(wall[2]);
    // A good part of the room holds drawn pixels (an unlit stage is black: screenshots are the
    // opaque window picture); the band above it stays black.
    auto lit = [&](int x, int y) {
      const uint8_t* p = &shot.pixels[(size_t(y) * 640 + x) * 4];
      return int(p[0]) + p[1] + p[2] != 0;
    };
    size_t drawn = 0;
    for (int y = 84; y < 276; ++y) {
      for (int x = 0; x < 640; ++x) drawn += lit(x, y);
    }
    EXPECT_GT(drawn, size_t(640 * 192 / 4));
    EXPECT_FALSE(lit(320, 20));
  }
}

}  // namespace
