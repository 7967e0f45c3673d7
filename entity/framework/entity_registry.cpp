/*
 * Turns a type key into a new entity by running the creator the hash map holds for it, filling the
 * map from the table beforehand.
 */
#include "entity/framework/entity_registry.h"

#include "entity/framework/entity.h"

EntityRegistry::EntityRegistry(const EntityCreatorEntry* table, size_t count)
    : table_(table), count_(count) {}

void EntityRegistry::Fill() {
  if (!map_.empty()) return;
  map_.reserve(count_);
  for (size_t i = 0; i < count_; ++i) map_.emplace(table_[i].key, table_[i].create);
}

void EntityRegistry::Create(const wchar_t* key, std::shared_ptr<Entity>& out) {
  Fill();
  // Tested before the lookup, because building the std::wstring key from a null pointer is
  // undefined.
  if (key == nullptr) {
    out.reset();
    return;
  }
  const auto found = map_.find(key);
  if (found == map_.end()) {
    out.reset();
    return;
  }
  out = found->second();
}

size_t EntityRegistry::DistinctKeys() {
  Fill();
  return map_.size();
}
