#include "entity/bosses/bf_boss_grouphpbar.h"

#include <algorithm>
#include <cstdio>

#include "entity/bosses/boss_kit.h"
#include "entity/framework/entity_blocks.h"
#include "platform/win32/text.h"

BF_Boss_GroupHpBar::BF_Boss_GroupHpBar() {
  load.name = L"BF_boss_grouphpbbar";
  life = maxLife = kDefaultLife;
  // The group's life falls only by the shares its bosses hand it (an invisible holder that shots
  // and touches could hit would lose life its bosses never lost).
  MakeUnhittable(*this);
}

std::shared_ptr<Entity> BF_Boss_GroupHpBar::Create() {
  return MakeEntity<BF_Boss_GroupHpBar>();
}

void BF_Boss_GroupHpBar::FightAction(int total, int newDirection) {
  if (newDirection != 1) return;
  if (total < 1) {
    // A group total that would end the fight before it starts (or at the first hit) is a script
    // fault; the bar keeps its life so the fight stays playable.
    std::fprintf(stderr, "%s \"%s\" at cell %d,%d: group total %d ignored (below 1)\n",
                 win32::WideToUtf8(load.name).c_str(), win32::WideToUtf8(load.event).c_str(),
                 load.x, load.y, total);
    return;
  }
  life = maxLife = total;
}

bool BF_Boss_GroupHpBar::FightDamage(std::weak_ptr<Entity>, int damage, float, bool, int, float,
                                     float, int& dealt) {
  dealt = damage;
  life = std::max(0, life - damage);
  hurtTimer = 30;
  return true;
}
