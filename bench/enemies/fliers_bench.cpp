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
    table.FindPathCell = [](std::weak_ptr<Entity> e, float tc, float tr, float qc, float qr) {
      ++current->pathCalls;
      return FindPathCell(std::move(e), tc, tr, qc, qr);
    };
    table.IsSightBlocked = IsSightBlocked;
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
  int64_t pathCalls = 0;
  static inline Stage* current = nullptr;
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
