// The swimming forms' bubble beam: the charge BF_AmBubbleBeamCharge that rides in front of its
// owner while the skill's key is held, and the beams BF_AmBubbleBeam it fires (type name
// "BF_bubblebeam"; the charge is "BF_AmBubbleBeamCharge").
//
// The charge sits 8 px in front of its owner and charges for 60 updates ("BF_bubblebeam_charge_on"
// when full). Released early it fires one straight beam and ends; released at full charge it fires
// the straight beam at once, a beam 15 degrees up 4 updates later and one 15 degrees down 9
// updates later, then ends. Every beam fired is reported through on-fired; a beam reports its own
// end through on-removed, once. A charge whose owner is gone removes itself without firing;
// beams fly on without it. Callbacks get weak references only and the owner is held weakly.
// Units: map pixels, pixels per update, degrees (0 right, 90 down). Thread: game thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "entity/framework/action_entity.h"
#include "entity/framework/entity.h"

// (owner, beam)
using BubbleBeamCallback = std::function<void(std::weak_ptr<Entity>, std::weak_ptr<Entity>)>;

class BF_AmBubbleBeam : public ActionEntity {
 public:
  static constexpr int kLifetime = 30;  // updates; `action` counts them down

  // Type 0 (and any unknown value), 1 or 2: hit box 5, 6 or 7 px and damage 2, 3 or 4.
  BF_AmBubbleBeam(const std::shared_ptr<Entity>& owner, int beamType, BubbleBeamCallback onRemoved);
  // Flies; ends on a wall after its first update, or with a spark after 30 updates.
  void Update() override;
  void CollideWithMap() override;  // keeps the velocity
  // Reports the end through on-removed (the first time only), then removes the beam.
  void Remove() override;
  // The standard contact attack with the type's damage.
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;
  void OnHit(std::weak_ptr<Entity> victim) override;  // spent by an accepted hit
  // Dealt 0: "BF_031_shot_bounce" and a beam-hit effect; dealt above 0 on a victim still alive: a
  // hurt burst.
  void OnHitAt(std::weak_ptr<Entity> victim, float hitX, float hitY, int dealt) override;

  // The flying hit box of `beamType`.
  static float FlyingBox(int beamType);
  // The damage of `beamType`.
  static int Damage(int beamType);

  int beamType = 0;

 private:
  BubbleBeamCallback onRemoved_;
};

class BF_AmBubbleBeamCharge : public Entity {
 public:
  static constexpr float kFront = 8.0f;     // pixels ahead of the owner
  static constexpr int kChargeFrames = 60;  // held this long, the charge is full

  BF_AmBubbleBeamCharge(const std::shared_ptr<Entity>& owner, uint32_t inputMask, int beamType,
                        BubbleBeamCallback onFired, BubbleBeamCallback onRemoved);
  void Update() override;

  uint32_t inputMask = 0;
  int beamType = 0;
  int chargeTimer = kChargeFrames;
  bool fired = false;
  int burstTimer = 0;
  float beamSpeed = 4.0f;

 private:
  void Follow(const Entity& owner);
  // A beam at the charge's position flying at `angle` degrees.
  void Fire(const std::shared_ptr<Entity>& owner, float angle);

  BubbleBeamCallback onFired_;
  BubbleBeamCallback onRemoved_;
};
