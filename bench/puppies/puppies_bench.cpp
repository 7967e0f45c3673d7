// The puppies' per-frame cost on the enemy benchmarks' stage (bench/enemies/bench_stage.h), a
// walled room 200 x 40 tiles with a floor under row 37.
//
// CarriedSearch: 100 carried puppies looking for a holder that is not there, every frame: each
// walks the two players of the global map; the layer of 2,000 objects, read whole by each one's
// first search, is read again only when something there may have changed (nothing does here).
// The frame after the first: one layer step (the objects' own steps too).
// LevelPuppies: 100 level puppies (25 of each kind) on the floor beside two players, within
// reach of their barking, wagging and fleeing. One layer step.
// Both report the heap allocations per step.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/common/allocation_counter.h"
#include "bench/enemies/bench_stage.h"
#include "engine/world/entity_layer.h"
#include "entity/framework/entity_load.h"

namespace {

constexpr int kMapW = 200, kMapH = 40;
constexpr int kFloorRow = 38;

struct PuppyStage : BenchStage {
  PuppyStage() : BenchStage(kMapW, kMapH) {
    WallIn();
    for (int c = 0; c < kMapW; ++c) Tile(c, kFloorRow) = 2;
    res.AttachTileCollision(layer, links);
  }
  void PlaceWithArg(const wchar_t* key, int column, int row, const wchar_t* arg) {
    EntityLoad record;
    record.name = key;
    record.x = column;
    record.y = row;
    record.arg = arg;
    res.CreateEntityFromRecord(record, &layer, &res.GetEntityLayer(layer));
  }
  // Measures one step: microseconds through the benchmark's timer, allocations into `perStep`.
  void TimedFrame(benchmark::State& state, double& perStep) {
    state.ResumeTiming();
    const uint64_t before = bench::AllocationCount();
    Frame();
    const uint64_t after = bench::AllocationCount();
    state.PauseTiming();
    perStep = double(after - before);
  }
};

void CarriedSearch(benchmark::State& state) {
  double allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      PuppyStage stage;
      stage.AddTarget(300.0f, 600.0f);
      stage.AddTarget(900.0f, 600.0f);
      EntityLayer& objects = stage.res.GetEntityLayer(stage.layer);
      for (int i = 0; i < 2000; ++i) {
        auto e = std::make_shared<Entity>();
        e->x = e->prevX = 24.0f + float(i % 190) * 16.0f;
        e->y = e->prevY = 24.0f + float(i / 190) * 16.0f;
        e->animation = (i % 2) != 0 ? L"ls_sign_stand_l" : L"mc_quote_stand_r";
        objects.objects.push_back(e);
      }
      for (int i = 0; i < 100; ++i) stage.PlaceWithArg(L"BF_puppy_carried", 2 + i, 30, L"mc_king_");
      stage.Frame();  // filed
      stage.TimedFrame(state, allocations);
    }
    state.ResumeTiming();
  }
  state.counters["allocations_per_step"] = allocations;
}

void LevelPuppies(benchmark::State& state) {
  const wchar_t* const keys[] = {L"BF_puppy_barking", L"BF_puppy_running", L"BF_puppy_sitting",
                                 L"BF_puppy_sleeping"};
  double allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      PuppyStage stage;
      stage.AddTarget(16.0f * 60, 16.0f * (kFloorRow - 1) + 8);
      stage.AddTarget(16.0f * 140, 16.0f * (kFloorRow - 1) + 8);
      for (int i = 0; i < 100; ++i) stage.Place(keys[i % 4], 50 + i, kFloorRow - 1, i % 2 != 0);
      stage.Frame();  // filed, standing
      stage.TimedFrame(state, allocations);
    }
    state.ResumeTiming();
  }
  state.counters["allocations_per_step"] = allocations;
}

}  // namespace

BENCHMARK(CarriedSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(LevelPuppies)->Unit(benchmark::kMicrosecond);
