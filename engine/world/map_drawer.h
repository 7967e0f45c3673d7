// MapDrawer: the tile work of stage drawing. Draws a layer's back tiles (attributes 0, 64, 96-103
// and 112-119, drawn behind the layer's entities) and front tiles (all others) from its tile set,
// the looping background layers with their scroll offsets, the tile-attribute overlay of the
// debug view and the room-name texture.
//
// Every layer's tiles are one textured batch; only the cells inside the view (with two cells of
// margin) are visited. Camera positions are snapped to whole window pixels (floor(camera * s)).
// The moving attributes (96-103, 112-119) show a window of the 2 x 2 tiles below the tile, moved
// by the tile phases of the stage drawer.
//
// Ownership: renderer, view, map and tile-set cache are the owner's and outlive the drawer; the
// drawer owns its tile-set picture caches and the room-name texture. Thread: renderer's thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/my_dx11_renderer.h"
#include "engine/render/picture_cache.h"
#include "engine/world/entity_res.h"
#include "engine/world/game_map.h"
#include "engine/world/map_layer.h"
#include "engine/world/pxa_data.h"

// Textured draws of tile layers since the last reset (read by tests and benchmarks).
struct MapDrawCounters {
  uint64_t tileBatches = 0;
  uint64_t tiles = 0;
  uint64_t loopCells = 0;  // cells of looping layers looked up (at most those in the view)
};

class MapDrawer {
 public:
  MapDrawer(MyDX11Renderer& renderer, EntityView& view, const GameMap& map, PxaCache& tileSets);
  virtual ~MapDrawer();
  MapDrawer(const MapDrawer&) = delete;
  MapDrawer& operator=(const MapDrawer&) = delete;

  void DrawBackTiles(const MapLayer& layer, float phaseX, float phaseY);
  void DrawFrontTiles(const MapLayer& layer);
  // `a`: interpolation fraction between the last two scroll offsets.
  void DrawLoopLayer(const MapLayer& layer, float a);
  // Once per world step for every visible LayerType 2 layer; `stepCount` the steps since reset.
  static void UpdateLoopScroll(MapLayer& layer, float stepCount);
  void DrawTileAttributes(const MapLayer& layer);

  // The room name and the font that shows it ("SetHQFont"); RebuildRoomNameTexture makes the
  // white text texture at 12 points times the view scale (nothing while the name is empty).
  void SetRoomName(const std::wstring& name) { roomName_ = name; }
  void SetRoomNameFont(const std::string& utf8FontName) { roomNameFont_ = utf8FontName; }
  void RebuildRoomNameTexture();
  const CachedTexture& RoomNameTexture() const { return roomNameTexture_; }

  // The view refresh: scaled tile-set pictures are made again at the new scale.
  void ClearScaledTileSets() { scaledTileSets_.clear(); }

  const MapDrawCounters& Counters() const { return counters_; }
  void ResetCounters() { counters_ = MapDrawCounters{}; }

 private:
  struct TilePicture {
    const PxaData* tiles = nullptr;
    const CachedTexture* picture = nullptr;
    float sx = 1.0f, sy = 1.0f;  // source scale (InterArea)
  };
  TilePicture PictureOf(const MapLayer& layer);
  void DrawTiles(const MapLayer& layer, bool back, float phaseX, float phaseY);
  void SetScissor(int32_t left, int32_t top, int32_t right, int32_t bottom);
  void ResetScissor();
  void ApplyClipZone(const MapLayer& layer, float cameraX, float cameraY);
  void AddCell(const TilePicture& p, float sourceColumn, float sourceRow, float left, float top,
               uint32_t color);

  MyDX11Renderer& renderer_;
  EntityView& view_;
  const GameMap& map_;
  PxaCache& tileSets_;
  PictureCache tileSetPictures_, scaledTileSets_;
  std::wstring roomName_;
  std::string roomNameFont_;
  CachedTexture roomNameTexture_;
  MapDrawCounters counters_;
};
