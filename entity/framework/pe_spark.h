// PeSpark: a short streak that runs outward from its spawn point, shrinking by 1/1.3 a step and
// fading with it; it ends after 13 to 15 updates (by its initial length). An effect (group 3)
// made by code, usually through SpawnSparks, which hands each spark to the host with the source
// as parent. Angles are degrees, 0 to the right and 90 downward; positions map pixels.
#pragma once

#include <memory>

#include "entity/framework/entity.h"
#include "entity/framework/pe_geometry.h"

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

// minimum..maximum (inclusive) sparks at (x, y) within +-30 degrees of `angle`. A maximum below
// the minimum spawns `minimum` sparks.
void SpawnSparks(const std::shared_ptr<Entity>& source, float x, float y, int minimum, int maximum,
                 float angle);
