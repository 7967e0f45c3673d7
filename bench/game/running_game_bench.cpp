// The running game's heap use in steady state: the game program's own start-up and loop, run
// in-process (headless: offscreen video, dummy audio) in a scratch folder that links the runnable
// folder's data, as "MapTest enemy_room BF_mychar_quote <x> 9" with one fixed step a drawn frame.
// After `kWarmUpdates` updates (the room entered, the first frames drawn, the caches filled) the
// allocation counter is read, and again `kMeasuredUpdates` updates later. Each run is a child
// process (a map test ends the process). Counters: operator new calls and bytes per update in
// that window, of every thread; `outside_spawns/update`, the calls the game thread made in the
// window's updates that filed no new entity (the others' count as spawns: a new entity's
// constructor and filing), over all the window's updates (the sound preparation's thread, should
// it still run, is left out: its work is not the game's frames'); `spawn_updates`, how many of
// its updates filed one. Time: wall time of the
// measured window per update (manual time).
// TAZZO_ALLOC_STACKS=N prints the N most frequent call stacks of the window's allocations to
// standard error (once, from the first run).
//
// BM_FirstMsgboxFrameCpu: the first message box of a process, as "MapTest sample_room
// BF_mychar_quote 8 9" with Quote walking right from update 240 onto the touch sign, whose event
// opens a box. Counters: the main thread's CPU (ms) of the costliest frame from two frames before
// the box opens to 60 after, the median frame of that stretch, the costliest of the 60 frames
// before it (the same walk without a box: the frames' own spread), and the RSS growth (MB) over
// the box's stretch. Time: the costliest frame of the box's stretch (manual time).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/common/allocation_counter.h"
#include "bench/common/child_figures.h"
#include "game/script/tsc_library.h"
#include "game/shell/game_main.h"
#include "game/shell/game_shell.h"
#include "game/shell/script_commands.h"
#include "game/shell/shell_services.h"
#include "game/stage/my_game.h"

namespace {

namespace fs = std::filesystem;

constexpr uint64_t kWarmUpdates = 240;
constexpr uint64_t kMeasuredUpdates = 600;

struct Window {
  uint64_t allocations = 0;
  uint64_t bytes = 0;
  double seconds = 0.0;
  // Allocations of the updates that filed no new entity into the world, and how many updates
  // did file one (their allocations are a spawn's: its constructor's, its filing's).
  uint64_t outsideSpawns = 0;
  uint64_t spawnUpdates = 0;
};

// In a benchmark's child process: work in `dir` (its scratch folder, holding "input.txt"), headless,
// every box answered, keys from the input script.
void EnterHeadlessRun(const fs::path& dir) {
  if (chdir(dir.c_str()) != 0) _exit(127);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("TAZZO_MSGBOX", "ok", 1);
  setenv("TAZZO_INPUT_SCRIPT", "input.txt", 1);
}

// The script commands and the shell's requests, wired as the game program's main() wires them.
void WireGameAsMainDoes() {
  shell::InstallScriptCommands();
}

[[noreturn]] void RunChild(int out, int tileX, size_t stacks) {
  WireGameAsMainDoes();
  uint64_t startCount = 0, startBytes = 0;
  std::chrono::steady_clock::time_point start;
  // At the last update seen: its number, the allocation count and the entities filed so far.
  uint64_t lastUpdate = 0, lastCount = 0, lastFiled = 0;
  Window w;
  const std::string x = std::to_string(tileX);
  const char* argv[] = {"tazzo", "MapTest", "enemy_room", "BF_mychar_quote", x.c_str(), "9", nullptr};
  shell::GameMain(6, const_cast<char**>(argv), [&](shell::GameShell& s) {
    const uint64_t updates = s.counters.updates;
    const uint64_t count = bench::ThreadAllocationCount();  // the game thread's own
    const uint64_t filed = s.mainGame.entities.Counters().filed;
    if (updates > kWarmUpdates && updates != lastUpdate) {
      if (filed == lastFiled) {
        w.outsideSpawns += count - lastCount;
      } else {
        ++w.spawnUpdates;
      }
    }
    if (updates != lastUpdate) {
      lastUpdate = updates;
      lastCount = count;
      lastFiled = filed;
    }
    if (updates == kWarmUpdates) {
      if (stacks > 0) bench::StartRecordingStacks(200000);
      start = std::chrono::steady_clock::now();
      startCount = bench::AllocationCount();
      startBytes = bench::AllocatedBytes();
    } else if (updates == kWarmUpdates + kMeasuredUpdates) {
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
      EnterHeadlessRun(dir);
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
    total.outsideSpawns += w.outsideSpawns;
    total.spawnUpdates += w.spawnUpdates;
  }
  fs::remove_all(dir);
  const double runs = state.iterations() ? double(state.iterations()) : 1.0;
  state.counters["allocs/update"] = double(total.allocations) / runs / double(kMeasuredUpdates);
  state.counters["bytes/update"] = double(total.bytes) / runs / double(kMeasuredUpdates);
  state.counters["outside_spawns/update"] =
      double(total.outsideSpawns) / runs / double(kMeasuredUpdates);
  state.counters["spawn_updates"] = double(total.spawnUpdates) / runs;
}
// Quote at the room's left end (among the critters) and on its right door (among the enemies).
BENCHMARK(BM_EnemyRoomHeapPerUpdate)
    ->Arg(4)
    ->Arg(78)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3);

// --- the first message box ------------------------------------------------------------------

constexpr uint64_t kBoxWalkFrom = 240;    // Quote starts walking right
constexpr uint64_t kBoxGiveUp = 1200;     // no box by then: the run fails
constexpr uint64_t kBoxAfter = 60;        // frames watched after the box opens

struct BoxFigures {
  double worstMs = 0.0, medianMs = 0.0, worstBeforeMs = 0.0, rssMb = 0.0;
};

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

double ResidentMb() {
  std::ifstream statm("/proc/self/statm");
  unsigned long long size = 0, resident = 0;
  statm >> size >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

[[noreturn]] void RunBoxChild(int out) {
  WireGameAsMainDoes();
  // Each frame's CPU, from one pump to the next; the box's frames are the stretch from two
  // frames before the pump that first sees it open to kBoxAfter after it.
  std::vector<double> frames;
  frames.reserve(kBoxGiveUp + 8);
  double last = ThreadCpuMs();
  uint64_t opened = 0;
  double rssBefore = 0.0;
  const char* argv[] = {"tazzo", "MapTest", "sample_room", "BF_mychar_quote", "8", "9", nullptr};
  shell::GameMain(6, const_cast<char**>(argv), [&](shell::GameShell& s) {
    const double now = ThreadCpuMs();
    frames.push_back(now - last);
    last = now;
    const uint64_t updates = s.counters.updates;
    if (opened == 0 && updates >= kBoxWalkFrom) {
      if (s.mainGame.msgbox.visible) {
        opened = frames.size();
      } else {
        rssBefore = ResidentMb();
      }
    }
    if (opened != 0 && frames.size() == opened + kBoxAfter) {
      std::vector<double> stretch(frames.begin() + ptrdiff_t(opened - 3), frames.end());
      BoxFigures f;
      f.worstMs = *std::max_element(stretch.begin(), stretch.end());
      std::nth_element(stretch.begin(), stretch.begin() + ptrdiff_t(stretch.size() / 2), stretch.end());
      f.medianMs = stretch[stretch.size() / 2];
      f.rssMb = ResidentMb() - rssBefore;
      const size_t stretchStart = opened - 3;
      const size_t beforeStart = stretchStart > kBoxAfter ? stretchStart - kBoxAfter : 0;
      f.worstBeforeMs = *std::max_element(frames.begin() + ptrdiff_t(beforeStart),
                                          frames.begin() + ptrdiff_t(stretchStart));
      if (write(out, &f, sizeof f) != sizeof f) _exit(3);
      _exit(0);
    }
    if (updates >= kBoxGiveUp) _exit(5);
  });
  _exit(4);
}

void BM_FirstMsgboxFrameCpu(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("tazzo_box_bench_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::create_directory_symlink(fs::path(TAZZO_BENCH_RUN_DIR) / "data", dir / "data");
  {
    std::ofstream script(dir / "input.txt");
    script << "clock updates\n" << kBoxWalkFrom << " down 79\n" << kBoxGiveUp + 60 << " quit\n";
  }
  BoxFigures total;
  double worst = 0.0;
  for (auto _ : state) {
    BoxFigures f;
    const bool got = bench::ReadChildFigures(&f, sizeof f, [&](int fd) {
      EnterHeadlessRun(dir);
      RunBoxChild(fd);
    });
    if (!got) {
      state.SkipWithError("no message box opened");
      break;
    }
    state.SetIterationTime(f.worstMs * 1e-3);
    total.worstMs += f.worstMs;
    total.medianMs += f.medianMs;
    total.rssMb += f.rssMb;
    total.worstBeforeMs += f.worstBeforeMs;
    worst = std::max(worst, f.worstMs);
  }
  fs::remove_all(dir);
  const double runs = state.iterations() ? double(state.iterations()) : 1.0;
  state.counters["worst_frame_ms"] = total.worstMs / runs;
  state.counters["worst_of_runs_ms"] = worst;
  state.counters["median_frame_ms"] = total.medianMs / runs;
  state.counters["worst_before_ms"] = total.worstBeforeMs / runs;
  state.counters["rss_step_mb"] = total.rssMb / runs;
}
BENCHMARK(BM_FirstMsgboxFrameCpu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
