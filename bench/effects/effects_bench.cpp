// Effects in a real entity layer: one frame (the layer's step with tile collision, the sweep of
// ended particles and the filing of new ones) holding about 2,000 live particles — smoke puffs
// and water drops, topped up by smoke bursts and splashes as they end. Counters: live particles
// and heap allocations per frame in the steady state (each new particle costs its own block).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "bench/common/allocation_counter.h"
#include "engine/world/entity_res.h"
#include "engine/world/map_layer.h"
#include "engine/world/tile_collision.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/effects/water_effects.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"

namespace {

constexpr int kSide = 64;
constexpr size_t kLiveParticles = 2000;

struct EffectsWorld {
  EngineServiceTable table{};
  EntityRes res;
  MapLayer layer;
  int32_t mapW = kSide, mapH = kSide;
  std::vector<int32_t> attributes = std::vector<int32_t>(128);
  TileSetLinks links;
  static EffectsWorld* current;

  EffectsWorld() {
    current = this;
    ClearServiceTable(table);
    for (int i = 0; i < 128; ++i) attributes[static_cast<size_t>(i)] = i;
    table.EntityResContext = &res;
    table.MapSizeContext = this;
    table.GetMapSize = [](void*, int* w, int* h) {
      *w = current->mapW;
      *h = current->mapH;
    };
    table.CreateEntityByName = [](const wchar_t*) { return std::make_shared<Entity>(); };
    table.SpawnEntity = EntityRes::ServiceSpawnEntity;
    res.SetServices(&table);
    res.SetMapSize(&mapW, &mapH);
    res.SetTileCollisionCallback(&CollideEntityWithTileMap);
    // A floor every 8 rows with water pools on it: drops land or splash into water.
    layer.tileGrid.assign(static_cast<size_t>(kSide * kSide), 0);
    for (int r = 7; r < kSide; r += 8) {
      for (int c = 0; c < kSide; ++c) {
        layer.tileGrid[static_cast<size_t>(r * kSide + c)] = 2;
        if (c % 5 == 0) layer.tileGrid[static_cast<size_t>((r - 1) * kSide + c)] = 17;
      }
    }
    layer.gridWidth = layer.gridHeight = kSide;
    links = TileSetLinks{attributes.data(), static_cast<int>(attributes.size()), 16};
  }
  ~EffectsWorld() { res.Clear(); }

  size_t Live() { return res.GetEntityLayer(layer).effects.size(); }
};
EffectsWorld* EffectsWorld::current = nullptr;

void BM_FrameWith2000Particles(benchmark::State& state) {
  EffectsWorld w;
  std::vector<std::shared_ptr<Entity>> sources;
  for (int i = 0; i < 16; ++i) {
    sources.push_back(w.res.CreateEntityAt(&w.layer, L"source", float(64 + (i * 61) % 900),
                                           float(40 + 128 * (i % 8)), 0, 0).lock());
  }
  w.res.AttachTileCollision(w.layer, w.links);
  int next = 0;
  auto topUp = [&] {
    while (w.Live() + w.res.GetEntityLayer(w.layer).pending.size() < kLiveParticles) {
      const std::shared_ptr<Entity>& s = sources[static_cast<size_t>(next++ % 16)];
      if (next % 3 == 0) {
        SpawnWaterSplash(s, s);
      } else {
        SpawnSmokeBurst(s, s->x, s->y, 8);
      }
    }
  };
  auto frame = [&] {
    w.res.AttachTileCollision(w.layer, w.links);
    w.res.UpdateLayer(w.layer);
    topUp();
  };
  topUp();
  for (int i = 0; i < 120; ++i) frame();  // reach the steady state
  uint64_t allocations = 0;
  uint64_t frames = 0;
  for (auto _ : state) {
    const uint64_t before = bench::AllocationCount();
    frame();
    allocations += bench::AllocationCount() - before;
    ++frames;
  }
  state.counters["live"] = static_cast<double>(w.Live());
  state.counters["allocs_per_frame"] =
      frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
}
BENCHMARK(BM_FrameWith2000Particles)->Unit(benchmark::kMicrosecond);

}  // namespace
