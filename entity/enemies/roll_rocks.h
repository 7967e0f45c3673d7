// Rolling rocks and their spawner.
//
// A rock never decides anything: gravity, slope tiles and rolling friction move it. On the ground
// it loses speed by the factor 1.005 per frame and stops below 0.01 px per frame; a slope pushes
// it downhill by a share of the gravity acceleration (1/2 on a gentle slope, 0.70710677 on a
// steep one) up to the fall-speed limit; a wall sends it back at half the speed it hit with. It
// hurts what it runs into only while it moves at 0.2 px per frame or more. Two hits break it; it
// leaves no pick-up, and only a player's side makes the crash sound.
//
// The spawner is an invisible object that releases a rock at its own position every 200 to 400
// frames (a spawner that was never placed by a map: 200 to 338). Each rock carries the spawner's
// event name and its 18 placement flags, so it raises that event on the spawner's triggers. The
// rocks are independent: removing the spawner leaves them rolling.
//
// Units: map pixels, pixels per step. Randomness: the plug-in's rand(). Thread: game thread only.
#pragma once

#include <memory>

#include "entity/framework/action_entity.h"
#include "entity/framework/common_states.h"
#include "entity/framework/entity.h"

class BF_Enemy_RollRock : public Entity {
 public:
  static constexpr float kRestSpeed = 0.01f;     // below this on the ground it stops
  static constexpr float kRollFriction = 1.005f;  // vx /= this each frame on the ground
  static constexpr float kHarmlessSpeed = 0.2f;  // |vx| and |vy| below this: attack disarmed
  static constexpr float kTopSpeed = 2.498046875f;  // the roll animation's full speed

  BF_Enemy_RollRock();
  ~BF_Enemy_RollRock() override;
  static std::shared_ptr<Entity> Create();

  // Attaches gravity (out of water) and splash.
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  // direction; "ls_rollrock_l" for 0, else "ls_rollrock_r".
  void SetAction(int action, int newDirection) override;
  // 0 is refused. Otherwise hurtTimer 30, life -= damage; at life below 1 "BF_071_little_crash"
  // only when the killing side (the attacker's group, or its living owner's) is the players',
  // smoke of 4 puffs, life 0, Remove, no pick-up; else "BF_104". Then the usual knock-back and
  // damage number.
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  // Damage 2 at 180 (facing left) or 0 degrees, flag 0, fourth 0, strength 2.0, sixth 30.0.
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;
  // 1 to 3 sparks toward its facing, then 0 to 2 the other way.
  void OnHitAt(std::weak_ptr<Entity> victim, float hitX, float hitY, int dealt) override;

  // The push a slope of ground kind `groundKind` adds per frame for gravity acceleration `a`.
  float SlopePush(int groundKind, float a) const;

  EntityStateGravity gravity;
  EntityStateSplash splash;
  float slopePush = 0.5f;
  float steepSlopePush = 0.70710677f;
  float lastVx = 0.0f;
};

// `action` counts down to the next rock, `actionLimit` is the longest period (60 until SetAction
// makes it 400).
class BF_Enemy_RollRockBase : public ActionEntity {
 public:
  static constexpr int kShortestPeriod = 200;
  static constexpr int kPlacedLimit = 400;

  BF_Enemy_RollRockBase();
  ~BF_Enemy_RollRockBase() override;
  // Counts down while positive; at 0 (also when it already was) draws the next period and
  // releases a rock at its position as its child.
  void Update() override;
  // actionLimit := 400; the facing is not kept.
  void SetAction(int action, int newDirection) override;
};
