// The map editor's document: a map's name, size and named layers. Each MyMapLayer is the game's
// MapLayer record (the same settings under the same names, its tile grid and preview step count)
// plus the editor's entity key counter, selection and a TypedDataSet holding the layer's tiles
// and placed entities with their undo history. The record's own tileMap and placements stay
// empty in the editor: the data set holds them.
//
// Tiles: map cell key (y << 16) | x -> tile-set cell (pxaY << 16) | pxaX; value 0 (tile-set cell
// (0, 0)) shows nothing. Entities: entity key -> EntityLoad; keys are given from nextEntityKey,
// never reused while the map is open, and numbered 0 upwards in file order on every load.
//
// The map holds only its own cells (MapBounds): every tool and command stores a tile through
// MyMapLayer::StoreTile and places an entity through MapBounds::Clamp, and a map made smaller, or
// a layer brought in from elsewhere, is cut to the map with MyMapLayer::Crop (its history too, so
// that no undo brings a cell back). So the file never holds a tile the game leaves out of its
// grid ("超出地图范围"), nor an entity placed where no player reaches.
// Thread: the user-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "editor/assets/terrain_document.h"
#include "editor/shell/typed_data_set.h"
#include "engine/world/map_layer.h"

using EntityMap = std::unordered_map<int32_t, EntityLoad>;

// The cells of a map of w x h tiles: columns 0 .. w - 1, rows 0 .. h - 1. A side longer than
// kMaxGridSide holds kMaxGridSide cells, as the game reads it (cells beyond are left out of its
// grid with a box at every load). A side of 0 (which the game reads without a limit) holds every
// cell a key can name on it, 0 .. 65535.
struct MapBounds {
  int32_t w = 0, h = 0;
  // The cells a side holds as the game reads it; 0 for a side without a limit.
  int32_t Columns() const;
  int32_t Rows() const;
  bool Holds(int64_t x, int64_t y) const;
  // (x, y) moved onto the nearest cell of the map, each axis on its own.
  void Clamp(int32_t& x, int32_t& y) const;
};

// What lies outside a map on a layer.
struct OutsideCount {
  size_t tiles = 0, entities = 0;
  bool Any() const { return tiles > 0 || entities > 0; }
};
void* CreateEntityMap();
void* CloneEntityMap(const void* map);  // keeps the source's maximum load factor
void DestroyEntityMap(void* map);

struct MyMapLayer : MapLayer {
  static constexpr const char* kTilePart = "std::unordered_map<LONG,LONG>";
  static constexpr const char* kEntityPart = "std::unordered_map<int,EntityLoad>";

  int32_t nextEntityKey = 0;
  int32_t selectedEntity = -1;  // -1: none
  TypedDataSet dataSet;

  MyMapLayer();

  TileMap& Tiles() { return dataSet.Get<TileMap>(kTilePart); }
  const TileMap& Tiles() const { return dataSet.Get<TileMap>(kTilePart); }
  EntityMap& Entities() { return dataSet.Get<EntityMap>(kEntityPart); }
  const EntityMap& Entities() const { return dataSet.Get<EntityMap>(kEntityPart); }

  // The one way a tile is stored: a cell outside `bounds` is never stored; on a looping layer
  // every value is kept (tile-set cell (0, 0) is a real tile there), elsewhere 0 erases the cell.
  // True when the cell is the map's.
  bool StoreTile(const MapBounds& bounds, int64_t x, int64_t y, int32_t value);
  // The tiles (of any value) and entities of the current parts outside `bounds`.
  OutsideCount CountOutside(const MapBounds& bounds) const;
  // Removes every tile and entity outside `bounds` from the current parts and from every undo and
  // redo snapshot of them; returns what left the current parts.
  OutsideCount Crop(const MapBounds& bounds);

  // Rebuilds tileGrid from the tile part, numbering tiles as the game does (MapLayer::TileIndexOf
  // with `columns`, the terrain group's numbering width) and bounded by gridLimitW/gridLimitH as
  // the game's grid is: cells beyond stay in the tile part and the file, out of the grid. Returns
  // how many cells were left out.
  size_t BuildTileGrid(int32_t columns);

  // Settings, non-zero tiles (every tile on a looping layer) and entities; the name, keys, selection, grid and history take no
  // part. Floats by == (a NaN equals nothing).
  bool operator==(const MyMapLayer& other) const;
};

struct MyMap {
  std::wstring MapName;
  int32_t MapW = 0, MapH = 0;  // in 16-pixel tiles
  std::unordered_map<std::wstring, MyMapLayer> layers;

  bool operator==(const MyMap& other) const;
  MapBounds Bounds() const { return {MapW, MapH}; }
  // Sets every layer's grid limit from the map size (kMaxGridSide a side when it gives none) and
  // rebuilds its grid with the column count `columnsOf` reports for its terrain group.
  template <class ColumnsOf>
  void BuildTileGrids(ColumnsOf&& columnsOf) {
    for (auto& [name, layer] : layers) {
      SetGridLimits(layer);
      layer.BuildTileGrid(columnsOf(layer.PxaName));
    }
  }
  void SetGridLimits(MyMapLayer& layer) const;
};
