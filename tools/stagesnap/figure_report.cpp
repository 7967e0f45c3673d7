#include "tools/stagesnap/figure_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/resource/json_text.h"
#include "engine/world/tile_attributes.h"

namespace {

// The main layer's rock as the entity's group meets it.
class Rock {
 public:
  Rock(StageScene& scene, int group) : group_(group) {
    for (MapLayer& layer : scene.Map().Layers()) {
      if (layer.LayerType != kMainLayer) continue;
      const TileSetLinks links = scene.LinksOf(layer);
      view_.tiles = layer.tileGrid.data();
      view_.tileCount = layer.tileGrid.size();
      view_.attributes = links.attributes;
      view_.attributeCount = size_t(std::max(links.attributeCount, 0));
      view_.gridWidth = layer.gridWidth;
      break;
    }
  }

  bool At(float x, float y) const {
    const int64_t column = int64_t(std::floor(x / kTileSize));
    const int64_t row = int64_t(std::floor(y / kTileSize));
    const TileClass& c = GetTileClass(view_.AttributeAt(column, row));
    const float cx = float(column * kTileSize), cy = float(row * kTileSize);
    switch (c.kind) {
      case TileKind::Solid:
      case TileKind::Breakable:
        return true;
      case TileKind::GroupSolid:
        return group_ >= 0 && group_ < 8 && (c.solidGroups & (1u << group_)) != 0;
      case TileKind::Slope:
      case TileKind::WaterSlope: {
        const float surface = SlopeSurfaceY(c.param, cx, cy, x);
        return GetSlopeShape(c.param).floor ? y >= surface : y <= surface;
      }
      default:
        return false;
    }
  }

  // The highest rock surface in column x from y0 down to y1 (a pixel row whose pixel is rock and
  // the one above is not); kNoSurface when none.
  float SurfaceBelow(float x, float y0, float y1) const {
    for (float y = std::floor(y0); y <= y1; y += 1.0f) {
      if (At(x, y + 0.5f) && !At(x, y - 0.5f)) return y;
    }
    return kNoSurface;
  }
  // The lowest rock bottom in column x from y0 up to y1 (y1 < y0); kNoSurface when none.
  float SurfaceAbove(float x, float y0, float y1) const {
    for (float y = std::ceil(y0); y >= y1; y -= 1.0f) {
      if (At(x, y - 0.5f) && !At(x, y + 0.5f)) return y;
    }
    return kNoSurface;
  }

 private:
  TileGridView view_;
  int group_;
};

}  // namespace

bool IsReportedFigure(const Entity& e) { return !e.hidden && e.alive && !e.isLight; }

std::string FigureReports(StageScene& scene, long update) {
  std::string out;
  for (const std::shared_ptr<Entity>& e : scene.Figures()) {
    if (e && IsReportedFigure(*e)) out += FigureReport(scene, *e, update, false);
  }
  return out;
}

std::string FigureReport(StageScene& scene, Entity& entity, long update, bool posed) {
  Entity* const e = &entity;
  const float roomW = float(scene.Map().MapW() * kTileSize);
  const float roomH = float(scene.Map().MapH() * kTileSize);
  const int w = int(scene.Width()), h = int(scene.Height());
  {
    const Rock rock(scene, e->group);
    const EntityCollision& c = e->collision;
    const float left = e->x - c.boxLeft, top = e->y - c.boxTop;
    const float right = e->x + c.boxRight, bottom = e->y + c.boxBottom;
    // A placed entity stands in the cell of its position (y - 8 .. y + 8); a part whose box lies
    // wholly above or below that cell stands or hangs by it.
    const float feet = std::max(e->y + 8.0f, bottom), head = std::min(e->y - 8.0f, top);
    float ground = kNoSurface, ceiling = kNoSurface;
    for (const float x : {left + 0.5f, (left + right) / 2.0f, right - 0.5f}) {
      const float g = rock.SurfaceBelow(x, feet - 3.0f, feet + 64.0f);
      if (g != kNoSurface && (ground == kNoSurface || g < ground)) ground = g;
      const float k = rock.SurfaceAbove(x, head + 3.0f, head - 64.0f);
      if (k != kNoSurface && (ceiling == kNoSurface || k > ceiling)) ceiling = k;
    }

    // The camera puts the entity's position at the frame's centre, on whole pixels.
    const float cameraX = std::floor(e->x) - float(w / 2), cameraY = std::floor(e->y) - float(h / 2);
    scene.Drawer().ResetCounters();
    const std::vector<uint8_t> pixels = scene.DrawAlone(*e, cameraX, cameraY);
    // What the entity asks to be seen: a sprite quad of its frame (drawn or left outside the
    // view) under a tint that is not wholly transparent, or pen geometry.
    const EntityDrawCounters& asked = scene.Drawer().Counters();
    const bool shows = ((asked.quads + asked.culledQuads > 0 || asked.shaderEntities > 0) &&
                        (e->tintColor >> 24) != 0) ||
                       asked.penDraws > 0;
    // A drawn pixel is one at least half as opaque as the entity's tint makes its figure (128 for
    // a plain figure), so that one drawn faint (a blinking, invincible player) counts its body
    // and none counts the soft rims of its edges.
    const int opaque = std::max(1, int((e->tintColor >> 24) + 1) / 2);
    long count = 0, inRock = 0, outside = 0;
    int dl = w, dt = h, dr = -1, db = -1;
    for (int py = 0; py < h && !pixels.empty(); ++py) {
      for (int px = 0; px < w; ++px) {
        if (pixels[(size_t(py) * size_t(w) + size_t(px)) * 4 + 3] < opaque) continue;
        ++count;
        dl = std::min(dl, px), dr = std::max(dr, px), dt = std::min(dt, py), db = std::max(db, py);
        const float mx = cameraX + float(px) + 0.5f, my = cameraY + float(py) + 0.5f;
        if (mx < 0 || my < 0 || mx >= roomW || my >= roomH) {
          ++outside;
        } else if (rock.At(mx, my)) {
          ++inRock;
        }
      }
    }
    char line[1280];
    const float drawn[4] = {count ? cameraX + float(dl) : 0.0f, count ? cameraY + float(dt) : 0.0f,
                            count ? cameraX + float(dr + 1) : 0.0f, count ? cameraY + float(db + 1) : 0.0f};
    std::snprintf(line, sizeof line,
                  "{\"update\": %ld, \"type\": %s, \"eid\": %s, \"placed\": %d, \"sheet\": %s, "
                  "\"animation\": %s, \"frame\": %d, \"posed\": %d, \"x\": %s, \"y\": %s, "
                  "\"box\": [%s, %s, %s, %s], \"feet\": %s, \"head\": %s, \"ground\": %s, \"ceiling\": %s, "
                  "\"pixels\": %ld, \"drawn\": [%s, %s, %s, %s], \"inRock\": %ld, \"outside\": %ld, "
                  "\"resting\": %d, \"room\": [%s, %s], \"boss\": %d, \"life\": %d, \"player\": %d, "
                  "\"shows\": %d}\n",
                  update, JsonString(scene.TypeOf(*e)).c_str(), JsonString(e->load.eid).c_str(),
                  e->hostPlaced ? 1 : 0, JsonString(e->sheet).c_str(),
                  JsonString(e->animation).c_str(), int(asked.frame), posed ? 1 : 0,
                  JsonNumber(e->x).c_str(), JsonNumber(e->y).c_str(),
                  JsonNumber(left).c_str(), JsonNumber(top).c_str(), JsonNumber(right).c_str(),
                  JsonNumber(bottom).c_str(), JsonNumber(feet).c_str(), JsonNumber(head).c_str(),
                  JsonNumber(ground).c_str(),
                  JsonNumber(ceiling).c_str(), count, JsonNumber(drawn[0]).c_str(),
                  JsonNumber(drawn[1]).c_str(), JsonNumber(drawn[2]).c_str(),
                  JsonNumber(drawn[3]).c_str(), inRock, outside, c.blockedBottom ? 1 : 0,
                  JsonNumber(roomW).c_str(),
                  JsonNumber(roomH).c_str(), scene.IsBoss(*e) ? 1 : 0, int(e->life),
                  e->group == kGroupPlayer ? 1 : 0, shows ? 1 : 0);
    return line;
  }
}
