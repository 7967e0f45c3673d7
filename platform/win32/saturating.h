// Sums and conversions that hold at the ends of their range instead of overflowing, for the
// counters that scripts and files drive (life, meters, item counts, typing delays, fade times):
// a value given by a script can be anything, and wrapping around would turn a heal into a death
// or a full stack into nothing. Thread: any.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace win32 {

inline constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
inline constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();

// a + b, held at the 32-bit range.
constexpr int32_t SaturatingAdd(int32_t a, int32_t b) {
  const int64_t sum = int64_t{a} + int64_t{b};
  return sum > kIntMax ? kIntMax : sum < kIntMin ? kIntMin : static_cast<int32_t>(sum);
}

// a - b, held at the 32-bit range.
constexpr int32_t SaturatingSub(int32_t a, int32_t b) {
  const int64_t difference = int64_t{a} - int64_t{b};
  return difference > kIntMax ? kIntMax
         : difference < kIntMin ? kIntMin
                                : static_cast<int32_t>(difference);
}

// `value` cut toward zero to an integer held at [low, high]; NaN gives `nanValue`.
inline int32_t ClampedInt(double value, int32_t low, int32_t high, int32_t nanValue) {
  if (std::isnan(value)) return nanValue;
  if (value <= static_cast<double>(low)) return low;
  if (value >= static_cast<double>(high)) return high;
  return static_cast<int32_t>(value);
}

}  // namespace win32
