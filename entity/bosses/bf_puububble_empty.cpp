/*
 * Builds a bubble with a single point of life, hands its motion and ageing to StepPuuBubble, and
 * pops it when it is hit. Spawn fills in place, speed and owner first and only then gives the
 * bubble to the host. Update passes lifeTimer to the step on each call, while TakeDamage ends the
 * bubble by its own path.
 */
#include "entity/bosses/bf_puububble_empty.h"

#include "entity/bosses/boss_kit.h"
#include "entity/bosses/puu_bubble.h"
#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/host_services.h"

BF_PuuBubble_Empty::BF_PuuBubble_Empty() : Entity(kGroupEnemy) {
  load.name = L"BF_puububble_empty";
  sheet = kBrackenfellSheet;
  animation = L"ls_puububble_empty";
  collision.collidesWithTiles = 1;
  life = maxLife = 1;
}

BF_PuuBubble_Empty::~BF_PuuBubble_Empty() = default;

std::shared_ptr<Entity> BF_PuuBubble_Empty::Create() {
  return MakeEntity<BF_PuuBubble_Empty>();
}

std::shared_ptr<Entity> BF_PuuBubble_Empty::Spawn(const std::shared_ptr<Entity>& owner, float x,
                                                  float y, float vx, float vy) {
  std::shared_ptr<Entity> bubble = Create();
  // The previous position starts at the same point, so the first frame sees no jump from
  // elsewhere.
  bubble->x = bubble->prevX = x;
  bubble->y = bubble->prevY = y;
  bubble->vx = vx;
  bubble->vy = vy;
  bubble->owner = owner;
  HostSpawn(owner, bubble);
  return bubble;
}

void BF_PuuBubble_Empty::Update() { StepPuuBubble(*this, lifeTimer); }

bool BF_PuuBubble_Empty::TakeDamage(std::weak_ptr<Entity>, int damage, float, bool, int, float,
                                    float, int& dealt) {
  if (damage == 0) return false;
  dealt = damage;
  life -= damage;
  // Life starts at 1, so a hit of 1 or more pops it; dealt still reports the full damage, 5 for a
  // hit of 5.
  if (life < 1) {
    HostPlaySound(*this, L"BF_021_bubble");
    SpawnWaterSmokeBurst(weak_from_this().lock(), x, y, 2);
    life = 0;
    Remove();
  }
  return true;
}

void BF_PuuBubble_Empty::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                   bool& flag, int& kind, float& speed, float& second) {
  BossContactAttack(victim, 1, damage, angle, flag, kind, speed, second);
}
