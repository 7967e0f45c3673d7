// The swimming forms' bubble beam: the charge effect BF_AmBubbleBeamCharge and the beams it fires
// (type name "BF_bubblebeam").
//
// These are the least the forms' beam skill relies on: the charge sits 8 px in front of its
// owner while the key bit stays in the owner's input word; on release it fires one beam of its
// level and removes itself, except that a charge held for kChargeFrames first ("BF_bubblebeam_
// charge_on") fires kVolleyBeams beams, one every kVolleyInterval updates. Every beam fired is
// reported through on-fired; a beam reports its own end through on-ended, once. Callbacks get
// weak references only and the owner is held weakly, so the charge keeps nothing alive.
// A charge whose owner is gone removes itself without firing. Positions are map pixels.
// Thread: game thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "entity/framework/entity.h"

// (owner, beam)
using BubbleBeamCallback = std::function<void(std::weak_ptr<Entity>, std::weak_ptr<Entity>)>;

class BF_AmBubbleBeam : public Entity {
 public:
  static constexpr int kLifetime = 60;  // updates
  static constexpr float kSpeed = 4.0f; // pixels per update, along the owner's facing

  BF_AmBubbleBeam(const std::shared_ptr<Entity>& owner, int level, BubbleBeamCallback onEnded);
  // Flies; ends after kLifetime updates or against a wall.
  void Update() override;
  // Damage level + 1 (1, 2 or 3).
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;
  // A beam ends when it hits.
  void OnHitAt(std::weak_ptr<Entity> victim, float hitX, float hitY, int dealt) override;
  // Reports the end through on-ended (the first time only), then removes the beam.
  void Remove() override;

  int level = 0;
  int age = 0;

 private:
  BubbleBeamCallback onEnded_;
};

class BF_AmBubbleBeamCharge : public Entity {
 public:
  static constexpr float kFront = 8.0f;    // pixels ahead of the owner
  static constexpr int kChargeFrames = 60; // held this long, the charge is complete
  static constexpr int kVolleyBeams = 3;   // beams a complete charge fires in all
  static constexpr int kVolleyInterval = 5;

  BF_AmBubbleBeamCharge(const std::shared_ptr<Entity>& owner, uint32_t keyBit, int level,
                        BubbleBeamCallback onFired, BubbleBeamCallback onEnded);
  void Update() override;

  uint32_t keyBit = 0;
  int level = 0;
  int held = 0;            // updates the key has been held
  uint8_t charged = 0;
  uint8_t released = 0;
  int beamsFired = 0;
  int volleyTimer = 0;

 private:
  void Follow(const Entity& owner);
  void Fire(const std::shared_ptr<Entity>& owner);

  BubbleBeamCallback onFired_;
  BubbleBeamCallback onEnded_;
};
