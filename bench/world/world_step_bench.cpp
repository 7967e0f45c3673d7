// One step of a main layer (list steps, quadtree leave and re-enter, hit exchange, filing) with
// N active entities: a fifth are enemies with a contact attack, the rest objects that take hits;
// all wander and bounce off the map's edges.
//
// Two maps: WorldStep keeps the 200 x 100 tile map for every N (the crowd thickens, so contacts
// grow like N squared); WorldStepConstantDensity grows the map with N so that every screen holds
// the same number of entities (1,000 entities per 200 x 100 tiles).
//
// WorldStepSwarm is a boss fight's swarm growing in its room (64 x 32 tiles for every N): a boss
// with a 48-pixel box, N - 3 of its minions (enemies it owns, on its side, each remembering a
// victim for 30 steps) and two players' stand-ins (objects of 16 x 32 that take the hits). At
// 1,000 the room holds ten times the crowd's density; most of what each minion's exchange finds
// is on its own side.
//
// Counters per step: hit attempts and accepted hits, items in the quadtree's root (entities that
// straddle the map's middle lines), heap allocations in the steady state, and the time per
// entity (ns/entity: the step's time over N, the figure to compare across sizes and maps).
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
  return std::make_shared<Walker>(name[0] == L'e' || name[0] == L'b' ? kGroupEnemy : kGroupObject,
                                  &g_map);
}

// Places the entities of the step's scene; the step makes its warm-up and timing alike for all.
using PlaceScene = void (*)(EntityRes& res, MapLayer& layer, int count, MapSize map);

void PlaceCrowd(EntityRes& res, MapLayer& layer, int count, MapSize map) {
  for (int i = 0; i < count; ++i) {
    const float x = 16.0f + float(win32::CrtRand() % (map.w * 16 - 32));
    const float y = 16.0f + float(win32::CrtRand() % (map.h * 16 - 32));
    auto e = res.CreateEntityAt(&layer, i % 5 == 0 ? L"enemy" : L"object", x, y, 0, 0).lock();
    e->vx = float(win32::CrtRand() % 5 - 2) * 0.5f;
    e->vy = float(win32::CrtRand() % 5 - 2) * 0.5f;
    e->hitMemoryFrames = 30;
  }
}

void PlaceSwarm(EntityRes& res, MapLayer& layer, int count, MapSize map) {
  auto boss = res.CreateEntityAt(&layer, L"boss", float(map.w * 8), float(map.h * 4), 0, 0).lock();
  boss->collision.boxLeft = boss->collision.boxTop = 24.0f;
  boss->collision.boxRight = boss->collision.boxBottom = 24.0f;
  boss->vx = 0.5f;
  boss->hitMemoryFrames = 30;
  for (int p = 0; p < 2; ++p) {
    auto player = res.CreateEntityAt(&layer, L"player", float(map.w * 16 * (p + 1) / 3),
                                     float(map.h * 16 - 48), 0, 0)
                      .lock();
    player->collision.boxTop = player->collision.boxBottom = 16.0f;
    player->vx = p == 0 ? 1.0f : -1.0f;
  }
  for (int i = 3; i < count; ++i) {
    const float x = 16.0f + float(win32::CrtRand() % (map.w * 16 - 32));
    const float y = 16.0f + float(win32::CrtRand() % (map.h * 16 - 32));
    auto e = res.CreateEntityAt(&layer, L"enemy", x, y, 0, 0).lock();
    e->owner = boss;
    e->vx = float(win32::CrtRand() % 9 - 4) * 0.5f;
    e->vy = float(win32::CrtRand() % 9 - 4) * 0.5f;
    e->hitMemoryFrames = 30;
  }
}

void RunWorldStep(benchmark::State& state, MapSize map, PlaceScene place = PlaceCrowd) {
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
  place(res, layer, count, map);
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
  state.counters["ns/entity"] = benchmark::Counter(
      double(count) * double(state.iterations()) * 1e-9,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void WorldStep(benchmark::State& state) { RunWorldStep(state, MapSize{200, 100}); }

void WorldStepConstantDensity(benchmark::State& state) {
  const double scale = std::sqrt(double(state.range(0)) / 1000.0);
  RunWorldStep(state, MapSize{int32_t(std::lround(200 * scale)), int32_t(std::lround(100 * scale))});
}

void WorldStepSwarm(benchmark::State& state) { RunWorldStep(state, MapSize{64, 32}, PlaceSwarm); }

// The same swarm spread at the crowd's density (the map grown as WorldStepConstantDensity's): the
// per-entity figure that the swarm's should stay near as it thickens.
void WorldStepSwarmSpread(benchmark::State& state) {
  const double scale = std::sqrt(double(state.range(0)) / 1000.0);
  RunWorldStep(state, MapSize{int32_t(std::lround(200 * scale)), int32_t(std::lround(100 * scale))},
               PlaceSwarm);
}

}  // namespace

BENCHMARK(WorldStep)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(WorldStepConstantDensity)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();
BENCHMARK(WorldStepSwarm)
    ->Arg(100)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();
BENCHMARK(WorldStepSwarmSpread)->Arg(1000)->Unit(benchmark::kMicrosecond);
