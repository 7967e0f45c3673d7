// The enemies' plain shots in bulk: 2,000 gaudi shots drifting slowly through an open walled
// room 200 x 40 tiles beside two players (so none ends during the timed frame), and the heap
// allocations one Spawn makes.
//
// ShotsFrame: one layer step with the 2,000 shots alive (their updates with the map collision,
// the quadtree and the hit exchange against the two players); each iteration builds the stage
// afresh, outside the timing, and files the shots with one untimed step.
// SpawnAllocations: heap allocations per BF_AmGaudiProjectile::Spawn with the host's pending list
// (the shot object and its reference counts in one block, its sheet and type-name strings, the
// host's list node).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "bench/common/allocation_counter.h"
#include "bench/enemies/bench_stage.h"
#include "engine/world/entity_layer.h"
#include "entity/bosses/plain_shots.h"

namespace {

constexpr int kMapW = 200, kMapH = 40;
constexpr int kShots = 2000;

struct ShotsStage : BenchStage {
  ShotsStage() : BenchStage(kMapW, kMapH) {
    WallIn();
    AddTarget(1200.0f, 300.0f);
    AddTarget(1700.0f, 340.0f);
    owner = std::make_shared<Entity>(kGroupEnemy);
    owner->services = &table;
    owner->life = 10;
    owner->x = 100.0f;
    owner->y = 100.0f;
    res.GetEntityLayer(layer).enemies.push_back(owner);
    owner->mapLayer = &layer;
    owner->entityLayer = &res.GetEntityLayer(layer);
    owner->OnAdded(owner);
    res.AttachTileCollision(layer, links);
  }
  void Fire(int count) {
    for (int i = 0; i < count; ++i) {
      const float a = float(i) * 0.61803f * 6.2831853f;
      const float x = 48.0f + float(i % 100) * 30.0f;
      const float y = 48.0f + float(i / 100) * 28.0f;
      BF_AmGaudiProjectile::Spawn(owner, x, y, 0.25f * std::cos(a), 0.25f * std::sin(a));
    }
  }
  size_t Enemies() { return res.GetEntityLayer(layer).enemies.size(); }
  std::shared_ptr<Entity> owner;
};

void ShotsFrame(benchmark::State& state) {
  size_t alive = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      ShotsStage stage;
      stage.Fire(kShots);
      stage.Frame();  // filed
      state.ResumeTiming();
      stage.Frame();
      state.PauseTiming();
      alive = stage.Enemies() - 1;
    }
    state.ResumeTiming();
  }
  state.counters["shots"] = double(alive);
}

void SpawnAllocations(benchmark::State& state) {
  double perSpawn = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      ShotsStage stage;
      state.ResumeTiming();
      const uint64_t before = bench::AllocationCount();
      stage.Fire(kShots);
      const uint64_t after = bench::AllocationCount();
      state.PauseTiming();
      perSpawn = double(after - before) / kShots;
    }
    state.ResumeTiming();
  }
  state.counters["allocations_per_spawn"] = perSpawn;
}

}  // namespace

BENCHMARK(ShotsFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(SpawnAllocations)->Unit(benchmark::kMicrosecond);
