#include "engine/world/entity_layer.h"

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

size_t QuadtreeMembers::Find(const Entity* e) const {
  if (entries_.empty()) return kEmpty;
  const size_t mask = entries_.size() - 1;
  for (size_t i = Home(e);; i = (i + 1) & mask) {
    if (entries_[i].key == e) return i;
    if (entries_[i].key == nullptr) return kEmpty;
  }
}

void QuadtreeMembers::Add(const Entity* e, int32_t handle) {
  if (const size_t at = Find(e); at != kEmpty) {
    entries_[at].handle = handle;  // vacant: the entity comes back
    ++size_;
    return;
  }
  if ((keyed_ + 1) * 2 > entries_.size()) Rebuild();
  // e is not in its probe run: the first vacant or empty slot of the run takes it.
  const size_t mask = entries_.size() - 1;
  size_t i = Home(e);
  while (entries_[i].key != nullptr && entries_[i].handle != kVacant) i = (i + 1) & mask;
  if (entries_[i].key == nullptr) ++keyed_;
  entries_[i] = Entry{e, handle};
  ++size_;
}

int32_t QuadtreeMembers::Take(const Entity* e) {
  const size_t at = Find(e);
  if (at == kEmpty || entries_[at].handle == kVacant) return Quadtree::kNoHandle;
  const int32_t handle = entries_[at].handle;
  entries_[at].handle = kVacant;
  --size_;
  return handle;
}

void QuadtreeMembers::Rebuild() {
  scratch_.clear();
  for (const Entry& entry : entries_) {
    if (entry.key != nullptr && entry.handle != kVacant) scratch_.push_back(entry);
  }
  size_t capacity = entries_.empty() ? 16 : entries_.size();
  // Members (and the one being added) within three eighths leave a quarter of the table for
  // vacant entries before the next rebuild.
  while ((scratch_.size() + 1) * 8 > capacity * 3) capacity *= 2;
  entries_.assign(capacity, Entry{});
  shift_ = 64 - __builtin_ctzll(capacity);
  const size_t mask = capacity - 1;
  for (const Entry& entry : scratch_) {
    size_t i = Home(entry.key);
    while (entries_[i].key != nullptr) i = (i + 1) & mask;
    entries_[i] = entry;
  }
  size_ = keyed_ = scratch_.size();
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
  entries_.insert(at, Entry{layer, entityLayer});
  return *entityLayer;
}

void EntityLayerMap::Clear() {
  entries_.clear();
  owned_.clear();
}
