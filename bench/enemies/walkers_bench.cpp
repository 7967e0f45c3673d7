// The walking, hopping and drifting enemies on a 128 x 64-tile map with a floor under every
// fourth row and water in the lowest band: the cost of one enemy per frame for each family (one
// frame of 100 of its kind, divided by the enemies stepped), and one frame of a room with 200
// mixed enemies of these families and 2 targets (the main layer's step: updates, hit exchange,
// filing).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/enemies/bench_stage.h"
#include "engine/world/entity_layer.h"
#include "engine/world/entity_res.h"
#include "engine/world/map_layer.h"
#include "engine/world/tile_collision.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"
#include "entity/plugin/bf_entity_tables.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr int kMapW = 128, kMapH = 64;

// Floors every fourth row, walls at both ends, water in the lowest eight rows; two targets.
struct Room : BenchStage {
  Room() : BenchStage(kMapW, kMapH) {
    for (int r = 0; r < kMapH; ++r) {
      for (int c = 0; c < kMapW; ++c) {
        const bool solid = r % 4 == 3 || c == 0 || c == kMapW - 1;
        Tile(c, r) = solid ? 2 : (r >= kMapH - 8 ? 17 : 0);
      }
    }
    AddTarget(500.0f, 16.0f * 2 + 8);
    AddTarget(1500.0f, 16.0f * 2 + 8);
  }
  // The i-th of a spread of enemies, every other one facing right.
  void Place(const wchar_t* key, int i) {
    BenchStage::Place(key, 2 + (i * 37) % (kMapW - 4), 2 + 4 * ((i * 11) % (kMapH / 4 - 1)),
                      i % 2 != 0);
  }
  size_t Enemies() { return res.GetEntityLayer(layer).enemies.size(); }
};

struct Family {
  const char* name;
  std::vector<const wchar_t*> keys;
};

const std::vector<Family>& Families() {
  static const std::vector<Family> families = {
      {"gaudis",
       {L"BF_enemy_gaudi", L"BF_enemy_gaudi_fly", L"BF_enemy_gaudi_armoured",
        L"BF_enemy_gaudi_missile"}},
      {"fuzz", {L"BF_enemy_fuzzcore", L"BF_enemy_fuzz"}},
      {"jumpers", {L"BF_enemy_crab", L"BF_enemy_hoppy", L"BF_enemy_frog", L"BF_enemy_puchi"}},
      {"leeches_beetle",
       {L"BF_enemy_redleech", L"BF_enemy_yellowleech", L"BF_enemy_greenbeetle"}},
      {"polish", {L"BF_enemy_polish", L"BF_enemy_polish_baby"}},
      {"pignons",
       {L"BF_enemy_pignon", L"BF_enemy_pignon2", L"BF_enemy_giantpignon",
        L"BF_enemy_giantpignon2"}},
      {"stumpy", {L"BF_enemy_stumpy"}},
  };
  return families;
}

// ns per enemy per frame: one frame of 100 of the family's kinds (a fuzz core brings its five
// fuzzes along), warmed up for 60 frames.
void PerEnemy(benchmark::State& state) {
  const Family& family = Families()[size_t(state.range(0))];
  state.SetLabel(family.name);
  win32::CrtSrand(1);
  Room room;
  for (int i = 0; i < 100; ++i) room.Place(family.keys[size_t(i) % family.keys.size()], i);
  for (int i = 0; i < 60; ++i) room.Frame();
  size_t stepped = 0;
  for (auto _ : state) {
    stepped += room.Enemies();
    room.Frame();
  }
  state.counters["ns_per_enemy"] = benchmark::Counter(
      double(stepped), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void TwoHundredMixed(benchmark::State& state) {
  std::vector<const wchar_t*> keys;
  for (const Family& f : Families()) keys.insert(keys.end(), f.keys.begin(), f.keys.end());
  win32::CrtSrand(1);
  Room room;
  for (int i = 0; i < 200; ++i) room.Place(keys[size_t(i) % keys.size()], i);
  room.Frame();
  for (auto _ : state) room.Frame();
  state.counters["enemies"] = double(room.Enemies());
}

}  // namespace

BENCHMARK(PerEnemy)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);
BENCHMARK(TwoHundredMixed)->Unit(benchmark::kMicrosecond);
