#include "game/shell/game_shell.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>

#include "engine/render/picture_cache.h"
#include "game/save/save_slots.h"
#include "game/stage/save_state.h"
#include "platform/win32/files.h"
#include "platform/win32/text.h"

namespace shell {

// One game instance on the shared frame.
class GameShell::TurnClient final : public FrameClient {
 public:
  TurnClient(GameShell& shell, ShellGame& game) : shell_(shell), game_(game) {}
  bool IsPaused() override { return shell_.flags.paused; }
  bool FastForward() override { return shell_.flags.fastForward; }
  void Update() override {
    game_.Update();
    shell_.keyboard.StepTaken();
    if (shell_.afterUpdate) shell_.afterUpdate(shell_, game_, shell_.currentLoop);
  }
  void Clear() override { shell_.ClearFrame(); }
  void Draw(float fraction) override { game_.Draw(fraction); }
  void DrawOverlay() override { shell_.DrawDebugOverlay(game_); }
  void Present() override { shell_.PresentFrame(); }
  void HandleHotKeys() override { shell_.HandleHotKeys(); }
  void PollInput() override { game_.PollInput(shell_.config_); }
  void PumpEvents() override { shell_.PumpEvents(); }

 private:
  GameShell& shell_;
  ShellGame& game_;
};

namespace {

// The pause menu's turn: it ends after the updates once a menu service has answered, and draws
// the frozen main game under the menu.
class PauseMenuClient final : public FrameClient {
 public:
  PauseMenuClient(FrameClient& pause, GameShell& shell, float mainFraction)
      : pause_(pause), shell_(shell), mainFraction_(mainFraction) {}
  bool IsPaused() override { return pause_.IsPaused(); }
  bool FastForward() override { return pause_.FastForward(); }
  void Update() override { pause_.Update(); }
  bool StopAfterUpdates() override {
    return shell_.flags.resumeFromMenu || shell_.flags.quitToTitle;
  }
  void Clear() override { pause_.Clear(); }
  void Draw(float fraction) override {
    CopyViewSize(shell_.mainView, shell_.pauseView);
    shell_.mainGame.Draw(mainFraction_);
    shell_.pauseGame.Draw(fraction);
  }
  void DrawOverlay() override { pause_.DrawOverlay(); }
  void Present() override { pause_.Present(); }
  void HandleHotKeys() override { pause_.HandleHotKeys(); }
  void PollInput() override { pause_.PollInput(); }
  void PumpEvents() override { pause_.PumpEvents(); }

  static void CopyViewSize(const ViewInfo& from, ViewInfo& to) {
    to.scale = from.scale;
    to.width = from.width;
    to.height = from.height;
  }

 private:
  FrameClient& pause_;
  GameShell& shell_;
  float mainFraction_;
};

}  // namespace

bool DebugMarkerPresent(std::wstring_view path) {
  // Opening a folder for reading succeeds here, unlike on the system the marker comes from.
  if (!win32::FileExists(path)) return false;
  FILE* marker = win32::OpenFile(path, "rb");
  if (marker == nullptr) return false;
  std::fclose(marker);
  return true;
}

GameShell::GameShell(const Parts& parts)
    : clock_(*parts.clock),
      window_(*parts.window),
      events_(*parts.events),
      renderer_(*parts.renderer),
      audio_(*parts.audio),
      config_(*parts.config) {
  keyboard.keys = parts.keyStates;
  exitProcess = [](int code) { std::exit(code); };
}

void GameShell::InitGames(const EngineServiceTable& table) {
  for (ShellGame* game : {&mainGame, &pauseGame}) {
    game->showDebug = &config_.showdebug;
    game->cameraLock = &flags.cameraLock;
    game->loadConfig = [this] { LoadConfig(); };
  }
  mainGame.Init(&renderer_, &keyboard, &controllers, &mainView, table);
  pauseGame.Init(&renderer_, &keyboard, &controllers, &pauseView, table);
  mainGame.BindInputConfig(config_);
  pauseGame.BindInputConfig(config_);
  mainGame.debugMode = flags.debug ? 1 : 0;
}

void GameShell::FrameTurnOn(ShellGame& game, FrameLoop& loop) {
  TurnClient client(*this, game);
  loop.Turn(client);
}

void GameShell::RunMapTest(std::wstring_view mapName, std::wstring_view typeName, int x, int y) {
  currentLoop = "MapTest";
  if (!mainGame.StartMapTest(mapName, typeName, x, y)) {
    ShutdownGame();
    exitProcess(1);
    return;
  }
  mainGame.ui.hudVisible = true;
  FrameLoop loop(clock_, counters);
  for (;;) FrameTurnOn(mainGame, loop);
}

bool GameShell::IsIntroDone() {
  if (!mainGame.EventQueued()) return true;
  for (Entity* e : mainGame.PlayerEntities()) {
    if (e != nullptr && (e->inputBits & kOkBit) != 0) return true;
  }
  return false;
}

void GameShell::ConsumeOkOfPlayers(bool playSound) {
  bool decided = false;
  for (Entity* e : mainGame.PlayerEntities()) {
    if (e == nullptr) continue;
    if (!decided) {
      decided = true;
      if (playSound && (e->inputBits & kOkBit) != 0) audio_.PlaySound(L"MenuOk");
    }
    e->inputBits &= ~kOkBit;
    e->heldBits |= kOkBit;
  }
}

void GameShell::RunIntroLoop() {
  currentLoop = "Intro";
  mainGame.StartStage(L"IntroStage");
  FrameLoop loop(clock_, counters);
  while (!IsIntroDone()) FrameTurnOn(mainGame, loop);
  ConsumeOkOfPlayers(true);
  audio_.PauseMusicForScreenChange();
}

void GameShell::ClearFrame() {
  renderer_.Clear({0.0f, 0.0f, 0.0f, 0.0f});
  if (renderer_.context && renderer_.depthView) {
    renderer_.context->ClearDepthStencilView(*renderer_.depthView, 1.0f);
  }
}

void GameShell::PresentFrame() {
  renderer_.syncInterval = flags.presentSync;
  renderer_.Present();
}

void GameShell::PresentEmptyFrame() {
  ClearFrame();
  PresentFrame();
}

void GameShell::PostFrames() {
  for (int i = 0; i < 30; ++i) {
    clock_.Delay(16);
    PumpEvents();
  }
}

bool GameShell::RunTitleLoop() {
  currentLoop = "Title";
  // A title that cannot start (setting.xml changed since the start; its box said why) would leave
  // no way on but closing the window: the game ends as it does at the start without the stage.
  // The same for a title room that does not load; after a game, that game goes on instead.
  if (!mainGame.StartStage(L"TitleStage", StageMap::Required)) {
    if (!gameHeld_) {
      titleFailed = true;
      return true;
    }
    resumeGame_ = true;
    return false;
  }
  gameHeld_ = false;
  // The title takes only a press that begins on it: a confirm still held from the pause menu's
  // "quit to title" (or from the intro) must not choose a line.
  mainGame.HoldKeysDown(config_);
  flags.selectedSaveSlot.clear();
  flags.newGameChosen = false;
  FrameLoop loop(clock_, counters);
  for (;;) {
    // "continue" (a slot chosen without "new game") of a slot that holds nothing to take does
    // nothing; a save that does not read is taken to its refusal, whose box names the file.
    if (!flags.selectedSaveSlot.empty() && !flags.newGameChosen &&
        !SlotHoldsSave(flags.selectedSaveSlot)) {
      flags.selectedSaveSlot.clear();
    }
    if (!flags.selectedSaveSlot.empty()) {
      audio_.PauseMusicForScreenChange();
      ConsumeOkOfPlayers(false);
      PresentEmptyFrame();
      PostFrames();
      return false;
    }
    FrameTurnOn(mainGame, loop);
    if (flags.quit) return true;
  }
}

bool GameShell::RunGameLoop() {
  for (;;) {
    flags.restart = false;
    flags.backToTitle = false;
    currentLoop = "Game";
    // The selected slot's save, or a new game when the slot has none or "new game" was chosen
    // (and this game has not saved since: a death before then starts it anew, not from the save
    // the slot held, which may be one the player cannot survive). A refused save, or a new game
    // whose stage or first map does not load, was reported and the title left as it is: back to
    // the title.
    // A restart whose save or stage does not load leaves the game where it was, and that is the
    // game the title falls back to.
    if (resumeGame_) {
      resumeGame_ = false;
    } else {
      if (StartGameFromSlot(mainGame, flags.selectedSaveSlot, flags.startStageName,
                            flags.newGameChosen) == GameStart::NotStarted) {
        return false;
      }
      gameHeld_ = true;
    }
    // The press that chose the title's line acts once: still held, it does not jump.
    mainGame.HoldKeysDown(config_);
    mainGame.ui.hudVisible = true;
    mainGame.items.enabled = true;
    FrameLoop loop(clock_, counters);
    for (;;) {
      FrameTurnOn(mainGame, loop);
      if (RunPauseMenu(loop.Fraction())) break;
      if (flags.restart || flags.backToTitle) break;
      if (flags.quit) return true;
    }
    mainGame.ui.hudVisible = false;
    mainGame.items.enabled = false;
    mainGame.items.open = false;
    for (MyGame* sub : mainGame.items.SubGames()) {
      if (sub != nullptr) sub->events.keepBox = 0;
    }
    audio_.PauseStreamedMusic();
    PresentEmptyFrame();
    PostFrames();
    if (!flags.restart) return false;
    // The game asked to be replaced (a death): it is no game to go back to. A restart that does
    // not load goes to the title, and a title that does not start either ends the program.
    gameHeld_ = false;
  }
}

namespace {

// A held key acts once (the latch rule of the input words): the loop that takes the menu press
// marks it held in these entities, so it counts again only after a release.
void HoldMenuKey(const std::array<Entity*, 4>& players) {
  for (Entity* e : players) {
    if (e == nullptr) continue;
    e->inputBits &= ~kMenuBit;
    e->heldBits |= kMenuBit;
  }
}

}  // namespace

bool GameShell::RunPauseMenu(float mainFraction) {
  bool menuPressed = false;
  for (Entity* e : mainGame.PlayerEntities()) {
    if (e != nullptr && (e->inputBits & kMenuBit) != 0) menuPressed = true;
  }
  if (!menuPressed) return false;
  HoldMenuKey(mainGame.PlayerEntities());
  audio_.StopMusicForMenu();
  currentLoop = "PauseMenu";
  mainGame.debugMode = 0;
  const uint8_t showdebug = config_.showdebug;
  if (!pauseGame.StartStage(L"PauseMenu", StageMap::Required)) {
    // setting.xml changed since the start, or the menu's room does not load (its box said why):
    // the game goes on where it was; the press stays taken, so a held Escape does not ask again.
    currentLoop = "Game";
    mainGame.debugMode = flags.debug ? 1 : 0;
    audio_.ResumeMusicAfterMenu(flags.paused);
    return false;
  }
  // The press that opened the menu is still down: the menu's own keys close it on a new press.
  // So does every other key down as it opens (X held for the gun is not the menu's cancel, Z
  // held for a jump not its choice).
  HoldMenuKey(pauseGame.PlayerEntities());
  pauseGame.HoldKeysDown(config_);
  config_.showdebug = showdebug;
  pauseGame.debugMode = flags.debug ? 1 : 0;
  flags.resumeFromMenu = false;
  flags.quitToTitle = false;
  PauseMenuClient::CopyViewSize(mainView, pauseView);
  pauseGame.Update();

  FrameLoop loop(clock_, counters);
  TurnClient pauseClient(*this, pauseGame);
  PauseMenuClient menu(pauseClient, *this, mainFraction);
  while (loop.Turn(menu) != FrameLoop::TurnResult::Stopped) {
  }
  currentLoop = "Game";
  mainGame.debugMode = flags.debug ? 1 : 0;
  // The press that closed the menu (X is cancel and attack) does not act in the game or an item
  // screen open in it; a key held across the menu still acts as held.
  mainGame.HoldPressesTakenBy(pauseGame, config_);
  audio_.ResumeMusicAfterMenu(flags.paused);
  return flags.quitToTitle;
}

void GameShell::HandleEvent(const win32::Event& event) {
  switch (event.kind) {
    case win32::EventKind::Quit:
      ShutdownGame();
      exitProcess(0);
      break;
    case win32::EventKind::Minimized:
    case win32::EventKind::FocusLost:
      PauseForFocus();
      break;
    case win32::EventKind::Restored:
    case win32::EventKind::FocusGained:
      ResumeAfterPause();
      break;
    case win32::EventKind::MoveSizeStart:
      StartDragPause();
      break;
    case win32::EventKind::KeyDown:
      // Kept for the next read: a key released again before it would not be seen down there.
      if (!event.repeat) keyboard.NoteKeyDown(event.scancode);
      // Full screen toggles once per press of Return made while right Alt is down, however
      // slowly the frames come and however long the chord is held. The repeat flag is not
      // trusted: a release lost while the window changed makes the next press arrive as a
      // repeat. A held chord's auto-repeats find the chord taken; Return's release frees it, and
      // so does right Alt seen up once a pump's events are handled (ReleaseFullscreenChord).
      if (event.scancode == kKeyReturn && !fullscreenChordTaken_ &&
          keyboard.IsDown(kKeyRightAlt)) {
        fullscreenChordTaken_ = true;
        SetFullscreen(!flags.fullscreen);
        // The next run starts as the window is now.
        SaveConfig();
      }
      break;
    case win32::EventKind::KeyUp:
      if (event.scancode == kKeyReturn) fullscreenChordTaken_ = false;
      break;
  }
}

void GameShell::ReleaseFullscreenChord() {
  // As the window changes, SDL sends a release and a press of right Alt that no key made, back to
  // back: right Alt still down at the end of the pump was not let go, and the held Return's
  // auto-repeats must not toggle again. A release that a hand made lasts past the pump.
  if (!keyboard.IsDown(kKeyRightAlt)) fullscreenChordTaken_ = false;
}

void GameShell::PumpEvents() {
  if (beforePump) beforePump(*this);
  win32::Event event;
  while (events_.Poll(&event)) HandleEvent(event);
  ReleaseFullscreenChord();
  if (flags.dragging && clock_.Ticks64() - dragTimerMark_ >= 100) {
    dragTimerMark_ = clock_.Ticks64();
    DragPauseTick();
  }
  audio_.Pump();
}

void GameShell::PumpEventsPaced() {
  if (!pacedStarted_) {
    pacedStarted_ = true;
    pacedLastFrame_ = clock_.Ticks64();
  }
  if (beforePump) beforePump(*this);
  for (;;) {
    win32::Event event;
    while (events_.Poll(&event)) HandleEvent(event);
    clock_.Delay(1);
    const uint64_t now = clock_.Ticks64();
    if (now - pacedLastFrame_ >= 16) {
      pacedLastFrame_ = now;
      break;
    }
  }
  ReleaseFullscreenChord();
  audio_.Pump();
}

void GameShell::PauseForFocus() {
  flags.paused = true;
  audio_.PauseAll();
}

void GameShell::ResumeAfterPause() {
  flags.paused = false;
  audio_.ResumeAll();
}

void GameShell::StartDragPause() {
  if (flags.dragging) return;
  flags.dragging = true;
  dragRect_ = events_.WindowRect();
  dragTimerMark_ = clock_.Ticks64();
  PauseForFocus();
}

void GameShell::DragPauseTick() {
  if (!flags.dragging) return;
  const win32::WindowRect now = events_.WindowRect();
  if (!(now == dragRect_)) {
    dragRect_ = now;
    return;
  }
  if (!events_.LeftButtonDown()) {
    flags.dragging = false;
    ResumeAfterPause();
  }
}

void GameShell::HandleHotKeys() {
  if (keyboard.IsPressed(kKeyF1)) {
    keyboard.Latch(kKeyF1);
    flags.rememberedScale = flags.fullscreen ? static_cast<float>(flags.windowScale) : mainView.scale;
    flags.pixelView = !flags.pixelView;
    RefreshViewSize();
  }
  if (keyboard.IsPressed(kKeyF2)) {
    keyboard.Latch(kKeyF2);
    TakeScreenshot();
    audio_.PlaySound(L"YNJSelect");
  }
  if (keyboard.IsPressed(kKeyF3)) {
    keyboard.Latch(kKeyF3);
    config_.showdebug = config_.showdebug ? 0 : 1;
  }
  if (flags.debug) {
    flags.fastForward = keyboard.IsPressed(kKeyF4);
    if (keyboard.IsPressed(kKeyF5)) {
      keyboard.Latch(kKeyF5);
      flags.cameraLock = !flags.cameraLock;
      window_.SetTitle(flags.cameraLock
                           ? std::string(kWindowTitle) + " [游戏相机已被锁住 按F5解锁]"
                           : std::string(kWindowTitle));
    }
    if (keyboard.IsPressed(kKeyF6)) {
      keyboard.Latch(kKeyF6);
      mainGame.debugKillRequest = 1;
    }
    if (keyboard.IsPressed(kKeyF7)) mainGame.debugDragRequest = 1;
    if (keyboard.IsPressed(kKeyF8)) {
      keyboard.Latch(kKeyF8);
      flags.presentSync = flags.presentSync ? 0 : 1;
    }
    if (keyboard.IsPressed(kKeyF9)) {
      keyboard.Latch(kKeyF9);
      mainGame.debugPickRequest = 1;
    }
  }
  if (keyboard.IsPressed(kKeyMinus)) {
    keyboard.Latch(kKeyMinus);
    ChangeScale(-1);
  } else if (keyboard.IsPressed(kKeyEquals)) {
    keyboard.Latch(kKeyEquals);
    ChangeScale(+1);
  }
}

float GameShell::WindowScale() const {
  if (flags.fullscreen) return static_cast<float>(flags.windowScale);
  return flags.pixelView ? flags.rememberedScale : mainView.scale;
}

void GameShell::ChangeScale(int direction) {
  const float s = WindowScale();
  if (direction < 0 && !(s > 1.0f)) return;
  if (flags.fullscreen) {
    // The screen keeps its picture; the window the game returns to takes the step, and that
    // whole step is what the settings keep.
    const int n = static_cast<int>(s + static_cast<float>(direction));
    win32::WindowRect area;
    if (direction > 0 && window_.UsableClientArea(&area) &&
        (n * kLogicalWidth > area.width || n * kLogicalHeight > area.height)) {
      return;
    }
    window_.SetClientSize(n * kLogicalWidth, n * kLogicalHeight);
    flags.windowScale = n;
  } else if (!ResizeWindowByStep(direction, s)) {
    return;
  }
  if (flags.pixelView) flags.rememberedScale += static_cast<float>(direction);
  SaveConfig();
}

bool GameShell::ResizeWindowByStep(int direction, float scale) {
  const int n = static_cast<int>(scale + static_cast<float>(direction));
  const int w = n * kLogicalWidth, h = n * kLogicalHeight;
  int x = 0, y = 0;
  window_.Position(&x, &y);
  x -= direction * kLogicalWidth / 2;
  y -= direction * kLogicalHeight / 2;
  // A window larger than the display's usable area would put its title bar out of reach: the
  // step stops at the largest one that fits, and the window is kept on that area.
  win32::WindowRect area;
  if (window_.UsableClientArea(&area)) {
    if (direction > 0 && (w > area.width || h > area.height)) return false;
    x = std::max(area.x, std::min(x, area.x + area.width - w));
    y = std::max(area.y, std::min(y, area.y + area.height - h));
  }
  window_.SetClientSize(w, h);
  window_.SetPosition(x, y);
  RefreshViewSize();
  return true;
}

void GameShell::FitWindowToScreen() {
  win32::WindowRect area;
  if (!window_.UsableClientArea(&area)) return;
  int n = std::max(1, flags.windowScale);
  while (n > 1 && (n * kLogicalWidth > area.width || n * kLogicalHeight > area.height)) --n;
  const int w = n * kLogicalWidth, h = n * kLogicalHeight;
  const bool shrunk = n != flags.windowScale;
  if (shrunk) {
    flags.windowScale = n;
    window_.SetClientSize(w, h);
  }
  if (flags.fullscreen) return;
  // Centred on the area when it had to shrink; otherwise kept where it is, on the area.
  int x = 0, y = 0;
  window_.Position(&x, &y);
  if (shrunk) {
    x = area.x + (area.width - w) / 2;
    y = area.y + (area.height - h) / 2;
  }
  x = std::max(area.x, std::min(x, area.x + area.width - w));
  y = std::max(area.y, std::min(y, area.y + area.height - h));
  window_.SetPosition(x, y);
}

void GameShell::SetFullscreen(bool on) {
  if (on && !flags.fullscreen) flags.windowScale = std::max(1, static_cast<int>(WindowScale()));
  window_.SetFullscreen(on);
  if (!on && flags.fullscreen) {
    // Back from full screen the window takes the step kept for it there ('-' and '=' change it):
    // not every system gives a window that started in full screen a size of its own, and the
    // view and the saved settings follow the window.
    window_.SetClientSize(flags.windowScale * kLogicalWidth, flags.windowScale * kLogicalHeight);
  }
  flags.fullscreen = on;
  config_.fullscreen = on ? 1 : 0;
  RefreshViewSize();
}

void GameShell::RefreshViewSize() {
  int w = 0, h = 0;
  window_.ClientSize(&w, &h);
  if (flags.pixelView) {
    w = kLogicalWidth;
    h = kLogicalHeight;
  }
  SetViewSize(mainView, static_cast<float>(w), static_cast<float>(h));
  renderer_.Resize(static_cast<uint32_t>(w), static_cast<uint32_t>(h));
  CloseOverlayFont();
  overlayFontWanted_ = true;
  if (renderer_.Started()) OpenOverlayFont();
  mainGame.Resize(w, h);
  pauseGame.Resize(w, h);
  ClearScaledPictureCaches();
  mainGame.ClearScaledTileSets();
  pauseGame.ClearScaledTileSets();
}

void GameShell::ReloadLanguageResources() {
  // Pictures of the language folder load again on their next use.
  SetPictureLanguage(config_.language);
  if (reloadGameLanguage) reloadGameLanguage();
}

void GameShell::CloseOverlayFont() {
  overlayFont_.reset();
  overlayGlyphs_.clear();
  mainGame.SetInterfaceFont(nullptr);
  pauseGame.SetInterfaceFont(nullptr);
}

void GameShell::OpenOverlayFont() {
  overlayFontWanted_ = false;
  const int size = static_cast<int>(mainView.scale * 8.0f);
  overlayFont_ = renderer_.OpenFont(overlayFontName, size > 0 ? size : 1);
  // The same font writes the event names of both games' debug views.
  mainGame.SetInterfaceFont(overlayFont_);
  pauseGame.SetInterfaceFont(overlayFont_);
}

void GameShell::DrawDebugOverlay(ShellGame& game) {
  if (!config_.showdebug || !renderer_.Started()) return;
  if (overlayFontWanted_) OpenOverlayFont();
  if (!overlayFont_) return;
  constexpr uint32_t kWhite = 0xFFFFFFFFu;
  std::wstring left = win32::FormatWide(L"FPS:%d\n", counters.fps);
  left += game.DebugOverlayLines();
  float x = 0.0f, y = 0.0f;
  renderer_.DrawText(overlayGlyphs_, *overlayFont_, left, 0.0f, x, y, kWhite, 1.0f, false);
  const std::wstring right[] = {
      L"Renderer:Direct3d11\n",
      win32::FormatWide(L"Scale:%d\n", static_cast<int>(mainView.scale)),
      win32::FormatWide(L"Display:%dx%d\n", static_cast<int>(mainView.width),
                        static_cast<int>(mainView.height)),
  };
  // The column shares the top right corner with the play timer: it starts below the timer's
  // cells.
  float top = 0.0f;
  game.playTimer.Quads(game.TimerCentred(), overlayTimerCells_);
  for (const TimerQuad& cell : overlayTimerCells_) top = std::max(top, cell.destination.bottom);
  for (const std::wstring& line : right) {
    DrawRect size;
    renderer_.MeasureText(size, overlayGlyphs_, *overlayFont_, line);
    float lx = mainView.width - (size.right - size.left);
    float ly = top;
    renderer_.DrawText(overlayGlyphs_, *overlayFont_, line, lx, lx, ly, kWhite, 1.0f, false);
    top = ly;
  }
}

void GameShell::TakeScreenshot() {
  // The picture is the window as it shows the frame: in the pixel view the 640 x 360 frame
  // stretched to the window.
  int w = 0, h = 0;
  window_.ClientSize(&w, &h);
  renderer_.RequestScreenshot(static_cast<uint32_t>(std::max(w, 0)),
                              static_cast<uint32_t>(std::max(h, 0)));
}

void GameShell::ShutdownGame() {
  if (onShutdown) onShutdown();
  // A recording handed back but not taken goes with the process.
  record.Release();
  mainGame.Reset();
  CloseOverlayFont();
  ReleasePictureCaches();
  controllers.CloseAll();
  audio_.Shutdown();
}

ConfigHooks GameShell::MakeConfigHooks() {
  ConfigHooks hooks;
  // The music volume is streamed music's and the tracker's alike.
  hooks.applyMusicVolume = [this](float v) { audio_.SetMusicVolume(v, true); };
  hooks.setMasterVolume = [this](int v) { audio_.SetSoundVolume(v); };
  hooks.masterVolume = [this] { return audio_.SoundVolume(); };
  hooks.reloadLanguageResources = [this] { ReloadLanguageResources(); };
  // In the 640 × 360 pixel view and in full screen the window keeps its own scale: that is the
  // one to restore.
  hooks.viewScale = [this] { return WindowScale(); };
  return hooks;
}

void GameShell::LoadConfig() { shell::LoadConfig(config_, MakeConfigHooks()); }

void GameShell::SaveConfig() { shell::SaveConfig(config_, MakeConfigHooks()); }

}  // namespace shell
