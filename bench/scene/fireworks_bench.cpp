// A fireworks burst through the entity manager: a bomb bursts into 60..120 sparks, each with its
// carried light, and the layer is stepped until the last spark has faded (about 60 steps).
// Reports the time per burst and the entities stepped per burst.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/world/entity_res.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"
#include "entity/framework/scene/bf_fireworks.h"
#include "entity/framework/scene/bf_pe_fireworks_bomb.h"
#include "platform/win32/crt_rand.h"

namespace {

std::shared_ptr<Entity> BenchCreate(const wchar_t* name) {
  if (std::wstring(name) == L"BF_pe_fireworks") return CreatePeFireworks();
  auto light = std::make_shared<Entity>(kGroupEffect);  // stands for the carried light
  light->load.name = name;
  return light;
}

void BenchMapSize(void*, int* w, int* h) {
  *w = 64;
  *h = 64;
}

void FireworksBurst(benchmark::State& state) {
  EngineServiceTable table;
  ClearServiceTable(table);
  table.GetMapSize = BenchMapSize;
  table.CreateEntityByName = BenchCreate;
  table.SpawnEntity = EntityRes::ServiceSpawnEntity;
  int32_t w = 64, h = 64;
  EntityRes res;
  res.SetServices(&table);
  res.SetMapSize(&w, &h);
  MapLayer layer;
  win32::CrtSrand(1);
  std::shared_ptr<Entity> launcher =
      res.CreateEntityAt(&layer, L"BF_pe_fireworks", 512.0f, 900.0f, 0, 0).lock();
  EntityLayer& entities = res.GetEntityLayer(layer);
  res.UpdateLayer(layer);
  const uint64_t steppedBefore = res.Counters().stepped;
  for (auto _ : state) {
    SpawnFireworksBomb(launcher, 512.0f, 900.0f, 0.0f, -1.0f);
    res.FilePending(entities);
    std::static_pointer_cast<BF_PeFireworksBomb>(entities.effects.back())->fuse = 1;
    do {
      res.UpdateLayer(layer);
    } while (entities.effects.size() > 1);
  }
  state.counters["stepped/burst"] = benchmark::Counter(
      double(res.Counters().stepped - steppedBefore), benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(FireworksBurst)->Unit(benchmark::kMicrosecond);
