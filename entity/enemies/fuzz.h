// The fuzz core and its fuzzes: a core that drifts up and down about where it was placed and
// carries five fuzzes on an orbit (an ellipse 20 px wide and 32 px high on each side, one turn
// in 64 frames). Once the core is gone (its weak reference no longer locks, that is after the
// layer has dropped it) every fuzz breaks away and chases the nearest player through walls, at
// most 4 px per frame sideways and 1 px vertically. A fuzz placed on its own is free from its
// first frame and chases from its second. Neither collides with the map.
//
// An orbiting fuzz is placed directly and never runs the base step, so its hurtTimer and contact
// re-arm do not count down until it is free. Thread: game thread only.
#pragma once

#include <memory>

#include "entity/framework/entity.h"

class BF_Enemy_Fuzz : public Entity {
 public:
  static constexpr float kOrbitHalfWidth = 20.0f;
  static constexpr float kOrbitHalfHeight = 32.0f;
  static constexpr float kOrbitStep = 5.625f;  // degrees per frame

  BF_Enemy_Fuzz();
  void Update() override;
  void SetAction(int action, int newDirection) override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;  // damage 1

  int state = 0;  // 0 start, 1 orbiting, 10 free
  int animTimer = 0;
  float orbitAngle = 0.0f;  // degrees; set by the core
};

class BF_Enemy_FuzzCore : public Entity {
 public:
  static constexpr int kFuzzCount = 5;

  BF_Enemy_FuzzCore();
  // Remembers its home, draws its first wait and adds its five fuzzes as its children.
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void SetAction(int action, int newDirection) override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;  // damage 1

  int state = 0;  // 0/1 waiting, 2 drifting
  float homeX = 0.0f, homeY = 0.0f;
  int counter = 0;
  int animTimer = 0;
};
