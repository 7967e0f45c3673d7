// PlayTimer: the play time of one running game (counted by the game's update) and the screen
// flash. Thread: game thread only.
#pragma once

#include <cstdint>

class MyDX11Renderer;
struct EntityView;

class PlayTimer {
 public:
  void Init(MyDX11Renderer* renderer, const EntityView* view) {
    renderer_ = renderer;
    view_ = view;
  }
  // One counted step: the time from the frame count before counting, then the count grows.
  void Count();
  void Reset();
  void Draw(bool player2Present) { lastDrawWithPlayer2 = player2Present; }

  int32_t frames = 0, minutes = 0, seconds = 0, tenths = 0;
  bool shown = false;
  bool stopped = true;
  bool lastDrawWithPlayer2 = false;

 private:
  MyDX11Renderer* renderer_ = nullptr;
  const EntityView* view_ = nullptr;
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
