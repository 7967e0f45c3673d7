// The cut-scene actors that act on an entity a script names: the sky dragon (hovers in two
// patterns, flies to a target and lands) and the professor (walks, flashes and sends a magic
// bubble at a target). Both name the target in two steps: "set_target", then a command whose
// name is the target's type key (a global entity) or event name (an object of the first main
// layer). Neither reports arrival. Thread: game thread only.
#pragma once

#include <memory>
#include <string>

#include "entity/framework/common_states.h"
#include "entity/framework/entity.h"
#include "entity/objects/actor_kit.h"

// "BF_skydragon_animate". Commands "normal" (0), "hover_kazuma" (1: swings about a point 6 px
// left of and 16 px above where it is), "set_target", "fly_target" (2: flies at its speed toward
// the target, stops within 12 px, re-aims each frame), "landing" (3: sinks at 0.5 px a frame),
// "hover_toroko" (4: loops about a point 48 px above it), "fly_speed_up" (speed 2).
class BF_SkyDragonAni : public Entity {
 public:
  BF_SkyDragonAni();
  static std::shared_ptr<Entity> Create();
  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int action, int direction) override;

  int currentAction = 0;
  float homeX = 0.0f;
  float homeY = 0.0f;
  float flySpeed = 1.0f;
  ActorTargetName targetName;
  std::weak_ptr<Entity> target;
};

// "BF_professor_booster_animate". A walking actor: "normal", "walk", "back", "magic" (actions 0
// to 3), "flash" (4: the flash overlay on and off every two frames for 30 frames), "show_wand"
// (layers 0 and 2 shown for good), "set_target" (the next command names the entity a magic bubble
// hunts; the bubble starts 40 px above, 12 px to the right for value 1, else to the left).
class BF_ProfessorBoosterAni : public Entity {
 public:
  BF_ProfessorBoosterAni();
  static std::shared_ptr<Entity> Create();
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int action, int direction) override;

  ActorWalk walk;
  int flashTimer = 0;
  ActorTargetName targetName;
  EntityStateGravity gravity = MakeActorGravity();
};
