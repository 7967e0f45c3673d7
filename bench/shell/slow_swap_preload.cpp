// Preloaded into the game program by the idle benchmark (LD_PRELOAD): its SDL_GL_SwapWindow
// stands in for a driver whose swap is a slow copy that waits for no display (a software driver
// on a virtual display). Each swap first keeps the calling thread busy for TAZZO_SLOW_SWAP_MS
// milliseconds (default 6, more than a quarter of a 60 Hz period), then makes the real swap, then
// counts itself in the 8-byte file TAZZO_SWAP_COUNT_FILE (mapped shared, read by the benchmark).
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>

struct SDL_Window;

namespace {

using SwapWindow = void (*)(SDL_Window*);

SwapWindow RealSwap() {
  static const SwapWindow real = reinterpret_cast<SwapWindow>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
  return real;
}

std::atomic<uint64_t>* SwapCounter() {
  static std::atomic<uint64_t>* counter = []() -> std::atomic<uint64_t>* {
    const char* path = std::getenv("TAZZO_SWAP_COUNT_FILE");
    if (path == nullptr) return nullptr;
    const int fd = open(path, O_RDWR);
    if (fd < 0) return nullptr;
    void* at = mmap(nullptr, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    return at == MAP_FAILED ? nullptr : static_cast<std::atomic<uint64_t>*>(at);
  }();
  return counter;
}

std::chrono::nanoseconds CopyTime() {
  static const std::chrono::nanoseconds time = [] {
    const char* setting = std::getenv("TAZZO_SLOW_SWAP_MS");
    const double ms = setting != nullptr ? std::strtod(setting, nullptr) : 6.0;
    return std::chrono::nanoseconds(int64_t(ms * 1e6));
  }();
  return time;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void SDL_GL_SwapWindow(SDL_Window* window) {
  const auto until = std::chrono::steady_clock::now() + CopyTime();
  while (std::chrono::steady_clock::now() < until) {
  }
  if (SwapWindow real = RealSwap()) real(window);
  if (std::atomic<uint64_t>* counter = SwapCounter()) counter->fetch_add(1);
}
