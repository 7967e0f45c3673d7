// Scripted input for headless runs: a text file of per-frame actions that the event pump feeds
// in as if they came from the keyboard or the window. One action a line:
//   <frame> down <scancode>    key pressed before the pump of that drawn frame
//   <frame> up <scancode>      key released
//   <frame> quit               the window is closed
//   <frame> trace              one line of view state and the running loop on standard output
// Blank lines and lines starting with '#' are ignored. Frames count drawn frames from 0.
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

 private:
  std::vector<Step> steps_;
  size_t next_ = 0;
};

}  // namespace shell
