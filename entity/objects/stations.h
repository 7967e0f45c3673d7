// The stations every map uses: save points, health refills and the treasure chest. None of them
// saves, heals or gives anything itself: a player touches or checks one and the map's event
// script named by its placement does the work. The objects fall, slide and float as loose
// objects, ride what carries them, can be carried (the save point) and animate their pictures.
// All are group 0, drawn from "BF_BrackenfellMod", drawn before the others at construction.
// Random draws come from the plug-in's rand() (win32::CrtRand). Thread: game thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "entity/framework/action_entity.h"
#include "entity/framework/common_states.h"
#include "entity/framework/effects/pickup_sources.h"
#include "entity/framework/entity.h"
#include "entity/framework/scene/bf_carriable_item.h"

// "BF_savepoint": the carriable key's catching and releasing (60 updates before the first catch;
// released in water, a random upward kick and 120 updates of refusal) with a box of 5/6/5/8.
// Its own step rides carriers and switches its gravity and friction to the water tuning in water.
class BF_SavePoint : public BF_CarriableItem {
 public:
  BF_SavePoint();
  void Update() override;
};

// "BF_savepoint_water": never moves. "saved" (or action 1) lights it for 180 updates and makes one
// "saved" effect at its position; "normal" (or action 0) darkens it. The action counter is the
// light timer.
class BF_SavePointWater : public ActionEntity {
 public:
  BF_SavePointWater();
  void Update() override;
  void Command(const std::wstring& name, int value) override;
  // Stores the direction and the light mode for every action; pictures change for 0 and 1 only.
  // Action 1 needs the object to be added (it spawns the effect through the host).
  void SetAction(int newAction, int newDirection) override;

  int lightMode = 0;
};

// "BF_healthrefill": the experience-to-health picture's step (falls, blinks in random spells:
// steady 0, blinking 0/1, steady 1) with its own animation.
class BF_HealthRefill : public BF_ExpToHealth {
 public:
  BF_HealthRefill();
};

// The loose-object frame of the refills and the chest: gravity, friction and splash with the
// standard tuning, kept in the air parameters (they never switch to water), riding carriers.
class BF_LooseStation : public Entity {
 public:
  void OnAdded(std::weak_ptr<Entity> self) override;  // attaches the three states

  EntityStateGravity gravity;
  EntityStateResist resist;
  EntityStateSplash splash;

 protected:
  BF_LooseStation(const wchar_t* animationName, float boxLeft, float boxTop, float boxRight,
                  float boxBottom);
  void RunStates();    // post-step, then step when enabled, of gravity, resist, splash
  void FinishFrame();  // carrier velocity back, contacts cleared, moved, collided
};

// "BF_healthrefillwater": the loose-object frame, no picture step.
class BF_HealthRefillWater : public BF_LooseStation {
 public:
  BF_HealthRefillWater();
  void Update() override;
};

// "BF_chest": closed (direction 0, "ls_chest_closed") or open ("ls_chest_open"). While closed it
// rests on picture 0 and, when a rand() % 31 comes out 0, sparkles: pictures 1 and 2 two updates
// each, then back to 0.
class BF_Chest : public BF_LooseStation {
 public:
  BF_Chest();
  void Update() override;
  void SetAction(int action, int newDirection) override;

  int sparkleState = 1;
  int sparkleCount = 0;
};
