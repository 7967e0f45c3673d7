// The stage drawn headless on the drawing probe map (data/map/draw_probe.pxm.xml) at scale 1:
// stagesnap against the checked-in picture, draw calls per frame, light passes, parallax
// alignment, sprite placement, draw levels and entity shaders.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/resource/parallax.h"
#include "platform/image/image.h"
#include "platform/win32/message_box.h"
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

// A sprite of the sample sheet's "sign" (32 x 16, colour 40a0e0) placed in the main layer.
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
  FILE* pipe = popen(("./stagesnap " + arguments + " 2>/dev/null").c_str(), "r");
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
  std::shared_ptr<Entity> sign = AddSign(328.0f, 88.0f);  // left edge 304, top 64
  struct Case {
    int hurtTimer;
    bool hidden;
    int left;  // -1: not drawn
  };
  const Case cases[] = {{0, false, 304}, {5, false, 303}, {6, false, 305}, {0, true, -1}};
  for (const Case& c : cases) {
    sign->hurtTimer = c.hurtTimer;
    sign->hiddenLayers.clear();
    if (c.hidden) sign->hiddenLayers.insert(0);
    scene.Draw();
    const std::vector<uint8_t> pixels = scene.Pixels();
    int left = -1;
    for (int x = 290; x < 320 && left < 0; ++x)
      if (At(pixels, int(scene.Width()), x, 70) == kSign) left = x;
    EXPECT_EQ(left, c.left) << "timer " << c.hurtTimer << " hidden " << c.hidden;
  }
  EntityRes::DeleteEntity(sign);
  scene.Step();
}

TEST(StageDraw, UpperLevelEntitiesAreDrawnOverTheStage) {
  StageScene& scene = Scene();
  std::shared_ptr<Entity> sign = AddSign(328.0f, 336.0f);  // overlaps the ground (front tiles)
  for (int level : {0, 1}) {
    sign->drawLevel = uint8_t(level);
    scene.Draw();
    const Rgb p = At(scene.Pixels(), int(scene.Width()), 306, 324);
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
      // Sign column 30, row 13 (its blue rim): the shader box (16 px around the position) cuts
      // the sprite's left part.
      EXPECT_EQ(At(scene.Pixels(), int(scene.Width()), 334, 77), c.expected);
    }
  }
  EXPECT_EQ(boxes.Count(), 1u) << "a broken shader is reported once and then remembered";
  EntityRes::DeleteEntity(sign);
  scene.Step();
  fs::remove(broken);
}

}  // namespace
