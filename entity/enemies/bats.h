// The bats and the orange bell. One sprite set with four colour layers serves every bat.
//
// Enemies (group 2): the black hanging bat sleeps under a ceiling, wakes when a target passes
// close below, drops when hit or left behind and then cruises after the target at the height it
// reached; the black hovering bat swings about a home point and dives at a target below it; the
// blue and lava bats wait, then bob about their spawn height facing the target (the lava bat spits
// one lava shot as it dies). Harmless objects (group 0): the misery bat hangs and blinks and carries
// a small light; the test bat bobs like the blue bat with exaggerated constants; the orange bell
// floats between walls bobbing about its spawn height with a large light.
//
// The target is the nearest global entity; without one every step that needs it is skipped.
// Thread: game thread only.
#pragma once

#include <memory>

#include "entity/framework/entity.h"

class BF_Enemy_BlackBat_Hanging : public Entity {
 public:
  BF_Enemy_BlackBat_Hanging();
  void Update() override;
  void SetAction(int action, int newDirection) override;  // "ls_bat_sleep_*"
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;  // damage 2

  int state = 0;       // 1 asleep, 2 twitch, 3 awake, 4 drop, 5 cruise
  int stateTimer = 0;
  int animPhase = 0;   // 0, 1 the sleeping frames; 2 .. 4 the flying frames
  int animTimer = 0;
  float cruiseY = 0.0f;
};

class BF_Enemy_BlackBat_Hover : public Entity {
 public:
  static constexpr int kDiveCooldown = 120;

  BF_Enemy_BlackBat_Hover();
  void Update() override;
  void SetAction(int action, int newDirection) override;  // "ls_bat_fly_*"
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;  // damage 2

  int state = 0;  // 1 hover, 3 dive
  int animPhase = 0;
  float homeX = 0.0f, homeY = 0.0f;
  int animTimer = 0;
  int diveCooldown = 0;
};

// The bobbing step shared by the blue, lava and test bats; the constants tell them apart.
class BobbingBat : public Entity {
 public:
  void OnAdded(std::weak_ptr<Entity> self) override;  // home := the spawn position
  void Update() override;

  float homeX = 0.0f, homeY = 0.0f;
  int state = 0;  // 1 wait, 2 bob
  int waitTimer = 0;
  int animTimer = 0;

 protected:
  BobbingBat(float startSpeed, float steer, float limit);

 private:
  float startSpeed_, steer_, limit_;
};

class BF_Enemy_BlueBat : public BobbingBat {
 public:
  BF_Enemy_BlueBat();
  void SetAction(int action, int newDirection) override;  // "ls_bat_fly_*"
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;  // damage 1
};

class BF_Enemy_LavaBat : public BobbingBat {
 public:
  BF_Enemy_LavaBat();
  void SetAction(int action, int newDirection) override;  // "ls_bat_fly_*"
  // The bats' reaction; on death one lava shot right after Remove.
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;  // damage 5
};

// Keeps the base SetAction, TakeDamage (refused) and GetAttack (damage 0).
class BF_TestBat : public BobbingBat {
 public:
  BF_TestBat();
};

class BF_MiseryBat : public Entity {
 public:
  BF_MiseryBat();
  void OnAdded(std::weak_ptr<Entity> self) override;  // makes its light
  void Update() override;                             // never moves
  void SetAction(int action, int newDirection) override;  // "ls_bat_wake_*"
  void Remove() override;                             // the light first

  int state = 0;  // 1 awake, 2 eyes shut
  int stateTimer = 0;
  std::weak_ptr<Entity> light;
};

class BF_OrangeBell : public Entity {
 public:
  BF_OrangeBell();
  void OnAdded(std::weak_ptr<Entity> self) override;  // makes its light
  void Update() override;
  void SetAction(int action, int newDirection) override;  // "ls_orangebell_*"
  void Remove() override;                             // the light first

  int state = 0;
  int animTimer = 0;
  float homeY = 0.0f;
  std::weak_ptr<Entity> light;
};
