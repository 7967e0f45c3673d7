// Runs the real game program headless in a scratch folder of this process that links the run
// folder's "data", with scripted keys ("input.txt") and any extra environment words; collects its
// output and exit code. For the test programs that start the game (TAZZO_PROGRAM, TAZZO_RUN_DIR).
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace program_run {

struct RunResult {
  int exitCode = -1;  // -1: did not exit normally
  std::string output;
};

class ProgramRunFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    const char* program = std::getenv("TAZZO_PROGRAM");
    const char* runDir = std::getenv("TAZZO_RUN_DIR");
    ASSERT_NE(program, nullptr);
    ASSERT_NE(runDir, nullptr);
    program_ = program;
    // One folder per process and test: other checkouts may run the same tests at the same time.
    dir_ = fs::temp_directory_path() /
           ("tazzo_run_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::create_directory_symlink(fs::path(runDir) / "data", dir_ / "data");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // `env`: extra "NAME=value" words before the program.
  RunResult Run(const std::string& script, const std::string& args = "",
                const std::string& env = "") {
    std::ofstream(dir_ / "input.txt") << script;
    const std::string command = "cd '" + dir_.string() + "' && TAZZO_INPUT_SCRIPT=input.txt " +
                                env + " '" + program_ + "' " + args + " 2>&1";
    RunResult r;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return r;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) r.output += buffer;
    const int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
  }
  // A file of the scratch folder ("" when it does not exist).
  std::string ReadFile(const std::string& name) {
    std::ifstream in(dir_ / name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::string program_;
  std::filesystem::path dir_;
};

}  // namespace program_run
