// The idle game's processor use: the game program started headless (offscreen video, dummy
// audio) in a scratch folder that links the runnable folder's data, left alone for three seconds
// (its start), then watched for three. BM_IdleRoomCpu runs "MapTest sample_room BF_mychar_quote
// 8 9" (a room whose animations change every few frames), BM_IdleTitleCpu the title screen (no
// arguments; its frames do not change while nobody presses a key). The offscreen
// driver's swap does not wait for any display, as a driver without vsync does not: `range(0)` is
// the setting TAZZO_PRESENT_PACING (0: presents unpaced, the loop draws as fast as it can; 1:
// paced to the display rate). `range(1)` 1 makes every swap a slow copy (6 ms of busy main
// thread, as a software driver on a virtual display spends: the preloaded slow_swap_preload,
// which also counts the swaps of every run).
// Counters: the whole process's CPU (every thread: llvmpipe's and SDL's too) and the main
// thread's, in percent of one core, and presents a second. Time: the watched wall time.
// TAZZO_IDLE_PROGRAM names another game program to start (to compare builds).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// utime + stime of /proc/<pid>[/task/<tid>]/stat in seconds.
double CpuSeconds(const std::string& statPath) {
  std::ifstream in(statPath);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return 0.0;
  std::istringstream fields(text.substr(close + 2));
  std::string skip;
  for (int i = 3; i < 14; ++i) fields >> skip;
  unsigned long long utime = 0, stime = 0;
  fields >> utime >> stime;
  return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

void RunIdleGame(benchmark::State& state, const std::vector<const char*>& arguments) {
  const fs::path dir = fs::temp_directory_path() / ("tazzo_idle_bench_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::create_directory_symlink(fs::path(TAZZO_BENCH_RUN_DIR) / "data", dir / "data");
  const std::string pacing = std::to_string(state.range(0));
  const bool slowSwap = state.range(1) != 0;
  // The swap counter of the preloaded swap, shared with the child through a mapped file.
  const fs::path countFile = dir / "swaps";
  std::ofstream(countFile, std::ios::binary).write("\0\0\0\0\0\0\0\0", 8);
  const int countFd = open(countFile.c_str(), O_RDWR);
  void* mapped = countFd >= 0 ? mmap(nullptr, 8, PROT_READ | PROT_WRITE, MAP_SHARED, countFd, 0)
                              : MAP_FAILED;
  if (countFd >= 0) close(countFd);
  const auto* swaps = mapped != MAP_FAILED ? static_cast<const std::atomic<uint64_t>*>(mapped) : nullptr;
  double processPercent = 0.0, mainPercent = 0.0, presents = 0.0;
  for (auto _ : state) {
    const pid_t child = fork();
    if (child == 0) {
      if (chdir(dir.c_str()) != 0) _exit(127);
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      setenv("TAZZO_MSGBOX", "ok", 1);
      setenv("TAZZO_PRESENT_PACING", pacing.c_str(), 1);
      setenv("TAZZO_SWAP_COUNT_FILE", countFile.c_str(), 1);
      // Every run counts its swaps through the preloaded swap; only a slow one copies slowly.
      setenv("TAZZO_SLOW_SWAP_MS", slowSwap ? "6" : "0", 1);
      setenv("LD_PRELOAD", TAZZO_SLOW_SWAP_LIBRARY, 1);
      const char* other = std::getenv("TAZZO_IDLE_PROGRAM");
      const std::string program =
          other != nullptr && *other != '\0' ? other : std::string(TAZZO_BENCH_RUN_DIR) + "/tazzo";
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (const char* argument : arguments) argv.push_back(const_cast<char*>(argument));
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const std::string proc = "/proc/" + std::to_string(child);
    const std::string mainTask = proc + "/task/" + std::to_string(child) + "/stat";
    const double process0 = CpuSeconds(proc + "/stat"), main0 = CpuSeconds(mainTask);
    const uint64_t swaps0 = swaps ? swaps->load() : 0;
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const double process1 = CpuSeconds(proc + "/stat"), main1 = CpuSeconds(mainTask);
    const uint64_t swaps1 = swaps ? swaps->load() : 0;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    if (process1 <= 0.0) {
      state.SkipWithError("the game did not run");
      break;
    }
    state.SetIterationTime(wall);
    processPercent += 100.0 * (process1 - process0) / wall;
    mainPercent += 100.0 * (main1 - main0) / wall;
    presents += double(swaps1 - swaps0) / wall;
  }
  if (mapped != MAP_FAILED) munmap(mapped, 8);
  fs::remove_all(dir);
  const double n = state.iterations() ? double(state.iterations()) : 1.0;
  state.counters["process_cpu_pct"] = processPercent / n;
  state.counters["main_thread_cpu_pct"] = mainPercent / n;
  state.counters["presents_per_s"] = presents / n;
}
void BM_IdleRoomCpu(benchmark::State& state) {
  RunIdleGame(state, {"MapTest", "sample_room", "BF_mychar_quote", "8", "9"});
}
void BM_IdleTitleCpu(benchmark::State& state) { RunIdleGame(state, {}); }

// Unpaced and paced, each with a quick and with a slow swap.
void IdleRuns(benchmark::internal::Benchmark* b) {
  b->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1});
  b->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);
}
BENCHMARK(BM_IdleRoomCpu)->Apply(IdleRuns);
BENCHMARK(BM_IdleTitleCpu)->Apply(IdleRuns);

}  // namespace
