// The watch over scripts that never yield: every state NewScriptState makes carries an
// instruction-count hook (threads and coroutines inherit it). While a ScriptRunWatch lives (the
// host's run of a chunk, the runner's start or resume of an event), the hook stops the running
// script once the run has used more of the game thread's processor time than the time limit
// without returning or yielding, not counting the processor time spent in message boxes, and at
// once when a stop request is pending (win32::StopRequested). Processor time, not wall time: the
// time the thread waits for a core on a busy machine, or sleeps, does not count, so no load on
// the machine stops a script that yields. A coroutine (an event's thread) is stopped by suspending it
// where it is: the resume returns as if it yielded, TimedOut or Stopped tell it apart, and the
// thread must never be resumed again. Code that cannot yield there (a state's main thread, a
// metamethod called from C) gets a Lua error with Text instead. Once it fired, the hook fires at
// every instruction of the run, so a script cannot go on by catching the error with pcall.
// Outside a watch the hook does nothing.
//
// Native code that runs long inside one instruction (a C function) is not interrupted, nor is a
// message handler of xpcall that loops while such an error passes through it.
// Thread: the game thread.
#pragma once

struct lua_State;

// The time limit in seconds of the game thread's processor time: the one SetScriptTimeLimit set,
// else the environment variable TAZZO_SCRIPT_TIME_LIMIT (seconds; a positive decimal number),
// else 5.
double ScriptTimeLimit();
// Sets the limit; 0 or less goes back to the environment's or the default.
void SetScriptTimeLimit(double seconds);

// Puts the hook on a state.
void InstallScriptWatch(lua_State* L);

// One run of script code. Runs nest: the outermost one's start counts.
class ScriptRunWatch {
 public:
  ScriptRunWatch();
  ~ScriptRunWatch();
  ScriptRunWatch(const ScriptRunWatch&) = delete;
  ScriptRunWatch& operator=(const ScriptRunWatch&) = delete;

  // The hook stopped the run for its time, or for a stop request.
  bool TimedOut() const;
  bool Stopped() const;
  // What stopped it: "<source>:<line>: ran for <limit> s without yielding: stopped" or
  // "<source>:<line>: stopped: the program is ending"; empty while it runs on.
  const char* Text() const;
};
