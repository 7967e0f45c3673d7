#include "platform/d3d11/present_pacer.h"

#include <cstdlib>
#include <cstring>

namespace d3d11 {

void PresentPacer::SetPeriod(double seconds) {
  period_ = seconds > 0.0 && seconds <= 1.0 ? seconds : 1.0 / 60.0;
}

double PresentPacer::WaitBeforeSwap(double now, int syncInterval) {
  if (syncInterval <= 0 || !pacing_) {
    haveLast_ = false;
    return 0.0;
  }
  if (!haveLast_) return 0.0;
  const double due = lastSwap_ + period_ * double(syncInterval);
  return due > now ? due - now : 0.0;
}

void PresentPacer::SwapDone(double start, double end, int syncInterval) {
  if (syncInterval <= 0) {
    quickSwaps_ = 0;
    pacing_ = false;
    haveLast_ = false;
    return;
  }
  if (end - start >= period_ * 0.25) {
    // The driver waited: it paces by itself.
    quickSwaps_ = 0;
    pacing_ = false;
    haveLast_ = false;
    return;
  }
  if (!pacing_ && ++quickSwaps_ >= kQuickSwapsToPace) pacing_ = true;
  if (!pacing_) return;
  // The next swap is due n periods after this one was; a frame that came late (by more than a
  // period) starts the count afresh instead of hurrying the next ones to catch up.
  const double due = haveLast_ ? lastSwap_ + period_ * double(syncInterval) : start;
  lastSwap_ = start - due > period_ || !haveLast_ ? start : due;
  haveLast_ = true;
}

bool PresentPacingAllowed(const char* videoDriver) {
  if (const char* setting = std::getenv("TAZZO_PRESENT_PACING"); setting != nullptr) {
    if (std::strcmp(setting, "0") == 0) return false;
    if (std::strcmp(setting, "1") == 0) return true;
  }
  if (videoDriver == nullptr) return false;
  return std::strcmp(videoDriver, "offscreen") != 0 && std::strcmp(videoDriver, "dummy") != 0;
}

}  // namespace d3d11
