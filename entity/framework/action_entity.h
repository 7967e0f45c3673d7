// ActionEntity: the base of most behaving entities (enemies, bosses, projectiles, characters). It
// adds the three integers with which subclasses run their action state machines; no virtual
// operations of its own.
#pragma once

#include <memory>

#include "entity/framework/entity.h"

class ActionEntity : public Entity {
 public:
  ActionEntity() = default;
  explicit ActionEntity(int groupValue) : Entity(groupValue) {}

  // Entity::CopyFrom, then the three integers when the other is an ActionEntity.
  void CopyFrom(const std::shared_ptr<Entity>& other) override;

  int action = 0;               // the current action number, or a counter
  int actionLimit = 2147483647;  // a counter limit the subclass resets per action
  int actionValue = 0;          // a second counter or per-class value
};
