#include "engine/script/script_watch.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <lua.hpp>

#include "platform/win32/clock.h"
#include "platform/win32/message_box.h"
#include "platform/win32/stop_signals.h"

namespace {

// Instructions between two looks at the clock: a look (a system call for a thread's processor
// clock) costs far less than a thousand instructions, and a stopped script is stopped within
// microseconds of its limit.
constexpr int kInstructionsPerCheck = 1000;
constexpr double kDefaultLimit = 5.0;

// The run is measured in the game thread's processor time, not in wall time: a script that
// yields is never stopped because the machine was busy and the thread waited for a core.
struct WatchState {
  int depth = 0;
  uint64_t startMicroseconds = 0;  // the thread's processor time at the start
  uint64_t boxMicrosecondsAtStart = 0;  // its processor time in boxes then
  bool timedOut = false;
  bool stopped = false;
  char text[256] = {};  // what stopped the run, with the script's position
  double limit = 0.0;  // set by SetScriptTimeLimit; 0: environment or default
};

WatchState& Watch() {
  static WatchState state;
  return state;
}

double EnvironmentLimit() {
  static const double limit = [] {
    const char* text = std::getenv("TAZZO_SCRIPT_TIME_LIMIT");
    if (text == nullptr || *text == '\0') return kDefaultLimit;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    return end != text && *end == '\0' && value > 0.0 && value < 1e9 ? value : kDefaultLimit;
  }();
  return limit;
}

bool Expired(const WatchState& w) {
  const double spent = double(win32::ThreadProcessorMicroseconds() - w.startMicroseconds);
  const double inBoxes =
      double(win32::ThreadProcessorMicrosecondsInMessageBoxes() - w.boxMicrosecondsAtStart);
  return (spent - inBoxes) / 1e6 > ScriptTimeLimit();
}

void Hook(lua_State* L, lua_Debug*) {
  WatchState& w = Watch();
  const bool stop = w.depth > 0 && win32::StopRequested();
  if (w.depth == 0 || (!stop && !w.timedOut && !w.stopped && !Expired(w))) {
    if (lua_gethookcount(L) != kInstructionsPerCheck) {
      lua_sethook(L, Hook, LUA_MASKCOUNT, kInstructionsPerCheck);
    }
    return;
  }
  // From now on every instruction of this thread comes back here until the run ends.
  if (lua_gethookcount(L) != 1) lua_sethook(L, Hook, LUA_MASKCOUNT, 1);
  if (stop) {
    w.stopped = true;
  } else {
    w.timedOut = true;
  }
  if (w.text[0] == '\0') {
    lua_Debug where{};
    char position[128] = "";
    if (lua_getstack(L, 0, &where) != 0 && lua_getinfo(L, "Sl", &where) != 0 &&
        where.currentline > 0) {
      std::snprintf(position, sizeof position, "%s:%d: ", where.short_src, where.currentline);
    }
    if (w.stopped) {
      std::snprintf(w.text, sizeof w.text, "%sstopped: the program is ending", position);
    } else {
      std::snprintf(w.text, sizeof w.text, "%sran for %g s without yielding: stopped", position,
                    ScriptTimeLimit());
    }
  }
  // A coroutine is suspended where it is: no error runs through the script's pcall or its
  // message handlers (which would run with the hook off). Its resumer finds the run stopped and
  // never resumes it; a coroutine the script made returns to its own resumer, which is stopped
  // at its next look.
  if (lua_isyieldable(L)) {
    lua_yield(L, 0);
    return;
  }
  lua_pushstring(L, w.text);
  lua_error(L);
}

}  // namespace

double ScriptTimeLimit() {
  const double set = Watch().limit;
  return set > 0.0 ? set : EnvironmentLimit();
}

void SetScriptTimeLimit(double seconds) { Watch().limit = seconds > 0.0 ? seconds : 0.0; }

void InstallScriptWatch(lua_State* L) { lua_sethook(L, Hook, LUA_MASKCOUNT, kInstructionsPerCheck); }

ScriptRunWatch::ScriptRunWatch() {
  WatchState& w = Watch();
  if (w.depth++ > 0) return;
  w.startMicroseconds = win32::ThreadProcessorMicroseconds();
  w.boxMicrosecondsAtStart = win32::ThreadProcessorMicrosecondsInMessageBoxes();
  w.timedOut = false;
  w.stopped = false;
  w.text[0] = '\0';
}

ScriptRunWatch::~ScriptRunWatch() { --Watch().depth; }

bool ScriptRunWatch::TimedOut() const { return Watch().timedOut; }

bool ScriptRunWatch::Stopped() const { return Watch().stopped; }

const char* ScriptRunWatch::Text() const { return Watch().text; }
