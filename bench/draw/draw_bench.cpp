// One full stage frame at window scale 3 (1920 x 1080): the drawing probe map's tile layers
// (looping, parallax, main, a lit layer with its light pass) plus 500 sprites in the main
// layer, drawn and waited for. Counters: draw calls and sprite quads per frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "tools/stagesnap/stage_scene.h"

namespace {

StageScene* MakeScene(int sprites) {
  std::filesystem::current_path(TAZZO_BENCH_RUN_DIR);
  setenv("TAZZO_MSGBOX", "ok", 0);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  auto* scene = new StageScene(3.0f);
  std::string error;
  if (!scene->Load(L"draw_probe", &error)) {
    std::fprintf(stderr, "draw_bench: %s\n", error.c_str());
    std::exit(1);
  }
  MapLayer* main = scene->Map().FindLayer(L"main");
  for (int i = 0; i < sprites; ++i) {
    std::shared_ptr<Entity> e = scene->Entities()
                                    .CreateEntityAt(main, L"null", float(8 + (i * 37) % 624),
                                                    float(24 + (i * 53) % 320), 0, 0)
                                    .lock();
    if (!e) continue;
    e->sheet = L"sample";
    e->animation = (i % 5 == 0) ? L"sign" : L"walk";
    e->frame = i % 4;
  }
  for (int i = 0; i < 3; ++i) scene->Step();
  return scene;
}

void BM_StageFrameScale3(benchmark::State& state) {
  static StageScene* scene = MakeScene(500);
  StageFrameCounts counts;
  for (auto _ : state) {
    counts = scene->Draw(0.5f);
    scene->Renderer().context->Flush();  // the frame's GPU work is part of its cost
  }
  state.counters["draws"] = double(counts.draws);
  state.counters["quads"] = double(scene->Drawer().Counters().quads);
  state.counters["lightPasses"] = double(counts.lightPasses);
}
BENCHMARK(BM_StageFrameScale3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
