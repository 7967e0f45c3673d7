/*
 * Thin layer between scene entities and the host services: it looks up a script's target by name
 * and forwards spawns and sounds.
 */
#include "entity/framework/scene/scene_host.h"

#include "entity/framework/entity.h"
#include "entity/framework/host_services.h"
#include "entity/framework/layer_view.h"

std::shared_ptr<Entity> FindSceneTarget(const Entity& self, const std::wstring& name) {
  const EntityLayerMap* table = HostEntityTable(self);
  if (table == nullptr) return nullptr;
  for (const auto& [mapLayer, entityLayer] : ViewOf(*table)) {
    if (mapLayer == nullptr || ViewOf(*mapLayer).LayerType != kMainLayer) continue;
    // Globals are held weakly, so expired ones are skipped. They match by load.name and win over
    // layer objects, which match by load.event.
    for (const auto& [id, weak] : HostGlobalEntities(self)) {
      std::shared_ptr<Entity> e = weak.lock();
      if (e && e->load.name == name) return e;
    }
    if (entityLayer != nullptr) {
      for (const std::shared_ptr<Entity>& e : ViewOf(*entityLayer).objects) {
        if (e && e->load.event == name) return e;
      }
    }
    // Reached also when entityLayer is null.
    return nullptr;  // only the first main layer counts
  }
  return nullptr;
}

bool SpawnSceneChild(const std::shared_ptr<Entity>& parent, const std::shared_ptr<Entity>& child) {
  return HostSpawn(parent, child);
}

void PlaySceneSound(const Entity& self, const wchar_t* name) { HostPlaySound(self, name); }
