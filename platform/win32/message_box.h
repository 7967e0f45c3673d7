// The one message-box service of the process. Every box the game, the plug-ins, the tools and the
// editor show goes through ShowMessageBox.
//
// Modes:
//  - interactive (default): a real box (SDL's, or what SetMessageBoxHandler installs, e.g. the
//    editor's); blocks the calling thread until answered.
//  - non-interactive: when the environment variable TAZZO_MSGBOX is "ok", "yes", "no" or "cancel",
//    caption and text go to stderr and that answer is returned at once ("ok"/"yes" mean the
//    affirmative button, "no"/"cancel" the negative one; a box with only OK answers OK).
//  - captured: a MessageBoxCapture in scope records every box and answers it (tests).
// While a box is shown (in any mode, a captured one included), SIGINT, SIGTERM and SIGHUP end the
// process at once: no box holds a stop request (the game's way: its handlers only queue a quit
// event that nobody reads while a box waits). A program whose handlers act on a stop request once
// the box in front is answered (the editor) says so with StopRequestsWaitForBoxes: its handlers
// then stay.
// A box asked for while a stop request is pending (stop_signals.h) is not shown: it goes to
// stderr and is answered affirmatively, as in the non-interactive mode.
// Thread: any thread; handlers are called on the caller's thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace win32 {

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgAnswer { Ok, Cancel, Yes, No };

struct MessageBoxRequest {
  std::wstring text;
  std::wstring caption;
  MsgButtons buttons = MsgButtons::Ok;
  MsgIcon icon = MsgIcon::None;
  // The window the box is about and is shown over (centred on it), as the interactive handler
  // knows windows (the editor's: its CWnd*); null: none named.
  void* owner = nullptr;
};

// Shows a box and returns the button the user chose (Win32 argument order: text, then caption).
MsgAnswer ShowMessageBox(std::wstring_view text, std::wstring_view caption,
                         MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None);
// The same, about the window `owner` (MessageBoxRequest::owner).
MsgAnswer ShowMessageBoxOver(void* owner, std::wstring_view text, std::wstring_view caption,
                             MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None);

// How many boxes are up now, on any thread, in any mode (a captured box while it is answered).
int MessageBoxesShown();

// From now on SIGINT and SIGTERM keep the program's handlers while a box is up: they only note a
// stop request, which the program acts on once the box in front is answered. Thread: any.
void StopRequestsWaitForBoxes();

// The time spent inside ShowMessageBox so far, in every mode, in microseconds (code that limits
// its own running time leaves out the time a box waited for its answer).
uint64_t MicrosecondsInMessageBoxes();
// The processor time the calling thread used inside ShowMessageBox so far, in microseconds (a
// box shown from inside a box counts once).
uint64_t ThreadProcessorMicrosecondsInMessageBoxes();

// Replaces the interactive backend (the editor installs its Qt box). Returns the previous handler;
// an empty handler restores the SDL box. The non-interactive mode and captures take precedence.
using MessageBoxHandler = std::function<MsgAnswer(const MessageBoxRequest&)>;
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// The window that owns the boxes from now on (an SDL_Window*, or null for none).
void SetMessageBoxOwner(void* sdlWindow);

// Shows an error box, then ends the process with a non-zero exit code.
[[noreturn]] void FatalExit(std::wstring_view text, std::wstring_view caption, int exitCode = 1);

// Records and answers every box shown while it lives (nestable; the innermost wins).
// Answers are taken from the queue first, then `defaultAnswer` adapted to the buttons.
class MessageBoxCapture {
 public:
  explicit MessageBoxCapture(MsgAnswer defaultAnswer = MsgAnswer::Ok);
  ~MessageBoxCapture();
  MessageBoxCapture(const MessageBoxCapture&) = delete;
  MessageBoxCapture& operator=(const MessageBoxCapture&) = delete;

  void QueueAnswer(MsgAnswer answer);
  // Runs while each box is up, before it is answered: what a real box's nested event loop may
  // run (timers, redraws). Unset: nothing.
  void WhileShown(std::function<void(const MessageBoxRequest&)> hook) { whileShown_ = std::move(hook); }
  std::vector<MessageBoxRequest> Boxes() const;
  size_t Count() const;
  void Clear();

 private:
  friend MsgAnswer ShowMessageBoxOver(void*, std::wstring_view, std::wstring_view, MsgButtons, MsgIcon);
  MsgAnswer Answer(const MessageBoxRequest& request);

  MessageBoxCapture* previous_;
  MsgAnswer defaultAnswer_;
  std::vector<MsgAnswer> queued_;
  std::vector<MessageBoxRequest> boxes_;
  std::function<void(const MessageBoxRequest&)> whileShown_;
};

// The answer a box with `buttons` gives when `wanted` is not one of its buttons: affirmative
// answers map to OK/Yes, negative ones to Cancel/No (or OK where OK is the only button).
MsgAnswer AdaptAnswer(MsgAnswer wanted, MsgButtons buttons);

}  // namespace win32
