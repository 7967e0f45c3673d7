// Time and sleeping for the game loop. All values are milliseconds since SDL started.
// Thread: any.
#pragma once

#include <cstdint>

namespace win32 {

uint32_t GetTicks();        // 32-bit, wraps after 49 days
uint64_t GetTicks64();
uint64_t GetTickCount64();  // the system tick count used for the frames-per-second mark
void Sleep(uint32_t milliseconds);
void Delay(uint32_t milliseconds);

}  // namespace win32
