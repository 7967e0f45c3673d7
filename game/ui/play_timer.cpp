#include "game/ui/play_timer.h"

void PlayTimer::Count() {
  const int32_t c = frames;
  tenths = (10 * c / 60) - (10 * c / 600) * 10;
  minutes = 10 * c / 36000;
  seconds = 10 * c / 600 - minutes * 60;
  ++frames;
}

void PlayTimer::Reset() {
  frames = minutes = seconds = tenths = 0;
  shown = false;
  stopped = true;
}
