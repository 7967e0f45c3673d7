// Movers without a target: the two leeches swim diagonally in water and bounce off every wall,
// floor and ceiling (out of water they only sink, keeping their sideways speed); the green beetle
// flies back and forth between two walls, accelerating to 2 px per frame and resting 61 frames at
// each wall, at half speed for 30 frames after a hit. Thread: game thread only.
#pragma once

#include <memory>

#include "entity/framework/entity.h"

// One body for both leeches; they differ in speed, colour layer, damage and life.
class BF_Enemy_Leech : public Entity {
 public:
  // Starts moving diagonally down toward its facing side at `swimSpeed` on each axis.
  void SetAction(int action, int newDirection) override;
  void Update() override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;

  float swimSpeed = 0.0f;

 protected:
  BF_Enemy_Leech(int life, int exp, float speed, int hiddenLayer);
};

class BF_Enemy_RedLeech : public BF_Enemy_Leech {
 public:
  BF_Enemy_RedLeech();
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;  // damage 2
};

class BF_Enemy_YellowLeech : public BF_Enemy_Leech {
 public:
  BF_Enemy_YellowLeech();
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;  // damage 1
};

class BF_Enemy_GreenBeetleH : public Entity {
 public:
  static constexpr float kTopSpeed = 2.0f;

  BF_Enemy_GreenBeetleH();
  void Update() override;
  void SetAction(int action, int newDirection) override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;  // damage 2

  int state = 0;  // 1 flying left, 2 resting left, 3 flying right, 4 resting right
  int animTimer = 0;
  int counter = 0;
  float flySpeed = 0.0f;
};
