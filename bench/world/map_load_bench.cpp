// Reading the probe folder's large room "large_room" (200 x 60 tiles in three layers: a full back
// layer, a main layer of floors and walls, a sparse front layer; 500 placement records). MapLoad
// reads it again and again (the file and the process warm); MapLoadFirst reads it once, and gives
// the first load of a process when it runs alone:
//   map_load_bench --benchmark_filter=MapLoadFirst
//
// MapChange and MapChangeFirst time the whole change into the large room as the stage sees it:
// the old room's entities let go, the map read, every layer's entities placed through the entity
// plug-ins, and the first stage frame drawn at 1920 x 1080 (window scale 3) and waited for.
// MapChange comes from the sample room into the large room again and again (the room's sheets,
// tile set and pictures known); MapChangeFirst enters it for the first time in a fresh process
// (one child process per run, this program started again, after it has shown the sample room),
// as a player does.
// Counters: faults per change (fresh pages touched), entities placed, and the change's parts in
// milliseconds: clearing, reading and placing; the frame's drawing calls (llvmpipe rasterises
// in the flush at the frame's end, so nearly all of the frame is here); the wait for the GPU
// after it. LargeRoomFrame: a later frame of the room, what any frame of it costs.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/common/child_figures.h"
#include "engine/world/map_file.h"
#include "tools/stagesnap/stage_scene.h"

namespace {

// Built with the sample data (mapgen large-room).
const std::wstring kLargeRoom = std::wstring(L"" TAZZO_BENCH_RUN_DIR) + L"/data/map/large_room.pxm";

int32_t TileSetWidth(const std::wstring&) { return 16; }

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

void ReadLargeRoom(benchmark::State& state) {
  const std::wstring& path = kLargeRoom;
  size_t tiles = 0, records = 0;
  const long faultsBefore = MinorFaults();
  for (auto _ : state) {
    MapFile map;
    const MapReadResult result = ReadMapFile(path, map, TileSetWidth);
    if (!result.ok()) state.SkipWithError(result.detail.c_str());
    tiles = records = 0;
    for (const MapLayer& layer : map.layers) {
      tiles += layer.tileMap.size();
      records += layer.placements.size();
    }
    benchmark::DoNotOptimize(map);
  }
  // Page faults per load: fresh memory the reader touches (nearly all of a first load's cost
  // beyond the parse itself).
  state.counters["faults"] = double(MinorFaults() - faultsBefore) / double(state.iterations());
  state.counters["tiles"] = double(tiles);
  state.counters["records"] = double(records);
}

void MapLoad(benchmark::State& state) { ReadLargeRoom(state); }

void MapLoadFirst(benchmark::State& state) { ReadLargeRoom(state); }

// The stage of a map change: the scene (renderer at 1920 x 1080, plug-ins) showing a room.
StageScene* g_scene = nullptr;

StageScene& Scene() {
  if (g_scene == nullptr) {
    std::filesystem::current_path(TAZZO_BENCH_RUN_DIR);
    setenv("TAZZO_MSGBOX", "ok", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    g_scene = new StageScene(3.0f);
  }
  return *g_scene;
}

struct ChangeFigures {
  double seconds = 0;
  double loadSeconds = 0, drawSeconds = 0;  // clear + read + place; the frame's drawing calls
  long faults = 0;
  size_t entities = 0;
};

// Leaves the scene's room for `name` and draws its first frame, waited for.
ChangeFigures ChangeRoom(StageScene& scene, const wchar_t* name) {
  ChangeFigures f;
  const long faultsBefore = MinorFaults();
  const auto start = std::chrono::steady_clock::now();
  scene.Entities().Clear();
  std::string error;
  if (!scene.Load(name, &error)) {
    std::fprintf(stderr, "map_load_bench: %s\n", error.c_str());
    std::exit(1);
  }
  const auto loaded = std::chrono::steady_clock::now();
  scene.Draw(1.0f);
  const auto drawn = std::chrono::steady_clock::now();
  scene.Renderer().context->Flush();
  const auto end = std::chrono::steady_clock::now();
  f.seconds = std::chrono::duration<double>(end - start).count();
  f.loadSeconds = std::chrono::duration<double>(loaded - start).count();
  f.drawSeconds = std::chrono::duration<double>(drawn - loaded).count();
  f.faults = MinorFaults() - faultsBefore;
  for (const auto& [mapLayer, layer] : scene.Entities().Layers()) {
    f.entities += layer->objects.size() + layer->enemies.size() + layer->effects.size();
  }
  return f;
}

// The figures of a run of changes: mean faults, and the mean of each part in milliseconds.
void ReportChanges(benchmark::State& state, const ChangeFigures& sum, size_t entities) {
  const double n = state.iterations() ? double(state.iterations()) : 1.0;
  state.counters["faults"] = double(sum.faults) / n;
  state.counters["entities"] = double(entities);
  state.counters["load_place_ms"] = sum.loadSeconds * 1e3 / n;
  state.counters["draw_calls_ms"] = sum.drawSeconds * 1e3 / n;
  state.counters["gpu_wait_ms"] = (sum.seconds - sum.loadSeconds - sum.drawSeconds) * 1e3 / n;
}

void Add(ChangeFigures& sum, const ChangeFigures& f) {
  sum.seconds += f.seconds;
  sum.loadSeconds += f.loadSeconds;
  sum.drawSeconds += f.drawSeconds;
  sum.faults += f.faults;
}

void MapChange(benchmark::State& state) {
  StageScene& scene = Scene();
  ChangeRoom(scene, L"sample_room");
  ChangeRoom(scene, L"large_room");  // the room's first entry stays out of the figures
  ChangeFigures sum, f;
  for (auto _ : state) {
    ChangeRoom(scene, L"sample_room");
    f = ChangeRoom(scene, L"large_room");
    state.SetIterationTime(f.seconds);
    Add(sum, f);
  }
  ReportChanges(state, sum, f.entities);
}

// A later frame of the large room (the same view, nothing changed), drawn and waited for: what
// any frame of the room costs, for comparison with the first.
void LargeRoomFrame(benchmark::State& state) {
  StageScene& scene = Scene();
  ChangeRoom(scene, L"large_room");
  for (auto _ : state) {
    scene.Draw(1.0f);
    scene.Renderer().context->Flush();
  }
}

// The child's side of MapChangeFirst: a fresh process started on this program, which shows the
// sample room, enters the large room and writes the figures to the descriptor it was given.
constexpr char kChildFd[] = "TAZZO_MAP_CHANGE_FIRST_FD";

void MapChangeFirstChild(benchmark::State& state) {
  const char* fd = std::getenv(kChildFd);
  for (auto _ : state) {
    if (fd == nullptr) {
      state.SkipWithError("only run by MapChangeFirst");
      break;
    }
    StageScene& scene = Scene();
    ChangeRoom(scene, L"sample_room");
    const ChangeFigures first = ChangeRoom(scene, L"large_room");
    const int out = std::atoi(fd);
    _exit(write(out, &first, sizeof first) == sizeof first ? 0 : 3);
  }
}

void MapChangeFirst(benchmark::State& state) {
  ChangeFigures sum, f;
  for (auto _ : state) {
    const bool got = bench::ReadChildFigures(&f, sizeof f, [](int fd) {
      setenv(kChildFd, std::to_string(fd).c_str(), 1);
      const int quiet = open("/dev/null", O_WRONLY);  // the child's own report is not wanted
      if (quiet >= 0) dup2(quiet, STDOUT_FILENO);
      execl("/proc/self/exe", "map_load_bench", "--benchmark_filter=^MapChangeFirstChild/",
            static_cast<char*>(nullptr));
    });
    if (!got) {
      state.SkipWithError("the child ended before the change was timed");
      break;
    }
    state.SetIterationTime(f.seconds);
    Add(sum, f);
  }
  ReportChanges(state, sum, f.entities);
}

}  // namespace

BENCHMARK(MapLoadFirst)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(MapLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(MapChangeFirst)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(MapChangeFirstChild)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(MapChange)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LargeRoomFrame)->Unit(benchmark::kMillisecond);
