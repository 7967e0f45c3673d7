#include "entity/bosses/boss_kit.h"

#include <cmath>

#include "entity/framework/combat_bodies.h"
#include "entity/framework/host_services.h"

namespace {
constexpr float kBossNumberOffsetY = 16.0f;
}  // namespace

std::shared_ptr<Entity> NearestPlayer(const Entity& boss) {
  return HostNearestGlobal(boss, boss.x, boss.y);
}

bool BossTakeHit(Entity& boss, int damage, float angle, float speed, int& dealt,
                 const wchar_t* hurtSound) {
  dealt = damage;
  boss.hurtTimer = kEnemyHurtFrames;
  boss.life -= damage;
  const bool killed = boss.life < 1;
  if (killed) {
    boss.life = 0;
  } else {
    HostPlaySound(boss, hurtSound);
  }
  if (speed > 0.0f) {
    const float radians = angle * kRadiansInDegree;
    boss.vx = std::cos(radians) * speed;
    boss.vy = std::sin(radians) * speed - 1.0f;
  }
  HostDamageNumber(boss, damage, boss.x, boss.y - kBossNumberOffsetY);
  return killed;
}
