// The shared layer view: what entity code may read of the host's layers.
//
// The host (engine/world) keeps three records that cross the plug-in boundary: the table of
// layers that service slot 41 hands out (EntityLayerMap), and the map layer and entity layer
// stored in every entity (Entity::mapLayer, Entity::entityLayer). Entity code holds them only as
// pointers to those incomplete types and reads them through ViewOf, which gives the view each of
// them is built on: a map layer's name and kind (map_layer_view.h), an entity layer's three
// lists, the table's (map layer, entity layer) pairs in the map's layer order (descending Order,
// file order among equals):
//
//   if (const EntityLayerMap* table = s->GetEntityTable(s->EntityResContext)) {
//     for (const auto& [mapLayer, entityLayer] : ViewOf(*table)) {
//       if (ViewOf(*mapLayer).LayerType != kMainLayer) continue;
//       for (const std::shared_ptr<Entity>& e : ViewOf(*entityLayer).enemies) ...
//
// Each host record derives from its view as its first and only base, so a record and its view
// share one address (engine/world/map_layer.h and entity_layer.h state the bases); the sanitizer
// build checks every read of an entity layer's view against the layer's dynamic type. The lists
// are read in place, so their types and order are part of the plug-in boundary.
//
// Ownership: the host owns every record and every list; entity code reads them and never keeps
// a list or changes one. Thread: game thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <utility>
#include <vector>

#include "entity/framework/map_layer_view.h"

class Entity;
class EntityLayer;
struct EntityLayerMap;
struct MapLayer;

// An owning list of entities in step order.
using EntityList = std::list<std::shared_ptr<Entity>>;

// What entity code reads of one entity layer: the owning lists of its objects, enemies and
// effects, each in step order. Players are in none of them.
class EntityLayerView {
 public:
  EntityLayerView() = default;
  // Defined here, so that the class's type information lives in every module that uses it: the
  // plug-ins too, whose sanitizer builds check member access against it.
  virtual ~EntityLayerView() = default;
  EntityLayerView(const EntityLayerView&) = delete;
  EntityLayerView& operator=(const EntityLayerView&) = delete;

  EntityList objects;  // group 0 and every group other than 1, 2 and 3
  EntityList enemies;  // group 2
  EntityList effects;  // group 3
};

// What entity code reads of the table of layers: its entries, walked with a range-for.
struct EntityLayerMapView {
  using Entry = std::pair<MapLayer*, EntityLayer*>;

  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }
  std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries_.end(); }

 protected:
  std::vector<Entry> entries_;
};

inline const MapLayerView& ViewOf(const MapLayer& layer) {
  return *reinterpret_cast<const MapLayerView*>(&layer);
}
inline const EntityLayerView& ViewOf(const EntityLayer& layer) {
  return *reinterpret_cast<const EntityLayerView*>(&layer);
}
inline const EntityLayerMapView& ViewOf(const EntityLayerMap& table) {
  return *reinterpret_cast<const EntityLayerMapView*>(&table);
}
