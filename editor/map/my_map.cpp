/*
 * Keeps a layer's tiles and entities within the map's cells and compares maps by content. The
 * constructor registers two untyped parts with the layer's data set, and the layer's methods reach
 * their maps through it. MapBounds decides what belongs to the map: a tile is judged by the cell
 * packed into its key, an entity by its own coordinates. Cropping edits the undo and redo
 * snapshots as well as the current maps, and records no step of its own.
 */
#include "editor/map/my_map.h"

#include <algorithm>

void* CreateEntityMap() { return new EntityMap(); }

void* CloneEntityMap(const void* map) {
  const EntityMap& source = *static_cast<const EntityMap*>(map);
  auto* copy = new EntityMap();
  copy->max_load_factor(source.max_load_factor());
  *copy = source;
  return copy;
}

// The set handles parts as void*, so the cast back to EntityMap is what lets delete run the map's
// destructor.
void DestroyEntityMap(void* map) { delete static_cast<EntityMap*>(map); }

// Each part name must be registered with functions of the same map type that ForEachInstance casts
// it to. A mixed-up pair would still compile, since the set sees only void*.
MyMapLayer::MyMapLayer() {
  TypeOps tiles;
  tiles.create = CreateTileMap;
  tiles.clone = CloneTileMap;
  tiles.destroy = DestroyTileMap;
  dataSet.RegisterType(kTilePart, tiles);
  TypeOps entities;
  entities.create = CreateEntityMap;
  entities.clone = CloneEntityMap;
  entities.destroy = DestroyEntityMap;
  dataSet.RegisterType(kEntityPart, entities);
}

namespace {

constexpr int64_t kLastCell = 0xFFFF;  // a key holds a column and a row of 16 bits each

int32_t KeyColumn(int32_t key) { return int32_t(uint32_t(key) & 0xFFFF); }
// The shift is made on the unsigned value: a key of row 40000 is a negative int32_t, and a signed
// shift would give row -25536.
int32_t KeyRow(int32_t key) { return int32_t(uint32_t(key) >> 16); }

bool TileOutside(const MapBounds& bounds, int32_t key) {
  return !bounds.Holds(KeyColumn(key), KeyRow(key));
}

bool EntityOutside(const MapBounds& bounds, const EntityLoad& entity) {
  return !bounds.Holds(entity.x, entity.y);
}

// Runs `f` on the current instance of a part and on every snapshot of its history.
template <class T, class F>
void ForEachInstance(TypedDataSet& set, const std::string& part, F&& f) {
  f(*static_cast<T*>(set.current.at(part)));
  for (auto* stacks : {&set.undoStacks, &set.redoStacks}) {
    const auto found = stacks->find(part);
    // A part without a stack simply has no snapshots to visit, whereas current.at above throws if
    // the part has no current instance.
    if (found == stacks->end()) continue;
    for (void* snapshot : found->second) f(*static_cast<T*>(snapshot));
  }
}

template <class Map, class Outside>
size_t EraseOutside(Map& map, Outside&& outside) {
  size_t erased = 0;
  for (auto it = map.begin(); it != map.end();) {
    if (outside(*it)) {
      // erase returns the iterator after the removed element, so the loop advances by itself only
      // past an element it keeps.
      it = map.erase(it);
      ++erased;
    } else {
      ++it;
    }
  }
  return erased;
}

}  // namespace

// A negative side counts as 0, which the callers below take as no limit.
int32_t MapBounds::Columns() const { return w > 0 ? std::min(w, kMaxGridSide) : 0; }
int32_t MapBounds::Rows() const { return h > 0 ? std::min(h, kMaxGridSide) : 0; }

bool MapBounds::Holds(int64_t x, int64_t y) const {
  // This test holds on a side without a limit too: with w = 0, column 65535 is accepted and 65536
  // is not.
  if (x < 0 || y < 0 || x > kLastCell || y > kLastCell) return false;
  return (Columns() == 0 || x < Columns()) && (Rows() == 0 || y < Rows());
}

void MapBounds::Clamp(int32_t& x, int32_t& y) const {
  // The last cell is never below 0, as std::clamp needs its low bound not above its high one. With
  // w = 40, x = 57 becomes 39 and x = -3 becomes 0.
  const int32_t lastX = Columns() > 0 ? Columns() - 1 : int32_t(kLastCell);
  const int32_t lastY = Rows() > 0 ? Rows() - 1 : int32_t(kLastCell);
  x = std::clamp(x, 0, lastX);
  y = std::clamp(y, 0, lastY);
}

bool MyMapLayer::StoreTile(const MapBounds& bounds, int64_t x, int64_t y, int32_t value) {
  if (!bounds.Holds(x, y)) return false;
  TileMap& tiles = Tiles();
  // Holds has kept both coordinates to 16 bits, so the halves cannot overlap: x = 3, y = 2 gives 2
  // * 65536 + 3 = 131075.
  const int32_t key = int32_t(uint32_t(y) << 16 | uint32_t(x));
  if (value != 0 || LayerType == kLoopingLayer)
    tiles[key] = value;
  else
    tiles.erase(key);
  return true;
}

OutsideCount MyMapLayer::CountOutside(const MapBounds& bounds) const {
  OutsideCount count;
  for (const auto& [key, value] : Tiles()) count.tiles += TileOutside(bounds, key);
  for (const auto& [key, entity] : Entities()) count.entities += EntityOutside(bounds, entity);
  return count;
}

OutsideCount MyMapLayer::Crop(const MapBounds& bounds) {
  // Counted before anything is erased, because `erased` below also includes the snapshots. The
  // result can therefore be zero although the history lost cells.
  const OutsideCount count = CountOutside(bounds);
  size_t erased = 0;
  ForEachInstance<TileMap>(dataSet, kTilePart, [&](TileMap& tiles) {
    erased += EraseOutside(tiles, [&](const auto& tile) { return TileOutside(bounds, tile.first); });
  });
  ForEachInstance<EntityMap>(dataSet, kEntityPart, [&](EntityMap& entities) {
    erased += EraseOutside(entities,
                           [&](const auto& placed) { return EntityOutside(bounds, placed.second); });
  });
  // A crop that took nothing leaves the set as it was: an earlier map size step stays fresh.
  if (erased > 0) dataSet.Touch();
  return count;
}

size_t MyMapLayer::BuildTileGrid(int32_t columns) { return BuildTileGridFrom(Tiles(), columns); }

namespace {

size_t CountNonZero(const TileMap& tiles) {
  size_t n = 0;
  for (const auto& [key, value] : tiles) n += value != 0;
  return n;
}

bool SameEntities(const EntityMap& a, const EntityMap& b) {
  // With equal sizes and unique keys, finding each entry of one map in the other is enough. The
  // entity key counts: the same entity under another key makes the layers differ.
  if (a.size() != b.size()) return false;
  for (const auto& [key, load] : a) {
    const auto it = b.find(key);
    if (it == b.end() || !(it->second == load)) return false;
  }
  return true;
}

}  // namespace

bool MyMapLayer::operator==(const MyMapLayer& o) const {
  if (!(Visiable == o.Visiable && PxaName == o.PxaName && LayerType == o.LayerType &&
        OffX == o.OffX && OffY == o.OffY && Far == o.Far && LoopH == o.LoopH &&
        LoopV == o.LoopV && LoopNeg == o.LoopNeg && SpeedH == o.SpeedH && SpeedV == o.SpeedV &&
        Order == o.Order && JumpFrame == o.JumpFrame && DayLight == o.DayLight &&
        tinyHSV_H == o.tinyHSV_H && tinyHSV_S == o.tinyHSV_S && tinyHSV_V == o.tinyHSV_V &&
        LightConst == o.LightConst && Color == o.Color && EnableClipZone == o.EnableClipZone &&
        ClipLeft == o.ClipLeft && ClipRight == o.ClipRight && ClipUp == o.ClipUp &&
        ClipDown == o.ClipDown)) {
    return false;
  }
  // Tiles of value 0 show nothing and take no part, but on a looping layer, where tile-set cell
  // (0, 0) is a tile the file holds. Counting both sides first lets one lookup per counted tile
  // decide, without building filtered copies.
  const TileMap& a = Tiles();
  const TileMap& b = o.Tiles();
  // The layer types were found equal above, so this one flag serves both sides. Without it, a
  // stored 0 equals an absent cell.
  const bool zeros = LayerType == kLoopingLayer;
  if (zeros ? a.size() != b.size() : CountNonZero(a) != CountNonZero(b)) return false;
  for (const auto& [key, value] : a) {
    if (value == 0 && !zeros) continue;
    const auto it = b.find(key);
    if (it == b.end() || it->second != value) return false;
  }
  return SameEntities(Entities(), o.Entities());
}

bool MyMap::operator==(const MyMap& other) const {
  if (MapName != other.MapName || MapW != other.MapW || MapH != other.MapH ||
      layers.size() != other.layers.size()) {
    return false;
  }
  for (const auto& [name, layer] : layers) {
    const auto it = other.layers.find(name);
    if (it == other.layers.end() || !(it->second == layer)) return false;
  }
  return true;
}

void MyMap::SetGridLimits(MyMapLayer& layer) const {
  // As the game's map reader: the map size, cut at kMaxGridSide; kMaxGridSide when none is given.
  const int32_t w = std::clamp(MapW, 0, kMaxGridSide), h = std::clamp(MapH, 0, kMaxGridSide);
  // Only the limits change here; the grid follows them at the next BuildTileGrid. A negative MapW
  // has been clamped to 0 and so also gets kMaxGridSide.
  layer.gridLimitW = w > 0 ? w : kMaxGridSide;
  layer.gridLimitH = h > 0 ? h : kMaxGridSide;
}
