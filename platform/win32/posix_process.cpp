#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/win32/message_box.h"
#include "platform/win32/process.h"
#include "platform/win32/text.h"

extern char** environ;

namespace win32 {

namespace {

// Stop requests noted and not yet taken: each signal is one request (two sent during one box
// each ask once the box is answered).
std::atomic<int> g_terminationRequests{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler counts the requests");

void OnTerminationSignal(int) { g_terminationRequests.fetch_add(1); }

// posix_spawnp with argv[0] = the program; -1 after a line on stderr when it fails.
pid_t Spawn(const std::wstring& program, const std::vector<std::wstring>& arguments) {
  std::vector<std::string> words;
  words.reserve(arguments.size() + 1);
  words.push_back(WideToUtf8(program));
  for (const std::wstring& a : arguments) words.push_back(WideToUtf8(a));
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int error = posix_spawnp(&pid, words[0].c_str(), nullptr, nullptr, argv.data(), environ);
  if (error != 0) {
    std::fprintf(stderr, "cannot start %s: %s\n", words[0].c_str(), std::strerror(error));
    return -1;
  }
  return pid;
}

int WaitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

void LowerThisThreadPriority() {
  // On Linux the nice value belongs to the thread named by its id.
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
}

bool SpawnDetached(const std::wstring& program, const std::vector<std::wstring>& arguments) {
  const pid_t pid = Spawn(program, arguments);
  if (pid < 0) return false;
  // The child outlives nothing of ours; a waiting thread collects its exit status.
  std::thread([pid] { WaitFor(pid); }).detach();
  return true;
}

int SpawnAndWait(const std::wstring& program, const std::vector<std::wstring>& arguments) {
  const pid_t pid = Spawn(program, arguments);
  return pid < 0 ? -1 : WaitFor(pid);
}

void InstallTerminationHandlers() {
  StopRequestsWaitForBoxes();
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  // Restarted system calls: a signal must not make a file write of a save fail.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  struct sigaction hangUp {};
  sigaction(SIGHUP, nullptr, &hangUp);
  if (hangUp.sa_handler != SIG_IGN) sigaction(SIGHUP, &action, nullptr);
  // A write past a file-size limit fails with EFBIG, which the writer names, instead of ending
  // the program with the user's unsaved work and a half-written temporary file.
  signal(SIGXFSZ, SIG_IGN);
}

bool TerminationRequested() { return g_terminationRequests.load() > 0; }

bool TakeTerminationRequest() {
  int pending = g_terminationRequests.load();
  while (pending > 0 && !g_terminationRequests.compare_exchange_weak(pending, pending - 1)) {
  }
  return pending > 0;
}

bool SetEnvironmentText(const char* name, const std::string& value) {
  if (name == nullptr || *name == '\0' || std::strchr(name, '=') != nullptr) return false;
  return setenv(name, value.c_str(), 1) == 0;
}

}  // namespace win32

namespace win32 {

std::wstring ExecutableFolder() {
  std::string path(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (n <= 0) return L"./";
  path.resize(size_t(n));
  const size_t slash = path.find_last_of('/');
  return Utf8ToWide(slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1));
}

}  // namespace win32
