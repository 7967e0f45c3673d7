// One step of a main layer (list steps, quadtree leave and re-enter, hit exchange, filing) with
// N active entities: a fifth are enemies with a contact attack, the rest objects that take hits;
// all wander and bounce off the map's edges.
//
// Two maps: WorldStep keeps the 200 x 100 tile map for every N (the crowd thickens, so contacts
// grow like N squared); WorldStepConstantDensity grows the map with N so that every screen holds
// the same number of entities (1,000 entities per 200 x 100 tiles).
//
// Counters per step: hit attempts and accepted hits, items in the quadtree's root (entities that
// straddle the map's middle lines), and heap allocations in the steady state.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>

#include "bench/common/allocation_counter.h"
#include "engine/world/entity_res.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"
#include "platform/win32/crt_rand.h"

namespace {

struct MapSize {
  int32_t w, h;
};

struct Walker : Entity {
  Walker(int group, const MapSize* map) : Entity(group), map_(map) {}
  void Update() override {
    if (x < 16 || x > float(map_->w * 16 - 16)) vx = -vx;
    if (y < 16 || y > float(map_->h * 16 - 16)) vy = -vy;
    Entity::Update();
  }
  void GetAttack(std::weak_ptr<Entity>, int& d, float& angle, bool& flag, int& a, float& b,
                 float& c) override {
    d = 1;
    angle = 0;
    flag = false;
    a = 0;
    b = c = 0;
  }
  bool TakeDamage(std::weak_ptr<Entity>, int d, float, bool, int, float, float, int& dealt) override {
    dealt = d;
    return true;
  }
  const MapSize* map_;
};

MapSize g_map;

void BenchMapSize(void*, int* w, int* h) {
  *w = g_map.w;
  *h = g_map.h;
}

std::shared_ptr<Entity> BenchCreate(const wchar_t* name) {
  return std::make_shared<Walker>(name[0] == L'e' ? kGroupEnemy : kGroupObject, &g_map);
}

void RunWorldStep(benchmark::State& state, MapSize map) {
  const int count = int(state.range(0));
  g_map = map;
  EngineServiceTable table;
  ClearServiceTable(table);
  table.GetMapSize = BenchMapSize;
  table.CreateEntityByName = BenchCreate;
  EntityRes res;
  res.SetServices(&table);
  res.SetMapSize(&g_map.w, &g_map.h);
  MapLayer layer;
  layer.tileGrid.assign(size_t(map.w) * size_t(map.h), 0);
  layer.gridWidth = map.w;
  std::vector<int> attributes(16, 0);
  win32::CrtSrand(1);
  for (int i = 0; i < count; ++i) {
    const float x = 16.0f + float(win32::CrtRand() % (map.w * 16 - 32));
    const float y = 16.0f + float(win32::CrtRand() % (map.h * 16 - 32));
    auto e = res.CreateEntityAt(&layer, i % 5 == 0 ? L"enemy" : L"object", x, y, 0, 0).lock();
    e->vx = float(win32::CrtRand() % 5 - 2) * 0.5f;
    e->vy = float(win32::CrtRand() % 5 - 2) * 0.5f;
    e->hitMemoryFrames = 30;
  }
  TileSetLinks links;
  links.attributes = attributes.data();
  links.attributeCount = int(attributes.size());
  links.gridWidth = 16;
  res.AttachTileCollision(layer, links);
  // Warm-up: everything enters the quadtree, the hit memories and result arrays grow.
  for (int i = 0; i < 60; ++i) res.UpdateLayer(layer);
  const EntityStepCounters before = res.Counters();
  const uint64_t allocationsBefore = bench::AllocationCount();
  for (auto _ : state) {
    res.UpdateLayer(layer);
  }
  const uint64_t allocations = bench::AllocationCount() - allocationsBefore;
  const EntityStepCounters& after = res.Counters();
  state.SetComplexityN(count);
  const auto perStep = benchmark::Counter::kAvgIterations;
  state.counters["hitAttempts/step"] =
      benchmark::Counter(double(after.hitAttempts - before.hitAttempts), perStep);
  state.counters["hits/step"] =
      benchmark::Counter(double(after.hitsTaken - before.hitsTaken), perStep);
  state.counters["allocs/step"] = benchmark::Counter(double(allocations), perStep);
  state.counters["rootItems"] =
      double(res.GetEntityLayer(layer).quadtree->Root().items.size());
}

void WorldStep(benchmark::State& state) { RunWorldStep(state, MapSize{200, 100}); }

void WorldStepConstantDensity(benchmark::State& state) {
  const double scale = std::sqrt(double(state.range(0)) / 1000.0);
  RunWorldStep(state, MapSize{int32_t(std::lround(200 * scale)), int32_t(std::lround(100 * scale))});
}

}  // namespace

BENCHMARK(WorldStep)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(WorldStepConstantDensity)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();
