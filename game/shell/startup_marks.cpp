/*
 * Prints named start-up times when an environment variable asks for them.
 */
#include "game/shell/startup_marks.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace shell {

void StartupMark(const char* name) {
  // The environment is read once, on the first call; changing the variable later has no effect.
  static const bool wanted = [] {
    const char* value = std::getenv("TAZZO_STARTUP_MARKS");
    return value != nullptr && *value != '\0';
  }();
  if (!wanted) return;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  std::printf("startup %s %.6f\n", name, seconds);
  std::fflush(stdout);
}

}  // namespace shell
