// The wall-bursting fire shots: the red demon's fireball (BF_AmRedDemon, contact damage 6) and
// the night spirit's shot (BF_AmNightSpirit, contact damage 5). Both take the owner's facing,
// fly through the first update (a shot made inside a wall is pushed out, not ended) and end at
// any later contact with the map; their map collision only reports contacts, keeping the
// velocity. The night spirit's shot speeds up by 25/512 px per frame toward its facing.
//
// Spawn(owner, x, y, vx, vy) places the shot and adds it as the owner's child; nothing happens
// without an owner or its spawn service. The fireball faces right when vx is not negative.
// Thread: game thread only.
#pragma once

#include <memory>

#include "entity/framework/entity.h"

class BF_AmRedDemon : public Entity {
 public:
  explicit BF_AmRedDemon(const std::shared_ptr<Entity>& shooter = nullptr);
  static void Spawn(const std::shared_ptr<Entity>& owner, float x, float y, float vx, float vy);

  void Update() override;
  void CollideWithMap() override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& kind,
                 float& speed, float& second) override;

  int frameCounter = 0;  // updates so far; "BF_110" on every fifth
};

class BF_AmNightSpirit : public Entity {
 public:
  explicit BF_AmNightSpirit(const std::shared_ptr<Entity>& shooter = nullptr);
  static void Spawn(const std::shared_ptr<Entity>& owner, float x, float y, float vx, float vy);

  void Update() override;
  void CollideWithMap() override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& kind,
                 float& speed, float& second) override;

  int frameCounter = 0;  // updates so far; the picture advances every third
};
