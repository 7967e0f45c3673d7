// The mannan: a stationary enemy that only answers attacks. Every hit that does not kill it makes
// it flinch for 21 frames and fire one blade from its front, which speeds up horizontally the way
// the mannan faces and ends after 101 updates. Killed, it plays a 101-update dying sequence (the
// body flickers between updates 50 and 63) and then stays as a lifeless body, never removed.
// It never runs the base movement step. Thread: game thread only.
#pragma once

#include <memory>

#include "entity/framework/entity.h"

namespace MannanState {
enum : int { kStanding = 0, kIdle = 1, kFlinch = 2, kDying = 3, kDead = 4 };
}

class BF_Enemy_Mannan : public Entity {
 public:
  BF_Enemy_Mannan();
  void Update() override;
  void SetAction(int action, int newDirection) override;  // "ls_mannan_l" / "ls_mannan_r"
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;  // damage 3 while life is above 0

  int state = 0;
  int stateTimer = 0;
};

// The mannan's blade (also fired by other owners): starts 8 px in front of its owner, speeds up
// by 0.0625 px a frame each frame, passes through walls, refuses hits and ends after `lifetime`
// + 1 updates. No type key.
class BF_Enemy_MannanBlade : public Entity {
 public:
  explicit BF_Enemy_MannanBlade(const std::shared_ptr<Entity>& ownerEntity);
  static void Spawn(const std::shared_ptr<Entity>& ownerEntity);
  void Update() override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;  // damage 3

  float offsetX = 0.0f;  // 8 facing right, -8 facing left
  float offsetY = 0.0f;
  int state = 0;
  int animTimer = 0;
  int age = 0;
  int lifetime = 100;
};
