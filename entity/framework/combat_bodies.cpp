/*
 * Gives the shared answers to two questions put to an entity: what its attack does and what
 * happens when it is hit. The functions keep no state of their own; they write to the entity and
 * to the caller's out parameters, and the row passed in supplies the sounds, puffs and offsets
 * that differ by class. A result of false means refused with nothing written, which is why the
 * damage test stands first in each reaction.
 */
#include "entity/framework/combat_bodies.h"

#include <cmath>

#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/pickups.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/host_services.h"

void ContactAttack(int contactDamage, const std::weak_ptr<Entity>& victim, int& damage,
                   float& angle, bool& flag, int& kind, float& speed, float& second) {
  damage = contactDamage;
  if (const std::shared_ptr<Entity> v = victim.lock()) {
    angle = v->direction != 0 ? kAttackAngleVictimFacesRight : kAttackAngleVictimFacesLeft;
  }
  flag = true;
  kind = 0;
  speed = 1.0f;
  second = 2.0f;
}

void OwnFacingAttack(const Entity& self, int contactDamage, float knockSpeed, int& damage,
                     float& angle, bool& flag, int& kind, float& speed, float& second) {
  damage = contactDamage;
  angle = self.direction != 0 ? kAttackAngleVictimFacesLeft : kAttackAngleVictimFacesRight;
  flag = true;
  kind = 0;
  speed = knockSpeed;
  second = 2.0f;
}

std::shared_ptr<Entity> CatchOwnerOf(const Entity& shot) { return shot.owner.lock(); }

bool EnemyTakeDamage(Entity& self, const EnemyDamageRow& row, int damage, float angle,
                     float strength, int& dealt, EnemyDeathHook onDeath) {
  if (damage == 0) return false;
  dealt = damage;
  self.hurtTimer = kEnemyHurtFrames;
  self.life -= damage;
  if (self.life < 1) {
    HostPlaySound(self, row.deathSound);
    // An entity outside shared ownership (never added) has no smoke or pick-ups to parent.
    const std::shared_ptr<Entity> me = self.weak_from_this().lock();
    if (row.waterSmoke) {
      SpawnWaterSmokeBurst(me, self.x, self.y, row.smokePuffs);
    } else {
      SpawnSmokeBurst(me, self.x, self.y, row.smokePuffs);
    }
    // Overkill leaves life negative, such as 3 - 5 = -2, so it is brought back to 0 before Remove
    // and the hook see the entity.
    self.life = 0;
    DropPickup(me, self.x, self.y, self.exp);
    self.Remove();
    if (onDeath != nullptr) onDeath(self);
  } else {
    HostPlaySound(self, row.hurtSound);
  }
  // This also runs for an entity that has just died. At 315 degrees and strength 2, vx is about
  // 1.41 and vy about -1.41 - 1 = -2.41; the extra -1 lifts even a level hit.
  if (strength > 0.0f) {
    const float radians = angle * kEffectRadiansPerDegree;
    self.vx = std::cos(radians) * strength;
    self.vy = std::sin(radians) * strength - 1.0f;
  }
  // Placed after the knock-back so that the fixed lurch replaces its vx; vy is kept.
  if (row.lurchByFacing) self.vx = self.direction == 1 ? 1.0f : -1.0f;
  HostDamageNumber(self, damage, self.x, self.y - row.numberOffsetY);
  return true;
}

bool ShotDownTakeDamage(Entity& self, const ShotDownRow& row, int damage, int& dealt) {
  if (damage == 0) return false;
  dealt = damage;
  self.life -= damage;
  if (self.life < 1) {
    HostPlaySound(self, row.deathSound);
    SpawnSmokeBurst(self.weak_from_this().lock(), self.x, self.y, row.smokePuffs);
    self.life = 0;
    self.Remove();
  } else if (row.hurtSound != nullptr) {
    HostPlaySound(self, row.hurtSound);
  }
  return true;
}

bool AbsorbTakeDamage(int damage, int& dealt) {
  if (damage <= 0) return false;
  dealt = 0;
  return true;
}
