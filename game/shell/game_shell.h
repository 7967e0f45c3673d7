// The frame of the game program: the process-wide shell state, the six loops built on the
// fixed-step frame (map test, intro, title, game, pause menu; recording joins later), the event
// pump with its pause on minimise, focus loss and window dragging, the hot keys, the view-size
// refresh, the debug overlay and the orderly shutdown.
// Thread: main thread only. Window, events and clock are injected, so tests drive the loops with
// a fake clock and scripted events.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/glyph_cache.h"
#include "engine/render/my_dx11_renderer.h"
#include "game/input/game_config.h"
#include "game/input/keyboard_state.h"
#include "game/input/player_input.h"
#include "game/shell/frame_loop.h"
#include "game/shell/record_mode.h"
#include "game/shell/shell_audio.h"
#include "game/shell/shell_platform.h"
#include "game/stage/my_game.h"
#include "game/stage/save_state.h"
#include "game/stage/view_info.h"

namespace shell {

inline constexpr char kWindowTitle[] = "Quellmoor";

// Scancodes of the hot keys and the fullscreen chord.
enum HotKey : int {
  kKeyF1 = 58, kKeyF2, kKeyF3, kKeyF4, kKeyF5, kKeyF6, kKeyF7, kKeyF8, kKeyF9,
  kKeyMinus = 45, kKeyEquals = 46, kKeyReturn = 40, kKeyRightAlt = 230,
};

struct ShellFlags {
  bool debug = false;          // the debug marker "cheating" was found
  bool fullscreen = false;
  bool paused = false;
  bool dragging = false;
  bool fastForward = false;
  bool pixelView = false;
  float rememberedScale = 0.0f;
  // In full screen: the window's scale step, the size it takes back when it leaves full screen
  // (what '-' and '=' change there and what the settings save).
  int windowScale = 1;
  bool cameraLock = false;
  int presentSync = 1;
  bool quit = false;
  bool restart = false;
  bool backToTitle = false;
  bool resumeFromMenu = false;
  bool quitToTitle = false;
  std::wstring selectedSaveSlot;
  std::wstring startStageName;
  // "New game" chosen on this visit of the title (StartNewGame), and the game not saved since:
  // the game (and a restart) starts from the new game's stage, whatever the slot holds.
  bool newGameChosen = false;
};

using ShellGame = MyGame;

// The debug marker: a file (of any content) named "cheating" in the working folder. A folder of
// that name is no marker.
inline constexpr wchar_t kDebugMarkerFile[] = L"cheating";
bool DebugMarkerPresent(std::wstring_view path = kDebugMarkerFile);

class GameShell {
 public:
  struct Parts {
    FrameClock* clock = nullptr;
    ShellWindow* window = nullptr;
    EventSource* events = nullptr;
    MyDX11Renderer* renderer = nullptr;
    ShellAudio* audio = nullptr;
    GameConfig* config = nullptr;
    const uint8_t* keyStates = nullptr;  // kKeyCount bytes
  };
  explicit GameShell(const Parts& parts);

  // Start-up: wires both instances to the renderer, their views and the service table.
  void InitGames(const EngineServiceTable& table);

  // Loops. RunMapTest turns frames until the process ends; a map that does not load (its box
  // names the file and why) ends it with exit code 1.
  // RunTitleLoop: true to quit. A title that does not start (its box said why) quits when no game
  // was played yet; after a game it returns false and the game loop goes on with that game as it
  // was (the way back to the title leaves it untouched).
  void RunMapTest(std::wstring_view mapName, std::wstring_view typeName, int x, int y);
  // Record mode (record_loop.cpp): records player 1's input words, hands them to the editor and
  // ends the process once the editor has taken them.
  void RunRecord(std::wstring_view mapName, std::wstring_view typeName, int x, int y,
                 int targetX, int targetY);
  void RunIntroLoop();
  bool RunTitleLoop();
  bool RunGameLoop();
  bool RunPauseMenu(float mainFraction);
  bool IsIntroDone();

  void PumpEvents();
  void PumpEventsPaced();
  void ResumeAfterPause();
  void HandleHotKeys();
  void RefreshViewSize();
  void DrawDebugOverlay(ShellGame& game);
  // Mode-independent end: resets the main game and releases the caches and the audio.
  void ShutdownGame();

  // Settings file with the shell's hooks (view scale, volumes, language reload).
  ConfigHooks MakeConfigHooks();
  void LoadConfig();
  void SaveConfig();

  // Services the engine service table routes here.
  void QuitGame() { flags.quit = true; }
  void SelectSaveSlot(std::wstring_view slot) { flags.selectedSaveSlot = std::wstring(slot); }
  // Saves the main game into the selected slot (the scripts' save command). From then on a
  // restart (a death) takes the game from that save, not from the new game's stage.
  bool SaveMainGame() {
    const bool saved = WriteSaveFile(mainGame, flags.selectedSaveSlot);
    if (saved) flags.newGameChosen = false;
    return saved;
  }
  void StartNewGame(std::wstring_view stage) {
    flags.startStageName = std::wstring(stage);
    flags.newGameChosen = true;
  }
  void ResumeFromPauseMenu() { flags.resumeFromMenu = true; }
  void QuitToTitle() { flags.quitToTitle = true; }
  void RequestRestart() { flags.restart = true; }
  void RequestBackToTitle() { flags.backToTitle = true; }
  void TakeScreenshot();
  void SetDebugInfoShown(bool shown) { config_.showdebug = shown ? 1 : 0; }
  // The first window onto the display's usable area, as the scale keys keep it: the largest whole
  // step up to `flags.windowScale` that fits (at least 1) becomes the window and its scale (in
  // full screen, the window full screen returns to); a window that shrank is centred on the area,
  // any other kept on it. Nothing when the area is not known. The settings are not written: a
  // larger display may take the scale they ask for.
  void FitWindowToScreen();
  // Desktop fullscreen or windowed; stored in the settings; the view follows.
  void SetFullscreen(bool on);
  // The window one scale step larger (+1) or smaller (-1) than `scale`, moved to grow or shrink
  // around its centre, and the view refreshed. A larger window that would not fit the display's
  // usable area is not made (false); where that area is known the window is kept on it. No
  // lower-bound check: callers make it.
  bool ResizeWindowByStep(int direction, float scale);

  ShellAudio& Audio() { return audio_; }
  GameConfig& Config() { return config_; }

  // Ends the process after ShutdownGame (std::exit by default; tests throw instead).
  std::function<void(int)> exitProcess;
  // The overlay's font by name (the high-quality font of the font table).
  std::string overlayFontName = "DejaVuSans";
  // Empties the language-dependent picture caches, then reloads both games' language scripts
  // (`reloadGameLanguage`).
  void ReloadLanguageResources();
  std::function<void()> reloadGameLanguage;
  // Called at the start of every pump (the scripted-input test hook).
  std::function<void(GameShell&)> beforePump;
  // Called after every update of a game instance with the loop that ran it ("MapTest", "Intro",
  // "Title", "Game", "PauseMenu"): the headless trace.
  std::function<void(GameShell&, ShellGame&, const char* loop)> afterUpdate;
  // Called first by ShutdownGame (the headless trace is written there).
  std::function<void()> onShutdown;
  // The loop running now.
  const char* currentLoop = "";
  // Set when the title could not start with no game to go back to: the program ends after its
  // boxes with exit code 1, a failed run and not a quit.
  bool titleFailed = false;

  ShellFlags flags;
  FrameCounters counters;
  RecordCapture record;
  KeyboardState keyboard;
  ControllerSet controllers;
  ViewInfo mainView;
  ViewInfo pauseView;
  ShellGame mainGame;
  ShellGame pauseGame;

 private:
  class TurnClient;
  void FrameTurnOn(ShellGame& game, FrameLoop& loop);
  void HandleEvent(const win32::Event& event);
  void ReleaseFullscreenChord();
  void PauseForFocus();
  void StartDragPause();
  void DragPauseTick();
  void ChangeScale(int direction);
  // The window's scale step without full screen and pixel view (the one saved).
  float WindowScale() const;
  void ConsumeOkOfPlayers(bool playSound);
  void PresentEmptyFrame();
  void ClearFrame();
  void PresentFrame();
  void CloseOverlayFont();
  void OpenOverlayFont();
  void PostFrames();

  FrameClock& clock_;
  ShellWindow& window_;
  EventSource& events_;
  MyDX11Renderer& renderer_;
  ShellAudio& audio_;
  GameConfig& config_;
  // The debug overlay's font at trunc(scale × 8) pixels and its glyphs, also the games' interface
  // font; reopened by every view-size change once the renderer has started (before that, when
  // the overlay is next drawn).
  std::shared_ptr<image::Font> overlayFont_;
  GlyphCache overlayGlyphs_;
  std::vector<TimerQuad> overlayTimerCells_;  // the play timer's cells the overlay keeps clear of
  bool overlayFontWanted_ = false;
  win32::WindowRect dragRect_;
  uint64_t dragTimerMark_ = 0;
  uint64_t pacedLastFrame_ = 0;
  bool pacedStarted_ = false;
  // Right Alt with Return toggled full screen; the chord acts again once Return is released or
  // right Alt is seen up at the end of a pump.
  bool fullscreenChordTaken_ = false;
  // The main game holds a game that the title has not replaced, and the next game loop is to go
  // on with it instead of loading (a title that did not start after it).
  bool gameHeld_ = false;
  bool resumeGame_ = false;
};

}  // namespace shell
