/*
 * Reads the calling thread's processor time, or 0 on failure.
 */
#include <time.h>

#include "platform/win32/clock.h"

namespace win32 {

uint64_t ThreadProcessorMicroseconds() {
  timespec t{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) return 0;
  // Rounds down: 1 s and 1999 ns give 1000001.
  return uint64_t(t.tv_sec) * 1000000u + uint64_t(t.tv_nsec) / 1000u;
}

}  // namespace win32
