// One BF_Puppy update (eleven states and the bite) standing, walking and biting over and over,
// on a host without a tile grid: the ground contact is set by hand (a bite's leap is 16 updates
// in the air), so the figure is the character's own work. Counter: heap allocations per update
// (the bite box made once per bite included).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/characters/lone_character_table.h"
#include "bench/common/allocation_counter.h"
#include "entity/characters/bf_puppy.h"

namespace {

constexpr int kLeapUpdates = 16;

void RunPuppy(benchmark::State& state, uint32_t input, bool bites) {
  EngineServiceTable table;
  FillLoneCharacterTable(table);
  auto p = std::static_pointer_cast<BF_Puppy>(BF_Puppy::Create());
  p->services = &table;
  p->OnAdded(p);
  p->collision.blockedBottom = 1;
  int inAir = 0;
  auto frame = [&] {
    p->inputBits = input;
    p->Update();
    if (bites && p->bite.IsEnabled() && p->bite.chargeCounter >= p->bite.chargeDuration) {
      p->collision.blockedBottom = ++inAir < kLeapUpdates ? 0 : 1;
    } else {
      inAir = 0;
      p->collision.blockedBottom = 1;
    }
    if (p->collision.blockedBottom) p->vy = 0.0f;  // the collision pass would stop the fall
  };
  for (int i = 0; i < 100; ++i) frame();  // warm: the speed has settled
  uint64_t allocations = 0;
  uint64_t updates = 0;
  for (auto _ : state) {
    const uint64_t before = bench::AllocationCount();
    frame();
    allocations += bench::AllocationCount() - before;
    ++updates;
    if (g_loneChildren.size() >= 64) {
      state.PauseTiming();
      g_loneChildren.clear();
      state.ResumeTiming();
    }
  }
  state.counters["allocs_per_update"] =
      updates ? static_cast<double>(allocations) / static_cast<double>(updates) : 0.0;
  g_loneChildren.clear();
}

void BM_PuppyStanding(benchmark::State& state) { RunPuppy(state, 0, false); }
void BM_PuppyWalking(benchmark::State& state) { RunPuppy(state, 0x8, false); }
void BM_PuppyBiting(benchmark::State& state) { RunPuppy(state, 0x80, true); }

}  // namespace

BENCHMARK(BM_PuppyStanding)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PuppyWalking)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PuppyBiting)->Unit(benchmark::kMicrosecond);
