// The counter and tracking bombs. A big bomb floats, bobbing about the point where it first
// updated, until a target comes near (the tracking bomb placed facing right: any target) or it is
// hit; then it counts down from 5 to 1 (a digit every 60 frames) and explodes at 300 frames in a
// large blast (damage 30, 128 px to each side, 100 px up and down) that shakes the camera. The
// next frame it throws five small bombs and is removed. The tracking bomb homes in on its target
// at 1 px per frame while counting, and a hit makes the shooter its target; its small bombs home
// in too, through walls. A big bomb destroyed by damage throws its small bombs at once.
//
// The small counter bomb falls under gravity, slides to a halt and counts down the same way (from
// the moment it is thrown, or once a target comes within 50 px sideways and 40 px up or down),
// exploding in a smaller blast (damage 20, 64 by 50 px, no quake, no pick-ups). Hits on a thrown
// small bomb are refused for its first 30 frames.
//
// States of the big bombs and the small counter bomb: 0 start, 1 waiting (up to 50 frames),
// 2 watching, 3 counting down. Thread: game thread only.
#pragma once

#include <memory>

#include "entity/framework/common_states.h"
#include "entity/framework/entity.h"

namespace BombState {
enum : int { kStart = 0, kWaiting = 1, kWatching = 2, kCounting = 3 };
}

inline constexpr int kBombExplodeTimer = 300;  // the countdown timer of the explosion

class BF_Enemy_CounterBomb : public Entity {
 public:
  BF_Enemy_CounterBomb();
  ~BF_Enemy_CounterBomb() override;
  void Update() override;
  void SetAction(int action, int newDirection) override;  // state := action, direction
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;  // damage 30 (counts only once armed)
  // Throws five small counter bombs from the bomb's position, counting at once.
  void SpawnSmallBombs();

  int state = 0;
  float homeX = 0.0f, homeY = 0.0f;  // its position when it first updated
  int stateTimer = 0;
  bool exploded = false;
  std::weak_ptr<Entity> countdown;  // the digit shown last
};

class BF_Enemy_TrackingBomb : public Entity {
 public:
  BF_Enemy_TrackingBomb();
  ~BF_Enemy_TrackingBomb() override;
  void Update() override;
  void SetAction(int action, int newDirection) override;  // state := action, direction
  // As the counter bomb's, after capturing its target: the attacker, or the attacker's owner
  // when it has one (a shot makes its shooter the target).
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;  // damage 30
  // Five small tracking bombs at random points within 128 px sideways and 100 px up or down,
  // each in three puffs of smoke, homing in on the bomb's target.
  void SpawnSmallBombs();

  int state = 0;
  float homeX = 0.0f, homeY = 0.0f;
  int stateTimer = 0;
  bool exploded = false;
  std::weak_ptr<Entity> countdown;
  std::weak_ptr<Entity> target;
};

class BF_Enemy_CounterBombSmall : public Entity {
 public:
  BF_Enemy_CounterBombSmall();
  ~BF_Enemy_CounterBombSmall() override;
  void OnAdded(std::weak_ptr<Entity> self) override;  // gravityState attached
  void Update() override;
  // state := action, direction, "ls_counterbomb_small_l" / "ls_counterbomb_small_r".
  void SetAction(int action, int newDirection) override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;  // contactDamage

  int state = 0;
  int stateTimer = 0;
  bool exploded = false;
  int contactDamage = 5;  // 20 from the explosion on
  int throwCooldown = 0;  // frames during which hits are refused (30 when thrown)
  EntityStateGravity gravityState;
  std::weak_ptr<Entity> countdown;
};

// Made only by the tracking bomb; counts down from its first frame. No type key.
class BF_Enemy_TrackingBombSmall : public Entity {
 public:
  explicit BF_Enemy_TrackingBombSmall(const std::shared_ptr<Entity>& ownerEntity);
  ~BF_Enemy_TrackingBombSmall() override;
  static std::shared_ptr<Entity> Spawn(const std::shared_ptr<Entity>& ownerEntity, float x,
                                       float y, const std::weak_ptr<Entity>& target);
  void Update() override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;  // contactDamage

  int stateTimer = 0;
  bool exploded = false;
  int contactDamage = 5;
  int throwCooldown = 30;
  std::weak_ptr<Entity> countdown;
  std::weak_ptr<Entity> target;
};
