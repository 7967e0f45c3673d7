// The bed-ridden cut-scene actors: the armoured Gaudi, Mr. G and Chaba. They share a vocabulary
// for scenes around beds (sit on it, lie, sleep with sleep marks, fall onto it with a crash,
// struggle) on top of the actor kit (actor_kit.h); the Gaudi adds a backward hop, Mr. G running,
// a small jump and a defeat that ends in its removal, and Chaba takes a starting pose from its
// placement argument. Thread: game thread only.
#pragma once

#include <memory>
#include <string>

#include "entity/framework/action_entity.h"
#include "entity/framework/common_states.h"
#include "entity/framework/entity.h"
#include "entity/objects/actor_kit.h"

// The fields the three share, in their order.
struct BedActorState {
  ActorWalk walk;
  int zzzTimer = 0;
  bool fallPending = false;
};

// "BF_gaudi_armoured_animate". Commands "normal", "walk", "sit_on_bed", "lie_on_bed",
// "sleep_on_bed", "fall_on_bed", "struggle", "back_jump" (actions 0 to 7). The back jump shows
// the landing pose 4 frames (the ActionEntity counter `action` counts them), then hops away from
// its facing under its own small gravity and stands again where it lands. Layers 0 and 2 start
// hidden; solid entities do not stop it.
class BF_GaudiArmouredAni : public ActionEntity {
 public:
  BF_GaudiArmouredAni();
  static std::shared_ptr<Entity> Create();
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int action, int direction) override;

  BedActorState bed;
  EntityStateGravity gravity = MakeActorGravity();
  EntityStateResist resist = MakeActorResist();
};

// "BF_mrg_animate". The bed commands (actions 0 to 6), "run" (7: speeds up by 1/32 a frame to
// 2 px a frame), "jump" (vy -1.5 only), "defeated" (8: knocked up, lands, shakes and is removed
// with a crash about 51 frames after landing). Gravity runs twice a frame while standing,
// walking or falling onto the bed. Drawn last; layer 1 starts hidden.
class BF_MrGAni : public Entity {
 public:
  BF_MrGAni();
  static std::shared_ptr<Entity> Create();
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int action, int direction) override;

  BedActorState bed;
  int defeatPhase = 0;
  int defeatFrameTimer = 0;
  bool defeated = false;
  EntityStateGravity gravity = MakeActorGravity();
  EntityStateResist resist = MakeActorResist();

 private:
  void StepDefeat();
};

// "BF_chaba_animate". The bed commands (actions 0 to 6) and "sleep_on_bed2" (6 px left and up,
// then asleep). A placement argument runs once as a command, with the placement's "lr" as value,
// in place of the first SetAction's own pose.
class BF_ChabaAni : public Entity {
 public:
  BF_ChabaAni();
  static std::shared_ptr<Entity> Create();
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int action, int direction) override;

  BedActorState bed;
  EntityStateGravity gravity = MakeActorGravity();
  EntityStateResist resist = MakeActorResist();
};
