// BF_Boss_Ironhead ("BF_boss_ironhead"): a swimming boss of 300 life without gravity. Its loop
// (fightState, `action` the state timer): 0 choose the nearest player not driven by an AI
// (waits while there is none); 1 approach it for 60 frames; 2 stop and spray mannan blades (one
// every 10 frames of the wait at full life, every 6 near the end); 3 approach again for 180
// frames; 4 creep forward for 30; 5 dash along its facing until it rams a wall: crash sound,
// puffs, a 30-frame quake, the room's "BF_fallrock_locator" markers drop rocks (on difficulty 0
// each with chance 5 in 11), and it rises at 2 px per frame back into state 0. It speeds up as
// it loses life. At life 0 it stops where it is. SetAction only turns it. Thread: game thread
// only.
#pragma once

#include <memory>

#include "entity/bosses/boss_kit.h"
#include "entity/framework/action_entity.h"

class BF_Boss_Ironhead : public BeatenRule<ActionEntity> {
 public:
  static constexpr int kLife = 300;
  static constexpr int kBladeLifetime = 200;
  // States.
  static constexpr int kChoose = 0;
  static constexpr int kApproach = 1;
  static constexpr int kFire = 2;
  static constexpr int kApproachAgain = 3;
  static constexpr int kCreep = 4;
  static constexpr int kDash = 5;

  BF_Boss_Ironhead();
  ~BF_Boss_Ironhead() override;
  static std::shared_ptr<Entity> Create();

  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& kind,
                 float& speed, float& second) override;  // 4 while alive

  int fightState = kChoose;
  std::weak_ptr<Entity> target;
  float approachSpeed = 2.5f;
  float dashLimit = 4.5f;
  float dashAcceleration = 0.25f;
  bool easy = false;

 protected:
  void FightAction(int action, int direction) override;  // the facing only
  bool FightDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int kind,
                   float speed, float second, int& dealt) override;

 private:
  // The nearest live global entity that is shown, not "null" and not AI-driven; empty for none.
  std::shared_ptr<Entity> ChooseTarget();
  void Approach();
  void FireBlade();
  void StartDashTrail();
  void Ram();
  void Face(const Entity& e);
};
