// The type registry behind a plug-in's GameCreateEntity: a constant table of {type key, creator}
// pairs and the hash map filled from it on first use.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

class Entity;

// Makes a new entity of one class with that class's defaults, in shared ownership.
using EntityCreator = std::shared_ptr<Entity> (*)();

struct EntityCreatorEntry {
  const wchar_t* key;
  EntityCreator create;
};

class EntityRegistry {
 public:
  // `table` must outlive the registry (a constant array of the plug-in).
  EntityRegistry(const EntityCreatorEntry* table, size_t count);

  // out := a new entity of `key` (exact, case-sensitive), or empty for an unknown or null key.
  // The first call fills the map in table order; a key already present keeps its first creator.
  void Create(const wchar_t* key, std::shared_ptr<Entity>& out);
  // The number of distinct keys (fills the map when needed).
  size_t DistinctKeys();

 private:
  void Fill();

  const EntityCreatorEntry* table_;
  size_t count_;
  std::unordered_map<std::wstring, EntityCreator> map_;
};
