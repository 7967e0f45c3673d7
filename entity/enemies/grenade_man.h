// Two enemies that stand still and shoot. The grenade man stands facing the nearest target; when
// one comes within 128 px sideways and 96 px up or down (or it is hit) it crouches, jumps toward
// the point where it first stood and throws one grenade at the target as it starts to fall.
// "stop_atk" forbids its attacks; a command with any other name makes it attack at any distance.
// The buyobuyo base is a fixed turret facing up (direction 0) or down (1): it counts the frames
// with a target in the area in front of it and launches a buyobuyo shot after enough of them;
// destroyed, it stays as a wreck (frame 2) that refuses hits and deals no damage.
// Thread: game thread only.
#pragma once

#include <memory>
#include <string>

#include "entity/framework/entity.h"

namespace GrenadeManState {
enum : int { kStart = 0, kReset = 1, kStanding = 2, kAttack = 10, kCrouch = 11, kJump = 12,
             kLanding = 13 };
}
namespace BuyoBuyoBaseState {
enum : int { kStart = 0, kWatching = 1, kCharging = 2, kWreck = 10 };
}

class BF_Enemy_GrenadeMan : public Entity {
 public:
  BF_Enemy_GrenadeMan();
  void OnAdded(std::weak_ptr<Entity> self) override;  // 4 px higher than its placement
  void Update() override;
  // direction := value; "stop_atk" forbids attacks, any other name allows them at any distance.
  void Command(const std::wstring& name, int value) override;
  void SetAction(int action, int newDirection) override;  // state, direction, animation
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;  // every hit accepted, 0 included
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;  // damage 3

  int state = 0;
  int stateTimer = 0;
  int animTimer = 0;
  int grenadeThrown = 0;  // the grenade of the current jump is out
  float homeX = 0.0f;     // its x when it first updated
  bool attackStopped = false;
  bool attackAnywhere = false;
};

class BF_Enemy_BuyoBuyoBase : public Entity {
 public:
  BF_Enemy_BuyoBuyoBase();
  void Update() override;
  // The action is ignored; "ls_buyobuyobase_d" (direction 0, shooting up) or "_u" (1, down).
  void SetAction(int action, int newDirection) override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;  // damage 1 while life is above 0

  int state = 0;
  int stateTimer = 0;
  int animTimer = 0;
  int sightCount = 0;  // sighted frames since the last shot (negative after one)
  int shotCount = 0;   // shots since the last long pause
};
