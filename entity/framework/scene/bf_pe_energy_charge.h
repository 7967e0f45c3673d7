// The energy particles of the giant magic ball (group 3, effects). Both keep the ball in their
// owner reference and remove themselves when they reach it.
//  - BF_PeEnergyCharge: starts at a random point up to 10 x factor px from the ball on each axis
//    and flies in, fading in as its timer runs down; speeds up by 1.1 per update once the timer
//    is spent. Removed when it arrives, or when its timer is spent and the ball is gone.
//  - BF_PeEnergyChargeFrom: travels from a source entity to the ball at 4.4 px per update,
//    growing by 0.3 px per update; removed when it arrives or the ball is gone.
#pragma once

#include <memory>

#include "entity/framework/entity.h"

class BF_PeEnergyCharge : public Entity {
 public:
  // Draws two offsets (x first) and the radius from the plug-in's generator.
  BF_PeEnergyCharge(const std::shared_ptr<Entity>& ball, float distanceFactor);
  void Update() override;

  float timer;
  float total;
  float radius;
};

class BF_PeEnergyChargeFrom : public Entity {
 public:
  // Starts at the source's position (current and previous).
  BF_PeEnergyChargeFrom(const std::shared_ptr<Entity>& ball, const Entity& source);
  void Update() override;

  float radius = 2.0f;
};

// Each makes one particle owned by `ball` and hands it to the host with the ball as parent
// (service slot 62); nothing without the spawn service.
void SpawnEnergyCharge(const std::shared_ptr<Entity>& ball, float distanceFactor);
void SpawnEnergyChargeFrom(const std::shared_ptr<Entity>& ball, const std::shared_ptr<Entity>& source);
