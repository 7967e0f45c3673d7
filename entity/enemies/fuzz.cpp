/*
 * Moves a core and the small enemies that circle it. When the core is added it spawns its fuzzes,
 * spaced evenly round the orbit, and gives each a weak reference to itself. The fuzzes then place
 * themselves from the core's position on each update, and the core never has to steer them. A
 * failed lock of that reference is the only signal that sets a fuzz free to chase, so nothing has
 * to notify it.
 */
#include "entity/enemies/fuzz.h"

#include <algorithm>
#include <cmath>

#include "entity/enemies/enemy_common.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/host_services.h"
#include "platform/win32/crt_rand.h"

namespace {

void InitFuzzKind(Entity& e, int life, int exp) {
  InitEnemy(e, life, exp, 4.0f, 4.0f, 4.0f, 4.0f);  // passes through walls: no tile flags
}

// Two frames, each shown for three updates.
void StepTwoFrames(Entity& e, int& animTimer) {
  if (++animTimer > 2) {
    animTimer = 0;
    if (++e.frame > 1) e.frame = 0;
  }
}

// Gives -1.0 to 1.0 with both ends included, in steps of 1/512: a remainder of 0 gives -1.0, 512
// gives 0 and 1024 gives 1.0.
float RandomUnitSpeed() { return static_cast<float>(win32::CrtRand() % 1025 - 512) / 512.0f; }

}  // namespace

// ---- Fuzz -------------------------------------------------------------------------------------

BF_Enemy_Fuzz::BF_Enemy_Fuzz() { InitFuzzKind(*this, 8, 1); }

void BF_Enemy_Fuzz::SetAction(int, int newDirection) {
  SetFacingAnimation(*this, newDirection, L"ls_fuzz_l", L"ls_fuzz_r");
}

void BF_Enemy_Fuzz::Update() {
  if (state == 0) state = 1;
  if (state == 1) {
    if (const std::shared_ptr<Entity> core = owner.lock()) {
      // The previous position is kept by hand here, since this branch does not run the base step.
      prevX = x;
      prevY = y;
      const float r = orbitAngle * kRadiansPerDegree;
      // Sine drives x and cosine drives y, so 0 degrees is straight below the core and 90 degrees
      // is 20 px to its right.
      x = core->x + std::sin(r) * kOrbitHalfWidth;
      y = core->y + std::cos(r) * kOrbitHalfHeight;
      orbitAngle += kOrbitStep;
      // 360 itself is kept and gives the same point as 0; the next step, 365.625, wraps to 5.625.
      if (orbitAngle > 360.0f) orbitAngle -= 360.0f;
    } else {
      vx = RandomUnitSpeed();
      state = 10;
      vy = RandomUnitSpeed();
    }
  } else if (state == 10) {
    isProjectile = 1;  // guards judge it by its motion
    if (const std::shared_ptr<Entity> t = LockNearestTarget(*this)) {
      // The pull has a fixed size whatever the distance, so a fuzz overshoots and swings back:
      // from 4.0 it needs 64 updates to lose its sideways speed.
      vx += x > t->x ? -0.0625f : 0.0625f;
      vy += y > t->y ? -0.0625f : 0.0625f;
    }
    vx = std::clamp(vx, -4.0f, 4.0f);
    vy = std::clamp(vy, -1.0f, 1.0f);
    Entity::Update();
  }
  if (const std::shared_ptr<Entity> t = LockNearestTarget(*this)) FaceTarget(*this, *t);
  StepTwoFrames(*this, animTimer);
  animation = direction == 1 ? L"ls_fuzz_r" : L"ls_fuzz_l";
}

bool BF_Enemy_Fuzz::TakeDamage(std::weak_ptr<Entity>, int damage, float angle, bool, int, float b,
                               float, int& dealt) {
  return EnemyTakeDamage(*this, EnemyDamageRows::kFuzz, damage, angle, b, dealt);
}

void BF_Enemy_Fuzz::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag,
                              int& a, float& b, float& c) {
  ContactAttack(EnemyAttackRows::kFuzz, victim, damage, angle, flag, a, b, c);
}

// ---- Core -------------------------------------------------------------------------------------

BF_Enemy_FuzzCore::BF_Enemy_FuzzCore() { InitFuzzKind(*this, 10, 7); }

void BF_Enemy_FuzzCore::SetAction(int, int newDirection) {
  SetFacingAnimation(*this, newDirection, L"ls_fuzzcore_l", L"ls_fuzzcore_r");
}

void BF_Enemy_FuzzCore::OnAdded(std::weak_ptr<Entity> self) {
  state = 1;
  homeX = x;
  homeY = y;
  // A random head start, so that cores placed together do not move in step. A draw of 0 waits 50
  // updates; 49 or 50 starts on the first.
  counter = win32::CrtRand() % 51;
  const std::shared_ptr<Entity> core = self.lock();
  for (int i = 0; i < kFuzzCount; ++i) {
    auto fuzz = MakeEntity<BF_Enemy_Fuzz>();
    // With five fuzzes the angles are 0, 72, 144, 216 and 288 degrees.
    fuzz->orbitAngle = static_cast<float>(i * 360 / kFuzzCount);
    // A weak reference, so the fuzzes do not keep the core alive; a shared one would hold them on
    // the orbit for good.
    fuzz->owner = self;
    // Spawned where its orbit starts, so that it never shows at the map's origin.
    const float r = fuzz->orbitAngle * kRadiansPerDegree;
    fuzz->x = fuzz->prevX = x + std::sin(r) * BF_Enemy_Fuzz::kOrbitHalfWidth;
    fuzz->y = fuzz->prevY = y + std::cos(r) * BF_Enemy_Fuzz::kOrbitHalfHeight;
    HostSpawn(core, fuzz);
  }
  Entity::OnAdded(std::move(self));
}

void BF_Enemy_FuzzCore::Update() {
  if (state == 0 || state == 1) {
    if (++counter >= 50) {
      counter = 0;
      state = 2;
      vy = 1.5f;
    }
  } else if (state == 2) {
    if (const std::shared_ptr<Entity> t = LockNearestTarget(*this)) FaceTarget(*this, *t);
    // A constant pull towards homeY without damping keeps the core swinging. From 1.5 it takes 48
    // updates to stop, about 36 px below home, and then it climbs back through it.
    if (y > homeY) {
      vy -= 0.03125f;
    } else if (y < homeY) {
      vy += 0.03125f;
    }
    vy = std::clamp(vy, -1.666015625f, 1.666015625f);
  }
  Entity::Update();
  StepTwoFrames(*this, animTimer);
  animation = direction == 1 ? L"ls_fuzzcore_r" : L"ls_fuzzcore_l";
}

bool BF_Enemy_FuzzCore::TakeDamage(std::weak_ptr<Entity>, int damage, float angle, bool, int,
                                   float b, float, int& dealt) {
  return EnemyTakeDamage(*this, EnemyDamageRows::kFuzz, damage, angle, b, dealt);
}

void BF_Enemy_FuzzCore::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                  bool& flag, int& a, float& b, float& c) {
  ContactAttack(EnemyAttackRows::kFuzz, victim, damage, angle, flag, a, b, c);
}
