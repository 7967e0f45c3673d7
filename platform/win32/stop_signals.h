// Stop requests: SIGINT, SIGTERM and SIGHUP (the terminal closed) asking the program to end.
//
// CatchStopSignals makes the three signals only note a stop request (a flag a signal handler may set),
// in place of the event layer's own handlers; from then on PollEvent hands a pending request out
// as a Quit event, so every loop ends the program through its normal shutdown, and code that runs
// long without pumping events (event scripts) asks StopRequested and stops itself. A signal whose
// disposition is "ignore" stays ignored. While a message box is shown the signals end the
// process at once (message_box.h), and a box asked for while a stop is pending is not shown: it is
// written to stderr and answered affirmatively.
// Thread: the flag may be read from any thread; CatchStopSignals on the main thread.
#pragma once

#include <functional>

namespace win32 {

// Installs the handlers (again: no effect). Call after the event layer has started.
void CatchStopSignals();
// True once SIGINT, SIGTERM or SIGHUP arrived after CatchStopSignals, or RequestStop was called.
bool StopRequested();
// Test hook: a stop request as a signal makes it; `pending` false withdraws it.
void RequestStop(bool pending = true);

// How long the watcher of EndStalledStop waits for the steps (a disk that hangs): then the
// process ends without them.
constexpr int kStepWaitSeconds = 30;

// What the watcher of EndStalledStop found when it acted: no step running, or a step
// (StopWaitsForStep) it waited for that finished, or one still running kStepWaitSeconds later.
enum class StalledStep { kNone, kFinished, kCutOff };

// From now on, a process still running `seconds` after a stop request ends then: once no
// StopWaitsForStep runs, `finish` runs on a thread of its own, then the process exits with code
// 0 (1 when a step was cut off). The main loops pump events between updates and end through
// their shutdown, so this acts only when a single update runs that long (the game thread is busy
// in it) or the shutdown does. `finish` learns whether the event layer had handed the request out
// (PollEvent's Quit: the shutdown had begun) and whether the watcher waited for a step.
// Call once, after CatchStopSignals. `finish` must not need the game thread, and whatever it
// uses must outlive the caller: it may run while the main thread unwinds or the process exits.
void EndStalledStop(double seconds, std::function<void(bool taken, StalledStep step)> finish);
// Called by the event layer when it hands the stop request out.
void NoteStopTaken();

// A step that, once begun, a stop request lets finish (the atomic writer's write, flush and
// rename: a save the player confirmed is not cut off with its complete temporary left beside
// it). While one lives on any thread, the watcher of EndStalledStop waits for it before it ends
// the process; once the watcher acts, a step that would begin waits for the end of the process
// instead. Steps of the watcher's own `finish` are not waited for. A step still running kStepWaitSeconds
// after the watcher began to wait (a disk that hangs) is not waited for longer (`finish` learns
// StalledStep::kCutOff) and the process exits with code 1.
class StopWaitsForStep {
 public:
  StopWaitsForStep();
  ~StopWaitsForStep();
  StopWaitsForStep(const StopWaitsForStep&) = delete;
  StopWaitsForStep& operator=(const StopWaitsForStep&) = delete;

 private:
  bool counted_ = false;
};

}  // namespace win32
