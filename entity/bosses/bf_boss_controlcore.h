// BF_Boss_ControlCore ("BF_boss_controlcore"): the invisible controller of the honeycomb and demon
// flower fight. For now it carries what the partner AIs read of it: its two parts, found in its own
// map layer, and which of them it last opened. Group object, no sheet, default 8-pixel hit box,
// life 400 of 400, not catchable.
// Thread: game thread only.
#pragma once

#include <memory>

#include "entity/framework/entity.h"

class BF_Boss_ControlCore : public Entity {
 public:
  BF_Boss_ControlCore();
  static std::shared_ptr<Entity> Create();

  std::weak_ptr<Entity> honeycomb;    // the "BF_boss_honeycomb" of its layer
  std::weak_ptr<Entity> demonFlower;  // the "BF_boss_demonflower" of its layer
  bool honeycombOpen = false;         // set when it sends the honeycomb "open", cleared on "close"
  bool flowerOpen = false;            // the same for the demon flower
};
