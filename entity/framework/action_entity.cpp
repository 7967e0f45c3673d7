/*
 * Extends the base copy with the action integers, which stay unchanged for a source of another
 * type.
 */
#include "entity/framework/action_entity.h"

void ActionEntity::CopyFrom(const std::shared_ptr<Entity>& other) {
  Entity::CopyFrom(other);
  if (other.get() == this) return;
  if (const auto* source = dynamic_cast<const ActionEntity*>(other.get())) {
    action = source->action;
    actionLimit = source->actionLimit;
    actionValue = source->actionValue;
  }
}
