// One step of a main layer (list steps, quadtree leave and re-enter, hit exchange, filing) with
// N active entities on a 200 x 100 tile map: a fifth are enemies with a contact attack, the rest
// objects that take hits; all wander and bounce off the map's edges.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/world/entity_res.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr int kMapW = 200, kMapH = 100;

struct Walker : Entity {
  explicit Walker(int group) : Entity(group) {}
  void Update() override {
    if (x < 16 || x > kMapW * 16 - 16) vx = -vx;
    if (y < 16 || y > kMapH * 16 - 16) vy = -vy;
    Entity::Update();
  }
  void GetAttack(std::weak_ptr<Entity>, int& d, float& angle, bool& flag, int& a, float& b,
                 float& c) override {
    d = 1;
    angle = 0;
    flag = false;
    a = 0;
    b = c = 0;
  }
  bool TakeDamage(std::weak_ptr<Entity>, int d, float, bool, int, float, float, int& dealt) override {
    dealt = d;
    return true;
  }
};

void BenchMapSize(void*, int* w, int* h) {
  *w = kMapW;
  *h = kMapH;
}

std::shared_ptr<Entity> BenchCreate(const wchar_t* name) {
  return std::make_shared<Walker>(name[0] == L'e' ? kGroupEnemy : kGroupObject);
}

void WorldStep(benchmark::State& state) {
  const int count = int(state.range(0));
  EngineServiceTable table;
  ClearServiceTable(table);
  table.GetMapSize = BenchMapSize;
  table.CreateEntityByName = BenchCreate;
  int32_t w = kMapW, h = kMapH;
  EntityRes res;
  res.SetServices(&table);
  res.SetMapSize(&w, &h);
  MapLayer layer;
  layer.tileGrid.assign(size_t(kMapW) * kMapH, 0);
  layer.gridWidth = kMapW;
  std::vector<int> attributes(16, 0);
  win32::CrtSrand(1);
  for (int i = 0; i < count; ++i) {
    const float x = 16.0f + float(win32::CrtRand() % (kMapW * 16 - 32));
    const float y = 16.0f + float(win32::CrtRand() % (kMapH * 16 - 32));
    auto e = res.CreateEntityAt(&layer, i % 5 == 0 ? L"enemy" : L"object", x, y, 0, 0).lock();
    e->vx = float(win32::CrtRand() % 5 - 2) * 0.5f;
    e->vy = float(win32::CrtRand() % 5 - 2) * 0.5f;
    e->hitMemoryFrames = 30;
  }
  TileSetLinks links;
  links.attributes = attributes.data();
  links.attributeCount = int(attributes.size());
  links.gridWidth = 16;
  res.AttachTileCollision(layer, links);
  res.UpdateLayer(layer);  // first step: everything enters the quadtree
  for (auto _ : state) {
    res.UpdateLayer(layer);
  }
  state.SetComplexityN(count);
  state.counters["hits/step"] =
      benchmark::Counter(double(res.Counters().hitsTaken), benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(WorldStep)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity();
