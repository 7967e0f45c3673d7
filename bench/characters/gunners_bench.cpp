// A busy gunners' frame: Quote with a level-4 Spur laser and its tails and a missile volley in
// flight, Curly firing the upgraded machine gun (five blades every 7 updates), among 20 dummies
// on a walled stage. The laser and the volley are renewed every 40 updates and the gun's
// ammunition refilled (outside the timing), so every measured step has all of them alive.
// Run: build/bench/gunners_bench (CPU time is the figure; the pauses inflate the wall time).
// Counters: live entities of the layer per step, and heap allocations per character update (the
// blades a shot spawns included).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/common/allocation_counter.h"
#include "bench/enemies/bench_stage.h"
#include "entity/characters/bf_curly.h"
#include "entity/characters/bf_quote.h"

namespace {

// An enemy that takes every hit and never dies.
class BenchDummy : public Entity {
 public:
  BenchDummy() : Entity(kGroupEnemy) {
    life = maxLife = 1000000;
    collision.boxLeft = collision.boxRight = collision.boxTop = collision.boxBottom = 8.0f;
  }
  bool TakeDamage(std::weak_ptr<Entity>, int damage, float, bool, int, float, float,
                  int& dealt) override {
    dealt = damage;
    life = life > damage ? life - damage : 1;
    return true;
  }
};

// The players' part of a frame as the game does it: links, input, update, filed again.
uint64_t StepGunner(BenchStage& stage, GunnerCharacter& c, uint32_t input) {
  EntityRes::RemoveEntityFromQuadtree(c);
  stage.res.AttachTileLinks(c, stage.layer, stage.links);
  c.inputBits = input;
  const uint64_t before = bench::AllocationCount();
  c.Update();
  const uint64_t made = bench::AllocationCount() - before;
  stage.res.InsertEntityIntoQuadtree(c);
  return made;
}

size_t LiveEntities(BenchStage& stage) {
  EntityLayer& l = stage.res.GetEntityLayer(stage.layer);
  return l.objects.size() + l.enemies.size() + l.effects.size() + l.pending.size();
}

// The stage has no sprite sheets, so effects that end with their animation never end here: they
// are taken away with each renewal.
void Renew(BenchStage& stage, BF_Quote& quote, BF_Curly& curly) {
  for (const std::shared_ptr<Entity>& e : stage.res.GetEntityLayer(stage.layer).effects) {
    if (e.get() != quote.airTankBubble.lock().get() &&
        e.get() != curly.airTankBubble.lock().get()) {
      e->alive = 0;
    }
  }
  const std::shared_ptr<Entity> self = quote.shared_from_this();
  SpawnFrom(self, std::make_shared<BF_QuoteSpurLaser>(self, 4));
  quote.currentWeapon = &quote.superMissile;
  quote.meter = quote.maxMeter;
  quote.superMissile.missiles.clear();  // a new volley whatever flies
  quote.superMissile.OnStateSwitched(StateKind::kQuoteFire);
  quote.currentWeapon = &quote.spur;
  curly.machineGun.ammo = curly.machineGun.ammoMax;
}

void BM_GunnersFrame(benchmark::State& state) {
  BenchStage stage(64, 12);
  stage.WallIn();
  stage.extraKinds = [](const wchar_t* name) -> std::shared_ptr<Entity> {
    if (std::wstring(name) == L"bench_dummy") return std::make_shared<BenchDummy>();
    return nullptr;
  };
  stage.table.GetItemCount = [](void*, const wchar_t*) { return 1; };  // every upgrade held
  for (int i = 0; i < 20; ++i) stage.Place(L"bench_dummy", 8 + 2 * i, 10 - (i % 3));
  auto quote = stage.AddCharacter<BF_Quote>(56.0f, 168.0f);
  auto curly = stage.AddCharacter<BF_Curly>(40.0f, 168.0f);
  stage.Frame();
  uint64_t characterUpdates = 0, allocations = 0, steps = 0, live = 0;
  int sinceRenew = 0;
  for (auto _ : state) {
    if (sinceRenew == 0) {
      state.PauseTiming();
      Renew(stage, *quote, *curly);
      state.ResumeTiming();
    }
    sinceRenew = (sinceRenew + 1) % 40;
    allocations += StepGunner(stage, *quote, 0);
    allocations += StepGunner(stage, *curly, 0x80);
    characterUpdates += 2;
    stage.Frame();
    live += LiveEntities(stage);
    ++steps;
  }
  state.counters["live_entities"] = steps ? double(live) / double(steps) : 0.0;
  state.counters["allocs_per_character_update"] =
      characterUpdates ? double(allocations) / double(characterUpdates) : 0.0;
}

}  // namespace

BENCHMARK(BM_GunnersFrame)->Unit(benchmark::kMicrosecond);
