// The enemies of the desert levels.
//
// Sand dragon: lies buried 16 px below its placement (or 16 px above it, hanging from a ceiling,
// when placed with the argument "invert"); a visible target within 128 px of the placement makes
// it rise 20 px in 16 frames and fire a volley of 2 to 4 aimed shots 10 frames apart while the
// target stays in sight; 60 frames after the last shot, or 120 frames without a target, it sinks
// in 16 frames and then waits 120 frames. A sand-spray sprite (a plain entity) shows while it
// rises or sinks. Buried it refuses hits; otherwise a hit makes it blink for 30 frames, without
// knock-back.
// Sand dragon shot: flies straight, ignores contacts in its first update (it may start inside
// the sand), vanishes on a later wall contact, a hit or after 180 frames, and is removed at
// frame 2 of its vanish animation.
// Sand beetle: rests at a wall and flies straight across the room (accelerating 0.03125 px per
// frame per frame up to 2.0) at a target that lines up with it: within 512 px on its open side
// and less than 8 px above or below. It has no gravity.
// Sandcroc: lurks under the sand following the target at 2 px per frame, bites upward when the
// target stands right over it (its contact damage is 10 from the bite's frame 3 until it is
// exposed, and while buried its attack hurts every side), stays exposed until hurt, then sinks
// 32 px, waits 100 frames and lurks again at its home y. Buried it refuses hits of 1000 or less.
//
// Units: map pixels, pixels per step. Randomness: the plug-in's rand(). Thread: game thread only.
#pragma once

#include <memory>

#include "entity/framework/action_entity.h"
#include "entity/framework/entity.h"

class BF_Enemy_SandDragon : public Entity {
 public:
  static constexpr float kSightRange = 128.0f;  // |dx| and |dy| at most this wake it
  static constexpr float kBuriedDepth = 16.0f;  // hidden y: placement + 16 (inverted: - 16)
  static constexpr int kBuriedHiddenLayers = 8;   // animation layers hidden while buried
  static constexpr float kShownRise = 4.0f;     // shown y: placement - 4 (inverted: + 4)
  static constexpr float kSandOffset = 8.0f;    // the sand sprite: placement + 8 (inverted: - 8)
  static constexpr int kVolleyWaitFrames = 60;

  BF_Enemy_SandDragon();
  ~BF_Enemy_SandDragon() override;
  // Adds the sand sprite (not drawn until it rises) and sets the buried and shown heights from
  // the placed y.
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  // direction; inverted := the placement's argument is "invert"; the animation of both.
  void SetAction(int action, int newDirection) override;
  // Removes the sand sprite with it.
  void Remove() override;
  // Buried, it is drawn as nothing (it lies inside the ground).
  void Interpolate(float t) override;
  // Refused while buried or for 0; otherwise the sea reaction ("BF_sea_destroy1", water smoke of
  // 3 puffs, pick-ups; "BF_sea_enemy_hurt2"), a 30-frame blink, no knock-back.
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  // The usual contact attack, damage 3.
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;

  std::weak_ptr<Entity> sand;
  int blinkTimer = 0;
  bool inverted = false;
  float hiddenY = 0.0f, shownY = 0.0f;
  bool buried = true;
  bool active = false;
  int riseStep = 0;  // 0 = fully out
  int riseFrames = 16;
  int shotsLeft = 0;
  int shotTimer = 0;
  int shotInterval = 10;
  float shotSpeed = 1.0f;
  int cooldown = 0;
  int cooldownFrames = 120;
  int volleyWait = 0;
  int linger = 0;
  int lingerFrames = 120;

 private:
  void ShowSand(bool shown);
  void SetRiseY();
  std::weak_ptr<Entity> FindVisibleTarget(float fromY) const;
};

class BF_Enemy_SandDragonBlade : public ActionEntity {
 public:
  static constexpr int kLifetimeFrames = 180;
  static constexpr int kRemovedAtFrame = 2;

  explicit BF_Enemy_SandDragonBlade(const std::shared_ptr<Entity>& ownerEntity);
  // A shot at (x, y) moving (vx, vy), added as the owner's child.
  static std::shared_ptr<Entity> Spawn(const std::shared_ptr<Entity>& ownerEntity, float x,
                                       float y, float vx, float vy);
  void Update() override;
  // Records the contacts; the velocity stays as it was.
  void CollideWithMap() override;
  // The usual contact attack, damage 2.
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;
  void OnHit(std::weak_ptr<Entity> victim) override;  // starts vanishing

  bool vanishing = false;  // `action` counts the frames of flight left

 private:
  void StartVanishing();
};

class BF_Enemy_SandBeetle : public Entity {
 public:
  static constexpr float kReachX = 512.0f;  // strictly within, on its open side
  static constexpr float kReachY = 8.0f;    // strictly within, above or below

  BF_Enemy_SandBeetle();
  void Update() override;
  void SetAction(int action, int newDirection) override;  // "ls_beetle_l" / "ls_beetle_r"
  // The bee's reaction ("BF_071_little_crash" in 8 puffs, "BF_053_enemy_hurt_small").
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  // The usual contact attack, damage 2.
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;

  int state = 0;  // 0 start, 1 flying left, 2 resting at a left wall, 3 flying right, 4 resting
  int frameCounter = 0;
  float speed = 0.0f;
};

class BF_Enemy_Sandcroc : public Entity {
 public:
  static constexpr int kBiteDamage = 10;
  static constexpr float kFollowStep = 2.0f;
  static constexpr int kSinkFrames = 32;
  static constexpr int kWaitFrames = 100;
  static constexpr int kBuriedArmour = 1000;  // buried, hits up to this are refused

  BF_Enemy_Sandcroc();
  void Update() override;
  void SetAction(int action, int newDirection) override;  // "ls_sandcroc_l" / "ls_sandcroc_r"
  // Refused for 0, or while buried for 1000 or less; otherwise the usual reaction
  // ("BF_072_big_crash" in 8 puffs, "BF_052_enemy_hurt_big") without knock-back.
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  // The usual contact attack with `damage`.
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;

  int state = 0;  // 0 re-arm, 1 lurk, 2 bite, 3 exposed, 4 sinking, 5 waiting
  int counter = 0;
  int frameCounter = 0;
  float homeY = 0.0f;
  int damage = 0;
  bool buried = true;
};
