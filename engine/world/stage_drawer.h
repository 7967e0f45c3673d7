// StageDrawer: draws the stage of one running game each frame: every visible layer of the map in
// the map's order (descending Order), each as its back tiles, its entities of draw level 0 and
// its front tiles (looping layers: the looping pattern, then the entities). A layer whose
// DayLight is not exactly 1 goes through a light pass: the layer is drawn into "stageBuffer", the
// lights that reach it into "entityLight" (cleared to white with alpha 0), and the shader
// "sys_finalLight" combines the two onto the current target with premultiplied blending (the
// layer darkened to its day light, brightened where lights fall, its colour shifted by
// tinyHSV_H/S/V; "sys_finalLightPlain", the same without the colour shift, serves layers whose
// three shifts are 0).
//
// The light pass touches only what was drawn: each target is cleared where the previous pass
// drew into it, and the composite covers the pixels the layer drew into "stageBuffer" (the
// composite of a transparent pixel leaves the screen as it is, so the image is that of a
// full-window pass). A layer that draws nothing is not composited. The two targets are made at
// the first light pass (at the current target's size, zeroed by the GPU) and shared by every
// stage drawer of the renderer: a light pass clears, draws and composites before any other
// drawing happens, so two of them never need the targets at once.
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
  // The running game's resize: light-pass targets of another size are released (the next
  // light pass makes them at the new size).
  void Resize(int32_t width, int32_t height);

  MapDrawer& Tiles() { return mapDrawer_; }
  // The tile phases (in tiles, 0..1) interpolated by the fraction a, as Draw uses them.
  void Phases(float a, float& px, float& py) const {
    px = phaseX_.previous + (phaseX_.phase - phaseX_.previous) * a;
    py = phaseY_.previous + (phaseY_.phase - phaseY_.previous) * a;
  }
  float StepCount() const { return stepCount_; }
  // Light passes run by the last Draw.
  int LightPasses() const { return lightPasses_; }
  const RenderTarget& StageBuffer() const { return targets_->stageBuffer; }
  const RenderTarget& EntityLight() const { return targets_->entityLight; }
  // The pixels of each target that the last light pass drew into (empty before the first).
  const DrawnBounds& StageDrawn() const { return targets_->stageDrawn; }
  const DrawnBounds& LightDrawn() const { return targets_->lightDrawn; }

 private:
  struct Phase {
    float speed, phase = 0.0f, previous = 0.0f;
    void Advance();
  };
  void DrawLayerContent(MapLayer& layer, float a, float px, float py);
  void DrawLitLayer(MapLayer& layer, float a, float px, float py);

  // The light pass's targets of one renderer, each with the part of it that holds drawing (the
  // rest holds the target's clear colour).
  struct LightTargets {
    RenderTarget stageBuffer, entityLight;
    DrawnBounds stageDrawn, lightDrawn;
    // Makes both at width x height unless they have that size; false when they cannot be made.
    bool Ensure(MyDX11Renderer& renderer, int32_t width, int32_t height);
  };
  static std::shared_ptr<LightTargets> SharedLightTargets(const MyDX11Renderer& renderer);

  MyDX11Renderer& renderer_;
  EntityView& view_;
  GameMap& map_;
  EntityRes& entities_;
  EntityDrawer& entityDrawer_;
  MapDrawer mapDrawer_;
  float stepCount_ = 0.0f;
  Phase phaseX_{0.1f};
  Phase phaseY_{0.0707107f};
  std::shared_ptr<LightTargets> targets_;
  int lightPasses_ = 0;
};
