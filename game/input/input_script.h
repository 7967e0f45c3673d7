// Scripted input for headless runs: a text file of per-frame actions that the event pump feeds
// in as if they came from the keyboard or the window. One action a line:
//   <frame> down <scancode>    key pressed before the pump of that drawn frame
//   <frame> up <scancode>      key released (at the frame of its press: a tap, one press)
//   <frame> quit               the window is closed
//   <frame> trace              one line of view state, the running loop and full screen on
//                              standard output
// Blank lines and lines starting with '#' are ignored. Frames count drawn frames from 0.
// A first line "clock updates" (before any action) makes the numbers count the game's updates
// from 0 instead, and the loops then take exactly one fixed step a drawn frame (no measured
// time): a key held from update N to update M is seen by the same updates however fast the
// machine draws, so the run is the same on every machine. A key pressed in the pump after update N
// is first seen by update N + 2 (the next turn updates before it reads the keys). A paused loop
// makes no updates; Record mode's loop makes one a drawn frame anyway.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

class InputScript {
 public:
  enum class Action { KeyDown, KeyUp, Quit, Trace };
  // What the frame numbers count.
  enum class Clock { DrawnFrames, Updates };
  struct Step {
    uint64_t frame = 0;
    Action action = Action::Quit;
    int scancode = 0;
  };

  // False with a message naming the line when the text is not a valid script.
  bool Parse(std::string_view text, std::string* error);
  bool Load(std::wstring_view path, std::string* error);

  // Runs every step due at or before `frame` that has not run yet, in file order.
  void Feed(uint64_t frame, const std::function<void()>& trace);
  bool Empty() const { return steps_.empty(); }
  Clock Counts() const { return clock_; }

 private:
  std::vector<Step> steps_;
  Clock clock_ = Clock::DrawnFrames;
  size_t next_ = 0;
};

}  // namespace shell
