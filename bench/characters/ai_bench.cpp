// The action-copy AI's leader choice among 50 global entities: PickLeader in its worst case (the
// only candidate that nobody follows comes last, so every candidate is checked against every
// entity), and one whole update of the AI in the steady state (the leader check walks the map
// once; the keys and the trail move one step). Counter: heap allocations per call.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/common/allocation_counter.h"
#include "entity/characters/ai/bf_actioncopy_ai.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/global_entity_map.h"
#include "entity/framework/my_char_entity.h"
#include "entity/framework/entity_registry.h"
#include "entity/plugin/bf_entity_tables.h"

namespace {

constexpr int kGlobals = 50;

GlobalEntityMap g_globals;
std::vector<std::shared_ptr<Entity>> g_children;

struct World {
  EngineServiceTable table;
  std::vector<std::shared_ptr<MyCharEntity>> characters;
  std::shared_ptr<BF_ActionCopyAi> ai;

  World() {
    ClearServiceTable(table);
    table.GetGlobalEntityMap = [](void*) -> GlobalEntityMap* { return &g_globals; };
    table.SpawnEntity = [](std::shared_ptr<Entity> parent, std::shared_ptr<Entity> child) {
      child->services = parent->services;
      child->OnAdded(child);
      g_children.push_back(std::move(child));
    };
    g_globals.clear();
    // 49 AI-driven characters, each following the one before it; then the copy's character.
    for (int i = 0; i < kGlobals; ++i) {
      auto c = std::make_shared<MyCharEntity>(kGroupPlayer);
      c->services = &table;
      c->globalId = L"c" + std::to_wstring(i);
      c->OnAdded(c);
      if (i > 0 && i < kGlobals - 1) {
        c->aiEnabled = 1;
        c->owner = characters.back();
      }
      g_globals.insert_or_assign(c->globalId, c);
      characters.push_back(c);
    }
    const std::shared_ptr<MyCharEntity>& self = characters.back();
    self->aiEnabled = 1;
    std::shared_ptr<Entity> made;
    BfEntityRegistry().Create(L"BF_actioncopy_ai", made);
    self->aiController = made;
    table.SpawnEntity(self, made);
    ai = std::static_pointer_cast<BF_ActionCopyAi>(made);
  }
  ~World() {
    g_globals.clear();
    g_children.clear();
  }
};

void Report(benchmark::State& state, uint64_t allocations, uint64_t calls) {
  state.counters["allocs_per_call"] =
      calls ? static_cast<double>(allocations) / static_cast<double>(calls) : 0.0;
}

void BM_ActionCopyPickLeader50(benchmark::State& state) {
  World w;
  const std::shared_ptr<MyCharEntity>& self = w.characters.back();
  uint64_t allocations = 0, calls = 0;
  for (auto _ : state) {
    self->owner.reset();
    const uint64_t before = bench::AllocationCount();
    w.ai->PickLeader();
    allocations += bench::AllocationCount() - before;
    ++calls;
  }
  if (self->owner.lock() != w.characters[kGlobals - 2]) state.SkipWithError("wrong leader");
  Report(state, allocations, calls);
}

void BM_ActionCopyUpdate50(benchmark::State& state) {
  World w;
  for (int i = 0; i < 40; ++i) w.ai->Update();  // the queue and the trail are full
  uint64_t allocations = 0, calls = 0;
  for (auto _ : state) {
    const uint64_t before = bench::AllocationCount();
    w.ai->Update();
    allocations += bench::AllocationCount() - before;
    ++calls;
  }
  Report(state, allocations, calls);
}

}  // namespace

BENCHMARK(BM_ActionCopyPickLeader50);
BENCHMARK(BM_ActionCopyUpdate50);
