// The grave keeper and the sunstone wall, two heavy kinds that carry embedded movement states.
//
// The grave keeper watches until a target comes near, walks toward it blocking frontal hits,
// winds up and strikes with a knife that widens its box on its facing side. Its contact attack is
// armed only by the strike and disarmed by the next reset, so it hurts by contact from the strike
// until that reset and never otherwise. From its wind-up until the reset it takes every hit.
//
// The sunstone wall is a 32 x 32 block that rests where it was placed (even in the air) until
// something moves it vertically; then it falls under gravity and crashes once per landing. Only
// hits of 100 and more damage it; catchers may hold it. Thread: game thread only.
#pragma once

#include <memory>

#include "entity/framework/common_states.h"
#include "entity/framework/entity.h"

namespace GraveKeeperState {
enum : int { kReset = 0, kWatch = 1, kWalk = 2, kWindUp = 3, kStrike = 4, kRecover = 5 };
}

class BF_Enemy_GraveKeeper : public Entity {
 public:
  BF_Enemy_GraveKeeper();
  void OnAdded(std::weak_ptr<Entity> self) override;  // gravity, resist, splash attached
  void Update() override;
  void SetAction(int action, int newDirection) override;  // "ls_gravekeeper_l" / "_r"
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;  // damage 10

  EntityStateGravity gravityState;
  EntityStateResist resistState;
  EntityStateSplash splashState;
  int state = 0;
  int animTimer = 0;
  int stateTimer = 0;
  bool attackPending = false;  // the strike may still arm the attack in this cycle
  bool guarding = false;       // frontal hits are blocked
};

class BF_Enemy_SunstoneWall : public Entity {
 public:
  BF_Enemy_SunstoneWall();
  // Gravity attached; the block moves 8 px right and 8 px down so that, placed on a tile, it
  // covers that tile and its right and lower neighbours; restY := the moved y.
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  std::shared_ptr<Entity> TryCatch(std::weak_ptr<Entity> catcher) override;  // itself

  bool landed = false;
  EntityStateGravity gravityState;
  bool resting = true;  // cleared for good once y leaves restY
  float restY = 0.0f;
};
