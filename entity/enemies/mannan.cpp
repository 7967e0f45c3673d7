/*
 * Stands still until it is hit, then answers through a small state machine that TakeDamage and
 * Update share. A hit that leaves some life starts the flinch and spawns a blade at once; a
 * killing hit only brings life to 0, and the next Update turns that into the dying state. The
 * blade is an entity of its own: it copies its owner's facing and place when built and then flies
 * independently.
 */
#include "entity/enemies/mannan.h"

#include "entity/enemies/enemy_common.h"
#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/pickups.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/host_services.h"

namespace {

constexpr float kMannanBladeAcceleration = 0.0625f;

}  // namespace

BF_Enemy_Mannan::BF_Enemy_Mannan() {
  InitEnemy(*this, 10, 2, 4.0f, 16.0f, 4.0f, 8.0f);
  animation = L"ls_mannan_l";
  drawBefore = 1;
}

void BF_Enemy_Mannan::SetAction(int, int newDirection) {
  SetFacingAnimation(*this, newDirection, L"ls_mannan_l", L"ls_mannan_r");
}

void BF_Enemy_Mannan::Update() {
  // Dying and dead both fail the first test, so the sequence starts only once. Its count begins in
  // this same update, since the branch below already sees the new state.
  if (state < MannanState::kDying && life <= 0) {
    state = MannanState::kDying;
    stateTimer = 0;
    frame = 2;
  }
  if (state == MannanState::kFlinch) {
    if (++stateTimer > 20) {
      state = MannanState::kIdle;
      stateTimer = 0;
      frame = 0;
    }
  } else if (state == MannanState::kDying) {
    ++stateTimer;
    if (stateTimer == 50 || stateTimer == 60) frame = 3;
    if (stateTimer == 53 || stateTimer == 63) frame = 2;
    if (stateTimer > 100) state = MannanState::kDead;
  }
  animation = direction == 1 ? L"ls_mannan_r" : L"ls_mannan_l";
}

bool BF_Enemy_Mannan::TakeDamage(std::weak_ptr<Entity>, int damage, float, bool, int, float,
                                 float, int& dealt) {
  // Refusing hits at 0 life also keeps the body from dropping its pickup a second time.
  if (damage == 0 || life <= 0) return false;
  dealt = damage;
  hurtTimer = kEnemyHurtFrames;
  life -= damage;
  const std::shared_ptr<Entity> me = weak_from_this().lock();
  if (life < 1) {
    PlayEntitySound(*this, L"BF_071_little_crash");
    SpawnSmokeBurst(me, x, y, 8);
    life = 0;
    DropPickup(me, x, y, exp);
  } else {
    PlayEntitySound(*this, L"BF_054_enemy_hurt_cool");
    BF_Enemy_MannanBlade::Spawn(me);
    frame = 1;
    state = MannanState::kFlinch;
    // A hit during a flinch starts the count over, and it has fired another blade as well.
    stateTimer = 0;
  }
  HostDamageNumber(*this, damage, x, y - 16.0f);
  return true;
}

void BF_Enemy_Mannan::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                bool& flag, int& a, float& b, float& c) {
  // The output parameters stay as the caller set them.
  if (life <= 0) return;
  ContactAttack(3, victim, damage, angle, flag, a, b, c);
}

BF_Enemy_MannanBlade::BF_Enemy_MannanBlade(const std::shared_ptr<Entity>& ownerEntity) {
  group = kGroupEnemy;
  sheet = kEnemySheet;
  animation = L"am_mannan_l";
  owner = ownerEntity;
  collision.boxLeft = 3.0f;
  collision.boxTop = 8.0f;
  collision.boxRight = 3.0f;
  collision.boxBottom = 8.0f;
  if (ownerEntity) {
    lookDirection = ownerEntity->lookDirection;
    // Has to be copied before the offset below is chosen from it. Without an owner the blade keeps
    // its default facing and position.
    direction = ownerEntity->direction;
    offsetX = direction == 1 ? 8.0f : -8.0f;
    x = prevX = ownerEntity->x + offsetX;
    y = prevY = ownerEntity->y + offsetY;
  }
}

void BF_Enemy_MannanBlade::Spawn(const std::shared_ptr<Entity>& ownerEntity) {
  SpawnChild(ownerEntity, MakeEntity<BF_Enemy_MannanBlade>(ownerEntity));
}

void BF_Enemy_MannanBlade::Update() {
  if (state == 0) state = 1;
  if (state == 1) {
    vx += direction == 1 ? kMannanBladeAcceleration : -kMannanBladeAcceleration;
    // The timer passes this limit in every update, so the frames run 0, 1, 2 without a pause.
    if (++animTimer > 0) {
      animTimer = 0;
      if (++frame > 2) frame = 0;
    }
  }
  Entity::Update();
  if (++age > lifetime) Remove();
  animation = direction == 1 ? L"am_mannan_r" : L"am_mannan_l";
  // Plays at ages 1, 5, 9 and so on, beginning with the first update.
  if (age % 4 == 1) PlayEntitySound(*this, L"BF_046_ironh_shot_fly");
}

void BF_Enemy_MannanBlade::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                     bool& flag, int& a, float& b, float& c) {
  ContactAttack(EnemyAttackRows::kBuyoBuyo, victim, damage, angle, flag, a, b, c);
}
