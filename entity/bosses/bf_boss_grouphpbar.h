// BF_Boss_GroupHpBar ("BF_boss_grouphpbbar"): the invisible holder of a boss group's shared life,
// which scripts bind to the HUD's boss bar. The group's bosses find it in the main layer's
// objects and hand it every share of life they lose (ShareWithGroup); at 0 the game raises its
// "tDeath" event once and every boss of the group lies beaten. Its hit box is empty: nothing
// hits it directly. Thread: game thread only.
#pragma once

#include <memory>

#include "entity/bosses/boss_kit.h"
#include "entity/framework/entity.h"

class BF_Boss_GroupHpBar : public BeatenRule<Entity> {
 public:
  static constexpr int kDefaultLife = 100;

  BF_Boss_GroupHpBar();
  static std::shared_ptr<Entity> Create();

 protected:
  // With direction 1 and a total of 1 or more: life and maximum := total. A total below 1 changes
  // nothing and is reported on one line of stderr; any other direction is ignored. Once the
  // group's life is gone it is beaten (BeatenRule): a new total changes nothing.
  void FightAction(int total, int direction) override;
  // Accepted while the group lives: dealt := damage, life -= damage (not below 0), hurtTimer 30.
  bool FightDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int kind,
                   float speed, float second, int& dealt) override;
};
