// Reading a large room: 200 x 60 tiles in three layers (a full back layer, a main layer of
// floors and walls, a sparse front layer) and 500 placement records, written by the bench itself
// as a packed map file. MapLoad reads it again and again (the file and the process warm);
// MapLoadFirst reads it once, and gives the first load of a process when it runs alone:
//   map_load_bench --benchmark_filter=MapLoadFirst
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/resource/packed_data.h"
#include "engine/world/map_file.h"

namespace {

constexpr int kW = 200, kH = 60, kRecords = 500;

std::wstring TileElement(int x, int y, int pxaX, int pxaY) {
  return L"    <ID pxmX=\"" + std::to_wstring(x) + L"\" pxmY=\"" + std::to_wstring(y) +
         L"\" pxaX=\"" + std::to_wstring(pxaX) + L"\" pxaY=\"" + std::to_wstring(pxaY) + L"\"/>\n";
}

std::wstring LargeRoomText() {
  std::wstring xml = L"<Pxm MapName=\"LargeRoom\" MapW=\"200\" MapH=\"60\">\n";
  xml += L"  <Layer Visiable=\"true\" Name=\"back\" PxaName=\"back\" LayerType=\"1\" Far=\"0.5\" "
         L"Order=\"150\" DayLight=\"1\" LightConst=\"1\" Color=\"4294967295\">\n";
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) xml += TileElement(x, y, x % 8, y % 4);
  }
  xml += L"  </Layer>\n  <Layer Visiable=\"true\" Name=\"main\" PxaName=\"rock\" LayerType=\"0\" "
         L"Order=\"100\" DayLight=\"1\" LightConst=\"1\">\n";
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const bool wall = x == 0 || x == kW - 1 || y >= kH - 4 || (y % 12 == 11 && x % 20 < 14);
      if (wall) xml += TileElement(x, y, 1 + x % 3, y % 2);
    }
  }
  for (int i = 0; i < kRecords; ++i) {
    xml += L"    <ENT name=\"BF_walker" + std::to_wstring(i % 7) + L"\" x=\"" +
           std::to_wstring(1 + i * 37 % (kW - 2)) + L"\" y=\"" + std::to_wstring(1 + i * 11 % 50) +
           L"\" eid=\"e" + std::to_wstring(i) + L"\" event=\"" +
           (i % 5 == 0 ? L"ev" + std::to_wstring(i) : L"") + L"\" arg=\"" +
           std::to_wstring(i % 3) + L"\" tCheck=\"" + (i % 5 == 0 ? L"true" : L"false") +
           L"\" lr=\"" + (i % 2 ? L"true" : L"false") + L"\"/>\n";
  }
  xml += L"  </Layer>\n  <Layer Visiable=\"true\" Name=\"front\" PxaName=\"rock\" LayerType=\"1\" "
         L"Order=\"50\" OffX=\"0\" OffY=\"0\">\n";
  for (int y = 0; y < kH; y += 3) {
    for (int x = 0; x < kW; x += 5) xml += TileElement(x, y, 4, 1);
  }
  xml += L"  </Layer>\n</Pxm>\n";
  return xml;
}

// Written once per process, removed at exit (the path is never destroyed, so the exit handler
// can still read it).
const std::wstring& LargeRoomPath() {
  static const std::wstring* const path = [] {
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("map_load_bench_" + std::to_string(::getpid()) + ".pxm");
    if (PackedXmlFile::Write(file.wstring(), LargeRoomText()) != PackedStatus::Ok) {
      std::fprintf(stderr, "cannot write %s\n", file.c_str());
      std::exit(1);
    }
    return new std::wstring(file.wstring());
  }();
  static const int removed = std::atexit([] { std::filesystem::remove(std::filesystem::path(*path)); });
  (void)removed;
  return *path;
}

int32_t TileSetWidth(const std::wstring&) { return 16; }

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

void ReadLargeRoom(benchmark::State& state) {
  const std::wstring& path = LargeRoomPath();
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

void MapLoadFirst(benchmark::State& state) {
  LargeRoomPath();  // written before the clock runs
  ReadLargeRoom(state);
}

}  // namespace

BENCHMARK(MapLoadFirst)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(MapLoad)->Unit(benchmark::kMillisecond);
