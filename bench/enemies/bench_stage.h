// A headless stage for the enemy benchmarks: the entity manager creating the plug-in's kinds, one
// main layer of `w` x `h` tiles (empty until the benchmark paints it; attributes equal the tile
// values), the services enemies call, and player-group targets that are also global entities.
// The nearest-target queries scan the targets; the path service counts its calls.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/world/entity_layer.h"
#include "engine/world/entity_res.h"
#include "engine/world/map_layer.h"
#include "engine/world/nav_grid.h"
#include "engine/world/tile_collision.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"
#include "entity/framework/global_entity_map.h"
#include "entity/plugin/bf_entity_tables.h"

struct BenchStage {
  BenchStage(int w, int h) : width(w), height(h) {
    current = this;
    ClearServiceTable(table);
    table.PlaySoundByName = [](const wchar_t*) {};
    table.CreateEntityByName = [](const wchar_t* name) {
      std::shared_ptr<Entity> e;
      if (current->extraKinds) e = current->extraKinds(name);
      if (!e) BfEntityRegistry().Create(name, e);
      return e;
    };
    table.SpawnEntity = EntityRes::ServiceSpawnEntity;
    table.EntityResContext = &res;
    table.GetEntityTable = EntityRes::ServiceGetEntityTable;
    table.IsPointInView = EntityRes::ServiceIsPointInView;
    table.MapSizeContext = this;
    table.GetMapSize = [](void*, int* w, int* h) {
      *w = current->width;
      *h = current->height;
    };
    table.GameContext = this;
    table.GetGlobalEntityMap = [](void*) { return &current->globals; };
    table.FindNearestGlobalEntity = Nearest;
    table.FindNearestVisibleGlobalEntity = Nearest;
    table.FindPathCell = [](std::weak_ptr<Entity> e, float tc, float tr, float qc,
                            float qr) -> const PathCell* {
      ++current->pathCalls;
      return ::FindPathCell(std::move(e), tc, tr, qc, qr);
    };
    table.IsSightBlocked = IsSightBlocked;
    table.SetCameraQuake = [](void*, int, bool) {};
    table.DifficultyPointer = &difficulty;
    res.SetServices(&table);
    res.SetMapSize(&width, &height);
    res.SetTileCollisionCallback(CollideEntityWithTileMap);
    layer.LayerType = kMainLayer;
    layer.gridWidth = w;
    layer.tileGrid.assign(size_t(w) * h, 0);
    for (int a = 0; a < kTileAttributeCount; ++a) attributes[a] = a;
    links.attributes = attributes;
    links.attributeCount = kTileAttributeCount;
    links.gridWidth = 16;
  }
  ~BenchStage() {
    res.Clear();
    current = nullptr;
  }
  BenchStage(const BenchStage&) = delete;
  BenchStage& operator=(const BenchStage&) = delete;

  int& Tile(int column, int row) { return layer.tileGrid[size_t(row) * width + column]; }
  // Solid tiles (value 2) along the four edges.
  void WallIn(int solid = 2) {
    for (int c = 0; c < width; ++c) Tile(c, 0) = Tile(c, height - 1) = solid;
    for (int r = 0; r < height; ++r) Tile(0, r) = Tile(width - 1, r) = solid;
  }
  // A character made by its registry creator, facing right at (x, y) (its previous position
  // there too), linked to the layer's tiles, added and filed in the quadtree.
  template <class C>
  std::shared_ptr<C> AddCharacter(float x, float y) {
    auto c = std::static_pointer_cast<C>(C::Create());
    c->services = &table;
    c->x = c->prevX = x;
    c->y = c->prevY = y;
    c->direction = 1;
    res.AttachTileLinks(*c, layer, links);
    c->OnAdded(c);
    res.InsertEntityIntoQuadtree(*c);
    return c;
  }
  // A player-group target at (x, y), registered as global entity "player<n>".
  void AddTarget(float x, float y) {
    auto t = std::make_shared<Entity>(kGroupPlayer);
    t->x = x;
    t->y = y;
    targets.push_back(t);
    globals[L"player" + std::to_wstring(targets.size())] = t;
  }

  std::shared_ptr<Entity> Place(const wchar_t* key, int column, int row, bool lr = false) {
    EntityLoad record;
    record.name = key;
    record.x = column;
    record.y = row;
    record.flags[kFlagLr] = lr ? 1 : 0;
    return res.CreateEntityFromRecord(record, &layer, &res.GetEntityLayer(layer));
  }
  // One frame of the main layer, the targets re-filed first as the game files its players.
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
  int32_t width, height;
  int difficulty = 1;
  std::vector<std::shared_ptr<Entity>> targets;
  GlobalEntityMap globals;
  long long pathCalls = 0;
  // Kinds the registry does not make (null for the registry's own).
  std::function<std::shared_ptr<Entity>(const wchar_t*)> extraKinds;
  static inline BenchStage* current = nullptr;

 private:
  static std::weak_ptr<Entity> Nearest(void*, float x, float y) {
    std::shared_ptr<Entity> best;
    float bestDistance = 0;
    for (const auto& t : current->targets) {
      const float dx = t->x - x, dy = t->y - y, d = dx * dx + dy * dy;
      if (!best || d < bestDistance) {
        best = t;
        bestDistance = d;
      }
    }
    return best;
  }
};

// Walled in, with floors every eighth row broken by a four-tile gap every 40 columns.
struct BrokenFloorsStage : BenchStage {
  BrokenFloorsStage(int w, int h) : BenchStage(w, h) {
    WallIn();
    for (int r = 8; r < h - 1; r += 8) {
      for (int c = 0; c < w; ++c) {
        if ((c + r) % 40 > 3) Tile(c, r) = 2;
      }
    }
  }
};
