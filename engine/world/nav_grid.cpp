#include "engine/world/nav_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/world/entity_res.h"
#include "engine/world/tile_attributes.h"
#include "entity/framework/entity.h"

const NavCell kNoPathCell{};

namespace {

// Attribute sets as bit masks over the attribute's low four bits (g = a & 0x0F).
constexpr uint16_t NavBits(std::initializer_list<int> gs) {
  uint16_t m = 0;
  for (int g : gs) m = static_cast<uint16_t>(m | (1u << g));
  return m;
}

// Exits of slope cells (attributes below 64): the flood does not leave them this way.
constexpr uint16_t kNavNoExit[4] = {
    NavBits({3, 4, 5, 6, 11, 12}),   // up
    NavBits({7, 8, 9, 10, 13, 14}),  // down
    NavBits({3, 4, 7, 8, 11, 13}),   // left
    NavBits({5, 6, 9, 10, 12, 14}),  // right
};
// Lines going down-right or up-left, and lines going down-left or up-right.
constexpr uint16_t kNavBlocksFalling = NavBits({2, 3, 4, 9, 10, 11, 14});
constexpr uint16_t kNavBlocksRising = NavBits({2, 5, 6, 7, 8, 12, 13});

constexpr int kNavUp = 0, kNavDown = 1, kNavLeft = 2, kNavRight = 3;

// Float cell coordinate to int32, truncated; NaN and values beyond int32 give a value outside
// every map, so that no conversion is undefined.
int32_t NavTrunc(float v) {
  if (!(v > -2.0e9f && v < 2.0e9f)) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

float NavSign(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

}  // namespace

bool IsSolidAttribute(int a) {
  switch (a) {
    case 0x02: case 0x0F: case 0x12: case 0x1F: case 0x22: case 0x32:
    case 0x41: case 0x42: case 0x43: case 0x51: case 0x52:
      return true;
    default:
      return false;
  }
}

bool CanLeaveNavCell(int a, int direction) {
  if (a >= 64 || direction < 0 || direction > 3) return true;
  return ((kNavNoExit[direction] >> (a & 0x0F)) & 1) == 0;
}

NavGrid::NavGrid(const NavSource& source)
    : width_(source.mapWidth > 0 ? source.mapWidth : 0),
      height_(source.mapHeight > 0 ? source.mapHeight : 0),
      cellCount_(static_cast<float>(width_) * static_cast<float>(height_)),
      source_(source) {}

void NavGrid::BuildCells() {
  const size_t count = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  cells_.assign(count, 0);
  if (source_.tileGrid == nullptr || source_.attributes == nullptr) return;
  TileGridView view;
  view.tiles = source_.tileGrid->data();
  view.tileCount = source_.tileGrid->size();
  view.attributes = source_.attributes;
  view.attributeCount = source_.attributeCount;
  view.gridWidth = source_.tileGridWidth;
  for (int32_t r = 0; r < height_; ++r) {
    for (int32_t c = 0; c < width_; ++c) {
      cells_[static_cast<size_t>(r) * static_cast<size_t>(width_) + static_cast<size_t>(c)] =
          static_cast<uint8_t>(view.AttributeAt(c, r));
    }
  }
}

uint8_t NavGrid::CellAttribute(int32_t column, int32_t row) const {
  if (column < 0 || row < 0 || column >= width_ || row >= height_) return 0;
  return cells_[static_cast<size_t>(row) * static_cast<size_t>(width_) +
                static_cast<size_t>(column)];
}

const std::vector<NavCell>& NavGrid::GetDistanceField(int32_t tc, int32_t tr) {
  const uint32_t key = (static_cast<uint32_t>(tr) << 16) | (static_cast<uint32_t>(tc) & 0xFFFFu);
  auto it = fields_.find(key);
  if (it != fields_.end()) return it->second;
  std::vector<NavCell>& field = fields_[key];
  FillDistanceField(field, tc, tr);
  return field;
}

void NavGrid::FillDistanceField(std::vector<NavCell>& field, int32_t tc, int32_t tr) const {
  const size_t count = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  field.assign(count, NavCell{{0, 0, kNavUnreachable}});
  const size_t t = static_cast<size_t>(static_cast<uint16_t>(tc)) +
                   static_cast<size_t>(static_cast<uint16_t>(tr)) * static_cast<size_t>(width_);
  if (t >= count || cells_.size() != count) return;
  field[t].distance = 0;

  // Breadth first: every cell is appended at most once, when its distance first drops.
  std::vector<uint32_t> queue;
  queue.reserve(count < 4096 ? count : 4096);
  if (!IsSolidAttribute(cells_[t])) queue.push_back(static_cast<uint32_t>(t));
  const int32_t w = width_;
  const int32_t h = height_;
  for (size_t head = 0; head < queue.size(); ++head) {
    const uint32_t k = queue[head];
    const int32_t r = static_cast<int32_t>(k / static_cast<uint32_t>(w));
    const int32_t c = static_cast<int32_t>(k % static_cast<uint32_t>(w));
    const float d = field[k].distance + 1.0f;
    const int a = cells_[k];
    const struct {
      bool exists;
      int direction;
      int64_t index;
    } next[4] = {
        {r > 0, kNavUp, static_cast<int64_t>(k) - w},
        {r < h - 1, kNavDown, static_cast<int64_t>(k) + w},
        {c > 0, kNavLeft, static_cast<int64_t>(k) - 1},
        {c < w - 1, kNavRight, static_cast<int64_t>(k) + 1},
    };
    for (const auto& n : next) {
      if (!n.exists || !CanLeaveNavCell(a, n.direction)) continue;
      const size_t ni = static_cast<size_t>(n.index);
      if (IsSolidAttribute(cells_[ni])) continue;
      if (d < field[ni].distance) {
        field[ni].distance = d;
        queue.push_back(static_cast<uint32_t>(ni));
      }
    }
  }

  // Directions: toward falling distance, kept off blocked neighbours.
  for (int32_t r = 0; r < h; ++r) {
    for (int32_t c = 0; c < w; ++c) {
      NavCell& cell = field[static_cast<size_t>(r) * w + c];
      const float b = cell.distance;
      struct Side {
        float distance;
        bool blocked;
      };
      auto side = [&](bool exists, int32_t nc, int32_t nr) -> Side {
        if (!exists) return {b, false};
        const float nd = field[static_cast<size_t>(nr) * w + nc].distance;
        if (nd <= cellCount_) return {nd, false};
        return {b, true};
      };
      const Side up = side(r > 0, c, r - 1);
      const Side down = side(r < h - 1, c, r + 1);
      const Side left = side(c > 0, c - 1, r);
      const Side right = side(c < w - 1, c + 1, r);
      const float gx = left.distance - right.distance;
      const float gy = up.distance - down.distance;
      const float squared = gx * gx + gy * gy;
      float x, y;
      if (!std::isfinite(squared)) {
        x = y = std::numeric_limits<float>::quiet_NaN();
      } else {
        const float n = std::sqrt(squared);
        x = n == 0 ? 0.0f : gx / n;
        y = n == 0 ? 0.0f : gy / n;
      }
      if ((up.blocked && y < 0) || (down.blocked && y > 0)) {
        x = NavSign(x);
        y = 0;
      }
      if ((left.blocked && x < 0) || (right.blocked && x > 0)) {
        y = NavSign(y);
        x = 0;
      }
      const float u = up.distance, dn = down.distance, l = left.distance, rt = right.distance;
      if (u == dn && b != u) {
        if (b > l) {
          x = -1, y = 0;
        } else if (b > rt) {
          x = 1, y = 0;
        } else if (b == l || b == rt) {
          x = 0, y = -1;
        }
      }
      if (l == rt && b != l) {
        if (b > u) {
          x = 0, y = -1;
        } else if (b > dn) {
          x = 0, y = 1;
        } else if (b == u || b == dn) {
          x = -1, y = 0;
        }
      }
      if (u == dn && l == rt && b != l) x = -1, y = 0;
      cell.dirX = x;
      cell.dirY = y;
    }
  }
}

bool NavGrid::BlocksLine(int32_t column, int32_t row, float dx, float dy) const {
  if (column < 0 || row < 0 || column >= width_ || row >= height_) return false;
  const int a = cells_[static_cast<size_t>(row) * width_ + column];
  if (a >= 64) return false;
  const bool falling = (dx >= 0 && dy >= 0) || (dx <= 0 && dy <= 0);
  const uint16_t mask = falling ? kNavBlocksFalling : kNavBlocksRising;
  return ((mask >> (a & 0x0F)) & 1) != 0;
}

bool NavGrid::IsLineBlocked(float x0, float y0, float x1, float y1) const {
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) {
    return false;
  }
  const float dx = x1 - x0;
  const float dy = y1 - y0;
  const bool xMajor = std::fabs(dx) >= std::fabs(dy);
  const float major = xMajor ? dx : dy;
  const float minor = xMajor ? dy : dx;
  if (major == 0) return false;
  const float m = minor / major;
  const float n = 2.0f * std::fabs(major);
  const float s = major > 0 ? 0.5f : -0.5f;
  const int32_t startColumn = NavTrunc(x0), startRow = NavTrunc(y0);
  const int32_t endColumn = NavTrunc(x1), endRow = NavTrunc(y1);
  // (major, minor) offsets from the start to a cell. The half steps next to the ends touch the
  // start and end cells: those are where the looker and the target stand, and never block.
  auto blocks = [&](float fMajor, float fMinor) {
    const int32_t c = NavTrunc(xMajor ? x0 + fMajor : x0 + fMinor);
    const int32_t r = NavTrunc(xMajor ? y0 + fMinor : y0 + fMajor);
    if ((c == startColumn && r == startRow) || (c == endColumn && r == endRow)) return false;
    return BlocksLine(c, r, dx, dy);
  };
  int64_t first = 1, last = 0;
  if (!StepsInsideGrid(xMajor, x0, y0, s, m, n, &first, &last)) return false;
  for (int64_t i = first; i <= last; ++i) {
    const float f = static_cast<float>(i) * s;
    const float g = f * m;
    const bool half = std::fabs(g - std::floor(g)) == 0.5f;
    if (i % 2 == 1) {
      if (half) continue;
      if (blocks(std::ceil(f), std::round(g)) || blocks(std::floor(f), std::round(g))) return true;
    } else if (half) {
      if (blocks(std::round(f), std::ceil(g)) || blocks(std::round(f), std::floor(g))) return true;
    } else if (blocks(std::round(f), std::round(g))) {
      return true;
    }
  }
  return false;
}

bool NavGrid::StepsInsideGrid(bool xMajor, float x0, float y0, float s, float m, float n,
                              int64_t* first, int64_t* last) const {
  // Half step i tests cells whose major offset lies between floor(f) and ceil(f) and whose minor
  // offset lies between floor(g) and ceil(g) (f = i * s, g = f * m), summed with the start in
  // float as the test sums them. Each of these sums is a monotone function of i (float rounding
  // keeps order), so each of the four bounds of the grid holds on a prefix or a suffix of the
  // steps, and the steps that may test a cell inside the grid are one run: found by bisection,
  // the walk costs the cells of the grid on the line, wherever the ends lie.
  const float major0 = xMajor ? x0 : y0;
  const float minor0 = xMajor ? y0 : x0;
  const float majorSize = static_cast<float>(xMajor ? width_ : height_);
  const float minorSize = static_cast<float>(xMajor ? height_ : width_);
  auto f = [s](int64_t i) { return static_cast<float>(i) * s; };
  // A cell coordinate v (a whole number) is inside when v > -1 and v < size.
  auto majorHigh = [&](int64_t i) { return major0 + std::ceil(f(i)) > -1.0f; };
  auto majorLow = [&](int64_t i) { return major0 + std::floor(f(i)) < majorSize; };
  auto minorHigh = [&](int64_t i) { return minor0 + std::ceil(f(i) * m) > -1.0f; };
  auto minorLow = [&](int64_t i) { return minor0 + std::floor(f(i) * m) < minorSize; };
  // The last step: the largest i with float(i) < n (a run of i from 1), bounded for lines whose
  // length is beyond every map.
  constexpr int64_t kLimit = int64_t(1) << 62;
  auto beforeEnd = [n](int64_t i) { return static_cast<float>(i) < n; };
  if (!beforeEnd(1)) return false;
  int64_t lo = 1, hi = kLimit;
  if (!beforeEnd(hi)) {
    // beforeEnd(lo) holds, beforeEnd(hi) does not.
    while (hi - lo > 1) {
      const int64_t mid = lo + (hi - lo) / 2;
      (beforeEnd(mid) ? lo : hi) = mid;
    }
    hi = lo;
  }
  lo = 1;
  // Narrows [lo, hi] to the steps where `holds` is true (it holds on a prefix or a suffix); false
  // when no step is left. Generic, so that no bound is wrapped in a type-erased (allocating) call.
  auto narrow = [&](const auto& holds) {
    const bool atLo = holds(lo), atHi = holds(hi);
    if (atLo && atHi) return true;
    if (!atLo && !atHi) return false;
    int64_t a = lo, b = hi;  // holds(a) == atLo, holds(b) == atHi
    while (b - a > 1) {
      const int64_t mid = a + (b - a) / 2;
      (holds(mid) == atLo ? a : b) = mid;
    }
    if (atLo) {
      hi = a;
    } else {
      lo = b;
    }
    return lo <= hi;
  };
  if (!narrow(majorHigh) || !narrow(majorLow) || !narrow(minorHigh) || !narrow(minorLow)) {
    return false;
  }
  // Beyond 2^24 half steps floats repeat the same offsets for runs of steps; such a line (its
  // ends some 8 million cells apart) is walked for no more steps than a line across the grid.
  const int64_t budget = 2 * (int64_t(width_) + int64_t(height_)) + 8;
  *first = lo;
  *last = std::min(hi, lo + budget);
  return true;
}

const NavCell* NavGrid::FindCell(float tc, float tr, float qc, float qr) {
  const std::vector<NavCell>& field = GetDistanceField(NavTrunc(tc), NavTrunc(tr));
  if (qc >= 0 && qc < static_cast<float>(width_) && qr >= 0 && qr < static_cast<float>(height_)) {
    const size_t i = static_cast<size_t>(static_cast<uint16_t>(NavTrunc(qr))) * width_ +
                     static_cast<uint16_t>(NavTrunc(qc));
    if (i < field.size() && field[i].distance <= cellCount_) return &field[i];
  }
  return &kNoPathCell;
}

void NavGrid::BuildPassability() {
  fields_.clear();
  BuildCells();
}

void NavGridSet::BuildPassability() {
  for (auto& [layer, grid] : grids_) grid->BuildPassability();
}

bool NavGrid::TrimIfOverBudget() {
  const size_t estimate =
      static_cast<size_t>(width_) * static_cast<size_t>(height_) * 8u * fields_.size();
  if (estimate <= budget_) return false;
  fields_.clear();
  BuildCells();
  return true;
}

NavGrid* NavGridSet::Find(const void* entityLayer) {
  auto it = grids_.find(entityLayer);
  return it == grids_.end() ? nullptr : it->second.get();
}

NavGrid& NavGridSet::Get(const void* entityLayer, const NavSource& source) {
  std::unique_ptr<NavGrid>& slot = grids_[entityLayer];
  if (!slot) {
    slot = std::make_unique<NavGrid>(source);
    slot->BuildCells();
  }
  return *slot;
}

const NavCell* NavGridSet::FindPathCell(const void* entityLayer, const NavSource& source,
                                        float tc, float tr, float qc, float qr) {
  if (source.tileGrid == nullptr) return &kNoPathCell;
  return Get(entityLayer, source).FindCell(tc, tr, qc, qr);
}

bool NavGridSet::IsSightBlocked(const void* entityLayer, const NavSource& source, float x0,
                                float y0, float x1, float y1) {
  if (source.tileGrid == nullptr) return false;
  NavGrid* grid = Find(entityLayer);
  if (grid == nullptr) {
    FindPathCell(entityLayer, source, x1, y1, x0, y0);
    grid = Find(entityLayer);
  }
  return grid->IsLineBlocked(std::floor(x0), std::floor(y0), std::floor(x1), std::floor(y1));
}

void NavGridSet::Trim(const void* entityLayer) {
  if (NavGrid* grid = Find(entityLayer)) grid->TrimIfOverBudget();
}

namespace {

// The manager and the grid source of an entity; false when the entity cannot ask.
bool NavSourceOf(const Entity& e, EntityRes*& manager, NavSource& source) {
  if (e.collision.tileGrid == nullptr || e.services == nullptr ||
      e.services->EntityResContext == nullptr) {
    return false;
  }
  manager = static_cast<EntityRes*>(e.services->EntityResContext);
  source.mapLayer = e.mapLayer;
  source.tileGrid = e.collision.tileGrid;
  source.attributes = e.collision.attributeTable;
  source.attributeCount =
      e.collision.attributeCount > 0 ? static_cast<size_t>(e.collision.attributeCount) : 0;
  source.tileGridWidth = e.collision.gridWidth;
  source.mapWidth = manager->MapWidthTiles();
  source.mapHeight = manager->MapHeightTiles();
  return true;
}

}  // namespace

const PathCell* FindPathCell(std::weak_ptr<Entity> entity, float targetColumn, float targetRow,
                             float queryColumn, float queryRow) {
  const std::shared_ptr<Entity> e = entity.lock();
  EntityRes* manager = nullptr;
  NavSource source;
  if (!e || !NavSourceOf(*e, manager, source)) return &kNoPathCell;
  return manager->NavGrids().FindPathCell(e->entityLayer, source, targetColumn, targetRow,
                                          queryColumn, queryRow);
}

bool IsSightBlocked(std::weak_ptr<Entity> entity, float x0, float y0, float x1, float y1) {
  const std::shared_ptr<Entity> e = entity.lock();
  EntityRes* manager = nullptr;
  NavSource source;
  if (!e || !NavSourceOf(*e, manager, source)) return false;
  return manager->NavGrids().IsSightBlocked(e->entityLayer, source, x0, y0, x1, y1);
}
