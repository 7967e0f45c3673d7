// Critters on a 256 x 128-tile map with a floor under every fourth row: the update of one critter
// (ns), and one frame of 500 critters of the six kinds with 2 targets standing among them (the
// main layer's step: updates, hit exchange, filing), with the share of that frame spent inside
// Entity::Update (timed by replaying Entity::Update on every critter after the frame, restoring
// each critter afterwards, outside the measured time).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "bench/enemies/bench_stage.h"
#include "engine/world/entity_layer.h"
#include "engine/world/entity_res.h"
#include "engine/world/map_layer.h"
#include "engine/world/tile_collision.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"
#include "entity/plugin/bf_entity_tables.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr int kMapW = 256, kMapH = 128;

const wchar_t* const kCritterKeys[] = {L"BF_enemy_critterpurple", L"BF_enemy_critterflying",
                                       L"BF_enemy_powercritter",  L"BF_enemy_lavacritter",
                                       L"BF_enemy_greencritter",  L"BF_enemy_bluecritter"};

// Floors every fourth row, two targets high up.
struct Stage : BenchStage {
  Stage() : BenchStage(kMapW, kMapH) {
    for (int r = 3; r < kMapH; r += 4) {
      for (int c = 0; c < kMapW; ++c) Tile(c, r) = 2;
    }
    AddTarget(1000.0f, 16.0f * 2 + 8);
    AddTarget(3000.0f, 16.0f * 2 + 8);
  }
};

// One purple critter's Update through its whole cycle (watch, leap, hover and shoot, drop).
void CritterStep(benchmark::State& state) {
  win32::CrtSrand(1);
  Stage stage;
  auto critter = stage.Place(L"BF_enemy_critterpurple", 60, 2);
  stage.targets[0]->x = critter->x + 40;
  stage.Frame();
  for (auto _ : state) {
    critter->Update();
    // Shots would pile up in the pending list: file them now and then.
    if (stage.res.GetEntityLayer(stage.layer).pending.size() > 64) {
      state.PauseTiming();
      stage.res.GetEntityLayer(stage.layer).pending.clear();
      state.ResumeTiming();
    }
  }
}

void FiveHundredCritters(benchmark::State& state) {
  win32::CrtSrand(1);
  Stage stage;
  std::vector<std::shared_ptr<Entity>> critters;
  for (int i = 0; i < 500; ++i) {
    const int column = 2 + (i * 37) % (kMapW - 4);
    const int row = 2 + 4 * ((i * 11) % (kMapH / 4 - 1));
    critters.push_back(stage.Place(kCritterKeys[i % 6], column, row));
  }
  stage.Frame();
  using Clock = std::chrono::steady_clock;
  double frameNs = 0, updateNs = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    stage.Frame();
    frameNs += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
    state.PauseTiming();
    const auto t1 = Clock::now();
    for (const auto& c : critters) {
      if (!c->alive) continue;
      const float x = c->x, y = c->y, vx = c->vx, vy = c->vy, px = c->prevX, py = c->prevY;
      const EntityCollision contacts = c->collision;
      const int hurt = c->hurtTimer, rearm = c->attackRearmCountdown;
      const uint8_t armed = c->attackArmed;
      c->Entity::Update();
      c->x = x, c->y = y, c->vx = vx, c->vy = vy, c->prevX = px, c->prevY = py;
      c->collision = contacts;
      c->hurtTimer = hurt, c->attackRearmCountdown = rearm, c->attackArmed = armed;
    }
    updateNs += std::chrono::duration<double, std::nano>(Clock::now() - t1).count();
    // The replay's copies of the contact record are part of its cost: time them alone.
    const auto t2 = Clock::now();
    for (const auto& c : critters) {
      const EntityCollision contacts = c->collision;
      c->collision = contacts;
    }
    updateNs -= std::chrono::duration<double, std::nano>(Clock::now() - t2).count();
    state.ResumeTiming();
  }
  state.counters["entityUpdateShare"] = frameNs > 0 ? updateNs / frameNs : 0.0;
}

}  // namespace

BENCHMARK(CritterStep)->Unit(benchmark::kNanosecond);
BENCHMARK(FiveHundredCritters)->Unit(benchmark::kMicrosecond);
