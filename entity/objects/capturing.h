// The capturing objects: the trap cage BF_TrapCage ("BF_trapcage") that lurks unseen in the
// ceiling, drops when a player passes below it and shuts in the first living thing it falls on
// until it is broken; and the rainbow bubble BF_RainbowBubble ("BF_rainbow_bubble"), blown every
// 300 frames by BF_RainbowBubbleBase ("BF_rainbowbubble_base"), which floats up, swallows the
// first entity it touches and carries it, steered by a caught player and burst by its jump.
//
// Both hold their captive weakly and share the capture kit: the captive is pinned to the captor,
// its contact attack is off, its hit settings are saved and no other catcher takes it; removing
// the captor (broken, burst, or removed by a script) gives everything back and calls the
// captive's OnReleased. Every host call goes through host_services.h: on the editor's sparse
// table a cage finds no players and is never sprung.
// Units: map pixels, pixels per frame, frames of 1/60 s. Randomness: the plug-in's rand().
// Thread: game thread only.
#pragma once

#include <memory>

#include "entity/framework/action_entity.h"
#include "entity/framework/capture_kit.h"
#include "entity/framework/common_states.h"
#include "entity/framework/entity.h"

// The trap cage is uncatchable while it lurks and while it holds a captive. A cage whose whole
// box falls below the map's bottom edge frees its captive and removes itself.
class BF_TrapCage : public Entity {
 public:
  static constexpr int kLife = 60;

  BF_TrapCage();
  void OnAdded(std::weak_ptr<Entity> self) override;  // attaches gravity and splash
  void Update() override;
  // Frees the captive (its settings back, catch immunity 0, its OnReleased) and stops being solid.
  void Remove() override;
  // Hurt only on the ground and for damage above 0: life 60, broken at 0 (which frees the
  // captive). Refused while lurking or in the air.
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;

  EntityStateGravity gravity;
  EntityStateSplash splash;
  std::weak_ptr<Entity> captive;
  CaptiveSettings saved;
  bool lurking = true;

 private:
  void Capture(const std::shared_ptr<Entity>& entity);
  void Puffs();  // four smoke puffs scattered 12 px around the cage
};

class BF_RainbowBubble : public Entity {
 public:
  static constexpr int kSolidDelay = 60;

  BF_RainbowBubble();
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void CollideWithMap() override;  // keeps the velocity
  void Remove() override;          // frees the captive
  // With a captive the hit bursts the bubble (accepted); an empty bubble lets attacks pass.
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;

  std::weak_ptr<Entity> captive;
  CaptiveSettings saved;
  int solidDelay = kSolidDelay;
  bool jumpReleased = false;

 private:
  void Capture(const std::shared_ptr<Entity>& entity);
  void Steer(Entity& held);
  void Burst();  // spray, then Remove
};

class BF_RainbowBubbleBase : public ActionEntity {
 public:
  static constexpr int kPeriod = 300;

  BF_RainbowBubbleBase();  // the first bubble after rand() % 301 frames
  void OnAdded(std::weak_ptr<Entity> self) override;  // sits 9 px higher than placed
  void Update() override;
};
