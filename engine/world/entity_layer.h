// The entities of one map layer: objects, enemies and effects (owning lists, in step order), the
// entities spawned since the last filing, and the quadtree through which entities find each
// other. Players are never in the lists; the game puts them into the main layer's quadtree with
// the same membership operations (EntityRes::InsertEntityIntoQuadtree). Effects are never in the
// quadtree.
//
// The three lists are read in place by entity plug-ins through the entity table (service slot
// 41), so their types and order are part of the plug-in boundary.
//
// Ownership: the lists and the pending array own their entities; the quadtree and the member
// set hold plain addresses of entities that the lists (or the player list) own.
// Thread: game thread only.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "engine/world/quadtree.h"
#include "entity/framework/entity.h"

struct MapLayer;

// An entity's quadtree rectangle as stored in it (left, top, right, bottom).
struct EntityQuadRect {
  QuadRect operator()(const Entity* e) const {
    return QuadRect{e->quadLeft, e->quadTop, e->quadRight - e->quadLeft, e->quadBottom - e->quadTop};
  }
};
using Quadtree = BasicQuadtree<Entity, EntityQuadRect>;

// The entities in a layer's quadtree, each with its quadtree handle, so that an entity leaves
// its node without a search. Open addressing keyed by the mixed address, linear probing.
//
// An entity that leaves keeps its entry, marked vacant: the list step takes every entity out and
// puts it back within its own step, and the second visit then finds the entry in the same cache
// line instead of probing again. Vacant entries of entities that do not come back (dead ones)
// are dropped when they would fill the table; the table grows with the largest crowd and never
// shrinks, so a warm layer allocates nothing.
class QuadtreeMembers {
 public:
  size_t size() const { return size_; }
  size_t count(const Entity* e) const {
    const size_t i = Find(e);
    return i != kEmpty && entries_[i].handle != kVacant ? 1 : 0;
  }
  // Adds an entity that is not a member yet.
  void Add(const Entity* e, int32_t handle);
  // Removes the entity; returns its handle, or Quadtree::kNoHandle when it was not a member.
  int32_t Take(const Entity* e);
  // A hint that e is about to be looked up (e need not be a live entity: only its address is
  // used).
  void Prefetch(const Entity* e) const {
    if (!entries_.empty()) __builtin_prefetch(&entries_[Home(e)]);
  }
  // The entity's handle when it is a member, else Quadtree::kNoHandle; e need not be live.
  int32_t HandleOf(const Entity* e) const {
    const size_t i = Find(e);
    return i == kEmpty ? kVacant : entries_[i].handle;
  }
  // Slots of the table (for tests: vacant entries must not make it grow without bound).
  size_t capacity() const { return entries_.size(); }

 private:
  static constexpr int32_t kVacant = Quadtree::kNoHandle;  // the entry's entity left the tree
  struct Entry {
    const Entity* key = nullptr;  // null: an empty slot, which ends a probe run
    int32_t handle = kVacant;
  };
  static constexpr size_t kEmpty = ~size_t(0);
  size_t Home(const Entity* e) const {
    // Mixed before the multiply: entities made one after another lie at nearly even strides,
    // and a multiply alone lines such addresses up into long probe runs for some strides.
    uint64_t k = uint64_t(reinterpret_cast<uintptr_t>(e));
    k ^= k >> 33;
    k *= 0xFF51AFD7ED558CCDull;
    k ^= k >> 33;
    return size_t((k * 0x9E3779B97F4A7C15ull) >> shift_);
  }
  size_t Find(const Entity* e) const;  // the entry's index (member or vacant), or kEmpty
  // Re-enters the members without their vacant entries, in a table grown when members alone
  // would fill more than three eighths of it.
  void Rebuild();

  std::vector<Entry> entries_;  // a power of two long, at most half of it keyed
  std::vector<Entry> scratch_;  // the members during Rebuild, kept to spare an allocation
  size_t size_ = 0;             // members
  size_t keyed_ = 0;            // members and vacant entries
  int shift_ = 64;
};

using EntityList = std::list<std::shared_ptr<Entity>>;

class EntityLayer {
 public:
  EntityLayer() = default;
  // Defined here, so that the class's type information lives in every module that uses it: the
  // plug-ins too, whose sanitizer builds check member access against it.
  virtual ~EntityLayer() = default;
  EntityLayer(const EntityLayer&) = delete;
  EntityLayer& operator=(const EntityLayer&) = delete;

  EntityList objects;  // group 0 and every group other than 1, 2 and 3
  EntityList enemies;  // group 2
  EntityList effects;  // group 3
  std::vector<std::shared_ptr<Entity>> pending;  // spawned since the last filing, in order
  QuadtreeMembers members;  // the entities in the quadtree
  std::unique_ptr<Quadtree> quadtree;
  MapLayer* mapLayer = nullptr;  // the map layer whose entities these are
  // The objects, enemies and effects in the order their last step met them. The step reads ahead
  // in it to fetch the memory of the entities it is about to visit; the addresses are hints only
  // (an entity may be gone since) and are never followed.
  std::vector<const Entity*> stepOrder[3];

  // The list an entity of that group is filed in; null for players (group 1).
  EntityList* ListForGroup(int group);
};

// The entity layers of one manager, keyed by map layer and listed in the map's layer order
// (descending Order, file order among equals); layers of equal position keep the order in which
// they were made. Service slot 41 hands it to entity code, which walks it with a range-for:
//   for (auto& [mapLayer, entityLayer] : *table) ...   // mapLayer: MapLayer*, entityLayer: EntityLayer*
struct EntityLayerMap {
  using Entry = std::pair<MapLayer*, EntityLayer*>;

  EntityLayer* Find(const MapLayer* layer) const;
  // Inserts an empty entity layer for `layer` (which must not have one yet).
  EntityLayer& Insert(MapLayer* layer);
  void Clear();
  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }
  std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
  std::vector<std::unique_ptr<EntityLayer>> owned_;
};
