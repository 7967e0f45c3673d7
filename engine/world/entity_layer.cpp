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
  if ((size_ + 1) * 2 > entries_.size()) Grow();
  const size_t mask = entries_.size() - 1;
  size_t i = Home(e);
  while (entries_[i].key != nullptr) i = (i + 1) & mask;
  entries_[i] = Entry{e, handle};
  ++size_;
}

int32_t QuadtreeMembers::Take(const Entity* e) {
  size_t hole = Find(e);
  if (hole == kEmpty) return Quadtree::kNoHandle;
  const int32_t handle = entries_[hole].handle;
  // Backward-shift deletion: later entries of the probe run that may sit in the hole move up,
  // so lookups never meet a gap inside a run.
  const size_t mask = entries_.size() - 1;
  for (size_t i = (hole + 1) & mask; entries_[i].key != nullptr; i = (i + 1) & mask) {
    const size_t home = Home(entries_[i].key);
    // The entry may fill the hole unless its home lies in (hole, i] (cyclically).
    const bool homeAfterHole = hole <= i ? (home > hole && home <= i) : (home > hole || home <= i);
    if (!homeAfterHole) {
      entries_[hole] = entries_[i];
      hole = i;
    }
  }
  entries_[hole] = Entry{};
  --size_;
  return handle;
}

void QuadtreeMembers::Grow() {
  std::vector<Entry> old = std::move(entries_);
  const size_t capacity = old.empty() ? 16 : old.size() * 2;
  entries_.assign(capacity, Entry{});
  shift_ = 64 - __builtin_ctzll(capacity);
  size_ = 0;
  for (const Entry& entry : old) {
    if (entry.key != nullptr) Add(entry.key, entry.handle);
  }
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
