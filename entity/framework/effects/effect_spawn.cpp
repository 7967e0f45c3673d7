#include "entity/framework/effects/effect_spawn.h"

#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"

void SpawnChild(const std::shared_ptr<Entity>& source, const std::shared_ptr<Entity>& child) {
  if (!source || !child) return;
  const EngineServiceTable* services = source->services;
  if (services == nullptr || services->SpawnEntity == nullptr) return;
  services->SpawnEntity(source, child);
}

void SpawnAt(const std::shared_ptr<Entity>& source, const std::shared_ptr<Entity>& child, float x,
             float y) {
  if (!child) return;
  child->x = x;
  child->y = y;
  SpawnChild(source, child);
}

void PlayEntitySound(const Entity& entity, const wchar_t* name) {
  if (entity.services != nullptr && entity.services->PlaySoundByName != nullptr) {
    entity.services->PlaySoundByName(name);
  }
}
