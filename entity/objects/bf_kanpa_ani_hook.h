// BF_KanpaAniHook: the fishing hook Kanpa throws in cut-scenes ("hook_ani_throw").
//
// Kanpa makes it with itself as the owner (held weakly) and hands it to the host as its child.
// Thrown up and to the right, it flies in an arc under half the standard gravity, its sprite
// turned along its flight in steps of 45 degrees, through walls and floors, with a line drawn back
// to the rod's tip. A script then names the entity it fastens to (SetTarget): it sits 29 px left
// of and 8 px above that entity, in the back pass, as long as it lives. Vanish ends it with a
// smog puff. When the owner is gone, the hook freezes where it is (no move, no line).
// Its placement type name is "fishhook", by which fish find hooks. Thread: game thread only.
#pragma once

#include <memory>

#include "entity/framework/common_states.h"
#include "entity/framework/entity.h"

class BF_KanpaAniHook : public Entity {
 public:
  // At (owner x - 13, owner y), the sprite for 90 degrees.
  explicit BF_KanpaAniHook(const std::shared_ptr<Entity>& ownerEntity);

  // Half gravity from here on; thrown at (1.875, -2.0).
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  // The line from the hook to 18 px right of and 6 px above the owner, both ends between the
  // last two frames' offsets by t; then the draw position. Nothing while the owner is gone.
  void Interpolate(float t) override;

  // Fastens the hook to `targetEntity` (empty: flies free again).
  void SetTarget(std::weak_ptr<Entity> targetEntity);
  // While the owner is alive: a smog puff at the hook's position, then the hook is removed.
  // Nothing when the owner is gone (the layer drops the hook when it is cleared).
  void Vanish();

  // The sprite name for the flight direction (vx, vy): "am_fishhook2_" and the angle rounded to
  // a multiple of 45 degrees (0 right, 90 down); empty when both are 0 (the sprite stays).
  static std::wstring SpriteFor(float vx, float vy);

  EntityStateGravity gravity;
  std::weak_ptr<Entity> target;
  float lineOffsetX = 14.0f, lineOffsetY = 0.0f;  // owner position minus hook position
  float previousLineOffsetX = 14.0f, previousLineOffsetY = 0.0f;
};
