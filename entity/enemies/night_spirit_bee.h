// Two flying hunters without gravity.
//
// The night spirit waits hidden (frame 0, taking no hits) until a target on its facing side comes
// level with it, then appears 240 px below (facing right) or above (facing left), follows the
// target's height and fires volleys of 11 shots that fly backward first and then curve forward;
// it returns to its home height when the target leaves the band of +-240 px about it.
//
// The bee flies straight at the nearest target while hopping 3 px along a list of random
// directions whose hops cancel out over 120 of them. Bosses release bees through the same
// creator that the registry uses. Thread: game thread only.
#pragma once

#include <memory>
#include <vector>

#include "entity/framework/entity.h"
#include "entity/framework/framework_utils.h"

class BF_Enemy_NightSpirit : public Entity {
 public:
  static constexpr float kAppearDistance = 240.0f;
  static constexpr float kPursuitStep = 0.048828125f;

  BF_Enemy_NightSpirit();
  void Update() override;
  // direction := the facing, state := action (a script may start it in any state), the facing
  // animation, frame 1.
  void SetAction(int action, int newDirection) override;
  // Refused while hidden; the knock-back goes into floatSpeed; drops fall to the facing side.
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;

  int state = 0;  // 1 hidden, 10 appearing, 20 drifting, 30 shooting, 40 returning
  float homeY = 0.0f;
  int stateTimer = 0;
  int animTimer = 0;
  bool visible = false;
  float floatSpeed = 0.0f;  // the steered vertical speed, copied into vy every update

 private:
  // Frames first .. last, one step every 3 updates.
  void FrameStep(int first, int last);
  std::shared_ptr<Entity> TargetOnFacingSide() const;
};

class BF_Enemy_Bee : public Entity {
 public:
  BF_Enemy_Bee();
  // The registry's creator; other entities release bees with it too.
  static std::shared_ptr<Entity> Create();
  void Update() override;
  void SetAction(int action, int newDirection) override;  // "ls_bee_r" / "ls_bee_l"
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;  // damage 3

  int animTimer = 0;
  float speed = 1.5f;
  std::vector<DirectionSlot> jitter;
};
