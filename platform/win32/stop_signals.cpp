#include "platform/win32/stop_signals.h"

#include <semaphore.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace win32 {
namespace {

volatile sig_atomic_t g_stop = 0;
std::atomic<bool> g_stopTaken{false};
// Posted by every stop request (sem_post may be called from a signal handler); waited on by the
// thread of EndStalledStop.
sem_t g_stopPosted;
bool g_semaphoreMade = false;

// The steps a stop waits for (StopWaitsForStep), and whether the watcher has begun to end the
// process.
std::mutex g_stepLock;
std::condition_variable g_stepChanged;
int g_steps = 0;
bool g_ending = false;
thread_local bool t_watcher = false;

void PostStop() {
  if (g_semaphoreMade) sem_post(&g_stopPosted);
}

void NoteStop(int) {
  g_stop = 1;
  PostStop();
}

}  // namespace

void CatchStopSignals() {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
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

void RequestStop(bool pending) {
  g_stop = pending ? 1 : 0;
  if (pending) PostStop();
}

void NoteStopTaken() { g_stopTaken = true; }

void EndStalledStop(double seconds, std::function<void(bool, StalledStep)> finish) {
  if (g_semaphoreMade) return;
  if (sem_init(&g_stopPosted, 0, 0) != 0) return;
  g_semaphoreMade = true;
  if (g_stop != 0) PostStop();
  std::thread([seconds, finish = std::move(finish)] {
    while (sem_wait(&g_stopPosted) != 0) {
    }
    // The bound runs from the request to the end of the process, shutdown included: a request
    // handed out does not stand the watch down, since the shutdown it starts may run long too.
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    t_watcher = true;
    StalledStep step = StalledStep::kNone;
    {
      std::unique_lock<std::mutex> hold(g_stepLock);
      if (g_steps != 0) {
        step = g_stepChanged.wait_for(hold, std::chrono::seconds(kStepWaitSeconds),
                                      [] { return g_steps == 0; })
                   ? StalledStep::kFinished
                   : StalledStep::kCutOff;
      }
      g_ending = true;
    }
    if (finish) finish(g_stopTaken, step);
    _exit(step == StalledStep::kCutOff ? 1 : 0);
  }).detach();
}

StopWaitsForStep::StopWaitsForStep() {
  if (t_watcher) return;
  std::unique_lock<std::mutex> hold(g_stepLock);
  g_stepChanged.wait(hold, [] { return !g_ending; });
  ++g_steps;
  counted_ = true;
}

StopWaitsForStep::~StopWaitsForStep() {
  if (!counted_) return;
  {
    const std::lock_guard<std::mutex> hold(g_stepLock);
    --g_steps;
  }
  g_stepChanged.notify_all();
}

}  // namespace win32
