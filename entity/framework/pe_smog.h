// PeSmog: a puff of smoke that drifts off with its spawn velocity (damped by 1/1.1 a step),
// collides with tiles, fades out over 24 updates and ends when its animation reaches frame 4.
// PeSpark: a short streak that runs outward from its spawn point, shrinking by 1/1.3 a step,
// and ends after 13 to 15 updates. Both are effects (group 3) made by code through the spawn
// functions below, which hand each one to the host with the source as parent.
// Angles are degrees, 0 to the right and 90 downward; positions map pixels.
#pragma once

#include <memory>

#include "entity/framework/action_entity.h"
#include "entity/framework/entity.h"
#include "entity/framework/pe_geometry.h"

class PeSmog : public ActionEntity {
 public:
  PeSmog();
  static std::shared_ptr<PeSmog> Create();
  void Update() override;
};

class PeSpark : public Entity {
 public:
  PeSpark();
  static std::shared_ptr<PeSpark> Create();
  void Update() override;
  void Interpolate(float t) override;

  float direction = 0.0f;  // degrees
  float length = 0.0f;
  float initialLength = 0.0f;
  float travelled = 0.0f;
  GeometryBuffers lines;
};

// One puff at (x, y) moving within +-45 degrees of `angle`.
void SpawnSmog(const std::shared_ptr<Entity>& source, float x, float y, float angle);
// The same puff with the "smog_climb" animation, drawn in the back pass.
void SpawnClimbSmog(const std::shared_ptr<Entity>& source, float x, float y, float angle);
// `count` puffs at random points of the source's hit box around (x, y), each moving outward.
void SpawnSmogBurst(const std::shared_ptr<Entity>& source, float x, float y, int count);
// minimum..maximum (inclusive) sparks at (x, y) within +-30 degrees of `angle`. A maximum below
// the minimum spawns `minimum` sparks.
void SpawnSparks(const std::shared_ptr<Entity>& source, float x, float y, int minimum, int maximum,
                 float angle);
