/*
 * Draws the edited map on a canvas, turns the mouse there into tile and entity edits, and runs the
 * brush window with its preview. A frame goes through Redraw: it syncs the entity view, places and
 * steps the visible layers under drawListMutex, draws them in drawList order, adds the overlays of
 * the selected layer and presents. The mouse handlers turn window points into cells, open an undo
 * step on the layer, change its data and close the step on release. The selection of the brush
 * window is the stamp that the paint tools read. While inFrame_ is set no second frame starts and
 * a preview reset waits for EndFrame; a resize during a snapshot waits likewise.
 */
#include "editor/map/map_canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <tuple>

#include "editor/assets/terrain_document.h"
#include "editor/map/canvas_services.h"
#include "editor/map/map_tools_snapshot.h"
#include "editor/shell/editor_controls.h"
#include "editor/shell/file_replace.h"
#include "editor/map/map_editor.h"
#include "editor/map/my_map.h"
#include "engine/audio/sound_effects.h"
#include "engine/resource/entity_dll.h"
#include "engine/script/data/config_script_state.h"
#include "engine/script/data/config_tables.h"
#include "engine/world/tile_collision.h"
#include "platform/audio/audio_backend.h"
#include "platform/win32/files.h"
#include "platform/win32/message_box.h"
#include "platform/win32/text.h"

namespace {

// PaintTool() compares these numbers with what CMapEditor::GetPaintTool returns, so both sides
// must keep the same numbering.
enum PaintTool : int { kPaint = 0, kReplace = 1, kFill = 2, kRectangle = 3, kCopy = 4, kPaste = 5 };

constexpr int32_t kLastCell = 0xFFFF;

// Packs the row into the upper 16 bits and the column into the lower 16: (3, 2) becomes
// 0x00020003. Tile values use the same packing for a cell of the tile-set picture. The shift is
// done unsigned so that rows from 0x8000 up stay well defined. A column of -1 would turn into
// 65535, so callers check the range before they pack a map cell.
int32_t CellKey(int32_t x, int32_t y) { return int32_t(uint32_t(y) << 16 | uint32_t(x & 0xFFFF)); }

// Takes 64-bit numbers so that a selection's origin plus an offset cannot overflow before it is
// tested.
bool CellFits(int64_t x, int64_t y) { return x >= 0 && y >= 0 && x <= kLastCell && y <= kLastCell; }

}  // namespace

// A side whose pointer is not set reads as 0.
MapBounds CMapEditorDraw::Bounds() const { return {mapW ? *mapW : 0, mapH ? *mapH : 0}; }

bool CMapEditorDraw::InsideMap(int64_t x, int64_t y) const { return Bounds().Holds(x, y); }

void CMapEditorDraw::StoreTile(MyMapLayer& layer, int64_t x, int64_t y, int32_t value) const {
  layer.StoreTile(Bounds(), x, y, value);
}

namespace {

// Ends the undo step that a stroke, a drag or a single edit opened, so that the next edit gets a
// step of its own.
void CloseStep(MyMapLayer& layer) { layer.dataSet.stepOpen = false; }

constexpr uint32_t kGridColour = 0xFFFF00FFu, kMarkColour = 0xFF00FF00u,
                   kSelectedMarkColour = 0xFFFF00FFu, kClipColour = 0xFF0000FFu,
                   kRecordEndColour = 0xFF00FFFFu;

// Splits the tiles between the two passes of DrawTilePass: these attributes are drawn behind the
// entities, the others in front. The moving tiles of IsMovingAttribute are among them.
bool IsBackAttribute(int32_t a) {
  return a == 0 || a == 64 || (a >= 96 && a <= 103) || (a >= 112 && a <= 119);
}
bool IsMovingAttribute(int32_t a) { return (a >= 96 && a <= 103) || (a >= 112 && a <= 119); }

// The picture cell a moving tile at (x, y) shows: a window sliding over the 2 x 2 tiles below it.
void MovingSource(int32_t a, float p1, float p2, float& x, float& y) {
  const float x0 = x, y0 = y;
  // Both moving ranges start at a multiple of 8, so 96 and 112 alike give case 0. Even cases slide
  // along one axis by p1, odd ones diagonally by p2. For a tile at (4, 2) and p1 = 0.25, case 0
  // shows (4.25, 3) and case 4, which runs backwards, (4.75, 3).
  switch (a & 7) {
    case 0: x = x0 + p1; y = y0 + 1; break;
    case 1: x = x0 + p2; y = y0 + 1 + p2; break;
    case 2: x = x0; y = y0 + 1 + p1; break;
    case 3: x = x0 + 1 - p2; y = y0 + 1 + p2; break;
    case 4: x = x0 + 1 - p1; y = y0 + 1; break;
    case 5: x = x0 + p2; y = y0 + 2 - p2; break;
    case 6: x = x0; y = y0 + 2 - p1; break;
    default: x = x0 + 1 - p2; y = y0 + 2 - p2; break;
  }
}

// The canvas mouse in window pixels, for service slot 43 (a plain function reads it).
float g_mouseX = 0.0f, g_mouseY = 0.0f;
void ReadCanvasMouse(float& x, float& y) {
  x = g_mouseX;
  y = g_mouseY;
}

int32_t CellColumn(int32_t key) { return key & 0xFFFF; }
// The shift is unsigned because a signed one would give negative rows from 0x8000 up.
int32_t CellRow(int32_t key) { return int32_t(uint32_t(key) >> 16); }

}  // namespace

// The share of the scroll that a layer at depth `far` follows: 0 gives 1, 16 gives about 0.53, and
// a negative depth gives more than 1. At -16 the divisor would be 0 and below it the sign would
// turn, so such depths are held at -15.9.
float CMapEditorDraw::ParallaxFactor(float far) {
  const float f = far <= -16.0f ? -15.9f : far;
  return 2.0f * std::atan(std::tan(0.5f) / (1.0f + f / 16.0f));
}

// The offset applies in both modes, the depth factor only during play. While editing, the layer
// therefore moves one to one with the scroll and its tiles stay under the cells that InLayerFrame
// finds for the mouse.
CanvasView CMapEditorDraw::ParallaxView(const MyMapLayer& layer) const {
  CanvasView v = view;
  if (layer.LayerType == kParallaxLayer) {
    v.scrollX += layer.OffX;
    v.scrollY += layer.OffY;
    if (Playing()) {
      const float f = ParallaxFactor(layer.Far);
      v.scrollX *= f;
      v.scrollY *= f;
    }
  }
  return v;
}

void CMapEditorDraw::SetScissor(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  renderer.SetScissor(left, top, right, bottom);
}

void CMapEditorDraw::ResetScissor() {
  renderer.ResetScissor();
}

// The caller passes the scroll with the layer's offset and depth factor already in it. At scale 2
// and scrollX 10.3 the scroll is floor(20.6) = 20, so a ClipLeft of 30 lands at window pixel 60 -
// 20 = 40.
void CMapEditorDraw::SetClipScissor(const MyMapLayer& layer, float scrollX, float scrollY) {
  const float s = view.scale;
  const float fx = std::floor(s * scrollX), fy = std::floor(s * scrollY);
  SetScissor(int32_t(s * layer.ClipLeft - fx), int32_t(s * layer.ClipUp - fy),
             int32_t(s * layer.ClipRight - fx), int32_t(s * layer.ClipDown - fy));
}

// The picture is cached under its name even when it is the missing picture, so an absent file is
// not tried again at each frame. ReleaseImages empties the cache, and the next use then reads the
// file afresh.
const AssetPicture& CMapEditorDraw::GetTileSetPicture(const std::wstring& name) {
  auto found = tileSetPictures.find(name);
  if (found != tileSetPictures.end()) return found->second;
  AssetPicture picture;
  const std::wstring path = L"./data/pxa/" + name + L".webp";
  if (FILE* file = win32::OpenFile(path, "rb")) {
    std::fclose(file);
    picture.Load(renderer, path);
  }
  if (!picture.Loaded()) picture = missingPicture;
  return tileSetPictures.emplace(name, std::move(picture)).first->second;
}

// Draws one of the two tile passes of a layer. The member `view` is swapped for the layer's
// parallax view while the pass runs and put back at the end, so nothing may return in between.
void CMapEditorDraw::DrawTilePass(MyMapLayer& layer, bool back) {
  const CanvasView saved = view;
  view = ParallaxView(layer);
  const PxaData& set = GetTileSet(layer.PxaName);
  const AssetPicture& picture = GetTileSetPicture(layer.PxaName);
  const bool clip = layer.EnableClipZone && Playing();
  if (clip) SetClipScissor(layer, view.scrollX, view.scrollY);
  int& quads = back ? backTileQuads : frontTileQuads;
  quads = 0;
  if (picture.Loaded()) {
    renderer.BeginTexturedBatch(picture.view);
    const float cell = 16.0f * view.scale, fx = view.FloorX(), fy = view.FloorY();
    const float w = float(set.TileW), h = float(set.TileH);
    for (const auto& [key, value] : layer.Tiles()) {
      if (value == 0) continue;
      const auto attribute = set.attributes.find(value);
      const int32_t a = attribute == set.attributes.end() ? 0 : attribute->second;
      // The two tests are each other's opposite, so a tile is drawn in one pass and never in both.
      // A value without an attribute entry counts as attribute 0 and belongs to the back pass.
      if (back ? !IsBackAttribute(a)
               : attribute == set.attributes.end() || IsBackAttribute(a))
        continue;
      const DrawRect destination{float(CellColumn(key)) * cell - fx,
                                 float(CellColumn(key)) * cell - fx + cell,
                                 float(CellRow(key)) * cell - fy,
                                 float(CellRow(key)) * cell - fy + cell, 1.0f};
      // Tiles wholly outside the window are dropped before they are counted, so the limit of
      // kMaxTileQuads applies to visible tiles.
      if (destination.left >= view.viewW || destination.right <= 0 ||
          destination.top >= view.viewH || destination.bottom <= 0)
        continue;
      // The value is itself a packed picture cell: 0x00010002 is column 2, row 1, which in a set
      // of 16 x 16 tiles covers x 32 to 48 and y 16 to 32.
      float x = float(CellColumn(value)), y = float(CellRow(value));
      if (Playing() && IsMovingAttribute(a))
        MovingSource(a, previewPhaseA ? *previewPhaseA : 0.0f,
                     previewPhaseB ? *previewPhaseB : 0.0f, x, y);
      const DrawRect source{x * w, x * w + w, y * h, y * h + h, 1.0f};
      renderer.AddTexturedQuad(&source, &destination, layer.Color);
      if (++quads >= kMaxTileQuads) break;
    }
    renderer.FlushTexturedBatch();
  }
  if (clip) ResetScissor();
  view = saved;
}

// Draws a layer whose tiles form a pattern, repeated along the axes that LoopH and LoopV switch
// on. The pattern is the smallest rectangle around the stored tiles. When the layer is selected
// and the preview is not playing, just the stored tiles are drawn, in the plain view, so the user
// sees what can be edited.
void CMapEditorDraw::DrawLoopingLayer(MyMapLayer& layer, MyMapLayer* selected) {
  const TileMap& tiles = layer.Tiles();
  const PxaData& set = GetTileSet(layer.PxaName);
  const AssetPicture& picture = GetTileSetPicture(layer.PxaName);
  if (!picture.Loaded()) return;
  const float w = float(set.TileW), h = float(set.TileH);
  const bool playing = Playing();
  const auto add = [&](const CanvasView& v, int32_t column, int32_t row, int32_t value,
                       uint32_t colour) {
    const float cell = 16.0f * v.scale;
    const float left = float(column) * cell - v.FloorX(), top = float(row) * cell - v.FloorY();
    const DrawRect destination{left, left + cell, top, top + cell, 1.0f};
    const float x = float(CellColumn(value)), y = float(CellRow(value));
    const DrawRect source{x * w, x * w + w, y * h, y * h + h, 1.0f};
    renderer.AddTexturedQuad(&source, &destination, colour);
  };
  if (!playing && &layer == selected) {
    // The pattern itself, as the user edits it.
    renderer.BeginTexturedBatch(picture.view);
    for (const auto& [key, value] : tiles) add(view, CellColumn(key), CellRow(key), value, layer.Color);
    renderer.FlushTexturedBatch();
    return;
  }
  // Without a tile the search for the pattern's bounds would leave its starting extremes in place,
  // and the pattern size computed from them would overflow.
  if (tiles.empty()) return;
  const float f = ParallaxFactor(layer.Far);
  if (layer.EnableClipZone && playing) {
    SetClipScissor(layer, (view.scrollX + layer.OffX) * f, (view.scrollY + layer.OffY) * f);
  } else {
    // Without a clip zone of its own in play, the layer is cut to the map's rectangle, because the
    // repeats run past the map's edges. A map 40 cells wide at scale 2 and scroll 0 ends at 40 *
    // 16 * 2 + 1 = 1281.
    const float left = -view.scrollX * view.scale, top = -view.scrollY * view.scale;
    const int32_t mapWidth = mapW ? *mapW : 0, mapHeight = mapH ? *mapH : 0;
    SetScissor(int32_t(left), int32_t(top),
               int32_t(float(mapWidth) * 16.0f * view.scale + 1.0f + left),
               int32_t(float(mapHeight) * 16.0f * view.scale + 1.0f + top));
  }
  // These extremes give way to the first tile, so the result is the tight box around the tiles.
  int32_t minX = INT32_MAX, maxX = INT32_MIN, minY = INT32_MAX, maxY = INT32_MIN;
  for (const auto& [key, value] : tiles) {
    minX = std::min(minX, CellColumn(key));
    maxX = std::max(maxX, CellColumn(key));
    minY = std::min(minY, CellRow(key));
    maxY = std::max(maxY, CellRow(key));
  }
  const int32_t patternW = maxX - minX + 1, patternH = maxY - minY + 1;
  renderer.BeginTexturedBatch(picture.view);
  CanvasView v = view;
  if (!layer.LoopH && !layer.LoopV) {
    if (playing) {
      v.scrollX *= f;
      v.scrollY *= f;
    }
    for (const auto& [key, value] : tiles) add(v, CellColumn(key), CellRow(key), value, layer.Color);
  } else {
    const float frame = previewFrame ? float(*previewFrame) : 0.0f;
    const float dx = frame * layer.SpeedH * f, dy = frame * layer.SpeedV * f;
    const float spanX = float(patternW) * 16.0f, spanY = float(patternH) * 16.0f;
    // Takes whole pattern lengths out of the movement, which does not change the picture and keeps
    // the shift from 0 up to one span. With a span of 64, a movement of 70 becomes 6 and one of
    // -10 becomes 54; floor instead of truncation makes the negative case work.
    v.scrollX -= dx - std::floor(dx / spanX) * spanX;
    v.scrollY -= dy - std::floor(dy / spanY) * spanY;
    const int32_t mapWidth = mapW ? *mapW : 0, mapHeight = mapH ? *mapH : 0;
    if (playing) {
      // v already holds the full scroll, so taking away (1 - f) of it leaves f times the scroll:
      // with f = 0.5 a scroll of 200 counts as 100. The wrapped movement from above stays in.
      v.scrollX -= (1.0f - f) * view.scrollX;
      v.scrollY -= (1.0f - f) * view.scrollY;
      // Moves the pattern down by the difference between view height and map height, so that at
      // vertical scroll 0 the map's lower edge meets the view's lower edge. With a view of 480 at
      // scale 1 and 23 rows (368 pixels) the shift is 112. The next test does the same for the
      // right edge.
      if (layer.LoopNeg && layer.LoopH && !layer.LoopV)
        v.scrollY -= view.viewH / view.scale - float(mapHeight) * 16.0f;
      if (layer.LoopNeg && layer.LoopV && !layer.LoopH)
        v.scrollX -= view.viewW / view.scale - float(mapWidth) * 16.0f;
    }
    VisibleTileRange range;
    range.view = &v;
    range.Compute();
    // A looping axis runs over the visible cells, beginning one pattern early; an axis that does
    // not loop covers just the pattern's own cells.
    const int32_t firstRow = layer.LoopV ? range.row - patternH : minY;
    const int32_t endRow = layer.LoopV ? range.endRow : maxY + 1;
    const int32_t firstColumn = layer.LoopH ? v.FirstColumn() - patternW : minX;
    const int32_t endColumn = layer.LoopH ? range.endColumn : maxX + 1;
    const int64_t cellsInMap = int64_t(mapWidth) * mapHeight;
    const uint32_t repeatColour = (layer.Color & 0x00FFFFFFu) | 0x80000000u;
    for (int32_t r = firstRow; r < endRow; ++r) {
      bool stop = false;
      for (int32_t c = firstColumn; c < endColumn; ++c) {
        // Cells are numbered row by row, and reaching the map's cell count ends both loops. For a
        // map of 40 x 23, which is 920 cells, that happens at row 23, column 0. The product is
        // taken in 64 bits.
        if (int64_t(r) * mapWidth + c >= cellsInMap) {
          stop = true;
          break;
        }
        // Finds the pattern cell that a map cell repeats. In C++ the remainder of a negative
        // number is negative, so the width is added and the remainder taken again. With minX 2 and
        // patternW 3, column 0 gives -2, then 1, and so shows column 3.
        const int32_t px = minX + (((c - minX) % patternW) + patternW) % patternW;
        const int32_t py = minY + (((r - minY) % patternH) + patternH) % patternH;
        const auto found = tiles.find(CellKey(px, py));
        if (found == tiles.end()) continue;
        // True when the map cell holds a tile itself and is not a repeat. The range is tested
        // first because CellKey would fold a negative column onto a valid one. Repeats of the
        // selected layer get 0x80 as the top byte of their colour, so they stand apart from the
        // stored tiles.
        const bool own = c >= 0 && r >= 0 && c <= kLastCell && r <= kLastCell &&
                         tiles.count(CellKey(c, r)) != 0;
        add(v, c, r, found->second, &layer == selected && !own ? repeatColour : layer.Color);
      }
      if (stop) break;
    }
  }
  renderer.FlushTexturedBatch();
  ResetScissor();
}

// Level 0 is drawn within the layer's own pass. Redraw asks for level 1 after the last layer is
// done, so those entities lie above the tiles of all layers.
void CMapEditorDraw::DrawEntities(MyMapLayer& layer, int drawLevel) {
  if (entityDrawer && owner->Checked(CMapEditor::kEntityShapes))
    entityDrawer->DrawLayer(layer, drawLevel);
}

// The order matters: back tiles, then entities, then front tiles, so that entities stand between
// the two. A looping layer has no such split and its entities come after the whole pattern.
void CMapEditorDraw::DrawLayerPass(MyMapLayer& layer, MyMapLayer* selected) {
  if (layer.LayerType == kMainLayer || layer.LayerType == kParallaxLayer) {
    if (owner->Checked(CMapEditor::kBackTiles)) DrawBackTiles(layer);
    DrawEntities(layer, 0);
    if (owner->Checked(CMapEditor::kFrontTiles)) DrawFrontTiles(layer);
  } else if (layer.LayerType == kLoopingLayer) {
    DrawLoopingLayer(layer, selected);
    DrawEntities(layer, 0);
  }
}

// May be called at each frame: instances are created only when the manager has none for this
// layer, while the tile collision is attached on every call. placedThisFrame_ later tells
// GatherMissingTypes and ReportMissingTypes that records were placed.
void CMapEditorDraw::AttachTiles(MyMapLayer& layer) {
  if (!entityRes.Layers().Find(&layer)) {
    // The manager places a layer's records from its placements; the editor's records live in the
    // layer's data set, so they are lent for the placement, in the entity table's order.
    layer.placements.clear();
    for (const auto& [key, entity] : layer.Entities()) layer.placements.push_back(entity);
    entityRes.GetEntityLayer(layer);
    layer.placements.clear();
    placedThisFrame_ = true;
  }
  entityRes.AttachTileCollision(layer, TileSetLinksOf(GetTileSet(layer.PxaName)));
}

// Collision is attached before the update so that the instances have their tiles when they move.
void CMapEditorDraw::StepLayer(MyMapLayer& layer) {
  AttachTiles(layer);
  entityRes.UpdateLayer(layer);
  entityRes.InterpolateLayer(layer, 1.0f);
}

// Draws a layer in three stages: the layer alone into stageBuffer, its lights into entityLight,
// and both combined onto the target that was current on entry. The step, if there is one, is taken
// here, so DrawLayers must not take it as well.
void CMapEditorDraw::DrawLitLayer(MyMapLayer& layer, bool step, MyMapLayer* selected) {
  ++lightComposites;
  const std::shared_ptr<d3d11::RenderTargetView> remembered = renderer.currentTarget;
  renderer.currentTarget = stageBuffer.rtv;
  // Direct3D 11 does not let a texture be shader input and render target at once. The two buffers
  // were inputs of the composite for an earlier layer, so they are unbound before one of them
  // becomes a target again.
  EntityDrawer::UnbindPixelResources(renderer);
  renderer.Clear({0.0f, 0.0f, 0.0f, 0.0f});
  if (step) StepLayer(layer);
  DrawLayerPass(layer, selected);

  // Hue, saturation, value and daylight, in this order; RenderSnapshotPart fills the same four
  // slots. They must be set before the lights are drawn and the images combined.
  renderer.layerLight[0] = layer.tinyHSV_H;
  renderer.layerLight[1] = layer.tinyHSV_S;
  renderer.layerLight[2] = layer.tinyHSV_V;
  renderer.layerLight[3] = layer.DayLight;
  renderer.currentTarget = entityLight.rtv;
  EntityDrawer::UnbindPixelResources(renderer);
  renderer.Clear({1.0f, 1.0f, 1.0f, 0.0f});
  entityDrawer->DrawLights(layer);

  renderer.currentTarget = remembered;
  EntityDrawer::UnbindPixelResources(renderer);
  CompositeLight(entityLight, stageBuffer, nullptr);
}

// Combines the light image and the layer image on the current target. A null destination is used
// for a frame on the canvas; a snapshot passes the map's full rectangle.
void CMapEditorDraw::CompositeLight(const RenderTarget& light, const RenderTarget& image,
                                    const DrawRect* destination) {
  static const std::wstring kFinalLight = L"sys_finalLight";
  const std::shared_ptr<d3d11::Shader> vs = entityDrawer->GetVertexShader(kFinalLight);
  const std::shared_ptr<d3d11::Shader> ps = entityDrawer->GetPixelShader(kFinalLight);
  // When the entity code has no shader of this name, the default textured shaders stand in.
  renderer.texturedVertexShader = vs ? vs : renderer.defaultTexturedVertexShader;
  renderer.texturedPixelShader = ps ? ps : renderer.defaultTexturedPixelShader;
  renderer.context->OMSetBlendState(renderer.premultipliedBlend);
  renderer.BeginTexturedBatch(light.srv, image.srv);
  renderer.AddTexturedQuad(nullptr, destination, 0xFFFFFFFFu);
  renderer.FlushTexturedBatch();
  // The blend state and both shaders go back to the defaults here, since the tile and entity
  // drawing that follows relies on them.
  renderer.context->OMSetBlendState(renderer.straightAlphaBlend);
  renderer.texturedVertexShader = renderer.defaultTexturedVertexShader;
  renderer.texturedPixelShader = renderer.defaultTexturedPixelShader;
}

void CMapEditorDraw::CollectLights() {
  // Each light remembers its own layer: a layer is lit by the lights of its Order and of the
  // layers in front of it.
  std::vector<std::weak_ptr<Entity>>& lights = entityDrawer->LightEntities();
  // The list is built anew, and before the first layer is drawn, because drawList runs from back
  // to front and a lit layer also needs lights of layers that come later in it. Entries are weak
  // pointers, so the list keeps no entity alive. The caller holds drawListMutex.
  lights.clear();
  for (MyMapLayer* layer : *drawList) {
    if (!layer->Visiable) continue;
    EntityLayer& entities = entityRes.GetEntityLayer(*layer);
    for (EntityList* list : {&entities.objects, &entities.enemies, &entities.effects})
      for (const auto& e : *list) {
        if (!e->isLight) continue;
        e->lightLayer = layer;
        lights.push_back(e);
      }
  }
}

// Draws the visible layers from back to front; the caller holds drawListMutex and has called
// PrepareLayers.
void CMapEditorDraw::DrawLayers(bool step, MyMapLayer* selected) {
  renderer.shaderParams[0] = view.scale;
  renderer.shaderParams[1] = view.scrollX;
  renderer.shaderParams[2] = view.scrollY;
  bool lighting = owner->Checked(CMapEditor::kLighting) && entityDrawer && renderer.context;
  if (lighting) {
    // Made at the client size by the resize; made here when the canvas began at its final size.
    const int32_t w = int32_t(renderer.targetWidth), h = int32_t(renderer.targetHeight);
    renderer.CreateRenderTarget(w, h, stageBuffer, L"stageBuffer");
    renderer.CreateRenderTarget(w, h, entityLight, L"entityLight");
    // If either target could not be made, the frame is drawn without lighting.
    lighting = stageBuffer.rtv && entityLight.rtv;
  }
  if (lighting) CollectLights();
  for (MyMapLayer* layer : *drawList) {
    if (!layer->Visiable) continue;
    // A DayLight of exactly 1 means that the layer takes the plain path and needs no composite.
    // DrawLitLayer has already stepped its layer, hence the `continue`: without it the layer would
    // be stepped and drawn twice.
    if (lighting && layer->DayLight != 1.0f) {
      DrawLitLayer(*layer, step, selected);
      continue;
    }
    if (step) StepLayer(*layer);
    DrawLayerPass(*layer, selected);
  }
}

// Lays the attribute icons half transparent over the tiles of a layer, in the same parallax view
// as the tiles, so that each icon sits on its tile. Values without an attribute entry get no icon.
void CMapEditorDraw::DrawTileAttributes(MyMapLayer& layer) {
  if (!attributeIcons.Loaded()) return;
  const CanvasView saved = view;
  view = ParallaxView(layer);
  const PxaData& set = GetTileSet(layer.PxaName);
  renderer.BeginTexturedBatch(attributeIcons.view);
  const float cell = 16.0f * view.scale, fx = view.FloorX(), fy = view.FloorY();
  int quads = 0;
  for (const auto& [key, value] : layer.Tiles()) {
    const auto attribute = set.attributes.find(value);
    if (attribute == set.attributes.end()) continue;
    const DrawRect destination{float(CellColumn(key)) * cell - fx,
                               float(CellColumn(key)) * cell - fx + cell,
                               float(CellRow(key)) * cell - fy,
                               float(CellRow(key)) * cell - fy + cell, 1.0f};
    if (destination.left >= view.viewW || destination.right <= 0 ||
        destination.top >= view.viewH || destination.bottom <= 0)
      continue;
    // The icon sheet has 16 icons of 16 x 16 pixels in a row: attribute 35 is column 3, row 2, so
    // its icon starts at (48, 32).
    const float x = float(attribute->second % 16) * 16.0f, y = float(attribute->second / 16) * 16.0f;
    const DrawRect source{x, x + 16.0f, y, y + 16.0f, 1.0f};
    renderer.AddTexturedQuad(&source, &destination, 0x80FFFFFFu);
    if (++quads >= kMaxTileQuads) break;
  }
  renderer.FlushTexturedBatch();
  view = saved;
}

// Outlines the cells of the placement records, not the moving instances; Redraw uses
// DrawDebugBoxes for those during play when there is an entity drawer.
void CMapEditorDraw::DrawEntityMarks(MyMapLayer& layer) {
  const CanvasView v = ParallaxView(layer);
  const float cell = 16.0f * v.scale, fx = v.FloorX(), fy = v.FloorY();
  renderer.BeginPenBatch();
  for (const auto& [key, entity] : layer.Entities()) {
    const float left = float(entity.x) * cell - fx, top = float(entity.y) * cell - fy;
    renderer.AddPenRectOutline({left, left + cell, top, top + cell, 1.0f},
                               key == layer.selectedEntity ? kSelectedMarkColour : kMarkColour);
  }
  renderer.FlushPenLines();
}

// Writes each entity's name at its cell, one map pixel in from the left edge. entityLabelBoxes
// collects the boxes placed in this call and is emptied first, even when there is no font.
void CMapEditorDraw::DrawEntityLabels(MyMapLayer& layer) {
  entityLabelBoxes.clear();
  if (!editorFont) return;
  const CanvasView v = ParallaxView(layer);
  const float s = v.scale, fx = v.FloorX(), fy = v.FloorY(), textScale = s * 0.25f;
  // Row by row, then column by column: a label that would cover one placed before it moves
  // down below that one, so the names of neighbouring entities stay readable.
  std::vector<std::pair<int32_t, const EntityLoad*>> entities;
  for (const auto& [key, entity] : layer.Entities()) entities.emplace_back(key, &entity);
  std::sort(entities.begin(), entities.end(), [](const auto& a, const auto& b) {
    // The key decides between entities that share a cell, so their labels keep the same order from
    // frame to frame.
    return std::tie(a.second->y, a.second->x, a.first) < std::tie(b.second->y, b.second->x, b.first);
  });
  for (const auto& [key, entity] : entities) {
    DrawRect size;
    renderer.MeasureText(size, editorGlyphs, *editorFont, entity->name);
    const float width = (size.right - size.left) * textScale;
    const float height = (size.bottom - size.top) * textScale;
    DrawRect box{(float(entity->x) * 16.0f + 1.0f) * s - fx, 0, float(entity->y) * 16.0f * s - fy, 0,
                 1.0f};
    box.right = box.left + width;
    box.bottom = box.top + height;
    if (width > 0 && height > 0) {
      // Each move can bring the label onto a box that was already passed, so the walk repeats
      // until a whole round moves nothing. With boxes at 0 to 10 and 10 to 20 in the same columns,
      // a label wanted at 0 goes to 10 and then to 20. Boxes that merely touch do not count as
      // overlapping.
      for (bool moved = true; moved;) {
        moved = false;
        for (const DrawRect& placed : entityLabelBoxes)
          if (box.left < placed.right && placed.left < box.right && box.top < placed.bottom &&
              placed.top < box.bottom) {
            box.top = placed.bottom;  // always lower: the walk ends
            box.bottom = box.top + height;
            moved = true;
          }
      }
      entityLabelBoxes.push_back(box);
    }
    float x = box.left, y = box.top;
    renderer.DrawText(editorGlyphs, *editorFont, entity->name, x, x, y, 0xFFFFFFFFu, textScale, false);
  }
}

void CMapEditorDraw::DrawRecordEndMark() {
  if (!recordEndX || !recordEndY) return;
  const float s = view.scale;
  const float x0 = float(*recordEndX) * 16.0f * s - view.FloorX();
  const float y0 = float(*recordEndY) * 16.0f * s - view.FloorY();
  const float m = 8.0f;
  // The seven corners of an arrow pointing down, in map pixels from the corner of its 16 x 16
  // cell.
  const float points[][2] = {{m + 1.5f, 3}, {m - 1.5f, 3}, {m - 1.5f, 9}, {m - 4, 9},
                             {m, 14},        {m + 4, 9},    {m + 1.5f, 9}};
  renderer.BeginPenBatch();
  for (size_t i = 0; i < std::size(points); ++i) {
    const auto& a = points[i];
    // The wrap-around joins the last corner to the first and closes the outline.
    const auto& b = points[(i + 1) % std::size(points)];
    renderer.penVertices.push_back(PenVertex{x0 + a[0] * s, y0 + a[1] * s, 0.0f, kRecordEndColour});
    renderer.penVertices.push_back(PenVertex{x0 + b[0] * s, y0 + b[1] * s, 0.0f, kRecordEndColour});
  }
  renderer.FlushPenLines();
}

CMapEditorDraw::CMapEditorDraw()
    : CDialog(kMapCanvasDialogId), snapshotIniPath(GetExeFolder() + L"lumadex.ini") {}

CMapEditorDraw::~CMapEditorDraw() {
  // Instances may still call the services while they go: empty the manager first.
  entityRes.Clear();
}

// Sets up the canvas in order of need: the renderer first, then the entity manager's settings,
// plug-ins, sound and script tables, the service table, and last the entity drawer, which needs a
// started renderer. Without one entityDrawer stays null, and the code that uses it tests for that.
BOOL CMapEditorDraw::OnInitDialog() {
  CDialog::OnInitDialog();
  BindCanvas(*this, renderer, view);
  editorFont = renderer.OpenFont("editor", 20);
  view.columns = 40;
  view.tileCount = 920;
  view.selectionShown = false;
  SyncEntityView();
  entityRes.SetView(&entityView);
  entityRes.SetMapSize(mapW, mapH);
  entityRes.SetPlaceEveryRecord(true);
  entityRes.SetTileCollisionCallback(CollideEntityWithTileMap);
  entityRes.SetMouseReader(ReadCanvasMouse);
  // The game asks whether to go on; the editor notes the fault in its caption and goes on.
  entityRes.SetAnimationLookup(
      [this](const std::wstring& sheet, std::wstring& animation) -> const PidAnimation* {
        const PidData& data = spriteSheets.Get(sheet);
        // A sheet without animations or an empty animation name gives null without an error text.
        // A name that is missing from a sheet with animations is noted in entityError, which
        // CaptionError returns.
        if (data.animations.empty() || animation.empty()) return nullptr;
        const auto found = data.animations.find(animation);
        if (found != data.animations.end()) return &found->second;
        entityError = win32::FormatWide(L"%ls没有动画%ls", sheet.c_str(), animation.c_str());
        return nullptr;
      });
  // Plug-ins and the sound mixer are shared by the program, so they are opened only when that has
  // not happened yet. A mixer that fails to open does not stop the dialog.
  if (LoadedEntityPlugins().empty()) LoadEntityPlugins();
  if (!audio_backend::SoundMixerOpen()) {
    std::string error;
    audio_backend::OpenSoundMixer(audio_backend::MixerSettings{}, &error);
  }
  RunSoundTableScript();
  RunFontTableScript();
  // The table must be filled before the manager gets its address; it is a member, so it lives as
  // long as the manager uses it here.
  FillEditorServiceTable(services, entityRes);
  entityRes.SetServices(&services);
  if (renderer.Started()) {
    entityDrawer = std::make_unique<EntityDrawer>(entityRes, renderer, spriteSheets);
    const PixelFontSetting& font = GetConfigTables().pixelFont14;
    if (!font.name.empty() && font.size > 0)
      entityDrawer->SetTextFont(renderer.OpenFont(font.name, font.size));
  }
  attributeIcons.LoadResource(renderer, 238);
  missingPicture.LoadResource(renderer, 237);
  return TRUE;
}

void CMapEditorDraw::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  // Windows can send a size before OnInitDialog has bound the view to its renderer.
  if (!view.renderer) return;
  if (snapshotting_) {
    // The renderer draws the snapshot's targets at the map's size until it ends.
    sizePending_ = true;
    // A later size replaces an earlier one; MakeSnapshot hands the last of them to this method
    // once it has put the renderer back.
    pendingType_ = type;
    pendingWidth_ = cx;
    pendingHeight_ = cy;
    return;
  }
  ResizeCanvasRenderer(renderer, view, type, cx, cy);
  // A minimised window has no area, so the two light targets are left as they are.
  if (cx > 0 && cy > 0 && renderer.Started()) {
    renderer.CreateRenderTarget(cx, cy, stageBuffer, L"stageBuffer");
    renderer.CreateRenderTarget(cx, cy, entityLight, L"entityLight");
  }
}

// Copies scroll, scale and size of the canvas view to the view that entities see, so it must run
// after each change of `view` and before they are stepped or drawn. Entity parallax is on only
// during play, as in ParallaxView.
void CMapEditorDraw::SyncEntityView() {
  entityView.scale = view.scale;
  entityView.cameraX = view.scrollX;
  entityView.cameraY = view.scrollY;
  entityView.width = view.viewW;
  entityView.height = view.viewH;
  entityView.tileWidth = entityView.tileHeight = 16.0f;
  if (entityDrawer) entityDrawer->SetApplyParallax(Playing());
  // This runs at every frame, so the language folder is passed on only when it has changed.
  if (languageFolder != appliedLanguage_) {
    appliedLanguage_ = languageFolder;
    spriteSheets.SetLanguage(languageFolder);
  }
}

void CMapEditorDraw::Redraw(bool step) {
  // During play only the stepping calls draw. An edit's Redraw(false) does nothing then, as the
  // next step shows its result.
  if (Playing() && !step) return;
  // A message box opened within a frame runs its own event loop, and a timer or paint there may
  // ask for another frame. It is refused and counted, because the running frame holds
  // drawListMutex and is walking the instances.
  if (inFrame_) {
    ++refusedFrames;
    return;
  }
  inFrame_ = true;
  // Runs EndFrame on each way out, the early return without a device included. It is declared
  // outside the blocks that lock drawListMutex, so the lock is free again when a waiting reset
  // takes it.
  struct FrameEnd {
    CMapEditorDraw& canvas;
    ~FrameEnd() { canvas.EndFrame(); }
  } frameEnd{*this};
  ++drawnFrames;
  lightComposites = 0;
  if (step) ++steppedFrames;
  const bool loaded = owner && !owner->loadedName.empty();
  if (mapW && mapH) {
    // The map's cells as the game holds them (at most 4096 a side, so the count fits 32 bits).
    const MapBounds bounds = Bounds();
    // The grid and the scroll range follow the map's present size: a map of 40 x 23 gives 40
    // columns and 920 tiles.
    view.columns = bounds.Columns();
    view.tileCount = bounds.Columns() * bounds.Rows();
  }
  SyncEntityView();
  // Without a device nothing is drawn, but the frame counters and the layer count are still kept
  // up.
  if (!renderer.device) {
    if (drawList && drawListMutex) {
      std::lock_guard<std::mutex> lock(*drawListMutex);
      lastDrawnLayers = drawList->size();
    }
    return;
  }
  ClearView(renderer);
  if (loaded) {
    MyMapLayer* selected = SelectedLayer();
    if (owner->Checked(CMapEditor::kBackground)) view.DrawCheckerboard(0xFF808080u, 0xFFC0C0C0u);
    if (drawList && drawListMutex) {
      // Held while layers are placed, stepped and drawn, since the list's pointers lead into the
      // map and the list may be emptied only between frames.
      std::lock_guard<std::mutex> lock(*drawListMutex);
      lastDrawnLayers = drawList->size();
      PrepareLayers();
      DrawLayers(step, selected);
      for (MyMapLayer* layer : *drawList)
        if (layer->Visiable) DrawEntities(*layer, 1);
    }
    if (selected && selected->Visiable && selected->LayerType != kLoopingLayer &&
        owner->Checked(CMapEditor::kTileTypes))
      DrawTileAttributes(*selected);
    if (owner->Checked(CMapEditor::kGrid)) view.DrawGrid(kGridColour);
    if (selected) {
      if (owner->Checked(CMapEditor::kEntities)) {
        if (Playing() && entityDrawer)
          entityDrawer->DrawDebugBoxes(*selected);
        else
          DrawEntityMarks(*selected);
        DrawRecordEndMark();
      }
      if (owner->Checked(CMapEditor::kEntityLabels)) DrawEntityLabels(*selected);
      // Axes, clip outline and selection are drawn with the selected layer's offset in the scroll,
      // the same that InLayerFrame adds for the mouse, so the selection appears on the cells the
      // mouse picks.
      const CanvasView saved = view;
      view.scrollX += selected->OffX;
      view.scrollY += selected->OffY;
      view.DrawAxes(false);
      if (selected->EnableClipZone) {
        const float f = Playing() ? ParallaxFactor(selected->Far) : 1.0f;
        const float s = view.scale;
        const float fx = std::floor(s * view.scrollX), fy = std::floor(s * view.scrollY);
        const DrawRect clip{std::trunc((s * selected->ClipLeft - fx) * f),
                            std::trunc((s * selected->ClipRight - fx) * f),
                            std::trunc((s * selected->ClipUp - fy) * f),
                            std::trunc((s * selected->ClipDown - fy) * f), 1.0f};
        renderer.BeginPenBatch();
        renderer.AddPenRectOutline(clip, kClipColour);
        renderer.FlushPenLines();
      }
      view.DrawSelection();
      view = saved;
    }
  }
  renderer.Present();
}

// inFrame_ must be cleared first, or the waiting ResetPreview would see a running frame and put
// itself off again. MakeSnapshot calls this too, after it has released drawListMutex.
void CMapEditorDraw::EndFrame() {
  inFrame_ = false;
  ReportMissingTypes();
  if (resetPending_) {
    --previewResets;  // counted when asked
    ResetPreview();
  }
}

// The call to TakeMissingEntityTypes drops the names gathered so far. The flag then lets the next
// placement raise its one message box again.
void CMapEditorDraw::ForgetMissingTypes() {
  missingTypes.clear();
  TakeMissingEntityTypes();
  loadPlacementPending_ = true;
}

// Unknown entity types take precedence over a missing animation; an empty result means there is
// nothing to report.
std::wstring CMapEditorDraw::CaptionError() const {
  if (missingTypes.empty()) return entityError;
  std::wstring names;
  for (const std::wstring& name : missingTypes) names += (names.empty() ? L"" : L"、") + name;
  return win32::FormatWide(L"找不到实体%ls", names.c_str());
}

void CMapEditorDraw::GatherMissingTypes() {
  for (std::wstring& name : TakeMissingEntityTypes())
    if (std::find(missingTypes.begin(), missingTypes.end(), name) == missingTypes.end())
      missingTypes.push_back(std::move(name));
  // The load's first placement names every unknown type in one box, there and then; typing a
  // type name resets the preview at every key, and a box then would take the keyboard from the
  // field: later placements leave the names to the caption.
  if (placedThisFrame_ && loadPlacementPending_) {
    // Cleared before the box opens, because the box runs an event loop that could come back here
    // and raise a second one.
    loadPlacementPending_ = false;
    if (!missingTypes.empty()) {
      ++missingTypeBoxes;
      win32::ShowMessageBox(CaptionError(), L"创建实体失败", win32::MsgButtons::Ok,
                            win32::MsgIcon::Warning);
    }
  }
}

void CMapEditorDraw::ReportMissingTypes() {
  // The old text is kept for comparison, so the caption is rewritten after a placement or a change
  // and not at each frame.
  const std::wstring before = CaptionError();
  GatherMissingTypes();  // spawned entities of unknown types
  const bool placed = placedThisFrame_;
  placedThisFrame_ = false;
  // A placement follows a reset, which emptied the list: the caption shows the types found now.
  if (owner && (placed || CaptionError() != before)) owner->UpdateTitle();
}

// Gets the visible layers ready before the first of them is drawn; the caller holds drawListMutex.
// Hidden layers are passed over and keep their waiting steps until they are shown.
void CMapEditorDraw::PrepareLayers() {
  for (MyMapLayer* layer : *drawList) {
    if (!layer->Visiable) continue;
    AttachTiles(*layer);  // places the layer's instances on first use
    // ResetPreview sets preStepsLeft from JumpFrame: with 60 the layer runs 60 updates before it
    // is first drawn, and later frames find 0 and skip the loop. Sound is silenced so that these
    // steps are not heard all at once.
    for (; layer->preStepsLeft > 0; --layer->preStepsLeft) {
      SetSoundSilence(true);
      entityRes.PrewarmLayer(*layer);
      SetSoundSilence(false);
    }
  }
  GatherMissingTypes();
}

// Throws away the entity instances; the next frame places them again from the records. Edits that
// change a record call this so that the preview follows.
void CMapEditorDraw::ResetPreview() {
  ++previewResets;
  if (inFrame_) {
    // Asked from a nested event loop while a frame steps or draws the instances: they must
    // outlive the frame, and the frame holds drawListMutex. The frame resets at its end.
    resetPending_ = true;
    return;
  }
  resetPending_ = false;
  entityRes.Clear();
  // The errors belong to the instances that raised them: the next placement raises them again
  // while their cause lasts (in the caption).
  const bool hadError = !CaptionError().empty();
  missingTypes.clear();
  entityError.clear();
  if (hadError && owner && owner->GetSafeHwnd()) owner->UpdateTitle();
  if (!drawList || !drawListMutex) return;
  std::lock_guard<std::mutex> lock(*drawListMutex);
  // Each layer is given its full number of silent steps again, for PrepareLayers to run after the
  // new placement.
  for (MyMapLayer* layer : *drawList) layer->preStepsLeft = layer->JumpFrame;
}

// Brings the collision data in line after a tile edit. Passability is worked out from the grids,
// so the grids are rebuilt first. While the preview is not playing the call is only counted.
void CMapEditorDraw::RefreshPreviewGrids() {
  ++gridRefreshes;
  if (!Playing() || !owner) return;
  owner->RebuildTileGrids();
  entityRes.NavGrids().BuildPassability();
}

// Drops what was read from the tile-set and sprite files; GetTileSet and GetTileSetPicture read a
// file again when it is next needed.
void CMapEditorDraw::ReleaseImages() {
  ++imageReleases;
  tileSets.clear();
  tileSetPictures.clear();  // the built-in pictures stay
  spriteSheets.Clear();
  if (entityDrawer) entityDrawer->ReleaseTextures();
}

// Renders one part of a layer, drawn by `draw`, into `output`. Without lighting it goes there
// directly; with lighting it goes into `part`, the layer's lights into `light`, and CompositeLight
// joins the two in `output`. Unlike DrawLayers, this lights each layer it is given, whatever its
// DayLight.
template <class Part>
void CMapEditorDraw::RenderSnapshotPart(MyMapLayer& layer, bool lighting, RenderTarget& output,
                                        RenderTarget& part, RenderTarget& light, Part&& draw) {
  const float w = float(output.width), h = float(output.height);
  // Makes a texture the target and clears it. The inputs are unbound first because the three
  // textures change places between input and target from one part to the next.
  const auto target = [&](RenderTarget& t, const std::array<float, 4>& clear) {
    renderer.currentTarget = t.rtv;
    EntityDrawer::UnbindPixelResources(renderer);
    renderer.SetLogicalSize(w, h);
    renderer.Clear(clear);
  };
  if (!lighting) {
    target(output, {0.0f, 0.0f, 0.0f, 0.0f});
    draw();
    return;
  }
  target(part, {0.0f, 0.0f, 0.0f, 0.0f});
  draw();
  renderer.layerLight[0] = layer.tinyHSV_H;
  renderer.layerLight[1] = layer.tinyHSV_S;
  renderer.layerLight[2] = layer.tinyHSV_V;
  renderer.layerLight[3] = layer.DayLight;
  target(light, {1.0f, 1.0f, 1.0f, 0.0f});
  entityDrawer->DrawLights(layer);
  target(output, {0.0f, 0.0f, 0.0f, 0.0f});
  const DrawRect whole{0.0f, w, 0.0f, h, 1.0f};
  CompositeLight(light, part, &whole);
}

// Writes the map as one picture: it asks for names and folders, renders each visible layer at map
// size into separate images, has Aseprite merge them with merge_png.lua, and removes the images.
// The canvas's renderer and view are borrowed for this, so their state is saved, replaced and put
// back around the rendering.
void CMapEditorDraw::MakeSnapshot() {
  // A snapshot uses the same targets and instances as a frame, so it cannot start inside one.
  if (!owner || owner->loadedName.empty() || inFrame_ || !drawList || !drawListMutex) return;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const long clockMs = long(std::clock() / (CLOCKS_PER_SEC / 1000));
  const std::wstring& loaded = owner->loadedName;
  const size_t slash = loaded.find_last_of(L"/\\");
  CSetSnapshot dialog(this);
  dialog.iniPath = snapshotIniPath;
  dialog.proposedName = ProposedSnapshotName(
      slash == std::wstring::npos ? loaded : loaded.substr(slash + 1), local, clockMs);
  if (dialog.DoModal() != IDOK) return;
  asepritePath = dialog.asepritePath;
  snapshotOutputFolder = dialog.outputFolder;
  intermediateFolder = dialog.intermediateFolder;
  // One map pixel becomes one picture pixel: 40 x 23 cells give 640 x 368. The product is taken in
  // 64 bits and checked before it is narrowed for the textures.
  const int64_t w = int64_t(mapW ? *mapW : 0) * 16, h = int64_t(mapH ? *mapH : 0) * 16;
  if (w <= 0 || h <= 0 || w > INT32_MAX || h > INT32_MAX || !renderer.context) return;
  const std::wstring outputPath = snapshotOutputFolder + L"/" + dialog.outputName;
  // Asked before anything is rendered, so a refusal leaves the canvas and the disk untouched.
  if (!filereplace::AskToReplace(outputPath, owner)) return;
  // The layer images go to a folder of their own inside the intermediate folder, so no file of
  // the user's there is written over or deleted.
  std::wstring workFolder;
  std::string why;
  if (!win32::MakePrivateFolder(intermediateFolder, L"snapshot-", &workFolder, &why)) {
    owner->MessageBox(win32::FormatWide(L"无法在%ls中建立中间文件目录\n%ls", intermediateFolder.c_str(),
                                        win32::Utf8ToWide(why).c_str()),
                      L"文件写入失败", MB_OK | MB_ICONWARNING);
    return;
  }
  RenderTarget output, part, light;
  renderer.CreateRenderTarget(int32_t(w), int32_t(h), output, L"snapshotOutput");
  renderer.CreateRenderTarget(int32_t(w), int32_t(h), part, L"snapshotLayer");
  renderer.CreateRenderTarget(int32_t(w), int32_t(h), light, L"snapshotLight");
  if (!output.rtv || !part.rtv || !light.rtv) return;

  // The canvas's own state, replaced by the map's logical size while the layers render.
  const CanvasView savedView = view;
  const std::shared_ptr<d3d11::RenderTargetView> savedTarget = renderer.currentTarget;
  const uint32_t savedWidth = renderer.targetWidth, savedHeight = renderer.targetHeight;
  float savedParams[3], savedLight[4];
  std::copy(std::begin(renderer.shaderParams), std::end(renderer.shaderParams), savedParams);
  std::copy(std::begin(renderer.layerLight), std::end(renderer.layerLight), savedLight);
  // Scale 1 and scroll 0 put the map's corner at the picture's corner, and the view size makes the
  // visible-tile tests accept the whole map.
  view.scale = 1.0f;
  view.scrollX = view.scrollY = 0.0f;
  view.viewW = float(w);
  view.viewH = float(h);
  renderer.targetWidth = uint32_t(w);
  renderer.targetHeight = uint32_t(h);
  renderer.shaderParams[0] = 1.0f;
  renderer.shaderParams[1] = renderer.shaderParams[2] = 0.0f;
  SyncEntityView();
  // A box raised while the layers render runs an event loop: its frames are refused and a size
  // or reset given meanwhile waits for the end.
  inFrame_ = snapshotting_ = true;

  snapshotImages.clear();
  std::wstring failedImage;
  {
    // The block ends the lock before EndFrame below, which may reset the preview and take the same
    // mutex.
    std::lock_guard<std::mutex> lock(*drawListMutex);
    PrepareLayers();
    const bool lighting = owner->Checked(CMapEditor::kLighting) && entityDrawer;
    if (lighting) CollectLights();
    // The first picture that cannot be written ends the snapshot; no later one is tried.
    const auto save = [&](const std::wstring& path) {
      if (!failedImage.empty()) return;
      if (renderer.SaveTexturePng(output.texture, win32::WideToUtf8(path), &why)) snapshotImages.push_back(path);
      else failedImage = path;
    };
    for (size_t index = 0; index < drawList->size(); ++index) {
      MyMapLayer& layer = *(*drawList)[index];
      if (!layer.Visiable) continue;
      const bool tiled = layer.LayerType == kMainLayer || layer.LayerType == kParallaxLayer;
      // A tiled layer gives three images, back tiles, entities and front tiles, and a looping one
      // the first two. Appended in drawing order, they let the merge put entities between the tile
      // halves. Passing no selected layer keeps the repeats of a looping pattern in their full
      // colour.
      RenderSnapshotPart(layer, lighting, output, part, light, [&] {
        if (!tiled)
          DrawLoopingLayer(layer, nullptr);
        else if (owner->Checked(CMapEditor::kBackTiles))
          DrawBackTiles(layer);
      });
      save(SnapshotImagePath(workFolder, layer.Name, index, L"b"));
      RenderSnapshotPart(layer, lighting, output, part, light, [&] { DrawEntities(layer, 0); });
      save(SnapshotImagePath(workFolder, layer.Name, index, L"e"));
      if (!tiled) continue;
      RenderSnapshotPart(layer, lighting, output, part, light, [&] {
        if (owner->Checked(CMapEditor::kFrontTiles)) DrawFrontTiles(layer);
      });
      save(SnapshotImagePath(workFolder, layer.Name, index, L"f"));
    }
  }

  // From here on the canvas's state is put back. The target comes first, so that the snapshot's
  // texture is no longer in use when its size values are replaced.
  renderer.currentTarget = savedTarget;
  EntityDrawer::UnbindPixelResources(renderer);
  renderer.targetWidth = savedWidth;
  renderer.targetHeight = savedHeight;
  renderer.SetLogicalSize(float(savedWidth), float(savedHeight));
  std::copy(std::begin(savedParams), std::end(savedParams), renderer.shaderParams);
  std::copy(std::begin(savedLight), std::end(savedLight), renderer.layerLight);
  view = savedView;
  SyncEntityView();
  // Cleared before the waiting size is handed over, or OnSize would only store it again. EndFrame
  // clears inFrame_ and carries out a reset asked for meanwhile.
  snapshotting_ = false;
  EndFrame();
  if (sizePending_) {
    sizePending_ = false;
    OnSize(pendingType_, pendingWidth_, pendingHeight_);
  }

  std::error_code error;
  const std::wstring script = win32::Utf8ToWide(
      std::filesystem::absolute(std::filesystem::path("data") / "tool" / "merge_png.lua", error)
          .string());
  // The merge runs only when each image was written. Otherwise the code stays 0, so the user gets
  // the box about the failed image and not a second one about the merge.
  const int merged = failedImage.empty() ? RunAsepriteBatch(asepritePath, script, outputPath, snapshotImages) : 0;
  for (const std::wstring& image : snapshotImages)
    std::filesystem::remove(win32::NativePath(image), error);
  std::filesystem::remove(win32::NativePath(workFolder), error);  // only when empty
  if (!failedImage.empty())
    owner->MessageBox(win32::FormatWide(L"写入%ls失败\n%ls\n快照%ls没有生成", failedImage.c_str(),
                                        win32::Utf8ToWide(why).c_str(), outputPath.c_str()),
                      L"快照生成失败", MB_OK | MB_ICONWARNING);
  if (merged != 0)
    owner->MessageBox(win32::FormatWide(L"合并程序%ls失败（退出码%d）\n快照%ls可能没有生成", asepritePath.c_str(),
                                        merged, outputPath.c_str()),
                      L"快照生成失败", MB_OK | MB_ICONWARNING);
}

const PxaData& CMapEditorDraw::GetTileSet(const std::wstring& name) {
  auto found = tileSets.find(name);
  if (found != tileSets.end()) return found->second;
  // The entry is made before the file is read and stays if reading fails, so an unreadable set is
  // not tried again at each frame.
  PxaData& data = tileSets[name];
  LoadPxaFile(name, data);
  return data;
}

MyMapLayer* CMapEditorDraw::SelectedLayer() const {
  return owner ? owner->GetSelectedLayer() : nullptr;
}

bool CMapEditorDraw::MapMode() const { return owner && owner->Checked(CMapEditor::kMapMode); }

bool CMapEditorDraw::EntityMode() const {
  return owner && owner->Checked(CMapEditor::kEntityMode);
}

// Tiles can be changed only in map mode and on a visible selected layer; null stops the paint
// branches of the mouse handlers.
MyMapLayer* CMapEditorDraw::PaintableLayer() const {
  if (!MapMode()) return nullptr;
  MyMapLayer* layer = SelectedLayer();
  return layer && layer->Visiable ? layer : nullptr;
}

int CMapEditorDraw::PaintTool() const { return owner ? owner->GetPaintTool() : kPaint; }

// Runs `f` with the selected layer's offset in the scroll. The offset is taken off again, instead
// of a saved scroll being restored, because `f` may itself pan or zoom and that change has to
// remain. The result is kept in a variable, so `f` must return something; callers with nothing to
// return give 0.
template <class F>
auto CMapEditorDraw::InLayerFrame(F&& f) {
  const MyMapLayer* layer = SelectedLayer();
  const float offX = layer ? layer->OffX : 0.0f, offY = layer ? layer->OffY : 0.0f;
  view.scrollX += offX;
  view.scrollY += offY;
  auto result = f();
  view.scrollX -= offX;
  view.scrollY -= offY;
  return result;
}

// Never less than 1 x 1, as SnapToBrushGrid divides by these sizes.
std::pair<int32_t, int32_t> CMapEditorDraw::StampSize() const {
  if (PaintTool() == kPaste) return {std::max(clipboardW, 1), std::max(clipboardH, 1)};
  if (brushView) return {std::max(brushView->selW, 1), std::max(brushView->selH, 1)};
  return {1, 1};
}

std::pair<int32_t, int32_t> CMapEditorDraw::SnapToBrushGrid(int32_t x, int32_t y) const {
  const auto [bw, bh] = StampSize();
  // Whole brush steps from the drag's first cell, on either side of it (rounded down, so that
  // the grid goes on past column 0 and row 0 as it does past the map's far edges): the stamp
  // found always holds (x, y).
  const auto below = [](int64_t d, int32_t step) {
    // The remainder is made non-negative, so the result is rounded down on both sides of the
    // start. With a stamp 3 wide and a start at 5, column 9 snaps to 8 and column 3 to 2, whose
    // stamp covers 2 to 4.
    const int64_t r = d % step;
    return int32_t(r < 0 ? r + step : r);
  };
  return {x - below(int64_t(x) - paintStartX, bw), y - below(int64_t(y) - paintStartY, bh)};
}

bool CMapEditorDraw::StampTouchesMap(int32_t x0, int32_t y0) const {
  const auto [bw, bh] = StampSize();
  // The stamp's first cell at or after column 0 and row 0 lies inside the map when any does.
  const int64_t x = std::max<int64_t>(x0, 0), y = std::max<int64_t>(y0, 0);
  // A stamp 3 wide at -2 reaches column 0 and touches the map; at -3 it ends at column -1 and does
  // not.
  return x < int64_t(x0) + bw && y < int64_t(y0) + bh && InsideMap(x, y);
}

void CMapEditorDraw::StampAt(int32_t x, int32_t y) {
  MyMapLayer* layer = SelectedLayer();
  if (!layer) return;
  // Every stamp of a stroke is in a step: the stroke's own (open since the press), or a new one
  // when an undo during the stroke took back what it had painted so far.
  layer->dataSet.PushUndo(MyMapLayer::kTilePart);
  const int64_t x0 = x, y0 = y;
  const int tool = PaintTool();
  if (tool == kPaint && brushView) {
    // Each map cell gets the packed place of its picture cell within the brush selection, so the
    // selected block is copied as it looks.
    for (int32_t i = 0; i < brushView->selH; ++i)
      for (int32_t j = 0; j < brushView->selW; ++j)
        StoreTile(*layer, x0 + j, y0 + i, CellKey(brushView->selX + j, brushView->selY + i));
  } else if (tool == kPaste) {
    for (int32_t i = 0; i < clipboardH; ++i)
      for (int32_t j = 0; j < clipboardW; ++j) {
        const auto found = tileClipboard.find(CellKey(j, i));
        // A cell that was empty when copied has no clipboard entry, and the tile already on the
        // map there stays.
        if (found != tileClipboard.end()) StoreTile(*layer, x0 + j, y0 + i, found->second);
      }
  }
}

void CMapEditorDraw::StampBrush() {
  const auto [x, y] = SnapToBrushGrid(paintLastX, paintLastY);
  if (StampTouchesMap(x, y)) StampAt(x, y);
}

// Walks the straight line from the last painted cell, because a fast mouse skips cells between two
// messages. The steps are Bresenham's: from (0, 0) to (3, 1) it visits (1, 0), (2, 1) and (3, 1).
// The start is not stamped again, and the end becomes the start of the next call.
void CMapEditorDraw::PaintPathTo(int32_t x, int32_t y) {
  int32_t cx = paintLastX, cy = paintLastY;
  const int32_t dx = std::abs(x - cx), dy = -std::abs(y - cy);
  const int32_t sx = cx < x ? 1 : -1, sy = cy < y ? 1 : -1;
  int32_t error = dx + dy;
  // The last cell reached had its stamp; cells of the path that snap to the same place as the
  // previous one are not stamped again.
  std::pair<int32_t, int32_t> stamped = SnapToBrushGrid(cx, cy);
  while (cx != x || cy != y) {
    const int32_t twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      cx += sx;
    }
    if (twice <= dx) {
      error += dx;
      cy += sy;
    }
    const std::pair<int32_t, int32_t> at = SnapToBrushGrid(cx, cy);
    if (at == stamped) continue;
    stamped = at;
    // A stamp partly off the map paints its cells inside it; one wholly off it, nothing.
    if (StampTouchesMap(at.first, at.second)) StampAt(at.first, at.second);
  }
  paintLastX = x;
  paintLastY = y;
}

// The cell truly under the point, which may be negative or beyond the map, unlike the hovered
// cell. Painting needs it so that strokes can leave the map and come back on the same grid.
std::pair<int32_t, int32_t> CMapEditorDraw::PathCellAt(CPoint point) {
  const CPoint cell = InLayerFrame([&] { return view.CellAtUnclamped(point); });
  // No map reaches beyond cell 0xFFFF: a farther point keeps the path's walk short.
  constexpr int32_t kFar = 2 * (kLastCell + 1);
  return {std::clamp(int32_t(cell.x), -kFar, kFar), std::clamp(int32_t(cell.y), -kFar, kFar)};
}

void CMapEditorDraw::HoverAt(CPoint point) {
  InLayerFrame([&] { return view.OnMouseMove(point); });
}

// The result has 64 bits so that it can differ from each 32-bit tile value.
int64_t CMapEditorDraw::EmptyCellValue(const MyMapLayer& layer) {
  // On a looping layer tile-set cell (0, 0) is a tile like any other, so an empty cell reads as
  // a value no tile has; elsewhere value 0 is never stored and an empty cell reads as it.
  return layer.LayerType == kLoopingLayer ? std::numeric_limits<int64_t>::min() : 0;
}

bool CMapEditorDraw::SelectionMeetsMap(CPoint end) {
  // The cells truly under the press and the release: a selection wholly beside the map selects
  // nothing (the view's own cells stop at column and row 0).
  const auto [ax, ay] = PathCellAt(view.anchor);
  const auto [bx, by] = PathCellAt(end);
  const MapBounds bounds = Bounds();
  // A side of 0 sets no limit, so the last cell that a key can hold stands in for the map's edge.
  const int64_t lastX = bounds.Columns() > 0 ? bounds.Columns() - 1 : kLastCell;
  const int64_t lastY = bounds.Rows() > 0 ? bounds.Rows() - 1 : kLastCell;
  // The rectangle misses the map only if it lies wholly to one side. A drag from (-3, 2) to (1, 4)
  // meets it, since its larger column is 1.
  return std::max(ax, bx) >= 0 && std::max(ay, by) >= 0 && std::min(ax, bx) <= lastX &&
         std::min(ay, by) <= lastY;
}

// Fills the connected cells that hold the same value as the clicked one with the brush selection,
// repeated as a pattern. The caller has opened the undo step.
void CMapEditorDraw::FloodFill(MyMapLayer& layer, int32_t startX, int32_t startY) {
  if (!brushView) return;
  const MapBounds bounds = Bounds();
  if (!bounds.Holds(startX, startY)) return;
  const TileMap& tiles = layer.Tiles();
  // Cells are read without storing anything: an absent cell stays absent unless the fill paints
  // it. It reads as empty, which on a looping layer is not tile-set cell (0, 0).
  const int64_t empty = EmptyCellValue(layer);
  const auto valueAt = [&tiles, empty](int32_t x, int32_t y) {
    const auto found = tiles.find(CellKey(x, y));
    return found == tiles.end() ? empty : int64_t(found->second);
  };
  // A map side of 0 has no edge for the fill to stop at: only the clicked cell is painted.
  const bool bounded = bounds.Columns() > 0 && bounds.Rows() > 0;
  const int32_t bx = brushView->selX, by = brushView->selY;
  const int32_t bw = std::max(brushView->selW, 1), bh = std::max(brushView->selH, 1);
  const int64_t e = valueAt(startX, startY);
  // Shifts the pattern so that the clicked cell gets the brush's first tile. With a brush 3 wide
  // and startX 4, offX is 2: column 4 gives 6 % 3 = 0 and column 3 gives 5 % 3 = 2.
  const int32_t offX = bw - startX % bw, offY = bh - startY % bh;
  // An explicit stack, since recursion could go as deep as the map has cells.
  std::vector<std::pair<int32_t, int32_t>> stack{{startX, startY}};
  while (!stack.empty()) {
    const auto [x, y] = stack.back();
    stack.pop_back();
    if (valueAt(x, y) != e) continue;  // painted since it was pushed
    const int32_t w = CellKey((offX + x) % bw + bx, (offY + y) % bh + by);
    layer.StoreTile(bounds, x, y, w);
    // If the new tile equals the old value, the cell still looks unpainted and would be pushed
    // without end, so the fill does not spread from it.
    if (e == w || !bounded) continue;
    const auto visit = [&](int32_t nx, int32_t ny) {
      if (valueAt(nx, ny) == e) stack.emplace_back(nx, ny);
    };
    // The edges are tested before the neighbour is read, because CellKey needs coordinates in
    // range.
    if (y > 0) visit(x, y - 1);
    if (y + 1 < bounds.Rows()) visit(x, y + 1);
    if (x > 0) visit(x - 1, y);
    if (x + 1 < bounds.Columns()) visit(x + 1, y);
  }
}

// Gives the brush's first tile to each stored cell with the clicked cell's value. Absent cells are
// not in the map being walked, so a click on an empty cell changes that cell alone.
void CMapEditorDraw::ReplaceTiles(MyMapLayer& layer, int32_t x, int32_t y) {
  if (!brushView) return;
  const MapBounds bounds = Bounds();
  if (!bounds.Holds(x, y)) return;
  const TileMap& tiles = layer.Tiles();
  const auto found = tiles.find(CellKey(x, y));
  const int64_t v = found == tiles.end() ? EmptyCellValue(layer) : int64_t(found->second);
  const int32_t w = CellKey(brushView->selX, brushView->selY);
  // The keys are collected first, because storing tiles while walking the same container would
  // disturb the walk. The clicked cell is put in by hand, as it may not be stored yet.
  std::vector<int32_t> keys{CellKey(x, y)};
  for (const auto& [key, value] : tiles)
    if (int64_t(value) == v) keys.push_back(key);
  for (const int32_t key : keys) layer.StoreTile(bounds, CellColumn(key), CellRow(key), w);
}

// trackedMenu is set while the menu is up; OnCommand reads it to tell a menu's command from other
// commands.
void CMapEditorDraw::TrackMenu(CMenu& menu, TrackedMenu kind) {
  CPoint cursor;
  GetCursorPos(&cursor);
  trackedMenu = kind;
  menu.TrackPopupMenu(TPM_RIGHTBUTTON, cursor.x, cursor.y, this);
  trackedMenu = TrackedMenu::kNone;
}

BOOL CMapEditorDraw::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (trackedMenu == TrackedMenu::kNone || !owner) return CDialog::OnCommand(wParam, lParam);
  const UINT id = LOWORD(wParam);
  // Commands of the entity menus go on to the editor window as they are. From the pick menu only
  // ids in the pick range pass; others are swallowed.
  if (trackedMenu == TrackedMenu::kEntity || (id >= UINT(kCmdPickFirst) && id <= UINT(kCmdPickLast)))
    owner->SendMessage(WM_COMMAND, wParam, lParam);
  return TRUE;
}

void CMapEditorDraw::OnLButtonDown(UINT flags, CPoint point) {
  if (MyMapLayer* layer = PaintableLayer()) {
    const int tool = PaintTool();
    // Paint and paste start a stroke that goes on in OnMouseMove and ends in OnLButtonUp. Replace
    // and fill finish at once, while rectangle and copy only start a selection here and act on
    // release. Paste with an empty clipboard does nothing.
    if (tool == kPaint || (tool == kPaste && !tileClipboard.empty())) {
      HoverAt(point);
      painting = true;
      // The grid goes from the cell truly pressed: the hovered cell of a press off the map is
      // clamped onto its edge, which would shift the grid.
      std::tie(paintLastX, paintLastY) = PathCellAt(point);
      paintStartX = paintLastX;
      paintStartY = paintLastY;
      // Must come before the first stamp, so that the step holds the tiles as they were.
      layer->dataSet.PushUndo(MyMapLayer::kTilePart);
      StampBrush();
    } else if (tool == kReplace || tool == kFill) {
      // A click beside the map is on no cell of it: nothing changes (the hovered cell is clamped
      // at 0 only, so it is not the one to act on).
      const auto [x, y] = PathCellAt(point);
      // Tested before PushUndo, so a click beside the map leaves no empty undo step.
      if (brushView && InsideMap(x, y)) {
        layer->dataSet.PushUndo(MyMapLayer::kTilePart);
        if (tool == kReplace)
          ReplaceTiles(*layer, x, y);
        else
          FloodFill(*layer, x, y);
        CloseStep(*layer);
        RefreshPreviewGrids();
      }
    } else if (tool == kRectangle || tool == kCopy) {
      view.selecting = view.selectionShown = view.selectionUnbounded = true;
      view.anchor = point;
      InLayerFrame([&] {
        view.UpdateSelection(point);
        return 0;
      });
    }
  } else if (EntityMode()) {
    // Brings the hovered cell up to date with the press, as the search below compares entities
    // with it.
    OnMouseMove(flags, point);
    if (MyMapLayer* layer = SelectedLayer()) {
      std::vector<int32_t> here;
      for (const auto& [key, entity] : layer->Entities())
        if (entity.x == view.hoverX && entity.y == view.hoverY) here.push_back(key);
      // No entity in the cell clears the selection. A single one is selected; with several, an
      // existing selection is kept, and if there is none a menu lets the user pick. Setting
      // canvasFlag starts a drag, which OnMouseMove carries out.
      if (here.empty()) {
        owner->ClearEntitySelection();
      } else if (here.size() == 1 || layer->selectedEntity >= 0) {
        if (here.size() == 1) layer->selectedEntity = here.front();
        owner->ShowEntityInfo();
        if (canvasFlag) *canvasFlag = 1;
      } else {
        CMenu pick;
        pick.CreatePopupMenu();
        // The command id carries the record's key, counted from kCmdPickFirst, so the editor can
        // tell which entity was picked.
        for (int32_t key : here)
          pick.AppendMenu(MF_ENABLED, UINT(kCmdPickFirst + key),
                          L"实体 " + std::to_wstring(key) + L" - " + layer->Entities().at(key).name);
        TrackMenu(pick, TrackedMenu::kPick);
      }
    }
  }
  Redraw(false);
  if (owner) {
    owner->UpdateTitle();
    owner->UpdateEditMenu();
  }
}

// Finishes what OnLButtonDown started: the stroke gets its last piece, and rectangle and copy act
// on the selected cells. The undo step is closed here, which makes a whole drag one step.
void CMapEditorDraw::OnLButtonUp(UINT, CPoint point) {
  bool changed = false;
  if (MyMapLayer* layer = PaintableLayer()) {
    const int tool = PaintTool();
    if (tool == kPaint || (tool == kPaste && !tileClipboard.empty())) {
      // The cell under the cursor at release ends the path.
      if (painting) {
        HoverAt(point);
        const auto [x, y] = PathCellAt(point);
        PaintPathTo(x, y);
        changed = true;
      }
      painting = false;
      CloseStep(*layer);
      RefreshPreviewGrids();
    } else if (tool == kRectangle && !SelectionMeetsMap(point)) {
      view.selecting = view.selectionShown = view.selectionUnbounded = false;
      changed = true;
    } else if (tool == kRectangle) {
      view.selecting = view.selectionShown = view.selectionUnbounded = false;
      layer->dataSet.PushUndo(MyMapLayer::kTilePart);
      const int32_t bx = brushView ? brushView->selX : 0, by = brushView ? brushView->selY : 0;
      const int32_t bw = brushView ? brushView->selW : 0, bh = brushView ? brushView->selH : 0;
      for (int32_t i = 0; i < view.selH; ++i)
        for (int32_t j = 0; j < view.selW; ++j) {
          const int64_t x = int64_t(view.selX) + j, y = int64_t(view.selY) + i;
          // Without a brush selection the rectangle tool erases. Otherwise it repeats the brush
          // from the rectangle's first cell: with a brush 2 wide, offset 5 takes brush column 1.
          if (bw <= 0 || bh <= 0) {
            if (CellFits(x, y)) layer->Tiles().erase(CellKey(int32_t(x), int32_t(y)));
          } else {
            StoreTile(*layer, x, y, CellKey(j % bw + bx, i % bh + by));
          }
        }
      CloseStep(*layer);
      RefreshPreviewGrids();
      changed = true;
    } else if (tool == kCopy && !SelectionMeetsMap(point)) {
      // Nothing selected: nothing copied, nothing erased.
      view.selecting = view.selectionShown = view.selectionUnbounded = false;
      tileClipboard.clear();
      clipboardW = clipboardH = 0;
      changed = true;
    } else if (tool == kCopy) {
      view.selecting = view.selectionShown = view.selectionUnbounded = false;
      tileClipboard.clear();
      // On a looping layer this tool erases the selected cells and leaves the clipboard empty of
      // tiles, so it needs an undo step. On the other layers it only reads.
      const bool looping = layer->LayerType == kLoopingLayer;
      if (looping) layer->dataSet.PushUndo(MyMapLayer::kTilePart);
      TileMap& tiles = layer->Tiles();
      for (int32_t i = 0; i < view.selH; ++i)
        for (int32_t j = 0; j < view.selW; ++j) {
          const int64_t x = int64_t(view.selX) + j, y = int64_t(view.selY) + i;
          if (!CellFits(x, y)) continue;
          const int32_t key = CellKey(int32_t(x), int32_t(y));
          if (looping) {
            tiles.erase(key);
          } else if (const auto found = tiles.find(key); found != tiles.end() && found->second != 0) {
            // Keys are relative to the selection's corner, so StampAt can add them to the place of
            // the paste.
            tileClipboard[CellKey(j, i)] = found->second;  // read only: absent cells stay absent
          }
        }
      clipboardW = view.selW;
      clipboardH = view.selH;
      if (looping) {
        CloseStep(*layer);
        RefreshPreviewGrids();
      }
      changed = true;
    }
  }
  // The flag is set while an entity is dragged. The drag's pushes share one open step, and closing
  // it here makes the next drag a separate one.
  if (canvasFlag && *canvasFlag) {
    *canvasFlag = 0;
    if (MyMapLayer* layer = SelectedLayer()) CloseStep(*layer);
    // A drag that moved the entity made a step: Undo is offered now.
    if (owner) owner->UpdateEditMenu();
  }
  if (changed) {
    Redraw(false);
    if (owner) {
      owner->UpdateTitle();
      owner->UpdateEditMenu();
    }
  }
}

void CMapEditorDraw::OnRButtonDown(UINT, CPoint point) {
  // The start scroll is taken with the layer offset in it, because OnMouseMove also calls the view
  // within InLayerFrame; without it the view would jump by the offset when a pan begins.
  InLayerFrame([&] {
    view.panStartScrollX = view.scrollX;
    view.panStartScrollY = view.scrollY;
    return 0;
  });
  view.panning = true;
  view.anchor = point;
  // Kept so that OnRButtonUp can tell a click from a pan.
  rightPressX = point.x;
  rightPressY = point.y;
}

void CMapEditorDraw::OnRButtonUp(UINT flags, CPoint point) {
  view.panning = false;
  MyMapLayer* layer = SelectedLayer();
  if (!EntityMode() || !layer) return;
  // The right button both pans and opens menus; more than 5 pixels of travel on either axis counts
  // as a pan.
  if (std::abs(point.x - rightPressX) > 5 || std::abs(point.y - rightPressY) > 5) return;  // a pan
  const auto clearDrag = [this] {
    if (canvasFlag) *canvasFlag = 0;
  };
  clearDrag();
  const auto selected = layer->Entities().find(layer->selectedEntity);
  const auto showMenu = [this](UINT id) {
    CMenu menu;
    if (!menu.LoadMenu(id)) return;
    if (CMenu* popup = menu.GetSubMenu(0)) TrackMenu(*popup, TrackedMenu::kEntity);
  };
  // With nothing selected, the click first selects what lies under it and then opens the short
  // menu. On the selected entity's cell the full menu opens; anywhere else the click selects and
  // opens no menu.
  if (layer->selectedEntity < 0) {
    OnLButtonDown(flags, point);
    // OnLButtonDown may have set the drag flag, and no left button is down to end that drag, so it
    // is cleared again.
    clearDrag();
    showMenu(kEntityEmptyMenuId);
  } else if (selected != layer->Entities().end() && selected->second.x == view.hoverX &&
             selected->second.y == view.hoverY) {
    showMenu(kEntityMenuId);
  } else {
    OnLButtonDown(flags, point);
    clearDrag();
  }
}

// Handles whatever a move can mean at once: brush size, selection, pan and hover, painting and
// entity dragging. The canvas is redrawn only if one of them changed something.
void CMapEditorDraw::OnMouseMove(UINT, CPoint point) {
  g_mouseX = float(point.x);
  g_mouseY = float(point.y);
  MyMapLayer* layer = SelectedLayer();
  bool redraw = false;
  if (layer) {
    const int tool = PaintTool();
    // The outline under the cursor follows the tool: the brush selection for paint, the clipboard
    // for paste, one cell in entity mode. Other tools keep the size they find.
    int32_t brushW = view.brushW, brushH = view.brushH;
    if (MapMode() && layer->Visiable) {
      if (tool == kPaint && brushView) {
        brushW = brushView->selW;
        brushH = brushView->selH;
      } else if (tool == kPaste) {
        brushW = clipboardW;
        brushH = clipboardH;
      }
    } else if (EntityMode()) {
      brushW = brushH = 1;
    }
    if (brushW != view.brushW || brushH != view.brushH) {
      view.brushW = brushW;
      view.brushH = brushH;
      redraw = true;
    }
    if (tool == kRectangle || tool == kCopy) {
      InLayerFrame([&] {
        view.UpdateSelection(point);
        return 0;
      });
    }
  }
  if (InLayerFrame([&] { return view.OnMouseMove(point); })) redraw = true;
  if (layer && painting) {
    const int tool = PaintTool();
    if (tool == kPaint || (tool == kPaste && !tileClipboard.empty())) {
      const auto [x, y] = PathCellAt(point);
      PaintPathTo(x, y);
      redraw = true;
    }
  }
  if (layer && canvasFlag && *canvasFlag && layer->selectedEntity >= 0) {
    // A drag out of the map holds the entity at the map's edge.
    int32_t x = view.hoverX, y = view.hoverY;
    Bounds().Clamp(x, y);
    auto found = layer->Entities().find(layer->selectedEntity);
    // Most moves stay within a cell; only a change of cell makes an undo entry and resets the
    // preview.
    if (found != layer->Entities().end() && (found->second.x != x || found->second.y != y)) {
      layer->dataSet.PushUndo(MyMapLayer::kEntityPart);
      EntityLoad& entity = layer->Entities().at(layer->selectedEntity);  // PushUndo may copy
      entity.x = x;
      entity.y = y;
      // The instance was placed from the old cell, so it has to be made again from the changed
      // record.
      ResetPreview();
      if (owner) owner->UpdateTitle();
      Redraw(false);
      return;
    }
  }
  if (redraw) {
    if (owner) owner->UpdateTitle();
    Redraw(false);
  }
}

BOOL CMapEditorDraw::OnMouseWheel(UINT, short delta, CPoint screenPoint) {
  if (InLayerFrame([&] { return view.OnMouseWheel(delta, screenPoint); })) Redraw(false);
  return TRUE;
}

void CMapEditorDraw::OnVScroll(UINT code, UINT pos, CWnd* scrollBar) {
  if (InLayerFrame([&] { return view.OnVScroll(code, pos); })) Redraw(false);
  CDialog::OnVScroll(code, pos, scrollBar);
}

void CMapEditorDraw::OnHScroll(UINT code, UINT pos, CWnd* scrollBar) {
  if (InLayerFrame([&] { return view.OnHScroll(code, pos); })) Redraw(false);
  CDialog::OnHScroll(code, pos, scrollBar);
}

namespace {

// A tile set's picture, or the missing picture when the file does not open.
void LoadTileSetPicture(MyDX11Renderer& renderer, const std::wstring& path,
                        const AssetPicture& missing, AssetPicture& picture) {
  // The old picture goes first, so that the test below sees only the result of this load.
  picture.Release();
  if (FILE* file = win32::OpenFile(path, "rb")) {
    std::fclose(file);
    picture.Load(renderer, path);
  }
  if (!picture.Loaded()) picture = missing;
}

// A partly filled last column or row still counts: 100 pixels in cells of 16 give 7. The cell size
// is held at 1 or more to avoid a division by 0.
int32_t CeilDiv(float size, int32_t cell) {
  return int32_t(std::ceil(size / float(std::max(cell, 1))));
}

}  // namespace

CMapEditorBrush::CMapEditorBrush() : CDialog(kBrushWindowDialogId) {}

BOOL CMapEditorBrush::PreTranslateMessage(MSG* msg) {
  // The editor's shortcuts are tried first and sent to the editor window, so they work while the
  // brush window has the focus.
  if (owner && owner->canvasAccelerators &&
      TranslateAccelerator(owner->GetSafeHwnd(), owner->canvasAccelerators, msg))
    return TRUE;
  return CDialog::PreTranslateMessage(msg);
}

void CMapEditorBrush::OnCancel() { HideWindowOnCancel(*this); }

BOOL CMapEditorBrush::OnInitDialog() {
  CDialog::OnInitDialog();
  BindCanvas(*this, renderer, view);
  attributeIcons.LoadResource(renderer, 238);
  missingPicture.LoadResource(renderer, 237);
  return TRUE;
}

void CMapEditorBrush::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  ResizeCanvasRenderer(renderer, view, type, cx, cy);
}

void CMapEditorBrush::LoadTileSet(const std::wstring& name) {
  // The same set is not read twice. After ReleaseImages the picture is no longer loaded, so the
  // same name passes this test and is read again.
  if (!tileSet.empty() && picture.Loaded() && name == tileSet) return;
  tileSet = name;
  attributes.clear();
  // Set before the file is read, so that 16 x 16 holds when the file gives no size.
  tileSetW = tileSetH = 16;
  LoadPxaFile(name, attributes, tileSetW, tileSetH);
  picturePath = L"./data/pxa/" + name + L".webp";
  UpdateCaption();
  LoadTileSetPicture(renderer, picturePath, missingPicture, picture);
  view.tileW = float(tileSetW);
  view.tileH = float(tileSetH);
  // A picture of 100 x 40 pixels with cells of 16 gives 7 columns and 3 rows, so 21 tiles.
  view.columns = CeilDiv(picture.Width(), tileSetW);
  view.tileCount = view.columns * CeilDiv(picture.Height(), tileSetH);
  Redraw();
  view.UpdateScrollBars();
}

void CMapEditorBrush::UpdateCaption() {
  SetWindowText(picturePath + L" - (" + std::to_wstring(view.hoverX) + L"," +
                std::to_wstring(view.hoverY) + L")");
  // The selection changes only with the hovered cell, which the caption follows.
  if (selectionSizeEdits[0] && selectionSizeEdits[1]) {
    selectionSizeEdits[0]->SetWindowText(std::to_wstring(view.selW));
    selectionSizeEdits[1]->SetWindowText(std::to_wstring(view.selH));
  }
}

void CMapEditorBrush::Redraw() {
  ++redraws;
  if (!renderer.device) return;
  ClearView(renderer);
  if (owner && owner->Checked(CMapEditor::kBackground))
    view.DrawCheckerboard(0xFF808080u, 0xFFC0C0C0u);
  if (picture.Loaded()) DrawWholePicture(renderer, view, picture);
  if (owner && owner->Checked(CMapEditor::kTileTypes)) DrawTileAttributes();
  view.DrawSelection();
  view.DrawAxes(false);
  renderer.Present();
}

void CMapEditorBrush::DrawTileAttributes() {
  if (!attributeIcons.Loaded()) return;
  renderer.BeginTexturedBatch(attributeIcons.view);
  // Only the visible part of the picture is walked, and each cell's packed position is looked up
  // as a tile value. x and y advance along with the cells, also where no icon is drawn.
  VisibleTileRange range;
  range.view = &view;
  range.Compute();
  float y = range.rowY;
  for (int32_t row = range.row; row < range.endRow; ++row, y += range.cellH) {
    float x = float(view.FirstColumn()) * range.cellW - view.FloorX();
    for (int32_t column = view.FirstColumn(); column < range.endColumn; ++column, x += range.cellW) {
      const auto found = attributes.find(CellKey(column, row));
      if (found == attributes.end()) continue;
      const float left = float(found->second % 16) * 16.0f, top = float(found->second / 16) * 16.0f;
      const DrawRect source{left, left + 16.0f, top, top + 16.0f, 1.0f};
      const DrawRect destination{x, x + range.cellW, y, y + range.cellH, 1.0f};
      renderer.AddTexturedQuad(&source, &destination, 0x80FFFFFFu);
    }
  }
  renderer.FlushTexturedBatch();
}

// The name is emptied as well as the picture, so the next LoadTileSet loads whatever set it is
// given.
void CMapEditorBrush::Clear() {
  view.ResetDefaults();
  tileSet.clear();
  picture.Release();
  Redraw();
}

void CMapEditorBrush::ReleaseImages() {
  picture.Release();
  Redraw();
}

void CMapEditorBrush::OnLButtonDown(UINT, CPoint point) {
  view.selecting = true;
  view.anchor = point;
  // A press alone selects one cell; moves while `selecting` is set widen the selection from the
  // anchor. The preview shows the selection, so it is redrawn too.
  view.UpdateSelection(point);
  Redraw();
  if (owner) owner->brushPreview.Redraw();
  UpdateCaption();
}

void CMapEditorBrush::OnMouseMove(UINT, CPoint point) {
  view.UpdateSelection(point);
  // The selection is measured in cells, so the two windows are redrawn only when the hovered cell
  // changes.
  if (view.OnMouseMove(point)) {
    UpdateCaption();
    Redraw();
    if (owner) owner->brushPreview.Redraw();
  }
}

void CMapEditorBrush::OnLButtonUp(UINT, CPoint) {
  view.selecting = false;
  if (!owner || !canvasView || !owner->Checked(CMapEditor::kMapMode)) return;
  const int tool = owner->GetPaintTool();
  // Hands the size of the new brush to the canvas's cursor outline for the paint tool; the
  // rectangle tool always gets a single cell.
  if (tool == kPaint) {
    canvasView->brushW = view.selW;
    canvasView->brushH = view.selH;
  } else if (tool == kRectangle) {
    canvasView->brushW = canvasView->brushH = 1;
  }
}

void CMapEditorBrush::OnRButtonDown(UINT, CPoint point) { StartCanvasPan(view, point); }

void CMapEditorBrush::OnRButtonUp(UINT, CPoint) { view.panning = false; }

BOOL CMapEditorBrush::OnMouseWheel(UINT, short delta, CPoint screenPoint) {
  if (view.OnMouseWheel(delta, screenPoint)) Redraw();
  return TRUE;
}

void CMapEditorBrush::OnVScroll(UINT code, UINT pos, CWnd* scrollBar) {
  if (view.OnVScroll(code, pos)) Redraw();
  CDialog::OnVScroll(code, pos, scrollBar);
}

void CMapEditorBrush::OnHScroll(UINT code, UINT pos, CWnd* scrollBar) {
  if (view.OnHScroll(code, pos)) Redraw();
  CDialog::OnHScroll(code, pos, scrollBar);
}

CBrushPreview::CBrushPreview() : CDialog(kBrushPreviewDialogId) {}

BOOL CBrushPreview::OnInitDialog() {
  CDialog::OnInitDialog();
  renderer.Init(GetSafeHwnd());
  missingPicture.LoadResource(renderer, 237);
  return TRUE;
}

void CBrushPreview::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  renderer.Resize(uint32_t(std::max(cx, 0)), uint32_t(std::max(cy, 0)), type == SIZE_MINIMIZED);
}

void CBrushPreview::LoadTileSet(const std::wstring& name) {
  if (!tileSet.empty() && picture.Loaded() && name == tileSet) return;
  tileSet = name;
  LoadTileSetPicture(renderer, L"./data/pxa/" + name + L".webp", missingPicture, picture);
  Redraw();
}

// Fits a source of sw x sh into w x h without distortion and centres it. A selection of 32 x 16 in
// a window of 40 x 40 becomes 40 wide and 20 high, starting at 10. Heights and source sides must
// not be 0; Redraw sees to that.
DrawRect CBrushPreview::FitRect(float w, float h, float sw, float sh) {
  if (w / h > sw / sh) {
    const float width = sw * h / sh;
    const float left = (w - width) / 2.0f;
    return {left, left + width, 0.0f, h, 1.0f};
  }
  const float height = sh * w / sw;
  const float top = (h - height) / 2.0f;
  return {0.0f, w, top, top + height, 1.0f};
}

void CBrushPreview::Redraw() {
  ++redraws;
  if (!renderer.device) return;
  ClearView(renderer);
  if (picture.Loaded() && brushView && brushView->selW > 0 && brushView->selH > 0) {
    const float sw = float(brushView->selW) * brushView->tileW;
    const float sh = float(brushView->selH) * brushView->tileH;
    const float left = float(brushView->selX) * brushView->tileW;
    const float top = float(brushView->selY) * brushView->tileH;
    // The selection is in cells and the picture in pixels, so both are multiplied by the tile
    // size.
    const DrawRect source{left, left + sw, top, top + sh, 1.0f};
    CRect window;
    GetWindowRect(&window);
    const DrawRect destination =
        FitRect(float(window.Width()), float(std::max<int>(window.Height(), 1)), sw, sh);
    renderer.BeginTexturedBatch(picture.view);
    renderer.AddTexturedQuad(&source, &destination, 0xFFFFFFFFu);
    renderer.FlushTexturedBatch();
  }
  renderer.Present();
}

void CBrushPreview::ReleaseImages() {
  picture.Release();
  Redraw();
}

// Registers the templates under the ids that the three constructors and the context menus use, so
// it has to run before these windows are created.
void RegisterMapCanvasTemplates() {
  DialogTemplate canvas;
  canvas.child = true;
  canvas.cx = 300;
  canvas.cy = 200;
  mfc::RegisterDialogTemplate(kMapCanvasDialogId, canvas);
  DialogTemplate brush;
  brush.caption = L"笔刷窗口";
  brush.cx = 200;
  brush.cy = 200;
  brush.resizable = true;
  mfc::RegisterDialogTemplate(kBrushWindowDialogId, brush);
  DialogTemplate preview;
  preview.child = true;
  preview.cx = 40;
  preview.cy = 40;
  mfc::RegisterDialogTemplate(kBrushPreviewDialogId, preview);

  auto item = [](UINT id, const wchar_t* caption) { return MenuItemTemplate{id, caption, 0, false, {}}; };
  const MenuItemTemplate separator{0, L"", 0, true, {}};
  MenuTemplate entity;
  // The items hang below a single top entry because OnRButtonUp shows submenu 0 of the loaded
  // menu.
  entity.items = {{0, L"实体编辑右键菜单", 0, false,
                   {item(kCmdAddEntity, L"添加实体(&A)"), item(kCmdDeleteEntity, L"删除实体(&D)"),
                    item(kCmdCopyEntityMenu, L"复制实体(&C)"), item(kCmdPasteEntityMenu, L"粘贴实体(&P)"),
                    separator, item(kCmdEditMapScript, L"编辑脚本(&S)"), separator,
                    item(kCmdTestMap, L"测试地图(&T)"), separator,
                    item(kCmdRecordEnd, L"设置录制结束点(&E)"), item(kCmdRecordInput, L"开始录制(&R)")}}};
  mfc::RegisterMenuTemplate(kEntityMenuId, entity);
  MenuTemplate empty;
  // The menu for a click with no selected entity leaves out delete, copy and the start of a
  // recording.
  empty.items = {{0, L"实体编辑右键菜单", 0, false,
                  {item(kCmdAddEntity, L"添加实体(&A)"), item(kCmdPasteEntityMenu, L"粘贴实体(&P)"),
                   separator, item(kCmdEditMapScript, L"编辑脚本(&S)"), separator,
                   item(kCmdTestMap, L"测试地图(&T)"), separator,
                   item(kCmdRecordEnd, L"设置录制结束点(&E)")}}};
  mfc::RegisterMenuTemplate(kEntityEmptyMenuId, empty);
}
