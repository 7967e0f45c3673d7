// One screen-fade frame with every cell drawn (a fade in of pattern 0 at its start) on a
// headless renderer, at 1280 x 720 scale 2 (943 cells) and 1920 x 1080 scale 3, drawn and
// flushed; and DamageNumbers::Add merging into, or appending behind, 1,000 live numbers of the
// first list (the cost is the search of the list).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/render/my_dx11_renderer.h"
#include "engine/world/entity_res.h"
#include "entity/framework/entity.h"
#include "game/ui/damage_numbers.h"
#include "game/ui/screen_fade.h"

namespace {

void BM_FadeFrame(benchmark::State& state) {
  std::filesystem::current_path(TAZZO_BENCH_RUN_DIR);
  setenv("TAZZO_MSGBOX", "ok", 0);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const uint32_t width = uint32_t(state.range(0)), height = uint32_t(state.range(1));
  static MyDX11Renderer* renderer = [] {
    auto* r = new MyDX11Renderer;
    r->InitHeadless(1920, 1080);
    return r;
  }();
  renderer->Resize(width, height);
  EntityView view;
  view.scale = float(state.range(2));
  view.width = float(width);
  view.height = float(height);
  ScreenFade fade;
  fade.Init(renderer, &view, nullptr);
  fade.StartFadeIn(0);
  std::vector<FadeQuad> cells;
  fade.Cells(cells);
  fade.Draw();  // loads the sheet
  for (auto _ : state) {
    fade.Draw();
    renderer->context->Flush();
  }
  state.counters["quads"] = double(cells.size());
}
BENCHMARK(BM_FadeFrame)
    ->Args({1280, 720, 2})
    ->Args({1920, 1080, 3})
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_DamageNumbersAdd(benchmark::State& state) {
  std::vector<std::shared_ptr<Entity>> targets;
  DamageNumbers numbers;
  for (int i = 0; i < 1000; ++i) {
    targets.push_back(std::make_shared<Entity>());
    numbers.Add(1, 0.0f, 0.0f, 0, targets.back());
  }
  // range(0) 1: a hit on the last target of the list (merges after the longest search);
  // 0: a hit with no target (appends at once), then dropped again.
  const bool merge = state.range(0) != 0;
  for (auto _ : state) {
    if (merge) {
      numbers.Add(1, 0.0f, 0.0f, 1, targets.back());
    } else {
      numbers.Add(1, 0.0f, 0.0f, 0, {});
      numbers.first.pop_back();
    }
  }
  state.counters["numbers"] = double(numbers.first.size());
}
BENCHMARK(BM_DamageNumbersAdd)->Arg(1)->Arg(0);

}  // namespace
