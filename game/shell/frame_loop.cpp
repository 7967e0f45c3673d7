#include "game/shell/frame_loop.h"

#include <cmath>

#include "platform/win32/clock.h"

namespace shell {
namespace {

class PlatformClock final : public FrameClock {
 public:
  uint32_t Ticks() override { return win32::GetTicks(); }
  uint64_t Ticks64() override { return win32::GetTicks64(); }
  uint64_t TickCount64() override { return win32::GetTickCount64(); }
  void Sleep(uint32_t ms) override { win32::Sleep(ms); }
  void Delay(uint32_t ms) override { win32::Delay(ms); }
};

}  // namespace

FrameClock& SystemClock() {
  static PlatformClock clock;
  return clock;
}

float FrameLoop::Fraction() const {
  const float f = acc_ / kFrameStep;
  if (f < 0.0f) return 0.0f;
  if (f > 1.0f) return 1.0f;
  return f;
}

FrameLoop::TurnResult FrameLoop::Turn(FrameClient& client) {
  if (client.IsPaused()) {
    // Time spent paused is never added: the world does not jump forward on resume.
    clock_.Sleep(1);
    client.PumpEvents();
    return TurnResult::Paused;
  }
  const uint32_t t0 = clock_.Ticks();
  int steps = 0;
  while (acc_ >= kFrameStep && steps < kMaxStepsPerTurn) {
    const int updates = client.FastForward() ? 3 : 1;
    for (int i = 0; i < updates; ++i) {
      client.Update();
      ++counters_.updates;
    }
    acc_ = acc_ + (-kFrameStep);
    ++steps;
  }
  // Updates that take longer than the time they stand for would otherwise leave more to catch
  // up after every turn, and the loop would never draw again: the time left over beyond the
  // cap is dropped (the world runs slower), keeping the fraction of a step for the draw.
  if (acc_ >= kFrameStep) acc_ = std::fmod(acc_, kFrameStep);
  if (client.StopAfterUpdates()) return TurnResult::Stopped;
  client.Clear();
  client.Draw(Fraction());
  client.DrawOverlay();
  client.Present();
  client.HandleHotKeys();
  client.PollInput();

  ++counters_.framesSinceMark;
  ++counters_.framesDrawn;
  const uint64_t now = clock_.TickCount64();
  if (now - counters_.lastMark > 1000) {
    counters_.fps = counters_.framesSinceMark;
    counters_.framesSinceMark = 0;
    counters_.lastMark = now;
  }
  // The elapsed milliseconds are taken in integers first: converting each tick value to float
  // would lose whole milliseconds once the counter passes 2^24 (4.6 hours) and break at the
  // 32-bit wrap. Below that the result is the same.
  if (clock_.OneStepPerTurn()) {
    acc_ = acc_ + kFrameStep;
  } else {
    const uint32_t elapsed = clock_.Ticks() - t0;
    acc_ = acc_ + static_cast<float>(elapsed) / 1000.0f;
  }
  client.PumpEvents();
  return TurnResult::Drawn;
}

}  // namespace shell
