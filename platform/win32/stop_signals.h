// Stop requests: SIGINT and SIGTERM asking the program to end.
//
// CatchStopSignals makes both signals only note a stop request (a flag a signal handler may set),
// in place of the event layer's own handlers; from then on PollEvent hands a pending request out
// as a Quit event, so every loop ends the program through its normal shutdown, and code that runs
// long without pumping events (event scripts) asks StopRequested and stops itself. A signal whose
// disposition is "ignore" stays ignored. While a message box is shown the two signals end the
// process at once (message_box.h), and a box asked for while a stop is pending is not shown: it is
// written to stderr and answered affirmatively.
// Thread: the flag may be read from any thread; CatchStopSignals on the main thread.
#pragma once

#include <functional>

namespace win32 {

// Installs the handlers (again: no effect). Call after the event layer has started.
void CatchStopSignals();
// True once SIGINT or SIGTERM arrived after CatchStopSignals, or RequestStop was called.
bool StopRequested();
// Test hook: a stop request as a signal makes it; `pending` false withdraws it.
void RequestStop(bool pending = true);

// From now on, a process still running `seconds` after a stop request ends then: `finish` runs
// on a thread of its own, then the process exits with code 0. The main loops pump events
// between updates and end through their shutdown, so this acts only when a single update runs
// that long (the game thread is busy in it) or the shutdown does. `finish` learns whether the
// event layer had handed the request out (PollEvent's Quit: the shutdown had begun).
// Call once, after CatchStopSignals. `finish` must not need the game thread, and whatever it
// uses must outlive the caller: it may run while the main thread unwinds or the process exits.
void EndStalledStop(double seconds, std::function<void(bool taken)> finish);
// Called by the event layer when it hands the stop request out.
void NoteStopTaken();

}  // namespace win32
