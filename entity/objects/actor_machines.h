// The machine cut-scene actors: Monster X (drops into the scene after a delay, shows faces,
// leaves upward with a camera quake) and Malco (a long timed start-up of beeping, shaking and
// breaking free; it can destroy itself in a burst of smoke). Both are state machines driven by
// action numbers. Thread: game thread only.
#pragma once

#include <memory>
#include <string>

#include "entity/framework/action_entity.h"
#include "entity/framework/entity.h"

// "BF_monsterx_animate". Commands "normal" / "sit" (0), "back" (4), "face1" to "face3" (5 to 7).
// SetAction(1000 + d) drops it in: it falls through everything for d frames, then lands on the
// next floor with smoke and a quake (seated, 2). Action 1 reuses what is left of the delay (60
// at first); action 3 leaves upward through the ceiling and quakes once above the map. Seated,
// it blinks by its eye layers 0 and 1.
class BF_MonsterXAni : public Entity {
 public:
  BF_MonsterXAni();
  static std::shared_ptr<Entity> Create();
  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int action, int direction) override;

  int currentAction = 0;
  int fallDelay = 60;
  int blinkTimer = 0;
};

// "BF_malco_animate". Action 10 starts the start-up (beeping, still, shaking, breaking free,
// stepping) which holds in 20 about 455 frames later; 21 a hurt pose (held in 22); 100 a loop of
// frames 6 to 9; 110 bursts at once; 200 bursts 60 frames later (the ActionEntity counter
// `action` counts them down). It moves only by its speed; a command's value becomes its facing.
class BF_MalcoAni : public ActionEntity {
 public:
  BF_MalcoAni();
  static std::shared_ptr<Entity> Create();
  void Update() override;
  void SetAction(int newAction, int direction) override;

  int currentAction = 0;
  int actionTimer = 0;
  int stepTimer = 0;
};
