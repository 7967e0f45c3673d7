// A chain of five counter bombs on a 128 x 64-tile map (floors every eighth row).
//
// BlastFrame: the layer step in which five counting bombs reach their blast (100 smoke puffs
// each, the enlarged armed boxes in the hit exchange). ThrowFrame: the next step, in which they
// throw their 25 small bombs and are removed (the 500 puffs still moving). Each iteration builds
// the bombs afresh (just before the measured step) outside the timing.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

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

struct Stage {
  Stage() {
    current = this;
    ClearServiceTable(table);
    table.PlaySoundByName = [](const wchar_t*) {};
    table.CreateEntityByName = [](const wchar_t* name) {
      std::shared_ptr<Entity> e;
      BfEntityRegistry().Create(name, e);
      return e;
    };
    table.SpawnEntity = EntityRes::ServiceSpawnEntity;
    table.EntityResContext = &res;
    table.MapSizeContext = this;
    table.GetMapSize = [](void*, int* w, int* h) {
      *w = kMapW;
      *h = kMapH;
    };
    table.GameContext = this;
    table.FindNearestGlobalEntity = [](void*, float, float) -> std::weak_ptr<Entity> {
      return {};
    };
    table.SetCameraQuake = [](void*, int, bool) {};
    res.SetServices(&table);
    res.SetMapSize(&width, &height);
    res.SetTileCollisionCallback(CollideEntityWithTileMap);
    layer.gridWidth = kMapW;
    layer.tileGrid.assign(size_t(kMapW) * kMapH, 0);
    for (int c = 0; c < kMapW; ++c) {
      layer.tileGrid[c] = 2;
      layer.tileGrid[size_t(kMapH - 1) * kMapW + c] = 2;
    }
    for (int r = 0; r < kMapH; ++r) {
      layer.tileGrid[size_t(r) * kMapW] = 2;
      layer.tileGrid[size_t(r) * kMapW + kMapW - 1] = 2;
    }
    for (int r = 8; r < kMapH - 1; r += 8) {
      for (int c = 0; c < kMapW; ++c) {
        if ((c + r) % 40 > 3) layer.tileGrid[size_t(r) * kMapW + c] = 2;
      }
    }
    for (int a = 0; a < kTileAttributeCount; ++a) attributes[a] = a;
    links.attributes = attributes;
    links.attributeCount = kTileAttributeCount;
    links.gridWidth = 16;
  }
  ~Stage() {
    res.Clear();
    current = nullptr;
  }

  std::shared_ptr<Entity> Place(const wchar_t* key, int column, int row, bool lr = false) {
    EntityLoad record;
    record.name = key;
    record.x = column;
    record.y = row;
    record.flags[kFlagLr] = lr ? 1 : 0;
    return res.CreateEntityFromRecord(record, &layer, &res.GetEntityLayer(layer));
  }
  void Frame() {
    res.AttachTileCollision(layer, links);
    res.UpdateLayer(layer);
  }

  EngineServiceTable table{};
  EntityRes res;
  MapLayer layer;
  TileSetLinks links;
  int attributes[kTileAttributeCount] = {};
  int32_t width = kMapW, height = kMapH;
  static inline Stage* current = nullptr;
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
