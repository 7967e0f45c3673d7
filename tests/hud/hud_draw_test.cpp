// The HUD drawn headless at 640 x 360 (scale 1) and 1280 x 720 (scale 2). Every sheet is made
// here with each texel coloured by its own position (red = x mod 256, green = y, blue = x / 256),
// so a probe of a window pixel tells which source texel landed there. Expected places come from
// the panel, item-row and boss-bar layouts in HUD units (X = 0, Y = 12, R = 640).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/render/my_dx11_renderer.h"
#include "engine/resource/packed_data.h"
#include "engine/world/pid_data.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"
#include "game/input/player_input.h"
#include "game/shell/shell_services.h"
#include "game/ui/game_ui.h"
#include "platform/image/image.h"
#include "platform/win32/crt_rand.h"
#include "tests/position_sheet.h"

namespace {

namespace fs = std::filesystem;

void WriteSheet(const fs::path& path, int width, int height) {
  test_sheets::WritePositionSheet(path, width, height);
}

// Runs the tests in a folder of their own holding the sheets and the system shaders.
class HudDraw : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = fs::temp_directory_path() / ("tazzo_hud_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    // The renderer compiles the system shaders from ./data/shader/.
    fs::create_directories(root_ / "data" / "shader");
    const char* source = std::getenv("TAZZO_SOURCE_DIR");
    const fs::path shaders = fs::path(source ? source : ".") / "data" / "shader";
    for (const auto& entry : fs::directory_iterator(shaders)) {
      fs::copy_file(entry.path(), root_ / "data" / "shader" / entry.path().filename());
    }
    WriteSheet(root_ / "data/mcui/probe.webp", 272, 192);
    WriteSheet(root_ / "data/sys/ui.webp", 64, 140);
    WriteSheet(root_ / "data/sys/bosshpbar.webp", 384, 126);
    WriteSheet(root_ / "data/sys/bossdmgbar.webp", 336, 9);
    previous_ = fs::current_path();
    fs::current_path(root_);
  }
  static void TearDownTestSuite() {
    fs::current_path(previous_);
    fs::remove_all(root_);
  }

  // A HUD at scale s over a black frame, player 2 AI-driven and present; `sheets` and `game`
  // (the sprite sheets and the game's entities with their service table) are passed to Init.
  void Start(int s, PidCache* sheets = nullptr, EntityRes* game = nullptr) {
    scale_ = s;
    ui_.reset();
    renderer_ = std::make_unique<MyDX11Renderer>();
    renderer_->InitHeadless(uint32_t(640 * s), uint32_t(360 * s));
    ui_ = std::make_unique<GameUI>();
    view_.scale = float(s);
    view_.width = float(640 * s);
    view_.height = float(360 * s);
    player2Entity_ = std::make_shared<Entity>();
    player2Entity_->aiEnabled = 1;
    player2_ = player2Entity_;
    ui_->Init(renderer_.get(), &view_, game, &player2_, sheets);
    ui_->Reset();
    ui_->hudVisible = true;
    ui_->player2Present = true;
  }
  std::vector<uint8_t> Frame(float alpha = 0.0f) {
    renderer_->Clear({0, 0, 0, 1});
    ui_->Draw(alpha);
    return renderer_->ReadFramePixels();
  }
  // The texel drawn at HUD unit (u, v), read in the pixel whose centre lies 3/4 into the unit.
  std::array<int, 3> At(const std::vector<uint8_t>& frame, int u, int v) const {
    const int px = u * scale_ + scale_ / 2, py = v * scale_ + scale_ / 2;
    const uint8_t* p = &frame[(size_t(py) * size_t(640 * scale_) + size_t(px)) * 4];
    return {p[0] + 256 * p[2], p[1], p[3]};
  }

  static inline fs::path root_, previous_;
  int scale_ = 1;
  std::unique_ptr<MyDX11Renderer> renderer_;
  EntityView view_;
  std::shared_ptr<Entity> player2Entity_;
  std::weak_ptr<Entity> player2_;
  std::unique_ptr<GameUI> ui_;
};

void FillPanel(PlayerStatusPanel& p) {
  p.uiName = L"probe";
  p.portrait = 1;
  p.life = 25;
  p.maxLife = 50;
  p.meter = 50;
  p.maxMeter = 50;
  p.meterBlink = 4;  // half of 4 is even: the blink image
  p.showAir = true;
  p.air = 7;
  p.skillIcon = {0, 2, 3, 5, 1, -1};
  p.skillReady = {1.0f, 0.25f, 0.5f, 0.0f, 1.0f, 1.0f};
  p.skillDisabled = {false, false, false, false, true, false};
  p.itemRow = {2, 0, -3, 0, 1};
}

TEST_F(HudDraw, BothPanelsAtTheirPlacesAtEitherScale) {
  struct Probe {
    int u, v, sx, sy;
    const char* what;
  };
  const Probe probes[] = {
      {270, 30, 270, 72, "player 1 frame"},
      {0, 10, 37, 3, "portrait cell 1 at (X-5, Y-5)"},
      {87, 25, 33, 102, "last unit of the 34-unit life bar"},
      {88, 25, 88, 67, "frame right of the life bar"},
      {64, 33, 108, 107, "meter bar, blink image"},
      {160, 25, 50, 130, "slot 2 base image"},
      {160, 35, 50, 124, "slot 2 ready share over its lower half"},
      {194, 25, 18, 146, "disabled slot 4, fully ready"},
      {211, 25, 211, 67, "empty slot 5 shows the frame"},
      {91, 5, 97, 177, "air icon"},
      {115, 6, 64, 178, "air number, second digit 7"},
      {30, 13, 2, 1, "player 1 item frame"},
      {29, 43, 11, 73, "held item 2"},
      {40, 43, 21, 123, "empty place of item 3, packed over the zero"},
      {51, 43, 1, 73, "held item 1, packed"},
      {560, 13, 1, 19, "player 2's 53-wide AI frame"},
      {584, 25, 66, 102, "player 2 life bar ends at R - X - 54"},
      {586, 25, 218, 84, "player 2 frame after the bar"},
      {603, 43, 31, 73, "player 2 item cell from the right"},
      {614, 10, 33, 35, "player 2 portrait at (R-X-27, Y-5)"},
  };
  for (int s : {1, 2}) {
    Start(s);
    FillPanel(ui_->player1Panel);
    FillPanel(ui_->player2Panel);
    ui_->player2Panel.life = 10;
    ui_->player2Panel.meterBlink = 0;
    ui_->player2Panel.itemRow = {4};
    const std::vector<uint8_t> frame = Frame();
    for (const Probe& p : probes) {
      const std::array<int, 3> got = At(frame, p.u, p.v);
      EXPECT_EQ(got, (std::array<int, 3>{p.sx, p.sy, 255})) << p.what << " at scale " << s;
    }
    // The six skill prompts sit under the slots: 132 + 17j and, for player 2, 423 + 17j.
    for (int j = 0; j < 6; ++j) {
      EXPECT_FLOAT_EQ(ui_->KeyPrompt(0, 14 + j)->x, 132.0f + 17.0f * float(j));
      EXPECT_FLOAT_EQ(ui_->KeyPrompt(0, 14 + j)->prevY, 13.0f);
      EXPECT_FLOAT_EQ(ui_->KeyPrompt(1, 14 + j)->x, 423.0f + 17.0f * float(j));
      EXPECT_FLOAT_EQ(ui_->KeyPrompt(1, 14 + j)->prevX, 423.0f + 17.0f * float(j));
    }
  }
}

TEST_F(HudDraw, PlayerTwoFollowsTheRightEdgeOfAWideWindowAndTheSlide) {
  Start(1);
  view_.width = 1000;  // R = 1000; the frame is still 640 wide, probes stay inside it
  FillPanel(ui_->player1Panel);
  ui_->Update();
  ui_->SwapPlayerStatus();  // the filled panel is now player 2's
  ui_->Update();
  Frame(0.0f);  // sets the slide offset -100 for the next draw
  EXPECT_FLOAT_EQ(ui_->panelSlideX, -100.0f);
  Frame(0.0f);
  // Player 2's panel moves 100 to the right: its frame starts at R - X - 272 = 828.
  for (int j = 0; j < 6; ++j) {
    EXPECT_FLOAT_EQ(ui_->KeyPrompt(1, 14 + j)->x, 1000.0f - 217.0f + 17.0f * float(j) + 100.0f);
  }
}

TEST_F(HudDraw, NegativeLifeIsPrintedOnceThenKeptAtZero) {
  Start(1);
  FillPanel(ui_->player1Panel);
  ui_->player1Panel.life = -5;
  // "-5" right-aligned: '-' at 46 reads the cells 9 left of digit 0, '5' at 50.
  std::vector<uint8_t> frame = Frame();
  EXPECT_EQ(At(frame, 47, 25), (std::array<int, 3>{60, 103, 255}));
  EXPECT_EQ(At(frame, 51, 25), (std::array<int, 3>{84, 103, 255}));
  EXPECT_EQ(ui_->player1Panel.life, 0);
  frame = Frame();
  EXPECT_EQ(At(frame, 47, 25), (std::array<int, 3>{47, 67, 255}));  // the frame again
  EXPECT_EQ(At(frame, 51, 25), (std::array<int, 3>{69, 103, 255}));  // "0"
}

TEST_F(HudDraw, HiddenHudMissingSheetsAndOddVectorsDrawSafely) {
  Start(1);
  FillPanel(ui_->player1Panel);
  ui_->hudVisible = false;
  std::vector<uint8_t> frame = Frame();
  EXPECT_EQ(std::count(frame.begin(), frame.end(), 0), std::ptrdiff_t(frame.size() / 4 * 3));

  ui_->hudVisible = true;
  ui_->player2Present = false;
  ui_->player1Panel.uiName = L"missing";   // no such sheet: the panel draws nothing
  ui_->player1Panel.itemGainFrame = {-7};  // a plug-in's odd vectors
  ui_->player1Panel.itemLoseFrame.clear();
  ui_->player1Panel.skillReady[0] = 7.0f;
  ui_->player1Panel.maxLife = 0;
  frame = Frame();
  EXPECT_EQ(At(frame, 270, 30), (std::array<int, 3>{0, 0, 255}));
  EXPECT_EQ(At(frame, 29, 43), (std::array<int, 3>{11, 33, 255}));  // frame -7 counts as 0
  EXPECT_EQ(At(frame, 40, 43), (std::array<int, 3>{21, 123, 255}));  // missing: at rest
  EXPECT_EQ(ui_->player1Panel.maxLife, 1);
}

TEST_F(HudDraw, BossBarLinesCountAndClippedChunk) {
  // W 640, H 360: bar left 128, top 340, fill from 176, 336 wide.
  Start(1);
  auto boss = std::make_shared<Entity>();
  boss->life = 250;
  ASSERT_TRUE(ui_->bossLifeBar.SetTarget(boss, 100));
  std::vector<uint8_t> frame = Frame();
  EXPECT_EQ(At(frame, 130, 342), (std::array<int, 3>{2, 20, 255}));    // front frame, colour 2
  EXPECT_EQ(At(frame, 300, 342), (std::array<int, 3>{172, 83, 255}));  // front fill to 0.5
  EXPECT_EQ(At(frame, 400, 342), (std::array<int, 3>{272, 74, 255}));  // back fill, colour 1
  EXPECT_EQ(At(frame, 169, 344), (std::array<int, 3>{10, 76, 255}));   // count "3"

  // 250 -> 220: one chunk over the shares 0.2 .. 0.5, pixels 243 .. 343, at alpha 251.
  boss->life = 220;
  ui_->Update();
  ASSERT_EQ(ui_->bossLifeBar.chunks.size(), 1u);
  frame = Frame();
  EXPECT_EQ(At(frame, 200, 342), (std::array<int, 3>{72, 83, 255}));   // front fill to 0.2
  EXPECT_EQ(At(frame, 350, 342), (std::array<int, 3>{222, 74, 255}));  // past the chunk
  const std::array<int, 3> mixed = At(frame, 300, 342);  // strip texel (124, 2) over (172, 74)
  EXPECT_NEAR(mixed[0], (124 * 251 + 172 * 4) / 255, 2);
  EXPECT_NEAR(mixed[1], (2 * 251 + 74 * 4) / 255, 2);
}

// The binding records the prompts read, through a service table of the test's own.
struct PromptBindings {
  static inline KeyboardBindings keys{};
  static inline ControllerBindings pads{};
  static inline bool controller = false;
};

EngineServiceTable PromptServices() {
  EngineServiceTable t{};
  t.GetKeyName = shell::services::GetKeyName;
  t.GetControllerInputName = shell::services::GetControllerInputName;
  t.GetPlayer1KeyboardBindings = [] { return &PromptBindings::keys; };
  t.GetPlayer2KeyboardBindings = [] { return &PromptBindings::keys; };
  t.GetPlayer1ControllerBindings = [] { return &PromptBindings::pads; };
  t.GetPlayer2ControllerBindings = [] { return &PromptBindings::pads; };
  t.IsPlayer1UsingController = [] { return PromptBindings::controller; };
  t.IsPlayer2UsingController = [] { return PromptBindings::controller; };
  return t;
}

// Packed sprite sheets "menu_key" (16 x 9 caps: "keyboard_A" at x 0, "keyboard_S" at 16,
// "joystick_b" at 32, each with its second layer in the row below, placed 10 units lower) and
// "ui" (bubbles of sizes 0..3 in 12 x 12 cells by size, frame 1 in the row below, two updates a
// frame), their pictures coloured by texel position.
void WriteSpriteSheets(const fs::path& root) {
  fs::create_directories(root / "data/pid");
  std::wstring keys = L"<TileSet TileW=\"16\" TileH=\"16\"/><Pid>";
  std::wstring keyAnimations = L"<Ani>";
  const wchar_t* names[] = {L"keyboard_A", L"keyboard_S", L"joystick_b"};
  for (int k = 0; k < 3; ++k) {
    const std::wstring left = std::to_wstring(16 * k), right = std::to_wstring(16 * k + 16);
    keys += L"<Rect id=\"" + std::to_wstring(2 * k + 1) + L"\" left=\"" + left + L"\" right=\"" +
            right + L"\" top=\"0\" bottom=\"9\"/>";
    keys += L"<Rect id=\"" + std::to_wstring(2 * k + 2) + L"\" left=\"" + left + L"\" right=\"" +
            right + L"\" top=\"9\" bottom=\"18\"/>";
    keyAnimations += L"<Animation Name=\"" + std::wstring(names[k]) +
                     L"\" Speed=\"0\"><Layer><Frame id=\"" + std::to_wstring(2 * k + 1) +
                     L"\" offx=\"0\" offy=\"34\"/></Layer><Layer><Frame id=\"" +
                     std::to_wstring(2 * k + 2) + L"\" offx=\"0\" offy=\"44\"/></Layer></Animation>";
  }
  ASSERT_EQ(PackedXmlFile::Write(L"./data/pid/menu_key.pid", keys + L"</Pid>" + keyAnimations + L"</Ani>"),
            PackedStatus::Ok);
  std::wstring bubbles = L"<TileSet TileW=\"16\" TileH=\"16\"/><Pid>";
  std::wstring bubbleAnimations = L"<Ani>";
  for (int k = 0; k < 4; ++k) {
    const std::wstring left = std::to_wstring(12 * k), right = std::to_wstring(12 * k + 12);
    for (int f = 0; f < 2; ++f) {
      bubbles += L"<Rect id=\"" + std::to_wstring(2 * k + f + 1) + L"\" left=\"" + left +
                 L"\" right=\"" + right + L"\" top=\"" + std::to_wstring(12 * f) +
                 L"\" bottom=\"" + std::to_wstring(12 * f + 12) + L"\"/>";
    }
    bubbleAnimations += L"<Animation Name=\"bubble_size" + std::to_wstring(k) +
                        L"\" Speed=\"2\" Loop=\"true\"><Layer><Frame id=\"" +
                        std::to_wstring(2 * k + 1) + L"\" offx=\"2\" offy=\"2\"/><Frame id=\"" +
                        std::to_wstring(2 * k + 2) + L"\" offx=\"2\" offy=\"2\"/></Layer></Animation>";
  }
  ASSERT_EQ(PackedXmlFile::Write(L"./data/pid/ui.pid",
                                 bubbles + L"</Pid>" + bubbleAnimations + L"</Ani>"),
            PackedStatus::Ok);
  WriteSheet(root / "data/pid/menu_key.webp", 48, 18);
  WriteSheet(root / "data/pid/ui.webp", 48, 24);
}

TEST_F(HudDraw, PromptsAndBubblesAreDrawnAndAnimateThroughTheSheets) {
  WriteSpriteSheets(root_);
  ReleasePictureCaches();  // sprite pictures of another renderer must not be reused
  for (int i = 0; i < shell::kActionCount; ++i) PromptBindings::keys.keys[i] = 4;  // "A"
  PromptBindings::keys.keys[15] = 22;                                              // "S"
  PromptBindings::controller = false;
  EngineServiceTable services = PromptServices();
  EntityRes game;
  game.SetServices(&services);
  PidCache sheets;
  Start(1, &sheets, &game);
  FillPanel(ui_->player1Panel);
  FillPanel(ui_->player2Panel);
  ui_->player1Panel.underWater = true;
  win32::CrtSrand(3);
  ui_->Update();
  ui_->player1Panel.underWater = false;
  ASSERT_EQ(ui_->uiEntityList.size(), 1u);
  const std::shared_ptr<Entity> bubble = ui_->uiEntityList.front();
  const int size = bubble->animation.back() - L'0';
  ASSERT_GE(size, 0);
  ASSERT_LE(size, 3);

  // The window pixel (px, py) inside a bubble shows the texel at its offset from the cell's
  // corner (x - 6, y - 6), in the row of the frame.
  auto bubbleTexel = [&](int frameRow) {
    const float left = bubble->x - 6.0f, top = bubble->y - 6.0f;
    const int px = int(left) + 6, py = int(top) + 6;
    const int u = int(float(px) + 0.5f - left), v = int(float(py) + 0.5f - top);
    return std::pair{std::array<int, 2>{px, py}, std::array<int, 3>{12 * size + u, 12 * frameRow + v, 255}};
  };

  std::vector<uint8_t> frame = Frame(1.0f);
  {
    SCOPED_TRACE("first frame");
    const auto [at, texel] = bubbleTexel(0);
    EXPECT_EQ(At(frame, at[0], at[1]), texel);
    // The skill prompts sit under the slots: key 14 ("A") under slot 0 (124..140), key 15 ("S")
    // under slot 1 (141..157), rows Y + 27 .. Y + 36; the second layer stays hidden.
    EXPECT_EQ(At(frame, 130, 43), (std::array<int, 3>{6, 4, 255}));
    EXPECT_EQ(At(frame, 147, 43), (std::array<int, 3>{22, 4, 255}));
    EXPECT_EQ(At(frame, 130, 53), (std::array<int, 3>{0, 0, 255}));
    // Player 2 is AI-driven: no prompts under its slots (R - 225 + 17j = 415 ..).
    EXPECT_EQ(At(frame, 421, 43), (std::array<int, 3>{0, 0, 255}));
  }

  // Two updates a frame: the third update since the bubble was made shows frame 1.
  ui_->Update();
  ui_->Update();
  EXPECT_EQ(bubble->frame, 1);
  // A human player 2 gets its prompts; a rebound key and a player on the controller change the
  // animation on the next update.
  player2Entity_->aiEnabled = 0;
  PromptBindings::keys.keys[14] = 22;
  ui_->Update();
  frame = Frame(1.0f);
  {
    SCOPED_TRACE("after rebinding");
    const auto [at, texel] = bubbleTexel(1);
    EXPECT_EQ(At(frame, at[0], at[1]), texel);
    EXPECT_EQ(At(frame, 130, 43), (std::array<int, 3>{22, 4, 255}));
    EXPECT_EQ(At(frame, 421, 43), (std::array<int, 3>{22, 4, 255}));  // 423 + 17·0 - 8 + 6
  }
  PromptBindings::controller = true;
  for (ControllerBinding& b : PromptBindings::pads.bindings) b = {shell::kBindButton, 1, 0};  // "b"
  ui_->Update();
  frame = Frame(1.0f);
  EXPECT_EQ(At(frame, 130, 43), (std::array<int, 3>{38, 4, 255}));
  ui_.reset();
  renderer_.reset();
  ReleasePictureCaches();
}

}  // namespace
