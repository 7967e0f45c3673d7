// The enemy shots that bounce once off the map and then fall: the armoured gaudi's shot, the
// grenade man's grenade and the skeleton's bone. Each is created only by its shooter through its
// static Spawn(owner, x, y, vx, vy) and handed to the host as the owner's child (group 2, its
// side the owner's while the owner lives).
//
// Bounce: the first update that sees a contact of the previous collision pass turns the shot
// away from it at 1 px per update (left contact vx 1, right -1, top vy 1, bottom -1, in that
// order) and starts the fall (vy += 0.125 per update, within +-2.998046875); the next landing
// ends the shot. Units: map pixels, pixels per update. Thread: game thread only.
#pragma once

#include <memory>

#include "entity/framework/entity.h"

// The armoured gaudi's shot: stops what hits it unharmed (a player's shot ends, this one flies
// on), bounces with "BF_031_shot_bounce", falls, and ends with a photon spark on its next landing.
// Life 1, deals 3, box 4; Spawn faces it right when vx >= 0. Animation "am_gaudi_armoured_r" /
// "am_gaudi_armoured_l" by facing.
class BF_AmGaudiArmouredProjectile : public Entity {
 public:
  explicit BF_AmGaudiArmouredProjectile(std::shared_ptr<Entity> owner);
  static void Spawn(const std::shared_ptr<Entity>& owner, float x, float y, float vx, float vy);

  void Update() override;
  void CollideWithMap() override;  // keeps the velocity
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int kind,
                  float speed, float second, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& kind,
                 float& speed, float& second) override;

  int state = 0;  // 0 before the bounce, 2 falling
  int bounces = 0;
};

// The grenade man's grenade: harmless (attack disarmed) while it flies, bounces and falls, ticking
// "BF_110" every 5th update; explodes on its second landing, when a player comes within 16 px on
// both axes, or when shot down (life 10; "BF_054_enemy_hurt_cool" when hurt). The blast arms its
// attack (20, past guards) over 64 px across and 50 up and down, plays "BF_071_little_crash" with
// 100 smoke puffs, hides the grenade, and lasts until the grenade's next update removes it.
// Animation "am_grenade", frames 0, 1, 2 in turn.
class BF_AmGrenade : public Entity {
 public:
  explicit BF_AmGrenade(std::shared_ptr<Entity> owner);
  static void Spawn(const std::shared_ptr<Entity>& owner, float x, float y, float vx, float vy);

  void Update() override;
  void CollideWithMap() override;  // keeps the velocity
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int kind,
                  float speed, float second, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& kind,
                 float& speed, float& second) override;
  // The blast (once: a grenade that has exploded does not explode again).
  void Explode();

  int tick = 0;
  bool exploded = false;
  int bounces = 0;
  int state = 0;  // 0 before the bounce, 2 falling
};

// The skeleton's spinning bone: flies straight until its first contact with a wall, the ceiling
// or the floor (each contact side pushes and counts, so a corner counts two), then falls and
// breaks with a photon spark on the next landing. A bone facing right starts falling at once.
// Life 1 (one point destroys it: "BF_070_expl_small", 4 smoke puffs), deals 4, box 4.
// Animation "am_skeleton_projectile", stepping every second update, forward facing left and
// backward facing right.
class BF_AmSkeletonProjectile : public Entity {
 public:
  explicit BF_AmSkeletonProjectile(std::shared_ptr<Entity> owner);
  static void Spawn(const std::shared_ptr<Entity>& owner, float x, float y, float vx, float vy);

  void Update() override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int kind,
                  float speed, float second, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& kind,
                 float& speed, float& second) override;

  int state = 0;  // 0 flying straight, 2 falling
  int animTick = 0;
  int bounces = 0;
};
