// A place in the code that called a function: the caller's file and line, taken where the call is
// written by a defaulted parameter (`const win32::CallSite& where = win32::CallSite::Current()`),
// and passed on by a wrapper that calls for its own caller. The compilers' location built-ins
// serve both toolchains the project builds with.
#pragma once

namespace win32 {

struct CallSite {
  const char* file = "";
  unsigned lineNumber = 0;

  static constexpr CallSite Current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE()) {
    return CallSite{file, line};
  }
  constexpr const char* file_name() const { return file; }
  constexpr unsigned line() const { return lineNumber; }
};

}  // namespace win32
