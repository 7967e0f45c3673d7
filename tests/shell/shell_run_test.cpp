// The real program, headless: starts on the sample data, opens its 640 × 360 view scaled into
// the window, runs scripted frames, and closes cleanly on a quit event.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct RunResult {
  int exitCode = -1;
  std::string output;
};

class ProgramRun : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* program = std::getenv("TAZZO_PROGRAM");
    const char* runDir = std::getenv("TAZZO_RUN_DIR");
    ASSERT_NE(program, nullptr);
    ASSERT_NE(runDir, nullptr);
    program_ = program;
    // One folder per process: other checkouts may run the same test at the same time.
    dir_ = fs::temp_directory_path() / ("tazzo_shell_run_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::create_directory_symlink(fs::path(runDir) / "data", dir_ / "data");
  }
  void TearDown() override { fs::remove_all(dir_); }

  RunResult Run(const std::string& script, const std::string& args = "") {
    std::ofstream(dir_ / "input.txt") << script;
    const std::string command = "cd '" + dir_.string() + "' && TAZZO_INPUT_SCRIPT=input.txt '" +
                                program_ + "' " + args + " 2>&1";
    RunResult r;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return r;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) r.output += buffer;
    const int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
  }
  std::string ConfigText() {
    std::ifstream in(dir_ / "config.xml");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::string program_;
  fs::path dir_;
};

TEST_F(ProgramRun, HotKeysResizeAndSaveThenQuitCleanly) {
  std::ofstream(dir_ / "config.xml") << "<Display scale=\"2\"/>";
  const RunResult r = Run(
      "3 trace\n"
      "4 down 46\n5 up 46\n8 trace\n"        // '=': one scale step up, saved
      "10 down 58\n11 up 58\n14 trace\n"     // F1: the 640 x 360 view
      "16 down 58\n17 up 58\n20 trace\n"     // F1 again: back to the window's view
      "22 quit\n");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("frame 3 view 1280x720 scale 2 window 1280x720 pixelview 0"),
            std::string::npos) << r.output;
  EXPECT_NE(r.output.find("frame 8 view 1920x1080 scale 3 window 1920x1080 pixelview 0"),
            std::string::npos) << r.output;
  EXPECT_NE(r.output.find("frame 14 view 640x360 scale 1 window 1920x1080 pixelview 1"),
            std::string::npos) << r.output;
  EXPECT_NE(r.output.find("frame 20 view 1920x1080 scale 3 window 1920x1080 pixelview 0"),
            std::string::npos) << r.output;
  EXPECT_NE(ConfigText().find("<Display fullscreen=\"false\" scale=\"3\""), std::string::npos)
      << ConfigText();
}

TEST_F(ProgramRun, MapTestRunsUntilClosed) {
  std::ofstream(dir_ / "config.xml") << "<Display scale=\"1\"/>";
  const RunResult r = Run("2 trace\n30 quit\n", "MapTest room BF_mychar_curly 3 4");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("frame 2 view 640x360 scale 1"), std::string::npos) << r.output;
}

TEST_F(ProgramRun, BadModeWordsFailWithAMessage) {
  const RunResult r = Run("", "MapTest room BF_mychar_curly three 4");
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.output.find("three"), std::string::npos) << r.output;
}

}  // namespace
