#include "platform/d3d11/present_pacer.h"

#include <cstdlib>
#include <cstring>

namespace d3d11 {

void PresentPacer::SetPeriod(double seconds) {
  period_ = seconds > 0.0 && seconds <= 1.0 ? seconds : 1.0 / 60.0;
}

double PresentPacer::WaitBeforeSwap(double now, int syncInterval) {
  slept_ = false;
  if (syncInterval <= 0 || !pacing_) {
    haveLast_ = false;
    return 0.0;
  }
  if (!haveLast_) return 0.0;
  const double due = lastSwap_ + period_ * double(syncInterval);
  slept_ = due > now;
  return due > now ? due - now : 0.0;
}

void PresentPacer::Stop() {
  quickSwaps_ = 0;
  blockingSwaps_ = 0;
  pacing_ = false;
  haveLast_ = false;
}

void PresentPacer::SwapDone(double start, double end, int syncInterval) {
  if (syncInterval <= 0) {
    Stop();
    haveEnd_ = false;
    return;
  }
  const double spacing = period_ * double(syncInterval);
  // Presents closer than this come more often than the display shows them.
  const bool often = haveEnd_ && end - lastEnd_ < spacing * 0.9;
  lastEnd_ = end;
  haveEnd_ = true;
  if (!pacing_) {
    quickSwaps_ = often ? quickSwaps_ + 1 : 0;
    if (quickSwaps_ < kQuickSwapsToPace) return;
    quickSwaps_ = 0;
    pacing_ = true;
  } else {
    const bool blocked = !slept_ && !often && end - start >= period_ * 0.25;
    blockingSwaps_ = blocked ? blockingSwaps_ + 1 : 0;
    if (blockingSwaps_ >= kBlockingSwapsToStop) {
      // Nobody presents too often without the pacer: the driver or the frames keep the rate.
      Stop();
      return;
    }
  }
  // The next swap is due n periods after this one was; a frame that came late (by more than a
  // period) starts the count afresh instead of hurrying the next ones to catch up.
  const double due = haveLast_ ? lastSwap_ + spacing : start;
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
