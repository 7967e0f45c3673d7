// A chain of five counter bombs on a 128 x 64-tile map (floors every eighth row).
//
// BlastFrame: the layer step in which five counting bombs reach their blast (100 smoke puffs
// each, the enlarged armed boxes in the hit exchange). ThrowFrame: the next step, in which they
// throw their 25 small bombs and are removed (the 500 puffs still moving). Each iteration builds
// the bombs afresh (just before the measured step) outside the timing.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/enemies/bench_stage.h"
#include "engine/world/entity_layer.h"
#include "engine/world/entity_res.h"
#include "engine/world/map_layer.h"
#include "engine/world/tile_collision.h"
#include "entity/enemies/bombs.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"
#include "entity/plugin/bf_entity_tables.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr int kMapW = 128, kMapH = 64;

struct Stage : BrokenFloorsStage {
  Stage() : BrokenFloorsStage(kMapW, kMapH) {}
};

// Five bombs side by side, each one frame before its blast.
void PlaceBombsAboutToBlow(Stage& stage) {
  for (int i = 0; i < 5; ++i) {
    auto bomb = std::static_pointer_cast<BF_Enemy_CounterBomb>(
        stage.Place(L"BF_enemy_counterbomb", 20 + 6 * i, 5));
    bomb->state = BombState::kCounting;
    bomb->stateTimer = kBombExplodeTimer;
  }
}

size_t EntityCount(Stage& stage) {
  EntityLayer& layer = stage.res.GetEntityLayer(stage.layer);
  return layer.objects.size() + layer.enemies.size() + layer.effects.size();
}

void BlastFrame(benchmark::State& state) {
  win32::CrtSrand(1);
  size_t after = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      Stage stage;
      PlaceBombsAboutToBlow(stage);
      state.ResumeTiming();
      stage.Frame();
      state.PauseTiming();
      after = EntityCount(stage);
    }
    state.ResumeTiming();
  }
  state.counters["entities"] = double(after);
}

void ThrowFrame(benchmark::State& state) {
  win32::CrtSrand(1);
  size_t after = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      Stage stage;
      PlaceBombsAboutToBlow(stage);
      stage.Frame();  // the blasts
      state.ResumeTiming();
      stage.Frame();
      state.PauseTiming();
      stage.Frame();  // the small bombs filed
      after = EntityCount(stage);
    }
    state.ResumeTiming();
  }
  state.counters["entities"] = double(after);
}

}  // namespace

BENCHMARK(BlastFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(ThrowFrame)->Unit(benchmark::kMicrosecond);
