// The teleport dissolve: fades its owner in or out through the "teleport" overlay shaders,
// 0.01 of visibility per frame. Worn by the playable characters and by the cut-scene actors
// that teleport in. Thread: game thread only.
#pragma once

#include <cstdint>

#include "entity/framework/entity_state.h"

// While visibility is below 1 the owner is drawn with the "teleport" pixel and vertex shaders
// and shader constant 0 = visibility; at 1 the overlay is off (a shader another state put on
// the owner, such as the hit flash, is left as it is). Each step moves visibility by
// fadeStep toward 0 (fadingOut) or toward 1.
class BF_QuoteTeleport : public EntityState {
 public:
  BF_QuoteTeleport();
  void Step() override;

  float visibility = 1.0f;
  uint8_t fadingOut = 0;
  float fadeStep = 0.01f;
};
