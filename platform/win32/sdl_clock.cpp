/*
 * Takes clock readings and waits from SDL; the 32-bit millisecond count wraps to zero after about
 * 49 days.
 */
#include <SDL.h>

#include "platform/win32/clock.h"

namespace win32 {

uint32_t GetTicks() { return SDL_GetTicks(); }
uint64_t GetTicks64() { return SDL_GetTicks64(); }
uint64_t GetTickCount64() { return SDL_GetTicks64(); }
void Sleep(uint32_t milliseconds) { SDL_Delay(milliseconds); }
void Delay(uint32_t milliseconds) { SDL_Delay(milliseconds); }

}  // namespace win32
