// The fixed-step frame shared by every loop of the game: the world advances in whole steps of
// 1/60 s taken from an accumulator of measured frame time, and each draw interpolates with the
// accumulator's remaining fraction. The accumulator arithmetic is single precision: the step is
// the float constant below and is subtracted by adding its negative.
// Thread: main thread only.
#pragma once

#include <cstdint>

namespace shell {

inline constexpr float kFrameStep = 0.016666668f;
// The most steps one turn catches up (a sixth of a second); time beyond them is dropped.
inline constexpr int kMaxStepsPerTurn = 10;

// Time source and sleeps of the loops; the game uses the platform's, tests a scripted one.
class FrameClock {
 public:
  virtual ~FrameClock() = default;
  virtual uint32_t Ticks() = 0;          // milliseconds, 32-bit
  virtual uint64_t Ticks64() = 0;        // milliseconds
  virtual uint64_t TickCount64() = 0;    // milliseconds, for the frames-per-second mark
  virtual void Sleep(uint32_t ms) = 0;   // the paused loop's sleep
  virtual void Delay(uint32_t ms) = 0;   // the pacing and post-frame delays
  // True: each drawn turn adds exactly one step instead of the measured time, so the world takes
  // one step a turn however long the turn took (scripted runs that must be the same everywhere).
  virtual bool OneStepPerTurn() { return false; }
};

// Another clock's time and sleeps, with one step a turn.
class OneStepClock final : public FrameClock {
 public:
  explicit OneStepClock(FrameClock& time) : time_(time) {}
  uint32_t Ticks() override { return time_.Ticks(); }
  uint64_t Ticks64() override { return time_.Ticks64(); }
  uint64_t TickCount64() override { return time_.TickCount64(); }
  void Sleep(uint32_t ms) override { time_.Sleep(ms); }
  void Delay(uint32_t ms) override { time_.Delay(ms); }
  bool OneStepPerTurn() override { return true; }

 private:
  FrameClock& time_;
};

// The platform's clock.
FrameClock& SystemClock();

// What one turn does to a game instance. Every step is called in the order of FrameLoop::Turn.
class FrameClient {
 public:
  virtual ~FrameClient() = default;
  virtual bool IsPaused() = 0;
  virtual bool FastForward() = 0;
  virtual void Update() = 0;
  // Checked after the updates: true ends the turn before anything is drawn.
  virtual bool StopAfterUpdates() { return false; }
  virtual void Clear() = 0;
  virtual void Draw(float fraction) = 0;
  virtual void DrawOverlay() = 0;
  virtual void Present() = 0;
  virtual void HandleHotKeys() = 0;
  virtual void PollInput() = 0;
  virtual void PumpEvents() = 0;
};

// Frames-per-second counting, shared by all loops.
struct FrameCounters {
  int framesSinceMark = 0;
  int fps = 0;
  uint64_t lastMark = 0;
  uint64_t framesDrawn = 0;  // all turns that drew, for the test hooks
  uint64_t updates = 0;      // all updates the turns made, for the test hooks
};

class FrameLoop {
 public:
  enum class TurnResult { Paused, Stopped, Drawn };

  FrameLoop(FrameClock& clock, FrameCounters& counters) : clock_(clock), counters_(counters) {}

  // Back to one pending step, so the next turn updates at once.
  void ResetAccumulator() { acc_ = kFrameStep; }
  float Accumulator() const { return acc_; }
  // acc / step clamped to 0..1: the draw fraction as of now.
  float Fraction() const;

  // One turn: updates while a step is pending (at most kMaxStepsPerTurn steps), draw, present, hot keys, input, then the measured
  // time is added and the events are pumped (untimed). While paused: sleep 1 ms and pump only.
  TurnResult Turn(FrameClient& client);

 private:
  FrameClock& clock_;
  FrameCounters& counters_;
  float acc_ = kFrameStep;
};

}  // namespace shell
