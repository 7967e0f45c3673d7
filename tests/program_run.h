// Runs the real game program headless in a scratch folder of this process that links the run
// folder's "data", with scripted keys ("input.txt") and any extra environment words; collects its
// output and exit code. For the test programs that start the game (TAZZO_PROGRAM, TAZZO_RUN_DIR).
// A fixture that sets `extraData_` (a folder laid out like "data": maps, scripts, plug-ins) before
// SetUp gets a scratch "data" that holds both: the run folder's entries and the extra ones, the
// folders they share merged file by file (the extra file wins).
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

namespace program_run {

// Reading a trace line: the number after `key` in `text` from `from` on (NaN when absent), and
// the text after `key` up to the next quote ("" when absent).
inline double NumberAfter(const std::string& text, const std::string& key, size_t from = 0) {
  const size_t at = text.find(key, from);
  if (at == std::string::npos) return std::nan("");
  return std::strtod(text.c_str() + at + key.size(), nullptr);
}

inline std::string TextAfter(const std::string& text, const std::string& key, size_t from = 0) {
  const size_t at = text.find(key, from);
  if (at == std::string::npos) return "";
  const size_t begin = at + key.size();
  return text.substr(begin, text.find('"', begin) - begin);
}

// The XML of a packed save as the run folder's pxpack prints it ("" when it does not unpack).
inline std::string UnpackedSave(const std::filesystem::path& file) {
  const char* runDir = std::getenv("TAZZO_RUN_DIR");
  if (runDir == nullptr) return "";
  const std::string command = "cd '" + std::string(runDir) + "' && ./pxpack dump '" +
                              file.string() + "' 2>/dev/null";
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  return pclose(pipe) == 0 ? out : "";
}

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
    if (extraData_.empty()) {
      fs::create_directory_symlink(fs::path(runDir) / "data", dir_ / "data");
    } else {
      MergeLinks(fs::path(runDir) / "data", dir_ / "data");
      MergeLinks(extraData_, dir_ / "data");
    }
  }
  // Links every entry of `from` into the folder `to` (made when missing); a folder that `to`
  // holds already as a real folder, or as a link to a folder, is merged into.
  static void MergeLinks(const std::filesystem::path& from, const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    fs::create_directories(to);
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
      const fs::path target = to / entry.path().filename();
      if (fs::is_symlink(target) && fs::is_directory(target) && entry.is_directory()) {
        const fs::path linked = fs::read_symlink(target);
        fs::remove(target);
        MergeLinks(linked, target);
        MergeLinks(entry.path(), target);
      } else if (fs::is_directory(target) && !fs::is_symlink(target) && entry.is_directory()) {
        MergeLinks(entry.path(), target);
      } else {
        if (fs::exists(fs::symlink_status(target))) fs::remove(target);
        fs::create_symlink(fs::absolute(entry.path()), target);
      }
    }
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
  // What a run in the background showed when the test sent it `sig` once `reached` held (the
  // program is then where the test wants it: in a long update, a slow save, ...).
  struct SignalledRun {
    bool reachedMark = false;  // `reached` held (or the program ended) within 60 s
    bool exited = false;       // the program ended (the test gives up 90 s after the signal)
    double secondsToEnd = 0;   // from the signal to the program's end
    int status = 0;            // its wait status
    std::string output;        // its stdout and stderr
  };
  // Runs the program in the background with the keys of "input.txt" (written before), `env`
  // ("NAME=value" words) and `args`, its output in "out.txt"; once `reached` holds, sends it
  // `sig` and waits for its end. The program keeps the signal dispositions it sets itself.
  SignalledRun RunAndSignal(int sig, const std::string& env, const std::string& args,
                            const std::function<bool()>& reached) {
    namespace fs = std::filesystem;
    SignalledRun run;
    const std::string command = "cd '" + dir_.string() + "' && TAZZO_INPUT_SCRIPT=input.txt " +
                                env + " exec '" + program_ + "' " + args + " >out.txt 2>&1";
    const pid_t pid = fork();
    if (pid < 0) return run;
    if (pid == 0) {
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    using Clock = std::chrono::steady_clock;
    const auto waitUntil = [](auto done, std::chrono::seconds limit) {
      const auto end = Clock::now() + limit;
      while (!done()) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      return true;
    };
    run.reachedMark = waitUntil(
        [&] {
          run.exited = waitpid(pid, &run.status, WNOHANG) == pid;
          return run.exited || reached();
        },
        std::chrono::seconds(60));
    if (!run.exited) {
      const auto signalled = Clock::now();
      kill(pid, sig);
      run.exited = waitUntil([&] { return waitpid(pid, &run.status, WNOHANG) == pid; },
                             std::chrono::seconds(90));
      run.secondsToEnd = std::chrono::duration<double>(Clock::now() - signalled).count();
    }
    if (!run.exited) {
      kill(pid, SIGKILL);
      waitpid(pid, &run.status, 0);
    }
    run.output = ReadFile("out.txt");
    return run;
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
  std::filesystem::path extraData_;
};

}  // namespace program_run
