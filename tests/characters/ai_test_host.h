// A host for stepping partner AIs by hand: a collecting host (tests/collecting_host.h) with the
// global entity map, an entity table whose layers the test makes (a layer named "ai_record" holds
// the route markers), touching by hit boxes over a layer's lists, spawning that adds the child, the
// event-queue test, player 1, the player index, a flag set and a sight test that reports the
// cells the test marks as walls.
#pragma once

#include <list>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/world/entity_layer.h"
#include "engine/world/map_layer.h"
#include "entity/framework/ai_route_marker.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity_registry.h"
#include "entity/framework/global_entity_map.h"
#include "entity/framework/my_char_entity.h"
#include "entity/plugin/bf_entity_tables.h"
#include "tests/collecting_host.h"

class AiTestHost : public CollectingHost<AiTestHost> {
 public:
  AiTestHost() {
    mainLayer = AddLayer(L"main");
    table.EntityResContext = this;
    table.GameContext = this;
    table.EventRunnerContext = this;
    table.GetEntityTable = [](void*) -> EntityLayerMap* { return &current->layers; };
    table.GetGlobalEntityMap = [](void*) -> GlobalEntityMap* { return &current->globals; };
    table.HasQueuedEvents = [](void*) { return current->eventsQueued; };
    table.GetPlayer1Entity = [](void*) { return current->player1; };
    table.GetPlayerIndex = [](void*, std::weak_ptr<Entity> e) {
      const std::shared_ptr<Entity> p = current->player1.lock();
      return p && e.lock() == p ? 0 : -1;
    };
    table.FlagSetContext = &flags;
    table.SpawnEntity = [](std::shared_ptr<Entity> parent, std::shared_ptr<Entity> child) {
      child->services = parent->services;
      child->entityLayer = parent->entityLayer;
      child->OnAdded(child);
      current->spawned.push_back(child);
    };
    table.QueryEntitiesTouching = [](void*, std::weak_ptr<Entity> ref, EntityLayer* layer) {
      const std::shared_ptr<Entity> e = ref.lock();
      if (!e) return;
      EntityLayer* searched = layer != nullptr ? layer : e->entityLayer;
      if (searched == nullptr) return;
      for (EntityList* list : {&searched->objects, &searched->enemies, &searched->effects}) {
        for (const std::shared_ptr<Entity>& o : *list) {
          if (o != e && Touch(*e, *o)) e->AddTouching(o);
        }
      }
    };
    table.IsSightBlocked = [](std::weak_ptr<Entity>, float, float y0, float, float y1) {
      for (float wallRow : current->wallRows) {
        if (wallRow > y0 && wallRow <= y1) return true;
      }
      return false;
    };
  }

  static bool Touch(const Entity& a, const Entity& b) {
    const EntityCollision& p = a.collision;
    const EntityCollision& q = b.collision;
    return a.x - p.boxLeft < b.x + q.boxRight && b.x - q.boxLeft < a.x + p.boxRight &&
           a.y - p.boxTop < b.y + q.boxBottom && b.y - q.boxTop < a.y + p.boxBottom;
  }

  EntityLayer* AddLayer(const std::wstring& name) {
    mapLayers.emplace_back();
    mapLayers.back().Name = name;
    EntityLayer& layer = layers.Insert(&mapLayers.back());
    layer.mapLayer = &mapLayers.back();
    return &layer;
  }

  // A playable character at (x, y), standing, registered as a global entity under `id`.
  std::shared_ptr<MyCharEntity> AddCharacter(const std::wstring& id, float x, float y) {
    auto c = std::make_shared<MyCharEntity>(kGroupPlayer);
    c->services = &table;
    c->entityLayer = mainLayer;
    c->load.name = L"test_char_" + id;
    c->globalId = id;
    c->x = c->prevX = x;
    c->y = c->prevY = y;
    c->collision.blockedBottom = 1;
    c->OnAdded(c);
    globals.insert_or_assign(id, c);
    owned.push_back(c);
    return c;
  }

  // Makes the AI of `typeKey` through the registry and adds it as the game does: the character's
  // AI controller, spawned as the character's child.
  template <class Ai>
  std::shared_ptr<Ai> AttachAi(const std::shared_ptr<MyCharEntity>& c, const wchar_t* typeKey) {
    c->aiEnabled = 1;
    std::shared_ptr<Entity> made;
    BfEntityRegistry().Create(typeKey, made);
    c->aiController = made;
    table.SpawnEntity(c, made);
    return std::dynamic_pointer_cast<Ai>(made);
  }

  // A plain entity of `typeName` in `layer`'s objects.
  std::shared_ptr<Entity> AddObject(EntityLayer* layer, const std::wstring& typeName, float x,
                                    float y) {
    auto e = std::make_shared<Entity>();
    Place(layer, e, typeName, x, y);
    return e;
  }
  // A route marker (station or marker) in `layer`.
  std::shared_ptr<AiRouteMarker> AddMarker(EntityLayer* layer, const std::wstring& typeName,
                                           float x, float y, bool facesRight = true) {
    auto m = std::make_shared<AiRouteMarker>();
    m->load.flags[kFlagLr] = facesRight ? 1 : 0;
    Place(layer, m, typeName, x, y);
    return m;
  }

  void Place(EntityLayer* layer, const std::shared_ptr<Entity>& e, const std::wstring& typeName,
             float x, float y) {
    e->services = &table;
    e->entityLayer = layer;
    e->load.name = typeName;
    e->x = e->prevX = x;
    e->y = e->prevY = y;
    e->OnAdded(e);
    layer->objects.push_back(e);
  }

  std::list<MapLayer> mapLayers;
  EntityLayerMap layers;
  EntityLayer* mainLayer = nullptr;
  GlobalEntityMap globals;
  std::vector<std::shared_ptr<Entity>> owned;
  std::weak_ptr<Entity> player1;
  std::set<std::wstring> flags;
  std::vector<float> wallRows;  // rows (in cells) whose line blocks sight downward
  bool eventsQueued = false;
};
