// Water effects: falling drops that end on walls, ground or water, the particles blown by fans,
// the invisible dripping point a map places, and the splash of eight drops.
// Thread: game thread only.
#pragma once

#include <memory>

#include "entity/framework/entity.h"

// A falling drop (1-pixel box, collides with tiles, pushed by solids, drawn in the back pass).
class BF_PeWaterDrop : public Entity {
 public:
  BF_PeWaterDrop();
  static std::shared_ptr<Entity> Create();
  void Update() override;
  // The step shared with BF_PeRebirthWaterDrop: gravity 0.0625 capped at 2.998046875, a random
  // frame (rand % 5), one move with a tile pass, and the end after the 10th step on a wall, the
  // ground or water.
  static void StepDrop(Entity& drop, int& tick);

  int tick = 0;
};

// The rebirth fountain's drop: the water drop's step with its own animation.
class BF_PeRebirthWaterDrop : public Entity {
 public:
  BF_PeRebirthWaterDrop();
  static std::shared_ptr<Entity> Create();
  void Update() override;

  int tick = 0;
};

// Particles blown by a fan along one axis (direction code 0 left, 1 up, 2 right, 3 down).
class BF_PeWaterParticles : public Entity {
 public:
  BF_PeWaterParticles();
  // First step draws: frame (rand % 3), then the x and the y speed factors (rand % 5 + 4) / 2.
  void Update() override;

  int started = 0;
  int directionCode = 0;
  int tick = 0;
};

// An invisible point that drips a drop 7 px above itself one step in 101 on average.
class BF_PeWaterDroplet : public Entity {
 public:
  BF_PeWaterDroplet();
  void Update() override;
};

// Eight drops at the target (x offset, x speed, y speed drawn per drop), then "BF_056_splash"
// through the source. A missing target makes nothing.
void SpawnWaterSplash(const std::shared_ptr<Entity>& source, const std::shared_ptr<Entity>& target);
void SpawnWaterParticles(const std::shared_ptr<Entity>& source, float x, float y,
                         int directionCode);
