// MonsterX's fight under load, each run a fixed count of frames on a headless stage, with the
// step time of every frame recorded (counters p50_us, p99_us, max_us) and the heap allocations
// per frame once warm (allocs_per_frame):
//
// BladeStorm/N: an emitter laying N one-frame laser blades a frame along a row for 600 frames,
// two players standing in the row (each blade made, handed to the game, filed, stepped, hit
// exchanged and dropped).
// EmpPair: two EMP rings held at radius 640 for 600 frames: about 1,000 blades and two outlines
// of 1,281 points a frame.
// FightReplay: the whole scripted fight from "fight" to the finishing blow with a fixed seed: an
// eye is hit for 10 every 20 frames, the missile bases and paw cores are taken out 300 frames
// after they come, "second_form" is sent when the first form has ended; max_us is the worst
// frame, worst_state the body's step in it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/common/allocation_counter.h"
#include "bench/enemies/bench_stage.h"
#include "entity/bosses/monsterx/monsterx_boss.h"
#include "entity/bosses/monsterx/monsterx_eyes.h"
#include "entity/bosses/monsterx/monsterx_shots.h"
#include "entity/enemies/laser_trap.h"
#include "entity/framework/framework_utils.h"
#include "platform/win32/crt_rand.h"

namespace {

using Clock = std::chrono::steady_clock;

// Lays `count` one-frame blades a frame, 4 px apart along its row.
class BladeEmitter : public Entity {
 public:
  explicit BladeEmitter(int n) : Entity(kGroupEnemy), count(n) {}
  void Update() override {
    const std::shared_ptr<Entity> self = weak_from_this().lock();
    for (int i = 0; i < count; ++i) {
      BF_Enemy_LaserTrapBlade::Spawn(self, x + 4.0f * float(i % 1000), y + 8.0f * float(i / 1000))
          ->lifetime = 1;
    }
  }
  int count;
};

struct Timings {
  std::vector<double> us;
  uint64_t allocations = 0;
  int counted = 0;

  template <class Step>
  void Frame(Step&& step, bool countAllocations) {
    const uint64_t before = bench::AllocationCount();
    const Clock::time_point t0 = Clock::now();
    step();
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    if (countAllocations) {
      allocations += bench::AllocationCount() - before;
      ++counted;
    }
  }
  void Report(benchmark::State& state) {
    std::vector<double> sorted = us;
    std::sort(sorted.begin(), sorted.end());
    if (sorted.empty()) return;
    state.counters["p50_us"] = sorted[sorted.size() / 2];
    state.counters["p99_us"] = sorted[sorted.size() * 99 / 100];
    state.counters["max_us"] = sorted.back();
    state.counters["allocs_per_frame"] = counted ? double(allocations) / counted : 0.0;
  }
};

void BladeStorm(benchmark::State& state) {
  Timings t;
  for (auto _ : state) {
    BenchStage stage(300, 16);
    stage.AddTarget(100.0f, 40.0f);
    stage.AddTarget(400.0f, 40.0f);
    auto emitter = std::make_shared<BladeEmitter>(int(state.range(0)));
    EntityLoad record;
    record.name = L"bench_blade_emitter";
    emitter->load = record;
    emitter->x = 40.0f;
    emitter->y = 40.0f;
    emitter->services = &stage.table;
    stage.res.GetEntityLayer(stage.layer).enemies.push_back(emitter);
    emitter->mapLayer = &stage.layer;
    emitter->entityLayer = &stage.res.GetEntityLayer(stage.layer);
    emitter->OnAdded(emitter);
    for (int f = 0; f < 600; ++f) t.Frame([&] { stage.Frame(); }, f >= 10);
  }
  t.Report(state);
}

void EmpPair(benchmark::State& state) {
  Timings t;
  for (auto _ : state) {
    BenchStage stage(120, 80);
    stage.AddTarget(900.0f, 600.0f);
    stage.AddTarget(1000.0f, 640.0f);
    std::vector<std::shared_ptr<BF_AmEMP>> emps;
    for (int column : {50, 70}) {
      auto e = std::static_pointer_cast<BF_AmEMP>(stage.Place(L"BF_am_emp", column, 40));
      e->radius = BF_AmEMP::kMaxRadius;
      emps.push_back(e);
    }
    for (int f = 0; f < 600; ++f) {
      for (const auto& e : emps) {
        e->lifeTimer = 100;  // held at full size
        e->radius = BF_AmEMP::kMaxRadius;
      }
      t.Frame([&] { stage.Frame(); }, f >= 10);
    }
  }
  t.Report(state);
}

void FightReplay(benchmark::State& state) {
  Timings t;
  int worstState = 0;
  double worst = 0.0;
  for (auto _ : state) {
    win32::CrtSrand(2026);
    SeedRandomShuffles(2026);
    BenchStage stage(42, 23);
    for (int c = 0; c < 42; ++c) stage.Tile(c, 0) = stage.Tile(c, 21) = stage.Tile(c, 22) = 2;
    for (int r = 0; r < 23; ++r) stage.Tile(9, r) = stage.Tile(31, r) = 2;
    stage.AddTarget(250.0f, 328.0f);
    EntityLoad record;
    record.name = L"BF_boss_monsterx";
    record.x = 20;
    record.y = 12;
    record.arg = L"10 30 5 20";
    auto body = std::static_pointer_cast<BF_Boss_MonsterX>(
        stage.res.CreateEntityFromRecord(record, &stage.layer,
                                         &stage.res.GetEntityLayer(stage.layer)));
    stage.Frame();
    body->Command(L"fight", 0);
    int since22 = 0;
    for (int f = 0; f < 20000 && body->life > 0; ++f) {
      if (f % 20 == 0) {
        if (auto eye = std::dynamic_pointer_cast<BF_Boss_MonsterXEye>(body->leftEye.lock())) {
          int dealt = 0;
          eye->TakeDamage({}, 10, 0.0f, true, 0, 1.0f, 2.0f, dealt);
        }
      }
      since22 = body->state == 22 ? since22 + 1 : 0;
      if (since22 == 300) {
        for (auto* list : {&body->missileBases, &body->pawCores}) {
          for (const auto& w : *list) {
            if (auto e = w.lock()) e->Remove();
          }
        }
      }
      if (body->secondForm == 0 && body->state == 0 && body->life <= 500) {
        body->Command(L"second_form", 0);
      }
      const int stepState = body->state;
      t.Frame([&] { stage.Frame(); }, f >= 10);
      if (t.us.back() > worst) {
        worst = t.us.back();
        worstState = stepState;
      }
    }
  }
  t.Report(state);
  state.counters["worst_state"] = worstState;
  state.counters["frames"] = double(t.us.size());
}

}  // namespace

BENCHMARK(BladeStorm)->Arg(500)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(EmpPair)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(FightReplay)->Iterations(1)->Unit(benchmark::kMillisecond);
