// The projectiles that enemies fire, reached only through their Spawn functions: each creates
// its shot with the given owner, places it at (x, y) with velocity (vx, vy), and adds it through
// the owner's SpawnEntity service with the owner as parent. The owner keeps no reference; the
// shot keeps only a weak one (so an owner that has just removed itself may still fire). Each
// class writes its own name into its placement record, which is how a trace tells the shots
// apart. Nothing happens without an owner or an owner without a SpawnEntity service.
//
// The shot classes live in their families' headers, included here for the enemies that fire
// them. The night spirit's shot is still a stand-in: a simple flier of group 2 with no contact
// attack that moves by its velocity (no map collision) and removes itself after kShotLifetime
// updates or once it is more than kShotMapMargin pixels outside the map.
// Thread: game thread only.
#pragma once

#include <memory>

#include "entity/bosses/bouncing_shots.h"
#include "entity/bosses/hopping_shots.h"
#include "entity/bosses/plain_shots.h"
#include "entity/framework/entity.h"

class ProjectileStandIn : public Entity {
 public:
  static constexpr int kShotLifetime = 300;  // updates
  static constexpr int kShotMapMargin = 32;  // pixels

  void Update() override;

  int age = 0;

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

TAZZO_PROJECTILE_STAND_IN(BF_AmNightSpirit);
#undef TAZZO_PROJECTILE_STAND_IN
