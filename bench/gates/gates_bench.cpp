// The gate room at its busiest beside two players: 64 torch mechanisms (each with its torch and
// two lights, relit by a hit whenever one goes out) watched by a torch trigger, and a release
// setter keeping 50 entities out (one released each update, each gone 50 updates later), and 20
// cages holding two cut-scene actors each, on the enemy benchmarks' stage (a walled 120 x 24
// room).
//
// GatesWorldStep: µs per world step; the counter allocs_per_step gives the heap allocations per
// step (bench/common/allocation_counter.h): the released entity's creation and filing.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/common/allocation_counter.h"
#include "bench/enemies/bench_stage.h"
#include "engine/world/entity_layer.h"
#include "entity/objects/triggers.h"

namespace {

constexpr int kMapW = 120, kMapH = 24;
constexpr int kTorches = 64;
constexpr int kReleasedLifetime = 50;
constexpr int kCages = 20;

// A released entity that goes by itself after a fixed number of updates.
class BenchReleased : public Entity {
 public:
  BenchReleased() : Entity(kGroupObject) {}
  void Update() override {
    if (++age >= kReleasedLifetime) Remove();
    Entity::Update();
  }
  int age = 0;
};

struct GateStage : BenchStage {
  GateStage() : BenchStage(kMapW, kMapH) {
    WallIn();
    extraKinds = [](const wchar_t* key) -> std::shared_ptr<Entity> {
      if (std::wstring(key) == L"bench_released") return std::make_shared<BenchReleased>();
      return nullptr;
    };
    AddTarget(100.0f, 300.0f);
    AddTarget(900.0f, 300.0f);
    for (int i = 0; i < kTorches; ++i) {
      torches.push_back(std::static_pointer_cast<BF_Torch_Mechanism>(
          Place(L"BF_torch_mechanism", 2 + (i % 32) * 3, i < 32 ? 6 : 14)));
    }
    Place(L"BF_torch_trigger", 1, 1);
    for (int i = 0; i < kCages; ++i) {
      EntityLoad record;
      record.name = L"BF_cage";
      record.x = 4 + i * 5;
      record.y = 22;
      record.arg = L"BF_king_animate";
      record.arg2 = L"BF_curly_animate";
      res.CreateEntityFromRecord(record, &layer, &res.GetEntityLayer(layer));
    }
    setter = std::static_pointer_cast<BF_SetNumNpc>(Place(L"BF_setnumnpc", 60, 20));
    for (const auto& [name, value] : std::vector<std::pair<const wchar_t*, int>>{
             {L"set_npc_type", 0}, {L"bench_released", 0}, {L"set_npc_num", 2147483647},
             {L"set_npc_interval", 1}, {L"start", 0}}) {
      setter->Command(name, value);
    }
    for (int i = 0; i < 2 * kReleasedLifetime; ++i) Tick();  // 50 out from here on
  }
  void Tick() {
    for (const auto& t : torches) {
      if (t->burnTimer == 0) {
        int dealt = 0;
        t->TakeDamage({}, 1, 0.0f, false, 0, 0.0f, 0.0f, dealt);
      }
    }
    Frame();
  }
  std::vector<std::shared_ptr<BF_Torch_Mechanism>> torches;
  std::shared_ptr<BF_SetNumNpc> setter;
};

void GatesWorldStep(benchmark::State& state) {
  GateStage stage;
  uint64_t allocations = 0;
  int64_t steps = 0;
  for (auto _ : state) {
    const uint64_t before = bench::AllocationCount();
    stage.Tick();
    allocations += bench::AllocationCount() - before;
    ++steps;
  }
  state.counters["allocs_per_step"] = steps ? double(allocations) / double(steps) : 0.0;
  state.counters["released_out"] = double(stage.setter->released.size());
}
BENCHMARK(GatesWorldStep)->Unit(benchmark::kMicrosecond);

}  // namespace
