// The polish crawls along the floor, walls and ceiling of a room, keeping one side against a
// surface and turning at corners: counter-clockwise on screen (floor to the right, up the right
// wall, ceiling to the left, down the left wall) when placed facing right, the other way when
// facing left. At death it bursts into ten babies at its centre that fly off diagonally at 0.5 to
// 1.0 px per frame on each axis and bounce off everything. Both move at half speed while hurt.
//
// Both steer by a wanted velocity (driveX, driveY), clamped to -1 .. 1 and copied into vx, vy
// every frame. Thread: game thread only.
#pragma once

#include <memory>

#include "entity/framework/entity.h"

class BF_Enemy_Polish : public Entity {
 public:
  static constexpr int kBabyCount = 10;

  BF_Enemy_Polish();
  void Update() override;
  void SetAction(int action, int newDirection) override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;  // damage 10

  int state = 0;  // 2..5 one way round, 6..9 the other
  float driveX = 0.0f, driveY = 0.0f;
};

class BF_Enemy_PolishBaby : public Entity {
 public:
  BF_Enemy_PolishBaby();  // animation "ls_polishbaby" whatever its facing
  void Update() override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;  // damage 3

  int state = 0;
  float driveX = 0.0f, driveY = 0.0f;
};
