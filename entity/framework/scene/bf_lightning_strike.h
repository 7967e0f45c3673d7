// BF_LightningStrike ("BF_lightningstrike", group 2): a bolt that warns at its point for 11
// updates, then strikes with a column 16 px wide reaching 232 px above its point, and ends in a
// smoke burst of 8 puffs. It never moves. Its contact damage is 0 until its animation reaches
// frame 2, then 10; until then its attack is disarmed, so the warning neither touches nor marks
// anyone as hit; it is removed once the frame passes 4 (three updates per frame). A direction
// other than 0 flashes the screen for 20 frames when the strike appears (service slot 110).
#pragma once

#include <memory>

#include "entity/framework/entity.h"

class BF_LightningStrike : public Entity {
 public:
  BF_LightningStrike();

  // A new strike; the caller positions it and hands it to the host.
  static std::shared_ptr<Entity> Create();

  void Update() override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;

  int state = 0;  // 0 new, 1 warning, 2 striking
  int warnTicks = 0;
  int frameTicks = 0;
  int damage = 0;
};
