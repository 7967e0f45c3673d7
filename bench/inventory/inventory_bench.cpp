// Per frame on a headless renderer (llvmpipe here): the map overview of a 256 x 256-tile room at
// scale 3 (1920 x 1080) with every tile coloured (65,536 filled squares), and the inventory
// screen at scale 2 (1280 x 720) with 27 stacked slots (counts 10..36), both players' cursors
// and the page arrows, without icons and with 27 live icon entities drawn through the entity
// drawer from a sprite sheet. Runs in a scratch folder with the system shaders, a plain skin,
// tile set and icon sheet.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "engine/render/my_dx11_renderer.h"
#include "engine/resource/packed_data.h"
#include "engine/world/entity_drawer.h"
#include "engine/world/entity_res.h"
#include "engine/world/game_map.h"
#include "engine/world/pid_data.h"
#include "engine/world/pxa_data.h"
#include "entity/framework/entity.h"
#include "game/ui/game_msgbox.h"
#include "game/ui/item_system.h"
#include "game/ui/map_system.h"
#include "platform/image/image.h"

namespace {

namespace fs = std::filesystem;

// Fills all four channels with `value`. The target folder must already exist, as opening the
// stream does not create it; Scratch makes the folders first.
void WriteWebp(const std::filesystem::path& path, int width, int height, uint8_t value) {
  image::DecodedImage picture;
  picture.width = width;
  picture.height = height;
  picture.pixels.assign(size_t(width) * size_t(height) * 4, value);
  std::vector<uint8_t> webp;
  image::EncodeWebpLossless(picture, &webp);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(webp.data()), std::streamsize(webp.size()));
}

void Scratch() {
  static bool made = false;
  // Repeated calls, from either benchmark, must stop here: the working folder has changed by then,
  // and a relative shader path would no longer lead to the source folder.
  if (made) return;
  made = true;
  const fs::path root = fs::temp_directory_path() / ("tazzo_inv_bench_" + std::to_string(::getpid()));
  fs::create_directories(root / "data" / "shader");
  fs::create_directories(root / "data" / "map");
  fs::create_directories(root / "data" / "pxa");
  fs::create_directories(root / "data" / "msgbox");
  fs::create_directories(root / "data" / "pid");
  const char* source = std::getenv("TAZZO_SOURCE_DIR");
  const fs::path shaders = fs::path(source ? source : ".") / "data" / "shader";
  for (const auto& entry : fs::directory_iterator(shaders)) {
    fs::copy_file(entry.path(), root / "data" / "shader" / entry.path().filename(),
                  fs::copy_options::overwrite_existing);
  }
  WriteWebp(root / "data/msgbox/default.webp", 256, 320, 200);
  // The icons: a 16 x 16 cell with a second layer, two frames of 8 updates.
  WriteWebp(root / "data/pid/icons.webp", 32, 32, 120);
  // The sheets above are written through `root`, but the packed files below use "./data" paths, so
  // the folder has to be entered between the two.
  fs::current_path(root);
  // The three cells lie in the 32 x 32 sheet as top left, top right and bottom left. The first
  // layer alternates between the top two, and the second stays on the third. The file name and
  // "idle" are what the icon entities below ask for.
  PackedXmlFile::Write(
      L"./data/pid/icons.pid",
      L"<TileSet TileW=\"16\" TileH=\"16\"/><Pid>"
      L"<Rect id=\"1\" left=\"0\" right=\"16\" top=\"0\" bottom=\"16\"/>"
      L"<Rect id=\"2\" left=\"16\" right=\"32\" top=\"0\" bottom=\"16\"/>"
      L"<Rect id=\"3\" left=\"0\" right=\"16\" top=\"16\" bottom=\"32\"/></Pid>"
      L"<Ani><Animation Name=\"idle\" Speed=\"8\" Loop=\"true\"><Layer><Frame id=\"1\"/>"
      L"<Frame id=\"2\"/></Layer><Layer><Frame id=\"3\"/></Layer></Animation></Ani>");
  PackedXmlFile::Write(L"./data/map/big.pxm",
                       L"<Pxm MapName=\"Big\" MapW=\"256\" MapH=\"256\"><Layer Name=\"main\" "
                       L"LayerType=\"0\" Order=\"100\"/></Pxm>");
  // Lists the four tiles that the map benchmark lays, x 1 to 4 in row 0, each with a different
  // value.
  PackedXmlFile::Write(L"./data/pxa/big.pxa",
                       L"<Pxa><ID x=\"1\" y=\"0\" pxa=\"1\"/><ID x=\"2\" y=\"0\" pxa=\"2\"/>"
                       L"<ID x=\"3\" y=\"0\" pxa=\"17\"/><ID x=\"4\" y=\"0\" pxa=\"65\"/></Pxa>");
}

void BM_MapOverviewDraw(benchmark::State& state) {
  Scratch();
  // Built anew in each call but outside the timed loop, and after Scratch, so that the shaders are
  // found in the working folder.
  MyDX11Renderer renderer;
  renderer.InitHeadless(1920, 1080);
  EntityView view;
  view.scale = 3.0f;
  view.width = 1920.0f;
  view.height = 1080.0f;
  GameMap map;
  map.Load(L"big");
  PxaCache tileSets;
  MapLayer stage;
  stage.PxaName = L"big";
  for (int y = 0; y < 256; ++y) {
    // The key packs y into the high 16 bits and x into the low ones: x 3, y 2 gives 131075, and
    // its tile is 1 + 5 % 4 = 2. The values stay within 1 to 4, the tiles listed in big.pxa, and
    // tiles side by side or one above the other always differ.
    for (int x = 0; x < 256; ++x) stage.tileMap[(y << 16) | x] = 1 + (x + y) % 4;
  }
  std::shared_ptr<Entity> player = std::make_shared<Entity>();
  player->load.name = L"hero";
  // p2 stays empty, so the overview is drawn with one player present.
  std::weak_ptr<Entity> p1 = player, p2;
  MapSystem overview;
  // The links carry addresses of locals. These are declared before `overview` and so are destroyed
  // after it; keep that order when adding one.
  MapSystem::Links links;
  links.renderer = &renderer;
  links.view = &view;
  links.map = &map;
  links.tileSets = &tileSets;
  links.player1 = &p1;
  links.player2 = &p2;
  overview.Init(links);
  // Opened by setting the flags directly, with no input or update step, so each frame draws the
  // same state.
  overview.open = true;
  overview.marksVisible = true;
  for (auto _ : state) {
    renderer.Clear({0, 0, 0, 1});
    overview.Draw(&stage);
    renderer.Present();
  }
  state.counters["squares/frame"] = double(overview.squares);
}
BENCHMARK(BM_MapOverviewDraw)->Unit(benchmark::kMillisecond);

// state.range(0): 0 without icons, 1 with a live icon entity in every slot.
void BM_InventoryScreenDraw(benchmark::State& state) {
  const bool icons = state.range(0) != 0;
  Scratch();
  MyDX11Renderer renderer;
  renderer.InitHeadless(1280, 720);
  EntityView view;
  view.scale = 2.0f;
  view.width = 1280.0f;
  view.height = 720.0f;
  GameMsgbox box;
  EntityRes entities;
  entities.SetView(&view);
  PidCache sheets;
  // The drawer is built in both variants, but the item system receives it only when icons are on,
  // so the setup is otherwise the same.
  EntityDrawer drawer(entities, renderer, sheets);
  std::vector<std::shared_ptr<Entity>> iconEntities;
  std::shared_ptr<Entity> a = std::make_shared<Entity>(), b = std::make_shared<Entity>();
  a->load.name = L"hero";
  b->load.name = L"friend";
  std::weak_ptr<Entity> p1 = a, p2 = b;
  ItemSystem items;
  ItemSystem::Links links;
  links.renderer = &renderer;
  links.view = &view;
  links.mainMsgbox = &box;
  links.player1 = &p1;
  links.player2 = &p2;
  // Without icons these two links keep their default values, and the slots below get no icon
  // entity.
  if (icons) {
    links.entities = &entities;
    links.drawer = &drawer;
  }
  items.Init(links);
  // The slots refer to the item by the key "gem", and the definition's "icon_gem" is the name the
  // icon entities carry in load.name.
  items.RegisterItem(L"gem", ItemDef{L"icon_gem", L"", L"", true});
  for (int i = 0; i < kInventorySlots; ++i) {
    // Replaces the whole slot, so it has to come before the icon is set. The counts run from 10 in
    // the first slot to 36 in the twenty-seventh, so each has two digits to draw.
    items.slots[size_t(i)] = {L"gem", {}, 10 + i, false};
    if (!icons) continue;
    auto icon = std::make_shared<Entity>();
    icon->load.name = L"icon_gem";
    icon->sheet = L"icons";
    icon->animation = L"idle";
    // Even slots show the first frame and odd ones the second, 14 and 13 of the 27, so both cells
    // of the first layer are in use. Nothing in the loop updates the entities.
    icon->frame = i % 2;
    items.slots[size_t(i)].icon = icon;
    // The list holds a reference to each icon for the whole run and supplies the "icons" counter.
    // The move empties `icon`, so it comes after the slot has been given it.
    iconEntities.push_back(std::move(icon));
  }
  items.enabled = items.open = true;
  items.cursorX2 = 3;
  for (auto _ : state) {
    renderer.Clear({0, 0, 0, 1});
    items.Draw(1.0f);
    renderer.Present();
  }
  state.counters["icons"] = double(iconEntities.size());
  // Quads left out by culling are added to those drawn, so the figure is the number the icons ask
  // for, wherever they lie in the view. The drawer is new in this call and used only inside the
  // loop, so dividing by the iterations gives the number per frame.
  state.counters["quads/frame"] =
      double(drawer.Counters().quads + drawer.Counters().culledQuads) / double(state.iterations());
}
BENCHMARK(BM_InventoryScreenDraw)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
