// Jack's AI with 10, 20 and 40 enemy dummies in its zone: one whole update of the AI per iteration
// (the base step with the target choice and the aim; the zone's touching list stays as sensed
// once). The path-finding and sight services answer at once, so the time is the AI's own; counter:
// FindPathCell calls per frame.
//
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
#include "entity/characters/ai/bf_fight_ai.h"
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

GlobalEntityMap g_jackGlobals;
std::shared_ptr<Entity> g_jackZone;
std::vector<std::shared_ptr<Entity>> g_dummies;
std::vector<std::shared_ptr<Entity>> g_jackChildren;
uint64_t g_pathCalls = 0;
std::weak_ptr<Entity> g_jackPlayer1;

struct JackWorld {
  EngineServiceTable table;
  std::shared_ptr<MyCharEntity> jack;
  std::shared_ptr<MyCharEntity> player1;
  std::shared_ptr<BF_JackAi> ai;

  explicit JackWorld(int dummies) {
    ClearServiceTable(table);
    table.GetGlobalEntityMap = [](void*) -> GlobalEntityMap* { return &g_jackGlobals; };
    table.GetPlayer1Entity = [](void*) { return g_jackPlayer1; };
    table.SpawnEntity = [](std::shared_ptr<Entity> parent, std::shared_ptr<Entity> child) {
      child->services = parent->services;
      child->OnAdded(child);
      g_jackChildren.push_back(std::move(child));
    };
    // Only the zone senses: it touches every dummy.
    table.QueryEntitiesTouching = [](void*, std::weak_ptr<Entity> ref, EntityLayer*) {
      const std::shared_ptr<Entity> e = ref.lock();
      if (!e || e != g_jackZone) return;
      for (const std::shared_ptr<Entity>& d : g_dummies) e->AddTouching(d);
    };
    table.FindPathCell = [](std::weak_ptr<Entity>, float, float, float, float) -> const PathCell* {
      ++g_pathCalls;
      static const PathCell kThreeCells{-1.0f, 0.0f, 3.0f};
      return &kThreeCells;
    };
    table.IsSightBlocked = [](std::weak_ptr<Entity>, float, float, float, float) { return false; };
    g_jackGlobals.clear();
    g_dummies.clear();

    std::shared_ptr<Entity> made;
    player1 = std::make_shared<MyCharEntity>(kGroupPlayer);
    player1->services = &table;
    player1->x = 400.0f;
    player1->y = 100.0f;
    player1->OnAdded(player1);
    g_jackPlayer1 = player1;
    BfEntityRegistry().Create(L"BF_mychar_jack", made);
    jack = std::static_pointer_cast<MyCharEntity>(made);
    jack->services = &table;
    jack->globalId = L"jack";
    jack->x = jack->prevX = 100.0f;
    jack->y = jack->prevY = 100.0f;
    jack->OnAdded(jack);
    g_jackGlobals.insert_or_assign(jack->globalId, jack);
    jack->aiEnabled = 1;
    BfEntityRegistry().Create(L"BF_jack_ai", made);
    jack->aiController = made;
    table.SpawnEntity(jack, made);
    ai = std::static_pointer_cast<BF_JackAi>(made);
    g_jackZone = ai->zone.lock();
    // Enemies spread over the zone, on and below Jack's level (so each is aimed at).
    for (int i = 0; i < dummies; ++i) {
      auto d = std::make_shared<Entity>();
      d->services = &table;
      d->group = kGroupEnemy;
      d->life = d->maxLife = 5;
      d->x = 30.0f + 140.0f * float(i) / float(dummies);
      d->y = 100.0f + float(i % 8) * 8.0f;
      d->OnAdded(d);
      g_dummies.push_back(d);
    }
    g_jackZone->Update();
  }
  ~JackWorld() {
    g_jackGlobals.clear();
    g_dummies.clear();
    g_jackChildren.clear();
    g_jackZone.reset();
  }
};

void BM_JackAiFrame(benchmark::State& state) {
  JackWorld w(static_cast<int>(state.range(0)));
  const uint64_t before = g_pathCalls;
  uint64_t frames = 0;
  for (auto _ : state) {
    w.jack->inputBits = 0;
    w.ai->Update();
    ++frames;
  }
  if (w.ai->targets.size() != static_cast<size_t>(state.range(0))) {
    state.SkipWithError("not every dummy is a target");
  }
  state.counters["path_calls_per_frame"] =
      frames ? static_cast<double>(g_pathCalls - before) / static_cast<double>(frames) : 0.0;
}

}  // namespace

BENCHMARK(BM_JackAiFrame)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ActionCopyPickLeader50);
BENCHMARK(BM_ActionCopyUpdate50);
