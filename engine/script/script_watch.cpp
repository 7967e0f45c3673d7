#include "engine/script/script_watch.h"

#include <chrono>
#include <cstdlib>
#include <lua.hpp>

#include "platform/win32/message_box.h"
#include "platform/win32/stop_signals.h"

namespace {

// Instructions between two looks at the clock: a look costs far less than a thousand
// instructions, and a stopped script is stopped within microseconds of its limit.
constexpr int kInstructionsPerCheck = 1000;
constexpr double kDefaultLimit = 5.0;

using Clock = std::chrono::steady_clock;

struct WatchState {
  int depth = 0;
  Clock::time_point start;
  uint64_t boxMicrosecondsAtStart = 0;
  bool timedOut = false;
  bool stopped = false;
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
  const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - w.start);
  const uint64_t inBoxes = win32::MicrosecondsInMessageBoxes() - w.boxMicrosecondsAtStart;
  const double seconds = (double(elapsed.count()) - double(inBoxes)) / 1e6;
  return seconds > ScriptTimeLimit();
}

void Hook(lua_State* L, lua_Debug*) {
  WatchState& w = Watch();
  const bool stop = w.depth > 0 && win32::StopRequested();
  if (w.depth == 0 || (!stop && !w.timedOut && !Expired(w))) {
    if (lua_gethookcount(L) != kInstructionsPerCheck) {
      lua_sethook(L, Hook, LUA_MASKCOUNT, kInstructionsPerCheck);
    }
    return;
  }
  // From now on every instruction of this thread fails until the run ends.
  if (lua_gethookcount(L) != 1) lua_sethook(L, Hook, LUA_MASKCOUNT, 1);
  if (stop) {
    w.stopped = true;
    luaL_error(L, "stopped: the program is ending");
    return;
  }
  w.timedOut = true;
  luaL_error(L, "ran for %g s without yielding: stopped", ScriptTimeLimit());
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
  w.start = Clock::now();
  w.boxMicrosecondsAtStart = win32::MicrosecondsInMessageBoxes();
  w.timedOut = false;
  w.stopped = false;
}

ScriptRunWatch::~ScriptRunWatch() { --Watch().depth; }

bool ScriptRunWatch::TimedOut() const { return Watch().timedOut; }

bool ScriptRunWatch::Stopped() const { return Watch().stopped; }
