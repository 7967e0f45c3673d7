// The golems: three heavy stone enemies placed dormant and harmless, woken by an event script
// ("wake": stand up for 60 updates; "action": attack at once) or dropped into the room by an
// action of 1000 or more (falling through the map for action - 1000 updates, then landing with
// puffs and a camera quake). The paper golem charges along the floor at the nearest player, the
// scissors golem jumps in place and sheds falling blades, the rock golem rises, hovers over the
// player, slams down and rams into a wall. Light hits (below 5, fourth value 0) glance off unless
// the game is on its easiest difficulty; a defeated golem lies where it fell (frame 1) and is
// never removed by itself. "normal" puts any golem back to dormant.
//
// States (paper / scissors / rock): 0 dormant, 1 waking, 2 standing up, then the attack cycle
// from 3; drop-in 6 / 7 / 14, landed 7 / 8 / 15, dead 8 / 9 / 16. Thread: game thread only.
#pragma once

#include <memory>
#include <string>

#include "entity/framework/common_states.h"
#include "entity/framework/entity.h"

namespace GolemState {
enum : int { kDormant = 0, kWaking = 1, kStandingUp = 2, kAttack = 3 };
enum Paper : int { kPaperCharge = 4, kPaperBrake = 5, kPaperDrop = 6, kPaperLanded = 7,
                   kPaperDead = 8 };
enum Scissors : int { kScissorsRising = 4, kScissorsFalling = 5, kScissorsResting = 6,
                      kScissorsDrop = 7, kScissorsLanded = 8, kScissorsDead = 9 };
enum Rock : int { kRockRise = 4, kRockHover = 5, kRockStop = 6, kRockPause = 7, kRockSlam = 8,
                  kRockAim = 9, kRockAimPause = 10, kRockRam = 11, kRockCrash = 12,
                  kRockRecover = 13, kRockDrop = 14, kRockLanded = 15, kRockDead = 16 };
}  // namespace GolemState

// What the three golems share: the embedded states, the wake and drop-in timers, the commands,
// the damage reaction and the states with the same meaning in every class.
class BF_Enemy_Golem : public Entity {
 public:
  void OnAdded(std::weak_ptr<Entity> self) override;  // easyMode; gravity, splash attached
  void Command(const std::wstring& name, int value) override;
  void SetAction(int action, int newDirection) override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;

  EntityStateGravity gravityState;
  EntityStateSplash splashState;
  int state = 0;
  int dropTimer = 60;  // updates left of a drop-in without tile collision
  int wakeTimer = 60;
  bool awake = false;     // takes and deals damage only while set
  bool easyMode = false;  // the game's difficulty was 0 when it was added

 protected:
  struct Numbers {
    int dropState, landedState, deadState;
  };
  BF_Enemy_Golem(const wchar_t* animation, int life, int guardByMotion, Numbers numbers);
  // Whether the class's own rule lets the hit through (after the glancing rule).
  virtual bool AcceptsHit() const { return life > 0; }
  // Runs the states shared by the three classes; false when `state` is one of the class's own.
  bool StepSharedState();
  void DropInStep();
  void DeadStep();
  void LandingPuffs();
  void Quake();
  Numbers numbers_;
};

class BF_Enemy_GolemPaper : public BF_Enemy_Golem {
 public:
  BF_Enemy_GolemPaper();
  void Update() override;
  // Damage (|vx| / 5) * 5 + 5 truncated, strength (|vx| / 5) * 3 + 1 (halved in easy mode).
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;

  int overrunTimer = 0;  // updates it keeps running after passing its target
  int restTimer = 0;     // braking time
  float rumbleDistance = 0.0f;
  std::weak_ptr<Entity> target;
};

class BF_Enemy_GolemScissors : public BF_Enemy_Golem {
 public:
  BF_Enemy_GolemScissors();
  void Update() override;
  // Damage 10 while falling (vy > 0), else 2; strength 1.0.
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;

  int restTimer = 0;  // resting time between jumps

 protected:
  bool AcceptsHit() const override { return state == GolemState::kScissorsResting; }
};

class BF_Enemy_GolemRock : public BF_Enemy_Golem {
 public:
  BF_Enemy_GolemRock();
  void Command(const std::wstring& name, int value) override;  // also "action2"
  void Update() override;
  // Damage 10, strength 3.0 (1.5 in easy mode).
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;

  float rumbleDistance = 0.0f;
  std::weak_ptr<Entity> target;
  int riseTimer = 0, hoverTimer = 0, pauseTimer = 0, crashTimer = 0;
};

// The blade a scissors golem sheds: falls under gravity (half of it in easy mode), bounces off
// walls, vanishes in two smog puffs when it lands. Damage 10; every hit refused. No type key.
class BF_Enemy_GolemScissorsClone : public Entity {
 public:
  explicit BF_Enemy_GolemScissorsClone(const std::shared_ptr<Entity>& ownerEntity);
  static std::shared_ptr<Entity> Spawn(const std::shared_ptr<Entity>& ownerEntity, float x,
                                       float y, float vx, float vy);
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;

  EntityStateGravity gravityState;
  EntityStateSplash splashState;
  bool easyMode = false;
};
