/*
 * Draws a map's visible layers one after another, each either straight onto the current target or
 * through a shared pair of off-screen targets that are then composited. Draw gathers the lights of
 * all visible layers before the first layer is drawn, so the light list is complete for each light
 * pass. Step moves the clock and tile phases once per world step, while Draw only interpolates
 * between the last two phases. The light pass borrows the renderer's target, bounds record, blend
 * state and shaders, and has to hand them back before the next layer.
 */
#include "engine/world/stage_drawer.h"

#include <map>

#include "platform/win32/message_box.h"
#include "platform/win32/text.h"

namespace {

// Kept as strings: the shader caches take names by reference, and a frame builds none.
const std::wstring& FinalLightShader() {
  static const std::wstring name = L"sys_finalLight";
  return name;
}
const std::wstring& PlainFinalLightShader() {
  static const std::wstring name = L"sys_finalLightPlain";
  return name;
}

// Clears the part of `target` that holds drawing and marks it empty.
void ClearDrawn(MyDX11Renderer& renderer, const RenderTarget& target, DrawnBounds& drawn,
                const std::array<float, 4>& rgba) {
  // Outside this rectangle the target still holds its clear colour, so the cost follows what the
  // previous pass drew; with nothing drawn, no clear is issued.
  if (!drawn.Empty()) {
    const d3d11::Rect rect{drawn.left, drawn.top, drawn.right, drawn.bottom};
    renderer.context->ClearView(*target.rtv, rgba, &rect, 1);
  }
  drawn.Clear();
  drawn.target = target.rtv.get();
}

}  // namespace

bool StageDrawer::LightTargets::Ensure(MyDX11Renderer& renderer, int32_t width, int32_t height) {
  // With an empty size DrawLitLayer gives up early and the layer is left undrawn.
  if (width <= 0 || height <= 0) return false;
  if (stageBuffer.rtv && entityLight.rtv && stageBuffer.width == width &&
      stageBuffer.height == height && entityLight.width == width && entityLight.height == height)
    return true;
  renderer.CreateRenderTarget(width, height, stageBuffer, L"stageBuffer");
  renderer.CreateRenderTarget(width, height, entityLight, L"entityLight");
  // New targets come zeroed: the layer's is clear already, the light target still has to be
  // cleared to its colour once, all of it.
  stageDrawn = DrawnBounds{stageBuffer.rtv.get()};
  lightDrawn = DrawnBounds{entityLight.rtv.get(), 0, 0, width, height};
  return stageBuffer.rtv && entityLight.rtv;
}

std::shared_ptr<StageDrawer::LightTargets> StageDrawer::SharedLightTargets(
    const MyDX11Renderer& renderer) {
  // Weak references let the targets die with the last stage drawer that holds them. Expired
  // entries are erased on each call, so renderers that are gone don't pile up as keys.
  static std::map<const MyDX11Renderer*, std::weak_ptr<LightTargets>> shared;
  std::erase_if(shared, [](const auto& entry) { return entry.second.expired(); });
  std::weak_ptr<LightTargets>& slot = shared[&renderer];
  std::shared_ptr<LightTargets> targets = slot.lock();
  if (!targets) {
    targets = std::make_shared<LightTargets>();
    slot = targets;
  }
  return targets;
}

void StageDrawer::Phase::Advance() {
  previous = phase;
  phase += speed;
  if (phase >= 1.0f) {
    phase -= 1.0f;
    // For example, at speed 0.0707107 the 15th step reaches 1.0607, which wraps to 0.0607 with
    // previous at -0.0101. Phases can therefore return a value slightly below 0. One subtraction
    // is enough because both speeds are below 1.
    previous = phase - speed;  // interpolation never jumps back across the wrap
  }
}

StageDrawer::StageDrawer(MyDX11Renderer& renderer, EntityView& view, GameMap& map,
                         EntityRes& entities, EntityDrawer& entityDrawer, PxaCache& tileSets)
    : renderer_(renderer),
      view_(view),
      map_(map),
      entities_(entities),
      entityDrawer_(entityDrawer),
      mapDrawer_(renderer, view, map, tileSets),
      targets_(SharedLightTargets(renderer)) {}

StageDrawer::~StageDrawer() = default;

void StageDrawer::Step() {
  // The count rises first, so looping layers scroll to the step now beginning.
  stepCount_ += 1.0f;
  phaseX_.Advance();
  phaseY_.Advance();
  for (MapLayer& layer : map_.Layers()) {
    if (layer.Visiable && layer.LayerType == kLoopingLayer) {
      MapDrawer::UpdateLoopScroll(layer, stepCount_);
    }
  }
}

void StageDrawer::Reset() {
  stepCount_ = 0.0f;
  // Clearing previous as well keeps the next Draw from interpolating out of the old phase.
  phaseX_.phase = phaseX_.previous = 0.0f;
  phaseY_.phase = phaseY_.previous = 0.0f;
}

void StageDrawer::Resize(int32_t width, int32_t height) {
  LightTargets& t = *targets_;
  if (t.stageBuffer.width == width && t.stageBuffer.height == height) return;
  // Assigns into the shared object instead of replacing the pointer, so other stage drawers of
  // this renderer see the release too. The bounds are reset along with the targets they describe.
  t = LightTargets{};
}

// Serves both the direct path and the light pass; the renderer's current target decides where the
// drawing lands. Entities go between back and front tiles, so front tiles cover them.
void StageDrawer::DrawLayerContent(MapLayer& layer, float a, float px, float py) {
  switch (layer.LayerType) {
    case kMainLayer:
    case kParallaxLayer:
      mapDrawer_.DrawBackTiles(layer, px, py);
      entityDrawer_.DrawLayer(layer, 0);
      mapDrawer_.DrawFrontTiles(layer);
      break;
    case kLoopingLayer:
      mapDrawer_.DrawLoopLayer(layer, a);
      entityDrawer_.DrawLayer(layer, 0);
      break;
    default:
      break;  // neither its tiles nor its entities
  }
}

void StageDrawer::DrawLitLayer(MapLayer& layer, float a, float px, float py) {
  if (!renderer_.context) return;
  // The targets follow the current target's size.
  LightTargets& t = *targets_;
  if (!t.Ensure(renderer_, int32_t(renderer_.targetWidth), int32_t(renderer_.targetHeight)))
    return;
  ++lightPasses_;
  const std::shared_ptr<d3d11::RenderTargetView> remembered = renderer_.currentTarget;
  DrawnBounds* const watched = renderer_.drawnBounds;

  renderer_.currentTarget = t.stageBuffer.rtv;
  // The previous composite read both targets as textures, and D3D11 does not allow a resource to
  // be shader input and render target at once.
  EntityDrawer::UnbindPixelResources(renderer_);
  ClearDrawn(renderer_, t.stageBuffer, t.stageDrawn, {0, 0, 0, 0});
  // Set after ClearDrawn has emptied the record, so the bounds cover this layer's drawing alone.
  renderer_.drawnBounds = &t.stageDrawn;
  DrawLayerContent(layer, a, px, py);

  renderer_.layerLight[0] = layer.tinyHSV_H;
  renderer_.layerLight[1] = layer.tinyHSV_S;
  renderer_.layerLight[2] = layer.tinyHSV_V;
  renderer_.layerLight[3] = layer.DayLight;
  renderer_.currentTarget = t.entityLight.rtv;
  EntityDrawer::UnbindPixelResources(renderer_);
  ClearDrawn(renderer_, t.entityLight, t.lightDrawn, {1, 1, 1, 0});
  renderer_.drawnBounds = &t.lightDrawn;
  entityDrawer_.DrawLights(layer);

  // Restored ahead of the early return below, so a layer that drew nothing also leaves the
  // caller's target and bounds in place.
  renderer_.drawnBounds = watched;
  renderer_.currentTarget = remembered;
  EntityDrawer::UnbindPixelResources(renderer_);
  // Outside what the layer drew, the composite would leave the screen as it is.
  if (t.stageDrawn.Empty()) return;
  const bool shifted = layer.tinyHSV_H != 0.0f || layer.tinyHSV_S != 0.0f || layer.tinyHSV_V != 0.0f;
  std::shared_ptr<d3d11::Shader> vs = entityDrawer_.GetVertexShader(FinalLightShader());
  std::shared_ptr<d3d11::Shader> ps;
  // Falls back in steps: plain shader for an unshifted layer, then the full one, then the
  // renderer's default.
  if (!shifted) ps = entityDrawer_.GetPixelShader(PlainFinalLightShader());
  if (!ps) ps = entityDrawer_.GetPixelShader(FinalLightShader());
  renderer_.texturedVertexShader = vs ? vs : renderer_.defaultTexturedVertexShader;
  renderer_.texturedPixelShader = ps ? ps : renderer_.defaultTexturedPixelShader;
  renderer_.context->OMSetBlendState(renderer_.premultipliedBlend);
  renderer_.BeginTexturedBatch(t.entityLight.srv, t.stageBuffer.srv);
  // Texels and pixels of both targets coincide: the quad samples each pixel's own texel.
  const DrawRect area{float(t.stageDrawn.left), float(t.stageDrawn.right), float(t.stageDrawn.top),
                      float(t.stageDrawn.bottom), 1.0f};
  // DrawRect is filled left, right, top, bottom, unlike the left, top, right, bottom of the
  // ClearView rectangle.
  renderer_.AddTexturedQuad(&area, &area, 0xFFFFFFFFu);
  // The quad has to go out while the composite's blend state and shaders are still set; the
  // defaults return only afterwards.
  renderer_.FlushTexturedBatch();
  renderer_.context->OMSetBlendState(renderer_.straightAlphaBlend);
  renderer_.texturedVertexShader = renderer_.defaultTexturedVertexShader;
  renderer_.texturedPixelShader = renderer_.defaultTexturedPixelShader;
}

MapLayer* StageDrawer::Draw(float a) {
  lightPasses_ = 0;
  renderer_.shaderParams[0] = view_.scale;
  renderer_.shaderParams[1] = view_.cameraX;
  renderer_.shaderParams[2] = view_.cameraY;
  float px, py;
  Phases(a, px, py);

  std::vector<std::weak_ptr<Entity>>& lights = entityDrawer_.LightEntities();
  lights.clear();
  for (MapLayer& layer : map_.Layers()) {
    if (!layer.Visiable) continue;
    EntityLayer& E = entities_.GetEntityLayer(layer);
    for (EntityList* list : {&E.objects, &E.enemies, &E.effects}) {
      for (const auto& e : *list) {
        if (!e->isLight) continue;
        // A raw pointer into the map's layers, refreshed on each Draw for lights on visible
        // layers.
        e->lightLayer = &layer;
        lights.push_back(e);
      }
    }
  }

  for (MapLayer& layer : map_.Layers()) {
    if (!layer.Visiable) continue;
    // Exact comparison: 0.5 and 1.2 both take the light pass.
    if (layer.DayLight == 1.0f) {
      DrawLayerContent(layer, a, px, py);
    } else {
      DrawLitLayer(layer, a, px, py);
    }
  }

  // Visibility is not checked here, so a hidden main layer is still returned.
  for (MapLayer& layer : map_.Layers()) {
    if (layer.LayerType == kMainLayer) return &layer;
  }
  win32::FatalExit(win32::FormatWide(L"游戏地图%ls错误", map_.GetFileName().c_str()),
                   L"该房间没有设置主层");
}
