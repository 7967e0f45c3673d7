// Small generated tile grids for the collision tests: by default tile index i has attribute i, so
// a cell is written with the attribute it should have.
#pragma once

#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "engine/world/map_layer.h"
#include "engine/world/tile_collision.h"

struct TileFixture {
  int32_t width, height;
  std::vector<int32_t> tiles;
  std::vector<int32_t> attributes;
  ChangedTiles changed;

  TileFixture(int32_t w, int32_t h)
      : width(w), height(h), tiles(static_cast<size_t>(w * h), 0), attributes(128) {
    std::iota(attributes.begin(), attributes.end(), 0);
  }
  void Set(int32_t c, int32_t r, int32_t tile) { tiles[static_cast<size_t>(r * width + c)] = tile; }
  int32_t At(int32_t c, int32_t r) const { return tiles[static_cast<size_t>(r * width + c)]; }
  // Rows of characters: '.' empty, '#' solid block (2), 's' slope 3 (ceiling; no exit up or left).
  static TileFixture FromRows(const std::vector<std::string>& rows) {
    TileFixture f(static_cast<int32_t>(rows[0].size()), static_cast<int32_t>(rows.size()));
    for (int32_t r = 0; r < f.height; ++r) {
      for (int32_t c = 0; c < f.width; ++c) {
        const char ch = rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
        f.Set(c, r, ch == '#' ? 2 : ch == 's' ? 3 : 0);
      }
    }
    return f;
  }
  TileMapLinks Links() {
    TileMapLinks l;
    l.view.tiles = tiles.data();
    l.view.tileCount = tiles.size();
    l.view.attributes = attributes.data();
    l.view.attributeCount = attributes.size();
    l.view.gridWidth = width;
    l.tiles = tiles.data();
    l.changed = &changed;
    return l;
  }
};
