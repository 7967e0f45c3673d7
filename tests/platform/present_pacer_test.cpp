#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/d3d11/present_pacer.h"

using d3d11::PresentPacer;

namespace {

constexpr double kPeriod = 0.02;  // a 50 Hz display: round numbers

// A loop that works `work` seconds a frame, then presents through the pacer with a swap that
// takes `swap` seconds; returns when each swap started.
std::vector<double> RunFrames(PresentPacer& pacer, int frames, double work, double swap,
                              int interval, double* clock) {
  std::vector<double> starts;
  for (int i = 0; i < frames; ++i) {
    *clock += work;
    *clock += pacer.WaitBeforeSwap(*clock, interval);
    starts.push_back(*clock);
    pacer.SwapDone(*clock, *clock + swap, interval);
    *clock += swap;
  }
  return starts;
}

}  // namespace

TEST(PresentPacer, QuickSwapsArePacedToTheDisplayRateAfterEightInARow) {
  PresentPacer pacer;
  pacer.SetPeriod(kPeriod);
  double clock = 0.0;
  // 1 ms of work a frame, the swap returns at once: the first nine swaps run free.
  const std::vector<double> starts = RunFrames(pacer, 12, 0.001, 0.0, 1, &clock);
  EXPECT_TRUE(pacer.Pacing());
  for (int i = 1; i < 9; ++i) EXPECT_NEAR(starts[i] - starts[i - 1], 0.001, 1e-9) << i;
  // The ninth swap (index 8) ends the eighth short spacing in a row and is the first counted
  // one; every later one comes a period after it.
  for (int i = 9; i < 12; ++i) EXPECT_NEAR(starts[i] - starts[i - 1], kPeriod, 1e-9) << i;
}

TEST(PresentPacer, SlowSwapsThatDoNotWaitForTheDisplayArePacedToo) {
  // A software driver copying to a virtual display: every swap takes 6 or 12 ms (more than a
  // quarter period) and 1 ms of work comes between them, so presents would end 7 and 13 ms
  // apart, more often than the 20 ms display shows them.
  PresentPacer pacer;
  pacer.SetPeriod(kPeriod);
  double clock = 0.0;
  std::vector<double> ends;
  for (int i = 0; i < 40; ++i) {
    clock += 0.001;
    clock += pacer.WaitBeforeSwap(clock, 1);
    const double swap = i % 2 ? 0.012 : 0.006;
    pacer.SwapDone(clock, clock + swap, 1);
    clock += swap;
    ends.push_back(clock);
  }
  EXPECT_TRUE(pacer.Pacing());
  // Paced, the swaps start a period apart, so from the second paced swap on presents end 14, 26,
  // 14, ... ms apart (20 ms on average); none sooner than the swaps' difference allows.
  for (int i = 12; i < 40; ++i) {
    EXPECT_NEAR(ends[i] - ends[i - 1], i % 2 ? 0.026 : 0.014, 1e-9) << i;
  }
  EXPECT_NEAR(ends[39] - ends[11], 28 * kPeriod, 1e-9);
}

TEST(PresentPacer, SyncIntervalsSpaceSwapsByWholePeriods) {
  struct Case {
    int interval;
    double spacing;  // between paced swaps
  } cases[] = {{1, kPeriod}, {2, 2 * kPeriod}, {4, 4 * kPeriod}, {0, 0.001}};
  for (const Case& c : cases) {
    PresentPacer pacer;
    pacer.SetPeriod(kPeriod);
    double clock = 0.0;
    const std::vector<double> starts = RunFrames(pacer, 20, 0.001, 0.0, c.interval, &clock);
    EXPECT_EQ(pacer.Pacing(), c.interval > 0) << c.interval;
    for (int i = 12; i < 20; ++i) {
      EXPECT_NEAR(starts[i] - starts[i - 1], c.spacing, 1e-9) << c.interval << " " << i;
    }
  }
}

TEST(PresentPacer, ADriverThatWaitsIsNeverPacedAndEndsPacing) {
  PresentPacer pacer;
  pacer.SetPeriod(kPeriod);
  double clock = 0.0;
  // The swap blocks for the rest of the period, as vsync does: no wait of our own, ever.
  for (int i = 0; i < 30; ++i) {
    clock += 0.004;
    EXPECT_EQ(pacer.WaitBeforeSwap(clock, 1), 0.0) << i;
    pacer.SwapDone(clock, clock + 0.016, 1);
    clock += 0.016;
  }
  EXPECT_FALSE(pacer.Pacing());
  // Paced after quick swaps; then frames of 21 ms whose swap blocks 8 ms come after they are
  // due, without a wait of the pacer's: the eighth such swap in a row ends pacing.
  RunFrames(pacer, 10, 0.001, 0.0, 1, &clock);
  ASSERT_TRUE(pacer.Pacing());
  for (int i = 0; i < 8; ++i) {
    EXPECT_TRUE(pacer.Pacing()) << i;
    clock += 0.021;
    EXPECT_EQ(pacer.WaitBeforeSwap(clock, 1), 0.0) << i;
    pacer.SwapDone(clock, clock + 0.008, 1);
    clock += 0.008;
  }
  EXPECT_FALSE(pacer.Pacing());
  EXPECT_EQ(pacer.WaitBeforeSwap(clock + 0.001, 1), 0.0);
}

TEST(PresentPacer, ALateFrameStartsTheCadenceAfreshWithoutCatchingUp) {
  PresentPacer pacer;
  pacer.SetPeriod(kPeriod);
  double clock = 0.0;
  std::vector<double> starts = RunFrames(pacer, 10, 0.001, 0.0, 1, &clock);
  const double last = starts.back();
  // A frame of 3.5 periods of work swaps at once; the next (quick) one a whole period after it.
  const double late = RunFrames(pacer, 1, 3.5 * kPeriod, 0.0, 1, &clock)[0];
  EXPECT_NEAR(late, last + 3.5 * kPeriod, 1e-9);
  EXPECT_NEAR(RunFrames(pacer, 1, 0.001, 0.0, 1, &clock)[0] - late, kPeriod, 1e-9);
  // Late by half a period: the cadence holds, so the next quick frame is due half a period on.
  const double halfLate = RunFrames(pacer, 1, 1.5 * kPeriod, 0.0, 1, &clock)[0];
  EXPECT_NEAR(RunFrames(pacer, 1, 0.001, 0.0, 1, &clock)[0] - halfLate, 0.5 * kPeriod, 1e-9);
}

TEST(PresentPacer, APeriodOutsideZeroToOneSecondMeansSixtyHertz) {
  PresentPacer pacer;
  for (double period : {0.0, -1.0, 2.0}) {
    pacer.SetPeriod(period);
    EXPECT_DOUBLE_EQ(pacer.Period(), 1.0 / 60.0) << period;
  }
  pacer.SetPeriod(1.0 / 144.0);
  EXPECT_DOUBLE_EQ(pacer.Period(), 1.0 / 144.0);
}

TEST(PresentPacer, PacingIsOffForHeadlessDriversUnlessTheSettingAsks) {
  struct Case {
    const char* setting;  // null: unset
    const char* driver;
    bool allowed;
  } cases[] = {
      {nullptr, "x11", true},       {nullptr, "wayland", true},   {nullptr, "offscreen", false},
      {nullptr, "dummy", false},    {nullptr, nullptr, false},    {"0", "x11", false},
      {"1", "offscreen", true},     {"yes", "offscreen", false},  {"", "x11", true},
  };
  for (const Case& c : cases) {
    if (c.setting != nullptr) {
      setenv("TAZZO_PRESENT_PACING", c.setting, 1);
    } else {
      unsetenv("TAZZO_PRESENT_PACING");
    }
    EXPECT_EQ(d3d11::PresentPacingAllowed(c.driver), c.allowed)
        << (c.setting ? c.setting : "unset") << " " << (c.driver ? c.driver : "null");
  }
  unsetenv("TAZZO_PRESENT_PACING");
}
