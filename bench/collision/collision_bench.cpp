// Path finding and collision costs: one distance field and one sight test across a 128 x 128 map
// (microseconds), and the collision of one entity per step (one collision call: the solid-entity
// pass over the layer's quadtree and the tile pass), on terrain with floors, slopes and water.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/world/entity_res.h"
#include "engine/world/map_layer.h"
#include "engine/world/nav_grid.h"
#include "engine/world/tile_collision.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"

namespace {

constexpr int kSide = 128;

// Tile index i has attribute i. Rows of floor every 8 rows with a gap, slopes and water pools
// between, so that floods wind and lines cross many cells.
std::vector<int32_t> Terrain(int w, int h) {
  std::vector<int32_t> tiles(static_cast<size_t>(w * h), 0);
  for (int r = 7; r < h; r += 8) {
    for (int c = 0; c < w; ++c) {
      const bool gap = (c + r) % 23 < 2;
      tiles[static_cast<size_t>(r * w + c)] = gap ? 0 : (c % 11 == 3 ? 7 : (c % 13 == 5 ? 17 : 2));
    }
  }
  return tiles;
}

std::vector<int32_t> IdentityAttributes() {
  std::vector<int32_t> a(128);
  for (int i = 0; i < 128; ++i) a[static_cast<size_t>(i)] = i;
  return a;
}

NavSource SourceOf(const std::vector<int32_t>& tiles, const std::vector<int32_t>& attributes) {
  NavSource s;
  s.tileGrid = &tiles;
  s.attributes = attributes.data();
  s.attributeCount = attributes.size();
  s.tileGridWidth = kSide;
  s.mapWidth = kSide;
  s.mapHeight = kSide;
  return s;
}

void BM_PathField128(benchmark::State& state) {
  const auto tiles = Terrain(kSide, kSide);
  const auto attributes = IdentityAttributes();
  NavGrid grid(SourceOf(tiles, attributes));
  grid.BuildCells();
  std::vector<NavCell> field;
  for (auto _ : state) {
    grid.FillDistanceField(field, 64, 60);
    benchmark::DoNotOptimize(field.data());
  }
}
BENCHMARK(BM_PathField128)->Unit(benchmark::kMicrosecond);

void BM_SightAcross128(benchmark::State& state) {
  std::vector<int32_t> tiles(kSide * kSide, 0);  // open: the line walks all the way
  const auto attributes = IdentityAttributes();
  NavGrid grid(SourceOf(tiles, attributes));
  grid.BuildCells();
  for (auto _ : state) benchmark::DoNotOptimize(grid.IsLineBlocked(0, 0, 127, 93));
}
BENCHMARK(BM_SightAcross128)->Unit(benchmark::kMicrosecond);

// One collision call of a large box on the terrain, without entities around it.
void BM_TilePassPerCall(benchmark::State& state) {
  auto tiles = Terrain(kSide, kSide);
  const auto attributes = IdentityAttributes();
  TileMapLinks links;
  links.view = {tiles.data(), tiles.size(), attributes.data(), attributes.size(), kSide};
  struct NoHooks : TileCollisionHooks {
    Damage TakeTileDamage(CollisionBody&, int, float) override { return {}; }
    void ShowDamageNumber(CollisionBody&, int, float, float) override {}
    void OnTileBroken(CollisionBody&) override {}
  } hooks;
  int i = 0;
  for (auto _ : state) {
    CollisionBody b;
    b.collidesWithTiles = b.pushedBySolids = true;
    b.x = static_cast<float>(40 + (i * 37) % 1900);
    b.y = static_cast<float>(8 * 16 * (1 + i % 14) - 6);
    b.vy = 3;
    CollideWithTiles(b, links, hooks);
    benchmark::DoNotOptimize(b.y);
    ++i;
  }
}
BENCHMARK(BM_TilePassPerCall);

// The host's collision function on a real entity of an entity layer holding `range(0)` solid
// entities and as many plain ones: solid pass (quadtree query) and tile pass.
struct BenchWorld {
  EngineServiceTable table{};
  EntityRes res;
  MapLayer layer;
  int32_t mapW = kSide, mapH = kSide;
  std::vector<int32_t> attributes = IdentityAttributes();
  static BenchWorld* current;

  BenchWorld() {
    current = this;
    ClearServiceTable(table);
    table.EntityResContext = &res;
    table.MapSizeContext = this;
    table.GetMapSize = [](void*, int* w, int* h) {
      *w = current->mapW;
      *h = current->mapH;
    };
    table.CreateEntityByName = [](const wchar_t*) { return std::make_shared<Entity>(); };
    res.SetServices(&table);
    res.SetMapSize(&mapW, &mapH);
    res.SetTileCollisionCallback(&CollideEntityWithTileMap);
    layer.tileGrid = Terrain(kSide, kSide);
    layer.gridWidth = layer.gridHeight = kSide;
  }
  ~BenchWorld() { res.Clear(); }
};
BenchWorld* BenchWorld::current = nullptr;

void BM_EntityCollisionPerStep(benchmark::State& state) {
  BenchWorld w;
  // The mover is an entity of the layer (so it gets the layer's links) kept out of the quadtree.
  auto mover = w.res.CreateEntityAt(&w.layer, L"obj", 40, 40, 0, 0).lock();
  std::vector<std::shared_ptr<Entity>> placed;
  for (int i = 0; i < state.range(0) * 2; ++i) {
    auto e = w.res.CreateEntityAt(&w.layer, L"obj", static_cast<float>(24 + (i * 53) % 2000),
                                  static_cast<float>(24 + (i * 29) % 2000), 0, 0).lock();
    e->collision.solid = i % 2;
    placed.push_back(e);
  }
  TileSetLinks links{w.attributes.data(), static_cast<int>(w.attributes.size()), 16};
  w.res.AttachTileCollision(w.layer, links);
  for (const auto& e : placed) w.res.InsertEntityIntoQuadtree(*e);
  mover->collision.collidesWithTiles = mover->collision.blockedBySolids = 1;
  int i = 0;
  for (auto _ : state) {
    mover->x = static_cast<float>(40 + (i * 37) % 1900);
    mover->y = static_cast<float>(8 * 16 * (1 + i % 14) - 6);
    mover->vy = 3;
    mover->CollideWithMap();
    benchmark::DoNotOptimize(mover->y);
    ++i;
  }
}
BENCHMARK(BM_EntityCollisionPerStep)->Arg(0)->Arg(100)->Arg(1000);

}  // namespace
