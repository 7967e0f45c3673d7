// The props gallery's busiest pair on the enemy benchmarks' stage: a disco ball on its default
// rings (117 spots and a centre light) and a large teleporter head in "special" (one hot-wind
// particle a frame) in a 60 x 20 room open at the top, with a row of sprite-only props, the
// stations and the spotlight on its floor.
//
// GalleryFrame: µs per world step after `range(0)` untimed steps, with the heap allocations per
// step and the live entity count. Ten minutes (36,000 steps) in, the count shows that the
// particles leaving through the open top are gone, not piling up.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/common/allocation_counter.h"
#include "bench/enemies/bench_stage.h"
#include "engine/world/entity_layer.h"

namespace {

constexpr int kMapW = 60, kMapH = 20;

struct GalleryStage : BenchStage {
  GalleryStage() : BenchStage(kMapW, kMapH) {
    for (int c = 0; c < kMapW; ++c) Tile(c, kMapH - 1) = 2;  // floor only: open top and sides
    AddTarget(40.0f, 280.0f);
    Place(L"BF_discoball", 30, 4);
    Place(L"BF_discospotlight", 10, 4);
    auto head = Place(L"BF_teleporter_large_head", 50, 17);
    Place(L"BF_teleporter_large_base", 50, 18);
    const wchar_t* props[] = {L"BF_door", L"BF_bar_disco", L"BF_table", L"BF_tank",
                              L"BF_signboard_disco", L"BF_powerroom_wave", L"BF_prisonbars",
                              L"BF_savepoint", L"BF_healthrefill", L"BF_chest"};
    int column = 3;
    for (const wchar_t* key : props) Place(key, column += 4, 18);
    Frame();
    head->Command(L"special", 0);
  }
  size_t Live() {
    EntityLayer& l = res.GetEntityLayer(layer);
    return l.objects.size() + l.enemies.size() + l.effects.size();
  }
};

void GalleryFrame(benchmark::State& state) {
  GalleryStage stage;
  for (int64_t i = 0; i < state.range(0); ++i) stage.Frame();
  const uint64_t before = bench::AllocationCount();
  int64_t steps = 0;
  for (auto _ : state) {
    stage.Frame();
    ++steps;
  }
  state.counters["allocs_per_step"] =
      double(bench::AllocationCount() - before) / double(steps > 0 ? steps : 1);
  state.counters["live"] = double(stage.Live());
}

}  // namespace

BENCHMARK(GalleryFrame)->Name("GalleryFrame/start")->Arg(60)->Unit(benchmark::kMicrosecond);
BENCHMARK(GalleryFrame)->Name("GalleryFrame/10min")->Arg(36000)->Unit(benchmark::kMicrosecond);
