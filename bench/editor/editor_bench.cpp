// The editor's drawing on llvmpipe (Qt offscreen):
//  - PresentPath: one 1280 x 720 frame of an editor window: cleared, 2000 pen cells drawn,
//    presented, read back and handed to the window (ms per frame).
//  - CanvasBackground: CanvasView::DrawCheckerboard plus DrawGrid over a view of 40000 visible
//    cells (200 x 200 cells of 4 pixels), submitted and waited for.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "editor/shell/canvas_view.h"
#include "editor/shell/editor_controls.h"
#include "platform/mfc/mfc.h"

namespace {

constexpr UINT kBenchWindowId = 700;

class BenchWindow : public CDialog {
 public:
  BenchWindow() : CDialog(kBenchWindowId) {}
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    renderer.Init(GetSafeHwnd());
    return TRUE;
  }
  MyDX11Renderer renderer;
};

BenchWindow& Window() {
  static BenchWindow* window = [] {
    std::filesystem::current_path(TAZZO_BENCH_RUN_DIR);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("TAZZO_MSGBOX", "ok", 0);
    static int argc = 1;
    static char name[] = "editor_bench";
    static char* argv[] = {name, nullptr};
    mfc::StartApplication(argc, argv);
    DialogTemplate t;
    t.caption = L"bench";
    t.cx = 100;
    t.cy = 100;
    t.resizable = true;
    mfc::RegisterDialogTemplate(kBenchWindowId, t);
    auto* w = new BenchWindow;
    w->Create(kBenchWindowId);
    w->ShowWindow(SW_SHOW);
    w->MoveWindow(0, 0, 1280, 720);
    mfc::ProcessEvents();
    w->renderer.Resize(1280, 720, false);
    w->renderer.syncInterval = 0;
    return w;
  }();
  return *window;
}

void PresentPath(benchmark::State& state) {
  BenchWindow& w = Window();
  MyDX11Renderer& r = w.renderer;
  for (auto _ : state) {
    r.Clear({0.1f, 0.1f, 0.1f, 1.0f});
    r.BeginPenBatch();
    for (int i = 0; i < 2000; ++i) {
      const float x = float((i * 37) % 1264), y = float((i * 53) % 704);
      r.AddPenFilledRect(DrawRect{x, x + 16, y, y + 16, 1.0f}, 0xFF000000u | uint32_t(i * 2654435761u));
    }
    r.FlushPenTriangles();
    r.Present();  // reads the frame back and hands it to the window
    mfc::ProcessEvents();
  }
}
BENCHMARK(PresentPath)->Unit(benchmark::kMillisecond);

void CanvasBackground(benchmark::State& state) {
  BenchWindow& w = Window();
  CanvasView view;
  view.owner = &w;
  view.renderer = &w.renderer;
  view.columns = 1000;
  view.tileCount = 1000 * 1000;
  view.tileW = view.tileH = 16;
  view.scale = 0.25f;  // 4 window pixels a cell
  view.viewW = 792;    // 198 + 2 columns and rows of margin: 200 x 200 = 40000 cells visited
  view.viewH = 792;
  int64_t cells = 0;
  for (auto _ : state) {
    view.DrawCheckerboard(0xFF808080u, 0xFFC0C0C0u);
    cells = int64_t(w.renderer.penVertices.size() / 6);
    view.DrawGrid(0xFFFF00FFu);
    w.renderer.ReadFramePixels();  // waits for the GPU work (a 1280 x 720 read back)
  }
  state.counters["cells"] = double(cells);
}
BENCHMARK(CanvasBackground)->Unit(benchmark::kMillisecond);

}  // namespace
