/*
 * Passes a new effect to the host's spawn service, taking the parent's shared pointer from
 * weakSelf or, if that is empty, from weak_from_this.
 */
#include "entity/framework/pe_geometry.h"

#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"

void SpawnEffectChild(Entity& parent, std::shared_ptr<Entity> child) {
  if (!child || !parent.services || !parent.services->SpawnEntity) return;
  std::shared_ptr<Entity> self = parent.weakSelf.lock();
  if (!self) self = parent.weak_from_this().lock();
  if (!self) return;
  parent.services->SpawnEntity(std::move(self), std::move(child));
}
