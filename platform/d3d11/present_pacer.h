// Pacing of presents that ask to wait for the display. A swap chain presented with a sync
// interval of n waits for n vertical blanks; where the GL driver's swap does not wait (no vsync:
// software drivers, some compositors, vsync turned off by the user), a loop that presents as
// fast as it can would draw hundreds of frames a second and keep a core busy. A swap that copies
// the frame slowly (a software driver on a virtual display: several milliseconds) does not wait
// for the display either, so what the pacer watches is how often presents end: once several in
// a row ended less than 90 % of n periods after the one before, it sleeps before each further
// swap until n display periods have passed since the last one. It stops when several swaps in a
// row, none of them after a sleep of its own, blocked for a quarter period or more and still
// ended n periods apart: the driver (or the frames' own length) keeps the rate. Time is handed
// in, so the logic is testable.
// Thread: the presenting thread.
#pragma once

#include <cstdint>

namespace d3d11 {

class PresentPacer {
 public:
  // Presents in a row that switch pacing on (each ending less than 90 % of n periods after the
  // previous one), and blocking swaps in a row that switch it off again.
  static constexpr int kQuickSwapsToPace = 8;
  static constexpr int kBlockingSwapsToStop = 8;

  // The display's refresh period in seconds (at most 1; a zero or negative period: 1/60).
  void SetPeriod(double seconds);
  double Period() const { return period_; }

  // Seconds to sleep before the swap that starts at `now` (0: none). Sync interval 0 never waits.
  double WaitBeforeSwap(double now, int syncInterval);
  // The swap ran from `start` to `end` (after any wait).
  void SwapDone(double start, double end, int syncInterval);

  bool Pacing() const { return pacing_; }

 private:
  void Stop();

  double period_ = 1.0 / 60.0;
  int quickSwaps_ = 0;
  int blockingSwaps_ = 0;
  bool pacing_ = false;
  bool haveLast_ = false;
  double lastSwap_ = 0.0;  // when the last paced swap was due
  bool haveEnd_ = false;
  double lastEnd_ = 0.0;  // when the last swap ended
  bool slept_ = false;    // the swap under way comes after a sleep of the pacer's
};

// How presents are paced in this process, from TAZZO_PRESENT_PACING: "0" never, "1" always where
// the driver does not wait (also without a display); unset or anything else: where the driver
// does not wait, on a real display (not SDL's "offscreen" and "dummy" video drivers, whose runs
// are headless and want every frame at once).
bool PresentPacingAllowed(const char* videoDriver);

}  // namespace d3d11
