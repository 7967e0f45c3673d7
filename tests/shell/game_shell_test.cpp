// The shell's loops, event pump and hot keys with a fake clock, window and event queue.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <random>
#include <vector>

#include "engine/audio/own_mixer.h"
#include "engine/render/picture_cache.h"
#include "engine/resource/packed_data.h"
#include "entity/system/system_menus.h"
#include "game/save/save_services.h"
#include "game/shell/game_shell.h"
#include "game/shell/shell_services.h"
#include "platform/win32/message_box.h"
#include "platform/win32/text.h"
#include "tests/sweep.h"

namespace {

namespace fs = std::filesystem;
using namespace shell;
using win32::Event;
using win32::EventKind;

class GameShellFakeClock final : public FrameClock {
 public:
  // Each reading of the 32-bit ticks first moves the time on by `tickStep` ms: a frame turn reads
  // them twice, so each frame then takes that long.
  uint32_t Ticks() override {
    now += tickStep;
    return static_cast<uint32_t>(now);
  }
  uint64_t Ticks64() override { return now; }
  uint64_t TickCount64() override { return now; }
  void Sleep(uint32_t ms) override { now += ms; }
  void Delay(uint32_t ms) override { now += ms; }
  uint64_t now = 0;
  uint32_t tickStep = 0;
};

class FakeWindow final : public ShellWindow {
 public:
  void ClientSize(int* w, int* h) override {
    *w = width;
    *h = height;
  }
  void SetClientSize(int w, int h) override {
    width = w;
    height = h;
  }
  void Position(int* px, int* py) override {
    *px = x;
    *py = y;
  }
  void SetPosition(int px, int py) override {
    x = px;
    y = py;
  }
  bool UsableClientArea(win32::WindowRect* a) override {
    *a = usable;
    return usable.width > 0;
  }
  void SetFullscreen(bool on) override { fullscreenCalls.push_back(on); }
  void SetTitle(std::string_view t) override { title = std::string(t); }
  int width = 1920, height = 1080, x = 1000, y = 500;
  win32::WindowRect usable;  // empty: not known
  std::vector<bool> fullscreenCalls;
  std::string title;
};

// Events come in batches, one batch per pump; keys pressed by an event change the key array.
class FakeEvents final : public EventSource {
 public:
  explicit FakeEvents(uint8_t* keys) : keys_(keys) {}
  bool Poll(Event* e) override {
    if (pending_.empty()) {
      if (batches.empty()) return false;
      pending_ = std::move(batches.front());
      batches.pop_front();
      if (pending_.empty()) return false;
    }
    *e = pending_.front();
    pending_.pop_front();
    if (e->kind == EventKind::KeyDown) keys_[e->scancode] = 1;
    if (e->kind == EventKind::KeyUp) keys_[e->scancode] = 0;
    if (pending_.empty()) return true;
    return true;
  }
  bool LeftButtonDown() override { return buttonDown; }
  win32::WindowRect WindowRect() override { return rect; }

  std::deque<std::deque<Event>> batches;
  bool buttonDown = true;
  win32::WindowRect rect;

 private:
  uint8_t* keys_;
  std::deque<Event> pending_;
};

class FakeAudio final : public ShellAudio {
 public:
  void PauseAll() override { paused = true; }
  void ResumeAll() override { paused = false; }
  void StopMusicForMenu() override { menuStopped = true; }
  void ResumeMusicAfterMenu(bool) override { menuStopped = false; }
  void PauseMusicForScreenChange() override {}
  void PauseStreamedMusic() override {}
  void Pump() override { ++flushes; }
  void PlaySound(std::wstring_view name) override { lastSound = std::wstring(name); }
  int SoundVolume() override { return soundVolume; }
  void SetSoundVolume(int v) override { soundVolume = v; }
  void SetMusicVolume(float, bool) override {}
  void Shutdown() override { shutDown = true; }

  bool paused = false, menuStopped = false, shutDown = false;
  int flushes = 0;
  int soundVolume = 128;
  std::wstring lastSound;
};

struct ProcessEnded {
  int code;
};

// Every type name makes a plain entity: the shell's loops need players, not plug-ins.
std::shared_ptr<Entity> MakePlainEntity(const wchar_t* typeName) {
  auto e = std::make_shared<Entity>();
  e->load.name = typeName != nullptr ? typeName : L"";
  return e;
}

// The stages the loops start: the title and the pause menu need their room, an empty one; the
// others have no map (a stage without one is an empty world).
constexpr char kStageSettings[] =
    "<IntroStage startEvent=\"true\" event=\"Intro\" mychar_player1=\"a\" "
    "mychar_player1_keyboard=\"k\" mychar_player2=\"null\" mychar_player2_keyboard=\"k\"/>"
    "<TitleStage map=\"room\" mychar_player1=\"a\" mychar_player1_keyboard=\"k\" mychar_player2=\"null\" "
    "mychar_player2_keyboard=\"k\"/>"
    "<PauseMenu map=\"room\" mychar_player1=\"a\" mychar_player1_keyboard=\"k\" mychar_player2=\"null\" "
    "mychar_player2_keyboard=\"k\"/>"
    "<SysNull mychar_player1=\"null\" mychar_player1_keyboard=\"null\" "
    "mychar_player2=\"null\" mychar_player2_keyboard=\"null\"/>"
    "<NewGame mychar_player1=\"a\" mychar_player1_keyboard=\"k\" mychar_player2=\"null\" "
    "mychar_player2_keyboard=\"k\"/>";

class ShellFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tazzo_shell_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
            "_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    old_ = fs::current_path();
    fs::current_path(dir_);
    fs::create_directories(dir_ / "data");
    std::ofstream(dir_ / "data" / "setting.xml") << kStageSettings;
    // The stages' room and the map tests' map: a main layer and no events.
    fs::create_directories(dir_ / "data" / "map");
    for (const wchar_t* name : {L"room", L"map"}) {
      ASSERT_EQ(PackedXmlFile::Write(L"./data/map/" + std::wstring(name) + L".pxm",
                                     L"<Pxm MapName=\"Room\" MapW=\"8\" MapH=\"8\"><Layer "
                                     L"Visiable=\"true\" Name=\"main\" LayerType=\"0\" "
                                     L"Order=\"100\"/></Pxm>"),
                PackedStatus::Ok);
      std::ofstream(dir_ / "data" / "map" / (win32::WideToUtf8(name) + ".lua"));
    }
    BeforeShell();
    GameShell::Parts parts;
    parts.clock = &clock;
    parts.window = &window;
    parts.events = &events;
    parts.renderer = &renderer;
    parts.audio = &audio;
    parts.config = &config;
    parts.keyStates = keys;
    shell = std::make_unique<GameShell>(parts);
    shell->exitProcess = [](int code) { throw ProcessEnded{code}; };
    EngineServiceTable table;
    ClearServiceTable(table);
    InstallShellServices(table);
    table.CreateEntityByName = MakePlainEntity;
    shell->InitGames(table);
    shell->RefreshViewSize();
    SetServiceShell(shell.get());
  }
  // In the scratch folder, before the shell and its games are made.
  virtual void BeforeShell() {}
  void TearDown() override {
    SetServiceShell(nullptr);
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  void Press(int scancode) { keys[scancode] = 1; }
  void Release(int scancode) { keys[scancode] = 0; }
  std::string ConfigText() {
    std::ifstream in(dir_ / "config.xml");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Runs map-test turns until the queued quit event ends the process; returns the exit code.
  int RunMapTestUntilQuit(size_t pumpsBeforeQuit) {
    while (events.batches.size() < pumpsBeforeQuit) events.batches.emplace_back();
    events.batches.push_back({Event{EventKind::Quit, 0, false}});
    try {
      shell->RunMapTest(L"map", L"type", 1, 2);
    } catch (const ProcessEnded& e) {
      return e.code;
    }
    return -1;
  }

  uint8_t keys[kKeyCount] = {};
  GameShellFakeClock clock;
  FakeWindow window;
  FakeEvents events{keys};
  MyDX11Renderer renderer;  // never started: frame calls do nothing
  FakeAudio audio;
  GameConfig config;
  std::unique_ptr<GameShell> shell;
  fs::path dir_, old_;
};

// The shell on a started headless renderer of 640 x 360 (view scale 1), with the sample data's
// shaders and its tile set drawn with area averaging.
class DrawingShellFixture : public ShellFixture {
 protected:
  void BeforeShell() override {
    const char* run = std::getenv("TAZZO_RUN_DIR");
    ASSERT_NE(run, nullptr);
    fs::create_directory_symlink(fs::path(run) / "data" / "shader", dir_ / "data" / "shader");
    fs::create_directories(dir_ / "data" / "pxa");
    for (const char* file : {"sample_hd.pxa", "sample_hd.webp"}) {
      fs::copy_file(fs::path(run) / "data" / "pxa" / file, dir_ / "data" / "pxa" / file);
    }
    window.width = 640;
    window.height = 360;
    renderer.InitHeadless(640, 360);
  }
  // Pixels of the frame with a red value above 128 inside [left, right) x [top, bottom).
  static int BrightPixels(const std::vector<uint8_t>& frame, int left, int top, int right,
                          int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) count += frame[(size_t(y) * 640 + size_t(x)) * 4] > 128;
    }
    return count;
  }
};

// The debug view writes each object's event name in the overlay's font, centred over the
// object's hit-box top: at scale 1 an object at (320, 200) with a box top of 10 has its name in
// the 8-pixel rows just above y = 190.
TEST_F(DrawingShellFixture, DebugViewWritesEventNamesInTheOverlayFont) {
  config.showdebug = 1;
  shell->mainGame.debugMode = 1;
  MapLayer& layer = shell->mainGame.map.Layers().emplace_back();
  layer.Name = L"main";
  layer.LayerType = kMainLayer;
  auto door = std::make_shared<Entity>();
  door->x = door->prevX = 320.0f;
  door->y = door->prevY = 200.0f;
  door->collision.boxTop = 10.0f;
  shell->mainGame.entities.GetEntityLayer(layer).objects.push_back(door);
  auto frame = [&] {
    renderer.Clear({0.0f, 0.0f, 0.0f, 1.0f});
    shell->mainGame.Draw(1.0f);
    return renderer.ReadFramePixels();
  };
  EXPECT_EQ(BrightPixels(frame(), 0, 0, 640, 360), 0);  // no name, nothing written
  door->load.event = L"Door";
  const std::vector<uint8_t> named = frame();
  EXPECT_GT(BrightPixels(named, 300, 176, 340, 191), 0);
  EXPECT_EQ(BrightPixels(named, 0, 0, 640, 176) + BrightPixels(named, 0, 191, 640, 360), 0);
  // After a view change the name is written in the new font.
  shell->RefreshViewSize();
  EXPECT_GT(BrightPixels(frame(), 300, 176, 340, 191), 0);
}

// The overlay's right column ("Renderer:", "Scale:", "Display:") and the play timer share the
// top right corner: no overlay pixel falls on the timer's cells (at scale 1 the row 16 to 24 from
// the clock at x 544 to the tenths ending at 610), and the column is still written beside them.
TEST_F(DrawingShellFixture, TheOverlayKeepsClearOfThePlayTimer) {
  config.showdebug = 1;
  shell->mainGame.playTimer.visible = true;
  renderer.Clear({0.0f, 0.0f, 0.0f, 1.0f});
  shell->DrawDebugOverlay(shell->mainGame);
  const std::vector<uint8_t> frame = renderer.ReadFramePixels();
  ASSERT_EQ(frame.size(), size_t(640) * 360 * 4);
  EXPECT_EQ(BrightPixels(frame, 544, 16, 610, 24), 0);
  EXPECT_GT(BrightPixels(frame, 560, 24, 640, 60), 0);
  EXPECT_GT(BrightPixels(frame, 0, 0, 100, 10), 0);  // "FPS:" stays at the top left
}

// A tile set drawn with area averaging is shrunk for the view's scale and kept by name; a view
// change must shrink it again. The main game draws the sample's such set at scale 1, the view
// grows to scale 2, and its next frame must be the frame of the pause game, which never drew at
// scale 1.
TEST_F(DrawingShellFixture, AreaAveragedTileSetsAreShrunkAgainAfterAViewChange) {
  auto ground = [](MyGame& game) {
    MapLayer& layer = game.map.Layers().emplace_back();
    layer.Name = L"main";
    layer.LayerType = kMainLayer;
    layer.PxaName = L"sample_hd";
    layer.Color = 0xFFFFFFFFu;  // tiles are tinted by the layer colour
    for (int y = 20; y < 23; ++y) {
      for (int x = 0; x < 40; ++x) layer.tileMap[(y << 16) | x] = ((1 + (x + y) % 3) << 16) | (x % 8);
    }
    layer.BuildTileGrid(8);
    game.fade.shown = true;
  };
  ground(shell->mainGame);
  ground(shell->pauseGame);
  auto frame = [&](MyGame& game) {
    renderer.Clear({0.0f, 0.0f, 0.0f, 1.0f});
    game.Draw(1.0f);
    return renderer.ReadFramePixels();
  };
  frame(shell->mainGame);
  window.width = 1280;
  window.height = 720;
  shell->RefreshViewSize();
  ASSERT_EQ(shell->mainView.scale, 2.0f);
  const std::vector<uint8_t> drawn = frame(shell->mainGame);
  // The pause game takes the main view's size, as the pause menu gives it.
  shell->pauseView.scale = shell->mainView.scale;
  shell->pauseView.width = shell->mainView.width;
  shell->pauseView.height = shell->mainView.height;
  const std::vector<uint8_t> fresh = frame(shell->pauseGame);
  ASSERT_EQ(fresh.size(), size_t(1280) * 720 * 4);
  int lit = 0;  // the ground covers rows 640..719
  for (size_t at = size_t(640) * 1280 * 4; at < fresh.size(); at += 4) lit += fresh[at + 1] > 0;
  EXPECT_GT(lit, 1280 * 60);
  EXPECT_TRUE(drawn == fresh);
}

TEST_F(ShellFixture, DebugMarkerIsAFileOfAnyContent) {
  EXPECT_FALSE(DebugMarkerPresent());
  fs::create_directory(dir_ / "cheating");
  EXPECT_FALSE(DebugMarkerPresent());
  fs::remove(dir_ / "cheating");
  std::ofstream(dir_ / "cheating").close();  // empty
  EXPECT_TRUE(DebugMarkerPresent());
}

TEST_F(ShellFixture, ViewFollowsTheWindow) {
  EXPECT_EQ(shell->mainView.width, 1920.0f);
  EXPECT_EQ(shell->mainView.scale, 3.0f);
  window.width = 1000;  // letterboxed: the smaller ratio wins
  window.height = 720;
  shell->RefreshViewSize();
  const uint64_t resizes = shell->pauseGame.counters.resizes;
  shell->RefreshViewSize();
  EXPECT_EQ(shell->mainView.scale, 1000.0f / 640.0f);
  EXPECT_EQ(shell->mainGame.worldView.width, 1000.0f);  // the world's view follows
  EXPECT_EQ(shell->pauseGame.counters.resizes, resizes + 1);
}

TEST_F(ShellFixture, EnlargeGrowsOneStepMovesTheWindowAndSavesTheScale) {
  Press(kKeyEquals);
  for (int frame = 0; frame < 3; ++frame) shell->HandleHotKeys();  // held: acts once
  EXPECT_EQ(window.width, 2560);
  EXPECT_EQ(window.height, 1440);
  EXPECT_EQ(window.x, 680);
  EXPECT_EQ(window.y, 320);
  EXPECT_EQ(shell->mainView.scale, 4.0f);
  EXPECT_NE(ConfigText().find("scale=\"4\""), std::string::npos);
  Release(kKeyEquals);
  shell->HandleHotKeys();
  Press(kKeyEquals);
  shell->HandleHotKeys();
  EXPECT_EQ(window.width, 3200);
}

TEST_F(ShellFixture, ShrinkStopsAtScaleOneAndBlocksEnlargeInItsFrame) {
  window.width = 640;
  window.height = 360;
  shell->RefreshViewSize();
  Press(kKeyMinus);
  Press(kKeyEquals);
  shell->HandleHotKeys();
  EXPECT_EQ(window.width, 640);  // '-' at scale 1 only latches
  EXPECT_EQ(shell->keyboard.latch[kKeyMinus], 1);
  EXPECT_FALSE(fs::exists(dir_ / "config.xml"));
  shell->HandleHotKeys();  // '-' still latched, '=' now acts
  EXPECT_EQ(window.width, 1280);
}

// On a 1600 x 1000 display whose panel takes 40 rows and whose windows have a 30-row title bar,
// the client area may take 1600 x 930 from (0, 70): scale 2 (1280 x 720) is the largest window
// that fits, so '=' stops there (in the pixel view too, whose remembered scale stays), and a
// step keeps the window on the area.
TEST_F(ShellFixture, TheScaleKeysNeverMakeAWindowLargerThanTheUsableArea) {
  window.usable = {0, 70, 1600, 930};
  window.width = 1280;
  window.height = 720;
  window.x = 160;
  window.y = 140;
  shell->RefreshViewSize();
  struct Step {
    int key;
    bool pixelView;
    int width, x, y;
  };
  const Step steps[] = {
      {kKeyEquals, false, 1280, 160, 140},  // 1920 x 1080 would not fit
      {kKeyMinus, false, 640, 480, 320},    // shrinks around its centre
      {kKeyEquals, false, 1280, 160, 140},
      {kKeyF1, true, 1280, 160, 140},
      {kKeyEquals, true, 1280, 160, 140},
  };
  for (const Step& step : steps) {
    Press(step.key);
    shell->HandleHotKeys();
    Release(step.key);
    shell->HandleHotKeys();
    EXPECT_EQ(shell->flags.pixelView, step.pixelView);
    EXPECT_EQ(window.width, step.width) << step.key;
    EXPECT_EQ(window.height, step.width / 16 * 9);
    EXPECT_EQ(window.x, step.x);
    EXPECT_EQ(window.y, step.y);
  }
  EXPECT_EQ(shell->flags.rememberedScale, 2.0f);
  EXPECT_NE(ConfigText().find("scale=\"2\""), std::string::npos);
  // Near the area's top-left corner a step up keeps the title bar on the display.
  Press(kKeyF1);
  shell->HandleHotKeys();
  Release(kKeyF1);
  Press(kKeyMinus);
  shell->HandleHotKeys();
  Release(kKeyMinus);
  shell->HandleHotKeys();
  window.x = 100;
  window.y = 100;
  Press(kKeyEquals);
  shell->HandleHotKeys();
  EXPECT_EQ(window.width, 1280);
  EXPECT_EQ(window.x, 0);
  EXPECT_EQ(window.y, 70);
  // Whatever the size and place, the window ends inside the usable area.
  EXPECT_LE(window.x + window.width, 1600);
  EXPECT_LE(window.y + window.height, 1000);
}

// The first window, made at the scale the settings ask for, is brought onto the display's usable
// area as '=' keeps a window there: the largest whole step that fits, centred on the area when it
// had to shrink, otherwise only moved onto it. In full screen the step is the window full screen
// returns to. The settings keep the scale they ask for.
TEST_F(ShellFixture, TheFirstWindowFitsTheUsableArea) {
  struct Case {
    const char* what;
    win32::WindowRect usable;  // empty: not known
    bool fullscreen;
    int scale;           // asked for
    int width, height;   // as made
    int x, y;            // where the system put it
    int fitScale;        // after the fit
    int fitWidth, fitX, fitY;
  };
  const Case cases[] = {
      {"1024 x 700 screen, scale 2", {0, 0, 1024, 700}, false, 2, 1280, 720, -128, -10, 1, 640,
       192, 170},
      {"panel and title bar: 1920 x 1000 from row 80, scale 3", {0, 80, 1920, 1000}, false, 3,
       1920, 1080, 0, 0, 2, 1280, 320, 220},
      {"fits where it is", {0, 0, 1920, 1080}, false, 2, 1280, 720, 320, 180, 2, 1280, 320, 180},
      {"fits, partly off the area", {0, 0, 1920, 1080}, false, 2, 1280, 720, -50, 500, 2, 1280,
       0, 360},
      {"area not known", {}, false, 2, 1280, 720, -128, -10, 2, 1280, -128, -10},
      {"full screen on a 1024 x 700 screen", {0, 0, 1024, 700}, true, 2, 1024, 700, 0, 0, 1, 640,
       0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window.usable = c.usable;
    window.width = c.width;
    window.height = c.height;
    window.x = c.x;
    window.y = c.y;
    shell->flags.fullscreen = c.fullscreen;
    shell->flags.windowScale = c.scale;
    shell->FitWindowToScreen();
    EXPECT_EQ(shell->flags.windowScale, c.fitScale);
    EXPECT_EQ(window.width, c.fitWidth);
    EXPECT_EQ(window.height, c.fitWidth / 16 * 9);
    EXPECT_EQ(window.x, c.fitX);
    EXPECT_EQ(window.y, c.fitY);
  }
  EXPECT_FALSE(fs::exists(dir_ / "config.xml"));
}

TEST_F(ShellFixture, PixelViewKeepsTheViewAndCountsTheRememberedScale) {
  Press(kKeyF1);
  shell->HandleHotKeys();
  EXPECT_TRUE(shell->flags.pixelView);
  EXPECT_EQ(shell->mainView.width, 640.0f);
  EXPECT_EQ(shell->mainView.scale, 1.0f);
  Release(kKeyF1);
  Press(kKeyEquals);
  shell->HandleHotKeys();
  EXPECT_EQ(window.width, 2560);
  EXPECT_EQ(shell->mainView.width, 640.0f);
  EXPECT_EQ(shell->flags.rememberedScale, 4.0f);
  // The window's scale is saved, not the forced 640 × 360 view's.
  EXPECT_NE(ConfigText().find("scale=\"4\""), std::string::npos);
  Release(kKeyEquals);
  shell->HandleHotKeys();
  Press(kKeyF1);
  shell->HandleHotKeys();
  EXPECT_FALSE(shell->flags.pixelView);
  EXPECT_EQ(shell->mainView.width, 2560.0f);
}

TEST_F(ShellFixture, DebugKeysNeedTheMarker) {
  Press(kKeyF4);
  Press(kKeyF5);
  Press(kKeyF8);
  shell->HandleHotKeys();
  EXPECT_FALSE(shell->flags.fastForward);
  EXPECT_FALSE(shell->flags.cameraLock);
  shell->flags.debug = true;
  shell->HandleHotKeys();
  EXPECT_TRUE(shell->flags.fastForward);
  EXPECT_TRUE(shell->flags.cameraLock);
  EXPECT_EQ(window.title, "Quellmoor [游戏相机已被锁住 按F5解锁]");
  EXPECT_EQ(shell->flags.presentSync, 0);
  Release(kKeyF4);
  shell->HandleHotKeys();
  EXPECT_FALSE(shell->flags.fastForward);  // recomputed every frame
  EXPECT_EQ(shell->flags.presentSync, 0);  // latched
}

TEST_F(ShellFixture, FastForwardRunsThreeUpdatesPerStep) {
  shell->flags.debug = true;
  Press(kKeyF4);
  // The fake clock stands still, so only the pending first step runs; F4 was read by an
  // earlier frame's hot keys.
  shell->HandleHotKeys();
  EXPECT_EQ(RunMapTestUntilQuit(1), 0);
  EXPECT_EQ(shell->mainGame.counters.updates, 3u);
}

TEST_F(ShellFixture, NoUpdatesWhileMinimisedOrUnfocused) {
  for (EventKind pause : {EventKind::Minimized, EventKind::FocusLost}) {
    shell->mainGame.counters.updates = 0;
    events.batches.push_back({Event{pause, 0, false}});
    clock.now += 1000;
    ASSERT_EQ(RunMapTestUntilQuit(20), 0);
    // The first turn's pending step runs before its pump pauses the game; nothing after.
    EXPECT_EQ(shell->mainGame.counters.updates, 1u);
    EXPECT_TRUE(audio.paused);
    shell->ResumeAfterPause();
    EXPECT_FALSE(audio.paused);
  }
}

TEST_F(ShellFixture, RestoreResumesWithoutJumpingTheWorld) {
  events.batches.push_back({Event{EventKind::Minimized, 0, false}});
  for (int i = 0; i < 50; ++i) events.batches.emplace_back();
  events.batches.push_back({Event{EventKind::Restored, 0, false}});
  // 51 paused turns of at least 1 ms of sleep each, then one ordinary turn.
  EXPECT_EQ(RunMapTestUntilQuit(53), 0);
  EXPECT_FALSE(shell->flags.paused);
  EXPECT_EQ(shell->mainGame.counters.updates, 1u);
}

TEST_F(ShellFixture, CaptionDragPausesUntilStillAndReleased) {
  events.rect = {10, 10, 1920, 1080};
  events.batches.push_back({Event{EventKind::MoveSizeStart, 0, false}});
  shell->PumpEvents();
  EXPECT_TRUE(shell->flags.paused);
  EXPECT_TRUE(shell->flags.dragging);
  // Held still: stays paused while the button is down.
  for (int i = 0; i < 5; ++i) {
    clock.now += 100;
    shell->PumpEvents();
  }
  EXPECT_TRUE(shell->flags.paused);
  // Moved, then released: one more still tick is needed.
  events.rect.x = 50;
  events.buttonDown = false;
  clock.now += 100;
  shell->PumpEvents();
  EXPECT_TRUE(shell->flags.paused);
  clock.now += 100;
  shell->PumpEvents();
  EXPECT_FALSE(shell->flags.paused);
  EXPECT_FALSE(shell->flags.dragging);
}

// Full screen toggles once per press of Return made while right Alt is down, whatever the frames
// and the batches of events: auto-repeats of a held chord do not toggle again, also not after the
// release and press of right Alt that SDL sends back to back as the window changes; a Return
// whose release was lost while the window changed (its next press comes as a repeat) still
// toggles on that next press once right Alt was let go. Each row is one pump's events; `toggles`
// the full-screen changes it makes; config.xml says what the window is after each.
TEST_F(ShellFixture, RightAltReturnTogglesFullscreenOncePerReturnPress) {
  const auto down = [](int key, bool repeat = false) {
    return Event{EventKind::KeyDown, key, repeat};
  };
  const auto up = [](int key) { return Event{EventKind::KeyUp, key, false}; };
  struct Pump {
    const char* what;
    std::deque<Event> events;
    std::vector<bool> toggles;
  };
  const Pump pumps[] = {
      {"a chord held with auto-repeats",
       {down(kKeyRightAlt), down(kKeyReturn), down(kKeyReturn, true), down(kKeyReturn, true)},
       {true}},
      {"its repeats in the next frames", {down(kKeyReturn, true), down(kKeyReturn, true)}, {}},
      {"both released", {up(kKeyReturn), up(kKeyRightAlt)}, {}},
      {"right Alt held, Return tapped twice",
       {down(kKeyRightAlt), down(kKeyReturn), up(kKeyReturn), down(kKeyReturn), up(kKeyReturn)},
       {false, true}},
      {"right Alt released, Return's release lost", {up(kKeyRightAlt)}, {}},
      {"the next chord: Return's press comes as a repeat",
       {down(kKeyRightAlt), down(kKeyReturn, true)}, {false}},
      {"Return's release lost again, right Alt released", {up(kKeyRightAlt)}, {}},
      {"right Alt pressed again", {down(kKeyRightAlt), down(kKeyReturn, true), up(kKeyReturn),
                                   up(kKeyRightAlt)},
       {true}},
      {"a chord held as the window changes", {down(kKeyRightAlt), down(kKeyReturn)}, {false}},
      {"SDL's right Alt release and press, Return's repeats",
       {up(kKeyRightAlt), down(kKeyRightAlt), down(kKeyReturn, true), down(kKeyReturn, true)},
       {}},
      {"its repeats in the next frames, then both released",
       {down(kKeyReturn, true), down(kKeyReturn, true), up(kKeyReturn), up(kKeyRightAlt)}, {}},
      {"the same chord back", {down(kKeyRightAlt), down(kKeyReturn)}, {true}},
      {"SDL's pair again, as the next pump's first events",
       {up(kKeyRightAlt), down(kKeyRightAlt), down(kKeyReturn, true)}, {}},
      {"released", {up(kKeyReturn), up(kKeyRightAlt)}, {}},
      {"Return alone", {down(kKeyReturn), up(kKeyReturn)}, {}},
      {"Return held before right Alt", {down(kKeyReturn), down(kKeyRightAlt), up(kKeyRightAlt),
                                        up(kKeyReturn)}, {}},
      {"another key while both are down",
       {down(kKeyRightAlt), down(kKeyReturn), down(kKeyF2), up(kKeyF2), up(kKeyReturn),
        up(kKeyRightAlt)},
       {false}},
  };
  for (const Pump& pump : pumps) {
    SCOPED_TRACE(pump.what);
    window.fullscreenCalls.clear();
    events.batches.push_back(pump.events);
    shell->PumpEvents();
    EXPECT_EQ(window.fullscreenCalls, pump.toggles);
    EXPECT_EQ(shell->flags.fullscreen, config.fullscreen != 0);
    if (!pump.toggles.empty()) {
      EXPECT_NE(ConfigText().find(std::string("<Display fullscreen=\"") +
                                  (shell->flags.fullscreen ? "true" : "false") + "\""),
                std::string::npos)
          << ConfigText();
    }
  }
  EXPECT_FALSE(shell->flags.fullscreen);
}

// In full screen the screen keeps its picture ('-' and '=' do not change the view); they change
// the window that full screen returns to by one whole step, and that step is saved. The window
// is 1920 x 1080 (scale 3) when it goes full screen on a 2400 x 1350 display (view scale 3.75).
TEST_F(ShellFixture, TheScaleKeysInFullScreenKeepAWholeStep) {
  const auto tap = [this](int key) {
    Press(key);
    shell->HandleHotKeys();
    Release(key);
    shell->HandleHotKeys();
  };
  events.batches.push_back({Event{EventKind::KeyDown, kKeyRightAlt, false},
                            Event{EventKind::KeyDown, kKeyReturn, false},
                            Event{EventKind::KeyUp, kKeyReturn, false},
                            Event{EventKind::KeyUp, kKeyRightAlt, false}});
  shell->PumpEvents();
  ASSERT_TRUE(shell->flags.fullscreen);
  window.width = 2400;  // what the display gives the full-screen window
  window.height = 1350;
  shell->RefreshViewSize();
  EXPECT_EQ(shell->mainView.scale, 3.75f);
  struct Step {
    int key;
    int windowScale;  // the window full screen returns to
    int width;        // the window's width as SDL keeps it (F1 leaves it as it is)
    const char* saved;
  };
  const Step steps[] = {
      {kKeyMinus, 2, 1280, "scale=\"2\""},
      {kKeyEquals, 3, 1920, "scale=\"3\""},
      {kKeyEquals, 4, 2560, "scale=\"4\""},
      {kKeyF1, 4, 2400, "scale=\"4\""},  // pixel view: the remembered scale is the window's
      {kKeyMinus, 3, 1920, "scale=\"3\""},
      {kKeyF1, 3, 2400, "scale=\"3\""},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.key);
    tap(step.key);
    EXPECT_EQ(shell->flags.windowScale, step.windowScale);
    EXPECT_EQ(window.width, step.width);
    EXPECT_NE(ConfigText().find(std::string("<Display fullscreen=\"true\" ") + step.saved),
              std::string::npos)
        << ConfigText();
    window.width = 2400;
    window.height = 1350;
    shell->RefreshViewSize();
  }
  // Back from full screen the window has the last step.
  window.width = 1920;
  window.height = 1080;
  events.batches.push_back({Event{EventKind::KeyDown, kKeyRightAlt, false},
                            Event{EventKind::KeyDown, kKeyReturn, false}});
  shell->PumpEvents();
  EXPECT_FALSE(shell->flags.fullscreen);
  EXPECT_EQ(shell->mainView.scale, 3.0f);
}

// A key pressed and released within one pump, between two reads of the keyboard, is one press.
// At 11 frames a second (90 ms a frame, five or six world steps each) and at 500 (a step every
// 8 or 9 frames), the jump bit of player 1's character rises in one step only, and a consumer
// that holds what it acts on (as the characters do) acts once; F3 taken the same way turns the
// overlay on once. Held, then released and pressed again within one pump, the key acts again.
TEST_F(ShellFixture, AKeyTappedBetweenTwoReadsIsOnePress) {
  constexpr int kZ = 29;  // player 1's jump
  const uint32_t jump = ActionMask(kActionJump);
  const auto tap = [](int key) {
    return std::deque<Event>{Event{EventKind::KeyDown, key, false},
                             Event{EventKind::KeyUp, key, false}};
  };
  int rises = 0, jumps = 0;
  bool wasSet = false;
  shell->afterUpdate = [&](GameShell&, ShellGame& game, const char*) {
    Entity* p = game.player1.lock().get();
    if (p == nullptr) return;
    const bool set = (p->inputBits & jump) != 0;
    rises += set && !wasSet;
    wasSet = set;
    if ((p->inputBits & ~p->heldBits & jump) != 0) {
      ++jumps;
      p->heldBits |= jump;
    }
  };
  for (const uint32_t msPerFrame : {90u, 2u}) {
    SCOPED_TRACE(msPerFrame);
    clock.tickStep = msPerFrame / 2;
    rises = jumps = 0;
    wasSet = false;
    config.showdebug = 0;
    events.batches.clear();
    events.batches.resize(2);
    events.batches.push_back(tap(kZ));
    events.batches.resize(8);
    events.batches.push_back(tap(kKeyF3));
    events.batches.resize(60);
    ASSERT_EQ(RunMapTestUntilQuit(60), 0);
    EXPECT_EQ(rises, 1);
    EXPECT_EQ(jumps, 1);
    EXPECT_EQ(config.showdebug, 1);
  }
  // Held across reads, then released and pressed again within one pump: a second jump.
  clock.tickStep = 45;
  jumps = 0;
  events.batches.clear();
  events.batches.resize(2);
  events.batches.push_back({Event{EventKind::KeyDown, kZ, false}});
  events.batches.resize(8);
  events.batches.push_back(
      {Event{EventKind::KeyUp, kZ, false}, Event{EventKind::KeyDown, kZ, false}});
  events.batches.resize(14);
  ASSERT_EQ(RunMapTestUntilQuit(20), 0);
  EXPECT_EQ(jumps, 2);
}

TEST_F(ShellFixture, EveryPumpFlushesSoundsAndQuitEndsWithCodeZero) {
  shell->PumpEvents();
  shell->PumpEvents();
  EXPECT_EQ(audio.flushes, 2);
  events.batches.push_back({Event{EventKind::Quit, 0, false}});
  try {
    shell->PumpEvents();
    FAIL() << "the quit event must end the process";
  } catch (const ProcessEnded& e) {
    EXPECT_EQ(e.code, 0);
  }
  EXPECT_TRUE(audio.shutDown);
}

TEST_F(ShellFixture, PacedPumpWaitsSixteenMilliseconds) {
  clock.now = 100;
  shell->PumpEventsPaced();  // the first call takes the time and waits a full frame
  EXPECT_EQ(clock.now, 116u);
  clock.now += 10;
  shell->PumpEventsPaced();
  EXPECT_EQ(clock.now, 132u);
  clock.now += 40;
  shell->PumpEventsPaced();  // late: one 1 ms wait, no more
  EXPECT_EQ(clock.now, 173u);
}

TEST_F(ShellFixture, IntroEndsAndOkPressIsConsumed) {
  // Ok pressed during the intro's first frame.
  shell->beforePump = [](GameShell& s) {
    for (Entity* e : s.mainGame.PlayerEntities()) {
      if (e != nullptr) e->inputBits |= kOkBit;
    }
  };
  shell->RunIntroLoop();
  EXPECT_EQ(shell->mainGame.stageName, L"IntroStage");
  EXPECT_EQ(shell->mainGame.counters.updates, 1u);
  auto keys = shell->mainGame.player1Input.lock();
  ASSERT_NE(keys, nullptr);
  EXPECT_EQ(keys->inputBits & kOkBit, 0u);
  EXPECT_EQ(keys->heldBits & kOkBit, kOkBit);
  EXPECT_EQ(audio.lastSound, L"MenuOk");
}

TEST_F(ShellFixture, TitleLoopEndsOnSaveSlotOrQuit) {
  // Quit from the menu: the loop returns true after its turn.
  shell->QuitGame();
  EXPECT_TRUE(shell->RunTitleLoop());
  EXPECT_EQ(shell->mainGame.stageName, L"TitleStage");
  shell->flags.quit = false;
  // A slot chosen during a turn ends the loop at the next turn's test.
  shell->beforePump = [](GameShell& s) {
    s.StartNewGame(L"NewGame");
    s.SelectSaveSlot(L"1");
  };
  EXPECT_FALSE(shell->RunTitleLoop());
}

// "continue" (the slot chosen without "new game", as the title menu's line does) of a save that
// does not read is refused with the box naming the file, and the title stays; of a slot with
// nothing to continue it does nothing, and the title runs on until its "quit".
TEST_F(ShellFixture, ContinueOfASaveThatDoesNotReadShowsTheBoxNamingIt) {
  const std::wstring path = L"./data/save/save1.sav";
  const std::string good = "<Room name=\"room\"/><Option difficulty=\"0\"/>";
  std::string packed;  // a whole save's bytes, to cut short
  fs::create_directories(dir_ / "data" / "save");
  ASSERT_EQ(PackedSaveFile::Write(path, good), PackedStatus::Ok);
  {
    std::ifstream in(dir_ / "data" / "save" / "save1.sav", std::ios::binary);
    packed.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::mt19937 draw(119);
  std::string random(96, '\0');
  for (char& c : random) c = static_cast<char>(draw() & 0xFF);
  struct Case {
    const char* name;
    std::string bytes;  // written as the file as they are; empty: packed from `xml`
    std::string xml;    // empty with empty bytes: no file
    bool refused;
    bool linkToItself = false;  // the file a link to itself: there, but it never opens
  } cases[] = {
      {"random bytes", random, "", true},
      {"cut short", packed.substr(0, packed.size() / 2), "", true},
      {"a raw NUL in the room's name", "",
       std::string("<Room name=\"ro") + '\0' + "om\"/><Option difficulty=\"0\"/>", true},
      {"no file", "", "", false},
      {"a link to itself", "", "", true, true},
      {"a difficulty below 0", "", "<Room name=\"room\"/><Option difficulty=\"-1\"/>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir_ / "data" / "save" / "save1.sav");
    if (c.linkToItself) {
      fs::create_symlink("save1.sav", dir_ / "data" / "save" / "save1.sav");
    } else if (!c.bytes.empty()) {
      std::ofstream(dir_ / "data" / "save" / "save1.sav", std::ios::binary) << c.bytes;
    } else if (!c.xml.empty()) {
      ASSERT_EQ(PackedSaveFile::Write(path, c.xml), PackedStatus::Ok);
    }
    win32::MessageBoxCapture boxes;
    int turns = 0;
    shell->flags.quit = false;
    shell->beforePump = [&turns](GameShell& s) {
      if (turns++ == 0) {
        // The title menu's own "continue": down to its second line, then confirm, the menu
        // reading its own keys and calling the shell's services.
        EngineServiceTable host = s.mainGame.services;
        InstallSaveServices(host);
        host.GetPlayer1InputEntity = nullptr;
        host.GetPlayer1Entity = nullptr;
        const std::shared_ptr<Entity> menu = CreateTitleMenuEntity();
        menu->services = &host;
        for (uint32_t bits : {ActionMask(kActionDown), kOkBit}) {
          menu->inputBits = bits;
          menu->Update();
          menu->inputBits = menu->heldBits = 0;
        }
      } else {
        s.QuitGame();
      }
    };
    if (!c.refused) {
      EXPECT_TRUE(shell->RunTitleLoop());
      for (const auto& box : boxes.Boxes()) {
        EXPECT_EQ(box.text.find(L"读取存档"), std::wstring::npos) << win32::WideToUtf8(box.text);
      }
      EXPECT_EQ(shell->mainGame.stageName, L"TitleStage");
      continue;
    }
    if (shell->RunTitleLoop()) {
      ADD_FAILURE() << "continue did nothing";
      continue;
    }
    shell->beforePump = nullptr;
    EXPECT_FALSE(shell->RunGameLoop());
    const auto shown = boxes.Boxes();
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                            [&path](const auto& box) {
                              return box.text.find(L"读取存档" + path + L"失败") !=
                                     std::wstring::npos;
                            }),
              1);
    EXPECT_EQ(shell->mainGame.stageName, L"TitleStage");
  }
}

TEST_F(ShellFixture, PauseMenuRunsOverTheFrozenGame) {
  shell->mainGame.StartStage(L"NewGame");
  shell->mainGame.player1Input.lock()->inputBits = kMenuBit;
  int pumps = 0;
  shell->beforePump = [&pumps](GameShell& s) {
    if (++pumps == 3) s.ResumeFromPauseMenu();
  };
  const uint64_t mainUpdates = shell->mainGame.counters.updates;
  EXPECT_FALSE(shell->RunPauseMenu(0.5f));
  EXPECT_EQ(shell->mainGame.counters.updates, mainUpdates);
  EXPECT_EQ(shell->pauseGame.stageName, L"PauseMenu");
  EXPECT_EQ(shell->mainGame.drawFraction, 0.5f);
  EXPECT_GE(shell->pauseGame.counters.updates, 2u);
  EXPECT_EQ(shell->pauseView.width, shell->mainView.width);
  EXPECT_FALSE(audio.menuStopped);
  shell->mainGame.player1Input.lock()->inputBits = 0;
  EXPECT_FALSE(shell->RunPauseMenu(0.5f));  // no menu press: returns at once
}

// setting.xml lost its pause menu after the start: Escape's box names the stage and the game goes
// on where it was (no pause loop, the music and the debug keys back, the main game as it was);
// the press stays taken, so a held Escape does not ask again. A title that cannot start ends the
// game; a credits stage that cannot start leaves no credits instance.
TEST_F(ShellFixture, AStageThatCannotStartLeavesTheGameWhereItWas) {
  shell->flags.debug = true;
  shell->mainGame.debugMode = 1;
  shell->mainGame.StartStage(L"NewGame");
  std::string withoutPause = kStageSettings;
  const size_t at = withoutPause.find("<PauseMenu ");
  withoutPause.erase(at, withoutPause.find("/>", at) + 2 - at);
  withoutPause.erase(withoutPause.find("<TitleStage "), withoutPause.find("<SysNull ") -
                                                           withoutPause.find("<TitleStage "));
  ASSERT_EQ(withoutPause.find("PauseMenu"), std::string::npos);
  std::ofstream(dir_ / "data" / "setting.xml", std::ios::trunc) << withoutPause;
  win32::MessageBoxCapture boxes;
  shell->beforePump = [](GameShell& s) { s.ResumeFromPauseMenu(); };  // a loop would end here
  Entity* keys = shell->mainGame.player1Input.lock().get();
  keys->inputBits = kMenuBit;
  const Entity* player = shell->mainGame.player1.lock().get();
  EXPECT_FALSE(shell->RunPauseMenu(0.5f));
  EXPECT_EQ(shell->pauseGame.counters.updates, 0u);
  EXPECT_EQ(std::string(shell->currentLoop), "Game");
  EXPECT_EQ(shell->mainGame.debugMode, 1);
  EXPECT_FALSE(audio.menuStopped);
  EXPECT_EQ(shell->mainGame.player1.lock().get(), player);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, L"配置文件找不到PauseMenu元素");
  EXPECT_EQ(keys->inputBits & kMenuBit, 0u);
  EXPECT_EQ(keys->heldBits & kMenuBit, kMenuBit);
  EXPECT_FALSE(shell->RunPauseMenu(0.5f));
  EXPECT_EQ(boxes.Count(), 1u);

  EXPECT_TRUE(shell->RunTitleLoop());
  EXPECT_EQ(boxes.Boxes().back().text, L"配置文件找不到TitleStage元素");
  shell->mainGame.StartCredits(L"NoSuchCredits");
  EXPECT_EQ(shell->mainGame.credits, nullptr);
  EXPECT_EQ(boxes.Boxes().back().text, L"配置文件找不到NoSuchCredits元素");
}

// Escape held: the pause menu opens once; inside it the menu key closes it only on a new press
// (the menu's consumer takes a press that is not held, as the menu entity does); back in the game
// the key, still held, does not open it again until it is released and pressed anew.
TEST_F(ShellFixture, HeldEscapeOpensThePauseMenuOnceAndANewPressClosesIt) {
  constexpr int kEscape = 41;  // the default menu key of both players
  shell->mainGame.StartStage(L"NewGame");
  Press(kEscape);
  shell->mainGame.PollInput(config);
  int pumps = 0, closedAt = 0;
  shell->beforePump = [&](GameShell& s) {
    if (std::string(s.currentLoop) != "PauseMenu") return;
    ++pumps;
    if (pumps == 10) Release(kEscape);
    if (pumps == 12) Press(kEscape);
    Entity* keys = s.pauseGame.player1Input.lock().get();
    const uint32_t pressed = keys->inputBits & ~keys->heldBits;
    if ((pressed & kMenuBit) != 0 && closedAt == 0) {
      keys->heldBits |= kMenuBit;
      closedAt = pumps;
      s.ResumeFromPauseMenu();
    }
    if (pumps == 30) s.ResumeFromPauseMenu();  // never left open for good
  };
  EXPECT_FALSE(shell->RunPauseMenu(1.0f));
  EXPECT_EQ(closedAt, 13);  // the poll after the new press at pump 12
  // Still held after the menu: ten game frames, no menu (one that opens closes at once).
  shell->beforePump = [](GameShell& s) { s.ResumeFromPauseMenu(); };
  const uint64_t pauseUpdates = shell->pauseGame.counters.updates;
  for (int frame = 0; frame < 10; ++frame) {
    shell->mainGame.PollInput(config);
    EXPECT_FALSE(shell->RunPauseMenu(1.0f));
  }
  EXPECT_EQ(shell->pauseGame.counters.updates, pauseUpdates);
  // Released and pressed again: the menu opens.
  Release(kEscape);
  shell->mainGame.PollInput(config);
  Press(kEscape);
  shell->mainGame.PollInput(config);
  EXPECT_FALSE(shell->RunPauseMenu(1.0f));
  EXPECT_GT(shell->pauseGame.counters.updates, pauseUpdates);
}

// Every key of player 1's key table x one and three updates a frame x the way it meets the pause
// menu, whose consumer takes its keys as the menu entity does (a press not held: up, down, ok,
// cancel, jump and menu taken; ok or jump resumes on the first line, cancel or menu goes back):
// - pressed in the menu: the press that closes it does nothing in the game while it is held
//   (X is cancel and attack: no shot);
// - pressed in the menu over an open item screen: nor in the item screen's players;
// - held since before Escape: the menu does not take it (X held for the gun does not close the
//   menu, Z held for a jump does not choose), and once a new Escape closes the menu the game
//   still has it as held (the gun fires on, the jump goes on).
// Seed and member count: tests/sweep.h.
TEST_F(ShellFixture, ThePressThatClosesThePauseMenuDoesNothingInTheGame) {
  constexpr int kEscape = 41;
  constexpr uint32_t kMenuKeys = 0x1 | 0x2 | 0x10 | 0x20 | 0x40 | kMenuBit;
  enum class Way { PressedInTheMenu, OverAnItemScreen, HeldSinceBefore };
  const struct {
    Way way;
    const char* name;
  } ways[] = {{Way::PressedInTheMenu, "pressed in the menu"},
              {Way::OverAnItemScreen, "pressed in the menu over an item screen"},
              {Way::HeldSinceBefore, "held since before the menu"}};
  struct Member {
    int scancode;
    uint32_t actions;
    int perFrame;
    Way way;
    const char* wayName;
  };
  // The keys: each distinct scancode with every action bound to it.
  std::vector<std::pair<int, uint32_t>> table;
  for (int a = 0; a < kActionCount; ++a) {
    const int key = config.player1Keys.keys[a];
    auto found = std::find_if(table.begin(), table.end(),
                              [key](const std::pair<int, uint32_t>& k) { return k.first == key; });
    if (found == table.end()) table.emplace_back(key, ActionMask(a));
    else found->second |= ActionMask(a);
  }
  std::vector<Member> members;
  for (const auto& [key, actions] : table) {
    for (const auto& way : ways) {
      // Escape held since before is the press that opens the menu (a test of its own).
      if (way.way == Way::HeldSinceBefore && key == kEscape) continue;
      for (int perFrame : {1, 3}) members.push_back({key, actions, perFrame, way.way, way.name});
    }
  }
  const uint32_t seed = sweep::Seed(103);
  std::shuffle(members.begin(), members.end(), std::mt19937(seed));
  // A member replayed alone is looked for among all of them.
  const size_t count =
      sweep::Only().empty() ? std::min(members.size(), sweep::Count(members.size(), 24))
                            : members.size();
  sweep::Run run("ShellFixture.ThePressThatClosesThePauseMenuDoesNothingInTheGame");
  for (size_t i = 0; i < count; ++i) {
    const Member& m = members[i];
    const bool heldBefore = m.way == Way::HeldSinceBefore;
    const std::string member = "pause menu, key " + std::to_string(m.scancode) + " " +
                               m.wayName + ", " + std::to_string(m.perFrame) + " a frame";
    const std::unique_ptr<sweep::Run::Watch> watch = run.TakeWatched(member);
    if (!watch) continue;
    const std::string name = sweep::Member(member, seed);
    std::fill(std::begin(keys), std::end(keys), uint8_t{0});
    shell->mainGame.StartStage(L"NewGame");
    shell->mainGame.items.enabled = true;
    shell->mainGame.items.open = m.way == Way::OverAnItemScreen;
    // What the game has of a key held since before: its own consumers may have taken the press
    // already (Q opens the item screen), which the menu must not change.
    uint32_t heldInGame = 0;
    if (heldBefore) {
      Press(m.scancode);
      for (int u = 0; u < 2; ++u) {
        shell->mainGame.PollInput(config);
        shell->mainGame.Update();
      }
      heldInGame = shell->mainGame.player1.lock()->inputBits & m.actions;
    }
    Press(kEscape);
    shell->mainGame.PollInput(config);
    int pumps = 0;
    bool closedByKey = false, failed = false;
    shell->beforePump = [&](GameShell& s) {
      if (std::string(s.currentLoop) != "PauseMenu") return;
      ++pumps;
      if (pumps == 2) Release(kEscape);
      if (pumps == 4) Press(heldBefore ? kEscape : m.scancode);
      Entity* menuKeys = s.pauseGame.player1Input.lock().get();
      const uint32_t pressed = menuKeys->inputBits & ~menuKeys->heldBits;
      if (heldBefore && !failed && (pressed & m.actions & ~kMenuBit) != 0) {
        ADD_FAILURE() << name << ", menu update " << pumps << ": the menu took the key held "
                      << "since before it opened (actions 0x" << std::hex
                      << (pressed & m.actions) << std::dec << ")";
        failed = true;
      }
      menuKeys->heldBits |= pressed & kMenuKeys;
      if (pumps >= 5 && (pressed & (0x10 | 0x20 | 0x40 | kMenuBit)) != 0) {
        closedByKey = true;
        s.ResumeFromPauseMenu();
      }
      if (pumps == 20) s.ResumeFromPauseMenu();
    };
    EXPECT_FALSE(shell->RunPauseMenu(1.0f)) << name;
    shell->beforePump = nullptr;
    if (!closedByKey && !failed) {
      // A key of none of the menu's closing actions: no press closed the menu.
      run.Skip(member, "the key does not close the menu");
    }
    if (!closedByKey || failed) {
      Release(m.scancode);
      continue;
    }
    MyGame* sub = shell->mainGame.items.SubGames()[0];
    for (int frame = 0; frame < 6 && !failed; ++frame) {
      shell->mainGame.PollInput(config);
      for (int u = 0; u < m.perFrame && !failed; ++u) {
        shell->mainGame.Update();
        const std::string when =
            name + ", update " + std::to_string(frame * m.perFrame + u + 1) + " after the menu: ";
        Entity* hero = shell->mainGame.player1.lock().get();
        if (heldBefore) {
          if ((hero->inputBits & m.actions) == heldInGame) continue;
          ADD_FAILURE() << when << "the key held across the menu does not act as held (actions "
                        << "0x" << std::hex << (heldInGame & ~hero->inputBits) << std::dec
                        << " missing)";
          failed = true;
          continue;
        }
        std::vector<std::pair<const char*, Entity*>> readers = {
            {"the game", hero}, {"the game", shell->mainGame.player1Input.lock().get()}};
        if (m.way == Way::OverAnItemScreen) {
          ASSERT_TRUE(sub != nullptr && sub->player1.lock() != nullptr) << name;
          readers.push_back({"the item screen", sub->player1.lock().get()});
        }
        for (const auto& [where, e] : readers) {
          if (failed || e == nullptr || (e->inputBits & m.actions) == 0) continue;
          ADD_FAILURE() << when << where << " has the press (actions 0x" << std::hex
                        << (e->inputBits & m.actions) << std::dec << ")";
          failed = true;
        }
      }
    }
    Release(m.scancode);
    Release(kEscape);
  }
  run.Finish();
  RecordProperty("members", int(count));
}

TEST_F(ShellFixture, VolumeServicesRoundTripEveryStep) {
  for (int v = 0; v <= 10; ++v) {
    EXPECT_EQ(services::SetSoundVolume(v), v);
    EXPECT_EQ(services::GetSoundVolume(), v) << v;
    EXPECT_EQ(services::SetMusicVolume(v), v);
    EXPECT_EQ(services::GetMusicVolume(), v) << v;
  }
  EXPECT_EQ(services::SetSoundVolume(99), 10);
  EXPECT_EQ(audio.soundVolume, 128);
  EXPECT_EQ(services::SetMusicVolume(-4), 0);
}

// config.xml's volumes through the game's own audio, whose mixer and tracker device never open
// here (as on a machine without sound): the music volume becomes the tracker mixer's master
// volume too, and saving writes back the volumes that were read, not the silence of a closed
// mixer.
TEST_F(ShellFixture, ConfigVolumesReachTheTrackerAndSurviveARunWithoutAudio) {
  EngineAudio engineAudio;
  GameShell::Parts parts;
  parts.clock = &clock;
  parts.window = &window;
  parts.events = &events;
  parts.renderer = &renderer;
  parts.audio = &engineAudio;
  parts.config = &config;
  parts.keyStates = keys;
  GameShell real(parts);
  std::ofstream(dir_ / "config.xml") << "<Audio musicvolume=\"3\" soundvolume=\"4\"/>";
  SetMasterVolume(1.0f);
  real.LoadConfig();
  EXPECT_EQ(MasterVolume(), 0.3f);
  EXPECT_EQ(engineAudio.SoundVolume(), 51);  // 4 x 12.8, truncated
  real.SaveConfig();
  EXPECT_NE(ConfigText().find("musicvolume=\"3\" soundvolume=\"4\""), std::string::npos)
      << ConfigText();
  SetMasterVolume(1.0f);
  engineAudio.SetSoundVolume(128);
}

TEST_F(ShellFixture, WindowServicesDoNotSaveAndShrinkStopsAtOne) {
  services::EnlargeWindow();
  EXPECT_EQ(window.width, 2560);
  EXPECT_FALSE(fs::exists(dir_ / "config.xml"));
  window.width = 640;
  window.height = 360;
  shell->RefreshViewSize();
  services::ShrinkWindow();
  EXPECT_EQ(window.width, 640);
  services::SetFullscreen(true);
  EXPECT_TRUE(services::IsFullscreen());
  EXPECT_EQ(window.fullscreenCalls, std::vector<bool>{true});
}

TEST_F(ShellFixture, DeviceAndFlowServices) {
  int key = -1;
  EXPECT_FALSE(services::GetPressedKey(&key));
  Press(225);
  EXPECT_TRUE(services::GetPressedKey(nullptr));
  EXPECT_TRUE(services::GetPressedKey(&key));
  EXPECT_EQ(key, 225);
  shell->keyboard.Latch(225);
  EXPECT_FALSE(services::IsKeyDown(225));  // latched by a hot key
  ControllerBinding b{};
  int notAController = 0;
  EXPECT_FALSE(services::GetPressedControllerInput(&notAController, &b));
  std::wstring name;
  services::GetControllerInputName(&name, &b);
  EXPECT_EQ(name, L"unknow key");

  services::GetPlayer1KeyboardBindings()->keys[0] = 5;
  services::ResetPlayer1KeyboardBindings();
  EXPECT_EQ(config.player1Keys.keys[0], 82);
  services::QuitToTitle(1);
  services::ResumeFromPauseMenu(1);
  EXPECT_TRUE(shell->flags.quitToTitle && shell->flags.resumeFromMenu);
  services::StartNewGame(L"StartStage", 2, 1);
  EXPECT_EQ(shell->flags.startStageName, L"StartStage");
  EXPECT_EQ(*services::PlayerCountPointer(), 2);
  int page = 0, index = 0;
  services::SetLastPlaySlot(3, 4);
  services::GetLastPlaySlot(&page, nullptr);
  services::GetLastPlaySlot(nullptr, &index);
  EXPECT_EQ(page * 10 + index, 34);
}

TEST_F(ShellFixture, InstalledSlotsReachTheShell) {
  const EngineServiceTable& t = shell->mainGame.services;
  ASSERT_NE(t.QuitGame, nullptr);
  t.QuitGame();
  EXPECT_TRUE(shell->flags.quit);
  t.SelectSaveSlot(L"slot2");
  EXPECT_EQ(shell->flags.selectedSaveSlot, L"slot2");
  EXPECT_EQ(t.GetPlayer2ControllerBindings(), &config.player2Controller);
  EXPECT_EQ(t.PlaySoundByName, nullptr);  // not a shell slot: left as it was
}

TEST_F(ShellFixture, ReopeningControllersLeavesNoClosedHandleInTheBindings) {
  int stale1 = 0, stale2 = 0;
  config.player1Controller.handle = &stale1;
  config.player2Controller.handle = &stale2;
  services::ReopenGameControllers();
  // No controller is attached here: both players are left without one, not with a freed handle.
  EXPECT_EQ(config.player1Controller.handle, nullptr);
  EXPECT_EQ(config.player2Controller.handle, nullptr);
}

TEST_F(ShellFixture, LanguageServices) {
  fs::create_directories(dir_ / "data" / "language" / "zh-cn");
  fs::create_directories(dir_ / "data" / "language" / "en-us");
  std::ofstream(dir_ / "data" / "language" / "readme.txt") << "not a language";
  std::vector<std::wstring> names{L"kept"};
  services::ListLanguages(&names);
  EXPECT_EQ(names, (std::vector<std::wstring>{L"kept", L"en-us", L"zh-cn"}));
  services::ListLanguages(nullptr);
  int reloads = 0;
  shell->reloadGameLanguage = [&reloads] { ++reloads; };
  services::SetLanguage(L"zh-cn");
  EXPECT_EQ(std::wstring(services::GetLanguage()), L"zh-cn");
  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(PictureLanguage(), L"zh-cn");
  services::SetLanguage(L"../../etc");
  services::SetLanguage(nullptr);
  EXPECT_EQ(std::wstring(services::GetLanguage()), L"zh-cn");
  EXPECT_EQ(reloads, 1);
}

}  // namespace
