// BF_Boss_DemonFlower ("BF_boss_demonflower"): the control core's flower part (see
// bf_boss_controlcore.h). While open it fires a burst of 20 seeds, one every 3 frames, every 500
// frames (40 every 800 in the second phase); on difficulty 0 each seed appears with chance 5 in
// 11 while the fire sound and the count run as usual. Its hit box is x .. x+80 by
// y-112 .. y-48.
//
// BF_AmDemonFlowerSeed ("BF_am_demonflower_seed"): a falling, bouncing seed of 2 life touching
// for 2; it ends in a photon after 480 frames, or in 4 puffs when shot down.
// Thread: game thread only.
#pragma once

#include <memory>

#include "entity/bosses/bf_boss_controlcore.h"

class BF_Boss_DemonFlower : public BF_Boss_CorePart {
 public:
  BF_Boss_DemonFlower();
  static std::shared_ptr<Entity> Create();

  int cyclePeriod = 500;
  int cycleCountdown = 0;
  int seedsPerCycle = 20;
  int seedsLeft = 0;

 protected:
  void OnOpened() override;
  void OnSecondState() override;
  void AttackStep() override;
};

class BF_AmDemonFlowerSeed : public Entity {
 public:
  static constexpr int kLifetimeFrames = 480;

  BF_AmDemonFlowerSeed();
  static std::shared_ptr<Entity> Create();
  // A seed of `owner` at (x, y) moving (vx, vy), added as its child; returned.
  static std::shared_ptr<Entity> Spawn(const std::shared_ptr<Entity>& owner, float x, float y,
                                       float vx, float vy);
  void Update() override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int kind,
                  float speed, float second, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& kind,
                 float& speed, float& second) override;  // 2

  int lifeTimer = kLifetimeFrames;
};
