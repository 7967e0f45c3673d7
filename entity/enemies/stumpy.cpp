/*
 * Runs a flying enemy through a loop of stopping, hovering, aiming and dashing. The states are
 * tested one after another, so a stop runs straight on into the first hover update and an aim into
 * the first dash update. The dash steers by the contacts of the previous update.
 */
#include "entity/enemies/stumpy.h"

#include <cmath>

#include "entity/enemies/enemy_common.h"
#include "platform/win32/crt_rand.h"

namespace {

enum : int { kStop = 10, kHover = 11, kAim = 20, kDash = 21 };
constexpr int kPhaseFrames = 50;  // a hover or dash ends once its timer passes this

void NextWingFrame(Entity& e) {
  if (++e.frame > 1) e.frame = 0;
}

}  // namespace

BF_Enemy_Stumpy::BF_Enemy_Stumpy() {
  InitEnemy(*this, 4, 2, 6.0f, 6.0f, 6.0f, 6.0f);
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  collision.altTileAttributes = 1;
}

void BF_Enemy_Stumpy::SetAction(int, int newDirection) {
  SetFacingAnimation(*this, newDirection, L"ls_stumpy_l", L"ls_stumpy_r");
}

void BF_Enemy_Stumpy::Update() {
  if (state == 0 || state == 1) {
    state = kStop;
  } else {
    if (state == kStop) {
      state = kHover;
      stateTimer = 0;
      vx = 0.0f;
      vy = 0.0f;
      if (const std::shared_ptr<Entity> t = LockNearestTarget(*this)) FaceTarget(*this, *t);
    }
    if (state == kHover) {
      // The timer reaches 51 on the last hover update; the aim itself waits for the next one.
      if (++stateTimer > kPhaseFrames) state = kAim;
      if (stateTimer >= 2) NextWingFrame(*this);
      if (const std::shared_ptr<Entity> t = LockNearestTarget(*this)) {
        // Comes after the timer test, so a distant target also cancels an aim chosen just above.
        if (t->x > x + 640.0f || t->x < x - 640.0f || t->y > y + 480.0f || t->y < y - 480.0f) {
          state = 0;
        }
      }
    } else if (state == kAim) {
      state = kDash;
      stateTimer = 0;
      if (const std::shared_ptr<Entity> t = LockNearestTarget(*this)) {
        // A zero offset has no direction; the velocity then stays at the zero set by the stop.
        if (t->x != x || t->y != y) {
          const float theta = AimDegrees(t->x - x, t->y - y) +
                              static_cast<float>(win32::CrtRand() % 7 - 3) * kScatterStep;
          vx = kDashSpeed * std::cos(theta * kRadiansPerDegree);
          vy = kDashSpeed * std::sin(theta * kRadiansPerDegree);
        }
      }
      direction = vx >= 0.0f ? 1 : 0;
    }
    if (state == kDash) {
      if (collision.blockedLeft) {
        // The sign is forced, not flipped, so a contact that lasts two updates cannot turn it back
        // into the wall.
        direction = 1;
        vx = std::fabs(vx);
      }
      if (collision.blockedRight) {
        direction = 0;
        vx = -std::fabs(vx);
      }
      if (collision.blockedTop) vy = std::fabs(vy);
      if (collision.blockedBottom) vy = -std::fabs(vy);
      // Overrides the floor and ceiling bounces above; the aimed vy is not restored later in the
      // dash.
      if (collision.inWater) vy = -1.0f;  // it rises out of water
      if (++stateTimer > kPhaseFrames) state = kStop;
      NextWingFrame(*this);
    }
  }
  // The dash has read the old contacts by now; clearing them sooner would lose its bounces.
  Entity::ClearContacts();
  Entity::Update();
  Entity::CollideWithMap();
  animation = direction == 1 ? L"ls_stumpy_r" : L"ls_stumpy_l";
}

bool BF_Enemy_Stumpy::TakeDamage(std::weak_ptr<Entity>, int damage, float angle, bool, int,
                                 float b, float, int& dealt) {
  static constexpr EnemyDamageRow kRow{L"BF_071_little_crash", 4, L"BF_055_enemy_squeak2"};
  return EnemyTakeDamage(*this, kRow, damage, angle, b, dealt);
}

void BF_Enemy_Stumpy::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                bool& flag, int& a, float& b, float& c) {
  // The row is shared, so changing its damage changes the stumpy's too.
  ContactAttack(EnemyAttackRows::kSandDragonBlade, victim, damage, angle, flag, a, b, c);
}
