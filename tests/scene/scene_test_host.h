// A small host for the scene entity tests: a collecting host (tests/collecting_host.h) whose spawn
// service tells the child it was added and keeps it (as the game files spawned entities), camera
// quakes and screen flashes recorded, creation by name of plain entities, and one entity table
// whose layers the test fills. Steps entities as the layer step does (dead and hidden ones are skipped).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/world/entity_layer.h"
#include "engine/world/map_layer.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"
#include "platform/win32/crt_rand.h"
#include "tests/collecting_host.h"

class SceneTestHost : public CollectingHost<SceneTestHost> {
 public:
  SceneTestHost() {
    win32::CrtSrand(1);
    table.CreateEntityByName = [](const wchar_t* name) {
      auto e = std::make_shared<Entity>();
      e->load.name = name;
      return e;
    };
    table.SpawnEntity = [](std::shared_ptr<Entity> parent, std::shared_ptr<Entity> child) {
      child->services = parent->services;
      child->OnAdded(child);
      current->spawned.push_back(child);
    };
    table.EntityResContext = this;
    table.GetEntityTable = [](void* ctx) -> EntityLayerMap* {
      return &static_cast<SceneTestHost*>(ctx)->layers;
    };
    table.GameContext = this;
    table.GetGlobalEntityMap = [](void* ctx) -> GlobalEntityMap* {
      return &static_cast<SceneTestHost*>(ctx)->globals;
    };
    table.SetCameraQuake = [](void*, int frames, bool strong) {
      current->quakes.push_back(strong ? -frames : frames);
    };
    table.ScreenFlashContext = this;
    table.StartScreenFlash = [](void*, int frames) { current->flashes.push_back(frames); };
  }

  // An entity owned by the host, wired to its table and told that it was added.
  template <class T, class... Args>
  std::shared_ptr<T> Add(float x, float y, Args&&... args) {
    auto e = std::make_shared<T>(std::forward<Args>(args)...);
    e->services = &table;
    e->x = x;
    e->y = y;
    e->OnAdded(e);
    owned.push_back(e);
    return e;
  }

  // One update of the entity as the layer step gives it (nothing when dead or hidden).
  static void Step(Entity& e) {
    if (e.alive && !e.hidden) e.Update();
  }
  // Steps `e` n times; returns the 1-based update in which it was removed, or 0.
  static int StepUntilRemoved(Entity& e, int n) {
    for (int i = 1; i <= n; ++i) {
      Step(e);
      if (!e.alive) return i;
    }
    return 0;
  }
  EntityLayerMap layers;
  GlobalEntityMap globals;
  std::vector<std::shared_ptr<Entity>> owned;
  std::vector<int> quakes;   // frames, negative when strong
  std::vector<int> flashes;  // frames
};
