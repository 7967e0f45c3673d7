/*
 * Two stateless helpers: one writes preset contact-attack values into the caller's references, the
 * other turns a shot's weak owner reference into a shared one.
 */
#include "entity/bosses/projectile_bodies.h"

void ProjectileAttack(int damage, const std::weak_ptr<Entity>& victim, int& outDamage,
                      float& angle, bool& flag, int& kind, float& speed, float& second) {
  outDamage = damage;
  if (const std::shared_ptr<Entity> v = victim.lock()) {
    angle = v->direction != 0 ? 225.0f : 315.0f;
  }
  flag = true;
  kind = 0;
  speed = 1.0f;
  second = 2.0f;
}

std::shared_ptr<Entity> CatchOwnerOf(const Entity& shot) { return shot.owner.lock(); }
