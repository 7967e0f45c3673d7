// The message box on a headless renderer (llvmpipe): microseconds per typed glyph at scale 1
// and 3 with and without the font cache, a rebuild that retypes 1,000 characters, and one
// frame's draw of a full box with a face-less frame, three lines and the yes/no box.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/render/my_dx11_renderer.h"
#include "engine/script/data/config_tables.h"
#include "engine/script/event_runner.h"
#include "engine/world/entity_res.h"
#include "game/ui/game_msgbox.h"
#include "platform/image/image.h"

namespace fs = std::filesystem;

namespace {

// A scratch folder with the shaders and a 48 x 160 skin, and one renderer for the process.
MyDX11Renderer& Renderer() {
  static MyDX11Renderer* renderer = [] {
    const fs::path folder = fs::temp_directory_path() / ("tazzo_msgbox_bench_" + std::to_string(::getpid()));
    fs::create_directories(folder / "data" / "shader");
    fs::create_directories(folder / "data" / "msgbox");
    for (const auto& entry : fs::directory_iterator(fs::path(TAZZO_BENCH_SOURCE_DIR) / "data" / "shader"))
      fs::copy_file(entry.path(), folder / "data" / "shader" / entry.path().filename(),
                    fs::copy_options::overwrite_existing);
    image::DecodedImage skin;
    skin.width = 48;
    skin.height = 160;
    skin.pixels.assign(size_t(48) * 160 * 4, 200);
    std::vector<uint8_t> webp;
    image::EncodeWebpLossless(skin, &webp);
    std::ofstream(folder / "data" / "msgbox" / "default.webp", std::ios::binary)
        .write(reinterpret_cast<const char*>(webp.data()), std::streamsize(webp.size()));
    fs::current_path(folder);
    static const std::string* kept = new std::string(folder.string());
    std::atexit([] {
      std::error_code ec;
      fs::current_path(fs::temp_directory_path(), ec);
      fs::remove_all(*kept, ec);
    });
    auto* r = new MyDX11Renderer;
    r->InitHeadless(1920, 1080);
    ConfigTables& config = GetConfigTables();
    config.hqFont = "DejaVuSans";
    config.pixelFont14 = {"DejaVuSans", 14};
    return r;
  }();
  return *renderer;
}

struct Bench {
  EntityView view;
  EventRunner runner;
  GameMsgbox box;
  explicit Bench(float scale) {
    view.scale = scale;
    view.width = 640.0f * scale;
    view.height = 360.0f * scale;
    box.Init(&Renderer(), &view, &runner, nullptr, nullptr);
    box.visible = true;
    box.instantText = true;
    box.RebuildTextures();
  }
};

// One glyph per iteration: font, glyph picture, texture, draw into the target.
void BM_TypedGlyph(benchmark::State& state) {
  Bench b(float(state.range(0)));
  b.box.cacheFonts = state.range(1) != 0;
  for (auto _ : state) {
    b.box.AddText(L"W", 0);
    b.box.Update();
    if (b.box.text.size() >= 40) {
      state.PauseTiming();
      b.box.ClearText();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_TypedGlyph)->Args({1, 1})->Args({1, 0})->Args({3, 1})->Args({3, 0})
    ->Unit(benchmark::kMicrosecond);

// A rebuild that retypes 1,000 characters (20 lines of 49 and their line breaks).
void BM_RebuildThousandCharacters(benchmark::State& state) {
  Bench b(2.0f);
  std::wstring text;
  while (text.size() < 1000) text += std::wstring(49, L'x') + L"\n";
  text.resize(1000);
  b.box.AddText(text, 0);
  b.box.Update();
  for (auto _ : state) b.box.RebuildTextures();
}
BENCHMARK(BM_RebuildThousandCharacters)->Unit(benchmark::kMillisecond);

// One frame's draw of a full box: frame, two targets, cursor, yes/no box.
void BM_DrawFullBox(benchmark::State& state) {
  Bench b(2.0f);
  b.box.AddText(L"first line\nsecond line\nthird line", 0);
  b.box.Update();
  b.box.choiceShown = true;
  b.runner.waitKey = 1;
  for (auto _ : state) {
    b.box.Draw(0.5f);
    Renderer().context->Flush();
  }
}
BENCHMARK(BM_DrawFullBox)->Unit(benchmark::kMicrosecond);

}  // namespace
