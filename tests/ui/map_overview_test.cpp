// The map overview: its keys and blink on a bare overview, and its drawing headless at scale 3
// (1920 x 1080) for a 20 x 15 tile room: the 120 x 90 background lies at (900, 495), each tile
// is a 6-pixel square, a player's mark is its hit box at one eighth of map pixels.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>

#include "engine/render/my_dx11_renderer.h"
#include "engine/resource/packed_data.h"
#include "engine/script/data/config_tables.h"
#include "engine/world/entity_res.h"
#include "engine/world/game_map.h"
#include "engine/world/pxa_data.h"
#include "entity/framework/entity.h"
#include "game/ui/map_system.h"

namespace {

namespace fs = std::filesystem;

using Rgb = std::array<int, 3>;

constexpr int kScale = 3, kW = 640 * kScale, kH = 360 * kScale;
constexpr int kLeft = 900, kTop = 495;  // (1920 - 120) / 2, (1080 - 90) / 2

class MapOverview : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = fs::temp_directory_path() / ("tazzo_overview_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "data" / "shader");
    fs::create_directories(root_ / "data" / "map");
    fs::create_directories(root_ / "data" / "pxa");
    const char* source = std::getenv("TAZZO_SOURCE_DIR");
    const fs::path shaders = fs::path(source ? source : ".") / "data" / "shader";
    for (const auto& entry : fs::directory_iterator(shaders)) {
      fs::copy_file(entry.path(), root_ / "data" / "shader" / entry.path().filename());
    }
    previous_ = fs::current_path();
    fs::current_path(root_);
    ASSERT_EQ(PackedXmlFile::Write(L"./data/map/vale.pxm",
                                   L"<Pxm MapName=\"Vale\" MapW=\"20\" MapH=\"15\"><Layer "
                                   L"Name=\"main\" LayerType=\"0\" Order=\"100\"/></Pxm>"),
              PackedStatus::Ok);
    // Tile-set cells (1..5, 0) carry attributes 1, 12, 115, 81 and 4; cell (6, 0) has none.
    ASSERT_EQ(PackedXmlFile::Write(L"./data/pxa/rock.pxa",
                                   L"<Pxa><ID x=\"1\" y=\"0\" pxa=\"1\"/><ID x=\"2\" y=\"0\" "
                                   L"pxa=\"12\"/><ID x=\"3\" y=\"0\" pxa=\"115\"/><ID x=\"4\" "
                                   L"y=\"0\" pxa=\"81\"/><ID x=\"5\" y=\"0\" pxa=\"4\"/></Pxa>"),
              PackedStatus::Ok);
  }
  static void TearDownTestSuite() {
    fs::current_path(previous_);
    fs::remove_all(root_);
  }

  void SetUp() override {
    hqFont_ = GetConfigTables().hqFont;
    GetConfigTables().hqFont = "DejaVuSans";
    p1_ = std::make_shared<Entity>();
    p1_->load.name = L"hero";
    p2_ = std::make_shared<Entity>();
    p2_->load.name = L"friend";
    p1Ref_ = p1_;
    p2Ref_ = p2_;
    MapSystem::Links links;
    links.player1 = &p1Ref_;
    links.player2 = &p2Ref_;
    links.holdConfirmKeys = [this] { ++confirmHolds_; };
    overview_.Init(links);
  }
  void TearDown() override { GetConfigTables().hqFont = hqFont_; }

  // The drawing links: a headless renderer at scale 3, the room "vale" and its main layer.
  void StartDrawing() {
    renderer_.InitHeadless(kW, kH);
    view_.scale = float(kScale);
    view_.width = float(kW);
    view_.height = float(kH);
    map_.Load(L"vale");
    ASSERT_EQ(map_.MapW(), 20);
    stage_.PxaName = L"rock";
    auto cell = [](int x, int y) { return (y << 16) | x; };
    stage_.tileMap = {{cell(0, 0), cell(1, 0)}, {cell(19, 14), cell(2, 0)},
                      {cell(5, 3), cell(3, 0)}, {cell(6, 3), cell(4, 0)},
                      {cell(7, 3), cell(5, 0)}, {cell(8, 3), cell(6, 0)},
                      {cell(9, 3), 0}};
    MapSystem::Links links;
    links.renderer = &renderer_;
    links.view = &view_;
    links.map = &map_;
    links.tileSets = &tileSets_;
    links.player1 = &p1Ref_;
    links.player2 = &p2Ref_;
    overview_.Init(links);
    p1_->x = 80.0f;
    p1_->y = 48.0f;
    p2_->load.name = L"null";
  }
  std::vector<uint8_t> Frame(MapLayer* stage) {
    renderer_.Clear({0, 0, 0, 1});
    overview_.Draw(stage);
    return renderer_.ReadFramePixels();
  }
  static Rgb Pixel(const std::vector<uint8_t>& f, int x, int y) {
    const uint8_t* p = &f[(size_t(y) * size_t(kW) + size_t(x)) * 4];
    return {p[0], p[1], p[2]};
  }
  // The centre pixel of map tile (x, y).
  static Rgb Tile(const std::vector<uint8_t>& f, int x, int y) {
    return Pixel(f, kLeft + 6 * x + 3, kTop + 6 * y + 3);
  }

  static inline fs::path root_, previous_;
  std::string hqFont_;
  std::shared_ptr<Entity> p1_, p2_;
  std::weak_ptr<Entity> p1Ref_, p2Ref_;
  int confirmHolds_ = 0;
  MyDX11Renderer renderer_;
  EntityView view_;
  GameMap map_;
  PxaCache tileSets_;
  MapLayer stage_;
  MapSystem overview_;
};

TEST_F(MapOverview, KeysOpenToggleAndCloseMarkingEachPressHeld) {
  struct Case {
    const char* what;
    bool openBefore;
    int player;  // 0 or 1
    uint32_t input;
    bool openAfter;
    int confirmHolds;
    uint32_t held;  // the presser's held bits afterwards
  };
  // Closing holds every key of the press but the directions (0xf): X is cancel and attack
  // (0x20 | 0x80) and must not fire as the overview closes; a direction held keeps walking.
  const Case cases[] = {
      {"map key opens", false, 0, 0x400, true, 0, 0x410},
      {"map key of player 2 opens", false, 1, 0x400, true, 0, 0x410},
      {"map key closes", true, 0, 0x400, false, 0, 0x410},
      {"ok closes", true, 1, 0x10, false, 1, 0x410},
      {"cancel closes", true, 0, 0x20, false, 1, 0x430},
      {"a key of cancel and attack closes", true, 0, 0x20 | 0x80 | 0x8, false, 1, 0x4b0},
      {"the map key with attack closes", true, 1, 0x400 | 0x80 | 0x1, false, 0, 0x490},
      {"ok does not open", false, 0, 0x10, false, 0, 0},
      {"other keys do nothing", true, 0, 0x1 | 0x200, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    overview_.open = c.openBefore;
    confirmHolds_ = 0;
    Entity& e = c.player == 0 ? *p1_ : *p2_;
    Entity& other = c.player == 0 ? *p2_ : *p1_;
    e.inputBits = c.input;
    e.heldBits = 0;
    other.inputBits = other.heldBits = 0;
    overview_.Update();
    EXPECT_EQ(overview_.open, c.openAfter);
    EXPECT_EQ(confirmHolds_, c.confirmHolds);
    EXPECT_EQ(e.heldBits, c.held);
    EXPECT_EQ(other.heldBits, 0u);
    e.inputBits = 0;
  }
}

TEST_F(MapOverview, OpenMarksOkAndMapHeldAndDropsThemFromTheInput) {
  p1_->inputBits = 0x410 | 0x1;
  p2_->heldBits = 0x20;
  overview_.Open();
  EXPECT_TRUE(overview_.open);
  EXPECT_EQ(p1_->heldBits, 0x410u);
  EXPECT_EQ(p1_->inputBits, 0x1u);
  EXPECT_EQ(p2_->heldBits, 0x430u);
  // The press that opened it is gone from the input: the next update leaves it open.
  overview_.Update();
  EXPECT_TRUE(overview_.open);
}

TEST_F(MapOverview, MarksBlinkEveryEightUpdatesAndKeepTheirPhaseAcrossOpenings) {
  // Opened by the map key: the countdown starts at 8 and this update already counts.
  p1_->inputBits = 0x400;
  std::vector<bool> seen;
  for (int i = 0; i < 17; ++i) {
    overview_.Update();
    p1_->inputBits = 0;
    seen.push_back(overview_.marksVisible);
  }
  for (int i = 0; i < 17; ++i) {
    const bool expected = i >= 7 && i < 15;  // flips on updates 8 and 16
    EXPECT_EQ(seen[size_t(i)], expected) << "update " << i + 1;
  }
  // Closed by cancel on update 18: the blink still counts that update (countdown 7 -> 6).
  p1_->inputBits = 0x20;
  overview_.Update();
  EXPECT_FALSE(overview_.open);
  EXPECT_FALSE(overview_.marksVisible);
  EXPECT_EQ(overview_.blinkCountdown, 6);
  // Closed, nothing blinks.
  p1_->inputBits = 0;
  overview_.Update();
  EXPECT_EQ(overview_.blinkCountdown, 6);
  // Opened by "MAP": the phase carries on from where it was; the countdown runs on from 6.
  overview_.Open();
  for (int i = 0; i < 5; ++i) overview_.Update();
  EXPECT_FALSE(overview_.marksVisible);
  overview_.Update();
  EXPECT_TRUE(overview_.marksVisible);
}

TEST_F(MapOverview, AttributeColourClasses) {
  struct Case {
    int attribute;
    uint32_t color;
  };
  const Case cases[] = {{1, 0xff3a511eu},   {2, 0xff66762bu},   {10, 0xff66762bu},
                        {14, 0xff66762bu},  {30, 0xff66762bu},  {17, 0xffff0000u},
                        {31, 0xffff0000u},  {112, 0xffff0000u}, {119, 0xffff0000u},
                        {65, 0xff0000ffu},  {82, 0xff0000ffu},  {0, 0u},
                        {4, 0u},            {15, 0u},           {16, 0u},
                        {32, 0u},           {111, 0u},          {120, 0u},
                        {67, 0u},           {-1, 0u}};
  for (const Case& c : cases) {
    EXPECT_EQ(MapSystem::AttributeColor(c.attribute), c.color) << "attribute " << c.attribute;
  }
}

TEST_F(MapOverview, TerrainSquaresMarksAndRoomNameAtScaleThree) {
  StartDrawing();
  overview_.open = true;
  overview_.marksVisible = true;
  const std::vector<uint8_t> f = Frame(&stage_);
  const Rgb background{0x0a, 0x24, 0x18};
  const Rgb black{0, 0, 0};
  struct Probe {
    int x, y;
    Rgb rgb;
    const char* what;
  };
  const Probe probes[] = {
      {kLeft, kTop + 30, background, "background, first column"},
      {kLeft - 1, kTop + 30, black, "left of the background"},
      {kLeft + 119, kTop + 89 - 6, background, "background, last pixel column"},
      {kLeft + 120, kTop + 30, black, "right of the background"},
      {kLeft + 30, kTop + 90, black, "below the background"},
      {kLeft + 3, kTop + 3, {0x1e, 0x51, 0x3a}, "attribute 1 at tile (0, 0)"},
      {kLeft + 5, kTop + 5, {0x1e, 0x51, 0x3a}, "last pixel of tile (0, 0)"},
      {kLeft + 6, kTop + 3, background, "tile (1, 0) has no tile"},
      {kLeft + 6 * 19, kTop + 6 * 14, {0x2b, 0x76, 0x66}, "attribute 12 at tile (19, 14)"},
      {kLeft + 6 * 5 + 3, kTop + 6 * 3 + 3, {0x00, 0x00, 0xff}, "attribute 115 at (5, 3)"},
      {kLeft + 6 * 6 + 3, kTop + 6 * 3 + 3, {0xff, 0x00, 0x00}, "attribute 81 at (6, 3)"},
      {kLeft + 6 * 7 + 3, kTop + 6 * 3 + 3, background, "attribute 4 is not drawn"},
      {kLeft + 6 * 8 + 3, kTop + 6 * 3 + 3, background, "a cell without an attribute"},
      // Player 1 at (80, 48), box 8 each way: (72, 40) / 8 * 3 = (27, 15), 6 x 6.
      {kLeft + 27, kTop + 15, {255, 255, 255}, "player 1's mark"},
      {kLeft + 32, kTop + 20, {255, 255, 255}, "its last pixel"},
      {kLeft + 33, kTop + 15, background, "right of the mark"},
      {kLeft + 26, kTop + 15, background, "left of the mark"},
  };
  for (const Probe& p : probes) {
    EXPECT_EQ(Pixel(f, p.x, p.y), p.rgb) << p.what << " at (" << p.x << ", " << p.y << ")";
  }
  EXPECT_EQ(overview_.squares, 4u);  // attributes 1, 12, 115 and 81
  // The name "Vale": centred, from 8 * 3 = 24 pixels down.
  EXPECT_EQ(overview_.roomName, map_.GetRoomName());
  ASSERT_GT(overview_.nameWidth, 0);
  int lit = 0, litAbove = 0;
  const int nameLeft = (kW - overview_.nameWidth) / 2;
  for (int y = 0; y < 24 + overview_.nameHeight; ++y) {
    for (int x = nameLeft; x < nameLeft + overview_.nameWidth; ++x) {
      if (Pixel(f, x, y)[0] > 128) ++(y < 24 ? litAbove : lit);
    }
  }
  EXPECT_GT(lit, 0);
  EXPECT_EQ(litAbove, 0);

  // Hidden marks; an absent or "null" player 2 never has one.
  overview_.marksVisible = false;
  EXPECT_EQ(Pixel(Frame(&stage_), kLeft + 27, kTop + 15), background);
}

TEST_F(MapOverview, NothingIsDrawnWhileClosedOrWhileTheStageIsFadedOut) {
  StartDrawing();
  overview_.open = true;
  EXPECT_EQ(Pixel(Frame(nullptr), kLeft, kTop), (Rgb{0, 0, 0}));
  overview_.open = false;
  EXPECT_EQ(Pixel(Frame(&stage_), kLeft, kTop), (Rgb{0, 0, 0}));
}

TEST_F(MapOverview, AFontThatDoesNotOpenLeavesNoNameTexture) {
  StartDrawing();
  GetConfigTables().hqFont = "NoSuchFontAnywhere";
  overview_.open = true;
  const std::vector<uint8_t> f = Frame(&stage_);
  EXPECT_EQ(overview_.roomName, map_.GetRoomName());
  EXPECT_EQ(overview_.nameView, nullptr);
  EXPECT_EQ(overview_.nameWidth, 0);
  // The resize renders it again, now with a font that opens.
  GetConfigTables().hqFont = "DejaVuSans";
  overview_.RenderRoomName();
  EXPECT_NE(overview_.nameView, nullptr);
  EXPECT_GT(overview_.nameWidth, 0);
}

}  // namespace
