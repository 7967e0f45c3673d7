#include "entity/objects/bf_kanpa_ani_hook.h"

#include <utility>

#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/pe_smog.h"

BF_KanpaAniHook::BF_KanpaAniHook(const std::shared_ptr<Entity>& ownerEntity)
    : Entity(kGroupObject) {
  owner = ownerEntity;
  sheet = kBrackenfellSheet;
  animation = L"am_fishhook_90";
  if (ownerEntity) {
    x = prevX = drawX = ownerEntity->x;
    y = prevY = drawY = ownerEntity->y;
  }
}

void BF_KanpaAniHook::SetTarget(std::weak_ptr<Entity> targetEntity) {
  target = std::move(targetEntity);
}

void BF_KanpaAniHook::Vanish() {
  const std::shared_ptr<Entity> o = owner.lock();
  if (!o || !o->alive) return;
  SpawnAt(shared_from_this(), PeSmog::Create(), x, y);
  Remove();
}
