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

// From now on, a stop request that the event layer has not handed out (PollEvent's Quit) within
// `seconds` ends the process: `finish` runs on a thread of its own (the game thread is still
// busy, e.g. in one long update of an entity), then the process exits with code 0. The main
// loops pump events between updates, so this acts only when a single update runs that long.
// Call once, after CatchStopSignals; `finish` must not need the game thread.
void EndStalledStop(double seconds, std::function<void()> finish);
// Called by the event layer when it hands the stop request out.
void NoteStopTaken();

}  // namespace win32
