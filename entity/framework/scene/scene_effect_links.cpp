#include "entity/framework/scene/scene_effect_links.h"

#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"

std::shared_ptr<Entity> CreateCarriedLight(const Entity& carrier) {
  const EngineServiceTable* s = carrier.services;
  if (s == nullptr || s->CreateEntityByName == nullptr) return nullptr;
  return s->CreateEntityByName(L"BF_pe_lightfade");
}
