// A busy frame of Santa's: at meter 35 with the ghost fire, she throws level-2 fireballs (four
// alive, each leaving a trail every update) and a size-3 ghost fire every 60 updates among 20
// dummies on a walled stage, so the flames split into 4, 16 and 64 smaller ones as they hit.
// Sparks, smog and muzzle sparks end with their animation, which this stage without sprite
// sheets never plays: they are taken away every 120 updates (outside the timing).
// Run: build/bench/santa_bench (CPU time is the figure; the pauses inflate the wall time).
// Counters: live entities of the layer per step, live flames per step.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/enemies/bench_stage.h"
#include "entity/characters/bf_santa.h"
#include "entity/characters/skills/santa_blades.h"

namespace {

// An enemy that takes every hit and never dies.
class SantaBenchDummy : public Entity {
 public:
  SantaBenchDummy() : Entity(kGroupEnemy) {
    life = maxLife = 1000000;
    collision.boxLeft = collision.boxRight = collision.boxTop = collision.boxBottom = 8.0f;
  }
  bool TakeDamage(std::weak_ptr<Entity>, int damage, float, bool, int, float, float,
                  int& dealt) override {
    if (damage <= 0) return false;
    dealt = damage;
    life = life > damage ? life - damage : 1;
    return true;
  }
};

// The player's part of a frame as the game does it: links, latched input, update, filed again.
void StepSanta(BenchStage& stage, BF_Santa& s, uint32_t keys) {
  EntityRes::RemoveEntityFromQuadtree(s);
  stage.res.AttachTileLinks(s, stage.layer, stage.links);
  s.heldBits &= keys;
  s.inputBits = keys & ~s.heldBits;
  s.Update();
  stage.res.InsertEntityIntoQuadtree(s);
}

void Counts(BenchStage& stage, size_t& live, size_t& flames) {
  EntityLayer& l = stage.res.GetEntityLayer(stage.layer);
  live = l.objects.size() + l.enemies.size() + l.effects.size() + l.pending.size();
  flames = 0;
  for (const std::shared_ptr<Entity>& e : l.enemies) {
    flames += dynamic_cast<BF_SantaGhostFireBlade*>(e.get()) != nullptr ? 1 : 0;
  }
}

void ClearSparksAndSmoke(BenchStage& stage) {
  for (const std::shared_ptr<Entity>& e : stage.res.GetEntityLayer(stage.layer).effects) {
    if (dynamic_cast<BF_SantaFireballBladeTrail*>(e.get()) == nullptr &&
        dynamic_cast<BF_SantaGhostFireBladeTail*>(e.get()) == nullptr && e->isLight == 0 &&
        e->tintColor != 0x100098FFu) {
      e->alive = 0;
    }
  }
}

void BM_SantaGhostFireFrame(benchmark::State& state) {
  BenchStage stage(64, 12);
  stage.WallIn();
  stage.extraKinds = [](const wchar_t* name) -> std::shared_ptr<Entity> {
    if (std::wstring(name) == L"bench_dummy") return std::make_shared<SantaBenchDummy>();
    return nullptr;
  };
  for (int i = 0; i < 20; ++i) stage.Place(L"bench_dummy", 8 + 2 * i, 10 - (i % 3));
  auto santa = stage.AddCharacter<BF_Santa>(56.0f, 168.0f);
  santa->meter = 35;
  santa->Command(L"ghostfire_get", 1);
  const uint32_t attack = SkillKeyBit(0);
  const uint32_t ghost = santa->ghostFire.keyBit;
  stage.Frame();
  uint64_t steps = 0, live = 0, flames = 0;
  int frame = 0;
  for (auto _ : state) {
    if (frame % 120 == 0) {
      state.PauseTiming();
      ClearSparksAndSmoke(stage);
      santa->life = santa->maxLife;
      santa->meter = 35;
      state.ResumeTiming();
    }
    // Each key pressed every other frame, so both count every time they are down.
    StepSanta(stage, *santa, frame % 2 == 0 ? attack : ghost);
    stage.Frame();
    size_t l = 0, f = 0;
    Counts(stage, l, f);
    live += l;
    flames += f;
    ++steps;
    ++frame;
  }
  state.counters["live_entities"] = steps ? double(live) / double(steps) : 0.0;
  state.counters["live_flames"] = steps ? double(flames) / double(steps) : 0.0;
}

}  // namespace

BENCHMARK(BM_SantaGhostFireFrame)->Unit(benchmark::kMicrosecond);
