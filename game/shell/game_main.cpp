// The game program: start-up in its fixed order, then the mode the command line selects.
#include "game/shell/game_main.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/sound_effects.h"
#include "engine/render/my_dx11_renderer.h"
#include "engine/resource/entity_dll.h"
#include "engine/script/data/config_script_state.h"
#include "engine/script/data/config_tables.h"
#include "engine/script/script_context.h"
#include "entity/framework/engine_service_table.h"
#include "game/input/game_config.h"
#include "game/input/input_script.h"
#include "game/save/save_slots.h"
#include "game/shell/command_line.h"
#include "game/shell/game_shell.h"
#include "game/shell/game_trace.h"
#include "game/shell/shell_audio.h"
#include "game/shell/shell_services.h"
#include "game/shell/startup_marks.h"
#include "game/stage/save_state.h"
#include "game/stage/service_table.h"
#include "game/stage/stage_settings.h"
#include "platform/win32/events.h"
#include "platform/win32/files.h"
#include "platform/win32/game_controller.h"
#include "platform/win32/heap.h"
#include "platform/win32/message_box.h"
#include "platform/win32/stop_signals.h"
#include "platform/win32/text.h"
#include "platform/win32/window.h"

namespace {

constexpr wchar_t kCaption[] = L"Tazzo";

// The argument words as the system hands them over (a name may contain a blank).
std::vector<std::wstring> ArgumentWords(int argc, char** argv) {
  std::vector<std::wstring> words;
  for (int i = 1; i < argc; ++i) words.push_back(win32::Utf8ToWide(argv[i]));
  return words;
}

// The window at the configured scale (by default the display's DPI × 2 / 100).
std::unique_ptr<win32::GameWindow> CreateGameWindow(shell::ShellFlags& flags,
                                                    shell::GameConfig& config, int* scaleOut) {
  int scale = shell::ScaleFromDpi(win32::PrimaryDisplayDpi());
  const shell::StartupDisplay display =
      shell::ReadStartupDisplay(shell::kConfigFileName, shell::ViewInfo{}.scale);
  if (display.found) {
    flags.fullscreen = display.fullscreen;
    config.fullscreen = display.fullscreen ? 1 : 0;
    scale = display.scale;
  }
  if (display.hasLanguage) config.language = display.language;
  std::string error;
  auto window = win32::GameWindow::Create(shell::kWindowTitle, scale * shell::kLogicalWidth,
                                          scale * shell::kLogicalHeight, display.fullscreen,
                                          &error);
  if (!window) win32::FatalExit(L"无法创建窗口：" + win32::Utf8ToWide(error), kCaption);
  win32::SetMessageBoxOwner(window->NativeHandle());
  *scaleOut = scale;
  return window;
}

// The run's trace (TAZZO_TRACE; an empty path: none) and the lock its writers share.
struct TraceSink {
  GameTrace trace;
  std::mutex lock;
  std::wstring path;
  bool written = false;
  // Finishes the file; called with `lock` held. A second call finds it written and does nothing.
  void Write() {
    if (path.empty() || written) return;
    written = true;
    std::string error;
    if (!trace.Write(path, &error)) {
      std::fprintf(stderr, "tazzo: cannot write the trace: %s\n", error.c_str());
    }
  }
};

}  // namespace

namespace shell {

int GameMain(int argc, char** argv, std::function<void(GameShell&)> watch) {
  win32::KeepHeapForReuse();
  win32::ReserveLargePageHeap(size_t(48) << 20);
  std::setlocale(LC_ALL, "");
  std::setlocale(LC_NUMERIC, "C");  // numbers in files and traces keep the decimal point
  const std::vector<std::wstring> words = ArgumentWords(argc, argv);
  const shell::ModeRequest mode = shell::ParseMode(words);
  if (mode.mode == shell::GameMode::Invalid) win32::FatalExit(mode.error, kCaption);

  std::string error;
  if (!win32::StartSdl(&error)) win32::FatalExit(win32::Utf8ToWide(error), kCaption);
  // SIGINT, SIGTERM and SIGHUP end the game through its shutdown, also from inside a script.
  win32::CatchStopSignals();
  // What a save cut off by the end of the program left beside the slots and the best-time record.
  shell::RemoveStaleSaveTemporaries(shell::kSaveFolder);
  shell::RemoveStaleSaveTemporaries(L".");

  shell::GameConfig& config = shell::TheGameConfig();
  shell::EngineAudio audio;
  audio.OpenMixer();
  RunFontTableScript();
  RunFaceTableScript();
  audio.OpenTracker();
  // Before the window: the plug-ins' boxes have no owner.
  LoadEntityPlugins();
  // Every screen of the normal game is a stage of setting.xml, read again at each start: without
  // the file, or without one of the stages the game itself switches to (the intro, the title, the
  // pause menu, the item screens'), the game would show a blank window or stop in a menu that
  // cannot be left, so it ends here with the reason. A map test and a recording build their world
  // from the command line and do not need the file.
  if (mode.mode == shell::GameMode::Normal) {
    std::string settingError;
    std::wstring missingStage;
    const StageReadResult setting = CheckStageSettingsFile(
        kSettingFileName,
        std::vector<std::wstring>(std::begin(kSystemStages), std::end(kSystemStages)),
        &missingStage, &settingError);
    if (setting != StageReadResult::Ok) {
      const StageFailureBox box = DescribeStageFailure(setting, missingStage, settingError);
      win32::FatalExit(box.text, box.caption);
    }
  }
  shell::ShellFlags startFlags;
  int scale = 1;
  std::unique_ptr<win32::GameWindow> window = CreateGameWindow(startFlags, config, &scale);
  // Made after the window, so it is released before it.
  auto renderer = std::make_unique<MyDX11Renderer>();
  shell::PlatformWindow platformWindow(*window);
  shell::PlatformEvents events(window.get());

  // Read before the shell is made: a script that counts updates also sets its clock.
  shell::InputScript script;
  std::wstring scriptPath;
  if (const char* path = std::getenv("TAZZO_INPUT_SCRIPT"); path != nullptr && *path != '\0') {
    scriptPath = win32::Utf8ToWide(path);
    if (!script.Load(scriptPath, &error)) win32::FatalExit(win32::Utf8ToWide(error), kCaption);
  }
  shell::OneStepClock oneStepClock(shell::SystemClock());

  shell::GameShell::Parts parts;
  parts.clock = script.Counts() == shell::InputScript::Clock::Updates
                    ? static_cast<shell::FrameClock*>(&oneStepClock)
                    : &shell::SystemClock();
  parts.window = &platformWindow;
  parts.events = &events;
  parts.renderer = renderer.get();
  parts.audio = &audio;
  parts.config = &config;
  parts.keyStates = win32::KeyStateArray();
  shell::GameShell shell(parts);
  shell.flags = startFlags;
  shell.flags.windowScale = scale;
  shell.FitWindowToScreen();
  scale = shell.flags.windowScale;
  shell::SetServiceShell(&shell);
  shell::SetViewSize(shell.mainView, static_cast<float>(scale * shell::kLogicalWidth),
                     static_cast<float>(scale * shell::kLogicalHeight));
  shell.RefreshViewSize();

  // The renderer's start makes the GL context first: the game's own start-up time runs from here.
  shell::StartupMark("gl-context");
  renderer->Init(static_cast<SDL_Window*>(window->NativeHandle()));
  shell::StartupMark("renderer");
  EngineServiceTable services;
  ClearServiceTable(services);
  FillServiceTable(services);
  shell::InstallShellServices(services);
  shell::SetNewGameStageName(&shell.flags.startStageName);

  win32::EnableJoystickEvents();
  shell.controllers.OpenAll();
  win32::StopTextInput();
  shell::AssignControllers(shell.controllers.Size(), config, win32::ControllerForPlayerIndex);

  shell.flags.debug = shell::DebugMarkerPresent();
  // The main game's scripts are the ones SUB redirects to; set before any map script runs.
  MainScriptContext = &shell.mainGame.script;
  shell.InitGames(services);
  shell::StartupMark("games");
  for (MyGame* game : {&shell.mainGame, &shell.pauseGame}) {
    game->mouseReader = [](int* x, int* y) { win32::MousePosition(x, y); };
  }
  shell.reloadGameLanguage = [&shell] {
    shell.mainGame.ReloadLanguage();
    shell.pauseGame.ReloadLanguage();
  };
  shell::services::ReloadLanguageResources();
  // The first start writes the settings in force (the default keys among them), so that a user
  // finds config.xml beside the program and can change the keys there. An existing file, even
  // one that does not parse, is left as it is.
  if (!win32::FileExists(shell::kConfigFileName)) {
    shell.LoadConfig();
    shell.SaveConfig();
  }
  RunSoundTableScript();
  // The sounds are built in the background from here on, not in the frame that first plays one.
  StartSoundPreparation();
  if (!GetConfigTables().hqFont.empty()) shell.overlayFontName = GetConfigTables().hqFont;
  shell.RefreshViewSize();

  // Test hook: scripted keys per drawn frame, or per update, for headless runs.
  if (!scriptPath.empty()) {
    const bool byUpdates = script.Counts() == shell::InputScript::Clock::Updates;
    shell.beforePump = [&script, &platformWindow, byUpdates](shell::GameShell& s) {
      script.Feed(byUpdates ? s.counters.updates : s.counters.framesDrawn, [&] {
        int w = 0, h = 0;
        platformWindow.ClientSize(&w, &h);
        std::printf(
            "frame %llu view %dx%d scale %g window %dx%d pixelview %d loop %s fullscreen %d\n",
            static_cast<unsigned long long>(s.counters.framesDrawn),
            static_cast<int>(s.mainView.width), static_cast<int>(s.mainView.height),
            static_cast<double>(s.mainView.scale), w, h, s.flags.pixelView ? 1 : 0,
            s.currentLoop, s.flags.fullscreen ? 1 : 0);
        std::fflush(stdout);
      });
    };
  }

  if (watch) {
    shell.beforePump = [scripted = std::move(shell.beforePump),
                        watch = std::move(watch)](shell::GameShell& s) {
      if (scripted) scripted(s);
      watch(s);
    };
  }

  // Test hook: a JSON trace of the run, finished when the game shuts down. The trace is shared
  // with the stop watch below, which may finish it from its own thread while the game thread is
  // stuck in an update or in the shutdown, and which can outlive this function.
  auto sink = std::make_shared<TraceSink>();
  if (const char* path = std::getenv("TAZZO_TRACE"); path != nullptr && *path != '\0') {
    sink->path = win32::Utf8ToWide(path);
    // On disk as it goes: a long run's trace costs disk, not memory.
    std::string traceError;
    if (!sink->trace.Stream(sink->path, &traceError)) {
      std::fprintf(stderr, "tazzo: the trace stays in memory: %s\n", traceError.c_str());
    }
    shell.afterUpdate = [sink](shell::GameShell&, MyGame& game, const char* loop) {
      const std::lock_guard<std::mutex> hold(sink->lock);
      sink->trace.RecordUpdate(game, loop);
    };
    for (MyGame* game : {&shell.mainGame, &shell.pauseGame}) {
      game->events.onEventQueued = [sink, &shell, game](const QueuedEvent& event) {
        const std::lock_guard<std::mutex> hold(sink->lock);
        sink->trace.RecordQueued(*game, event, shell.currentLoop);
      };
    }
    SetSoundRequestObserver([sink](const std::wstring& name) {
      const std::lock_guard<std::mutex> hold(sink->lock);
      sink->trace.RecordSound(name);
    });
    shell.onShutdown = [sink] {
      SetSoundRequestObserver(nullptr);
      const std::lock_guard<std::mutex> hold(sink->lock);
      sink->Write();
    };
  }
  // SIGINT, SIGTERM and SIGHUP end the game within two seconds however long one update or the
  // shutdown runs (a file write begun, a save, finishes first): when the process still runs 1.5 s
  // after the signal, the trace of the updates so far is written from here (unless the shutdown
  // wrote it) and the process ends with code 0. The lock stays held: nothing records after that.
  // Stderr says what ran on: the write waited for (finished, or cut off), else the update or the
  // shutdown.
  win32::EndStalledStop(1.5, [sink](bool taken, win32::StalledStep step) {
    if (step == win32::StalledStep::kFinished) {
      std::fprintf(stderr, "tazzo: a file write ran on after the stop request: it finished, then "
                           "the game ended\n");
    } else if (step == win32::StalledStep::kCutOff) {
      std::fprintf(stderr, "tazzo: a file write ran on %d s after the stop request: the game "
                           "ended before it finished\n", win32::kStepWaitSeconds);
    } else {
      std::fprintf(stderr, taken ? "tazzo: the shutdown ran on after the stop request: ended\n"
                                 : "tazzo: an update ran on after the stop request: ended\n");
    }
    sink->lock.lock();
    sink->Write();
  });

  // Test hook: after every update each player's life and maximum become this number, so that a
  // scripted fight is not ended by the player's death (the hits and their knock-back still land).
  if (const char* text = std::getenv("TAZZO_PLAYER_LIFE"); text != nullptr && *text != '\0') {
    const int keep = std::atoi(text);
    if (keep > 0) {
      shell.afterUpdate = [keep, traced = std::move(shell.afterUpdate)](
                              shell::GameShell& s, MyGame& game, const char* loop) {
        if (traced) traced(s, game, loop);
        for (const std::shared_ptr<Entity>& e : game.playerList) {
          if (e) e->life = e->maxLife = keep;
        }
      };
    }
  }

  // Test hook: Record mode hands its words back through a block of this name instead of
  // "Lumadex_Record", so that runs side by side (parallel tests, several checkouts) never meet.
  if (const char* name = std::getenv("TAZZO_RECORD_BLOCK"); name != nullptr && *name != '\0') {
    shell.record.blockName = name;
  }

  switch (mode.mode) {
    case shell::GameMode::MapTest:
      shell.RunMapTest(mode.mapName, mode.typeName, mode.tileX, mode.tileY);
      break;
    case shell::GameMode::Record:
      shell.RunRecord(mode.mapName, mode.typeName, mode.tileX, mode.tileY, mode.targetX,
                      mode.targetY);
      break;
    case shell::GameMode::Normal:
    case shell::GameMode::Invalid:
      break;
  }

  shell::StartupMark("intro");
  shell.RunIntroLoop();
  shell::StartupMark("title");
  bool quit = shell.RunTitleLoop();
  while (!quit) {
    quit = shell.RunGameLoop();
    if (!quit) quit = shell.RunTitleLoop();
  }
  shell.ShutdownGame();
  // The window stays until the process ends, as when the window is closed (the shutdown there
  // ends the process at once): destroying the last GL window makes SDL unload its GL library and
  // the driver, and the blocks the driver keeps for as long as it is loaded would then be lost
  // with it. The game's objects below still go in order.
  static win32::GameWindow* const kKeptWindow = window.release();
  static_cast<void>(kKeptWindow);
  return shell.titleFailed ? 1 : 0;
}

}  // namespace shell
