// Start-up: the game program started headless (offscreen video, dummy audio) in a scratch folder
// that links the runnable folder's data, from its start to its first drawn title frame. The
// program prints a line of view state after every drawn frame (scripted "trace" actions); the
// first line whose loop is "Title" ends the measurement, and the program is then told to quit.
// Time: wall seconds to that line (manual time). Counters: the whole process's CPU seconds by
// then (every thread: llvmpipe's and SDL's too) and the main thread's alone, from /proc; and
// `own_s`, the game's own part: from its "gl-context" start-up mark (TAZZO_STARTUP_MARKS: the
// monotonic clock, which this process shares) to that line. A program that prints no such mark
// has no `own_s`.
// TAZZO_STARTUP_PROGRAM names another game program to start (to compare builds).
// The program's cache folder (XDG_CACHE_HOME) is the scratch folder's own: `range(0)` 0 empties it
// before every start (a first start: every shader compiled), 1 keeps it (later starts).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// utime + stime of /proc/<pid>[/task/<tid>]/stat in seconds (the process's covers every
// thread, including ended ones).
double CpuSeconds(const std::string& statPath) {
  std::ifstream in(statPath);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return 0.0;
  std::istringstream fields(text.substr(close + 2));
  std::string skip;
  for (int i = 3; i < 14; ++i) fields >> skip;  // state .. cmajflt
  unsigned long long utime = 0, stime = 0;
  fields >> utime >> stime;
  return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

void BM_StartToFirstTitleFrame(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("tazzo_startup_bench_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::create_directory_symlink(fs::path(TAZZO_BENCH_RUN_DIR) / "data", dir / "data");
  {
    std::ofstream script(dir / "input.txt");
    for (int frame = 1; frame < 600; ++frame) script << frame << " trace\n";
    script << "600 quit\n";
  }
  double processCpu = 0.0, mainCpu = 0.0, own = 0.0;
  int ownRuns = 0;
  const bool keepCache = state.range(0) != 0;
  for (auto _ : state) {
    if (!keepCache) fs::remove_all(dir / "cache");
    int out[2];
    if (pipe(out) != 0) {
      state.SkipWithError("pipe failed");
      break;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      if (chdir(dir.c_str()) != 0) _exit(127);
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      setenv("TAZZO_MSGBOX", "ok", 1);
      setenv("TAZZO_STARTUP_MARKS", "1", 1);
      setenv("TAZZO_INPUT_SCRIPT", "input.txt", 1);
      setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
      const char* other = std::getenv("TAZZO_STARTUP_PROGRAM");  // e.g. an older build
      const std::string program =
          other != nullptr && *other != '\0' ? other : std::string(TAZZO_BENCH_RUN_DIR) + "/tazzo";
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    FILE* lines = fdopen(out[0], "r");
    char line[512];
    bool found = false;
    double glContext = -1.0;
    while (!found && std::fgets(line, sizeof line, lines) != nullptr) {
      double mark = 0.0;
      if (std::sscanf(line, "startup gl-context %lf", &mark) == 1) glContext = mark;
      if (std::string(line).find(" loop Title") == std::string::npos) continue;
      const auto now = std::chrono::steady_clock::now();
      const double seconds = std::chrono::duration<double>(now - start).count();
      if (glContext >= 0.0) {
        own += std::chrono::duration<double>(now.time_since_epoch()).count() - glContext;
        ++ownRuns;
      }
      const std::string proc = "/proc/" + std::to_string(child);
      processCpu += CpuSeconds(proc + "/stat");
      mainCpu += CpuSeconds(proc + "/task/" + std::to_string(child) + "/stat");
      state.SetIterationTime(seconds);
      found = true;
    }
    kill(child, SIGTERM);
    std::fclose(lines);
    int status = 0;
    waitpid(child, &status, 0);
    if (!found) {
      state.SkipWithError("the game drew no title frame");
      break;
    }
  }
  fs::remove_all(dir);
  const double n = state.iterations() ? double(state.iterations()) : 1.0;
  state.counters["process_cpu_s"] = processCpu / n;
  state.counters["main_thread_cpu_s"] = mainCpu / n;
  if (ownRuns > 0) state.counters["own_s"] = own / ownRuns;
}
BENCHMARK(BM_StartToFirstTitleFrame)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
