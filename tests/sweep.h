// Sweeps: tests that generate every member of a class of cases from the data and the code and
// check one invariant on each. Their seed and member count come from here, so that CI runs a
// fixed, bounded set and a longer run takes more members with another seed:
//   TAZZO_SWEEP_SEED=S    the seed (default: the sweep's own fixed seed)
//   TAZZO_SWEEP_COUNT=N   the number of members (default: the sweep's CI count; in the sanitizer
//                         build, which sets TAZZO_SANITIZER_BUILD, its smaller count)
//   TAZZO_SWEEP_MEMBER=M  only the member named M (as a failure prints it)
// A failure names the member, the seed and the update (`Member`), so that it can be replayed alone.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

namespace sweep {

inline bool SanitizerBuild() { return std::getenv("TAZZO_SANITIZER_BUILD") != nullptr; }

inline uint32_t Seed(uint32_t fixed) {
  const char* text = std::getenv("TAZZO_SWEEP_SEED");
  return text != nullptr && *text != '\0' ? static_cast<uint32_t>(std::strtoul(text, nullptr, 0))
                                          : fixed;
}

// The members to run: TAZZO_SWEEP_COUNT when given, else `ci` (`sanitizer` in the sanitizer
// build). A sweep that runs every member it generates passes the count of them as both.
inline size_t Count(size_t ci, size_t sanitizer) {
  const char* text = std::getenv("TAZZO_SWEEP_COUNT");
  if (text != nullptr && *text != '\0') return static_cast<size_t>(std::strtoull(text, nullptr, 0));
  return SanitizerBuild() ? sanitizer : ci;
}

// "member <name>, seed <s>" for a failure message; the caller adds the update.
inline std::string Member(const std::string& name, uint32_t seed) {
  return "member " + name + ", seed " + std::to_string(seed);
}

// Whether to run the member `name` (as `Member` gives it): every member, unless
// TAZZO_SWEEP_MEMBER names one, which is then run alone.
inline bool Only(const std::string& name) {
  const char* text = std::getenv("TAZZO_SWEEP_MEMBER");
  return text == nullptr || *text == '\0' || name == text;
}

}  // namespace sweep
