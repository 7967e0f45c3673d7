// GameUI::Update and GameUI::Draw per frame with both panels filled (six skills, item rows, air),
// 12 air bubbles alive and a boss bar whose chunk list holds the chunks of 10,000 hits (it grows
// until a reset). Draw runs on a headless 1280 x 720 renderer at scale 2 in a scratch folder with
// the system shaders and plain HUD sheets. Counters: bubbles, chunks, textured draw calls per frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/render/my_dx11_renderer.h"
#include "entity/framework/entity.h"
#include "game/ui/game_ui.h"
#include "platform/image/image.h"
#include "platform/win32/crt_rand.h"

namespace {

namespace fs = std::filesystem;

// Every byte of the picture, alpha included, is 200, so the sheet is one uniform, partly
// transparent grey. The folder above `path` is made here, so callers may name new ones.
void WriteSheet(const fs::path& path, int width, int height) {
  image::DecodedImage picture;
  picture.width = width;
  picture.height = height;
  picture.pixels.assign(size_t(width) * size_t(height) * 4, 200);
  std::vector<uint8_t> webp;
  image::EncodeWebpLossless(picture, &webp);
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(webp.data()),
                                              std::streamsize(webp.size()));
}

void Scratch() {
  static bool made = false;
  // The benchmark library can call a benchmark function several times while it settles the
  // iteration count. A second pass would resolve "." against the scratch folder entered below and
  // copy the shaders onto themselves, which copy_file reports as an error.
  if (made) return;
  made = true;
  const fs::path root = fs::temp_directory_path() / ("tazzo_hud_bench_" + std::to_string(::getpid()));
  fs::create_directories(root / "data" / "shader");
  const char* source = std::getenv("TAZZO_SOURCE_DIR");
  const fs::path shaders = fs::path(source ? source : ".") / "data" / "shader";
  for (const auto& entry : fs::directory_iterator(shaders)) {
    fs::copy_file(entry.path(), root / "data" / "shader" / entry.path().filename(),
                  fs::copy_options::overwrite_existing);
  }
  WriteSheet(root / "data/mcui/bench.webp", 272, 192);
  WriteSheet(root / "data/sys/ui.webp", 64, 140);
  WriteSheet(root / "data/sys/bosshpbar.webp", 384, 126);
  WriteSheet(root / "data/sys/bossdmgbar.webp", 336, 9);
  fs::current_path(root);
}

void Fill(PlayerStatusPanel& p) {
  p.uiName = L"bench";
  p.life = 25;
  p.showAir = true;
  p.air = 40;
  p.underWater = true;
  p.skillIcon = {0, 1, 2, 3, 4, 5};
  p.skillReady = {1.0f, 0.5f, 0.25f, 0.0f, 0.75f, 1.0f};
  p.itemRow = {1, 1, -1, 0, 2, 3};
}

// The order of the members matters: player2Ref is built from player2, and ui is given the
// addresses of view and player2Ref, so both are declared before it and outlive it. For the same
// reason a Hud must not be copied or moved once built.
struct Hud {
  EntityView view;
  std::shared_ptr<Entity> boss = std::make_shared<Entity>();
  std::shared_ptr<Entity> player2 = std::make_shared<Entity>();
  std::weak_ptr<Entity> player2Ref = player2;
  GameUI ui;
  Hud(MyDX11Renderer* renderer) {
    view.scale = 2;
    view.width = 1280;
    view.height = 720;
    ui.Init(renderer, &view, nullptr, &player2Ref);
    ui.Reset();
    ui.hudVisible = true;
    ui.player2Present = true;
    Fill(ui.player1Panel);
    Fill(ui.player2Panel);
    boss->life = 1000000;
    ui.bossLifeBar.SetTarget(boss, 1000);
    // One update follows each hit, so the bar meets the losses one by one. 10,000 hits of 37 take
    // 370,000 of the 1,000,000 life, which leaves the boss at 630,000 and still alive.
    for (int i = 0; i < 10000; ++i) {
      boss->life -= 37;
      ui.Update();
    }
    // Twelve bubbles, no more made meanwhile.
    ui.player1Panel.underWater = ui.player2Panel.underWater = false;
    for (const std::shared_ptr<Entity>& e : ui.uiEntityList) e->Remove();
    ui.Update();
    // The fixed seed makes whatever is drawn from this generator while the bubbles are made repeat
    // from run to run.
    win32::CrtSrand(1);
    for (int i = 0; i < 12; ++i) {
      // The countdown is set back to zero before each call, so no call has to wait for it, and no
      // update moves the earlier bubbles in between.
      ui.bubbleCountdown = 0;
      ui.player1Panel.underWater = true;
      ui.SpawnBubbles();
    }
    ui.player1Panel.underWater = false;
  }
  // Called after each measured update: a bubble whose y went below 0 is put back at 48, so rising
  // does not change the load over a long run.
  void KeepBubbles() {
    for (const std::shared_ptr<Entity>& e : ui.uiEntityList) {
      if (e->y < 0) e->y = 48;
    }
  }
};

void BM_GameUiUpdate(benchmark::State& state) {
  // Update is measured without a renderer, so no scratch folder is needed. The time includes the
  // short KeepBubbles loop.
  Hud hud(nullptr);
  for (auto _ : state) {
    hud.ui.Update();
    hud.KeepBubbles();
  }
  state.counters["bubbles"] = double(hud.ui.uiEntityList.size());
  state.counters["chunks"] = double(hud.ui.bossLifeBar.chunks.size());
}
BENCHMARK(BM_GameUiUpdate);

void BM_GameUiDraw(benchmark::State& state) {
  Scratch();
  // The renderer is kept between calls and started once, after Scratch has entered the folder with
  // the shaders. The Hud is new in each call, so its batch counts cover this call's frames only.
  static MyDX11Renderer renderer;
  if (!renderer.Started()) renderer.InitHeadless(1280, 720);
  Hud hud(&renderer);
  for (auto _ : state) {
    renderer.Clear({0, 0, 0, 1});
    hud.ui.Draw(0.5f);
    renderer.Present();
  }
  state.counters["chunks"] = double(hud.ui.bossLifeBar.chunks.size());
  state.counters["drawCalls/frame"] =
      double(hud.ui.batches + hud.ui.bossLifeBar.batches) / double(state.iterations());
}
BENCHMARK(BM_GameUiDraw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
