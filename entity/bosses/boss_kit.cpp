#include "entity/bosses/boss_kit.h"

#include <cmath>

#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/engine_service_table.h"

namespace {
constexpr int kBossHurtFrames = 30;
constexpr float kNumberOffsetY = 16.0f;
}  // namespace

std::shared_ptr<Entity> SelfOf(const Entity& e) {
  return std::const_pointer_cast<Entity>(e.weak_from_this().lock());
}

bool ReadEasyDifficulty(const Entity& boss) {
  const EngineServiceTable* s = boss.services;
  return s != nullptr && s->DifficultyPointer != nullptr && *s->DifficultyPointer == 0;
}

std::shared_ptr<Entity> NearestPlayerTo(const Entity& boss, float x, float y) {
  const EngineServiceTable* s = boss.services;
  if (s == nullptr || s->FindNearestGlobalEntity == nullptr) return nullptr;
  return s->FindNearestGlobalEntity(s->GameContext, x, y).lock();
}

bool BossTakeHit(Entity& boss, int damage, float angle, float speed, int& dealt,
                 const wchar_t* hurtSound) {
  dealt = damage;
  boss.hurtTimer = kBossHurtFrames;
  boss.life -= damage;
  const bool killed = boss.life < 1;
  if (killed) {
    boss.life = 0;
  } else {
    PlayEntitySound(boss, hurtSound);
  }
  if (speed > 0.0f) {
    const float radians = angle * kRadiansInDegree;
    boss.vx = std::cos(radians) * speed;
    boss.vy = std::sin(radians) * speed - 1.0f;
  }
  const EngineServiceTable* s = boss.services;
  if (s != nullptr && s->DamageNumberContext != nullptr && s->AddDamageNumber != nullptr) {
    s->AddDamageNumber(s->DamageNumberContext, damage, boss.x, boss.y - kNumberOffsetY, 0,
                       boss.weak_from_this());
  }
  return killed;
}

void BossQuake(const Entity& boss, int frames, bool strong) {
  const EngineServiceTable* s = boss.services;
  if (s == nullptr || s->SetCameraQuake == nullptr) return;
  s->SetCameraQuake(s->GameContext, frames, strong);
}
