// BF_LightningStrikeTarget ("BF_lightningstrike_target"): a blinking marker that beeps in its
// first update, calls a BF_LightningStrike down on its position in its 20th update (spawned with
// the marker as parent) and removes itself in its 41st.
#pragma once

#include <memory>

#include "entity/framework/action_entity.h"

class BF_LightningStrikeTarget : public ActionEntity {
 public:
  BF_LightningStrikeTarget();
  void Update() override;

  int state = 0;
  int counter = 0;
};

std::shared_ptr<Entity> CreateLightningStrikeTarget();
// One marker at (x, y), handed to the host with `source` as parent.
void SpawnLightningStrikeTarget(const std::shared_ptr<Entity>& source, float x, float y);
