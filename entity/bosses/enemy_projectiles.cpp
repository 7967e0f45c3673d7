#include "entity/bosses/enemy_projectiles.h"

#include "entity/framework/engine_service_table.h"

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
  // Age counts updates, and the shot is moved before the test, so the final step is still taken.
  if (++age >= kShotLifetime || IsOutsideMap(kShotMapMargin)) Remove();
}

void LaunchProjectile(const std::shared_ptr<Entity>& owner, const std::shared_ptr<Entity>& shot,
                      float x, float y, float vx, float vy) {
  if (!owner || owner->services == nullptr || owner->services->SpawnEntity == nullptr) return;
  shot->owner = owner;
  shot->x = shot->prevX = shot->drawX = x;
  shot->y = shot->prevY = shot->drawY = y;
  shot->vx = vx;
  shot->vy = vy;
  // The facing comes from the velocity, not from the owner; a shot fired straight up with vx 0
  // faces right. It is set before the host receives the shot.
  shot->direction = vx >= 0.0f ? 1 : 0;
  owner->services->SpawnEntity(owner, shot);
}

#define TAZZO_PROJECTILE_SPAWN(ClassName)                                                 \
  void ClassName::Spawn(const std::shared_ptr<Entity>& owner, float x, float y, float vx, \
                        float vy) {                                                       \
    LaunchProjectile(owner, std::make_shared<ClassName>(), x, y, vx, vy);                 \
  }

TAZZO_PROJECTILE_SPAWN(BF_AmCritterPurple)
TAZZO_PROJECTILE_SPAWN(BF_AmLava)
TAZZO_PROJECTILE_SPAWN(BF_AmGaudiProjectile)
TAZZO_PROJECTILE_SPAWN(BF_AmGaudiArmouredProjectile)
TAZZO_PROJECTILE_SPAWN(BF_AmMissile)
TAZZO_PROJECTILE_SPAWN(BF_AmGrenade)
TAZZO_PROJECTILE_SPAWN(BF_AmBuyoBuyo)
TAZZO_PROJECTILE_SPAWN(BF_AmBuyoBuyoBounce)
TAZZO_PROJECTILE_SPAWN(BF_AmSkeletonProjectile)
#undef TAZZO_PROJECTILE_SPAWN

void BF_AmFireWhirrr::Spawn(const std::shared_ptr<Entity>& owner, float x, float y, float vx,
                            float vy, bool flag) {
  auto shot = std::make_shared<BF_AmFireWhirrr>();
  // Set before the launch, so the host is handed a shot that already has its orientation.
  shot->mountedSideways = flag ? 1 : 0;
  LaunchProjectile(owner, shot, x, y, vx, vy);
}
