// The skull-catching crow's search and a frame of fire sprites.
//
// CatcherSearch: one catcher's update while it searches a 128 x 64-tile map (floors with gaps
// every fourth row) holding 20 free skulls, with the game's path grid; the catcher is put back
// after each update, so every iteration is a search (the distance fields stay cached, as they do
// between frames of play until the skulls move). Counter: FindPathCell calls per update.
// CatcherFrame: the whole layer step (catcher and 20 hopping skulls) per frame; the catcher is put
// back to its spawn point after each frame, outside the timing.
// FireSpriteFrame: one layer step of 100 fire sprites (blue and red), each with its light and glow.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/enemies/bench_stage.h"
#include "engine/world/entity_layer.h"
#include "engine/world/entity_res.h"
#include "engine/world/map_layer.h"
#include "engine/world/nav_grid.h"
#include "engine/world/tile_collision.h"
#include "entity/enemies/crows.h"
#include "entity/enemies/skulls.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"
#include "entity/plugin/bf_entity_tables.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr int kMapW = 128, kMapH = 64;

struct Stage : BrokenFloorsStage {
  Stage() : BrokenFloorsStage(kMapW, kMapH) {}
};

std::shared_ptr<BF_Enemy_Crow_SkullheadCatcher> CatcherAmongSkulls(Stage& stage) {
  auto crow = std::static_pointer_cast<BF_Enemy_Crow_SkullheadCatcher>(
      stage.Place(L"BF_enemy_crow_skullhead_catcher", 6, 3));
  for (int i = 0; i < 20; ++i) {
    stage.Place(L"BF_enemy_skullhead", 10 + (i * 29) % (kMapW - 20), 7 + 8 * ((i * 3) % 7));
  }
  stage.Frame();
  return crow;
}

void PutBack(BF_Enemy_Crow_SkullheadCatcher& crow) {
  if (auto s = crow.skull.lock()) s->carrier.reset();
  crow.skull.reset();
  crow.returning = false;
  crow.x = crow.prevX = crow.homeX;
  crow.y = crow.prevY = crow.homeY;
  crow.vx = crow.vy = 0.0f;
}

void CatcherSearch(benchmark::State& state) {
  win32::CrtSrand(1);
  Stage stage;
  auto crow = CatcherAmongSkulls(stage);
  stage.pathCalls = 0;
  int64_t updates = 0;
  for (auto _ : state) {
    crow->Update();
    ++updates;
    state.PauseTiming();
    PutBack(*crow);
    state.ResumeTiming();
  }
  state.counters["pathCallsPerUpdate"] = updates ? double(stage.pathCalls) / double(updates) : 0;
}

void CatcherFrame(benchmark::State& state) {
  win32::CrtSrand(1);
  Stage stage;
  auto crow = CatcherAmongSkulls(stage);
  stage.pathCalls = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    stage.Frame();
    ++frames;
    state.PauseTiming();
    PutBack(*crow);
    state.ResumeTiming();
  }
  state.counters["pathCallsPerFrame"] = frames ? double(stage.pathCalls) / double(frames) : 0;
}

void FireSpriteFrame(benchmark::State& state) {
  win32::CrtSrand(1);
  Stage stage;
  for (int i = 0; i < 100; ++i) {
    stage.Place(i % 2 ? L"BF_enemy_firesprite_blue" : L"BF_enemy_firesprite_red",
                2 + (i * 13) % (kMapW - 4), 3 + 8 * (i % 7), i % 3 == 0);
  }
  stage.Frame();
  for (auto _ : state) stage.Frame();
  EntityLayer& layer = stage.res.GetEntityLayer(stage.layer);
  state.counters["entities"] =
      double(layer.objects.size() + layer.enemies.size() + layer.effects.size());
}

}  // namespace

BENCHMARK(CatcherSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(CatcherFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(FireSpriteFrame)->Unit(benchmark::kMicrosecond);
