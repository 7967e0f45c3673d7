/*
 * Turns map layers into textured quads placed in window pixels. Normal layers are drawn from their
 * dense tile grid, limited to the cells near the view, in a back pass and a front pass that share
 * one routine; looping layers are drawn from their sparse tile map, whose bounding box is the
 * pattern that repeats. Both paths get tile data and picture together, then fill one batch between
 * its begin and its flush, with any scissor in force around it. Looping layers also depend on the
 * scroll update of each world step, which leaves two offsets in the layer for drawing to
 * interpolate between. The room name is composed separately on the CPU and uploaded as one
 * texture.
 */
#include "engine/world/map_drawer.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/resource/parallax.h"
#include "engine/world/parallax_camera.h"
#include "platform/image/font.h"
#include "platform/win32/text.h"

namespace {

constexpr wchar_t kTileSetPattern[] = L"./data/pxa/%ls.webp";

// Must cover every attribute that the switch in DrawTiles moves: the front pass gets phases of 0,
// so a moving attribute left out here would stand still.
bool IsBackAttribute(int g) {
  return g == 0 || g == 64 || (g >= 96 && g <= 103) || (g >= 112 && g <= 119);
}

// Bounding box of the cells of a tile map; false when it has none.
bool PatternBox(const MapLayer& layer, int32_t& minX, int32_t& minY, int32_t& maxX,
                int32_t& maxY) {
  // Callers return on false, so the pattern extents they divide by are always at least 1.
  if (layer.tileMap.empty()) return false;
  minX = minY = INT32_MAX;
  maxX = maxY = INT32_MIN;
  for (const auto& [key, value] : layer.tileMap) {
    const int32_t x = CellKeyX(key), y = CellKeyY(key);
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  }
  return true;
}

// The camera a layer's tiles are drawn with: the parallax camera for LayerType 1.
void LayerCamera(const MapLayer& layer, const EntityView& view, float& x, float& y) {
  x = view.cameraX;
  y = view.cameraY;
  ApplyParallaxCamera(layer, x, y);
}

// Calls fn(column, row, tile index) for every non-empty cell of the layer's grid inside the view
// of camera (x, y), with two cells of margin.
template <class Fn>
void ForEachVisibleCell(const MapLayer& layer, const EntityView& view, float x, float y, Fn&& fn) {
  const float s = view.scale;
  // The camera is in map units (16 per cell) and the view size in window pixels, hence the
  // division by the scale. With width 640, scale 2 and x = 40 the columns run from 2 to 23, while
  // the view itself ends inside column 22. A negative camera starts at cell 0.
  const int32_t r0 = int32_t(std::max(y / 16.0f, 0.0f));
  const int32_t rEnd = int32_t(view.height / (16.0f * s) + y / 16.0f + 2.0f);
  const int32_t c0 = int32_t(std::max(x / 16.0f, 0.0f));
  const int32_t cEnd = int32_t(view.width / (16.0f * s) + x / 16.0f + 2.0f);
  for (int32_t r = r0; r < rEnd && r < layer.gridHeight; ++r) {
    for (int32_t c = c0; c < cEnd && c < layer.gridWidth; ++c) {
      const size_t index = size_t(c) + size_t(r) * size_t(layer.gridWidth);
      if (index >= layer.tileGrid.size() || layer.tileGrid[index] == 0) continue;
      fn(c, r, layer.tileGrid[index]);
    }
  }
}

// The % operator keeps the sign of its left side: -1 % 3 is -1, which becomes 2 here. b must be
// above 0.
int64_t PositiveMod(int64_t a, int64_t b) {
  const int64_t m = a % b;
  return m < 0 ? m + b : m;
}

// Where a looping layer's walk over rows [rBegin, rEnd) and columns [cBegin, cEnd) stops: the
// first cell in walk order with c + r * mapW >= limit. Row rEnd (never reached) when none does.
struct LoopStop {
  int64_t row, column;
};
// Solves for the stop instead of walking to it. With mapW 10, limit 50, rows from 0 and columns 0
// to 13, need is 37 and the first row is 4: row 3 ends at 13 + 30 = 43, row 4 reaches 50 at column
// 10, so the stop is (4, 10).
LoopStop FindLoopStop(int64_t rBegin, int64_t rEnd, int64_t cBegin, int64_t cEnd, int64_t mapW,
                      int64_t limit) {
  const LoopStop none{rEnd, cEnd};
  if (cBegin >= cEnd || rBegin >= rEnd) return none;
  // A row holds the stop when its last cell reaches the limit. With mapW > 0 that holds from some
  // row on; with mapW <= 0 it holds in the first row or in none.
  const int64_t cLast = cEnd - 1;
  int64_t row;
  if (mapW > 0) {
    const int64_t need = limit - cLast;  // r * mapW >= need
    // Integer division drops the fraction toward zero, which is already the ceiling for a negative
    // need; only a positive one has to be rounded up.
    const int64_t first = need > 0 ? (need + mapW - 1) / mapW : need / mapW;  // ceiling
    row = std::max(rBegin, first);
  } else {
    row = cLast + rBegin * mapW >= limit ? rBegin : rEnd;
  }
  if (row >= rEnd) return none;
  return {row, std::max(cBegin, limit - row * mapW)};
}

}  // namespace

MapDrawer::MapDrawer(MyDX11Renderer& renderer, EntityView& view, const GameMap& map,
                     PxaCache& tileSets)
    : renderer_(renderer), view_(view), map_(map), tileSets_(tileSets) {}

MapDrawer::~MapDrawer() = default;

// Leaves picture null when the layer names no tile set, and callers must test for that before
// drawing. For InterArea sets the picture is resampled so that one tile measures exactly 16 *
// scale pixels; sx and sy then convert tile-set pixels to pixels of that picture. A 32-pixel tile
// at scale 1 gives 0.5. Other sets keep their own size and a factor of 1.
MapDrawer::TilePicture MapDrawer::PictureOf(const MapLayer& layer) {
  TilePicture p;
  if (layer.PxaName.empty()) return p;
  p.tiles = &tileSets_.Get(layer.PxaName);
  const float s = view_.scale;
  if (p.tiles->InterArea) {
    p.sx = 16.0f * s / float(p.tiles->TileW);
    p.sy = 16.0f * s / float(p.tiles->TileH);
    p.picture = LoadCachedScaledImage(renderer_, kTileSetPattern, layer.PxaName, scaledTileSets_,
                                      p.sx, p.sy);
  } else {
    p.picture = LoadCachedImage(renderer_, kTileSetPattern, layer.PxaName, tileSetPictures_);
  }
  return p;
}

void MapDrawer::SetScissor(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  renderer_.SetScissor(left, top, right, bottom);
}

void MapDrawer::ResetScissor() {
  renderer_.ResetScissor();
}

void MapDrawer::ApplyClipZone(const MapLayer& layer, float x, float y) {
  const float s = view_.scale;
  // Rounded down just as the tile positions are, so the zone's edges stay on the tile edges. At
  // scale 2 and x = 10.3, fx is 20; a ClipLeft of 16 gives pixel 12, where column 1 also starts.
  const float fx = std::floor(s * x), fy = std::floor(s * y);
  SetScissor(int32_t(s * layer.ClipLeft - fx), int32_t(s * layer.ClipUp - fy),
             int32_t(s * layer.ClipRight - fx), int32_t(s * layer.ClipDown - fy));
}

// The source column and row may be fractional: a moving tile then samples across the borders of
// neighbouring tiles. The destination is always one full cell, whatever the tile set's tile size.
void MapDrawer::AddCell(const TilePicture& p, float column, float row, float left, float top,
                        uint32_t color) {
  const float tw = float(p.tiles->TileW), th = float(p.tiles->TileH);
  DrawRect source{column * tw * p.sx, (column + 1.0f) * tw * p.sx, row * th * p.sy,
                  (row + 1.0f) * th * p.sy, 1.0f};
  const float side = 16.0f * view_.scale;
  const DrawRect destination{left, left + side, top, top + side, 1.0f};
  renderer_.AddTexturedQuad(&source, &destination, color);
  ++counters_.tiles;
}

void MapDrawer::DrawBackTiles(const MapLayer& layer, float phaseX, float phaseY) {
  DrawTiles(layer, true, phaseX, phaseY);
}

void MapDrawer::DrawFrontTiles(const MapLayer& layer) { DrawTiles(layer, false, 0.0f, 0.0f); }

void MapDrawer::DrawTiles(const MapLayer& layer, bool back, float px, float py) {
  float x, y;
  LayerCamera(layer, view_, x, y);
  const TilePicture p = PictureOf(layer);
  // Leaves before the scissor is set, so no clip zone stays behind for the next layer.
  if (!p.picture || !p.picture->srv) return;  // a missing picture draws nothing
  if (layer.EnableClipZone) ApplyClipZone(layer, x, y);
  const float s = view_.scale;
  const float ox = std::floor(x * s), oy = std::floor(y * s);
  // At least 1, because the tile index is divided by it below.
  const int32_t gw = std::max(p.tiles->gridWidth, 1);
  renderer_.BeginTexturedBatch(p.picture->srv);
  ForEachVisibleCell(layer, view_, x, y, [&](int32_t c, int32_t r, int32_t t) {
    const int g = p.tiles->AttributeOf(t);
    if (IsBackAttribute(g) != back) return;
    float C = float(t % gw), R = float(t / gw);
    // The moving attributes start from the 2 x 2 block one row below the tile. Even codes slide
    // the window along one axis with px, odd codes diagonally with py; phases from 0 to 1 keep it
    // inside the block. A tile at column 3, row 2 with attribute 101 and py = 0.25 samples from
    // column 3.25, row 3.75: the window goes right and up, so the picture seems to go left and
    // down.
    switch (g) {
      case 96: case 112: C += px; R += 1; break;
      case 97: case 113: C += py; R += 1 + py; break;
      case 98: case 114: R += 1 + px; break;
      case 99: case 115: C += 1 - py; R += 1 + py; break;
      case 100: case 116: C += 1 - px; R += 1; break;
      case 101: case 117: C += py; R += 2 - py; break;
      case 102: case 118: R += 2 - px; break;
      case 103: case 119: C += 1 - py; R += 2 - py; break;
      default: break;
    }
    AddCell(p, C, R, float(c) * 16.0f * s - ox, float(r) * 16.0f * s - oy, layer.Color);
  });
  if (!renderer_.texturedVertices.empty()) ++counters_.tileBatches;
  // Flushed before the scissor is reset, so that the gathered quads are drawn while the clip zone
  // still applies.
  renderer_.FlushTexturedBatch();
  if (layer.EnableClipZone) ResetScissor();
}

void MapDrawer::DrawLoopLayer(const MapLayer& layer, float a) {
  int32_t minX, minY, maxX, maxY;
  if (!PatternBox(layer, minX, minY, maxX, maxY)) return;
  const TilePicture p = PictureOf(layer);
  if (!p.picture || !p.picture->srv) return;
  const int32_t E = maxX - minX + 1, D = maxY - minY + 1;
  const float P = ParallaxScale(layer.Far);
  const float s = view_.scale, W = view_.width, H = view_.height;
  const float x = view_.cameraX, y = view_.cameraY;
  const int32_t mapW = map_.MapW(), mapH = map_.MapH();
  if (layer.EnableClipZone) {
    ApplyClipZone(layer, (x + layer.OffX) * P, (y + layer.OffY) * P);
  } else {
    // Without a clip zone the pattern is confined to the map's rectangle. That rectangle follows
    // the plain camera, not the parallax one, and gets one extra pixel at the right and bottom.
    SetScissor(int32_t(-x * s), int32_t(-y * s), int32_t(float(mapW) * 16.0f * s + 1.0f - x * s),
               int32_t(float(mapH) * 16.0f * s + 1.0f - y * s));
  }
  // The offset is subtracted from the camera, so a growing offset moves the pattern right and
  // down.
  const float ox = layer.loopPrevX + (layer.loopX - layer.loopPrevX) * a;
  const float oy = layer.loopPrevY + (layer.loopY - layer.loopPrevY) * a;
  float vx = x * P - ox, vy = y * P - oy;
  const float viewW = W / s, viewH = H / s;
  const float mapPixW = float(mapW) * 16.0f, mapPixH = float(mapH) * 16.0f;
  // A layer that loops along one axis is aligned on the other. With a view 240 high, a map 160
  // high gives vy -= 40, which centres it; a map 480 high with LoopNeg gives vy += 240, so at
  // camera 0 the map's bottom row sits at the bottom of the view.
  if (layer.LoopH && !layer.LoopV) {
    if (viewH > mapPixH) vy -= (viewH - mapPixH) / 2.0f;
    else if (layer.LoopNeg) vy += mapPixH - viewH;
  } else if (layer.LoopV && !layer.LoopH) {
    if (viewW > mapPixW) vx -= (viewW - mapPixW) / 2.0f;
    else if (layer.LoopNeg) vx += mapPixW - viewW;
  }
  const float fx = std::floor(vx * s), fy = std::floor(vy * s);
  renderer_.BeginTexturedBatch(p.picture->srv);
  // (px, py) chooses the cell of the pattern, (c, r) the place where this repeat of it is drawn.
  // Holes in the pattern draw nothing.
  auto drawPatternCell = [&](int32_t px, int32_t py, int64_t c, int64_t r) {
    auto it = layer.tileMap.find(MakeCellKey(px, py));
    if (it == layer.tileMap.end()) return;
    AddCell(p, float(CellKeyX(it->second)), float(CellKeyY(it->second)), float(c) * 16.0f * s - fx,
            float(r) * 16.0f * s - fy, layer.Color);
  };
  if (!layer.LoopH && !layer.LoopV) {
    for (const auto& [key, value] : layer.tileMap) {
      drawPatternCell(CellKeyX(key), CellKeyY(key), CellKeyX(key), CellKeyY(key));
    }
  } else {
    const int64_t limit = int64_t(mapW) * int64_t(mapH);
    int64_t rBegin = minY, rEnd = int64_t(maxY) + 1, cBegin = minX, cEnd = int64_t(maxX) + 1;
    // A looping axis starts one whole pattern before the view; the other axis keeps the pattern's
    // own bounds. These starts also decide where the walk stops, so they cannot be trimmed to the
    // view before FindLoopStop.
    if (layer.LoopV) {
      rBegin = int64_t(std::max(vy / 16.0f, 0.0f)) - D;
      rEnd = int64_t(H / (16.0f * s) + vy / 16.0f + 2.0f);
    }
    if (layer.LoopH) {
      cBegin = int64_t(std::max(vx / 16.0f, 0.0f)) - E;
      cEnd = int64_t(W / (16.0f * s) + vx / 16.0f + 2.0f);
    }
    // The walk goes row by row from rBegin, each row from cBegin, and ends for good at the first
    // cell with c + r * MapW >= MapW * MapH. A pattern (or one stray cell) far from the origin
    // makes that walk billions of cells long, nearly all of them off the target, so the stop is
    // found by arithmetic and only the cells whose squares reach the target are visited: the
    // picture is the same, the work is bounded by the view.
    const LoopStop stop = FindLoopStop(rBegin, rEnd, cBegin, cEnd, mapW, limit);
    const double side = 16.0 * double(s);
    // The render target can be larger than the view, and cells that reach only the rest of it
    // still count as visible.
    const double targetW = std::max(double(W), double(renderer_.targetWidth));
    const double targetH = std::max(double(H), double(renderer_.targetHeight));
    // Cell c covers c * side - fx .. (c + 1) * side - fx: it reaches the target from column
    // floor(fx / side) on and until ceil((fx + width) / side); rows likewise.
    const int64_t rFirst = std::max(rBegin, int64_t(std::floor(double(fy) / side)));
    // The stop row is included, since its cells before stop.column are still drawn; without a
    // stop, rEnd is the bound.
    const int64_t rUntil = std::min({rEnd, stop.row + 1,
                                     int64_t(std::ceil((double(fy) + targetH) / side))});
    const int64_t cFirst = std::max(cBegin, int64_t(std::floor(double(fx) / side)));
    const int64_t cVisibleEnd = int64_t(std::ceil((double(fx) + targetW) / side));
    for (int64_t r = rFirst; r < rUntil; ++r) {
      const int64_t cUntil = std::min(r == stop.row ? stop.column : cEnd, cVisibleEnd);
      for (int64_t c = cFirst; c < cUntil; ++c) {
        ++counters_.loopCells;
        // Wraps the cell back into the pattern. With columns 2 to 4 (E = 3), c = 0 takes column 3,
        // c = 1 column 4 and c = 2 column 2.
        const int64_t px = layer.LoopH ? minX + PositiveMod(c - minX, E) : c;
        const int64_t py = layer.LoopV ? minY + PositiveMod(r - minY, D) : r;
        drawPatternCell(int32_t(px), int32_t(py), c, r);
      }
    }
  }
  if (!renderer_.texturedVertices.empty()) ++counters_.tileBatches;
  renderer_.FlushTexturedBatch();
  ResetScissor();
}

void MapDrawer::UpdateLoopScroll(MapLayer& layer, float n) {
  int32_t minX, minY, maxX, maxY;
  if (!PatternBox(layer, minX, minY, maxX, maxY)) return;
  // The length of the previous step, taken before the offsets are overwritten; the wrap handling
  // below needs it.
  layer.loopStepX = std::fabs(layer.loopX - layer.loopPrevX);
  layer.loopStepY = std::fabs(layer.loopY - layer.loopPrevY);
  const float oldX = layer.loopX, oldY = layer.loopY;
  layer.loopPrevX = oldX;
  layer.loopPrevY = oldY;
  // The previous offset is kept for this one step, so a layer that stops looping glides back to 0
  // instead of jumping.
  if (!layer.LoopH && !layer.LoopV) {
    layer.loopX = layer.loopY = 0.0f;
    return;
  }
  const float twoA = ParallaxScale(layer.Far);
  const float w = float(maxX - minX + 1) * 16.0f, h = float(maxY - minY + 1) * 16.0f;
  const float dx = layer.SpeedH * n * twoA, dy = layer.SpeedV * n * twoA;
  // Computed from the total step count rather than added up, so rounding errors do not accumulate.
  // floor keeps the result from 0 up to the pattern size for negative speeds too: -3 with a width
  // of 64 gives 61.
  layer.loopX = dx - std::floor(dx / w) * w;
  layer.loopY = dy - std::floor(dy / h) * h;
  // When the offset wraps, the previous one is moved to the near side of it, or interpolation
  // would sweep back across the whole pattern. At 3 per step and width 64, going from 63 to 2 sets
  // the previous offset to -1, which looks the same as 63.
  if (layer.SpeedH > 0 && oldX > layer.loopX) layer.loopPrevX = layer.loopX - layer.loopStepX;
  if (layer.SpeedH < 0 && oldX < layer.loopX) layer.loopPrevX = layer.loopX + layer.loopStepX;
  if (layer.SpeedV > 0 && oldY > layer.loopY) layer.loopPrevY = layer.loopY - layer.loopStepY;
  if (layer.SpeedV < 0 && oldY < layer.loopY) layer.loopPrevY = layer.loopY + layer.loopStepY;
}

// Needs only the tile set's attributes, not its picture, and draws both back and front tiles
// without the layer's clip zone. The attribute picks the overlay cell: 67 is column 3, row 4.
void MapDrawer::DrawTileAttributes(const MapLayer& layer) {
  const CachedTexture* builtin = GetBuiltinImage(renderer_);
  if (!builtin || !builtin->srv || layer.PxaName.empty()) return;
  const PxaData& tiles = tileSets_.Get(layer.PxaName);
  float x, y;
  LayerCamera(layer, view_, x, y);
  const float s = view_.scale;
  const float ox = std::floor(x * s), oy = std::floor(y * s);
  renderer_.BeginTexturedBatch(builtin->srv);
  ForEachVisibleCell(layer, view_, x, y, [&](int32_t c, int32_t r, int32_t t) {
    const int g = tiles.AttributeOf(t);
    // The overlay picture has 16 x 16 cells whatever the tile set's tile size.
    const DrawRect source{float(g % 16) * 16.0f, float(g % 16 + 1) * 16.0f, float(g / 16) * 16.0f,
                          float(g / 16 + 1) * 16.0f, 1.0f};
    const float left = float(c) * 16.0f * s - ox, top = float(r) * 16.0f * s - oy;
    const DrawRect destination{left, left + 16.0f * s, top, top + 16.0f * s, 1.0f};
    renderer_.AddTexturedQuad(&source, &destination, 0x80FFFFFFu);
  });
  renderer_.FlushTexturedBatch();
}

void MapDrawer::RebuildRoomNameTexture() {
  // An empty name leaves the old texture in place. Past this point it is dropped first, so a
  // failure below leaves no texture rather than an outdated name.
  if (roomName_.empty()) return;
  roomNameTexture_ = CachedTexture{};
  std::shared_ptr<image::Font> font =
      renderer_.OpenFont(roomNameFont_, int(12.0f * view_.scale));
  if (!font) return;
  // The glyphs side by side on one transparent line.
  std::vector<image::DecodedImage> glyphs;
  int32_t width = 0, height = font->LineHeight();
  // Units are rendered one by one; one without a glyph is left out and takes no width.
  for (wchar_t unit : roomName_) {
    image::DecodedImage g;
    if (!font->RenderGlyph(uint16_t(unit), false, &g)) continue;
    width += g.width;
    height = std::max(height, g.height);
    glyphs.push_back(std::move(g));
  }
  if (width <= 0 || height <= 0) return;
  std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, 0);
  int32_t left = 0;
  for (const image::DecodedImage& g : glyphs) {
    for (int32_t row = 0; row < g.height; ++row) {
      // Glyph rows are packed at the glyph's own width, so each is copied into its place in the
      // wider line: with width 40, left 10 and row 2 it starts at byte (80 + 10) * 4 = 360. The
      // height is the largest of all glyphs, so no row falls outside.
      std::copy_n(&g.pixels[size_t(row) * size_t(g.width) * 4], size_t(g.width) * 4,
                  &pixels[(size_t(row) * size_t(width) + size_t(left)) * 4]);
    }
    left += g.width;
  }
  if (!renderer_.CreateTextureFromPixels(&roomNameTexture_.texture, width, height, pixels.data()))
    return;
  renderer_.CreateTextureView(roomNameTexture_.texture, &roomNameTexture_.srv);
  roomNameTexture_.width = width;
  roomNameTexture_.height = height;
}
