// The sea creatures of floors and ceilings, and the reactions the sea creatures share.
//
//   octopus      walks at 0.25 px per frame along its floor, or its ceiling when placed with the
//                argument "invert"; turns at walls, and before a ledge or a damaging tile (vx 1.0
//                the new way in that frame); shoots a slow blade at a visible target on the side
//                it faces within 256 px aside and 192 px up or down, at most once per 300
//                frames, pausing 30 frames
//   blade        flies straight for at most 180 frames; vanishes on a wall (not in its first
//                frame), on a hit or at the end of its life; removed at frame 3 of the vanish
//   sea smile    sits on a floor or ceiling and jumps across at 4 px per frame when a target is in
//                line (10 px aside, sight clear), at most once per 60 frames; smiles when one is
//                near; a hit on a surface makes it jump at once
//   sea cucumber harmless; killed it stays as a body and refuses further hits
//
// The sea creatures take no knock-back: a hit makes them blink for 30 frames (the sheet switched
// off on alternate pairs of frames). Units: map pixels, pixels per frame. Thread: game thread.
#pragma once

#include <memory>

#include "entity/framework/action_entity.h"
#include "entity/framework/common_states.h"
#include "entity/framework/entity.h"

inline constexpr int kSeaBlinkFrames = 30;

// The hurt reaction of one class (sound, jump); called while life stays above 0.
using SeaHurtReaction = void (*)(Entity& self);

// The sea damage reaction: a damage of 0 is refused (false, nothing changes). Otherwise dealt :=
// damage, blinkTimer := 30, life -= damage; below 1 life "BF_sea_destroy1", the water-smoke
// burst of 3 puffs, life := 0, the pick-ups of exp and Remove; otherwise `hurt`. No knock-back.
// Then the damage number 16 px above the centre (when the host has a context), and true.
bool SeaTakeDamage(Entity& self, int damage, int& blinkTimer, int& dealt, SeaHurtReaction hurt);

class BF_Enemy_Octopus : public Entity {
 public:
  static constexpr float kWalkSpeed = 0.25f;
  static constexpr float kShotRangeX = 256.0f;  // strictly within
  static constexpr float kShotRangeY = 192.0f;
  static constexpr int kShotPauseFrames = 30;
  static constexpr int kShotCooldownFrames = 300;

  BF_Enemy_Octopus();
  // direction, `inverted` from the placement argument "invert", the walking animation.
  void SetAction(int action, int newDirection) override;
  void Update() override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;  // damage 3

  bool inverted = false;  // walks on the ceiling
  int blinkTimer = 0;
  int shotPause = 0;
  int shotCooldown = 0;
  float shotSpeed = 1.0f;

 private:
  void ShowWalk();
};

class BF_Enemy_OctopusBlade : public ActionEntity {
 public:
  static constexpr int kLifetimeFrames = 180;
  static constexpr int kRemovedAtFrame = 3;

  explicit BF_Enemy_OctopusBlade(const std::shared_ptr<Entity>& ownerEntity);
  // A blade at (x, y) moving (vx, vy), added as the owner's child.
  static std::shared_ptr<Entity> Spawn(const std::shared_ptr<Entity>& ownerEntity, float x,
                                       float y, float vx, float vy);
  void Update() override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;  // damage 4
  void OnHit(std::weak_ptr<Entity> victim) override;  // starts vanishing

  bool vanishing = false;  // `action` counts the frames of flight left

 private:
  void StartVanishing();
};

class BF_Enemy_SeaSmile : public Entity {
 public:
  static constexpr float kLineWidth = 10.0f;   // |dx| at most this starts a jump
  static constexpr float kSmileRangeX = 112.0f;  // strictly within: smiling
  static constexpr float kSmileRangeY = 80.0f;

  BF_Enemy_SeaSmile();
  ~BF_Enemy_SeaSmile() override;
  void OnAdded(std::weak_ptr<Entity> self) override;  // attaches splashState
  // direction, `inverted` from the placement argument "invert", the standing animation.
  void SetAction(int action, int newDirection) override;
  void Update() override;
  // The sea damage reaction; on a surface it jumps across at once, in flight it only blinks.
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;  // damage 3

  // Leaves its surface for the opposite one.
  void JumpAcross();

  EntityStateSplash splashState;
  bool inverted = false;  // on (or bound for) the ceiling
  bool landed = true;
  int blinkTimer = 0;
  int jumpCooldown = 0;
  int jumpCooldownFrames = 60;
  float jumpSpeed = 4.0f;

 private:
  bool TargetInLine();
};

// An object (group 0), not an enemy: it deals no damage and never moves.
class BF_Enemy_SeaCucumber : public Entity {
 public:
  BF_Enemy_SeaCucumber();
  void SetAction(int action, int newDirection) override;
  void Update() override;
  // Refused for a damage of 0 and once dead; killed it stays with no pick-ups.
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;

  int blinkTimer = 0;
};
