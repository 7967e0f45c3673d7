/*
 * Reads the time from one replaceable clock and turns times into local calendar dates.
 */
#include "editor/shell/editor_clock.h"

#include <ctime>

namespace editor_clock {
namespace {
// A function-local static is built on first use, whatever the start-up order.
std::function<int64_t()>& Replacement() {
  static std::function<int64_t()> clock;
  return clock;
}
}  // namespace

int64_t Now() {
  if (Replacement()) return Replacement()();
  return int64_t(std::time(nullptr));
}

std::function<int64_t()> SetForTest(std::function<int64_t()> clock) {
  std::function<int64_t()> previous = std::move(Replacement());
  Replacement() = std::move(clock);
  return previous;
}

LocalDate ToLocalDate(int64_t seconds) {
  const std::time_t t = std::time_t(seconds);
  std::tm local{};
  LocalDate date;
  if (!localtime_r(&t, &local)) return date;
  // tm_year counts from 1900 and tm_mon from 0: 124 and 0 mean January 2024.
  date.year = local.tm_year + 1900;
  date.month = local.tm_mon + 1;
  date.day = local.tm_mday;
  date.yearDay = local.tm_yday;
  return date;
}

}  // namespace editor_clock
