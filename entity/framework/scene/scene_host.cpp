#include "entity/framework/scene/scene_host.h"

#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"
#include "entity/framework/layer_view.h"

std::shared_ptr<Entity> FindSceneTarget(const Entity& self, const std::wstring& name) {
  const EngineServiceTable* s = self.services;
  if (s == nullptr || s->GetEntityTable == nullptr) return nullptr;
  const EntityLayerMap* table = s->GetEntityTable(s->EntityResContext);
  if (table == nullptr) return nullptr;
  for (const auto& [mapLayer, entityLayer] : ViewOf(*table)) {
    if (mapLayer == nullptr || ViewOf(*mapLayer).LayerType != kMainLayer) continue;
    if (s->GetGlobalEntityMap != nullptr) {
      if (const GlobalEntityMap* globals = s->GetGlobalEntityMap(s->GameContext)) {
        for (const auto& [id, weak] : *globals) {
          std::shared_ptr<Entity> e = weak.lock();
          if (e && e->load.name == name) return e;
        }
      }
    }
    if (entityLayer != nullptr) {
      for (const std::shared_ptr<Entity>& e : ViewOf(*entityLayer).objects) {
        if (e && e->load.event == name) return e;
      }
    }
    return nullptr;  // only the first main layer counts
  }
  return nullptr;
}

bool SpawnSceneChild(const std::shared_ptr<Entity>& parent, const std::shared_ptr<Entity>& child) {
  if (!parent || !child || parent->services == nullptr || parent->services->SpawnEntity == nullptr) {
    return false;
  }
  parent->services->SpawnEntity(parent, child);
  return true;
}

void PlaySceneSound(const Entity& self, const wchar_t* name) {
  if (self.services != nullptr && self.services->PlaySoundByName != nullptr) {
    self.services->PlaySoundByName(name);
  }
}
