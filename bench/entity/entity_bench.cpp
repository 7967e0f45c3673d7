// Creation by type key through the registry, and the base step of a fast-moving entity.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "entity/framework/entity.h"
#include "entity/plugin/bf_entity_tables.h"

static void BM_CreateByKey(benchmark::State& state) {
  std::shared_ptr<Entity> out;
  for (auto _ : state) {
    BfEntityRegistry().Create(L"BF_enemy_fuzz", out);
    benchmark::DoNotOptimize(out.get());
  }
}
BENCHMARK(BM_CreateByKey);

// Does nothing, so the timed step carries the cost of calling a collision callback but none of a
// real tile test.
static void NoCollision(std::weak_ptr<Entity>, const std::vector<int>*, const int*, ChangedTiles*,
                        int, int) {}

static void BM_BaseStepWithSubSteps(benchmark::State& state) {
  std::vector<int> grid(16);
  auto e = std::make_shared<Entity>();
  // Only the address is stored, so the grid is declared before the entity and outlives it.
  e->collision.tileGrid = &grid;
  e->collision.tileCollision = NoCollision;
  for (auto _ : state) {
    // Set again each time so every step starts at the same speed; the position is not reset.
    e->vx = 9.5f;
    e->vy = -6.0f;
    e->Update();
    benchmark::DoNotOptimize(e->x);
  }
}
BENCHMARK(BM_BaseStepWithSubSteps);
