// Homing missiles in the layer step.
//
// HomingMissiles/N: one frame of the main layer (a 64 x 32-tile walled stage) holding N small fish
// missiles placed from the map around two players, each turning toward the nearer one and leaving
// a booster puff every third frame. The missiles are warmed up for 120 frames first, so the puffs
// they leave have reached their steady count (a puff lives 22 frames, its animation's length). Time per frame (µs); counter: entities in the layer.
// BigMissiles/N: the same with big missiles, each put back where it started after every frame
// (outside the timing), so that none comes within 16 px of a player and explodes.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/enemies/bench_stage.h"
#include "engine/world/pid_data.h"
#include "entity/bosses/fish_missiles.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr int kMapW = 64, kMapH = 32;

struct MissileStage : BenchStage {
  MissileStage() : BenchStage(kMapW, kMapH) {
    // The booster puff's animation as the sample sheet has it (8 pictures of 3 frames, held on
    // the last), so that puffs end as they do in play; every other animation is left to the code.
    booster.Speed = 3;
    booster.layers.assign(1, std::vector<PidFrame>(8));
    res.SetAnimationLookup([this](const std::wstring&, std::wstring& name) -> const PidAnimation* {
      return name == L"pe_booster" ? &booster : nullptr;
    });
    WallIn();
    AddTarget(16.0f * 20, 16.0f * 16);
    AddTarget(16.0f * 44, 16.0f * 16);
  }
  PidAnimation booster;
  size_t Entities() {
    EntityLayer& l = res.GetEntityLayer(layer);
    return l.objects.size() + l.enemies.size() + l.effects.size();
  }
};

void HomingMissiles(benchmark::State& state) {
  win32::CrtSrand(1);
  MissileStage stage;
  const int count = int(state.range(0));
  for (int i = 0; i < count; ++i) {
    auto m = stage.Place(L"BF_am_fishmissile", 2 + (i * 7) % (kMapW - 4),
                         2 + (i * 5) % (kMapH - 4));
    m->direction = i % 4;
  }
  for (int f = 0; f < 120; ++f) stage.Frame();
  for (auto _ : state) stage.Frame();
  state.counters["entities"] = double(stage.Entities());
}
BENCHMARK(HomingMissiles)->Arg(200)->Unit(benchmark::kMicrosecond);

void BigMissiles(benchmark::State& state) {
  win32::CrtSrand(1);
  MissileStage stage;
  const int count = int(state.range(0));
  std::vector<std::shared_ptr<BF_AmFishMissileBig>> missiles;
  for (int i = 0; i < count; ++i) {
    auto m = std::static_pointer_cast<BF_AmFishMissileBig>(
        stage.Place(L"BF_am_fishmissile_big", 2 + (i * 7) % (kMapW - 4), 2 + (i * 5) % 8));
    m->direction = i % 4;
    missiles.push_back(m);
  }
  std::vector<std::pair<float, float>> start;
  for (const auto& m : missiles) start.emplace_back(m->x, m->y);
  for (auto _ : state) {
    stage.Frame();
    state.PauseTiming();
    for (size_t i = 0; i < missiles.size(); ++i) {
      missiles[i]->x = missiles[i]->prevX = start[i].first;
      missiles[i]->y = missiles[i]->prevY = start[i].second;
    }
    state.ResumeTiming();
  }
  state.counters["entities"] = double(stage.Entities());
}
BENCHMARK(BigMissiles)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
