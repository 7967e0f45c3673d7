// Pacing of presents that ask to wait for the display. A swap chain presented with a sync
// interval of n waits for n vertical blanks; where the GL driver's swap does not wait (no vsync:
// software drivers, some compositors, vsync turned off by the user), a loop that presents as
// fast as it can would draw hundreds of frames a second and keep a core busy. The pacer watches
// how long the swaps take: once several swaps in a row came back at once, it sleeps before each
// further swap until n display periods have passed since the last one; a swap that does wait
// (the driver paces after all) turns it off again. Time is handed in, so the logic is testable.
// Thread: the presenting thread.
#pragma once

#include <cstdint>

namespace d3d11 {

class PresentPacer {
 public:
  // Quick swaps in a row that switch pacing on; a swap is quick below a quarter period.
  static constexpr int kQuickSwapsToPace = 8;

  // The display's refresh period in seconds (at most 1; a zero or negative period: 1/60).
  void SetPeriod(double seconds);
  double Period() const { return period_; }

  // Seconds to sleep before the swap that starts at `now` (0: none). Sync interval 0 never waits.
  double WaitBeforeSwap(double now, int syncInterval);
  // The swap ran from `start` to `end` (after any wait).
  void SwapDone(double start, double end, int syncInterval);

  bool Pacing() const { return pacing_; }

 private:
  double period_ = 1.0 / 60.0;
  int quickSwaps_ = 0;
  bool pacing_ = false;
  bool haveLast_ = false;
  double lastSwap_ = 0.0;  // when the last paced swap was due
};

// How presents are paced in this process, from TAZZO_PRESENT_PACING: "0" never, "1" always where
// the driver does not wait (also without a display); unset or anything else: where the driver
// does not wait, on a real display (not SDL's "offscreen" and "dummy" video drivers, whose runs
// are headless and want every frame at once).
bool PresentPacingAllowed(const char* videoDriver);

}  // namespace d3d11
