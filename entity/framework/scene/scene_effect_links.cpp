/*
 * Makes the fireworks' light by its type key, leaving placement and spawning to the caller.
 */
#include "entity/framework/scene/scene_effect_links.h"

#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"
#include "entity/framework/host_services.h"

std::shared_ptr<Entity> CreateCarriedLight(const Entity& carrier) {
  return HostCreateByName(carrier, L"BF_pe_lightfade");
}
