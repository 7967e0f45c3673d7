// The projectiles that enemies fire, reached only through their Spawn functions: each creates
// its shot with the given owner, places it at (x, y) with velocity (vx, vy), and adds it through
// the owner's SpawnEntity service with the owner as parent. The owner keeps no reference; the
// shot keeps only a weak one (so an owner that has just removed itself may still fire).
//
// Until the projectile classes arrive with the bosses, every shot is a simple flier of group 2
// with no contact attack: it moves by its velocity (no map collision), and removes itself after
// kShotLifetime updates or once it is more than kShotMapMargin pixels outside the map. Each class
// writes its own name into its placement record, which is how a trace tells the shots apart.
//
// Nothing happens without an owner or an owner without a SpawnEntity service.
// Thread: game thread only.
#pragma once

#include <memory>

#include "entity/bosses/fire_shots.h"
#include "entity/framework/entity.h"

class ProjectileStandIn : public Entity {
 public:
  static constexpr int kShotLifetime = 300;  // updates
  static constexpr int kShotMapMargin = 32;  // pixels

  void Update() override;

  int age = 0;
  uint8_t mountedSideways = 0;  // the fire whirrr's mounting flag, kept for its shot

 protected:
  explicit ProjectileStandIn(const wchar_t* typeName);
};

// Places `shot` (owner, position, velocity; facing right when vx >= 0) and spawns it.
void LaunchProjectile(const std::shared_ptr<Entity>& owner, const std::shared_ptr<Entity>& shot,
                      float x, float y, float vx, float vy);

#define TAZZO_PROJECTILE_STAND_IN(ClassName)                                                       \
  class ClassName : public ProjectileStandIn {                                                     \
   public:                                                                                         \
    ClassName() : ProjectileStandIn(L## #ClassName) {}                                             \
    static void Spawn(const std::shared_ptr<Entity>& owner, float x, float y, float vx, float vy); \
  }

TAZZO_PROJECTILE_STAND_IN(BF_AmCritterPurple);
TAZZO_PROJECTILE_STAND_IN(BF_AmLava);
TAZZO_PROJECTILE_STAND_IN(BF_AmGaudiProjectile);
TAZZO_PROJECTILE_STAND_IN(BF_AmGaudiArmouredProjectile);
TAZZO_PROJECTILE_STAND_IN(BF_AmMissile);
TAZZO_PROJECTILE_STAND_IN(BF_AmGrenade);
TAZZO_PROJECTILE_STAND_IN(BF_AmBuyoBuyo);
TAZZO_PROJECTILE_STAND_IN(BF_AmBuyoBuyoBounce);
TAZZO_PROJECTILE_STAND_IN(BF_AmSkeletonProjectile);
#undef TAZZO_PROJECTILE_STAND_IN

// The fire whirrr's shot stores the whirrr's sideways-mounting flag.
class BF_AmFireWhirrr : public ProjectileStandIn {
 public:
  BF_AmFireWhirrr() : ProjectileStandIn(L"BF_AmFireWhirrr") {}
  static void Spawn(const std::shared_ptr<Entity>& owner, float x, float y, float vx, float vy,
                    bool flag);
};
