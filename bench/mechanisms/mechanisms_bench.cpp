// 100 moving solids (40 moving platforms shuttling between floor and ceiling, 30 lift blocks
// going up and down, 30 fort blocks pressed down) each carrying a rider, beside two players, on
// the enemy benchmarks' stage (a walled 120 x 24 room).
//
// MechanismWorldStep: µs per world step. MechanismRiderCollision: µs for one collision pass of
// the 100 riders against the solids (the solid-entity and tile passes), the solids where a step
// left them.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/enemies/bench_stage.h"
#include "engine/world/entity_layer.h"

namespace {

constexpr int kMapW = 120, kMapH = 24;

// Falls under a fixed pull and rides what it stands on, as the characters do.
class BenchRider : public Entity {
 public:
  BenchRider() {
    collision.boxLeft = collision.boxRight = 6.0f;
    collision.boxTop = collision.boxBottom = 8.0f;
    collision.collidesWithTiles = collision.blockedBySolids = 1;
  }
  void Update() override {
    RemoveCarrierVelocity();
    vx = 0.0f;
    vy = vy + 0.25f > 4.0f ? 4.0f : vy + 0.25f;
    AddCarrierVelocity();
    ClearContacts();
    Entity::Update();
    CollideWithMap();
  }
};

struct MechanismStage : BenchStage {
  MechanismStage() : BenchStage(kMapW, kMapH) {
    WallIn();
    extraKinds = [](const wchar_t* key) -> std::shared_ptr<Entity> {
      if (std::wstring(key) == L"bench_rider") return std::make_shared<BenchRider>();
      return nullptr;
    };
    AddTarget(100.0f, 300.0f);
    AddTarget(900.0f, 300.0f);
    for (int i = 0; i < 100; ++i) {
      const int column = 2 + (i % 50) * 2;
      const int row = i < 50 ? 18 : 8;
      const wchar_t* key = i < 40 ? L"BF_movingplatform_ud" : i < 70 ? L"BF_liftblock"
                                                                      : L"BF_fortblock";
      solids.push_back(Place(key, column, row));
      riders.push_back(Place(L"bench_rider", column, row - 2));
    }
    for (size_t i = 40; i < 70; ++i) solids[i]->Command(i % 2 ? L"up" : L"down", 0);
    for (size_t i = 70; i < 100; ++i) solids[i]->Command(L"press", 0);
    Frame();
  }
  void Tick() {
    if (++frames % 60 == 0) {
      for (size_t i = 40; i < 70; ++i) solids[i]->Command((frames / 60 + i) % 2 ? L"up" : L"down", 0);
    }
    Frame();
  }
  std::vector<std::shared_ptr<Entity>> solids;
  std::vector<std::shared_ptr<Entity>> riders;
  int frames = 0;
};

void MechanismWorldStep(benchmark::State& state) {
  MechanismStage stage;
  for (int i = 0; i < 60; ++i) stage.Tick();
  for (auto _ : state) stage.Tick();
}
BENCHMARK(MechanismWorldStep)->Unit(benchmark::kMicrosecond);

void MechanismRiderCollision(benchmark::State& state) {
  MechanismStage stage;
  for (int i = 0; i < 60; ++i) stage.Tick();
  for (auto _ : state) {
    for (const auto& r : stage.riders) {
      r->ClearContacts();
      r->CollideWithMap();
    }
    benchmark::DoNotOptimize(stage.riders.front()->y);
  }
}
BENCHMARK(MechanismRiderCollision)->Unit(benchmark::kMicrosecond);

}  // namespace
