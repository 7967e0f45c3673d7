// The real program on the sample data, headless, with scripted keys counted in updates and its
// JSON trace: a new game starts the room "flow_room" (the sample room with its script, whose
// start event is replaced), and that event returns to the title (ESC) or starts the game again
// (INI).
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/program_run.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class GameFlowRun : public program_run::ProgramRunFixture {
 protected:
  // The extra data: the stages with the new game on "flow_room", and that room.
  void Prepare(const std::string& startEvent) {
    const char* runDir = std::getenv("TAZZO_RUN_DIR");
    ASSERT_NE(runDir, nullptr);
    const fs::path data = fs::path(runDir) / "data";
    extra_ = fs::temp_directory_path() /
             ("tazzo_flow_" +
              std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
              std::to_string(::getpid()));
    fs::remove_all(extra_);
    fs::create_directories(extra_ / "map");
    std::string setting = ReadText(data / "setting.xml");
    const std::string from = "<NewGameStage map=\"sample_room\"";
    const size_t at = setting.find(from);
    ASSERT_NE(at, std::string::npos);
    setting.replace(at, from.size(), "<NewGameStage map=\"flow_room\"");
    std::ofstream(extra_ / "setting.xml") << setting;
    fs::create_symlink(data / "map" / "sample_room.pxm", extra_ / "map" / "flow_room.pxm");
    std::ofstream(extra_ / "map" / "flow_room.lua")
        << ReadText(data / "map" / "sample_room.lua") << "\n" << startEvent << "\n";
    extraData_ = extra_;
    ProgramRunFixture::SetUp();
    std::ofstream(dir_ / "config.xml") << "<Display scale=\"1\"/>";
  }
  void TearDown() override {
    ProgramRunFixture::TearDown();
    if (!extra_.empty()) fs::remove_all(extra_);
  }
  void SetUp() override {}  // Prepare sets up, with the test's start event

  // The trace's list of loops, e.g. "\"Intro\", \"Title\"".
  static std::string Loops(const std::string& trace) {
    const std::string key = "\"loops\": [";
    const size_t at = trace.find(key);
    if (at == std::string::npos) return "<none>";
    return trace.substr(at + key.size(), trace.find(']', at) - at - key.size());
  }
  // How many times the event was queued in the loop (the lines of the trace's "queued").
  static int Queued(const std::string& trace, const std::string& event, const std::string& loop) {
    int n = 0;
    std::istringstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
      if (line.find("\"event\": \"" + event + "\", \"trigger\"") != std::string::npos &&
          line.find("\"loop\": \"" + loop + "\"") != std::string::npos) {
        ++n;
      }
    }
    return n;
  }

  fs::path extra_;
};

// The title takes Z (pressed in update 20) and starts the new game by update 25; its start event
// waits 30 updates and asks for the title: the game loop ends and the title loop runs again,
// where the run stays until it quits in update 300.
TEST_F(GameFlowRun, EscEndsTheGameLoopForTheTitle) {
  Prepare("function Start() WAI(30) ESC() end");
  const program_run::RunResult r = Run(
      "clock updates\n20 down 29\n25 up 29\n300 quit\n", "", "TAZZO_TRACE=trace.json");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::string trace = ReadFile("trace.json");
  EXPECT_EQ(Loops(trace), "\"Intro\", \"Title\", \"Game\", \"Title\"");
  EXPECT_EQ(Queued(trace, "Start", "Game"), 1);
}

// INI starts the game again: the game loop starts the new game once more (its start event is
// queued again) and the title never comes back. Each round takes the event's 30 updates, so 275
// updates of the game hold several rounds.
TEST_F(GameFlowRun, IniStartsTheGameAgain) {
  Prepare("function Start() WAI(30) INI() end");
  const program_run::RunResult r = Run(
      "clock updates\n20 down 29\n25 up 29\n300 quit\n", "", "TAZZO_TRACE=trace.json");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::string trace = ReadFile("trace.json");
  EXPECT_EQ(Loops(trace), "\"Intro\", \"Title\", \"Game\"");
  EXPECT_GE(Queued(trace, "Start", "Game"), 3);
}

}  // namespace
