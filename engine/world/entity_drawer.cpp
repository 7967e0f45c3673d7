/*
 * Draws the entities of a map layer by turning map positions into target pixels and queueing their
 * sprites per sheet, to be drawn at chosen flush points. Within one flush the sheets, not the
 * entities, set the order, so DrawLayer flushes after each group that must lie over the one
 * before. An entity with a custom shader is first drawn alone into a texture, which then goes to
 * the target as a single quad. The methods share the entity view, whose camera changes per layer,
 * and the renderer's target and shaders, which DrawShaderEntity swaps and puts back.
 */
#include "engine/world/entity_drawer.h"

#include <cmath>

#include "engine/render/picture_cache.h"
#include "engine/world/parallax_camera.h"
#include "platform/win32/text.h"

using d3d11::Shader;

namespace {

constexpr size_t kBatchRoom = 64;  // sprites

// The renderer's projection for a target of w x h pixels (rows of a row-vector matrix).
void SetProjectionFor(MyDX11Renderer& r, float w, float h) {
  // Maps target pixels to clip space with y pointing down: for w = 640, x = 0 gives -1 and x = 640
  // gives 1, while y = 0 gives 1 and y = h gives -1. Depth becomes z / 20000 + 0.5.
  const float rows[16] = {2.0f / w, 0, 0, 0,  0, -2.0f / h, 0, 0,
                          0, 0, 1.0f / 20000.0f, 0,  -1.0f, 1.0f, 0.5f, 1.0f};
  for (int i = 0; i < 16; ++i) r.projection[i] = rows[i];
}

// Viewport, scissor and projection have to agree on the size, or a vertex given in pixels would
// land on another pixel or be clipped.
void SetTargetSize(MyDX11Renderer& r, int32_t w, int32_t h) {
  if (!r.context) return;
  r.context->RSSetViewport({0, 0, float(w), float(h), 0, 1});
  r.context->RSSetScissorRect({0, 0, w, h});
  SetProjectionFor(r, float(w), float(h));
}

}  // namespace

// With scale off, only a parallax layer shifts the camera, by its fixed offset; other layers keep
// it as it is. The copy in saved_ is taken before any shift.
EntityDrawer::ViewGuard::ViewGuard(EntityView& view, const MapLayer& layer, bool scale)
    : view_(view), saved_(view) {
  if (scale) {
    ApplyParallaxCamera(layer, view_.cameraX, view_.cameraY);
  } else if (layer.LayerType == kParallaxLayer) {
    view_.cameraX += layer.OffX;
    view_.cameraY += layer.OffY;
  }
}

// Direct3D 11 does not allow a texture to be a shader input and the render target at once, so both
// sides are cleared around a change of target.
void EntityDrawer::UnbindPixelResources(MyDX11Renderer& r) {
  if (!r.context) return;
  for (uint32_t slot = 0; slot < 4; ++slot) r.context->PSSetShaderResource(slot, nullptr);
  r.context->OMSetRenderTarget(nullptr, nullptr);
}

EntityDrawer::EntityDrawer(EntityRes& entities, MyDX11Renderer& renderer, PidCache& sheets)
    : entities_(entities), renderer_(renderer), sheets_(sheets) {}

EntityDrawer::~EntityDrawer() = default;

// Batches stay in the order in which their sheets were first used and are emptied but not removed,
// which keeps the stored indices valid. Sprites queued from sheets A, B, A are therefore drawn A,
// A, B. Use the reference at once, since adding another sheet may move the batches.
std::vector<EntityDrawer::SpriteQuad>& EntityDrawer::BatchOf(const std::wstring& sheet) {
  auto it = batchIndex_.find(sheet);
  if (it == batchIndex_.end()) {
    it = batchIndex_.emplace(sheet, batches_.size()).first;
    batches_.push_back(SheetBatch{sheet, {}});
    // Room for a crowd of one sheet from its first sprite on, so that the first larger crowd on
    // screen does not grow the batch in its frame.
    batches_.back().quads.reserve(kBatchRoom);
  }
  return batches_[it->second].quads;
}

// The camera offset is rounded down to whole pixels, the same way as for sprites, so geometry and
// sprites do not drift apart: at scale 2 a camera at 10.3 gives floor(20.6) = 20. Stored vertices
// are final pixels, and a later camera change does not move them.
void EntityDrawer::AppendGeometry(const std::vector<ColorVertex>& from, std::vector<PenVertex>& to,
                                  float x, float y) {
  const EntityView& v = entities_.View();
  const float ox = std::floor(v.scale * v.cameraX), oy = std::floor(v.scale * v.cameraY);
  for (const ColorVertex& c : from) {
    to.push_back(PenVertex{(x + c.x) * v.scale - ox, (y + c.y) * v.scale - oy, 0.0f, c.color});
  }
}

// Only queues; FlushSpriteBatches does the drawing. A sheet without animations still lets the
// entity's triangles and lines through.
void EntityDrawer::DrawEntity(Entity& e, int drawLevel) {
  if (e.hidden || e.drawLevel != drawLevel) return;
  const EntityView& v = entities_.View();
  const float s = v.scale;
  const float ox = std::floor(s * v.cameraX), oy = std::floor(s * v.cameraY);
  if (!e.sheet.empty() && !e.animation.empty()) {
    const PidData& sheet = sheets_.Get(e.sheet);
    const PidAnimation* animation = nullptr;
    if (!sheet.animations.empty()) {
      auto it = sheet.animations.find(e.animation);
      if (it == sheet.animations.end()) return;  // not even its geometry
      animation = &it->second;
    }
    if (animation) {
      // The sprite jumps one map pixel to either side, changing every two counts: timers 5 and 4
      // give -1, 3 and 2 give 1, 1 gives -1.
      const int shake = e.hurtTimer <= 0 ? 0 : ((e.hurtTimer / 2) % 2 != 0 ? 1 : -1);
      for (size_t j = animation->layers.size(); j-- > 0;) {
        if (e.hiddenLayers.count(int(j))) continue;
        const std::vector<PidFrame>& frames = animation->layers[j];
        // The reset is stored in the entity, so the layers that follow in this loop use frame 0
        // too.
        if (e.frame < 0 || size_t(e.frame) >= frames.size()) e.frame = 0;
        if (frames.empty()) continue;
        const PidFrame& f = frames[size_t(e.frame)];
        if (f.id == 0) continue;
        auto rect = sheet.rects.find(f.id);
        if (rect == sheet.rects.end()) continue;
        const MyRect& r = rect->second;
        DrawRect d;
        d.left = (e.drawX - 8.0f + f.offx + float(shake)) * s - ox;
        // The sheet's tile size stands for 16 map pixels: a rect 64 wide with TileW 64 covers 32
        // target pixels at scale 2.
        d.right = d.left + (r.right - r.left) * s * 16.0f / float(sheet.TileW);
        d.top = (e.drawY - 8.0f + f.offy) * s - oy;
        d.bottom = d.top + (r.bottom - r.top) * s * 16.0f / float(sheet.TileH);
        d.depth = 1.0f;
        counters_.frame = e.frame;
        if (d.left >= v.width || d.right <= 0 || d.top >= v.height || d.bottom <= 0) {
          ++counters_.culledQuads;
          continue;
        }
        BatchOf(e.sheet).push_back(SpriteQuad{DrawRect{r.left, r.right, r.top, r.bottom, 1.0f}, d,
                                              e.tintColor});
      }
    }
  }
  AppendGeometry(e.triangleVertices, triangles_, e.drawX, e.drawY);
  AppendGeometry(e.lineVertices, lines_, e.drawX, e.drawY);
}

void EntityDrawer::FlushSpriteBatches() {
  const float s = entities_.View().scale;
  for (SheetBatch& batch : batches_) {
    if (batch.quads.empty()) continue;
    const PidData& sheet = sheets_.Get(batch.sheet);
    // For an InterArea sheet the picture itself is resized by these factors, so the source rect
    // must shrink or grow with it. With TileW 64 and scale 2, fx is 0.5: source 128 to 192 becomes
    // 64 to 96, 32 texels for a destination 32 pixels wide.
    const float fx = s * 16.0f / float(sheet.TileW), fy = s * 16.0f / float(sheet.TileH);
    const CachedTexture* picture = sheet.InterArea
                                       ? GetScaledPidImage(renderer_, batch.sheet, fx, fy)
                                       : GetPidImage(renderer_, batch.sheet);
    if (picture && picture->srv) {
      renderer_.BeginTexturedBatch(picture->srv);
      for (const SpriteQuad& q : batch.quads) {
        DrawRect source = q.source;
        if (sheet.InterArea) {
          source.left *= fx;
          source.right *= fx;
          source.top *= fy;
          source.bottom *= fy;
        }
        renderer_.AddTexturedQuad(&source, &q.destination, q.color);
      }
      renderer_.FlushTexturedBatch();
      ++counters_.spriteBatches;
      counters_.quads += batch.quads.size();
    }
    // Also emptied when there is no picture; otherwise these quads would turn up in a later flush
    // at outdated positions.
    batch.quads.clear();
  }
  FlushGeometry(triangles_, true);
  FlushGeometry(lines_, false);
}

void EntityDrawer::FlushGeometry(std::vector<PenVertex>& vertices, bool triangles) {
  if (vertices.empty()) return;
  renderer_.BeginPenBatch();
  // Hands the vertices over without copying. The vector gets the renderer's former buffer in
  // return, and the clear below drops its old contents.
  renderer_.penVertices.swap(vertices);
  if (triangles) {
    renderer_.FlushPenTriangles();
  } else {
    renderer_.FlushPenLines();
  }
  ++counters_.penDraws;
  vertices.clear();
}

void EntityDrawer::DrawOne(Entity& e, int drawLevel) {
  if (e.customShader) {
    DrawShaderEntity(e, drawLevel);
  } else {
    DrawEntity(e, drawLevel);
  }
}

// Pass 0 draws the entities with drawBefore set, pass 1 the others, each in the order objects,
// players, deferred objects, enemies, effects. Lights are left out of the sprite passes, as
// DrawLights handles them.
void EntityDrawer::DrawLayer(MapLayer& layer, int drawLevel) {
  EntityLayer& E = entities_.GetEntityLayer(layer);
  ViewGuard guard(entities_.View(), layer, applyParallax_);
  for (int pass = 0; pass < 2; ++pass) {
    const uint8_t wanted = pass == 0 ? 1 : 0;
    auto inPass = [wanted](const Entity& e) { return (e.drawBefore ? 1 : 0) == wanted; };
    for (const auto& e : E.objects) {
      if (e->isLight || !inPass(*e)) continue;
      if (e->drawLast) {
        // Held back until the players are drawn, so that it lies over them; only objects can be
        // deferred.
        deferred_.push_back(e.get());
      } else {
        DrawOne(*e, drawLevel);
      }
    }
    FlushSpriteBatches();
    if (layer.LayerType == kMainLayer && players_) {
      for (const auto& p : *players_) {
        if (p && inPass(*p)) DrawOne(*p, drawLevel);
      }
      FlushSpriteBatches();
    }
    for (Entity* e : deferred_) DrawOne(*e, drawLevel);
    FlushSpriteBatches();
    deferred_.clear();
    for (EntityList* list : {&E.enemies, &E.effects}) {
      for (const auto& e : *list) {
        if (!e->isLight && inPass(*e)) DrawOne(*e, drawLevel);
      }
      FlushSpriteBatches();
    }
  }
  for (const auto& e : E.objects) {
    if (e->load.Has(kFlagText)) DrawEntityText(e, layer.Color, drawLevel);
  }
}

void EntityDrawer::DrawShaderEntity(Entity& e, int drawLevel) {
  // Must come before any change of target: sprites still queued belong below this entity and would
  // otherwise be drawn into its texture.
  FlushSpriteBatches();
  if (e.hidden || e.drawLevel != drawLevel || e.sheet.empty() || e.animation.empty()) return;
  const PidData& sheet = sheets_.Get(e.sheet);
  auto found = sheet.animations.find(e.animation);
  if (found == sheet.animations.end()) return;
  const PidAnimation& A = found->second;
  EntityView& view = entities_.View();
  const float s = view.scale;
  const int32_t w = int32_t(float(A.Texture_Left + A.Texture_Right) * s);
  const int32_t h = int32_t(float(A.Texture_Up + A.Texture_Down) * s);
  if (w <= 0 || h <= 0 || !renderer_.context) return;
  // The texture is reused while both sides are large enough; a smaller entity fills only its
  // top-left corner, which is why the source rect below ends at w and h.
  if (!preTexture_.texture || preTexture_.width < w || preTexture_.height < h) {
    renderer_.CreateRenderTarget(w, h, preTexture_, L"preTexture");
  }
  if (!preTexture_.rtv) return;
  ++counters_.shaderEntities;

  // The entity alone into preTexture, with its animation box's top-left at the origin.
  const std::shared_ptr<d3d11::RenderTargetView> remembered = renderer_.currentTarget;
  renderer_.currentTarget = preTexture_.rtv;
  UnbindPixelResources(renderer_);
  // A reused texture still holds the previous entity, and pixels this one does not cover must stay
  // transparent.
  renderer_.context->ClearRenderTargetView(*preTexture_.rtv, {0, 0, 0, 0});
  SetTargetSize(renderer_, w, h);
  const EntityView savedView = view;
  const float savedX = e.drawX, savedY = e.drawY;
  view.cameraX = view.cameraY = 0.0f;
  e.drawX = float(A.Texture_Left);
  e.drawY = float(A.Texture_Up);
  DrawEntity(e, drawLevel);
  // Flushes while the swapped target and camera are in place, so the quads reach the texture and
  // none are left for the screen.
  FlushSpriteBatches();
  SetTargetSize(renderer_, int32_t(renderer_.targetWidth), int32_t(renderer_.targetHeight));
  renderer_.currentTarget = remembered;
  view = savedView;
  e.drawX = savedX;
  e.drawY = savedY;

  std::shared_ptr<Shader> vs = e.vertexShader.empty() ? nullptr : GetVertexShader(e.vertexShader);
  std::shared_ptr<Shader> ps = e.pixelShader.empty() ? nullptr : GetPixelShader(e.pixelShader);
  // Set only now, so that the custom shaders act on the finished picture and not on each sprite in
  // it.
  renderer_.texturedVertexShader = vs ? vs : renderer_.defaultTexturedVertexShader;
  renderer_.texturedPixelShader = ps ? ps : renderer_.defaultTexturedPixelShader;
  if (!e.shaderConstants.empty()) {
    renderer_.SetPixelShaderConstants(e.shaderConstants.data(),
                                      uint32_t(e.shaderConstants.size() * sizeof(float)));
  }
  renderer_.BeginTexturedBatch(preTexture_.srv);
  const DrawRect source{0, float(w), 0, float(h), 1.0f};
  DrawRect d;
  // The box goes back around the entity's position: drawX 100, Texture_Left 20, scale 2 and camera
  // 10 give (100 - 20) * 2 - 20 = 140.
  d.left = (e.drawX - float(A.Texture_Left)) * s - std::floor(s * view.cameraX);
  d.right = d.left + float(w);
  d.top = (e.drawY - float(A.Texture_Up)) * s - std::floor(s * view.cameraY);
  d.bottom = d.top + float(h);
  d.depth = 1.0f;
  renderer_.AddTexturedQuad(&source, &d, e.tintColor);
  renderer_.FlushTexturedBatch();
  renderer_.texturedVertexShader = renderer_.defaultTexturedVertexShader;
  renderer_.texturedPixelShader = renderer_.defaultTexturedPixelShader;
  UnbindPixelResources(renderer_);
}

std::shared_ptr<Shader> EntityDrawer::GetVertexShader(const std::wstring& name) {
  auto it = vertexShaders_.find(name);
  if (it != vertexShaders_.end()) return it->second;
  if (!renderer_.device) return nullptr;
  const std::string path = win32::WideToUtf8(win32::FormatWide(L"./data/shader/%ls.hlsl", name.c_str()));
  std::shared_ptr<Shader> shader;
  renderer_.CreateVertexShader(path, &shader);  // a failure ends the process
  if (!shader) return nullptr;
  vertexShaders_.emplace(name, shader);
  return shader;
}

std::shared_ptr<Shader> EntityDrawer::GetPixelShader(const std::wstring& name) {
  auto it = pixelShaders_.find(name);
  if (it != pixelShaders_.end()) return it->second;
  // A failed name is not tried again, but a missing device is not recorded as a failure, so a
  // later call can still load the shader.
  if (failedPixelShaders_.count(name) || !renderer_.device) return nullptr;
  const std::string path = win32::WideToUtf8(win32::FormatWide(L"./data/shader/%ls.hlsl", name.c_str()));
  std::shared_ptr<Shader> shader;
  if (d3d11::Failed(renderer_.CreatePixelShader(path, &shader)) || !shader) {
    failedPixelShaders_.insert(name);  // reported once; drawn with the default shader from now on
    return nullptr;
  }
  pixelShaders_.emplace(name, shader);
  return shader;
}

void EntityDrawer::DrawEntityText(std::weak_ptr<Entity> entity, uint32_t color, int drawLevel) {
  std::shared_ptr<Entity> e = entity.lock();
  if (!e || e->hidden || e->drawLevel != drawLevel || !e->load.Has(kFlagText) || !textFont_) return;
  const EntityView& v = entities_.View();
  float x = (e->x - 8.0f) * v.scale - std::floor(v.scale * v.cameraX);
  float y = (e->y - 8.0f) * v.scale - std::floor(v.scale * v.cameraY);
  renderer_.DrawText(textGlyphs_, *textFont_, e->load.eid, x, x, y, color, v.scale, true);
}

void EntityDrawer::DrawLights(MapLayer& layer) {
  EntityView& view = entities_.View();
  for (const std::weak_ptr<Entity>& weak : lights_) {
    std::shared_ptr<Entity> e = weak.lock();
    if (!e || !e->lightLayer) continue;
    const MapLayer& own = *e->lightLayer;
    // A light shows on its own layer at full strength and again on each layer of higher order at
    // that layer's LightConst: 0.5 gives int(127.5) = 127 as the alpha byte. LightConst has to
    // stay within 0 to 1, or the product spills out of that byte.
    if (layer.Order < own.Order) continue;
    const float alpha = layer.Order == own.Order ? 1.0f : layer.LightConst;
    e->tintColor = uint32_t(int(alpha * 255.0f)) * 0x1000000u + 0xFFFFFFu;
    // The light's own layer sets the camera, so it keeps its place whichever layer it is drawn
    // for.
    ViewGuard guard(view, own, applyParallax_);
    DrawOne(*e, 0);
    ++counters_.lights;
  }
  FlushSpriteBatches();
}

void EntityDrawer::DrawDebugBoxes(MapLayer& layer) {
  EntityLayer& E = entities_.GetEntityLayer(layer);
  ViewGuard guard(entities_.View(), layer, applyParallax_);
  renderer_.BeginPenBatch();
  for (const auto& e : E.objects) DrawEntityBox(e, 0xFF00FF00u);
  if (layer.LayerType == kMainLayer && players_) {
    for (const auto& p : *players_) DrawEntityBox(p, 0xFF00FF00u);
  }
  for (const auto& e : E.enemies) {
    if (!e->attackArmed) continue;
    bool playerSide = false;
    // The owner is known to exist here, so an empty player slot cannot match it.
    if (std::shared_ptr<Entity> o = e->owner.lock(); o && players_) {
      for (const auto& p : *players_) playerSide = playerSide || p == o;
    }
    DrawEntityBox(e, playerSide ? 0xFF00FFFFu : 0xFF0000FFu);
  }
  for (const auto& e : E.effects) DrawEntityBox(e, 0xFF00FF00u);
  renderer_.FlushPenLines();
}

// Needs an open pen batch and a flush by the caller. An empty player slot arrives as an empty
// pointer and draws nothing.
void EntityDrawer::DrawEntityBox(std::weak_ptr<Entity> entity, uint32_t color) {
  std::shared_ptr<Entity> e = entity.lock();
  if (!e) return;
  const EntityView& v = entities_.View();
  const float ox = std::floor(v.scale * v.cameraX), oy = std::floor(v.scale * v.cameraY);
  DrawRect r;
  r.left = (e->x - e->collision.boxLeft) * v.scale - ox;
  r.right = (e->x + e->collision.boxRight) * v.scale - ox;
  r.top = (e->y - e->collision.boxTop) * v.scale - oy;
  r.bottom = (e->y + e->collision.boxBottom) * v.scale - oy;
  renderer_.AddPenRectOutline(r, color);
}

void EntityDrawer::DrawEventName(std::weak_ptr<Entity> entity) {
  std::shared_ptr<Entity> e = entity.lock();
  if (!e || e->load.event.empty() || !interfaceFont_) return;
  const EntityView& v = entities_.View();
  DrawRect size;
  renderer_.MeasureText(size, debugGlyphs_, *interfaceFont_, e->load.event);
  const float width = size.right - size.left, height = size.bottom - size.top;
  // The name is drawn at scale 1 whatever the zoom, so its measured width and height are already
  // target pixels and are not multiplied by the view scale.
  float x = e->x * v.scale - std::floor(v.scale * v.cameraX) - width * 0.5f;
  float y = (e->y - e->collision.boxTop) * v.scale - std::floor(v.scale * v.cameraY) - height;
  renderer_.DrawText(debugGlyphs_, *interfaceFont_, e->load.event, x, x, y, 0xFFFFFFFFu, 1.0f, false);
}
