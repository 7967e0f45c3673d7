// The stage clock without drawing: tile phases of the moving tiles and the looping layers'
// scroll offsets.
#include <gtest/gtest.h>

#include "engine/render/my_dx11_renderer.h"
#include "engine/world/entity_drawer.h"
#include "engine/world/map_drawer.h"
#include "engine/world/stage_drawer.h"

namespace {

// Checks scrolling and tile-phase arithmetic through the numbers alone, with no frame drawn. The
// scroll tests build a small layer, pass it to UpdateLoopScroll with a step number and read back
// the current and previous offsets it leaves in the layer. The clock test advances a StageDrawer
// with Step and reads its phases at either end of the interpolation.
MapLayer LoopLayer(bool loopH, float speedH) {
  MapLayer layer;
  layer.LayerType = kLoopingLayer;
  layer.LoopH = loopH;
  layer.SpeedH = speedH;
  layer.tileMap[MakeCellKey(3, 1)] = MakeCellKey(1, 0);
  layer.tileMap[MakeCellKey(4, 1)] = MakeCellKey(2, 0);  // pattern 2 cells wide: 32 px
  return layer;
}

TEST(LoopScroll, OffsetsWrapAndInterpolationNeverJumps) {
  struct Case {
    float speed;
    int step;
    float offset, previous;
  };
  // Thirteen steps of 2.5 make 32.5, which wraps to 0.5; the previous offset, 30, is shifted by
  // the same 32 to -2, so blending between them still moves 2.5 forward instead of sweeping back
  // across the pattern.
  const Case cases[] = {
      {1.0f, 1, 1.0f, 0.0f},   {1.0f, 31, 31.0f, 30.0f}, {1.0f, 32, 0.0f, -1.0f},
      {1.0f, 33, 1.0f, 0.0f},  {-1.0f, 1, 31.0f, 31.0f}, {-1.0f, 2, 30.0f, 31.0f},
      {2.5f, 13, 0.5f, -2.0f},
  };
  for (const Case& c : cases) {
    MapLayer layer = LoopLayer(true, c.speed);
    // Every step is run in order because the previous offset comes from what the preceding call
    // left in the layer.
    for (int n = 1; n <= c.step; ++n) MapDrawer::UpdateLoopScroll(layer, float(n));
    EXPECT_NEAR(layer.loopX, c.offset, 1e-3f) << c.speed << " step " << c.step;
    EXPECT_NEAR(layer.loopPrevX, c.previous, 1e-3f) << c.speed << " step " << c.step;
    EXPECT_FLOAT_EQ(layer.loopY, 0.0f);
  }
}

TEST(LoopScroll, EmptyOrStillLayers) {
  MapLayer empty = LoopLayer(true, 1.0f);
  empty.tileMap.clear();
  empty.loopX = 5.0f;
  MapDrawer::UpdateLoopScroll(empty, 3.0f);
  EXPECT_FLOAT_EQ(empty.loopX, 5.0f);  // nothing to scroll: left alone
  EXPECT_FLOAT_EQ(empty.loopPrevX, 0.0f);

  MapLayer still = LoopLayer(false, 1.0f);
  // A nonzero start shows that the old offset moves into loopPrevX while loopX returns to 0.
  still.loopX = 5.0f;
  MapDrawer::UpdateLoopScroll(still, 3.0f);
  EXPECT_FLOAT_EQ(still.loopX, 0.0f);
  EXPECT_FLOAT_EQ(still.loopPrevX, 5.0f);
}

TEST(StageClock, TilePhasesWrapEveryTenSteps) {
  MyDX11Renderer renderer;  // never started: nothing is drawn
  EntityView view;
  GameMap map;
  EntityRes entities;
  PidCache sheets;
  PxaCache tileSets;
  EntityDrawer drawer(entities, renderer, sheets);
  StageDrawer stage(renderer, view, map, entities, drawer, tileSets);
  float px, py;
  for (int i = 0; i < 9; ++i) stage.Step();
  stage.Phases(1.0f, px, py);
  EXPECT_NEAR(px, 0.9f, 1e-5f);
  stage.Step();  // the tenth step wraps x
  stage.Phases(0.0f, px, py);
  EXPECT_NEAR(px, -0.1f, 1e-5f);  // interpolation runs on from just below 0
  stage.Phases(1.0f, px, py);
  EXPECT_NEAR(px, 0.0f, 1e-5f);
  // At ten steps y has reached only about 0.707, so it has not wrapped along with x.
  EXPECT_NEAR(py, 10 * 0.0707107f, 1e-5f);
  EXPECT_FLOAT_EQ(stage.StepCount(), 10.0f);
  stage.Reset();
  stage.Phases(1.0f, px, py);
  EXPECT_FLOAT_EQ(px, 0.0f);
  EXPECT_FLOAT_EQ(py, 0.0f);
  EXPECT_FLOAT_EQ(stage.StepCount(), 0.0f);
}

}  // namespace
