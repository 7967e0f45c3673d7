// Two boss fights in the layer step, each beside two players on a walled 64 x 32-tile stage.
//
// ControlCoreSecondPhase: the control core with its demon flower and honeycomb, brought to half
// life and past the 500-frame pause, then warmed up for 1600 frames so that seeds (40 a burst,
// living 480 frames) and bees (8 a wave) stand at their peak. Time per frame (µs); counter: live
// entities in the layer.
// PuuTalaTenMinutes: Puu and Tala under their group life after 36,000 frames (10 minutes) of
// fighting with nobody hitting them, every bubble Puu blew still alive for its 480 frames.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/enemies/bench_stage.h"
#include "entity/bosses/bf_boss_controlcore.h"
#include "entity/bosses/bf_boss_grouphpbar.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr int kMapW = 64, kMapH = 32;

struct FightStage : BenchStage {
  FightStage() : BenchStage(kMapW, kMapH) {
    WallIn();
    AddTarget(16.0f * 20, 16.0f * 29);
    AddTarget(16.0f * 44, 16.0f * 29);
  }
  double Entities() {
    EntityLayer& l = res.GetEntityLayer(layer);
    return double(l.objects.size() + l.enemies.size() + l.effects.size());
  }
};

void ControlCoreSecondPhase(benchmark::State& state) {
  win32::CrtSrand(1);
  FightStage stage;
  auto core = std::dynamic_pointer_cast<BF_Boss_ControlCore>(
      stage.Place(L"BF_boss_controlcore", 4, 4));
  stage.Place(L"BF_boss_demonflower", 10, 29);
  stage.Place(L"BF_boss_honeycomb", 40, 4);
  stage.Frame();
  core->Command(L"boot", 0);
  int dealt = 0;
  core->TakeDamage({}, 200, 0.0f, false, 1, 0.0f, 0.0f, dealt);
  for (int f = 0; f < 500 + 1600; ++f) stage.Frame();
  for (auto _ : state) stage.Frame();
  state.counters["entities"] = stage.Entities();
}
BENCHMARK(ControlCoreSecondPhase)->Unit(benchmark::kMicrosecond);

void PuuTalaTenMinutes(benchmark::State& state) {
  win32::CrtSrand(1);
  FightStage stage;
  stage.Place(L"BF_boss_grouphpbbar", 2, 2)->SetAction(500, 1);
  stage.Place(L"BF_boss_puu", 24, 29);
  stage.Place(L"BF_boss_tala", 40, 29);
  for (int f = 0; f < 36000; ++f) stage.Frame();
  for (auto _ : state) stage.Frame();
  state.counters["entities"] = stage.Entities();
}
BENCHMARK(PuuTalaTenMinutes)->Unit(benchmark::kMicrosecond);

}  // namespace
