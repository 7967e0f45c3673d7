// Swimming fish in a 64 x 32-tile pool: the redfish's threat check (one Swim with its drift delay
// over) with 0, 10 and 50 fishing hooks at 2 to 13 cells from it, with the FindPathCell calls
// per check (FleeDirection's 26 included whenever a hook is in range); and one frame of a pool
// holding 100 fish of the four kinds (the main layer's step) with 2 players among them.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/enemies/bench_stage.h"
#include "engine/world/entity_layer.h"
#include "engine/world/entity_res.h"
#include "engine/world/map_layer.h"
#include "engine/world/nav_grid.h"
#include "engine/world/tile_collision.h"
#include "entity/enemies/fish.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"
#include "entity/framework/global_entity_map.h"
#include "entity/plugin/bf_entity_tables.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr int kMapW = 64, kMapH = 32;
constexpr int kWater = 17;

const wchar_t* const kFishKeys[] = {L"BF_enemy_bluefish", L"BF_enemy_chinfish", L"BF_enemy_redfish",
                                    L"BF_enemy_arowana"};

// A walled pool of water with two players near its floor; "fishhook" makes a bare enemy.
struct Pool : BenchStage {
  Pool() : BenchStage(kMapW, kMapH) {
    for (int& tile : layer.tileGrid) tile = kWater;
    WallIn();
    AddTarget(200.0f, 16.0f * 28 + 8);
    AddTarget(800.0f, 16.0f * 28 + 8);
    extraKinds = [](const wchar_t* name) {
      return std::wstring(name) == L"fishhook" ? std::make_shared<Entity>(kGroupEnemy)
                                               : std::shared_ptr<Entity>();
    };
  }
};

// One threat check of a redfish at cell (32, 8), the hooks around it at 2 .. 13 cells.
void RedfishThreatCheck(benchmark::State& state) {
  win32::CrtSrand(1);
  Pool pool;
  auto fish = std::dynamic_pointer_cast<BF_Enemy_Redfish>(pool.Place(L"BF_enemy_redfish", 32, 8));
  const int hooks = int(state.range(0));
  for (int i = 0; i < hooks; ++i) {
    const int d = 2 + i % 12;
    pool.Place(L"fishhook", i % 2 == 0 ? 32 - d : 32 + d, 8 + (i / 12) % 4);
  }
  pool.Frame();  // links the entities to the map and files the hooks
  pool.pathCalls = 0;
  long long checks = 0;
  for (auto _ : state) {
    fish->fleeDelay = 0;
    fish->vx = fish->vy = 0.0f;
    fish->Swim();
    ++checks;
  }
  state.counters["findPathCellPerCheck"] = checks > 0 ? double(pool.pathCalls) / double(checks) : 0;
}

// One frame of 100 fish spread over the pool.
void HundredFish(benchmark::State& state) {
  win32::CrtSrand(1);
  Pool pool;
  for (int i = 0; i < 100; ++i) {
    pool.Place(kFishKeys[i % 4], 2 + (i * 7) % (kMapW - 4), 2 + (i * 5) % (kMapH - 4));
  }
  pool.Frame();
  pool.pathCalls = 0;
  long long frames = 0;
  for (auto _ : state) {
    pool.Frame();
    ++frames;
  }
  state.counters["findPathCellPerFrame"] = frames > 0 ? double(pool.pathCalls) / double(frames) : 0;
}

}  // namespace

BENCHMARK(RedfishThreatCheck)->Arg(0)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);
BENCHMARK(HundredFish)->Unit(benchmark::kMicrosecond);
