// Things that hold pick-ups or stand for them: the invisible hidden item and the experience
// capsule (both burst when their life is used up), the experience placer (drops once), and the
// pictures whose effect belongs to the events of their placement (life capsule, experience to
// health, level reset). All of group 0 (object). Thread: game thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "entity/framework/common_states.h"
#include "entity/framework/entity.h"

// Invisible, life 10: every hit plays "BF_104"; the hit that uses the life up plays
// "BF_070_expl_small", bursts into 8 puffs and leaves a permanent small heart.
class BF_HiddenItem : public Entity {
 public:
  BF_HiddenItem();
  // False for a damage of 0; otherwise dealt := damage and true.
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
};

// Two frames alternating every 3 steps; nothing else.
class BF_LifeCapsule : public Entity {
 public:
  BF_LifeCapsule();
  void Update() override;

  int tick = 0;
};

// Life 1; its experience is the first number of the placement's arg. Broken, it plays
// "BF_025_funny_explode", bursts into 8 puffs and drops its experience.
class BF_ExpCapsule : public Entity {
 public:
  BF_ExpCapsule();
  void Update() override;  // two frames alternating every 5 steps
  void SetAction(int action, int newDirection) override;  // reads the arg
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;

  int tick = 0;
  std::vector<int> amounts;
};

// Drops `amount` experience on its first step (nothing when 0 or less), then removes itself.
class BF_ExpPlacer : public Entity {
 public:
  BF_ExpPlacer();
  void Update() override;
  void SetAction(int action, int newDirection) override;  // amount := action

  int amount = 1;
};

// A picture that falls under gravity and blinks in random spells (steady 0, blinking, steady 1).
class BF_ExpToHealth : public Entity {
 public:
  BF_ExpToHealth();
  void OnAdded(std::weak_ptr<Entity> self) override;  // gravity, resist, splash attached
  void Update() override;

  EntityStateGravity gravity;
  EntityStateResist resist;
  EntityStateSplash splash;
  int mode = 1;
  int modeTimer = 0;
  int blinkCounter = 0;

 protected:
  explicit BF_ExpToHealth(const wchar_t* animationName);
};

// The same picture behaviour with its own animation.
class BF_LevelReset : public BF_ExpToHealth {
 public:
  BF_LevelReset();
};
