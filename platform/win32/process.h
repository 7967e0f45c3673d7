// Outside programs and termination signals.
//
// Programs are started with posix_spawnp: no shell, each argument reaches the program exactly as
// given (blanks, quotes, "&", "%", "$(…)" mean nothing), with this process's environment and
// working folder. A program name without "/" is looked up on PATH.
// Thread: any.
#pragma once

#include <string>
#include <vector>

namespace win32 {

// Starts the program and returns at once; the child is reaped in the background, so it never
// lingers as a zombie. False (with a line on stderr) when it could not be started.
bool SpawnDetached(const std::wstring& program, const std::vector<std::wstring>& arguments);
// Starts the program and waits for it. The exit code, or -1 when it could not be started or did
// not exit normally.
int SpawnAndWait(const std::wstring& program, const std::vector<std::wstring>& arguments);

// Sets the environment variable `name` to `value` for this process, the libraries it loads later
// and the programs it starts; false when the name is empty or holds "=". Thread: before any
// other thread reads the environment.
bool SetEnvironmentText(const char* name, const std::string& value);

// The calling thread yields to every other thread of ordinary priority (background work that must
// not slow the game's own threads); the other threads keep theirs.
void LowerThisThreadPriority();

// Installs handlers of SIGINT, SIGTERM and SIGHUP (the terminal closed) that only note a stop
// request (idempotent); SIGHUP ignored (nohup) stays ignored. The handlers stay while a message
// box is up (StopRequestsWaitForBoxes): the program acts on the request once the box is answered.
// SIGXFSZ is ignored from then on: a write past a file-size limit fails (EFBIG) and is named.
void InstallTerminationHandlers();
// True while a stop request noted by those handlers is pending (not yet taken).
bool TerminationRequested();
// Takes one pending stop request: true when there was one. Each signal is a request of its own:
// two that arrive before the first is taken are taken one after the other.
bool TakeTerminationRequest();

}  // namespace win32

namespace win32 {

// The folder of the running program, with a trailing "/".
std::wstring ExecutableFolder();

}  // namespace win32
