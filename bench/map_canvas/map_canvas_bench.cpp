// The map canvas on llvmpipe (Qt offscreen), in the sample data folder:
//  - CanvasFrame: one stopped frame of a 1280 x 720 canvas showing a 200 x 100 map with two full
//    tile layers of "sample", lighting on (both layers composited) and 200 preview entities
//    ("BF_orangebell" and the light "BF_pe_lightfade" in turn), read back and handed to the window
//    (ms per frame).
//  - PreviewStep: one preview step of a layer holding 1,000 "BF_orangebell" instances (tile
//    links, the layer step and the interpolation), as Redraw(true) runs it per layer.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "editor/map/map_editor.h"
#include "editor/shell/editor_controls.h"
#include "platform/mfc/mfc.h"

namespace {

int32_t Key(int32_t x, int32_t y) { return (y << 16) | x; }

CMapEditor& Editor() {
  static CMapEditor* editor = [] {
    std::filesystem::current_path(TAZZO_BENCH_RUN_DIR);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("TAZZO_MSGBOX", "ok", 0);
    static int argc = 1;
    static char name[] = "map_canvas_bench";
    static char* argv[] = {name, nullptr};
    mfc::StartApplication(argc, argv);
    RegisterShellResources();
    RegisterMapEditorResources();
    auto* e = new CMapEditor;
    e->Create(kMapEditorDialogId, nullptr);
    e->MoveWindow(0, 0, 1600, 1000);
    mfc::ProcessEvents();
    e->canvas.MoveWindow(0, 0, 1280, 720);
    e->canvas.renderer.syncInterval = 0;
    return e;
  }();
  return *editor;
}

// A 200 x 100 map "bench" with two full layers and `count` entities on the main layer.
void MakeMap(CMapEditor& e, int count, bool mixed) {
  e.canvas.ResetPreview();
  e.editedMap = MyMap{};
  e.editedMap.MapName = L"bench";
  e.editedMap.MapW = 200;
  e.editedMap.MapH = 100;
  for (const wchar_t* name : {L"main", L"bg"}) {
    MyMapLayer& layer = e.editedMap.layers[name];
    layer.PxaName = L"sample";
    layer.Order = name == std::wstring(L"main") ? 0 : 10;
    layer.DayLight = 0.6f;
    layer.LightConst = 0.5f;
    TileMap& tiles = layer.Tiles();
    for (int32_t y = 0; y < 100; ++y)
      for (int32_t x = 0; x < 200; ++x) tiles[Key(x, y)] = Key(1 + (x + y) % 3, 0);
  }
  MyMapLayer& main = e.editedMap.layers.at(L"main");
  for (int i = 0; i < count; ++i) {
    EntityLoad& entity = main.Entities()[i];
    entity.name = mixed && i % 2 ? L"BF_pe_lightfade" : L"BF_orangebell";
    entity.x = 2 + (i * 7) % 76;
    entity.y = 2 + (i * 3) % 40;
  }
  e.loadedName = L"bench";
  e.RefreshLayerList(L"main");
  e.RebuildTileGrids();
  e.canvas.ResetPreview();
}

void CanvasFrame(benchmark::State& state) {
  CMapEditor& e = Editor();
  MakeMap(e, 200, true);
  e.CheckDlgButton(CMapEditor::kLighting, BST_CHECKED);
  e.CheckDlgButton(CMapEditor::kEntityShapes, BST_CHECKED);
  e.canvas.view.scale = 2.0f;
  e.canvas.Redraw(false);  // instances and caches
  for (auto _ : state) {
    e.canvas.Redraw(false);  // presents: the frame is read back and handed to the window
    mfc::ProcessEvents();
  }
  state.counters["composites"] = double(e.canvas.lightComposites);
}
BENCHMARK(CanvasFrame)->Unit(benchmark::kMillisecond);

void PreviewStep(benchmark::State& state) {
  CMapEditor& e = Editor();
  MakeMap(e, 1000, false);
  e.canvas.Redraw(false);
  MyMapLayer& main = e.editedMap.layers.at(L"main");
  EntityRes& entities = e.canvas.entityRes;
  const TileSetLinks links = TileSetLinksOf(e.canvas.GetTileSet(main.PxaName));
  for (auto _ : state) {
    entities.AttachTileCollision(main, links);
    entities.UpdateLayer(main);
    entities.InterpolateLayer(main, 1.0f);
  }
  const EntityLayer* layer = entities.Layers().Find(&main);
  state.counters["entities"] =
      double(layer ? layer->objects.size() + layer->enemies.size() + layer->effects.size() : 0);
}
BENCHMARK(PreviewStep)->Unit(benchmark::kMicrosecond);

}  // namespace
