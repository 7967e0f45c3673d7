// Start-up marks: with TAZZO_STARTUP_MARKS set (to anything but empty), StartupMark prints
// "startup <name> <seconds>" on stdout and flushes it, the seconds read from the monotonic clock
// (CLOCK_MONOTONIC, what std::chrono::steady_clock reads), which every process of the machine
// shares: a program that started the game can set the marks against its own clock. Without the
// variable nothing is printed.
// Thread: any (a line is printed whole).
#pragma once

namespace shell {

void StartupMark(const char* name);

}  // namespace shell
