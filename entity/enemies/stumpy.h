// The stumpy: a small flying insect that hovers 51 frames facing the nearest player, then dashes
// at it in a straight line at 2 px per frame for 51 frames (within about 4.2 degrees of the aim),
// bouncing off walls, floors and ceilings and rising at 1 px per frame out of water; then it stops
// and hovers again. A player more than 640 px aside or 480 px above or below during the hover
// starts the hover over. Without a target it dashes with zero speed, facing right. No gravity;
// the special water tiles are walls for it. Thread: game thread only.
#pragma once

#include <memory>

#include "entity/framework/entity.h"

class BF_Enemy_Stumpy : public Entity {
 public:
  static constexpr float kDashSpeed = 2.0f;
  static constexpr float kScatterStep = 1.4117647f;  // degrees; seven steps -3 .. 3

  BF_Enemy_Stumpy();
  void Update() override;
  void SetAction(int action, int newDirection) override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;  // damage 2

  int state = 0;       // 0/1 start, 10 stop, 11 hover, 20 aim, 21 dash
  int stateTimer = 0;  // updates spent in the current hover or dash
};
