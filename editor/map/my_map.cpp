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

void DestroyEntityMap(void* map) { delete static_cast<EntityMap*>(map); }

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

size_t MyMapLayer::BuildTileGrid(int32_t columns) { return BuildTileGridFrom(Tiles(), columns); }

namespace {

size_t CountNonZero(const TileMap& tiles) {
  size_t n = 0;
  for (const auto& [key, value] : tiles) n += value != 0;
  return n;
}

bool SameEntities(const EntityMap& a, const EntityMap& b) {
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
  // Tiles of value 0 show nothing and take no part. Counting both sides first lets one lookup
  // per non-zero tile decide, without building filtered copies.
  const TileMap& a = Tiles();
  const TileMap& b = o.Tiles();
  if (CountNonZero(a) != CountNonZero(b)) return false;
  for (const auto& [key, value] : a) {
    if (value == 0) continue;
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
  layer.gridLimitW = w > 0 ? w : kMaxGridSide;
  layer.gridLimitH = h > 0 ? h : kMaxGridSide;
}
