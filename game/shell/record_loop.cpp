// GameShell's Record mode loop (the capture itself is RecordCapture, record_mode.h).
#include "engine/world/map_layer.h"
#include "game/shell/game_shell.h"
#include "game/shell/record_mode.h"

namespace shell {

// Runs update, capture, drawing and input polling in that order until the capture reports an end.
void GameShell::RunRecord(std::wstring_view mapName, std::wstring_view typeName, int x, int y,
                          int targetX, int targetY) {
  currentLoop = "Record";
  mainGame.recordMode = 1;
  mainGame.StartMapTest(mapName, typeName, x, y);
  mainGame.ui.hudVisible = false;
  // Full daylight: the recording sees the map without the light pass.
  for (MapLayer& layer : mainGame.map.Layers()) layer.DayLight = 1.0f;
  record.playSound = [this](std::wstring_view name) { audio_.PlaySound(name); };
  for (;;) {
    // While paused there is no update and no capture, so a pause adds no words to the recording.
    if (flags.paused) {
      clock_.Sleep(1);
    } else {
      // One update per frame: the recorded words are one per update, so no fast-forward.
      mainGame.Update();
      keyboard.StepTaken();
      ++counters.updates;
      if (afterUpdate) afterUpdate(*this, mainGame, currentLoop);
      const std::shared_ptr<Entity> player1 = mainGame.player1.lock();
      // Comes after the update, so it takes the input word that this update left in the player.
      switch (record.CaptureFrame(player1.get(), targetX, targetY, keyboard,
                                  mainView.tileWidth)) {
        case RecordCapture::FrameResult::Continue:
          break;
        case RecordCapture::FrameResult::Taken:
          ShutdownGame();
          exitProcess(0);
          // Should exitProcess come back, this keeps the loop from running on with a game already
          // shut down.
          return;
        case RecordCapture::FrameResult::HandBackFailed:
          ShutdownGame();
          exitProcess(1);
          return;
      }
      ClearFrame();
      mainGame.Draw(1.0f);
      DrawRecordTarget(renderer_, mainView, targetX, targetY);
      DrawDebugOverlay(mainGame);
      PresentFrame();
      HandleHotKeys();
      mainGame.PollInput(config_);
      ++counters.framesSinceMark;
      ++counters.framesDrawn;
      const uint64_t now = clock_.TickCount64();
      // The count is not scaled to the time passed: 60 frames in 1010 ms show as 60.
      if (now - counters.lastMark > 1000) {
        counters.fps = counters.framesSinceMark;
        counters.framesSinceMark = 0;
        counters.lastMark = now;
      }
    }
    // Outside the branch, so that window events are handled during a pause too.
    PumpEventsPaced();
  }
}

}  // namespace shell
