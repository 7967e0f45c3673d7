// One full stage frame at window scale 3 (1920 x 1080): the drawing probe map's tile layers
// (looping, parallax, main, a lit layer with its light pass) plus 500 sprites in the main
// layer, drawn and waited for. The CPU column is the whole process's CPU time per frame
// (llvmpipe rasterises on threads of its own, which wall time hides). Counters: draw calls,
// sprite quads and light passes per frame, and heap allocations per frame in the steady state
// (operator new; the GL driver's own allocations are not counted).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "bench/common/allocation_counter.h"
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
  scene->Draw(0.5f);  // first-use work (targets, shaders, textures) stays out of the figures
  return scene;
}

void BM_StageFrameScale3(benchmark::State& state) {
  static StageScene* scene = MakeScene(500);
  StageFrameCounts counts;
  uint64_t allocations = 0;
  for (auto _ : state) {
    const uint64_t before = bench::AllocationCount();
    counts = scene->Draw(0.5f);
    scene->Renderer().context->Flush();  // the frame's GPU work is part of its cost
    allocations += bench::AllocationCount() - before;
  }
  state.counters["draws"] = double(counts.draws);
  state.counters["quads"] = double(scene->Drawer().Counters().quads);
  state.counters["lightPasses"] = double(counts.lightPasses);
  state.counters["allocs_per_frame"] =
      state.iterations() ? double(allocations) / double(state.iterations()) : 0.0;
}
BENCHMARK(BM_StageFrameScale3)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
