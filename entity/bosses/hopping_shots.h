// The enemy shots with movement of their own: the buyobuyo base's rising shot that homes on a
// player's height and its hopping shot, and the gaudi missile's rocket. Each is created only by
// its shooter through its static Spawn(owner, x, y, vx, vy) (as the plain shots of
// plain_shots.h: the owner's facing, group 2, handed to the host as the owner's child).
//
// Both buyobuyo shots end with a gun-shot spark as soon as the enemy that fired them is gone or
// dead. Units: map pixels, pixels per update. Randomness: the plug-in's rand()
// (win32::CrtRand). Thread: game thread only.
#pragma once

#include <memory>

#include "entity/framework/action_entity.h"
#include "entity/framework/common_states.h"
#include "entity/framework/entity.h"

// Rises (direction 0) or sinks at 2 px per update until a player is within 16 px of its height,
// then homes for 300 updates on a point that moves 1 px per update along its facing (steering
// 0.0625 per update on each axis, speeds within [-2, 2]), then sparks away. Life 3, deals 3,
// box 6; any contact ends it. Animation "am_buyobuyo" (two frames of 7 updates).
class BF_AmBuyoBuyo : public Entity {
 public:
  explicit BF_AmBuyoBuyo(std::shared_ptr<Entity> owner);
  static void Spawn(const std::shared_ptr<Entity>& owner, float x, float y, float vx, float vy);

  void Update() override;
  void CollideWithMap() override;  // keeps the velocity
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int kind,
                  float speed, float second, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& kind,
                 float& speed, float& second) override;

  int state = 0;         // 0 new, 1 straight, 10 homing
  int animationTick = 0;
  int homingFrames = 0;
  float homingTargetX = 0.0f;
  float homingTargetY = 0.0f;
};

// A hopper under gravity (standard tuning, friction on the ground): waits on the ground, hops
// (vy -2.998046875, 1 px per update along its facing, turned toward the nearest player) on the
// 9th grounded update, for 300 updates; a wall ahead ends it. Life 6, deals 5, box 6.
// Animation "am_buyobuyo_bounce", frame 0 on the ground, 1 in a hop.
class BF_AmBuyoBuyoBounce : public ActionEntity {
 public:
  explicit BF_AmBuyoBuyoBounce(std::shared_ptr<Entity> owner);
  static void Spawn(const std::shared_ptr<Entity>& owner, float x, float y, float vx, float vy);

  void OnAdded(std::weak_ptr<Entity> self) override;  // attaches the three states
  void Update() override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int kind,
                  float speed, float second, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& kind,
                 float& speed, float& second) override;

  int hopState = 0;  // 0 on the ground (action counts the updates there), 1 in a hop
  int lifeTimer = 300;
  EntityStateGravity gravity;
  EntityStateResist resist;
  EntityStateSplash splash;
};

// The gaudi missile's rocket: kicks backward at 1 or 2 px per update, then accelerates 0.0625
// per update along its facing with a booster puff every third update, steering vertically toward
// the nearest player for its first 49 updates; once its speed passes 2 it flies at exactly 3.
// Passes through the map; only a wall ahead ends it ("BF_044_missile_hit", 3 smoke puffs).
// Life 10, deals 5, box 6 wide and 4 high each way; "BF_051_enemy_hurt" when hurt,
// "BF_071_little_crash" and 16 puffs when destroyed. Animation "am_missile_r" / "am_missile_l".
class BF_AmMissile : public Entity {
 public:
  explicit BF_AmMissile(std::shared_ptr<Entity> owner);
  static void Spawn(const std::shared_ptr<Entity>& owner, float x, float y, float vx, float vy);

  void Update() override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int kind,
                  float speed, float second, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& kind,
                 float& speed, float& second) override;

  int state = 0;  // 0 new, 1 flying
  int tick = 0;
};
