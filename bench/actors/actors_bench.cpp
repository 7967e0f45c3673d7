// A cut-scene crowd: 300 actors of the six walking classes (50 each) on the floor of a walled room
// 200 x 20 tiles beside two players, half of them walking, half standing and blinking (gravity,
// the blink, the animation names).
//
// CrowdFrame: one layer step of the warm crowd (their updates with the map collision and the
// quadtree); the stage is built and warmed by 60 untimed steps once.
// CrowdAllocations: heap allocations per layer step of the warm crowd.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/common/allocation_counter.h"
#include "bench/enemies/bench_stage.h"

namespace {

constexpr int kMapW = 200, kMapH = 20;
constexpr int kPerClass = 50;
const wchar_t* const kWalkers[] = {L"BF_curly_animate",        L"BF_quote_animate",
                                   L"BF_king_animate",         L"BF_sakamoto_sue_animate",
                                   L"BF_bluerobot_animate",    L"BF_itoh_animate"};

struct CrowdStage : BenchStage {
  CrowdStage() : BenchStage(kMapW, kMapH) {
    WallIn();
    for (int c = 0; c < kMapW; ++c) Tile(c, kMapH - 2) = 2;  // the floor: row 18
    AddTarget(800.0f, 270.0f);
    AddTarget(2400.0f, 270.0f);
    int i = 0;
    for (const wchar_t* key : kWalkers) {
      for (int n = 0; n < kPerClass; ++n, ++i) {
        auto e = Place(key, 2 + (i * 13) % (kMapW - 4), kMapH - 3, i % 2 == 0);
        if (i % 2 == 0) e->Command(L"walk", i % 4 == 0 ? 1 : 0);
      }
    }
    for (int f = 0; f < 60; ++f) Frame();
  }
};

void CrowdFrame(benchmark::State& state) {
  CrowdStage stage;
  for (auto _ : state) stage.Frame();
  state.counters["actors"] = double(stage.res.GetEntityLayer(stage.layer).objects.size());
}

void CrowdAllocations(benchmark::State& state) {
  CrowdStage stage;
  double perFrame = 0;
  for (auto _ : state) {
    const uint64_t before = bench::AllocationCount();
    stage.Frame();
    perFrame = double(bench::AllocationCount() - before);
  }
  state.counters["allocations_per_frame"] = perFrame;
}

}  // namespace

BENCHMARK(CrowdFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(CrowdAllocations)->Unit(benchmark::kMicrosecond);
