// BF_KanpaAniHook: the fishing hook Kanpa throws in cut-scenes ("hook_ani_throw").
//
// Kanpa makes it with itself as the owner (held weakly) and hands it to the host as its child;
// a script then names the entity the hook is sent to (SetTarget) and ends it with a smog puff
// (Vanish). This class keeps the interface Kanpa relies on: the hook is drawn on Kanpa's sheet
// and does not move by itself. Thread: game thread only.
#pragma once

#include <memory>

#include "entity/framework/entity.h"

class BF_KanpaAniHook : public Entity {
 public:
  explicit BF_KanpaAniHook(const std::shared_ptr<Entity>& ownerEntity);

  // Stores the entity the hook is sent to (empty: no target).
  void SetTarget(std::weak_ptr<Entity> targetEntity);
  // While the owner is alive: a smog puff at the hook's position, then the hook is removed.
  // Nothing when the owner is gone (the layer drops the hook when it is cleared).
  void Vanish();

  std::weak_ptr<Entity> target;
};
