// Outside programs: command lines mapped to argument vectors, programs started without a shell,
// children reaped, missing programs ignored; and the lumadex program's start and end.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "editor/shell/outside_programs.h"
#include "platform/win32/files.h"
#include "platform/win32/process.h"
#include "platform/win32/text.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

TEST(CommandLines, MapToProgramsAndArgumentWords) {
  const std::wstring beside = win32::ExecutableFolder() + L"tazzo";
  const std::wstring tazzo = fs::exists(win32::NativePath(beside)) ? beside : L"tazzo";
  const struct {
    std::wstring line;
    OutsideCommand expected;
  } cases[] = {
      {L"explorer \"/home/u/my maps/a.pxm\"", {L"xdg-open", {L"/home/u/my maps/a.pxm"}}},
      {L"explorer /home/u/data", {L"xdg-open", {L"/home/u/data"}}},
      {L"explorer data\\png", {L"xdg-open", {L"data/png"}}},
      {L"explorer /select,/home/u/shots/a b.png", {L"xdg-open", {L"/home/u/shots"}}},
      {L"explorer /select,a.png", {L"xdg-open", {L"."}}},
      {L"tazzo.exe MapTest room_1 sys_walker 3 9",
       {tazzo, {L"MapTest", L"room_1", L"sys_walker", L"3", L"9"}}},
      {L"tazzo.exe Record room_1 sys_walker 4 9 7 9",
       {tazzo, {L"Record", L"room_1", L"sys_walker", L"4", L"9", L"7", L"9"}}},
      {L"tazzo.exe", {tazzo, {}}},
      {L"pyftsubset a.ttf --text-file=used_chars.txt",
       {L"pyftsubset", {L"a.ttf", L"--text-file=used_chars.txt"}}},
      {L"   ", {L"", {}}},
  };
  for (const auto& c : cases) EXPECT_EQ(TranslateCommandLine(c.line), c.expected) << win32::WideToUtf8(c.line);
}

TEST(CommandLines, RecorderReceivesTheMappedStart) {
  std::vector<OutsideCommand> seen;
  CommandRecorder previous = SetCommandRecorder(
      [&](const std::wstring& p, const std::vector<std::wstring>& a) { seen.push_back({p, a}); });
  RunCommandLine(L"explorer \"x y\"");
  RunCommandLine(L"");
  SetCommandRecorder(previous);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], (OutsideCommand{L"xdg-open", {L"x y"}}));
}

// A fake program that writes each argument on its own line to the file named by its first one.
class FakeProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("lumadex_fake_" + std::to_string(getpid()));
    fs::create_directories(folder);
    program = folder / "recorder";
    std::ofstream(program) << "#!/bin/sh\nout=\"$1\"; shift\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out.tmp\"\nmv \"$out.tmp\" \"$out\"\n";
    fs::permissions(program, fs::perms::owner_all);
  }
  void TearDown() override { fs::remove_all(folder); }

  std::vector<std::string> ReadLines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // Children of this process that have ended but were not collected.
  static int Zombies() { return Children(true); }
  // Children of this process: all of them, or only those that have ended but were not collected.
  static int Children(bool endedOnly = false) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
      std::ifstream stat(entry.path() / "stat");
      std::string text;
      if (!std::getline(stat, text)) continue;
      const size_t close = text.rfind(')');
      if (close == std::string::npos) continue;
      std::istringstream rest(text.substr(close + 2));
      char state = 0;
      int parent = 0;
      rest >> state >> parent;
      if (parent == getpid() && (!endedOnly || state == 'Z')) ++count;
    }
    return count;
  }

  fs::path folder, program;
};

TEST_F(FakeProgram, ArgumentsArriveUnchangedOneEach) {
  const fs::path out = folder / "args.txt";
  const std::vector<std::wstring> words = {L"two words", L"\"quoted\"", L"a&b", L"100%", L"$(touch pwned)",
                                           L"'single'", L"名字"};
  std::vector<std::wstring> arguments = {win32::Utf8ToWide(out.string())};
  arguments.insert(arguments.end(), words.begin(), words.end());
  EXPECT_EQ(RunCommandLineAndWait(win32::Utf8ToWide(program.string()), arguments), 0);
  std::vector<std::string> expected;
  for (const auto& w : words) expected.push_back(win32::WideToUtf8(w));
  EXPECT_EQ(ReadLines(out), expected);
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_FALSE(fs::exists(folder / "pwned"));
}

TEST_F(FakeProgram, DetachedStartReturnsAndLeavesNoZombie) {
  const fs::path out = folder / "detached.txt";
  RunCommandLine(win32::Utf8ToWide(program.string()), {win32::Utf8ToWide(out.string()), L"x"});
  // Wait (bounded) for the child to finish its work and be gone: it writes its file before it
  // ends, and it is collected some time after it ended (a loaded machine may take a while).
  for (int i = 0; i < 1000 && (!fs::exists(out) || Children() > 0); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(ReadLines(out), std::vector<std::string>{"x"});
  EXPECT_EQ(Children(), 0) << "the ended child was not collected";
}

TEST_F(FakeProgram, MissingProgramIsIgnored) {
  RunCommandLine(L"/no/such/program", {L"a"});
  RunCommandLine(L"no-such-program-on-path a b");
  EXPECT_EQ(RunCommandLineAndWait(L"/no/such/program", {}), -1);
  EXPECT_EQ(Zombies(), 0);
}

// --- the lumadex program ----------------------------------------------------------------------

pid_t StartLumadex() {
  const char* path = std::getenv("TAZZO_LUMADEX");
  if (!path) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string folder = fs::path(path).parent_path().string();
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  char* argv[] = {const_cast<char*>(path), nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, path, &actions, nullptr, argv, environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// The exit status once the process ended (bounded wait), or -1000 when it still runs.
int WaitExit(pid_t pid, int polls) {
  for (int i = 0; i < polls; ++i) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1000;
}

// Whether the process catches `signal` yet (its handlers are installed first thing in main, but a
// loaded machine may take a while to load the libraries before main runs).
bool CatchesSignal(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigCgt:", 0) == 0) {
      const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
      return (mask >> (signal - 1)) & 1u;
    }
  }
  return false;
}

TEST(Lumadex, RunsHeadlessAndEndsWithZeroOnTerminationSignals) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    const pid_t pid = StartLumadex();
    ASSERT_GT(pid, 0);
    for (int i = 0; i < 1500 && !CatchesSignal(pid, signal); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // It opens its window and keeps running until told to end.
    EXPECT_EQ(WaitExit(pid, 50), -1000);
    kill(pid, signal);
    // Up to a minute: the sanitizer build's exit (its leak check of the whole heap) takes seconds
    // on a loaded machine. A program that ignores the signal still fails here.
    const int code = WaitExit(pid, 3000);
    if (code == -1000) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
    EXPECT_EQ(code, 0) << "signal " << signal;
  }
}

}  // namespace
