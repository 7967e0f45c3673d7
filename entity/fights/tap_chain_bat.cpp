/*
 * Chases one target, then holds it and drags it along. Each update moves the bat first, then reads
 * the target through a weak pointer. Until it binds, it is steered afresh every frame; from the
 * next frame on it pins the target to itself under gravity. It bursts when the target is gone or
 * dead, or on a "release" command.
 */
#include "entity/fights/tap_chain_bat.h"

#include <cmath>

#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/host_services.h"

BF_AmChainBat::BF_AmChainBat(const std::shared_ptr<Entity>& target, float atX, float atY)
    : Entity(kGroupEnemy), bindTarget(target) {
  x = prevX = drawX = atX;
  y = prevY = drawY = atY;
  // Equal x faces right; a null target faces left.
  direction = (target && x <= target->x) ? 1 : 0;
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  collision.boxLeft = 4.0f;
  collision.boxTop = 7.0f;
  collision.boxRight = 4.0f;
  collision.boxBottom = 8.0f;
  collision.ignoreSolidEntities = 1;
  collision.altTileAttributes = 1;
  attackArmed = 0;
  sheet = kBrackenfellSheet;
  animation = direction == 1 ? L"am_chainbat_fly_r" : L"am_chainbat_fly_l";
}

std::shared_ptr<BF_AmChainBat> BF_AmChainBat::Spawn(const std::shared_ptr<Entity>& parent,
                                                    const std::shared_ptr<Entity>& target,
                                                    float atX, float atY) {
  if (!parent || !HostCanSpawn(*parent)) return nullptr;
  auto bat = MakeEntity<BF_AmChainBat>(target, atX, atY);
  HostSpawn(parent, bat);
  return bat;
}

void BF_AmChainBat::OnAdded(std::weak_ptr<Entity> self) {
  // Attach takes its copy of self first, since the move below empties it.
  gravity.Attach(self);
  Entity::OnAdded(std::move(self));
}

void BF_AmChainBat::Burst() {
  HostPlaySound(*this, L"BF_070_expl_small");
  SpawnSmokeBurst(weak_from_this().lock(), x, y, 4);
  Remove();
}

void BF_AmChainBat::Command(const std::wstring& name, int) {
  if (name == L"release") Burst();
}

void BF_AmChainBat::Update() {
  // The bat moves first; the target is pinned to where it has got to.
  ClearContacts();
  Entity::Update();
  Entity::CollideWithMap();
  const std::shared_ptr<Entity> target = bindTarget.lock();
  if (!target || !target->alive) {
    Burst();
    return;
  }
  if (!bound) {
    if (std::fabs(x - target->x) <= kReach && std::fabs(y - target->y) <= kReach) {
      bound = true;
      vx = target->vx;
      vy = target->vy;
    }
    // Facing uses the speed held before steering; on the binding frame that is the target's, which
    // the lines below then overwrite.
    direction = vx > 0.0f ? 1 : 0;
    const float dx = target->x - x, dy = target->y - y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Avoids dividing by zero. With dx 30 and dy 40, length is 50, giving 0.6 and 0.8 of kSpeed.
    if (length > 0.0f) {
      vx = dx / length * kSpeed;
      vy = dy / length * kSpeed;
    } else {
      vx = vy = 0.0f;
    }
    animation = direction == 1 ? L"am_chainbat_fly_r" : L"am_chainbat_fly_l";
    return;
  }
  target->vx = target->vy = 0.0f;
  target->x = x;
  target->prevX = prevX;
  // Only a target above is pulled down: with the bat at y 200, 180 becomes 200 but 220 stays.
  if (target->y < y) {
    target->y = y;
    target->prevY = prevY;
  }
  // Outside the strip it heads back in, carrying the target; inside, sideways motion stops.
  if (x > kStripRight) {
    vx = -kSpeed;
  } else if (x < kStripLeft) {
    vx = kSpeed;
  } else {
    vx = 0.0f;
  }
  gravity.PostStep();
  if (gravity.IsEnabled()) gravity.Step();
  animation = direction == 1 ? L"am_chainbat_chainbind_r" : L"am_chainbat_chainbind_l";
}
