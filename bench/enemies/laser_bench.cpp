// A laser trap firing along open ground 520 tiles wide with no wall in reach: its beam ends
// 8000 px away and carries 2,000 blades. A target stands in the beam 100 px from the trap.
//
// LayFrame: the layer step in which the trap enters firing and lays its 2,000 blades (each
// created, handed to the game and filed). BladeFrame: a later step with the 2,000 blades alive
// (their updates, the quadtree and the hit exchange). Each iteration builds the stage afresh,
// outside the timing, with the trap one frame before firing and its sight already traced.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/enemies/bench_stage.h"
#include "engine/world/entity_layer.h"
#include "entity/bosses/wall_trace.h"
#include "entity/enemies/laser_trap.h"

namespace {

constexpr int kMapW = 520, kMapH = 16;

struct LaserStage : BenchStage {
  LaserStage() : BenchStage(kMapW, kMapH) {
    AddTarget(140.0f, 40.0f);
    trap = std::static_pointer_cast<BF_Enemy_LaserTrap>(Place(L"BF_enemy_lasertrap", 2, 2));
    Frame();  // the sight filed with its map links
    trap->state = LaserTrapState::kHold;
    trap->action = 1;
    TraceToWall(*trap->sight.lock(), trap->x, trap->y, 1.0f, 0.0f);
  }
  size_t Enemies() { return res.GetEntityLayer(layer).enemies.size(); }
  std::shared_ptr<BF_Enemy_LaserTrap> trap;
};

// Times one frame after `state.range(0)` untimed frames: 0 is the frame that lays the blades,
// 2 a frame with all of them alive (laid, then their first update).
void TrapFrame(benchmark::State& state) {
  size_t after = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      LaserStage stage;
      for (int64_t i = 0; i < state.range(0); ++i) stage.Frame();
      state.ResumeTiming();
      stage.Frame();
      state.PauseTiming();
      after = stage.Enemies();
    }
    state.ResumeTiming();
  }
  state.counters["enemies"] = double(after);
}

}  // namespace

BENCHMARK(TrapFrame)->Name("LayFrame")->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(TrapFrame)->Name("BladeFrame")->Arg(2)->Unit(benchmark::kMicrosecond);
