// PeSmog: a puff of smoke that drifts off with its spawn velocity (damped by 1/1.1 a step),
// collides with tiles, fades out over 24 updates and ends when its animation reaches frame 4.
// An effect (group 3) made by code through the spawn functions below, which hand each puff to
// the host with the source as parent. Angles are degrees, 0 to the right and 90 downward;
// positions map pixels.
#pragma once

#include <memory>

#include "entity/framework/action_entity.h"
#include "entity/framework/entity.h"

class PeSmog : public ActionEntity {
 public:
  PeSmog();
  static std::shared_ptr<PeSmog> Create();
  void Update() override;
};


// One puff at (x, y) moving within +-45 degrees of `angle`.
void SpawnSmog(const std::shared_ptr<Entity>& source, float x, float y, float angle);
// The same puff with the "smog_climb" animation, drawn in the back pass.
void SpawnClimbSmog(const std::shared_ptr<Entity>& source, float x, float y, float angle);
// `count` puffs at random points of the source's hit box around (x, y), each moving outward.
void SpawnSmogBurst(const std::shared_ptr<Entity>& source, float x, float y, int count);
