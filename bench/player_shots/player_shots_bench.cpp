// Catching at scale on the enemy benchmarks' stage (a walled 120 x 24 room) beside two players.
//
// CatcherBombsBurst: three catcher bombs burst together over 40 enemies (51 segments testing
// catches, the enemies put into bubbles); every 100 frames the bubbles are taken away and the
// bombs burst again. µs per world step; counter: heap allocations per frame (the steps only).
// RainbowBubblesCarrying: 50 rainbow bubbles, each carrying an enemy, rise through the room; every
// 240 frames they are made afresh. µs per world step; counter: heap allocations per frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/common/allocation_counter.h"
#include "bench/enemies/bench_stage.h"
#include "engine/world/entity_layer.h"
#include "entity/bosses/jack_shots.h"
#include "entity/framework/host_services.h"
#include "entity/objects/capturing.h"

namespace {

constexpr int kMapW = 120, kMapH = 24;

// An enemy that stands still and answers no catcher (caught against its will).
class BenchCaptive : public Entity {
 public:
  BenchCaptive() : Entity(kGroupEnemy) {
    life = maxLife = 10;
    collision.boxLeft = collision.boxTop = collision.boxRight = collision.boxBottom = 6.0f;
    attackArmed = 0;
  }
  void Update() override { Entity::Update(); }
};

struct CatchStage : BenchStage {
  CatchStage() : BenchStage(kMapW, kMapH) {
    WallIn();
    AddTarget(100.0f, 300.0f);
    AddTarget(1700.0f, 300.0f);
    for (const auto& t : targets) t->services = &table;
    Frame();
  }
  std::shared_ptr<Entity> Owner() { return targets[0]; }
  // Hands `e` to the layer at (x, y) as the first player's child.
  void Add(const std::shared_ptr<Entity>& e, float x, float y) {
    e->x = e->prevX = e->drawX = x;
    e->y = e->prevY = e->drawY = y;
    HostSpawn(Owner(), e);
  }
  // Removes every entity of the layer's lists that `drop` selects.
  template <class Drop>
  void RemoveWhere(Drop drop) {
    EntityLayer& l = res.GetEntityLayer(layer);
    for (auto* list : {&l.objects, &l.enemies, &l.effects}) {
      for (const auto& e : *list) {
        if (drop(*e)) e->Remove();
      }
    }
  }
};

void Report(benchmark::State& state, uint64_t allocations, uint64_t frames) {
  state.counters["allocs/frame"] =
      frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
}

void CatcherBombsBurst(benchmark::State& state) {
  CatchStage stage;
  std::vector<std::shared_ptr<Entity>> enemies;
  for (int i = 0; i < 40; ++i) {
    auto e = std::make_shared<BenchCaptive>();
    stage.Add(e, 400.0f + 16.0f * float(i % 10), 150.0f + 16.0f * float(i / 10));
    enemies.push_back(e);
  }
  stage.Frame();
  uint64_t allocations = 0, frames = 0;
  int cycle = 0;
  for (auto _ : state) {
    if (cycle++ % 100 == 0) {
      state.PauseTiming();
      stage.RemoveWhere([](const Entity& e) {
        return dynamic_cast<const BF_JackCatcherBubble*>(&e) != nullptr;
      });
      stage.Frame();
      for (const auto& e : enemies) e->catchImmunityTimer = 0;
      for (const float x : {420.0f, 460.0f, 500.0f}) {
        auto bomb = std::make_shared<BF_JackCatcherBomb>(stage.Owner());
        stage.Add(bomb, x, 180.0f);
        bomb->Explode();
      }
      state.ResumeTiming();
    }
    const uint64_t before = bench::AllocationCount();
    stage.Frame();
    allocations += bench::AllocationCount() - before;
    ++frames;
  }
  Report(state, allocations, frames);
}
BENCHMARK(CatcherBombsBurst)->Unit(benchmark::kMicrosecond);

void RainbowBubblesCarrying(benchmark::State& state) {
  CatchStage stage;
  uint64_t allocations = 0, frames = 0;
  int cycle = 0;
  for (auto _ : state) {
    if (cycle++ % 240 == 0) {
      state.PauseTiming();
      stage.RemoveWhere([](const Entity& e) { return e.group != kGroupPlayer; });
      stage.Frame();
      for (int i = 0; i < 50; ++i) {
        const float x = 200.0f + 32.0f * float(i % 25), y = 300.0f - 40.0f * float(i / 25);
        auto captive = std::make_shared<BenchCaptive>();
        stage.Add(captive, x, y);
        auto bubble = std::make_shared<BF_RainbowBubble>();
        bubble->solidDelay = 0;
        stage.Add(bubble, x, y);
      }
      stage.Frame();
      state.ResumeTiming();
    }
    const uint64_t before = bench::AllocationCount();
    stage.Frame();
    allocations += bench::AllocationCount() - before;
    ++frames;
  }
  Report(state, allocations, frames);
}
BENCHMARK(RainbowBubblesCarrying)->Unit(benchmark::kMicrosecond);

}  // namespace
