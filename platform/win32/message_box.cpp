#include "platform/win32/message_box.h"

#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/win32/clock.h"
#include "platform/win32/stop_signals.h"
#include "platform/win32/text.h"

namespace win32 {

// Implemented by the SDL backend (sdl_message_box.cpp); false when no box could be shown.
bool ShowSdlMessageBox(void* owner, const MessageBoxRequest& request, MsgAnswer* answer);

namespace {

std::recursive_mutex& ServiceMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

struct ServiceState {
  MessageBoxHandler handler;
  void* owner = nullptr;
  MessageBoxCapture* capture = nullptr;
};

ServiceState& State() {
  static ServiceState state;
  return state;
}

bool IsAffirmative(MsgAnswer a) { return a == MsgAnswer::Ok || a == MsgAnswer::Yes; }

// TAZZO_MSGBOX selects the non-interactive mode; returns false when it is not set or unknown.
bool NonInteractiveAnswer(MsgAnswer* answer) {
  const char* mode = std::getenv("TAZZO_MSGBOX");
  if (mode == nullptr || *mode == '\0') return false;
  if (std::strcmp(mode, "ok") == 0) *answer = MsgAnswer::Ok;
  else if (std::strcmp(mode, "yes") == 0) *answer = MsgAnswer::Yes;
  else if (std::strcmp(mode, "no") == 0) *answer = MsgAnswer::No;
  else if (std::strcmp(mode, "cancel") == 0) *answer = MsgAnswer::Cancel;
  else return false;
  return true;
}

std::atomic<bool> g_stopWaitsForBoxes{false};
std::atomic<int> g_boxesShown{0};

// Counts the box as up while it lives.
class BoxShown {
 public:
  BoxShown() { ++g_boxesShown; }
  ~BoxShown() { --g_boxesShown; }
  BoxShown(const BoxShown&) = delete;
  BoxShown& operator=(const BoxShown&) = delete;
};

// While a box is up, SIGINT, SIGTERM and SIGHUP end the process as they do by default. The event layer's
// handlers only queue a quit event, which nobody reads while a box waits for its answer (or
// while start-up still answers boxes from the environment); a stop request must not wait for a
// box. Dispositions that were "ignore" stay so. Nested and concurrent boxes share one change.
// Not where the program's handlers wait for the box (StopRequestsWaitForBoxes).
class StopSignalsEndTheProcess {
 public:
  StopSignalsEndTheProcess() {
    std::lock_guard<std::mutex> lock(Mutex());
    if (Depth()++ > 0) return;
    Changed() = !g_stopWaitsForBoxes;
    if (!Changed()) return;
    for (int i = 0; i < kSignalCount; ++i) {
      struct sigaction now {};
      sigaction(kSignals[i], nullptr, &Saved()[i]);
      if (Saved()[i].sa_handler == SIG_IGN) continue;
      now.sa_handler = SIG_DFL;
      sigemptyset(&now.sa_mask);
      sigaction(kSignals[i], &now, nullptr);
    }
  }
  ~StopSignalsEndTheProcess() {
    std::lock_guard<std::mutex> lock(Mutex());
    if (--Depth() > 0 || !Changed()) return;
    for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &Saved()[i], nullptr);
  }
  StopSignalsEndTheProcess(const StopSignalsEndTheProcess&) = delete;
  StopSignalsEndTheProcess& operator=(const StopSignalsEndTheProcess&) = delete;

 private:
  static constexpr int kSignalCount = 3;
  static constexpr int kSignals[kSignalCount] = {SIGINT, SIGTERM, SIGHUP};
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  static int& Depth() {
    static int depth = 0;
    return depth;
  }
  // Whether the first of the boxes up now changed the dispositions.
  static bool& Changed() {
    static bool changed = false;
    return changed;
  }
  static struct sigaction* Saved() {
    static struct sigaction saved[kSignalCount];
    return saved;
  }
};

std::atomic<uint64_t> g_boxMicroseconds{0};
// The calling thread's processor time inside boxes, and how deep in boxes it is now.
thread_local uint64_t t_boxProcessorMicroseconds = 0;
thread_local int t_boxDepth = 0;

// Adds the time from its making to its end to the boxes' total, and the thread's processor time
// to the thread's total (only the outermost box of the thread counts that).
class TimeInBox {
 public:
  TimeInBox()
      : start_(std::chrono::steady_clock::now()),
        processorStart_(t_boxDepth++ == 0 ? ThreadProcessorMicroseconds() : 0) {}
  ~TimeInBox() {
    const auto spent = std::chrono::steady_clock::now() - start_;
    g_boxMicroseconds += uint64_t(
        std::chrono::duration_cast<std::chrono::microseconds>(spent).count());
    if (--t_boxDepth == 0) {
      const uint64_t now = ThreadProcessorMicroseconds();
      if (now > processorStart_) t_boxProcessorMicroseconds += now - processorStart_;
    }
  }
  TimeInBox(const TimeInBox&) = delete;
  TimeInBox& operator=(const TimeInBox&) = delete;

 private:
  std::chrono::steady_clock::time_point start_;
  uint64_t processorStart_;
};

void WriteToStderr(const MessageBoxRequest& r) {
  std::fprintf(stderr, "[%s] %s\n", WideToUtf8(r.caption).c_str(), WideToUtf8(r.text).c_str());
  std::fflush(stderr);
}

}  // namespace

MsgAnswer AdaptAnswer(MsgAnswer wanted, MsgButtons buttons) {
  const bool yes = IsAffirmative(wanted);
  switch (buttons) {
    case MsgButtons::Ok:
      return MsgAnswer::Ok;
    case MsgButtons::OkCancel:
      return yes ? MsgAnswer::Ok : MsgAnswer::Cancel;
    case MsgButtons::YesNo:
      return yes ? MsgAnswer::Yes : MsgAnswer::No;
    case MsgButtons::YesNoCancel:
      if (wanted == MsgAnswer::Cancel) return MsgAnswer::Cancel;
      return yes ? MsgAnswer::Yes : MsgAnswer::No;
  }
  return wanted;
}

MsgAnswer ShowMessageBox(std::wstring_view text, std::wstring_view caption, MsgButtons buttons,
                         MsgIcon icon) {
  return ShowMessageBoxOver(nullptr, text, caption, buttons, icon);
}

MsgAnswer ShowMessageBoxOver(void* about, std::wstring_view text, std::wstring_view caption,
                             MsgButtons buttons, MsgIcon icon) {
  TimeInBox timed;
  BoxShown shown;
  // A captured box stands for a shown one here too: a stop signal meets what a real box meets.
  StopSignalsEndTheProcess stoppable;
  MessageBoxRequest request{std::wstring(text), std::wstring(caption), buttons, icon, about};
  MessageBoxHandler handler;
  void* owner = nullptr;
  {
    std::lock_guard<std::recursive_mutex> lock(ServiceMutex());
    if (State().capture != nullptr) return State().capture->Answer(request);
    handler = State().handler;
    owner = State().owner;
  }
  MsgAnswer answer = MsgAnswer::Ok;
  if (StopRequested()) {
    // The program is ending: nobody is asked.
    WriteToStderr(request);
    return AdaptAnswer(MsgAnswer::Ok, buttons);
  }
  if (NonInteractiveAnswer(&answer)) {
    WriteToStderr(request);
    return AdaptAnswer(answer, buttons);
  }
  if (handler) return handler(request);
  if (ShowSdlMessageBox(owner, request, &answer)) return answer;
  // No way to ask anybody: report on stderr and take the affirmative answer.
  WriteToStderr(request);
  return AdaptAnswer(MsgAnswer::Ok, buttons);
}

int MessageBoxesShown() { return g_boxesShown.load(); }

void StopRequestsWaitForBoxes() { g_stopWaitsForBoxes = true; }

uint64_t MicrosecondsInMessageBoxes() { return g_boxMicroseconds.load(); }

uint64_t ThreadProcessorMicrosecondsInMessageBoxes() { return t_boxProcessorMicroseconds; }

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
  std::lock_guard<std::recursive_mutex> lock(ServiceMutex());
  MessageBoxHandler previous = std::move(State().handler);
  State().handler = std::move(handler);
  return previous;
}

void SetMessageBoxOwner(void* sdlWindow) {
  std::lock_guard<std::recursive_mutex> lock(ServiceMutex());
  State().owner = sdlWindow;
}

void FatalExit(std::wstring_view text, std::wstring_view caption, int exitCode) {
  ShowMessageBox(text, caption, MsgButtons::Ok, MsgIcon::Error);
  std::fflush(nullptr);
  std::_Exit(exitCode == 0 ? 1 : exitCode);
}

MessageBoxCapture::MessageBoxCapture(MsgAnswer defaultAnswer) : defaultAnswer_(defaultAnswer) {
  std::lock_guard<std::recursive_mutex> lock(ServiceMutex());
  previous_ = State().capture;
  State().capture = this;
}

MessageBoxCapture::~MessageBoxCapture() {
  std::lock_guard<std::recursive_mutex> lock(ServiceMutex());
  State().capture = previous_;
}

void MessageBoxCapture::QueueAnswer(MsgAnswer answer) {
  std::lock_guard<std::recursive_mutex> lock(ServiceMutex());
  queued_.push_back(answer);
}

std::vector<MessageBoxRequest> MessageBoxCapture::Boxes() const {
  std::lock_guard<std::recursive_mutex> lock(ServiceMutex());
  return boxes_;
}

size_t MessageBoxCapture::Count() const {
  std::lock_guard<std::recursive_mutex> lock(ServiceMutex());
  return boxes_.size();
}

void MessageBoxCapture::Clear() {
  std::lock_guard<std::recursive_mutex> lock(ServiceMutex());
  boxes_.clear();
  queued_.clear();
}

MsgAnswer MessageBoxCapture::Answer(const MessageBoxRequest& request) {
  boxes_.push_back(request);
  if (whileShown_) whileShown_(request);
  MsgAnswer wanted = defaultAnswer_;
  if (!queued_.empty()) {
    wanted = queued_.front();
    queued_.erase(queued_.begin());
  }
  return AdaptAnswer(wanted, request.buttons);
}

}  // namespace win32
