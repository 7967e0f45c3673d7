// EntityDrawer: draws the entities of the entity manager's layers with the renderer.
//
// Every visible animation layer of an entity becomes one textured quad in a batch per sprite
// sheet; the entities' line and triangle lists go into one pen list each. Batches are flushed at
// fixed points of a layer's drawing (after the objects, the players, the late objects, the
// enemies and the effects of each of the two passes), so one list of entities of one sheet is
// one draw call and every list is drawn over the lists before it. Entities with their own
// shaders are rendered alone into the off-screen texture "preTexture" and then drawn through
// their shaders. Light entities are left out of the layer passes and drawn by the light pass
// (DrawLights) into the light target that stage drawing binds.
//
// Screen position of a map point (x, y) with view scale s and camera (cx, cy):
// (x * s - floor(s * cx), y * s - floor(s * cy)) window pixels. A parallax layer (LayerType 1) is
// drawn with the camera ((cx + OffX) * k, (cy + OffY) * k), k = ParallaxScale(Far).
//
// Shaders: "./data/shader/<name>.hlsl", compiled once per name. A vertex shader that does not
// compile ends the process (renderer); a pixel shader that does not compile is reported once and
// remembered as failed: the entity is then drawn with the default textured pixel shader.
//
// Ownership: the manager, renderer and sprite-sheet cache are the owner's and outlive the drawer;
// the drawer owns its batches, shader caches and preTexture. Thread: the renderer's thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/glyph_cache.h"
#include "engine/render/my_dx11_renderer.h"
#include "engine/render/renderer_types.h"
#include "engine/world/entity_res.h"
#include "engine/world/map_layer.h"
#include "engine/world/pid_data.h"
#include "entity/framework/entity.h"

// Per-drawer counters since the last ResetCounters (read by tests, benchmarks and the overlay).
struct EntityDrawCounters {
  uint64_t spriteBatches = 0;  // textured draws of sprite batches
  uint64_t quads = 0;          // sprite quads drawn
  uint64_t culledQuads = 0;    // quads left out because they lie outside the view
  uint64_t penDraws = 0;       // triangle and line draws of entity geometry
  uint64_t shaderEntities = 0; // entities drawn through their own shaders
  uint64_t lights = 0;         // light entities drawn by the light pass
  // The animation frame of the last sprite quad queued from an entity's sheet, drawn or left out
  // as outside the view (-1: none): the frame the drawer drew, after its own bounds rule.
  int32_t frame = -1;
};

class EntityDrawer {
 public:
  EntityDrawer(EntityRes& entities, MyDX11Renderer& renderer, PidCache& sheets);
  virtual ~EntityDrawer();
  EntityDrawer(const EntityDrawer&) = delete;
  EntityDrawer& operator=(const EntityDrawer&) = delete;

  // The game's player list (drawn with main layers); null: none. Not owned.
  void SetPlayerList(const std::vector<std::shared_ptr<Entity>>* players) { players_ = players; }
  // Fonts of the entity texts and of the debug event names (null: those texts are not drawn).
  void SetTextFont(std::shared_ptr<image::Font> font) { textFont_ = std::move(font); }
  void SetInterfaceFont(std::shared_ptr<image::Font> font) { interfaceFont_ = std::move(font); }

  // Draws the layer's entities of that draw level (0 with the layer, 1 over the whole stage).
  void DrawLayer(MapLayer& layer, int drawLevel);
  // Queues one entity's quads and geometry (the caller flushes).
  void DrawEntity(Entity& entity, int drawLevel);
  // Draws one entity through its own shaders (flushes what was queued before).
  void DrawShaderEntity(Entity& entity, int drawLevel);
  // Draws and empties the sprite batches (in the order sheets were first queued), then the
  // triangle list, then the line list.
  void FlushSpriteBatches();
  // Draws the entity's eid at its current position (the caller flushes nothing: text draws now).
  void DrawEntityText(std::weak_ptr<Entity> entity, uint32_t color, int drawLevel);
  // The light pass of a lit layer: every collected light whose layer's Order is not above this
  // layer's, at full alpha on its own layer and at this layer's LightConst on layers behind it.
  void DrawLights(MapLayer& layer);
  // The lights stage drawing collected this frame (each with its lightLayer set).
  std::vector<std::weak_ptr<Entity>>& LightEntities() { return lights_; }

  std::shared_ptr<d3d11::Shader> GetVertexShader(const std::wstring& name);
  std::shared_ptr<d3d11::Shader> GetPixelShader(const std::wstring& name);
  // Releases the debug glyph textures (the interface font is reopened at a new size).
  void ReleaseTextures() { debugGlyphs_.clear(); }

  // Debug view.
  void DrawDebugBoxes(MapLayer& layer);
  void DrawEntityBox(std::weak_ptr<Entity> entity, uint32_t color);
  void DrawEventName(std::weak_ptr<Entity> entity);

  // Replaces the manager's camera by the parallax camera of a LayerType 1 layer until the
  // returned guard ends (other layers: no change). Without `scale` the camera only moves by the
  // layer's offsets (the editor's stopped preview).
  class ViewGuard {
   public:
    ViewGuard(EntityView& view, const MapLayer& layer, bool scale = true);
    ~ViewGuard() { view_ = saved_; }
    ViewGuard(const ViewGuard&) = delete;
    ViewGuard& operator=(const ViewGuard&) = delete;

   private:
    EntityView& view_;
    EntityView saved_;
  };

  // Unbinds the pixel-stage textures of slots 0 to 3 and the bound targets (before a target that
  // was sampled is drawn into, or sampled after being drawn into).
  static void UnbindPixelResources(MyDX11Renderer& renderer);

  // Whether parallax layers are drawn with their parallax factor (on by default) or only moved by
  // their offsets: layers, lights and debug boxes alike.
  void SetApplyParallax(bool on) { applyParallax_ = on; }

  const EntityDrawCounters& Counters() const { return counters_; }
  void ResetCounters() { counters_ = EntityDrawCounters{}; }
  const RenderTarget& PreTexture() const { return preTexture_; }

 private:
  struct SpriteQuad {
    DrawRect source;
    DrawRect destination;
    uint32_t color;
  };
  struct SheetBatch {
    std::wstring sheet;
    std::vector<SpriteQuad> quads;
  };

  void DrawOne(Entity& entity, int drawLevel);
  void AppendGeometry(const std::vector<ColorVertex>& from, std::vector<PenVertex>& to, float x,
                      float y);
  std::vector<SpriteQuad>& BatchOf(const std::wstring& sheet);
  void FlushGeometry(std::vector<PenVertex>& vertices, bool triangles);

  EntityRes& entities_;
  MyDX11Renderer& renderer_;
  PidCache& sheets_;
  const std::vector<std::shared_ptr<Entity>>* players_ = nullptr;
  std::shared_ptr<image::Font> textFont_, interfaceFont_;
  GlyphCache textGlyphs_, debugGlyphs_;

  std::vector<SheetBatch> batches_;                   // first-queued order
  std::unordered_map<std::wstring, size_t> batchIndex_;
  std::vector<PenVertex> triangles_, lines_;
  std::vector<Entity*> deferred_;
  std::vector<std::weak_ptr<Entity>> lights_;

  std::unordered_map<std::wstring, std::shared_ptr<d3d11::Shader>> vertexShaders_, pixelShaders_;
  std::unordered_set<std::wstring> failedPixelShaders_;
  RenderTarget preTexture_;
  EntityDrawCounters counters_;
  bool applyParallax_ = true;
};
