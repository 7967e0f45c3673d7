// The walking cut-scene actors: Curly, Quote, King, Sakamoto Sue, the blue robot and Itoh.
//
// Each stands, walks at its walk speed in the facing's direction until another pose stops it,
// turns its back and takes a few poses of its own; scripts drive them by command name or action
// number (actor_kit.h). Animation names are the class's prefix and pose with "_l" / "_r"; Curly,
// Quote and King add "u" to their stand and walk while looking up. Thread: game thread only.
#pragma once

#include <memory>
#include <string>

#include "entity/framework/common_states.h"
#include "entity/framework/entity.h"
#include "entity/objects/actor_kit.h"

// "BF_curly_animate". Commands: "normal", "walk", "back", "--" (actions 0, 1, 2, 10),
// "topdraw" (draw level := value != 0), "show_machinegun" (layer 5 shown while value != 0).
// Blinks while standing. Layers 2 to 10 start hidden.
class BF_CurlyAni : public Entity {
 public:
  BF_CurlyAni();
  static std::shared_ptr<Entity> Create();
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int action, int direction) override;

  ActorWalk walk;
  EntityStateGravity gravity = MakeActorGravity();
  EntityStateResist resist = MakeActorResist();
  EntityStateSplash splash;
};

// "BF_quote_animate". Commands: "normal", "walk", "back", "lie", "bill" (actions 0, 1, 2, 3,
// 10), "smoke" (four puffs around it), "topdraw", "show_missile" (layer 8). Action 10 shows
// "mc_quote_bill" from frame 1 when the direction is not 0. It does not blink.
class BF_QuoteAni : public Entity {
 public:
  BF_QuoteAni();
  static std::shared_ptr<Entity> Create();
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int action, int direction) override;

  ActorWalk walk;
  EntityStateGravity gravity = MakeActorGravity();
  EntityStateResist resist = MakeActorResist();
  EntityStateSplash splash;
};

// "BF_king_animate". Commands: "normal", "walk", "back", "sit_on_bed" (actions 0, 1, 2, 4; the
// sitting pose moves it 11 px left and 6 px up each time), "sit_atk" (the attack sitting pose,
// action kept), "topdraw" (also for its sword), "show_sword" (a new sword prop beside it that
// follows it; an earlier one stays where it was). Blinks in every action; while sitting it
// holds still without gravity. Removing the King removes the sword it follows.
class BF_KingAni : public Entity {
 public:
  BF_KingAni();
  static std::shared_ptr<Entity> Create();
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int action, int direction) override;
  void Remove() override;

  ActorWalk walk;
  EntityStateGravity gravity = MakeActorGravity();
  EntityStateResist resist = MakeActorResist();
  EntityStateSplash splash;
  std::weak_ptr<Entity> sword;
};

// "BF_sakamoto_sue_animate". Commands: "normal", "walk" (actions 0, 1), "angry" (frame 0, then
// action 3). Blinks while standing.
class BF_SakamotoSueAni : public Entity {
 public:
  BF_SakamotoSueAni();
  static std::shared_ptr<Entity> Create();
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int action, int direction) override;

  ActorWalk walk;
  EntityStateGravity gravity = MakeActorGravity();
  EntityStateResist resist = MakeActorResist();
};

// "BF_bluerobot_animate". Commands: "normal", "walk" (actions 0, 1), "transform_fish" (200: the
// fish picture and box, smog; the facing and action kept, so a walking robot walks on as a
// fish), "transform_back" (201: the standing box again, action 0, the picture kept until the next
// pose). Its x speed stays 0 except while walking; it blinks only while standing.
class BF_BlueRobotAni : public Entity {
 public:
  BF_BlueRobotAni();
  static std::shared_ptr<Entity> Create();
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int action, int direction) override;

  ActorWalk walk;
  EntityStateGravity gravity = MakeActorGravity();
};

// "BF_itoh_animate". Commands: "normal" (looks level, then action 0), "walk" (1), "hold_noodle"
// and "empty" (layer 0, the bowl, shown or hidden; hidden at first). Actions of 200 and above
// are ignored. It rides nothing (no carried velocity).
class BF_ItohAni : public Entity {
 public:
  BF_ItohAni();
  static std::shared_ptr<Entity> Create();
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int action, int direction) override;

  ActorWalk walk;
  EntityStateGravity gravity = MakeActorGravity();
};
