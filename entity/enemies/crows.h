// The crows. The crow circles lazily about the point where it was placed until it is hurt, then
// chases the nearest player, keeping above them. The skull-catching crow searches its layer for a
// free skullhead, flies to it along the path grid, picks it up, carries it home and hovers there
// so that the skull can fire at players; a catching attack can snatch the crow, which then drops
// the skull, and once released it flies home and searches again. Thread: game thread only.
#pragma once

#include <memory>

#include "entity/framework/common_states.h"
#include "entity/framework/entity.h"

class BF_Enemy_Skullhead;

class BF_Enemy_Crow : public Entity {
 public:
  BF_Enemy_Crow();
  void OnAdded(std::weak_ptr<Entity> self) override;  // splashState attached
  void Update() override;
  void SetAction(int action, int newDirection) override;  // "ls_crow_r" / "ls_crow_l"
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;  // damage 4

  EntityStateSplash splashState;
  int state = 0;  // 1 circling home, 2 attacking
  int flapCounter = 0;
  float homeX = 0.0f, homeY = 0.0f;
};

class BF_Enemy_Crow_SkullheadCatcher : public Entity {
 public:
  BF_Enemy_Crow_SkullheadCatcher();
  void OnAdded(std::weak_ptr<Entity> self) override;  // home := the position; splashState
  void Update() override;
  void SetAction(int action, int newDirection) override;  // "ls_crow_r" / "ls_crow_l"
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;  // damage 4
  // Always the crow itself; a carried skull is dropped first.
  std::shared_ptr<Entity> TryCatch(std::weak_ptr<Entity> catcher) override;
  void OnReleased(std::weak_ptr<Entity> catcher) override;  // flies home

  EntityStateSplash splashState;
  int flapCounter = 0;
  float homeX = 0.0f, homeY = 0.0f;
  std::weak_ptr<BF_Enemy_Skullhead> skull;
  bool returning = false;
  bool held = false;

 private:
  // The free skull of this layer with the shortest path from here; null when none is reachable.
  std::shared_ptr<BF_Enemy_Skullhead> NearestFreeSkullByPath();
};
