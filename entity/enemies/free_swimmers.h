// The sea creatures that move freely in the water.
//
//   shrimp    sleeps until a target comes within 32 px or a hit wakes it; after a 20-frame wake
//             it hops three times, 60 frames apart, tail first (4 px per frame away from its
//             facing, 2 up), then dozes 20 frames on the ground and sleeps again
//   starfish  leaps at 4 px per frame away from a visible target within 96 px, at most once per
//             120 frames; bounces off walls keeping its speed; winks now and then lying still
//   jelly     drifts toward its home point in pulses and sinks between them
//
// The shrimp and the starfish blink when hit (no knock-back); the jelly takes the usual enemy
// reaction. Units: map pixels, pixels per frame. Thread: game thread only.
#pragma once

#include <memory>

#include "entity/framework/common_states.h"
#include "entity/framework/entity.h"

class BF_Enemy_Shrimp : public Entity {
 public:
  static constexpr float kWakeRange = 32.0f;  // on both axes
  static constexpr float kHopSpeedX = 4.0f;
  static constexpr float kHopSpeedY = -2.0f;

  BF_Enemy_Shrimp();
  ~BF_Enemy_Shrimp() override;
  // Attaches gravityState, then splashState (a body the level objects that look alike share).
  void OnAdded(std::weak_ptr<Entity> self) override;
  void SetAction(int action, int newDirection) override;  // the sleeping animation
  void Update() override;
  // The sea damage reaction; a hit that leaves it alive plays its hurt sound and wakes it.
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;  // damage 3

  // Asleep: wakes and starts the hops. Awake: restarts the hops, but only on the ground.
  void Wake();

  EntityStateGravity gravityState;
  EntityStateSplash splashState;
  bool sleeping = true;
  int wakeAnimTimer = 0;
  int wakeAnimFrames = 20;
  int dozeTimer = 0;
  int dozeFrames = 20;
  int blinkTimer = 0;
  int hopsLeft = 0;
  int hopsPerWake = 3;
  int hopTimer = 0;
  int hopInterval = 60;
};

class BF_Enemy_Starfish : public Entity {
 public:
  static constexpr float kLeapRange = 96.0f;  // on both axes
  static constexpr float kStillSpeed = 0.5f;  // |vx| + |vy| at most this: lying still

  BF_Enemy_Starfish();
  ~BF_Enemy_Starfish() override;
  void OnAdded(std::weak_ptr<Entity> self) override;  // as the shrimp's
  void SetAction(int action, int newDirection) override;  // "ls_starfish_wink"
  void Update() override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;  // damage 2

  // Leaps at leapSpeed straight away from `target`.
  void Leap(const Entity& target);

  EntityStateGravity gravityState;
  EntityStateSplash splashState;
  int blinkTimer = 0;
  int winkTimer = 0;
  float leapSpeed = 4.0f;
  int leapCooldown = 0;
  int leapCooldownFrames = 120;
};

class BF_Enemy_Jelly : public Entity {
 public:
  // The states of its cycle.
  enum : int { kStart = 0, kFirstDrift = 1, kRest = 10, kPulse = 11, kSink = 12 };

  BF_Enemy_Jelly();
  void OnAdded(std::weak_ptr<Entity> self) override;  // the home point is where it is added
  void SetAction(int action, int newDirection) override;
  void Update() override;
  // The usual enemy reaction with knock-back.
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;  // damage 5

  float homeX = 0.0f;
  float homeY = 0.0f;
  int state = kStart;
  int stateTimer = 0;
  int animTimer = 0;
};
