// The states that entities of every family embed: gravity, friction, water splashes,
// invincibility after heavy damage, and the shader flash.
#pragma once

#include <cstdint>
#include <memory>

#include "entity/framework/entity_state.h"

// Falling: accelerates the owner downward up to a maximum fall speed, with one parameter pair in
// air and one in water.
class EntityStateGravity : public EntityState {
 public:
  // Standard tuning: air 0.140625 / 2.498046875, water 0.0703125 / 1.2490234375, scale 1.
  EntityStateGravity();
  EntityStateGravity(float airAcceleration, float airMaxFall, float waterAcceleration,
                     float waterMaxFall, float scaleFactor = 1.0f);

  void SetInWater(uint8_t inWater) override;  // selects the pair
  bool OnStateSwitched(int switchedKind) override;  // enabled unless switched to kind 2
  // While the owner is alive: vy grows by scale x working acceleration as long as the result stays
  // below scale x maximum (otherwise vy is left as it is). The working acceleration is refreshed
  // only while the owner falls.
  void Step() override;

  float airAcceleration;
  float airMaxFall;
  float waterAcceleration;
  float waterMaxFall;
  float acceleration;         // the active pair
  float maxFall;
  float workingAcceleration;  // kept from the last falling step
  float scale;
};

// Friction on vx: on a friction surface vx moves toward 0 by the step, elsewhere vx /= 1.1.
class EntityStateResist : public EntityState {
 public:
  EntityStateResist();  // air 0.3125, water 0.15625, active
  EntityStateResist(float airStepValue, float waterStepValue);

  void SetInWater(uint8_t inWater) override;
  void Step() override;

  float airStep;
  float waterStep;
  float step;         // the active value
  float workingStep;
  uint8_t active = 1;
};

// True when the ground kind (a tile attribute, or 2 for a solid entity) gives friction.
bool IsFrictionSurface(int groundKind);

// Spawns a "pe_splash" effect when the owner enters water falling at 1.5 px/step or faster; an
// entity that enters slowly makes no splash until it has left the water again.
class EntityStateSplash : public EntityState {
 public:
  EntityStateSplash();
  void Step() override;

  uint8_t armed = 0;
  uint8_t cleanEntry = 0;
};

// Invincibility after heavy damage: a quarter of the owner's maximum life taken within the reset
// period gives 180 steps in which every hit is absorbed; the owner may blink meanwhile.
class EntityStateInvincible : public EntityState {
 public:
  explicit EntityStateInvincible(int resetPeriodSteps = 360);

  void AddDamage(int damage);  // called by the owner when it takes damage
  void PostStep() override;
  bool FilterDamage(std::weak_ptr<Entity> attacker, int& damage, float& angle, bool& flag, int& a,
                    float& b, float& c, int& dealt, bool& taken) override;
  bool FilterCatch(std::weak_ptr<Entity> catcher, std::shared_ptr<Entity>& result) override;

  int damageSum = 0;
  int resetTimer = 0;
  int resetPeriod;
  int counter = 0;  // invincible steps left
  uint8_t blink = 0;
  uint8_t alwaysInvincible = 0;
};

// Draws the owner with the "flash" shaders while its counter runs.
class EntityStateFlashEffect : public EntityState {
 public:
  EntityStateFlashEffect();
  void PostStep() override;

  int counter = 0;
};
