// The fixed-step frame: accumulator arithmetic, fast-forward, pause, early stop, frame counting.
#include <gtest/gtest.h>

#include <vector>

#include "game/shell/frame_loop.h"

namespace {

using shell::FrameLoop;
using shell::kFrameStep;

class FakeClock final : public shell::FrameClock {
 public:
  uint32_t Ticks() override { return static_cast<uint32_t>(now); }
  uint64_t Ticks64() override { return now; }
  uint64_t TickCount64() override { return now; }
  void Sleep(uint32_t ms) override {
    ++sleeps;
    now += ms;
  }
  void Delay(uint32_t ms) override { now += ms; }
  uint64_t now = 1000;
  int sleeps = 0;
};

// Each drawn turn takes `frameMs` (spent while drawing) and counts what the loop called.
class CountingClient final : public shell::FrameClient {
 public:
  explicit CountingClient(FakeClock& clock) : clock_(clock) {}
  bool IsPaused() override { return paused; }
  bool FastForward() override { return fastForward; }
  void Update() override { ++updates; }
  bool StopAfterUpdates() override { return stop; }
  void Clear() override {}
  void Draw(float f) override {
    fractions.push_back(f);
    clock_.now += frameMs;
  }
  void DrawOverlay() override {}
  void Present() override { ++presents; }
  void HandleHotKeys() override {}
  void PollInput() override {}
  void PumpEvents() override {
    ++pumps;
    clock_.now += 5;  // the pump is not timed
  }

  bool paused = false, fastForward = false, stop = false;
  uint32_t frameMs = 16;
  int updates = 0, presents = 0, pumps = 0;
  std::vector<float> fractions;

 private:
  FakeClock& clock_;
};

struct Fixture {
  FakeClock clock;
  shell::FrameCounters counters;
  FrameLoop loop{clock, counters};
  CountingClient client{clock};
};

TEST(FrameLoop, SixtyFramesOf16msRun57Updates) {
  Fixture f;
  std::vector<int> perFrame;
  for (int i = 0; i < 60; ++i) {
    const int before = f.client.updates;
    f.loop.Turn(f.client);
    perFrame.push_back(f.client.updates - before);
  }
  EXPECT_EQ(f.client.updates, 57);
  EXPECT_EQ(perFrame[0], 1);  // the pending first step
  EXPECT_EQ(perFrame[1], 0);
  EXPECT_EQ(perFrame[2], 1);
}

TEST(FrameLoop, LongUptimeAndTheTickWrapKeepTheCount) {
  // Tick counts past 2^24 ms and across the 32-bit wrap measure frames exactly as at start.
  for (uint64_t start : {uint64_t{100000000}, uint64_t{0xFFFFFFFFu} - 300}) {
    Fixture f;
    f.clock.now = start;
    for (int i = 0; i < 60; ++i) f.loop.Turn(f.client);
    EXPECT_EQ(f.client.updates, 57) << start;
  }
}

TEST(FrameLoop, OneFrameOf50msGivesTwoUpdatesAndTheSinglePrecisionFraction) {
  Fixture f;
  f.client.frameMs = 50;
  f.loop.Turn(f.client);  // runs the pending step: the accumulator is then exactly empty
  ASSERT_EQ(f.client.updates, 1);
  f.client.frameMs = 0;
  f.loop.Turn(f.client);
  EXPECT_EQ(f.client.updates, 3);  // two more, not three
  EXPECT_FLOAT_EQ(f.client.fractions.back(), 0.99999976f);
  EXPECT_EQ(f.client.fractions.back(), 0.99999976f);
}

TEST(FrameLoop, FastForwardRunsThreeUpdatesPerStep) {
  Fixture f;
  f.client.fastForward = true;
  f.client.frameMs = 50;
  f.loop.Turn(f.client);
  EXPECT_EQ(f.client.updates, 3);
  f.client.frameMs = 0;
  f.loop.Turn(f.client);
  // 50 ms hold two whole steps; each step is three updates and still one step of time.
  EXPECT_EQ(f.client.updates, 9);
  EXPECT_LT(f.loop.Accumulator(), kFrameStep);
}

TEST(FrameLoop, PausedTurnsOnlySleepAndPumpAndAddNoTime) {
  Fixture f;
  f.client.paused = true;
  const float acc = f.loop.Accumulator();
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(f.loop.Turn(f.client), FrameLoop::TurnResult::Paused);
  }
  EXPECT_EQ(f.client.updates, 0);
  EXPECT_EQ(f.client.presents, 0);
  EXPECT_EQ(f.client.pumps, 10);
  EXPECT_EQ(f.clock.sleeps, 10);
  EXPECT_EQ(f.loop.Accumulator(), acc);
  // Resuming runs the one pending step, not the time spent paused.
  f.client.paused = false;
  f.loop.Turn(f.client);
  EXPECT_EQ(f.client.updates, 1);
}

TEST(FrameLoop, StopAfterUpdatesEndsTheTurnUndrawn) {
  Fixture f;
  f.client.stop = true;
  EXPECT_EQ(f.loop.Turn(f.client), FrameLoop::TurnResult::Stopped);
  EXPECT_EQ(f.client.updates, 1);
  EXPECT_EQ(f.client.presents, 0);
  EXPECT_TRUE(f.client.fractions.empty());
}

TEST(FrameLoop, PumpTimeIsNotAddedAndFpsCountsDrawnFrames) {
  Fixture f;
  f.client.frameMs = 10;  // + 5 ms of pump per turn, not measured
  for (int i = 0; i < 100; ++i) f.loop.Turn(f.client);
  // 100 frames of 10 ms measured: 1 s of steps (60) and the pending first one.
  EXPECT_EQ(f.client.updates, 60);
  // The first mark passes after 1000 ms of wall time (15 ms a turn): 67 frames.
  EXPECT_EQ(f.counters.fps, 67);
  EXPECT_EQ(f.counters.framesDrawn, 100u);
}

}  // namespace

// With one step a turn the world takes exactly one step a drawn turn (three with fast-forward),
// whatever the turn measured; the update counter counts every update, paused turns none.
TEST(FrameLoop, OneStepPerTurnIgnoresTheMeasuredTime) {
  struct Case {
    uint32_t frameMs;
    bool fastForward;
    int turns;
    int updates;
  };
  const Case cases[] = {
      {1, false, 200, 200},   // a fast machine
      {16, false, 60, 60},
      {50, false, 10, 10},    // a loaded machine
      {500, false, 3, 3},     // a stall
      {1, true, 20, 60},      // fast-forward: three a step
  };
  for (const Case& c : cases) {
    FakeClock time;
    shell::OneStepClock clock(time);
    shell::FrameCounters counters;
    FrameLoop loop(clock, counters);
    CountingClient client(time);
    client.frameMs = c.frameMs;
    client.fastForward = c.fastForward;
    for (int i = 0; i < c.turns; ++i) {
      const int before = client.updates;
      EXPECT_EQ(loop.Turn(client), FrameLoop::TurnResult::Drawn);
      EXPECT_EQ(client.updates - before, c.fastForward ? 3 : 1) << c.frameMs << " turn " << i;
      EXPECT_EQ(client.fractions.back(), 0.0f);
    }
    EXPECT_EQ(client.updates, c.updates) << c.frameMs;
    EXPECT_EQ(counters.updates, static_cast<uint64_t>(c.updates)) << c.frameMs;
    EXPECT_EQ(counters.framesDrawn, static_cast<uint64_t>(c.turns)) << c.frameMs;
    client.paused = true;
    loop.Turn(client);
    EXPECT_EQ(counters.updates, static_cast<uint64_t>(c.updates)) << c.frameMs;
    // Sleeps and delays still pass to the real clock.
    clock.Delay(7);
    EXPECT_EQ(clock.Ticks64(), time.now);
  }
}

TEST(FrameLoop, MeasuredTurnsCountTheirUpdates) {
  Fixture f;
  for (int i = 0; i < 60; ++i) f.loop.Turn(f.client);
  EXPECT_EQ(f.counters.updates, 57u);
  EXPECT_FALSE(f.clock.OneStepPerTurn());
}

// A stall (a slow update, a hostile script) is caught up by at most kMaxStepsPerTurn steps in one
// turn; the rest of its time is dropped, so the next turns draw at the usual pace.
TEST(FrameLoop, AStallCatchesUpAtMostTheCapOfStepsAndDropsTheRest) {
  ASSERT_EQ(shell::kMaxStepsPerTurn, 10);
  for (bool fastForward : {false, true}) {
    SCOPED_TRACE(fastForward);
    Fixture f;
    f.client.fastForward = fastForward;
    const int perStep = fastForward ? 3 : 1;
    f.client.frameMs = 1000;  // the first turn takes a second: 60 steps pending
    f.loop.Turn(f.client);
    EXPECT_EQ(f.client.updates, perStep);
    f.client.frameMs = 16;
    f.loop.Turn(f.client);
    EXPECT_EQ(f.client.updates, perStep + 10 * perStep);
    EXPECT_LT(f.loop.Accumulator(), kFrameStep);
    EXPECT_GE(f.client.fractions.back(), 0.0f);
    EXPECT_LE(f.client.fractions.back(), 1.0f);
    // Less than a step was left, and 16 ms came: at most one step more.
    f.loop.Turn(f.client);
    EXPECT_LE(f.client.updates, perStep + 11 * perStep);
  }
}
