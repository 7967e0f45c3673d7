// The entities of one map layer: objects, enemies and effects (owning lists, in step order), the
// entities spawned since the last filing, and the quadtree through which entities find each
// other. Players are never in the lists; the game puts them into the main layer's quadtree with
// the same membership operations (EntityRes::InsertEntityIntoQuadtree). Effects are never in the
// quadtree.
//
// The three lists are the layer's view (entity/framework/layer_view.h): entity plug-ins read
// them in place through the entity table (service slot 41) and their entities' layer pointer, so
// their types and order are part of the plug-in boundary.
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
#include "entity/framework/layer_view.h"

struct MapLayer;

// An entity's quadtree rectangle as stored in it (left, top, right, bottom).
struct EntityQuadRect {
  QuadRect operator()(const Entity* e) const {
    return QuadRect{e->quadLeft, e->quadTop, e->quadRight - e->quadLeft, e->quadBottom - e->quadTop};
  }
};
using Quadtree = BasicQuadtree<Entity, EntityQuadRect>;

// The entities in a layer's quadtree, each with its quadtree handle, so that an entity leaves
// its node without a search. The handle is kept in the entity itself (Entity::quadMembership,
// tagged with this set's serial), so a look-up reads the entity, never a table: serials are
// never reused, so an entity that was in a set since destroyed is simply in none.
//
// An entity is a member of at most one set: it leaves one layer's tree before it joins another
// (EntityRes::AttachTileLinks and the map change see to that).
class QuadtreeMembers {
 public:
  QuadtreeMembers();
  QuadtreeMembers(const QuadtreeMembers&) = delete;
  QuadtreeMembers& operator=(const QuadtreeMembers&) = delete;

  size_t size() const { return size_; }
  size_t count(const Entity* e) const { return e->quadMembership.set == serial_ ? 1 : 0; }
  // Adds an entity that is not a member yet.
  void Add(const Entity* e, int32_t handle) {
    if (e->quadMembership.set != serial_) ++size_;
    e->quadMembership.set = serial_;
    e->quadMembership.handle = handle;
  }
  // Removes the entity; returns its handle, or Quadtree::kNoHandle when it was not a member.
  int32_t Take(const Entity* e) {
    if (e->quadMembership.set != serial_) return Quadtree::kNoHandle;
    e->quadMembership.set = 0;
    --size_;
    return e->quadMembership.handle;
  }
  // The entity's handle when it is a member, else Quadtree::kNoHandle.
  int32_t HandleOf(const Entity* e) const {
    return e->quadMembership.set == serial_ ? e->quadMembership.handle : Quadtree::kNoHandle;
  }

 private:
  uint64_t serial_;
  size_t size_ = 0;
};

// The view (objects, enemies, effects) is the first and only base: a layer and its view share
// one address, which the plug-ins' reads rely on.
class EntityLayer : public EntityLayerView {
 public:
  EntityLayer() = default;
  // Type information in every module that uses the class, as for the view.
  ~EntityLayer() override = default;

  std::vector<std::shared_ptr<Entity>> pending;  // spawned since the last filing, in order
  QuadtreeMembers members;  // the entities in the quadtree
  std::unique_ptr<Quadtree> quadtree;
  MapLayer* mapLayer = nullptr;  // the map layer whose entities these are
  // The objects, enemies and effects in the order their last step met them. The step reads ahead
  // in it to fetch the memory of the entities it is about to visit; the addresses are hints only
  // (an entity may be gone since) and are never followed.
  std::vector<const Entity*> stepOrder[3];
  // Beside each of those, the quadtree handle the entity held when its step ended (or
  // Quadtree::kNoHandle): the step fetches the tree slot an entity is about to leave from it.
  // Handles are indices, so a stale one fetches a harmless line.
  std::vector<int32_t> stepHandles[3];
  // Beside each of those, the address of the entity's list element: the step and the dead sweep
  // fetch the elements ahead of their walk from it, so that following the list's links does not
  // wait on one miss after another. Hints only, never followed.
  std::vector<const void*> stepLinks[3];

  // The list an entity of that group is filed in; null for players (group 1).
  EntityList* ListForGroup(int group);
};

// The entity layers of one manager, keyed by map layer and listed in the map's layer order
// (descending Order, file order among equals); layers of equal position keep the order in which
// they were made. Service slot 41 hands it to entity code, which walks its view (the entries, the
// first and only base) with a range-for:
//   for (auto& [mapLayer, entityLayer] : ViewOf(*table)) ...   // MapLayer*, EntityLayer*
struct EntityLayerMap : EntityLayerMapView {
  EntityLayer* Find(const MapLayer* layer) const;
  // Inserts an empty entity layer for `layer` (which must not have one yet).
  EntityLayer& Insert(MapLayer* layer);
  void Clear();

 private:
  std::vector<std::unique_ptr<EntityLayer>> owned_;
};
