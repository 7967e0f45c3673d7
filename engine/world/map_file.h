// Reading map files ("./data/map/<name>.pxm"): a packed container whose payload is UTF-16 XML with
// the root "Pxm", its "Layer" elements and their "ID" (tile) and "ENT" (placement) children.
//
// The reader needs no running game: it turns a path or a text into a MapFile with its layers in
// file order, each with its tile map, placement records in file order and a dense tile grid.
// Failure comes back as a status plus a message; nothing is shown here (GameMap shows the boxes).
// A clip zone given right to left or bottom to top reads with its edges in order.
// A map has at most one main layer (LayerType 0): of several, the first in the game's order
// (highest Order, then file order) stays main and the others read as parallax layers.
//
// Limits: a layer holds at most MapW x MapH tile elements (each axis taken as kMaxGridSide when
// the map gives no size), a map at most kMaxMapLayers layers and kMaxMapPlacements entity
// records. The text is counted before anything is parsed or allocated from it; a text over a
// limit reads as Damaged, with the limit in the detail.
//
// Thread: any; no shared state.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/world/map_layer.h"

inline constexpr size_t kMaxMapLayers = 1024;
inline constexpr size_t kMaxMapPlacements = 65536;

struct MapFile {
  std::wstring MapName;
  int32_t MapW = 0, MapH = 0;  // in 16-pixel tiles
  std::vector<MapLayer> layers;  // in file order
};

enum class MapReadStatus {
  Ok,
  NotFound,  // the file does not open
  Damaged,   // the packed container is damaged (header or stream), or the text is over a limit
  NoPxm,     // the payload holds no "Pxm" element (no text, broken XML, another root)
};

struct MapReadResult {
  MapReadStatus status = MapReadStatus::Ok;
  std::string detail;                 // what was wrong, for Damaged and NoPxm
  std::vector<std::wstring> warnings; // e.g. tiles left out of a layer's grid
  bool ok() const { return status == MapReadStatus::Ok; }
};

// The grid width (cells per row) of the tile set of that name; 0 when it is missing.
using TileSetWidthLookup = std::function<int32_t(const std::wstring& pxaName)>;

// Parses the XML text of a map payload. `out` is replaced only on success.
MapReadResult ParseMapText(std::wstring_view xml, MapFile& out,
                           const TileSetWidthLookup& tileSetWidth = {});
// Reads and parses a packed map file.
MapReadResult ReadMapFile(std::wstring_view path, MapFile& out,
                          const TileSetWidthLookup& tileSetWidth = {});
