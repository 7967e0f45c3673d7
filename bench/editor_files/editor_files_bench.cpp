// The map equality runs on every caption refresh of the map editor, a snapshot on the first edit
// of every step; writing and reading a map on every save and open; a sprite sheet's animations
// on every open.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/assets/animation_document.h"
#include "editor/map/map_document.h"
#include "editor/map/map_text_writer.h"
#include "engine/resource/packed_data.h"

namespace {

// Four layers of 200 x 100 tiles and 1,000 entities in all.
MyMap LargeMap() {
  MyMap map;
  map.MapName = L"bench";
  map.MapW = 200;
  map.MapH = 100;
  for (int l = 0; l < 4; ++l) {
    MyMapLayer& layer = map.layers[L"layer" + std::to_wstring(l)];
    layer.Order = float(100 - l);
    layer.PxaName = L"cave";
    TileMap& tiles = layer.Tiles();
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 200; ++x) tiles[MakeCellKey(x, y)] = MakeCellKey((x + l) % 16 + 1, y % 8);
    }
    EntityMap& entities = layer.Entities();
    for (int e = 0; e < 250; ++e) {
      EntityLoad load;
      load.name = L"sys_walker";
      load.x = e % 200;
      load.y = e / 200;
      load.event = L"Event" + std::to_wstring(e);
      load.flags[kFlagLr] = uint8_t(e & 1);
      entities[layer.nextEntityKey++] = load;
    }
  }
  return map;
}

// A folder of this run's own, removed when the program ends.
struct ScratchFolder {
  std::string path = (std::filesystem::temp_directory_path() /
                      ("tazzo_edfiles_bench_" + std::to_string(::getpid())))
                         .string();
  ScratchFolder() { std::filesystem::create_directories(path); }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

std::wstring ScratchMapPath() {
  static const ScratchFolder scratch;
  const std::string& folder = scratch.path;
  return std::wstring(folder.begin(), folder.end()) + L"/bench.pxm";
}

void BM_MapEquality(benchmark::State& state) {
  const MyMap a = LargeMap();
  const MyMap b = a;
  for (auto _ : state) benchmark::DoNotOptimize(a == b);
}
BENCHMARK(BM_MapEquality)->Unit(benchmark::kMillisecond);

void BM_PushUndo20000Tiles(benchmark::State& state) {
  MyMapLayer layer;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 200; ++x) layer.Tiles()[MakeCellKey(x, y)] = MakeCellKey(x % 16, 1);
  }
  for (auto _ : state) {
    layer.dataSet.PushUndo(MyMapLayer::kTilePart);  // past ten steps, the oldest is freed
    layer.dataSet.stepOpen = false;
  }
}
BENCHMARK(BM_PushUndo20000Tiles)->Unit(benchmark::kMillisecond);

void BM_WriteMap(benchmark::State& state) {
  MapDocument doc;
  doc.loadedPath = ScratchMapPath();
  doc.editedMap = LargeMap();
  for (auto _ : state) benchmark::DoNotOptimize(doc.SaveMap());
}
BENCHMARK(BM_WriteMap)->Unit(benchmark::kMillisecond);

void BM_ReadMap(benchmark::State& state) {
  MapDocument writer;
  writer.loadedPath = ScratchMapPath();
  writer.editedMap = LargeMap();
  writer.SaveMap();
  MapDocument doc;
  doc.tileSetColumns = [](const std::wstring&) { return 16; };
  for (auto _ : state) benchmark::DoNotOptimize(doc.OpenMap(writer.loadedPath));
}
BENCHMARK(BM_ReadMap)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {
void BM_BuildMapXml(benchmark::State& state) {
  const MyMap map = LargeMap();
  for (auto _ : state) benchmark::DoNotOptimize(MapDocument::BuildMapXml(map));
}
BENCHMARK(BM_BuildMapXml)->Unit(benchmark::kMillisecond);

// The two halves of BM_WriteMap's work before the file: the payload text (UTF-16 with its NUL),
// and its compression into the packed container (level 9, as the file format fixes).
void BM_WriteMapPayload(benchmark::State& state) {
  const MyMap map = LargeMap();
  for (auto _ : state) benchmark::DoNotOptimize(WriteMapPayload(map).unitCount);
}
BENCHMARK(BM_WriteMapPayload)->Unit(benchmark::kMillisecond);

void BM_PackMapPayload(benchmark::State& state) {
  const MapPayload payload = WriteMapPayload(LargeMap());
  std::vector<uint8_t> packed;
  for (auto _ : state) {
    PackPayload(payload.Bytes(), payload.ByteCount(), packed);
    benchmark::DoNotOptimize(packed.data());
  }
  state.counters["payload_bytes"] = double(payload.ByteCount());
  state.counters["packed_bytes"] = double(packed.size());
}
BENCHMARK(BM_PackMapPayload)->Unit(benchmark::kMillisecond);
}  // namespace

namespace {
// A sheet holding n copies of one animation name: each copy is renamed on reading. Linear in n.
void BM_ReadDuplicateAnimations(benchmark::State& state) {
  std::wstring xml = L"<Ani>";
  for (int64_t i = 0; i < state.range(0); ++i) xml += L"<Animation Name=\"walk\"/>";
  xml += L"</Ani>";
  for (auto _ : state) {
    AnimationDocument doc;
    doc.ParseAniXml(xml);
    benchmark::DoNotOptimize(doc.table.size());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadDuplicateAnimations)->RangeMultiplier(4)->Range(1000, 64000)->Complexity()
    ->Unit(benchmark::kMillisecond);
}  // namespace
