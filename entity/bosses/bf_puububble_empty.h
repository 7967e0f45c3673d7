// BF_PuuBubble_Empty ("BF_puububble_empty"): the plain bubble Puu blows. It drifts and sinks
// slowly, bounces off tiles, touches for 1 and pops (sound, two water puffs) when hit or after
// 480 frames. Thread: game thread only.
#pragma once

#include <memory>

#include "entity/framework/entity.h"

class BF_PuuBubble_Empty : public Entity {
 public:
  static constexpr int kLifetimeFrames = 480;

  BF_PuuBubble_Empty();
  ~BF_PuuBubble_Empty() override;
  static std::shared_ptr<Entity> Create();
  // A bubble at (x, y) moving (vx, vy), added as `owner`'s child; returned (not in any layer
  // without an owner or its spawn service).
  static std::shared_ptr<Entity> Spawn(const std::shared_ptr<Entity>& owner, float x, float y,
                                       float vx, float vy);

  void Update() override;  // StepPuuBubble
  // 0 is refused; otherwise life -= damage and below 1 it pops: "BF_021_bubble", 2 water puffs,
  // life 0, Remove.
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int kind,
                  float speed, float second, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& kind,
                 float& speed, float& second) override;  // the contact attack of 1

  int lifeTimer = kLifetimeFrames;
};
