// Reading the sample data's large room "large_room" (200 x 60 tiles in three layers: a full back
// layer, a main layer of floors and walls, a sparse front layer; 500 placement records). MapLoad
// reads it again and again (the file and the process warm); MapLoadFirst reads it once, and gives
// the first load of a process when it runs alone:
//   map_load_bench --benchmark_filter=MapLoadFirst
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <string>

#include "engine/world/map_file.h"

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

}  // namespace

BENCHMARK(MapLoadFirst)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(MapLoad)->Unit(benchmark::kMillisecond);
