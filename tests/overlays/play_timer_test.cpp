// The play timer's digits and the cells it draws: minutes ending at the colon, two seconds
// digits, tenths, the clock icon, and where the whole stands.
#include <gtest/gtest.h>

#include <vector>

#include "engine/world/entity_res.h"
#include "game/ui/play_timer.h"

namespace {

TEST(PlayTimer, DigitsOfACount) {
  struct Case {
    int32_t count, minutes, seconds, tenths;
  } cases[] = {
      {0, 0, 0, 0},      {5, 0, 0, 0},      {6, 0, 0, 1},          {59, 0, 0, 9},
      {3599, 0, 59, 9},  {3600, 1, 0, 0},   {4000, 1, 6, 6},       {360000, 100, 0, 0},
      {2147483647, 596523, 14, 1},  // the largest count: no overflow on the way
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    PlayTimer timer;
    timer.count = c.count;
    timer.SetDigits();
    EXPECT_EQ(timer.minutes, c.minutes);
    EXPECT_EQ(timer.seconds, c.seconds);
    EXPECT_EQ(timer.tenths, c.tenths);
  }
  // A counted step shows the count before it grows.
  PlayTimer timer;
  timer.count = 3599;
  timer.Count();
  EXPECT_EQ(timer.count, 3600);
  EXPECT_EQ(timer.seconds, 59);
}

TEST(PlayTimer, CellsStandRightOrCentredAndEndTheMinutesAtTheColon) {
  EntityView view;
  view.scale = 2.0f;
  view.width = 1280.0f;
  view.height = 720.0f;
  PlayTimer timer;
  timer.Init(nullptr, &view);
  std::vector<TimerQuad> quads;
  timer.Quads(false, quads);
  EXPECT_TRUE(quads.empty());  // hidden
  timer.visible = true;
  struct Cell {
    float sourceX, sourceY, offset;  // offset from the anchor g, window pixels
  };
  struct Case {
    const char* name;
    int32_t count;
    bool centred;
    float g;
    std::vector<Cell> cells;
  } cases[] = {
      // 1:00.0 at the right, g = 1280 − 64 · 2
      {"3600",
       3600,
       false,
       1152.0f,
       {{8, 56, -16}, {64, 0, 0}, {0, 56, 10}, {0, 56, 26}, {72, 0, 42}, {0, 56, 52}, {48, 0, -64}}},
      // 100:00.0 centred, g = (1280 − 32) / 2: three minute digits ending at g
      {"360000",
       360000,
       true,
       624.0f,
       {{8, 56, -48}, {0, 56, -32}, {0, 56, -16}, {64, 0, 0}, {0, 56, 10}, {0, 56, 26},
        {72, 0, 42}, {0, 56, 52}, {48, 0, -64}}},
      // 0:00.5, the second clock cell from 30 frames on
      {"30",
       30,
       false,
       1152.0f,
       {{0, 56, -16}, {64, 0, 0}, {0, 56, 10}, {0, 56, 26}, {72, 0, 42}, {40, 56, 52}, {56, 0, -64}}},
      {"59 (0:00.9)",
       59,
       true,
       624.0f,
       {{0, 56, -16}, {64, 0, 0}, {0, 56, 10}, {0, 56, 26}, {72, 0, 42}, {72, 56, 52}, {56, 0, -64}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    timer.count = c.count;
    timer.SetDigits();
    timer.Quads(c.centred, quads);
    ASSERT_EQ(quads.size(), c.cells.size());
    for (size_t k = 0; k < quads.size(); ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(quads[k].source.left, c.cells[k].sourceX);
      EXPECT_EQ(quads[k].source.top, c.cells[k].sourceY);
      EXPECT_EQ(quads[k].source.right - quads[k].source.left, 8.0f);
      EXPECT_EQ(quads[k].destination.left, c.g + c.cells[k].offset);
      EXPECT_EQ(quads[k].destination.top, 32.0f);
      EXPECT_EQ(quads[k].destination.right - quads[k].destination.left, 16.0f);
    }
  }
  // Seconds never print more than two digits.
  timer.seconds = 123;
  timer.Quads(false, quads);
  EXPECT_EQ(quads.size(), 7u);
  EXPECT_EQ(quads[2].source.left, 72.0f);  // 9
  EXPECT_EQ(quads[3].source.left, 72.0f);  // 9
}

TEST(PlayTimer, TimStartsShowsHidesAndPauses) {
  struct Case {
    bool show, start;
    int32_t count;
    bool stopped;
  } cases[] = {
      {false, true, 0, false},  // runs hidden
      {true, false, 500, true},  // shows, frozen
      {true, true, 0, false},
      {false, false, 500, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.show << c.start);
    PlayTimer timer;
    timer.count = 500;
    timer.SetDigits();
    timer.SetRunning(c.show, c.start);
    EXPECT_EQ(timer.visible, c.show);
    EXPECT_EQ(timer.stopped, c.stopped);
    EXPECT_EQ(timer.count, c.count);
    EXPECT_EQ(timer.seconds, c.count == 0 ? 0 : 8);
  }
}

}  // namespace
