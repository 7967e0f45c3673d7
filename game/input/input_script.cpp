/*
 * Turns a text script into a frame-ordered list of steps and replays them as injected win32 key
 * and quit events. Parse, called directly or through Load, fills the list and rewinds the cursor.
 * Feed moves that cursor forward as the caller's frame number grows, so a step runs once per
 * parse.
 */
#include "game/input/input_script.h"

#include <algorithm>
#include <sstream>

#include "platform/win32/events.h"
#include "platform/win32/files.h"

namespace shell {

bool InputScript::Parse(std::string_view text, std::string* error) {
  steps_.clear();
  next_ = 0;
  clock_ = Clock::DrawnFrames;
  bool first = true;
  std::istringstream in{std::string(text)};
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    std::istringstream words(line);
    std::string frameWord, actionWord;
    if (!(words >> frameWord) || frameWord[0] == '#') continue;
    const bool firstLine = first;
    first = false;
    // Accepted only on the first line that is neither blank nor a comment; a later or malformed
    // "clock" line falls through and fails the digit check below.
    if (frameWord == "clock" && firstLine) {
      std::string unit, rest;
      if ((words >> unit) && unit == "updates" && !(words >> rest)) {
        clock_ = Clock::Updates;
        continue;
      }
    }
    Step step;
    // At most 11 digits and nothing else, so stoull can neither throw nor overflow.
    bool ok = frameWord.find_first_not_of("0123456789") == std::string::npos &&
              frameWord.size() < 12 && (words >> actionWord);
    if (ok) {
      step.frame = std::stoull(frameWord);
      if (actionWord == "down" || actionWord == "up") {
        step.action = actionWord == "down" ? Action::KeyDown : Action::KeyUp;
        ok = (words >> step.scancode) && step.scancode >= 0 && step.scancode < win32::kScancodeCount;
      } else if (actionWord == "quit") {
        step.action = Action::Quit;
      } else if (actionWord == "trace") {
        step.action = Action::Trace;
      } else {
        ok = false;
      }
    }
    if (!ok) {
      if (error != nullptr) *error = "input script line " + std::to_string(lineNumber) + ": " + line;
      steps_.clear();
      clock_ = Clock::DrawnFrames;
      return false;
    }
    steps_.push_back(step);
  }
  // Stable, so a down and an up on the same frame keep their file order and remain a tap.
  std::stable_sort(steps_.begin(), steps_.end(),
                   [](const Step& a, const Step& b) { return a.frame < b.frame; });
  return true;
}

bool InputScript::Load(std::wstring_view path, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!win32::ReadWholeFile(path, bytes, error)) return false;
  return Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}

void InputScript::Feed(uint64_t frame, const std::function<void()>& trace) {
  // Steps of skipped frames are caught up: Feed(6) after Feed(3) runs frames 4 to 6.
  while (next_ < steps_.size() && steps_[next_].frame <= frame) {
    const Step& s = steps_[next_++];
    switch (s.action) {
      case Action::KeyDown: win32::InjectKeyEvent(s.scancode, true); break;
      case Action::KeyUp: win32::InjectKeyEvent(s.scancode, false); break;
      case Action::Quit: win32::InjectQuitEvent(); break;
      case Action::Trace:
        if (trace) trace();
        break;
    }
  }
}

}  // namespace shell
