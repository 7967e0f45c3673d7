// One BF_Quote or BF_Curly update (all fifteen states and four skills, the HUD panel, the air-tank
// bubble) standing, walking and in water, and one BF_King update standing, walking and guarding,
// on a host without a tile grid (contacts set by hand, so the figure is the character's own work).
// Counter: heap allocations per update in the steady state.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "bench/characters/lone_character_table.h"
#include "bench/common/allocation_counter.h"
#include "entity/characters/bf_curly.h"
#include "entity/characters/bf_king.h"
#include "entity/characters/bf_quote.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/player_status_panel.h"

namespace {

template <class C>
void RunGunner(benchmark::State& state, uint32_t input, bool inWater) {
  EngineServiceTable table;
  FillLoneCharacterTable(table);
  auto q = std::static_pointer_cast<C>(C::Create());
  q->services = &table;
  q->OnAdded(q);
  q->collision.blockedBottom = 1;
  q->collision.inWater = inWater ? 1 : 0;
  auto frame = [&] {
    q->inputBits = input;
    q->Update();
    q->vy = 0.0f;  // standing: the collision pass would stop the fall
  };
  for (int i = 0; i < 100; ++i) frame();  // warm: the bubble exists, the speed has settled
  uint64_t allocations = 0;
  uint64_t updates = 0;
  for (auto _ : state) {
    const uint64_t before = bench::AllocationCount();
    frame();
    allocations += bench::AllocationCount() - before;
    ++updates;
  }
  state.counters["allocs_per_update"] =
      updates ? static_cast<double>(allocations) / static_cast<double>(updates) : 0.0;
  g_loneChildren.clear();
}

void BM_QuoteStanding(benchmark::State& state) { RunGunner<BF_Quote>(state, 0, false); }
void BM_QuoteWalking(benchmark::State& state) { RunGunner<BF_Quote>(state, 0x8, false); }
void BM_QuoteInWater(benchmark::State& state) { RunGunner<BF_Quote>(state, 0x8, true); }
void BM_CurlyStanding(benchmark::State& state) { RunGunner<BF_Curly>(state, 0, false); }
void BM_CurlyWalking(benchmark::State& state) { RunGunner<BF_Curly>(state, 0x8, false); }
void BM_CurlyInWater(benchmark::State& state) { RunGunner<BF_Curly>(state, 0x8, true); }
// King: fourteen states and five skills; guarding holds skill key 3 (the ring is spawned once).
void BM_KingStanding(benchmark::State& state) { RunGunner<BF_King>(state, 0, false); }
void BM_KingWalking(benchmark::State& state) { RunGunner<BF_King>(state, 0x8, false); }
void BM_KingGuarding(benchmark::State& state) {
  RunGunner<BF_King>(state, SkillKeyBit(3), false);
}

}  // namespace

BENCHMARK(BM_QuoteStanding)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QuoteWalking)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QuoteInWater)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CurlyStanding)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CurlyWalking)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CurlyInWater)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KingStanding)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KingWalking)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KingGuarding)->Unit(benchmark::kMicrosecond);
