// The running game's heap use in steady state: the game program's own start-up and loop, run
// in-process (headless: offscreen video, dummy audio) in a scratch folder that links the runnable
// folder's data, as "MapTest enemy_room BF_mychar_quote <x> 9" with one fixed step a drawn frame.
// After `kWarmUpdates` updates (the room entered, the first frames drawn, the caches filled) the
// allocation counter is read, and again `kMeasuredUpdates` updates later. Each run is a child
// process (a map test ends the process). Counters: operator new calls and bytes per update in
// that window. Time: wall time of the measured window per update (manual time).
// TAZZO_ALLOC_STACKS=N prints the N most frequent call stacks of the window's allocations to
// standard error (once, from the first run).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "bench/common/allocation_counter.h"
#include "bench/common/child_figures.h"
#include "game/script/tsc_library.h"
#include "game/shell/game_main.h"
#include "game/shell/game_shell.h"
#include "game/shell/shell_services.h"

namespace {

namespace fs = std::filesystem;

constexpr uint64_t kWarmUpdates = 240;
constexpr uint64_t kMeasuredUpdates = 600;

struct Window {
  uint64_t allocations = 0;
  uint64_t bytes = 0;
  double seconds = 0.0;
};

[[noreturn]] void RunChild(int out, int tileX, size_t stacks) {
  InstallTscLibrary();
  ShellRequests requests;
  requests.saveGame = shell::services::SaveMainGame;
  requests.restart = shell::services::RequestRestart;
  requests.backToTitle = shell::services::RequestBackToTitle;
  SetShellRequests(std::move(requests));
  uint64_t startCount = 0, startBytes = 0;
  std::chrono::steady_clock::time_point start;
  const std::string x = std::to_string(tileX);
  const char* argv[] = {"tazzo", "MapTest", "enemy_room", "BF_mychar_quote", x.c_str(), "9", nullptr};
  shell::GameMain(6, const_cast<char**>(argv), [&](shell::GameShell& s) {
    const uint64_t updates = s.counters.updates;
    if (updates == kWarmUpdates) {
      if (stacks > 0) bench::StartRecordingStacks(200000);
      start = std::chrono::steady_clock::now();
      startCount = bench::AllocationCount();
      startBytes = bench::AllocatedBytes();
    } else if (updates == kWarmUpdates + kMeasuredUpdates) {
      Window w;
      w.allocations = bench::AllocationCount() - startCount;
      w.bytes = bench::AllocatedBytes() - startBytes;
      w.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      bench::StopRecordingStacks();
      if (write(out, &w, sizeof w) != sizeof w) _exit(3);
      if (stacks > 0) std::fputs(bench::RecordedStacksReport(stacks).c_str(), stderr);
      std::fflush(stderr);
      _exit(0);
    }
  });
  _exit(4);  // the map test ended before the window was measured
}

void BM_EnemyRoomHeapPerUpdate(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("tazzo_running_bench_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::create_directory_symlink(fs::path(TAZZO_BENCH_RUN_DIR) / "data", dir / "data");
  {
    std::ofstream script(dir / "input.txt");
    script << "clock updates\n" << (kWarmUpdates + kMeasuredUpdates + 60) << " quit\n";
  }
  const char* stackEnv = std::getenv("TAZZO_ALLOC_STACKS");
  size_t stacks = stackEnv != nullptr ? size_t(std::strtoul(stackEnv, nullptr, 10)) : 0;
  Window total;
  for (auto _ : state) {
    Window w;
    const bool got = bench::ReadChildFigures(&w, sizeof w, [&](int fd) {
      if (chdir(dir.c_str()) != 0) _exit(127);
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      setenv("TAZZO_MSGBOX", "ok", 1);
      setenv("TAZZO_INPUT_SCRIPT", "input.txt", 1);
      RunChild(fd, int(state.range(0)), stacks);
    });
    if (!got) {
      state.SkipWithError("the game ended before the measured updates");
      break;
    }
    stacks = 0;
    state.SetIterationTime(w.seconds / double(kMeasuredUpdates));
    total.allocations += w.allocations;
    total.bytes += w.bytes;
  }
  fs::remove_all(dir);
  const double runs = state.iterations() ? double(state.iterations()) : 1.0;
  state.counters["allocs/update"] = double(total.allocations) / runs / double(kMeasuredUpdates);
  state.counters["bytes/update"] = double(total.bytes) / runs / double(kMeasuredUpdates);
}
// Quote at the room's left end (among the critters) and on its right door (among the enemies).
BENCHMARK(BM_EnemyRoomHeapPerUpdate)
    ->Arg(4)
    ->Arg(78)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3);

}  // namespace
