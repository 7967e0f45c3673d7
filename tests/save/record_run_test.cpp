// Record mode of the real program, headless, with this test as the editor's side of the hand-back.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "engine/resource/record_handback.h"
#include "platform/win32/shared_memory.h"

namespace {

namespace fs = std::filesystem;

class RecordRun : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* program = std::getenv("TAZZO_PROGRAM");
    const char* runDir = std::getenv("TAZZO_RUN_DIR");
    ASSERT_NE(program, nullptr);
    ASSERT_NE(runDir, nullptr);
    program_ = program;
    dir_ = fs::temp_directory_path() / ("tazzo_record_run_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::create_directory_symlink(fs::path(runDir) / "data", dir_ / "data");
    // A hand-back block of this run's own: other runs of these tests (ctest -j, other checkouts
    // on the machine) and a real editor use "Lumadex_Record" at the same time.
    block_ = "tazzo_test_record_" + std::to_string(::getpid());
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Starts "tazzo Record <words>" with the scripted keys; output goes to a file.
  pid_t Start(const std::string& script, const std::string& words) {
    std::ofstream(dir_ / "input.txt") << script;
    const std::string command = "cd '" + dir_.string() +
                                "' && TAZZO_INPUT_SCRIPT=input.txt TAZZO_RECORD_BLOCK=" + block_ +
                                " exec '" + program_ + "' Record " + words + " > output.txt 2>&1";
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    return pid;
  }
  // The exit code, or -1 when the program did not exit normally.
  static int Wait(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  static bool Exited(pid_t pid, int* code) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) != pid) return false;
    *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
  }
  std::string Output() {
    std::ifstream in(dir_ / "output.txt");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::string program_;
  fs::path dir_;
  std::string block_;
};

// Walking right from tile (4, 9) to tile (7, 9) on the sample room's floor at 1.5 pixels a step:
// the 31st step stands 1.5 pixels from the target's centre and ends the recording. The window
// closes at frame 600 should the words never be taken, so a lost hand-back fails, never hangs.
TEST_F(RecordRun, WalkThreeTilesRightIsHandedBackAndTheGameExits) {
  const pid_t pid = Start("10 down 79\n600 quit\n", "sample_room sys_walker 4 9 7 9");
  ASSERT_GT(pid, 0);
  std::vector<uint32_t> words;
  RecordTakeResult result = RecordTakeResult::NotReady;
  int code = -1;
  bool exited = false;
  // Polls as the editor does, every 15 ms, until the words come or the game is gone.
  while (result == RecordTakeResult::NotReady && !(exited = Exited(pid, &code))) {
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
    std::string error;
    result = TakeRecording(words, &error, block_);
    ASSERT_NE(result, RecordTakeResult::Damaged) << error;
  }
  ASSERT_FALSE(exited) << "the game ended without a recording, code " << code << "\n" << Output();
  if (!exited) code = Wait(pid);
  EXPECT_EQ(code, 0) << Output();
  ASSERT_EQ(words.size(), 31u) << Output();
  for (uint32_t word : words) EXPECT_EQ(word, 0x8u);  // "right", as the character saw it
  EXPECT_FALSE(win32::SharedMemory::Exists(block_));
}

// Closing the window ends the game with code 0 whether or not a recording was handed back; a
// block nobody took leaves with the game.
TEST_F(RecordRun, ClosingTheWindowLeavesNoBlock) {
  for (const char* script : {"5 quit\n", "10 down 79\n120 quit\n"}) {
    SCOPED_TRACE(script);
    const pid_t pid = Start(script, "sample_room sys_walker 4 9 7 9");
    ASSERT_GT(pid, 0);
    EXPECT_EQ(Wait(pid), 0) << Output();
    EXPECT_FALSE(win32::SharedMemory::Exists(block_));
  }
}

}  // namespace
