/*
 * Files entities by group and keeps the map-layer table sorted by list index, owning each entity
 * layer behind a stable heap address.
 */
#include "engine/world/entity_layer.h"

#include <atomic>

#include "engine/world/map_layer.h"

EntityList* EntityLayer::ListForGroup(int group) {
  switch (group) {
    case kGroupPlayer:
      return nullptr;
    case kGroupEnemy:
      return &enemies;
    case kGroupEffect:
      return &effects;
    default:
      return &objects;
  }
}

QuadtreeMembers::QuadtreeMembers() {
  static std::atomic<uint64_t> lastSerial{0};
  // The first serial is 1, so 0, which Take writes, marks an entity in no set.
  serial_ = ++lastSerial;
}

EntityLayer* EntityLayerMap::Find(const MapLayer* layer) const {
  for (const auto& [key, value] : entries_) {
    if (key == layer) return value;
  }
  return nullptr;
}

EntityLayer& EntityLayerMap::Insert(MapLayer* layer) {
  owned_.push_back(std::make_unique<EntityLayer>());
  EntityLayer* entityLayer = owned_.back().get();
  entityLayer->mapLayer = layer;
  auto at = entries_.begin();
  while (at != entries_.end() && at->first->listIndex <= layer->listIndex) ++at;
  // Equal indices go behind existing ones: inserting 2 into 1, 2, 5 gives 1, 2, 2, 5.
  entries_.insert(at, Entry{layer, entityLayer});
  return *entityLayer;
}

void EntityLayerMap::Clear() {
  entries_.clear();
  owned_.clear();
}
