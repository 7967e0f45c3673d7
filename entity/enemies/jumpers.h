// Four small ground enemies that jump: the crab hops at a player who comes close in front of it
// and hops again when hit while standing (it blinks instead of being knocked back); the hoppy
// clings to a wall, shoots off it at 8 px per frame when a player is at its height and is pulled
// back until it touches the wall on its facing side again; the frog and its small cousin the
// puchi sit and croak, and leap toward a player in range now and then, or at once when hurt.
//
// A frog or puchi whose `lookDirection` is 1 before its first frame was dropped in from above: it
// falls through the map for 41 frames before it collides again. Thread: game thread only.
#pragma once

#include <memory>

#include "entity/framework/common_states.h"
#include "entity/framework/entity.h"

class BF_Enemy_Crab : public Entity {
 public:
  BF_Enemy_Crab();
  void OnAdded(std::weak_ptr<Entity> self) override;  // gravity, resist and splash attached
  void Update() override;
  void SetAction(int action, int newDirection) override;
  // The usual reaction without knock-back: it blinks for 30 frames, dies in 3 water-coloured
  // puffs, and a hurt crab that stands hops at once.
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;  // damage 4

  EntityStateGravity gravity;
  EntityStateResist resist;
  EntityStateSplash splash;
  int blinkTimer = 0;
  int hopCooldown = 0;  // standing frames before it may hop again
  int hopReload = 10;
  uint8_t landed = 1;

 private:
  void Hop();
};

class BF_Enemy_Hoppy : public Entity {
 public:
  BF_Enemy_Hoppy();
  void Update() override;
  void SetAction(int action, int newDirection) override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;  // damage 4

  int state = 0;  // 1 waiting, 10 winding up, 12 flying, 13 landing
  int counter = 0;
};

// What tells the frog and the puchi apart.
struct LeaperTuning {
  float leapVy;
  float leapVx;
  const wchar_t* leapSound;
  const wchar_t* left;
  const wchar_t* right;
};

class BF_Enemy_Frog : public Entity {
 public:
  BF_Enemy_Frog();
  void OnAdded(std::weak_ptr<Entity> self) override;  // resist and splash attached
  void Update() override;
  void SetAction(int action, int newDirection) override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;  // damage 3

  EntityStateResist resist;
  EntityStateSplash splash;
  int state = 0;  // 0 settle, 1 resting, 2 croaking, 3 dropping in, 10/11 leaping
  int counter = 0;
  int animTimer = 0;
};

class BF_Enemy_Puchi : public Entity {
 public:
  BF_Enemy_Puchi();
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void SetAction(int action, int newDirection) override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;  // damage 1

  EntityStateResist resist;
  EntityStateSplash splash;
  int state = 0;
  int counter = 0;
  int animTimer = 0;
};
