// The skull family: the skullhead hops about on its own, can be carried by a catching crow and,
// while carried, fires two bones at a visible player after watching 50 updates; the skullstep
// walks on two leg entities circling it (a leg touching the ground lifts and pushes it; with its
// legs gone it sinks, shakes and bursts); the skeleton waits for a player, then jumps about and
// fires one bone at the top of each jump when it can see the player. Thread: game thread only.
#pragma once

#include <memory>

#include "entity/framework/entity.h"
#include "entity/framework/common_states.h"

class BF_Enemy_Skullhead : public Entity {
 public:
  BF_Enemy_Skullhead();
  // The registry's creator; the level objects that supply skulls make them with it too.
  static std::shared_ptr<Entity> Create();
  void OnAdded(std::weak_ptr<Entity> self) override;  // splashState attached
  void Update() override;
  void SetAction(int action, int newDirection) override;  // "ls_skullhead_r" / "_l"
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;  // damage 8
  // A catch aimed at a carried skull gets hold of its carrier; otherwise of the skull.
  std::shared_ptr<Entity> TryCatch(std::weak_ptr<Entity> catcher) override;

  EntityStateSplash splashState;
  int state = 0;  // 1 waiting, 3 hopping, 10 carried and watching, 11 carried and shooting
  int waitTimer = 0;
  bool dropped = false;  // lost its carrier: hops twice as fast
  std::weak_ptr<Entity> carrier;  // written by the carrier
  int counter = 0;  // hop delay while waiting; shot clock while shooting
};

class BF_Enemy_Skullstep : public Entity {
 public:
  BF_Enemy_Skullstep();
  void OnAdded(std::weak_ptr<Entity> self) override;  // splashState attached
  void Update() override;
  void SetAction(int action, int newDirection) override;  // "ls_skullhead_r" / "_l"
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;  // damage 8

  EntityStateSplash splashState;
  int state = 0;    // 1 walking, 2 collapsing
  int counter = 0;  // updates on the ground while walking; of the collapse
  int wallCounter = 0;
  int phase = 0, prevPhase = 0;  // the legs' angle, 255 units per turn
};

class BF_Enemy_Skullstep_Leg : public Entity {
 public:
  explicit BF_Enemy_Skullstep_Leg(const std::shared_ptr<BF_Enemy_Skullstep>& body);
  // Makes a leg of `body` and adds it as the body's child (placed on the body until its first
  // update puts it on its circle).
  static std::shared_ptr<BF_Enemy_Skullstep_Leg> Spawn(
      const std::shared_ptr<BF_Enemy_Skullstep>& body);
  void Update() override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;  // damage 8

  std::weak_ptr<BF_Enemy_Skullstep> body;
  int legState = 0;
  int radius = 0;
  int phaseOffset = 0;  // 0 the first leg, 128 the second
};

class BF_Enemy_Skeleton : public Entity {
 public:
  BF_Enemy_Skeleton();
  void OnAdded(std::weak_ptr<Entity> self) override;  // splashState attached
  void Update() override;
  void SetAction(int action, int newDirection) override;  // "ls_skeleton_r" / "_l"
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;  // damage 6

  EntityStateSplash splashState;
  int state = 0;  // 1 idle, 10 landed, 11 crouching, 20 jumping
  int stateTimer = 0;
  bool shotFired = false;
};
