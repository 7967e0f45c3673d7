// "BF_seavillage": a villager of the sea village. It stands still, turns toward the nearest
// visible global entity (right only when that entity is further right; one straight above or
// below turns it left; with none it keeps its way) and shows one of five looks, the animation
// layers 0..4, chosen by its placement argument. No commands, no movement or collision.
// Thread: game thread only.
#pragma once

#include "entity/framework/entity.h"

class BF_SeaVillageAni : public Entity {
 public:
  BF_SeaVillageAni();
  // Placement: the animation of `newDirection` (the direction field is left alone) and the look
  // layer numbered by the argument in decimal: an empty, non-numeric or overflowing argument
  // shows look 0, a number outside 0..4 shows none.
  void SetAction(int action, int newDirection) override;
  void Update() override;

  static constexpr int kLookCount = 5;
};
