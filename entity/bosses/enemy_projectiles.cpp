#include "entity/bosses/enemy_projectiles.h"

#include "entity/framework/host_services.h"

ProjectileStandIn::ProjectileStandIn(const wchar_t* typeName) : Entity(kGroupEnemy) {
  load.name = typeName;
  attackArmed = 0;
  isProjectile = 1;
}

void ProjectileStandIn::Update() {
  prevX = x;
  prevY = y;
  x += vx;
  y += vy;
  if (++age >= kShotLifetime || IsOutsideMap(kShotMapMargin)) Remove();
}

void LaunchProjectile(const std::shared_ptr<Entity>& owner, const std::shared_ptr<Entity>& shot,
                      float x, float y, float vx, float vy) {
  if (!owner || !HostCanSpawn(*owner)) return;
  shot->owner = owner;
  shot->x = shot->prevX = shot->drawX = x;
  shot->y = shot->prevY = shot->drawY = y;
  shot->vx = vx;
  shot->vy = vy;
  shot->direction = vx >= 0.0f ? 1 : 0;
  HostSpawn(owner, shot);
}

#define TAZZO_PROJECTILE_SPAWN(ClassName)                                                 \
  void ClassName::Spawn(const std::shared_ptr<Entity>& owner, float x, float y, float vx, \
                        float vy) {                                                       \
    LaunchProjectile(owner, std::make_shared<ClassName>(), x, y, vx, vy);                 \
  }

TAZZO_PROJECTILE_SPAWN(BF_AmNightSpirit)
#undef TAZZO_PROJECTILE_SPAWN
