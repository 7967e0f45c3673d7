// The critters: small hopping enemies of group 2 that sit on the ground, watch the nearest
// player, crouch when it comes near and leap toward it.
//
// Hovering critters (purple, flying, power) leap, beat their wings at the top of the leap for a
// while and drop: the purple one shoots at the player while hovering, the power critter shakes
// the camera when it lands. Their contact damage changes with the state (2 on the ground, 3 or 12
// while dropping). Hopping critters (lava, green, blue) only leap; the blue one waits 100 frames
// after it is placed before it leaps at a player, unless it is hurt.
//
// Five critters share the animations "ls_critter_stand_*" (frames: standing, crouching),
// "ls_critter_jump_*" and "ls_critter_fly_*" (three wing frames), drawn in five colour layers of
// which each shows one; the power critter has "ls_powercritter_l/_r" with six poses.
//
// Without a target service or target a critter keeps watching (the purple one then ignores hits
// for the leap; the others still leap when hurt). Thread: game thread only.
#pragma once

#include <memory>

#include "entity/framework/common_states.h"
#include "entity/framework/entity.h"

// ---- Hovering critters -------------------------------------------------------------------------

// Hovering states and poses.
namespace CritterHover {
enum State : int {
  kStart = 0,
  kWatching = 1,
  kCrouched = 2,
  kRising = 3,
  kHovering = 4,
  kDropping = 5
};
enum Pose : int { kStand = 0, kCrouch = 1, kLeap = 2, kWing1 = 3, kWing2 = 4, kWing3 = 5 };
}  // namespace CritterHover

class BF_Enemy_CritterPurple : public Entity {
 public:
  BF_Enemy_CritterPurple();
  void OnAdded(std::weak_ptr<Entity> self) override;  // resist and splash attached
  void Update() override;
  void SetAction(int action, int newDirection) override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;

  EntityStateResist resist;
  EntityStateSplash splash;
  int contactDamage = 2;
  int state = 0;
  int pose = 0;
  int poseTimer = 0;
  int counter = 0;
  float hoverY = 0.0f;
};

class BF_Enemy_CritterFlying : public Entity {
 public:
  BF_Enemy_CritterFlying();
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void SetAction(int action, int newDirection) override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;

  EntityStateResist resist;
  EntityStateSplash splash;
  int contactDamage = 2;
  int state = 0;
  int pose = 0;
  int poseTimer = 0;
  int counter = 0;
  float hoverY = 0.0f;
};

class BF_Enemy_PowerCritter : public Entity {
 public:
  BF_Enemy_PowerCritter();
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void SetAction(int action, int newDirection) override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;

  EntityStateResist resist;
  EntityStateSplash splash;
  int contactDamage = 2;
  int state = 0;
  int pose = 0;
  int poseTimer = 0;
  int counter = 0;
  float hoverY = 0.0f;
};

// ---- Hopping critters --------------------------------------------------------------------------

// Hopping states; the pose is the stand animation's frame (0 standing, 1 crouching, 2 leaping).
namespace CritterHop {
enum State : int { kStart = 0, kWatching = 1, kCrouched = 2, kAirborne = 3 };
}  // namespace CritterHop

class BF_Enemy_LavaCritter : public Entity {
 public:
  BF_Enemy_LavaCritter();
  void OnAdded(std::weak_ptr<Entity> self) override;  // gravity, resist and splash attached
  void Update() override;
  void SetAction(int action, int newDirection) override;
  // The usual reaction; at death it also throws one lava drop up and sideways.
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;

  EntityStateGravity gravity;
  EntityStateResist resist;
  EntityStateSplash splash;
  int state = 0;
  int counter = 0;
};

class BF_Enemy_GreenCritter : public Entity {
 public:
  BF_Enemy_GreenCritter();
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void SetAction(int action, int newDirection) override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;

  EntityStateGravity gravity;
  EntityStateResist resist;
  EntityStateSplash splash;
  int state = 0;
  int counter = 0;
};

class BF_Enemy_BlueCritter : public Entity {
 public:
  static constexpr int kWarmUpFrames = 100;

  BF_Enemy_BlueCritter();
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void SetAction(int action, int newDirection) override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;

  EntityStateGravity gravity;
  EntityStateResist resist;
  EntityStateSplash splash;
  int state = 0;
  int warmUp = 0;
  int counter = 0;
};
