// Time and sleeping for the game loop. All values are milliseconds since SDL started, but for
// the thread's processor time. Thread: any.
#pragma once

#include <cstdint>

namespace win32 {

uint32_t GetTicks();        // 32-bit, wraps after 49 days
uint64_t GetTicks64();
uint64_t GetTickCount64();  // the system tick count used for the frames-per-second mark
void Sleep(uint32_t milliseconds);
void Delay(uint32_t milliseconds);
// The processor time the calling thread has used so far, in microseconds: a thread that waits,
// sleeps or is not given a core adds nothing, however busy the machine is (0 if unknown).
uint64_t ThreadProcessorMicroseconds();

}  // namespace win32
