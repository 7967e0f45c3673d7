// The stage drawn headless on the drawing probe map (tests/probe_data/map/draw_probe.pxm.xml, run
// in the probe folder) at scale 1:
// stagesnap against the checked-in picture, draw calls per frame, light passes, parallax
// alignment, sprite placement, draw levels and entity shaders; stagesnap on maps written by the
// tests (damaged looping layers, a walker on a floor).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/resource/parallax.h"
#include "platform/image/image.h"
#include "platform/win32/message_box.h"
#include "platform/win32/text.h"
#include "tools/stagesnap/stage_scene.h"

namespace {

namespace fs = std::filesystem;
using Rgb = std::array<int, 3>;

std::vector<uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

Rgb At(const std::vector<uint8_t>& pixels, int width, int x, int y) {
  const uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
  return {p[0], p[1], p[2]};
}

// The bounding box {left, top, right, bottom} (inclusive) of the pixels of `colour` inside the
// window from (x0, y0) to (x1, y1), exclusive; all -1 when there are none.
using Box = std::array<int, 4>;
Box ColourBox(const std::vector<uint8_t>& pixels, int width, Rgb colour, int x0, int y0, int x1,
              int y1) {
  Box box{-1, -1, -1, -1};
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (At(pixels, width, x, y) != colour) continue;
      if (box[0] < 0) box = {x, y, x, y};
      box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
    }
  }
  return box;
}

// The one scene of the process: the probe map, stepped 10 frames.
StageScene& Scene() {
  static StageScene* scene = [] {
    auto* s = new StageScene(1.0f);
    std::string error;
    EXPECT_TRUE(s->Load(L"draw_probe", &error)) << error;
    for (int i = 0; i < 10; ++i) s->Step();
    return s;
  }();
  return *scene;
}

MapLayer& LayerNamed(const wchar_t* name) {
  MapLayer* layer = Scene().Map().FindLayer(name);
  EXPECT_NE(layer, nullptr);
  return *layer;
}

// A sprite of the sample sheet's "sign" placed in the main layer: a 32 x 16 frame at offset
// (-8, 0), so drawn from (x - 16, y - 8) to (x + 16, y + 8); a blue (40a0e0) rim of 4 pixels round
// a white middle.
std::shared_ptr<Entity> AddSign(float x, float y) {
  std::shared_ptr<Entity> e =
      Scene().Entities().CreateEntityAt(&LayerNamed(L"main"), L"null", x, y, 0, 0).lock();
  EXPECT_TRUE(e);
  e->sheet = L"sample";
  e->animation = L"sign";
  return e;
}

constexpr Rgb kSign = {0x40, 0xa0, 0xe0};

int RunStagesnap(const std::string& arguments, std::string* output) {
  const std::string program = std::string(std::getenv("TAZZO_RUN_DIR")) + "/stagesnap";
  FILE* pipe = popen(("'" + program + "' " + arguments + " 2>/dev/null").c_str(), "r");
  if (!pipe) return -1;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe)) *output += buffer;
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(StageSnapshot, MatchesTheReferencePicture) {
  const fs::path out = fs::temp_directory_path() / ("draw_probe_" + std::to_string(::getpid()) + ".png");
  std::string output;
  ASSERT_EQ(RunStagesnap("--map draw_probe --frames 10 --scale 1 --out " + out.string(), &output), 0);
  EXPECT_NE(output.find("\"draws\": 10,"), std::string::npos) << output;
  const std::vector<uint8_t> got = ReadAll(out), want = ReadAll(std::getenv("TAZZO_DRAW_REFERENCE"));
  fs::remove(out);
  image::DecodedImage a, b;
  std::string error;
  ASSERT_TRUE(image::DecodePicture(got.data(), got.size(), &a, &error)) << error;
  ASSERT_TRUE(image::DecodePicture(want.data(), want.size(), &b, &error)) << error;
  ASSERT_EQ(a.width, 640);
  ASSERT_EQ(a.height, 360);
  ASSERT_EQ(a.width, b.width);
  ASSERT_EQ(a.height, b.height);
  int worst = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) worst = std::max(worst, std::abs(a.pixels[i] - b.pixels[i]));
  EXPECT_LE(worst, 3) << "llvmpipe blending may differ by a step or two, no more";

  // The picture guards the rest; the sprites' places are stated. Every frame is centred on its
  // entity (tile centre): the "walk" entities of tiles (3, 18), (5, 18) and (7, 18) show their
  // second frame (Speed 6, ten steps; colour e06040) over 16 c .. 16 c + 15 by 288..303, the
  // "sign" of tile (10, 19) its 32 x 16 frame over 152..183 by 304..319.
  for (int column : {3, 5, 7}) {
    EXPECT_EQ(ColourBox(a.pixels, a.width, {0xe0, 0x60, 0x40}, 16 * column - 16, 260, 16 * column + 32, 320),
              (Box{16 * column, 288, 16 * column + 15, 303}))
        << "walk on column " << column;
  }
  EXPECT_EQ(ColourBox(a.pixels, a.width, kSign, 130, 280, 210, 340), (Box{152, 304, 183, 319}));
}

TEST(StageSnapshot, SampleRoomDrawsItsBackLayerBehind) {
  // The map draws its layers in descending Order, the greatest first, furthest back: the sample
  // room's "back" checker (Order 150, opaque 3a2f4a cells) lies behind "main" (Order 100). Where
  // a half-transparent platform tile of main (3a5aaa, alpha 128) covers a checker cell, at tile
  // (24, 9), the platform is blended over the checker: 3a5aaa * 128/255 + 3a2f4a * 127/255.
  const fs::path out = fs::temp_directory_path() / ("sample_room_" + std::to_string(::getpid()) + ".png");
  std::string output;
  ASSERT_EQ(RunStagesnap("--map sample_room --out " + out.string(), &output), 0);
  const std::vector<uint8_t> bytes = ReadAll(out);
  fs::remove(out);
  image::DecodedImage frame;
  std::string error;
  ASSERT_TRUE(image::DecodePicture(bytes.data(), bytes.size(), &frame, &error)) << error;
  const Rgb blended = At(frame.pixels, frame.width, 24 * 16 + 8, 9 * 16 + 8);
  const Rgb expected = {0x3a, 69, 122};
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(blended[c], expected[c], 1) << "channel " << c;
  EXPECT_EQ(At(frame.pixels, frame.width, 3 * 16 + 8, 8), (Rgb{0x3a, 0x2f, 0x4a}));  // checker alone
}

TEST(StageSnapshot, BadCommandLinesFailWithCodeTwo) {
  const char* cases[] = {
      "--map draw_probe",                                  // no --out
      "--out /tmp/x.png",                                  // no --map
      "--map draw_probe --scale 0 --out /tmp/x.png",       // scale out of range
      "--map draw_probe --frames -1 --out /tmp/x.png",     // negative frames
      "--map draw_probe --colour red --out /tmp/x.png",    // unknown option
      "--map no_such_map --out /tmp/stagesnap_none.png",   // map that does not load
  };
  for (const char* arguments : cases) {
    std::string output;
    EXPECT_EQ(RunStagesnap(arguments, &output), 2) << arguments;
  }
  EXPECT_FALSE(fs::exists("/tmp/stagesnap_none.png"));
}

// A scratch folder whose data folder is the probe folder's with maps of its own, where stagesnap
// draws maps written by the test.
class ScratchMaps {
 public:
  ScratchMaps()
      : run_(std::getenv("TAZZO_RUN_DIR")),
        dir_(fs::temp_directory_path() / ("stagesnap_maps_" + std::to_string(::getpid()))) {
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "data" / "map");
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::current_path() / "data")) {
      const fs::path name = entry.path().filename();
      if (name != "map") fs::create_symlink(entry.path(), dir_ / "data" / name);
    }
  }
  ~ScratchMaps() { fs::remove_all(dir_); }

  // Packs the map text as "./data/map/<name>.pxm"; false when the packer fails.
  bool Write(const std::string& name, const std::string& xml) {
    const fs::path source = dir_ / (name + ".xml");
    std::ofstream(source) << xml;
    const fs::path packed = dir_ / "data" / "map" / (name + ".pxm");
    return std::system(("'" + (run_ / "pxpack").string() + "' pack-xml '" + source.string() + "' '" +
                        packed.string() + "'")
                           .c_str()) == 0;
  }
  // Runs stagesnap on the map for `frames` steps at scale 1 and decodes its picture; false (with
  // its output in `log`) when it does not end with code 0 or the picture does not decode.
  bool Snap(const std::string& name, int frames, image::DecodedImage* picture, std::string* log) {
    const fs::path out = dir_ / (name + ".png");
    FILE* pipe = popen(("cd '" + dir_.string() + "' && '" + (run_ / "stagesnap").string() +
                        "' --map " + name + " --frames " + std::to_string(frames) + " --out '" +
                        out.string() + "' 2>&1")
                           .c_str(),
                       "r");
    if (!pipe) return false;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) *log += buffer;
    const int status = pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    const std::vector<uint8_t> bytes = ReadAll(out);
    return image::DecodePicture(bytes.data(), bytes.size(), picture, log);
  }

 private:
  fs::path run_, dir_;
};

// Looping layers of damaged maps: a stray cell far away (cell keys reach 65535) makes the pattern
// huge. The drawing visits only the cells that can reach the view, and shows what the layer's
// walk (row by row from the first pattern repeat, stopping for good at the first cell with
// c + r * MapW >= MapW * MapH) puts on screen.
TEST(StageSnapshot, DamagedLoopingLayersDrawOnlyWhatReachesTheView) {
  constexpr Rgb kSky = {0x28, 0x1c, 0x48}, kNone = {0, 0, 0};
  struct Probe {
    int x, y;
    Rgb colour;
  };
  struct Case {
    const char* name;
    const char* loop;   // the looping attributes
    const char* cells;  // "x,y x,y ...": pattern cells, each showing the sky tile
    int frames;
    std::vector<Probe> probes;
  };
  // MapW 40 and MapH 23 (the stop at 920); camera at the map's top-left, scale 1 (640 x 360).
  const Case cases[] = {
      // Both loops, pattern 65536 x 65536: rows from -65536 and columns from -65536, stop at row
      // 22 column 40. On screen only the pattern cell (0, 0), at (0, 0).
      {"both", "LoopH=\"true\" LoopV=\"true\"", "0,0 65535,65535", 0,
       {{8, 8, kSky}, {24, 8, kNone}, {8, 24, kNone}, {100, 100, kNone}}},
      // LoopV only: rows from -65536, columns once over 0..65535; the walk stops in row -1615
      // (65535 - 1615 * 40 >= 920), above the screen: nothing is drawn.
      {"vertical", "LoopV=\"true\"", "0,0 65535,65535", 0, {{8, 8, kNone}, {100, 100, kNone}}},
      // LoopH only: columns from -65536, rows once over 0..65535, stop at row 22 column 40.
      {"horizontal", "LoopH=\"true\"", "0,0 65535,65535", 0,
       {{8, 8, kSky}, {24, 8, kNone}, {8, 24, kNone}}},
      // Both loops scrolled 5 pixels down (SpeedV 0.5, ten steps), pattern 1 x 65536: row -1 shows
      // pattern row 65535 at y -11..4, row 0 pattern row 0 at 5..20, both across the screen.
      {"scrolled", "LoopH=\"true\" LoopV=\"true\" SpeedV=\"0.5\"", "0,0 0,65535", 10,
       {{100, 2, kSky}, {600, 12, kSky}, {100, 28, kNone}}},
  };
  ScratchMaps maps;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string tiles;
    std::istringstream cells(c.cells);
    for (std::string cell; cells >> cell;) {
      const size_t comma = cell.find(',');
      tiles += "    <ID pxmX=\"" + cell.substr(0, comma) + "\" pxmY=\"" + cell.substr(comma + 1) +
               "\" pxaX=\"6\" pxaY=\"0\"/>\n";
    }
    ASSERT_TRUE(maps.Write(c.name,
                           std::string("<Pxm MapName=\"LoopProbe\" MapW=\"40\" MapH=\"23\">\n") +
                               "  <Layer Visiable=\"true\" Name=\"sky\" PxaName=\"draw_tiles\" "
                               "LayerType=\"2\" Order=\"300\" Color=\"4294967295\" " +
                               c.loop + ">\n" + tiles + "  </Layer>\n" +
                               "  <Layer Visiable=\"true\" Name=\"main\" PxaName=\"draw_tiles\" "
                               "LayerType=\"0\" Order=\"100\" Color=\"4294967295\"/>\n</Pxm>\n"));
    image::DecodedImage frame;
    std::string log;
    ASSERT_TRUE(maps.Snap(c.name, c.frames, &frame, &log)) << log;
    for (const Probe& p : c.probes) {
      EXPECT_EQ(At(frame.pixels, frame.width, p.x, p.y), p.colour) << "at " << p.x << ", " << p.y;
    }
  }
}

TEST(StageSnapshot, WalkerStandsOnTheFloor) {
  // The walker's box reaches 8 pixels below its position. Placed on tile (5, 5) (x 88, y 88) over
  // a floor of solid tiles in row 10 (top y 160), it falls and comes to rest at y 152; its 16 x 16
  // "walk" frame at offset (0, 0) then covers 80..95 x 144..159, its last row right above the
  // floor.
  std::string floor;
  for (int column = 0; column < 40; ++column) {
    floor += "    <ID pxmX=\"" + std::to_string(column) + "\" pxmY=\"10\" pxaX=\"4\" pxaY=\"2\"/>\n";
  }
  ScratchMaps maps;
  ASSERT_TRUE(maps.Write("walker_floor",
                         "<Pxm MapName=\"WalkerFloor\" MapW=\"40\" MapH=\"23\">\n"
                         "  <Layer Visiable=\"true\" Name=\"main\" PxaName=\"sample\" LayerType=\"0\" "
                         "Order=\"100\" Color=\"4294967295\">\n" +
                             floor + "    <ENT name=\"sys_walker\" x=\"5\" y=\"5\"/>\n  </Layer>\n</Pxm>\n"));
  image::DecodedImage frame;
  std::string log;
  ASSERT_TRUE(maps.Snap("walker_floor", 40, &frame, &log)) << log;
  EXPECT_EQ(ColourBox(frame.pixels, frame.width, {0xe0, 0x40, 0x40}, 40, 40, 140, 220),
            (Box{80, 144, 95, 159}));
}

TEST(StageDraw, LoopingLayerVisitsOnlyTheCellsInView) {
  // The sky turned into a pattern of two cells, (0, 0) and a stray (65535, 65535): 65536 cells
  // wide and high. Unscrolled, with the camera at the origin, the view holds rows 0..22 and
  // columns 0..39 (920 cells, before the stop at row 22 column 40); of the pattern only (0, 0)
  // lands there. Every other repeat of a pattern cell lies far outside and is not drawn; with
  // LoopV only the walk stops in row -1615, before the view, and nothing is drawn at all.
  StageScene& scene = Scene();
  MapLayer& sky = LayerNamed(L"sky");
  const MapLayer saved = sky;
  sky.tileMap.clear();
  sky.tileMap[MakeCellKey(0, 0)] = MakeCellKey(6, 0);
  sky.tileMap[MakeCellKey(65535, 65535)] = MakeCellKey(6, 0);
  sky.loopX = sky.loopPrevX = sky.loopY = sky.loopPrevY = 0.0f;
  struct Case {
    bool loopH, loopV;
    uint64_t visited, drawn;
  };
  const Case cases[] = {{true, true, 920, 1}, {false, true, 0, 0}, {true, false, 920, 1}};
  MapDrawer& tiles = scene.Stage().Tiles();
  for (const Case& c : cases) {
    sky.LoopH = c.loopH;
    sky.LoopV = c.loopV;
    tiles.ResetCounters();
    tiles.DrawLoopLayer(sky, 1.0f);
    EXPECT_EQ(tiles.Counters().loopCells, c.visited) << "LoopH " << c.loopH << " LoopV " << c.loopV;
    EXPECT_EQ(tiles.Counters().tiles, c.drawn) << "LoopH " << c.loopH << " LoopV " << c.loopV;
  }
  sky = saved;
}

TEST(StageDraw, OneDrawPerTileLayerAndPerSheetOfEachPass) {
  StageScene& scene = Scene();
  const StageFrameCounts before = scene.Draw();
  // sky, far, main back + front, dark back; three sprite batches (main objects, dark objects,
  // the lights); the rectangle light's triangles; one composite of the lit layer.
  EXPECT_EQ(before.draws, 10u);
  EXPECT_EQ(before.tileBatches, 5u);
  EXPECT_EQ(before.spriteBatches, 3u);
  EXPECT_EQ(before.penDraws, 1u);
  EXPECT_EQ(before.lightPasses, 1u);

  // Forty more sprites of the same sheet in the same list: still one batch.
  std::vector<std::shared_ptr<Entity>> added;
  for (int i = 0; i < 40; ++i) added.push_back(AddSign(float(16 + 12 * i), 40.0f));
  const StageFrameCounts after = scene.Draw();
  EXPECT_EQ(after.draws, before.draws);
  // + four main sprites, one lit-layer sprite and the one light that reaches the lit layer
  EXPECT_EQ(scene.Drawer().Counters().quads, 40u + 4u + 1u + 1u);
  for (auto& e : added) EntityRes::DeleteEntity(e);
  scene.Step();
}

TEST(StageDraw, DayLightOneSkipsTheLightPass) {
  MapLayer& dark = LayerNamed(L"dark");
  dark.DayLight = 1.0f;
  const StageFrameCounts counts = Scene().Draw();
  dark.DayLight = 0.5f;
  EXPECT_EQ(counts.lightPasses, 0u);
  EXPECT_EQ(counts.draws, 7u);  // no light sprites, no light geometry, no composite
}

TEST(StageDraw, LitLayerIsDarkerAndLightsBrighten) {
  StageScene& scene = Scene();
  scene.Draw();
  const std::vector<uint8_t> pixels = scene.Pixels();
  const int w = int(scene.Width());
  const Rgb unlit = At(pixels, w, 4 * 16 + 10, 13 * 16 + 10);   // wall of the main layer
  const Rgb shaded = At(pixels, w, 25 * 16 + 10, 18 * 16 + 10); // same wall, lit layer, no light
  const Rgb lit = At(pixels, w, 29 * 16 + 10, 12 * 16 + 10);    // under the round light
  EXPECT_EQ(unlit, (Rgb{0x5c, 0x68, 0x88}));
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(shaded[c], unlit[c] / 2, 2) << "channel " << c;  // day light 0.5
    EXPECT_GT(lit[c], shaded[c] + 20) << "channel " << c;
  }
}

// The light pass clears and composites only what the lit layer drew; nothing drawn by an
// earlier pass may survive into a later one.
TEST(StageDraw, LightPassCoversWhatTheLitLayerDrew) {
  StageScene& scene = Scene();
  scene.Draw();
  // The dark layer's tiles fill columns 24..38 and rows 7..19 (its sprite lies inside them):
  // pixels 384..623 x 112..319, with the one pixel of margin the renderer adds on each side.
  const DrawnBounds& drawn = scene.Stage().StageDrawn();
  EXPECT_EQ((std::array<int, 4>{drawn.left, drawn.top, drawn.right, drawn.bottom}),
            (std::array<int, 4>{383, 111, 625, 321}));
  EXPECT_FALSE(scene.Stage().LightDrawn().Empty());

  // The round light hidden: the wall under it is as dark as the rest of the lit layer.
  const int w = int(scene.Width());
  const Rgb unlit = At(scene.Pixels(), w, 4 * 16 + 10, 13 * 16 + 10);
  std::shared_ptr<Entity> round;
  for (const auto& e : scene.Entities().GetEntityLayer(LayerNamed(L"dark")).effects)
    if (e->isLight && std::lround(e->x) == 29 * 16 + 8 && std::lround(e->y) == 12 * 16 + 8) round = e;
  for (const auto& e : scene.Entities().GetEntityLayer(LayerNamed(L"dark")).objects)
    if (e->isLight && std::lround(e->x) == 29 * 16 + 8 && std::lround(e->y) == 12 * 16 + 8) round = e;
  ASSERT_TRUE(round);
  round->hidden = 1;
  scene.Draw();
  round->hidden = 0;
  const Rgb under = At(scene.Pixels(), w, 29 * 16 + 10, 12 * 16 + 10);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(under[c], unlit[c] / 2, 2) << "channel " << c;

  // The lit layer moved 100 pixels left by the camera and back: the frame is the first one.
  scene.Draw();
  const std::vector<uint8_t> first = scene.Pixels();
  const float cameraX = scene.View().cameraX;
  scene.View().cameraX = cameraX + 100.0f;
  scene.Draw();
  EXPECT_EQ(scene.Stage().StageDrawn().left, 283);
  scene.View().cameraX = cameraX;
  scene.Draw();
  EXPECT_EQ(scene.Pixels(), first);
}

TEST(StageDraw, StageDrawersOfOneRendererShareLightTargetsMadeWhenFirstNeeded) {
  StageScene& scene = Scene();
  scene.Draw();
  const std::vector<uint8_t> first = scene.Pixels();
  {
    StageDrawer other(scene.Renderer(), scene.View(), scene.Map(), scene.Entities(),
                      scene.Drawer(), scene.TileSets());
    EXPECT_EQ(other.StageBuffer().texture, scene.Stage().StageBuffer().texture);
    EXPECT_EQ(other.EntityLight().texture, scene.Stage().EntityLight().texture);
    // The other drawer's pass, with the camera elsewhere, uses the same targets.
    scene.View().cameraY += 40.0f;
    other.Draw(1.0f);
    scene.View().cameraY -= 40.0f;
  }
  scene.Draw();
  EXPECT_EQ(scene.Pixels(), first);

  // A resize to another size lets the targets go; the next light pass makes them at the
  // renderer's size, zeroed, with the light target cleared to its colour.
  scene.Stage().Resize(320, 180);
  EXPECT_FALSE(scene.Stage().StageBuffer().texture);
  scene.Draw();
  ASSERT_TRUE(scene.Stage().StageBuffer().texture);
  EXPECT_EQ(scene.Stage().StageBuffer().width, int(scene.Width()));
  EXPECT_EQ(scene.Stage().EntityLight().height, int(scene.Height()));
  EXPECT_EQ(scene.Pixels(), first);
}

TEST(StageDraw, ColourShiftOfTheLitLayer) {
  // A hue shift of 120 degrees turns the wall 5c6888 into 885c68, then the day light halves it.
  MapLayer& dark = LayerNamed(L"dark");
  dark.tinyHSV_H = 120.0f;
  Scene().Draw();
  dark.tinyHSV_H = 0.0f;
  const Rgb shifted = At(Scene().Pixels(), int(Scene().Width()), 25 * 16 + 10, 18 * 16 + 10);
  const Rgb expected = {0x88 / 2, 0x5c / 2, 0x68 / 2};
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(shifted[c], expected[c], 2) << "channel " << c;
}

TEST(StageDraw, ParallaxLayerFollowsItsFactor) {
  StageScene& scene = Scene();
  MapLayer& far = LayerNamed(L"far");  // green row: cells 2..8 of row 5
  const float saved = far.Far;
  const float cameraX = 37.5f, cameraY = 11.25f;
  for (float farValue : {0.0f, 16.0f, -8.0f}) {
    far.Far = farValue;
    scene.View().cameraX = cameraX;
    scene.View().cameraY = cameraY;
    scene.Draw();
    const std::vector<uint8_t> pixels = scene.Pixels();
    const float k = ParallaxScale(farValue);
    const int right = 9 * 16 - int(std::floor(cameraX * k));  // first column past the row
    const int top = 5 * 16 - int(std::floor(cameraY * k));
    if (farValue == 0.0f) {
      // Far 0 moves with the camera exactly as the main layer does.
      EXPECT_EQ(right, 9 * 16 - int(std::floor(cameraX)));
      EXPECT_EQ(top, 5 * 16 - int(std::floor(cameraY)));
    }
    const int w = int(scene.Width());
    EXPECT_EQ(At(pixels, w, right - 1, top), (Rgb{0x3c, 0x7a, 0x3c})) << "Far " << farValue;
    EXPECT_EQ(At(pixels, w, right, top), (Rgb{0, 0, 0})) << "Far " << farValue;
    EXPECT_EQ(At(pixels, w, right - 1, top - 1), (Rgb{0, 0, 0})) << "Far " << farValue;
  }
  far.Far = saved;
  scene.View().cameraX = scene.View().cameraY = 0.0f;
}

TEST(StageDraw, HorizontalLoopFitsTheMapHeight) {
  // The sky's pattern: cells (0,0) and (2,0) of row 0, (1,1) and (3,1) of row 1, scrolled 5 px to
  // the right after ten steps; the map (368 px) is taller than the 360 px view.
  StageScene& scene = Scene();
  MapLayer& sky = LayerNamed(L"sky");
  constexpr Rgb kSky = {0x28, 0x1c, 0x48};
  struct Case {
    bool loopNeg;
    float viewHeight;  // the view's height in pixels as the drawing reads it
    int y;             // probed row at x = 18 (column 0 of the pattern)
    bool sky;
  };
  const Case cases[] = {
      {false, 360.0f, 10, true},   // row 0 at 0..15
      {true, 360.0f, 2, true},     // drawn as if the camera were 8 px lower: row 0 at -8..7
      {true, 360.0f, 10, false},   // row 1 at 8..23 has no cell in column 0
      {false, 400.0f, 10, false},  // a view taller than the map centres it: row 0 at 16..31
      {false, 400.0f, 20, true},
  };
  for (const Case& c : cases) {
    sky.LoopNeg = c.loopNeg;
    scene.View().height = c.viewHeight;
    scene.Draw();
    const Rgb p = At(scene.Pixels(), int(scene.Width()), 18, c.y);
    EXPECT_EQ(p == kSky, c.sky) << "LoopNeg " << c.loopNeg << " height " << c.viewHeight << " y " << c.y;
  }
  sky.LoopNeg = false;
  scene.View().height = float(scene.Height());
}

TEST(StageDraw, ClipZoneCutsTheLayerInItsCamera) {
  StageScene& scene = Scene();
  MapLayer& far = LayerNamed(L"far");  // green row: x 32..143, y 80..95
  far.EnableClipZone = true;
  far.ClipLeft = 64.0f;
  far.ClipRight = 96.0f;
  far.ClipUp = 0.0f;
  far.ClipDown = 360.0f;
  scene.Draw();
  far.EnableClipZone = false;
  const std::vector<uint8_t> pixels = scene.Pixels();
  const int w = int(scene.Width());
  EXPECT_EQ(At(pixels, w, 63, 85), (Rgb{0, 0, 0}));
  EXPECT_EQ(At(pixels, w, 64, 85), (Rgb{0x3c, 0x7a, 0x3c}));
  EXPECT_EQ(At(pixels, w, 95, 85), (Rgb{0x3c, 0x7a, 0x3c}));
  EXPECT_EQ(At(pixels, w, 96, 85), (Rgb{0, 0, 0}));
  // The scissor is the whole target again for the layers after it.
  EXPECT_EQ(At(pixels, w, 4 * 16 + 10, 13 * 16 + 10), (Rgb{0x5c, 0x68, 0x88}));
}

TEST(StageDraw, TileAttributeOverlayCoversTiledCellsOnly) {
  StageScene& scene = Scene();
  scene.Draw();
  const std::vector<uint8_t> before = scene.Pixels();
  scene.Stage().Tiles().DrawTileAttributes(LayerNamed(L"main"));
  const std::vector<uint8_t> after = scene.Pixels();
  const int w = int(scene.Width());
  EXPECT_NE(At(after, w, 50, 330), At(before, w, 50, 330));  // ground (attribute 65)
  EXPECT_NE(At(after, w, 16 * 16 + 6, 19 * 16 + 6), At(before, w, 16 * 16 + 6, 19 * 16 + 6));  // water (96)
  EXPECT_NE(At(after, w, 50, 330), At(after, w, 16 * 16 + 6, 19 * 16 + 6));  // one cell per attribute
  EXPECT_EQ(At(after, w, 74, 218), At(before, w, 74, 218));  // wall: attribute 0 shows nothing
  EXPECT_EQ(At(after, w, 300, 40), At(before, w, 300, 40));  // no tile
}

TEST(StageDraw, DebugOutlinesByListAndSide) {
  StageScene& scene = Scene();
  std::shared_ptr<Entity> sign = AddSign(328.0f, 88.0f);  // box 320..336 x 80..96
  scene.Draw();
  scene.Drawer().DrawDebugBoxes(LayerNamed(L"main"));
  const std::vector<uint8_t> pixels = scene.Pixels();
  bool outlined = false;
  for (int y = 79; y <= 81; ++y) outlined = outlined || At(pixels, int(scene.Width()), 328, y) == Rgb{0, 255, 0};
  EXPECT_TRUE(outlined) << "objects are outlined in green";
  EntityRes::DeleteEntity(sign);
  scene.Step();
}

TEST(StageDraw, TextsOfEntitiesAndTheRoomName) {
  StageScene& scene = Scene();
  std::shared_ptr<Entity> label =
      scene.Entities().CreateEntityAt(&LayerNamed(L"main"), L"null", 328.0f, 88.0f, 0, 0).lock();
  ASSERT_TRUE(label);
  label->load.eid = L"HELLO";
  label->load.flags[kFlagText] = 1;
  auto whiteNear = [&](bool expected) {
    const std::vector<uint8_t> pixels = scene.Pixels();
    int white = 0;
    for (int y = 80; y < 100; ++y)
      for (int x = 320; x < 380; ++x) white += At(pixels, int(scene.Width()), x, y) == Rgb{255, 255, 255};
    EXPECT_EQ(white > 0, expected);
  };
  scene.Draw();
  whiteNear(false);  // no text font: no text
  scene.Drawer().SetTextFont(scene.Renderer().OpenFont("DejaVuSans", 12));
  scene.Draw();
  whiteNear(true);  // the eid at (x - 8, y - 8) in the layer's colour
  scene.Drawer().SetTextFont(nullptr);
  EntityRes::DeleteEntity(label);
  scene.Step();

  MapDrawer& tiles = scene.Stage().Tiles();
  tiles.SetRoomNameFont("wqy-microhei");
  tiles.RebuildRoomNameTexture();  // no room name yet: nothing
  EXPECT_FALSE(tiles.RoomNameTexture().texture);
  tiles.SetRoomName(L"旧码头");
  tiles.RebuildRoomNameTexture();
  EXPECT_TRUE(tiles.RoomNameTexture().srv);
  EXPECT_GT(tiles.RoomNameTexture().width, 24);  // three glyphs of a 12-point font
  EXPECT_GE(tiles.RoomNameTexture().height, 12);
}

TEST(StageDraw, SheetsOfLargerTilesDrawAtMapSize) {
  // A 32-pixel block of a sheet with TileW 32 covers 16 map pixels, scaled or shrunk first.
  StageScene& scene = Scene();
  for (const wchar_t* sheet : {L"draw_half", L"draw_half_ia"}) {
    std::shared_ptr<Entity> block =
        scene.Entities().CreateEntityAt(&LayerNamed(L"main"), L"null", 328.0f, 88.0f, 0, 0).lock();
    ASSERT_TRUE(block);
    block->sheet = sheet;
    block->animation = L"block";
    scene.Draw();
    const std::vector<uint8_t> pixels = scene.Pixels();
    int first = -1, last = -1;
    for (int x = 300; x < 360; ++x) {
      if (At(pixels, int(scene.Width()), x, 88) == Rgb{0xe0, 0x30, 0x30}) {
        if (first < 0) first = x;
        last = x;
      }
    }
    EXPECT_EQ(first, 321) << "rim of 1 map pixel at 320";
    EXPECT_EQ(last, 334) << "block ends at 336, rim from 335";
    EntityRes::DeleteEntity(block);
    scene.Step();
  }
}

TEST(StageDraw, SpriteShakesWithItsTimerAndHidesLayers) {
  StageScene& scene = Scene();
  std::shared_ptr<Entity> sign = AddSign(328.0f, 88.0f);  // left edge 312, top 80
  struct Case {
    int hurtTimer;
    bool hidden;
    int left;  // -1: not drawn
  };
  const Case cases[] = {{0, false, 312}, {5, false, 311}, {6, false, 313}, {0, true, -1}};
  for (const Case& c : cases) {
    sign->hurtTimer = c.hurtTimer;
    sign->hiddenLayers.clear();
    if (c.hidden) sign->hiddenLayers.insert(0);
    scene.Draw();
    const std::vector<uint8_t> pixels = scene.Pixels();
    int left = -1;
    for (int x = 300; x < 330 && left < 0; ++x)
      if (At(pixels, int(scene.Width()), x, 82) == kSign) left = x;
    EXPECT_EQ(left, c.left) << "timer " << c.hurtTimer << " hidden " << c.hidden;
  }
  EntityRes::DeleteEntity(sign);
  scene.Step();
}

// The drawer counts the animation frame it drew an entity with: the entity's own, frame 0 for
// one past its animation's four frames or below them, none (-1) for an entity whose one layer
// is hidden; asked with every quad left out of the view (StageScene::FrameDrawn) as drawn.
TEST(StageDraw, TheDrawerCountsTheFrameItDrew) {
  StageScene& scene = Scene();
  std::shared_ptr<Entity> walker = AddSign(328.0f, 88.0f);
  walker->animation = L"walk";
  struct Case {
    int frame;
    bool hidden;
    int drawn;
  };
  const Case cases[] = {{0, false, 0}, {3, false, 3}, {4, false, 0}, {-1, false, 0}, {2, true, -1}};
  for (const Case& c : cases) {
    walker->hiddenLayers.clear();
    if (c.hidden) walker->hiddenLayers.insert(0);
    walker->frame = c.frame;
    EXPECT_EQ(scene.FrameDrawn(*walker), c.drawn) << "frame " << c.frame << " hidden " << c.hidden;
    walker->frame = c.frame;
    scene.DrawAlone(*walker, 0.0f, 0.0f);
    EXPECT_EQ(scene.Drawer().Counters().frame, c.drawn) << "frame " << c.frame << " hidden " << c.hidden;
    EXPECT_EQ(scene.Drawer().Counters().culledQuads, 0u);
  }
  EntityRes::DeleteEntity(walker);
  scene.Step();
}

TEST(StageDraw, UpperLevelEntitiesAreDrawnOverTheStage) {
  StageScene& scene = Scene();
  // Drawn at 312..343 x 328..343, over the ground's front tiles (rows 20 to 22, from y 320).
  std::shared_ptr<Entity> sign = AddSign(328.0f, 336.0f);
  for (int level : {0, 1}) {
    sign->drawLevel = uint8_t(level);
    scene.Draw();
    const Rgb p = At(scene.Pixels(), int(scene.Width()), 314, 330);
    if (level == 0) {
      EXPECT_NE(p, kSign);  // the ground's front tiles cover it
    } else {
      EXPECT_EQ(p, kSign);
    }
  }
  EntityRes::DeleteEntity(sign);
  scene.Step();
}

TEST(StageDraw, ShaderEntitiesAndBrokenShaders) {
  StageScene& scene = Scene();
  const fs::path broken = "data/shader/draw_test_broken.hlsl";
  { std::ofstream(broken) << "this is not a shader\n"; }
  std::shared_ptr<Entity> sign = AddSign(328.0f, 88.0f);
  sign->customShader = 1;
  struct Case {
    const wchar_t* vertex;
    const wchar_t* pixel;
    Rgb expected;
  };
  const Case cases[] = {{L"flash", L"flash", {255, 255, 255}},
                        {L"", L"draw_test_broken", kSign},  // default pixel shader
                        {L"", L"", kSign}};
  win32::MessageBoxCapture boxes;
  for (const Case& c : cases) {
    sign->vertexShader = c.vertex;
    sign->pixelShader = c.pixel;
    for (int frame = 0; frame < 2; ++frame) {
      scene.Draw();
      // Sign column 30, row 13 (its blue rim), inside the shader box of 16 px round the position.
      EXPECT_EQ(At(scene.Pixels(), int(scene.Width()), 342, 93), c.expected);
    }
  }
  EXPECT_EQ(boxes.Count(), 1u) << "a broken shader is reported once and then remembered";
  EntityRes::DeleteEntity(sign);
  scene.Step();
  fs::remove(broken);
}

TEST(StageDraw, SampleSpritesAreCentredOnTheirEntities) {
  // An entity at (x, y) owns the 16 x 16 box from (x - 8, y - 8); a frame's top-left corner is
  // drawn at (x - 8 + offx, y - 8 + offy), its size that of its sheet rectangle. Every frame of
  // the sample sheets is centred on its entity. Boxes for an entity at (328, 88):
  struct Case {
    const wchar_t* sheet;
    const wchar_t* animation;
    Rgb colour;
    Box expected;
  };
  const Case cases[] = {
      {L"sample", L"walk", {0xe0, 0x40, 0x40}, {320, 80, 335, 95}},  // 16 x 16 at (0, 0)
      {L"sample", L"sign", kSign, {312, 80, 343, 95}},                // 32 x 16 at (-8, 0)
      // 16 x 16 at (0, 0); the first frame of these is a spark, a cross 4 pixels wide in the
      // middle of the cell (6 to 9 both ways), in its animation's colour.
      {L"BF_BrackenfellMod", L"ls_key", {0xa9, 0x38, 0xbb}, {326, 86, 329, 89}},
      {L"BF_BrackenfellMod", L"pe_smoke_white", {0x8c, 0x1c, 0x1c}, {326, 86, 329, 89}},
  };
  StageScene& scene = Scene();
  for (const Case& c : cases) {
    std::shared_ptr<Entity> e =
        scene.Entities().CreateEntityAt(&LayerNamed(L"main"), L"null", 328.0f, 88.0f, 0, 0).lock();
    ASSERT_TRUE(e);
    e->sheet = c.sheet;
    e->animation = c.animation;
    scene.Draw();
    EXPECT_EQ(ColourBox(scene.Pixels(), int(scene.Width()), c.colour, 280, 50, 380, 130), c.expected)
        << win32::WideToUtf8(c.animation);
    EntityRes::DeleteEntity(e);
    scene.Step();
  }
}

}  // namespace
