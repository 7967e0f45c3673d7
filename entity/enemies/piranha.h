// The piranha: in water it waits (30 to 60 frames the first time, 120 afterwards), dashes at 2 px
// per frame toward the nearest target with a spread of about +-42.4 degrees, and coasts 51
// frames, slowed by 1 % per frame; out of water it only falls. It bounces off every tile it
// touches (tiles report contacts but do not push it). Layer 1 of its animation shows while the
// target was within 128 px at the last dash, layer 0 otherwise. Hits make it blink, with no
// knock-back. Units: map pixels, pixels per frame, degrees. Thread: game thread only.
#pragma once

#include <memory>

#include "entity/framework/action_entity.h"
#include "entity/framework/common_states.h"

class BF_Enemy_Piranha : public ActionEntity {
 public:
  enum : int { kWait = 0, kDash = 1, kCoast = 2 };
  static constexpr float kDashSpeed = 2.0f;
  static constexpr float kSpreadStep = 1.4117647f;  // degrees per step of rand() % 61 - 30
  static constexpr float kCloseSquared = 16384.0f;  // 128 px
  static constexpr int kCoastFrames = 50;           // coasting ends when `action` passes it
  static constexpr int kWaitFrames = 120;

  // The first wait, rand() % 31 + 30 frames, is drawn here.
  BF_Enemy_Piranha();
  ~BF_Enemy_Piranha() override;
  // Attaches gravityState, then splashState (a body a scripted character shares).
  void OnAdded(std::weak_ptr<Entity> self) override;
  // direction, state := action, the animation of that facing.
  void SetAction(int newAction, int newDirection) override;
  void Update() override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;  // damage 5, in and out of water

  EntityStateGravity gravityState;
  EntityStateSplash splashState;
  int state = kWait;  // `action` counts the wait down and the coast up
  int blinkTimer = 0;
  bool targetClose = false;

 private:
  void Dash();
};
