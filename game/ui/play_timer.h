// PlayTimer: the play time of one running game, counted in steps of 1/60 s and shown as
// minutes, seconds and tenths near the top of the window, and the best-time record kept in
// "./290.sav" in the working folder; also the screen flash.
//
// The game counts the timer once per world step while no event is queued and it is not
// stopped; scripts start, show, hide and pause it ("TIM") and save and load the record ("STC",
// "LTC"). The record is packed UTF-8 XML: one element "BossRush" whose attribute
// "NikumaruCounter" is the best count. Only a strictly lower count replaces it; a missing or
// damaged record reads as none, and a failed write shows the save-failure box and keeps the old
// record. Thread: game thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/picture_cache.h"
#include "engine/render/renderer_types.h"

class MyDX11Renderer;
struct EntityView;

// One drawn cell on the sheet "dmgnum" (texels) and its place in the window.
struct TimerQuad {
  DrawRect source;
  DrawRect destination;
};

class PlayTimer {
 public:
  static constexpr wchar_t kRecordPath[] = L"./290.sav";

  void Init(MyDX11Renderer* renderer, const EntityView* view) {
    renderer_ = renderer;
    view_ = view;
  }
  // One counted step: the digits show the count before it grows.
  void Count();
  // Construction and the game's reset: zero, hidden, stopped.
  void Reset();
  // "TIM(visible, start)": a start clears the count and runs it; otherwise it is paused.
  void SetRunning(bool show, bool start);
  // The digits of `count`.
  void SetDigits();
  // One textured batch on "./data/sys/dmgnum.webp"; nothing while hidden. `centred`: player 2's
  // character is present, and the clock stands in the middle instead of at the right.
  void Draw(bool centred);
  // The cells Draw shows (empty while hidden).
  void Quads(bool centred, std::vector<TimerQuad>& out) const;
  // "STC": true when the count was written as the new record; false when the stored record is
  // as good or better (the timer then shows the stored best) or the write failed (box shown).
  bool SaveBestTime();
  // "LTC": true when a record was read; its count and digits are then the timer's.
  bool LoadBestTime();

  int32_t count = 0;  // steps
  int32_t minutes = 0, seconds = 0, tenths = 0;
  bool visible = false;
  bool stopped = true;

 private:
  MyDX11Renderer* renderer_ = nullptr;
  const EntityView* view_ = nullptr;
  PictureCache sheet_;
  std::vector<TimerQuad> quads_;
};

// The white screen flash (service slot 110): a frame counter; shown on frames whose counter / 2
// is odd.
struct ScreenFlash {
  MyDX11Renderer* renderer = nullptr;
  const EntityView* view = nullptr;
  int32_t counter = 0;
  uint8_t shown = 0;
  void Step() {
    if (counter > 0) --counter;
    shown = ((counter / 2) % 2) != 0 ? 1 : 0;
  }
  static void ServiceStart(void* flash, int frames) {
    if (flash != nullptr) static_cast<ScreenFlash*>(flash)->counter = frames;
  }
};
