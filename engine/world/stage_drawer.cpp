#include "engine/world/stage_drawer.h"

#include "platform/win32/message_box.h"
#include "platform/win32/text.h"

namespace {

constexpr wchar_t kFinalLightShader[] = L"sys_finalLight";

void UnbindStageResources(MyDX11Renderer& r) {
  if (!r.context) return;
  for (uint32_t slot = 0; slot < 4; ++slot) r.context->PSSetShaderResource(slot, nullptr);
  r.context->OMSetRenderTarget(nullptr, nullptr);
}

}  // namespace

void StageDrawer::Phase::Advance() {
  previous = phase;
  phase += speed;
  if (phase >= 1.0f) {
    phase -= 1.0f;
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
      mapDrawer_(renderer, view, map, tileSets) {}

StageDrawer::~StageDrawer() = default;

void StageDrawer::Step() {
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
  phaseX_.phase = phaseX_.previous = 0.0f;
  phaseY_.phase = phaseY_.previous = 0.0f;
}

void StageDrawer::Resize(int32_t width, int32_t height) {
  renderer_.CreateRenderTarget(width, height, stageBuffer_, L"stageBuffer");
  renderer_.CreateRenderTarget(width, height, entityLight_, L"entityLight");
}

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
  // Targets follow the current target's size (the game's resize makes them; this keeps a first
  // frame before any resize correct).
  Resize(int32_t(renderer_.targetWidth), int32_t(renderer_.targetHeight));
  if (!stageBuffer_.rtv || !entityLight_.rtv) return;
  ++lightPasses_;
  const std::shared_ptr<d3d11::RenderTargetView> remembered = renderer_.currentTarget;

  renderer_.currentTarget = stageBuffer_.rtv;
  UnbindStageResources(renderer_);
  renderer_.context->ClearRenderTargetView(*stageBuffer_.rtv, {0, 0, 0, 0});
  DrawLayerContent(layer, a, px, py);

  renderer_.layerLight[0] = layer.tinyHSV_H;
  renderer_.layerLight[1] = layer.tinyHSV_S;
  renderer_.layerLight[2] = layer.tinyHSV_V;
  renderer_.layerLight[3] = layer.DayLight;
  renderer_.currentTarget = entityLight_.rtv;
  UnbindStageResources(renderer_);
  renderer_.context->ClearRenderTargetView(*entityLight_.rtv, {1, 1, 1, 0});
  entityDrawer_.DrawLights(layer);

  renderer_.currentTarget = remembered;
  UnbindStageResources(renderer_);
  std::shared_ptr<d3d11::Shader> vs = entityDrawer_.GetVertexShader(kFinalLightShader);
  std::shared_ptr<d3d11::Shader> ps = entityDrawer_.GetPixelShader(kFinalLightShader);
  renderer_.texturedVertexShader = vs ? vs : renderer_.defaultTexturedVertexShader;
  renderer_.texturedPixelShader = ps ? ps : renderer_.defaultTexturedPixelShader;
  renderer_.context->OMSetBlendState(renderer_.premultipliedBlend);
  renderer_.BeginTexturedBatch(entityLight_.srv, stageBuffer_.srv);
  renderer_.AddTexturedQuad(nullptr, nullptr, 0xFFFFFFFFu);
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
  const float px = phaseX_.previous + (phaseX_.phase - phaseX_.previous) * a;
  const float py = phaseY_.previous + (phaseY_.phase - phaseY_.previous) * a;

  std::vector<std::weak_ptr<Entity>>& lights = entityDrawer_.LightEntities();
  lights.clear();
  for (MapLayer& layer : map_.Layers()) {
    if (!layer.Visiable) continue;
    EntityLayer& E = entities_.GetEntityLayer(layer);
    for (EntityList* list : {&E.objects, &E.enemies, &E.effects}) {
      for (const auto& e : *list) {
        if (!e->isLight) continue;
        e->lightLayer = &layer;
        lights.push_back(e);
      }
    }
  }

  for (MapLayer& layer : map_.Layers()) {
    if (!layer.Visiable) continue;
    if (layer.DayLight == 1.0f) {
      DrawLayerContent(layer, a, px, py);
    } else {
      DrawLitLayer(layer, a, px, py);
    }
  }

  for (MapLayer& layer : map_.Layers()) {
    if (layer.LayerType == kMainLayer) return &layer;
  }
  win32::FatalExit(win32::FormatWide(L"游戏地图%ls错误", map_.GetFileName().c_str()),
                   L"该房间没有设置主层");
}
