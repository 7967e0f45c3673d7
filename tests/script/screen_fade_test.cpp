// The course of the screen fade that FAI and FAO wait for: where each pattern ends on the view's
// grid, and how many updates (Step, then StepSweep) that takes.
#include <gtest/gtest.h>

#include "engine/world/entity_res.h"
#include "game/ui/screen_fade.h"

namespace {

TEST(ScreenFadeCourse, PatternsEndWhereTheGridSays) {
  // 1280 × 720 at scale 2: cells of 32 pixels, 41 columns, 23 rows, 41 rings.
  EntityView view;
  view.scale = 2.0f;
  view.width = 1280.0f;
  view.height = 720.0f;
  struct Case {
    bool in;
    int kind;
    int end;
    int updates;
  } cases[] = {
      {true, 0, -23, 19},  // 38 steps, two an update
      {true, 1, -42, 29},  // 57 steps, the last update with one
      {true, 2, -24, 20},  {true, 3, -41, 28},  {true, 4, -41, 28},
      {true, 5, 0, 15},    {true, 6, 0, 15},    {false, 0, 39, 20},
      {false, 4, 57, 29},  {false, 5, 16, 16},  {false, 6, 16, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.in ? "in " : "out ") + std::to_string(c.kind));
    ScreenFade fade;
    fade.Init(nullptr, &view, nullptr);
    fade.shown = !c.in;
    if (c.in) {
      fade.StartFadeIn(c.kind);
    } else {
      fade.StartFadeOut(c.kind);
    }
    int updates = 0;
    while (fade.Running() && updates < 1000) {
      fade.Step();
      fade.StepSweep();
      ++updates;
    }
    EXPECT_EQ(updates, c.updates);
    EXPECT_EQ(fade.counter, c.end);
    EXPECT_EQ(fade.shown, c.in);
    EXPECT_EQ(fade.kind, c.kind);
  }
}

// A fade started while the other way still runs (its event was cut short, not waiting for it)
// takes its place and ends on its own course: kind 5 in 15 updates in, 16 out, the stage shown
// after a fade in and hidden after a fade out.
TEST(ScreenFadeCourse, AFadeStartedWhileTheOtherWayRunsTakesItsPlace) {
  EntityView view;
  view.scale = 2.0f;
  view.width = 1280.0f;
  view.height = 720.0f;
  for (const bool in : {true, false}) {
    SCOPED_TRACE(in ? "in over a fade out" : "out over a fade in");
    ScreenFade fade;
    fade.Init(nullptr, &view, nullptr);
    fade.shown = in;
    if (in) {
      fade.StartFadeOut(5);
      fade.Step();
      fade.StartFadeIn(5);
    } else {
      fade.StartFadeIn(5);
      fade.Step();
      fade.StartFadeOut(5);
    }
    int updates = 0;
    while (fade.Running() && updates < 1000) {
      fade.Step();
      fade.StepSweep();
      ++updates;
    }
    EXPECT_EQ(updates, in ? 15 : 16);
    EXPECT_EQ(fade.shown, in);
  }
}

}  // namespace
