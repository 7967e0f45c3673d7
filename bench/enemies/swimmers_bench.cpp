// Swimming fish in a 64 x 32-tile pool: the redfish's threat check (one Swim with its drift delay
// over) with 0, 10 and 50 fishing hooks at 2 to 13 cells from it, with the FindPathCell calls
// per check (FleeDirection's 26 included whenever a hook is in range); and one frame of a pool
// holding 100 fish of the four kinds (the main layer's step) with 2 players among them.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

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

const wchar_t* const kFishKeys[] = {L"BF_enemy_bluefish", L"BF_enemy_chinfish",
                                    L"BF_enemy_redfish", L"BF_enemy_arowana"};

struct Pool {
  Pool() {
    current = this;
    ClearServiceTable(table);
    table.PlaySoundByName = [](const wchar_t*) {};
    table.CreateEntityByName = [](const wchar_t* name) {
      std::shared_ptr<Entity> e;
      if (std::wstring(name) == L"fishhook") {
        e = std::make_shared<Entity>(kGroupEnemy);
      } else {
        BfEntityRegistry().Create(name, e);
      }
      return e;
    };
    table.SpawnEntity = EntityRes::ServiceSpawnEntity;
    table.EntityResContext = &res;
    table.GetEntityTable = EntityRes::ServiceGetEntityTable;
    table.MapSizeContext = this;
    table.GetMapSize = [](void*, int* w, int* h) {
      *w = kMapW;
      *h = kMapH;
    };
    table.GameContext = this;
    table.GetGlobalEntityMap = [](void*) { return &current->globals; };
    table.FindPathCell = [](std::weak_ptr<Entity> e, float tc, float tr, float qc,
                            float qr) -> const PathCell* {
      ++current->pathCalls;
      return ::FindPathCell(std::move(e), tc, tr, qc, qr);
    };
    table.DifficultyPointer = &difficulty;
    res.SetServices(&table);
    res.SetMapSize(&width, &height);
    res.SetTileCollisionCallback(CollideEntityWithTileMap);
    layer.LayerType = kMainLayer;
    layer.gridWidth = kMapW;
    layer.tileGrid.assign(size_t(kMapW) * kMapH, kWater);
    for (int c = 0; c < kMapW; ++c) {
      layer.tileGrid[size_t(c)] = 2;
      layer.tileGrid[size_t(kMapH - 1) * kMapW + c] = 2;
    }
    for (int r = 0; r < kMapH; ++r) {
      layer.tileGrid[size_t(r) * kMapW] = 2;
      layer.tileGrid[size_t(r) * kMapW + kMapW - 1] = 2;
    }
    for (int a = 0; a < kTileAttributeCount; ++a) attributes[a] = a;
    links.attributes = attributes;
    links.attributeCount = kTileAttributeCount;
    links.gridWidth = 16;
    int id = 0;
    for (float tx : {200.0f, 800.0f}) {
      auto t = std::make_shared<Entity>(kGroupPlayer);
      t->x = tx;
      t->y = 16.0f * 28 + 8;
      targets.push_back(t);
      globals[L"player" + std::to_wstring(++id)] = t;
    }
  }
  ~Pool() {
    res.Clear();
    current = nullptr;
  }

  std::shared_ptr<Entity> Place(const wchar_t* key, int column, int row) {
    EntityLoad record;
    record.name = key;
    record.x = column;
    record.y = row;
    return res.CreateEntityFromRecord(record, &layer, &res.GetEntityLayer(layer));
  }
  void Frame() {
    for (const auto& t : targets) {
      EntityRes::RemoveEntityFromQuadtree(*t);
      res.AttachTileLinks(*t, layer, links);
      res.InsertEntityIntoQuadtree(*t);
    }
    res.AttachTileCollision(layer, links);
    res.UpdateLayer(layer);
  }

  EngineServiceTable table{};
  EntityRes res;
  MapLayer layer;
  TileSetLinks links;
  int attributes[kTileAttributeCount] = {};
  int32_t width = kMapW, height = kMapH;
  int difficulty = 1;
  std::vector<std::shared_ptr<Entity>> targets;
  GlobalEntityMap globals;
  long long pathCalls = 0;
  static inline Pool* current = nullptr;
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
