// StageDrawer: draws the stage of one running game each frame: every visible layer of the map in
// the map's order (descending Order), each as its back tiles, its entities of draw level 0 and
// its front tiles (looping layers: the looping pattern, then the entities). A layer whose
// DayLight is not exactly 1 goes through a light pass: the layer is drawn into "stageBuffer", the
// lights that reach it into "entityLight" (cleared to white with alpha 0), and the shader
// "sys_finalLight" combines the two onto the current target with premultiplied blending (the
// layer darkened to its day light, brightened where lights fall, its colour shifted by
// tinyHSV_H/S/V).
//
// The stage drawer also keeps the world-step clock of the moving tiles: Step advances the step
// count and both tile phases (0.1 and 0.0707107 tiles a step, wrapping at 1), Reset zeroes them.
//
// Failure: a map without a main layer (LayerType 0) shows "游戏地图%s错误" / "该房间没有设置主层"
// and ends the process with a non-zero code.
// Ownership: everything given to the constructor is the owner's. Thread: renderer's thread.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/render/my_dx11_renderer.h"
#include "engine/render/renderer_types.h"
#include "engine/world/entity_drawer.h"
#include "engine/world/entity_res.h"
#include "engine/world/game_map.h"
#include "engine/world/map_drawer.h"

class StageDrawer {
 public:
  StageDrawer(MyDX11Renderer& renderer, EntityView& view, GameMap& map, EntityRes& entities,
              EntityDrawer& entityDrawer, PxaCache& tileSets);
  virtual ~StageDrawer();
  StageDrawer(const StageDrawer&) = delete;
  StageDrawer& operator=(const StageDrawer&) = delete;

  // Draws the stage with interpolation fraction a (0..1); returns the map's first main layer.
  MapLayer* Draw(float a);
  // One world step: step count + 1 and the tile phases; the visible looping layers scroll.
  void Step();
  void Reset();
  // Makes both off-screen targets at the window size (the running game's resize).
  void Resize(int32_t width, int32_t height);

  MapDrawer& Tiles() { return mapDrawer_; }
  float StepCount() const { return stepCount_; }
  // Light passes run by the last Draw.
  int LightPasses() const { return lightPasses_; }
  const RenderTarget& StageBuffer() const { return stageBuffer_; }
  const RenderTarget& EntityLight() const { return entityLight_; }

 private:
  struct Phase {
    float speed, phase = 0.0f, previous = 0.0f;
    void Advance();
  };
  void DrawLayerContent(MapLayer& layer, float a, float px, float py);
  void DrawLitLayer(MapLayer& layer, float a, float px, float py);

  MyDX11Renderer& renderer_;
  EntityView& view_;
  GameMap& map_;
  EntityRes& entities_;
  EntityDrawer& entityDrawer_;
  MapDrawer mapDrawer_;
  float stepCount_ = 0.0f;
  Phase phaseX_{0.1f};
  Phase phaseY_{0.0707107f};
  RenderTarget stageBuffer_;
  RenderTarget entityLight_;
  int lightPasses_ = 0;
};
