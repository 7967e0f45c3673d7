// The puppies placed in the levels that act by themselves, each watching the global entity
// nearest to it (in play, a player's character):
// - "BF_puppy_barking": sits, blinks and barks at an entity within 64 px across and 16 px up or
//   down; actions 10 (quiet idler), 100 (barks with no listener) and 120 (silent) change that;
// - "BF_puppy_running": faces an entity within 96 px and, once it comes within 32 px, runs away
//   for good, turned round by walls;
// - "BF_puppy_sitting": wags at an entity within 64 px and faces one within 96 px;
// - "BF_puppy_sleeping": sleeps, a sleep mark every 101 frames.
// The barking and running puppies fall and collide; the sitting and sleeping ones never move,
// with or without ground under them. Each has one animation per direction and picks its
// picture itself by writing `frame` (the sheet's animations do not advance). Scripts reach them
// only through SetAction(action, direction); the sleeping puppy takes only the direction.
// Without the nearest-entity service, or with no global entity, they only blink.
// Thread: game thread only.
#pragma once

#include "entity/framework/common_states.h"
#include "entity/framework/entity.h"

class BF_PuppyBarking : public Entity {
 public:
  BF_PuppyBarking();
  void OnAdded(std::weak_ptr<Entity> self) override;  // attaches the splash state
  void Update() override;
  void SetAction(int action, int newDirection) override;

  EntityStateSplash splash;
  int currentAction = 0;  // 0..2 idle/blink, 10..12 quiet, 100/101 lone barking, 120 silent
  int stepTimer = 0;      // frames toward the next picture of a bark
  int blinkTimer = 0;     // frames of the current blink, counting up
  int barkRepeats = 0;    // barks of the current run of four (action 101)
};

class BF_PuppyRunning : public Entity {
 public:
  BF_PuppyRunning();
  void OnAdded(std::weak_ptr<Entity> self) override;  // attaches the splash state
  void Update() override;
  void SetAction(int action, int newDirection) override;

  EntityStateSplash splash;
  int currentAction = 0;  // 0..2 idle/blink, 10/11 running
  int stepTimer = 0;
  int blinkTimer = 0;
};

class BF_PuppySitting : public Entity {
 public:
  BF_PuppySitting();
  void Update() override;
  void SetAction(int action, int newDirection) override;

  int currentAction = 0;  // 0..2 idle/blink
  int stepTimer = 0;
  int blinkTimer = 0;
};

class BF_PuppySleeping : public Entity {
 public:
  BF_PuppySleeping();
  void Update() override;
  void SetAction(int action, int newDirection) override;  // the direction only

  int sleepTimer = 0;
};
