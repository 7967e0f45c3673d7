#include "platform/win32/stop_signals.h"

#include <signal.h>

namespace win32 {
namespace {

volatile sig_atomic_t g_stop = 0;

void NoteStop(int) { g_stop = 1; }

}  // namespace

void CatchStopSignals() {
  for (int sig : {SIGINT, SIGTERM}) {
    struct sigaction old {};
    sigaction(sig, nullptr, &old);
    if (old.sa_handler == SIG_IGN) continue;  // e.g. started in the background with nohup
    struct sigaction now {};
    now.sa_handler = NoteStop;
    sigemptyset(&now.sa_mask);
    // Restarted system calls: a signal must not make a file write or a wait fail.
    now.sa_flags = SA_RESTART;
    sigaction(sig, &now, nullptr);
  }
}

bool StopRequested() { return g_stop != 0; }

void RequestStop(bool pending) { g_stop = pending ? 1 : 0; }

}  // namespace win32
