// The editor's wall clock: the calendar's today, the current year and the work timer's times.
// Tests replace it to fix the date and step the time.
// Thread: the user-interface thread.
#pragma once

#include <cstdint>
#include <functional>

namespace editor_clock {

// Seconds since 1970-01-01 00:00 UTC.
int64_t Now();
// Replaces the clock (empty: the system clock again); returns the previous replacement.
std::function<int64_t()> SetForTest(std::function<int64_t()> clock);

struct LocalDate {
  int32_t year = 1970;
  int32_t month = 1;    // 1 to 12
  int32_t day = 1;      // 1 to 31
  int32_t yearDay = 0;  // 0 to 365
};
// The local calendar date of a time (the process's time zone).
LocalDate ToLocalDate(int64_t seconds);
inline LocalDate Today() { return ToLocalDate(Now()); }

}  // namespace editor_clock
