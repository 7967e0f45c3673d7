// The posed and stationary cut-scene actors: the four actors behind a counter (gunsmith, Igor,
// Megane, pastry chef: one command set), the frog that reacts to a player nearby, Jenka (blinks
// only), Tap (eyes drawn by animation layers), Redhead and Ironhead (floating, swimming and lying
// poses), and the banknote prop BF_Bill that is thrown up and sinks slowly.
// Thread: game thread only.
#pragma once

#include <memory>
#include <string>

#include "entity/framework/common_states.h"
#include "entity/framework/entity.h"
#include "entity/objects/actor_kit.h"

// A counter actor: "normal" (action 0), "in_counter" (back draw pass, 3 px up), "leave_counter"
// (undoes it). A placement argument runs once as a command at the first SetAction. In action 0 it
// blinks and shows its stand pose by facing; in any other action it keeps what it shows. Never
// moves; no tiles. `standBase` is the stand animation without its side ("mc_igor_stand").
class BF_CounterAni : public Entity {
 public:
  explicit BF_CounterAni(const wchar_t* standBase);
  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int action, int direction) override;

  int currentAction = 0;
  int blinkTimer = 0;

 private:
  const wchar_t* standBase_;
};

// "BF_gunsmith_animate".
class BF_GunsmithAni final : public BF_CounterAni {
 public:
  BF_GunsmithAni() : BF_CounterAni(L"mc_gunsmith_stand") {}
  static std::shared_ptr<Entity> Create();
};
// "BF_igor_animate".
class BF_IgorAni final : public BF_CounterAni {
 public:
  BF_IgorAni() : BF_CounterAni(L"mc_igor_stand") {}
  static std::shared_ptr<Entity> Create();
};
// "BF_megane_animate".
class BF_MeganeAni final : public BF_CounterAni {
 public:
  BF_MeganeAni() : BF_CounterAni(L"mc_megane_stand") {}
  static std::shared_ptr<Entity> Create();
};
// "BF_pastrychef_animate".
class BF_PastryChefAni final : public BF_CounterAni {
 public:
  BF_PastryChefAni() : BF_CounterAni(L"mc_pastrychef_stand") {}
  static std::shared_ptr<Entity> Create();
};

// "BF_frog_animate". Commands "normal", "lose_item", "retrieve_item" (actions 0 to 2: the item
// layer 0 and the empty-handed layer 1 swapped). Shows frame 1 while the nearest global entity is
// less than 64 px to the side and 16 px above or below, frame 0 otherwise. Never moves.
class BF_FrogAni : public Entity {
 public:
  BF_FrogAni();
  static std::shared_ptr<Entity> Create();
  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int action, int direction) override;

  int currentAction = 0;
};

// "BF_jenka_animate". Only blinks (frame 1 held 9 frames) and turns: SetAction takes the
// direction whatever the action; a command's value becomes the direction. Never moves.
class BF_JenkaAni : public Entity {
 public:
  BF_JenkaAni();
  static std::shared_ptr<Entity> Create();
  void Update() override;
  void SetAction(int action, int direction) override;

  int blinkState = 0;
  int blinkTimer = 0;
};

// "BF_tap_animate". Commands "normal_look", "left_look", "right_look", "down_look",
// "dead_fish_eyes" (actions 1 to 5: eye layers 0 to 3 shown and hidden, facing left) and
// "defeated" (6). Action 0 stands; the first one also runs the placement argument. It never
// steps.
class BF_TapAni : public Entity {
 public:
  BF_TapAni();
  static std::shared_ptr<Entity> Create();
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int action, int direction) override;

  int currentAction = 0;
  bool firstAction = true;
};

// "BF_redhead_animate". Commands "normal" (0: held, floating picture), "die" (1: the frozen
// lying picture, rising ever faster up to 1 px a frame), "slow" (2: quarter-speed animation).
class BF_RedheadAni : public Entity {
 public:
  BF_RedheadAni();
  static std::shared_ptr<Entity> Create();
  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int action, int direction) override;

  int currentAction = 0;
};

// "BF_ironhead_animate". "normal" (0: bobs about the height where it was given; given again
// while floating it only turns), "swim" (1), "swim_stop" (2: floats again about the old height),
// "lie", "struggle", "lie_dyed", "struggle_dyed", "red_lie" (3 to 7: held poses).
class BF_IronheadAni : public Entity {
 public:
  BF_IronheadAni();
  static std::shared_ptr<Entity> Create();
  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int action, int direction) override;

  int currentAction = 0;
  float homeY = 0.0f;
  float swimSpeed = 1.0f;
  bool skipMoveOnce = false;
};

// "BF_bill": a banknote thrown up at 1 px a frame that sinks under a tenth of the standard
// gravity.
class BF_Bill : public Entity {
 public:
  BF_Bill();
  static std::shared_ptr<Entity> Create();
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;

  EntityStateGravity gravity = MakeActorGravity();
};
