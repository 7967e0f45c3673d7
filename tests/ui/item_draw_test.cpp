// The inventory and mission screens and the shown item drawn headless at 640 x 360 (scale 1) and
// 1280 x 720 (scale 2). The skin is made here with each texel coloured by its own position
// (red = x mod 256, green = y mod 256, blue = x / 256), so a probe of a window pixel tells which
// skin texel landed there. The screen area is 20 x 22 tiles centred in the window: it starts at
// (160, 4) at scale 1 and at (320, 8) at scale 2.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/render/my_dx11_renderer.h"
#include "engine/script/data/config_tables.h"
#include "engine/world/entity_drawer.h"
#include "engine/world/entity_res.h"
#include "engine/world/pid_data.h"
#include "entity/framework/entity.h"
#include "game/ui/game_msgbox.h"
#include "game/ui/item_system.h"
#include "platform/image/image.h"
#include "tests/position_sheet.h"

namespace {

namespace fs = std::filesystem;

void WriteSheet(const fs::path& path, int width, int height) {
  test_sheets::WritePositionSheet(path, width, height);
}

using Texel = std::array<int, 2>;
constexpr Texel kBlack{0, 0};  // read where nothing was drawn over the black frame

class ItemDraw : public ::testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() {
    root_ = fs::temp_directory_path() / ("tazzo_itemdraw_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "data" / "shader");
    const char* source = std::getenv("TAZZO_SOURCE_DIR");
    const fs::path shaders = fs::path(source ? source : ".") / "data" / "shader";
    for (const auto& entry : fs::directory_iterator(shaders)) {
      fs::copy_file(entry.path(), root_ / "data" / "shader" / entry.path().filename());
    }
    WriteSheet(root_ / "data/msgbox/default.webp", 256, 320);
    WriteSheet(root_ / "data/sys/ui.webp", 64, 140);
    previous_ = fs::current_path();
    fs::current_path(root_);
  }
  static void TearDownTestSuite() {
    fs::current_path(previous_);
    fs::remove_all(root_);
  }

  void SetUp() override {
    s_ = GetParam();
    renderer_.InitHeadless(uint32_t(640 * s_), uint32_t(360 * s_));
    view_.scale = float(s_);
    view_.width = float(640 * s_);
    view_.height = float(360 * s_);
    entities_.SetView(&view_);
    drawer_ = std::make_unique<EntityDrawer>(entities_, renderer_, sheets_);
    p1_ = std::make_shared<Entity>();
    p1_->load.name = L"hero";
    p1Ref_ = p1_;
    ItemSystem::Links links;
    links.renderer = &renderer_;
    links.view = &view_;
    links.mainMsgbox = &box_;
    links.entities = &entities_;
    links.drawer = drawer_.get();
    links.player1 = &p1Ref_;
    links.player2 = &p2Ref_;
    items_.Init(links);
    items_.enabled = true;
    items_.open = true;
    items_.RegisterItem(L"gem", ItemDef{L"icon_gem", L"", L"", true});
    items_.RegisterItem(L"key", ItemDef{L"icon_key", L"", L"", false});
  }
  // Player 2 of the given kind: "friend" driven by a player, or AI-driven.
  void AddPlayer2(bool ai) {
    p2_ = std::make_shared<Entity>();
    p2_->load.name = L"friend";
    p2_->aiEnabled = ai ? 1 : 0;
    p2Ref_ = p2_;
  }
  std::vector<uint8_t> Frame() {
    renderer_.Clear({0, 0, 0, 1});
    items_.Draw(1.0f);
    return renderer_.ReadFramePixels();
  }
  // The texel drawn at screen unit (u, v), read in the pixel whose centre lies inside the unit.
  Texel At(const std::vector<uint8_t>& frame, int u, int v) const {
    return Pixel(frame, 160 * s_ + u * s_ + s_ / 2, 4 * s_ + v * s_ + s_ / 2);
  }
  Texel Pixel(const std::vector<uint8_t>& frame, int px, int py) const {
    const uint8_t* p = &frame[(size_t(py) * size_t(640 * s_) + size_t(px)) * 4];
    return {p[0] + 256 * p[2], p[1]};
  }

  static inline fs::path root_, previous_;
  int s_ = 1;
  MyDX11Renderer renderer_;
  EntityView view_;
  EntityRes entities_;
  PidCache sheets_;
  std::unique_ptr<EntityDrawer> drawer_;
  GameMsgbox box_;
  std::shared_ptr<Entity> p1_, p2_;
  std::weak_ptr<Entity> p1Ref_, p2Ref_;
  ItemSystem items_;
};

struct Probe {
  int u, v;
  Texel texel;
  const char* what;
};

TEST_P(ItemDraw, ItemsPagePanelTabsSlotsAndCounts) {
  items_.slots[0] = InventorySlot{L"gem", {}, 12, false};  // stackable, its icon gone
  items_.slots[1] = InventorySlot{L"key", {}, 3, false};   // not stackable
  items_.cursorX1 = 4;
  items_.cursorY1 = 2;
  const std::vector<uint8_t> f = Frame();
  // Window pixels of slot (0, 0) at scale 1: 176..208 x 152..184.
  if (s_ == 1) {
    EXPECT_EQ(Pixel(f, 176, 152), (Texel{32, 208})) << "slot (0, 0) top-left";
    EXPECT_EQ(Pixel(f, 207, 183), (Texel{63, 239})) << "slot (0, 0) bottom-right";
    EXPECT_EQ(Pixel(f, 175, 152), (Texel{63, 68})) << "panel left of the slot";
    EXPECT_EQ(Pixel(f, 176, 184), (Texel{32, 208})) << "slot (0, 1) below it";
  }
  const Probe probes[] = {
      {0, 32, {48, 48}, "panel top-left cell"},
      {16, 32, {64, 48}, "panel top edge cell"},
      {319, 255, {95, 95}, "panel bottom-right cell, last unit"},
      {0, 31, kBlack, "above the panel"},
      {32, 8, {0, 240}, "items tab, selected"},
      {192, 8, {0, 288 % 256}, "missions tab, not selected"},
      {35, 171, {5, 160}, "digit 1 of 12"},
      {39, 177, {9, 166}, "digit 1, last unit"},
      {41, 171, {10, 160}, "digit 2 of 12"},
      {45, 177, {14, 166}, "digit 2, last unit"},
      {34, 171, {32 + 18, 208 + 23}, "slot background left of the number"},
      {46, 171, {32 + 30, 208 + 23}, "slot background right of the number"},
      {67, 171, {32 + 19, 208 + 23}, "no number on a non-stackable item"},
      {73, 171, {32 + 25, 208 + 23}, "no number on a non-stackable item"},
  };
  for (const Probe& p : probes) {
    EXPECT_EQ(At(f, p.u, p.v), p.texel) << p.what << " at (" << p.u << ", " << p.v << ")";
  }
}

TEST_P(ItemDraw, GridCursorsHalvesAndBlinkFrames) {
  struct Case {
    bool player2, ai, blink;
    int x2, y2;
    std::vector<Probe> probes;
  };
  // Player 1's cursor on slot (4, 2): screen units (144, 212).
  const Case cases[] = {
      {false, false, false, 0, 0,
       {{144, 212, {128, 0}, "player 1 whole cursor, second frame"},
        {175, 243, {159, 31}, "its last unit"}}},
      {false, false, true, 0, 0,
       {{144, 212, {96, 0}, "player 1 whole cursor, first frame"},
        {175, 243, {127, 31}, "its last unit"}}},
      {true, false, false, 4, 2,
       {{144, 212, {128, 0}, "player 1 left half"},
        {159, 243, {143, 31}, "last unit of the left half"},
        {160, 212, {144, 32}, "player 2 right half"},
        {175, 243, {159, 63}, "last unit of the right half"}}},
      {true, false, true, 4, 2,
       {{144, 212, {96, 0}, "player 1 left half, first frame"},
        {160, 212, {112, 32}, "player 2 right half, first frame"}}},
      {true, false, false, 7, 0,
       {{144, 212, {128, 0}, "player 1 whole cursor"},
        {175, 243, {159, 31}, "its last unit"},
        {240, 148, {128, 32}, "player 2 whole cursor on its own slot"}}},
      {true, true, false, 7, 0,
       {{175, 243, {159, 31}, "player 1 whole cursor beside an AI player 2"},
        {240, 148, {32, 208}, "an AI player 2 has no cursor"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "player2 " << c.player2 << " ai " << c.ai << " blink "
                                    << c.blink);
    p2Ref_.reset();
    if (c.player2) AddPlayer2(c.ai);
    items_.cursorX1 = 4;
    items_.cursorY1 = 2;
    items_.cursorX2 = c.x2;
    items_.cursorY2 = c.y2;
    items_.blinkPhase = c.blink;
    const std::vector<uint8_t> f = Frame();
    for (const Probe& p : c.probes) {
      EXPECT_EQ(At(f, p.u, p.v), p.texel) << p.what << " at (" << p.u << ", " << p.v << ")";
    }
  }
}

// A player on the skill bar has left the grid (its cursor reads (-1, -1)): no grid cursor is
// drawn for it, neither whole at slot (-1, -1) (units -16..15 x 116..147, over the panel's left
// edge) nor as a half shared with the other player's. Units (10, 140) show the panel's left edge
// cell there (skin texel (48 + 10, 64 + (140 - 48) mod 16)); (-10, 130) lies outside the panel.
TEST_P(ItemDraw, NoGridCursorWhileOnTheSkillBar) {
  struct Case {
    const char* what;
    bool player2;
    int x1, y1, skill1, x2, y2, skill2;
  };
  const Case cases[] = {
      {"player 1 alone on the skill bar", false, -1, -1, 0, 0, 0, -1},
      {"both players on the skill bar", true, -1, -1, 0, -1, -1, 1},
      {"player 2 on the skill bar, player 1 in the grid", true, 4, 2, -1, -1, -1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    p2Ref_.reset();
    if (c.player2) AddPlayer2(false);
    items_.cursorX1 = c.x1, items_.cursorY1 = c.y1, items_.skillCursor1 = c.skill1;
    items_.zone1 = c.skill1 >= 0 ? 1 : 0;
    items_.cursorX2 = c.x2, items_.cursorY2 = c.y2, items_.skillCursor2 = c.skill2;
    items_.zone2 = c.skill2 >= 0 ? 1 : 0;
    items_.blinkPhase = true;
    const std::vector<uint8_t> f = Frame();
    EXPECT_EQ(At(f, 10, 140), (Texel{58, 76})) << "the panel's left edge, no cursor";
    EXPECT_EQ(At(f, 15, 147), (Texel{63, 64 + 99 % 16})) << "the stray cursor's last unit";
    EXPECT_EQ(At(f, -10, 130), kBlack) << "outside the panel";
    if (c.x1 >= 0) {
      EXPECT_EQ(At(f, 144, 212), (Texel{96, 0})) << "player 1's whole cursor";
    }
  }
}

TEST_P(ItemDraw, PlayerCardLabelsByKindOfPlayer2) {
  // Cards at (8, -12) and (248, -12): player 1's label at (58, 55) from the "ui" sheet's (0, 0);
  // player 2's at (216, 55) from (0, 9), or, AI-driven, the 53-wide label at (209, 55) from
  // (0, 18).
  struct Case {
    const char* what;
    bool present, ai;
    Texel at209, at216, at261;  // units (209, 55), (216, 55) and (261, 62)
  };
  const Texel panel209{64 + 1, 64 + 7}, panel261{64 + 5, 64 + 14};  // the panel under them
  const Case cases[] = {
      {"no player 2", false, false, panel209, {64 + 8, 64 + 7}, panel261},
      {"player 2", true, false, panel209, {0, 9}, {45, 9 + 7}},
      {"AI-driven player 2", true, true, {0, 18}, {7, 18}, {52, 18 + 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    p2Ref_.reset();
    if (c.present) AddPlayer2(c.ai);
    const std::vector<uint8_t> f = Frame();
    EXPECT_EQ(At(f, 58, 55), (Texel{0, 0})) << "player 1's label";
    EXPECT_EQ(At(f, 103, 63), (Texel{45, 8})) << "its last unit";
    EXPECT_EQ(At(f, 209, 55), c.at209);
    EXPECT_EQ(At(f, 216, 55), c.at216);
    EXPECT_EQ(At(f, 261, 62), c.at261);
  }
}

TEST_P(ItemDraw, PageArrowsAndInventorySignFollowTheBlink) {
  struct Case {
    bool blink;
    int left, right;  // first units of the arrows
  };
  for (const Case& c : {Case{false, -31, 335}, Case{true, -33, 337}}) {
    items_.blinkPhase = c.blink;
    const std::vector<uint8_t> f = Frame();
    EXPECT_EQ(At(f, c.left, 48), (Texel{48, 32})) << "left arrow, blink " << c.blink;
    EXPECT_EQ(At(f, c.left + 15, 63), (Texel{63, 47})) << "left arrow, blink " << c.blink;
    EXPECT_EQ(At(f, c.right, 48), (Texel{64, 32})) << "right arrow, blink " << c.blink;
    EXPECT_EQ(At(f, c.right + 15, 63), (Texel{79, 47})) << "right arrow, blink " << c.blink;
    // The sign at window pixels (W - 20s, 4s), 16 x 16 units.
    EXPECT_EQ(Pixel(f, 620 * s_, 4 * s_), (Texel{48, 0}));
    EXPECT_EQ(Pixel(f, 636 * s_ - 1, 20 * s_ - 1), (Texel{63, 15}));
  }
  // Left of the left arrow nothing else is drawn.
  items_.blinkPhase = false;
  EXPECT_EQ(At(Frame(), -32, 48), kBlack);
}

TEST_P(ItemDraw, MissionPageRowsCursorsAndNames) {
  ConfigTables& tables = GetConfigTables();
  const PixelFontSetting saved = tables.pixelFont12;
  tables.pixelFont12 = PixelFontSetting{"DejaVuSans", 12};
  items_.RegisterMission(L"m1", MissionDef{L"icon_m1", L"First", L"", L""});
  items_.RegisterMission(L"m2", MissionDef{L"icon_m2", L"", L"", L""});  // an empty name
  items_.AddMission(L"m1");
  items_.AddMission(L"m2");
  items_.page = 1;
  items_.missionCursor1 = 1;
  items_.missionCursor2 = 0;
  struct Case {
    bool player2, ai;
    Texel player2Cursor;
  };
  for (const Case& c : {Case{true, false, {192, 80}}, Case{true, true, {72, 66}}}) {
    AddPlayer2(c.ai);
    const std::vector<uint8_t> f = Frame();
    EXPECT_EQ(At(f, 24, 60), (Texel{80, 32})) << "row 0, first cell";
    EXPECT_EQ(At(f, 24 + 16 * 16 + 15, 60 + 15), (Texel{95, 47})) << "row 0, last cell";
    EXPECT_EQ(At(f, 24, 84), (Texel{80, 32})) << "row 1";
    EXPECT_EQ(At(f, 24, 108), (Texel{72, 76})) << "no third row: the panel";
    EXPECT_EQ(At(f, 32, 8), (Texel{0, 256 % 256})) << "items tab, not selected";
    EXPECT_EQ(At(f, 192, 8), (Texel{0, 272 % 256})) << "missions tab, selected";
    EXPECT_EQ(At(f, 8, 74), (Texel{192, 64})) << "player 1's cursor on mission 1";
    EXPECT_EQ(At(f, 296, 50), c.player2Cursor) << "player 2's cursor, ai " << c.ai;
    // The first name is drawn in white from (48, 50); the empty second name draws nothing.
    auto whitePixels = [&](int top) {
      int white = 0;
      for (int y = (4 + top) * s_; y < (4 + top + 14) * s_; ++y) {
        for (int x = (160 + 48) * s_; x < (160 + 120) * s_; ++x) {
          const uint8_t* p = &f[(size_t(y) * size_t(640 * s_) + size_t(x)) * 4];
          if (p[0] == 255 && p[1] == 255 && p[2] == 255) ++white;
        }
      }
      return white;
    };
    EXPECT_GT(whitePixels(50), 0);
    EXPECT_EQ(whitePixels(74), 0);
  }
  tables.pixelFont12 = saved;
}

// With no mission the page says "no missions", in grey (a0a0a0), where the first name would
// stand; the second row's place stays empty.
TEST_P(ItemDraw, EmptyMissionPageSaysSo) {
  ConfigTables& tables = GetConfigTables();
  const PixelFontSetting saved = tables.pixelFont12;
  tables.pixelFont12 = PixelFontSetting{"DejaVuSans", 12};
  items_.page = 1;
  const std::vector<uint8_t> f = Frame();
  auto greyPixels = [&](int top) {
    int grey = 0;
    for (int y = (4 + top) * s_; y < (4 + top + 14) * s_; ++y) {
      for (int x = (160 + 48) * s_; x < (160 + 120) * s_; ++x) {
        const uint8_t* p = &f[(size_t(y) * size_t(640 * s_) + size_t(x)) * 4];
        if (p[0] == 0xa0 && p[1] == 0xa0 && p[2] == 0xa0) ++grey;
      }
    }
    return grey;
  };
  EXPECT_GT(greyPixels(50), 0);
  EXPECT_EQ(greyPixels(74), 0);
  tables.pixelFont12 = saved;
}

TEST_P(ItemDraw, ShownItemFrameIsCentredInTheWindow) {
  items_.open = false;
  items_.ShowItem(L"gem", 1);  // no service table: no icon entity, the frame still shows
  ASSERT_TRUE(items_.itemShown);
  const std::vector<uint8_t> f = Frame();
  // 7 x 4 tiles around the window's centre (320s, 180s): from (320 - 56, 180 - 32) in units.
  const int left = (320 - 56) * s_, top = (180 - 32) * s_, tile = 16 * s_;
  EXPECT_EQ(Pixel(f, left, top), (Texel{48, 48})) << "top-left cell";
  EXPECT_EQ(Pixel(f, left - 1, top), kBlack) << "left of the frame";
  EXPECT_EQ(Pixel(f, left + tile, top), (Texel{64, 48})) << "top edge cell";
  EXPECT_EQ(Pixel(f, left + 7 * tile - 1, top + 4 * tile - 1), (Texel{95, 95}))
      << "bottom-right cell, last pixel";
  EXPECT_EQ(Pixel(f, left + 7 * tile, top), kBlack) << "right of the frame";
  // The 32 x 32 slot picture over the middle.
  EXPECT_EQ(Pixel(f, (320 - 16) * s_, (180 - 16) * s_), (Texel{32, 208}));
  EXPECT_EQ(Pixel(f, (320 + 16) * s_ - 1, (180 + 16) * s_ - 1), (Texel{63, 239}));
  // Closed and not enabled: nothing at all.
  items_.enabled = false;
  EXPECT_EQ(Pixel(Frame(), left, top), kBlack);
}

TEST_P(ItemDraw, DrawEntityHelpersLeaveTheEntityAndCameraAsTheyWere) {
  Entity e;
  e.x = 5.0f;
  e.y = 6.0f;
  e.drawX = 7.0f;
  e.drawY = 8.0f;
  view_.cameraX = 11.0f;
  view_.cameraY = 12.0f;
  items_.DrawEntityOnScreen(e, 8, -12);
  items_.DrawEntityAtWindow(e, 100, 50);
  EXPECT_EQ(e.x, 5.0f);
  EXPECT_EQ(e.y, 6.0f);
  EXPECT_EQ(e.drawX, 7.0f);
  EXPECT_EQ(e.drawY, 8.0f);
  EXPECT_EQ(view_.cameraX, 11.0f);
  EXPECT_EQ(view_.cameraY, 12.0f);
}

INSTANTIATE_TEST_SUITE_P(Scales, ItemDraw, ::testing::Values(1, 2));

}  // namespace
