/*
 * Drives two heavy ground enemies: one runs a state machine every frame, the other sleeps until it
 * is displaced. The keeper's Update goes from reset through watch, walk, wind-up, strike and
 * recovery back to reset, and the phase decides whether the guard, the contact attack and the
 * widened box are on. TakeDamage reads guarding and direction as Update last left them, so
 * changing the state order also changes which hits get through. The wall's Update compares y with
 * the restY stored in OnAdded, so OnAdded must run before the first update.
 */
#include "entity/enemies/grave_keeper.h"

#include <algorithm>

#include "entity/enemies/enemy_common.h"
#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/small_effects.h"

namespace {

// Distances from the position to each edge: the body is 4 + 4 = 8 wide and 12 + 8 = 20 high.
constexpr float kKeeperBoxLeft = 4.0f, kKeeperBoxTop = 12.0f, kKeeperBoxRight = 4.0f,
                kKeeperBoxBottom = 8.0f;
// Replaces the 4 on one side during an attack, making the box 18 + 4 = 22 wide. It exceeds the 16
// px at which the wind-up starts.
constexpr float kKnifeReach = 18.0f;
constexpr float kKeeperWalkSpeed = 0.5f;
constexpr float kKeeperMaxSpeed = 2.0f;
constexpr int kSunstoneDamageThreshold = 100;

constexpr EnemyDamageRow kKeeperDamageRow{L"BF_071_little_crash", 16, L"BF_051_enemy_hurt"};
constexpr EnemyDamageRow kSunstoneDamageRow{L"BF_072_big_crash", 16, L"BF_052_enemy_hurt_big"};

void SetKeeperBox(Entity& e) {
  e.collision.boxLeft = kKeeperBoxLeft;
  e.collision.boxTop = kKeeperBoxTop;
  e.collision.boxRight = kKeeperBoxRight;
  e.collision.boxBottom = kKeeperBoxBottom;
}

}  // namespace

// ---- Grave keeper ------------------------------------------------------------------------------

BF_Enemy_GraveKeeper::BF_Enemy_GraveKeeper() {
  InitEnemy(*this, 20, 4, kKeeperBoxLeft, kKeeperBoxTop, kKeeperBoxRight, kKeeperBoxBottom);
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  // Only the strike arms the contact attack and only the reset disarms it: a re-arm period would
  // make the keeper hurt by contact at all times.
  attackRearmFrames = -1;
  animation = L"ls_gravekeeper_l";
}

void BF_Enemy_GraveKeeper::OnAdded(std::weak_ptr<Entity> self) {
  AttachStates(self, gravityState, resistState, splashState);
  Entity::OnAdded(self);
}

void BF_Enemy_GraveKeeper::SetAction(int, int newDirection) {
  SetFacingAnimation(*this, newDirection, L"ls_gravekeeper_l", L"ls_gravekeeper_r");
}

void BF_Enemy_GraveKeeper::Update() {
  Entity::RemoveCarrierVelocity();
  // The resist state keeps its constructed on-ground gate: friction acts in the air too.
  StepStates(gravityState, resistState, splashState);

  // Runs in the same frame as the watch state below, since state changes before the switch. The
  // box must return to its body size here, or the knife side would stay wide during the next walk.
  if (state == GraveKeeperState::kReset) {
    attackPending = true;
    guarding = true;
    state = GraveKeeperState::kWatch;
    attackArmed = 0;
    SetKeeperBox(*this);
  }
  switch (state) {
    case GraveKeeperState::kWatch: {
      frame = 0;
      if (const std::shared_ptr<Entity> t = LockNearestTarget(*this)) {
        direction = x <= t->x ? 1 : 0;
        if (t->x > x - 128.0f && t->x < x + 128.0f && t->y > y - 48.0f && t->y < y + 32.0f) {
          state = GraveKeeperState::kWalk;
          animTimer = 0;
        }
      }
      // A hit starts the walk from any distance, even with no target in the area tested above.
      if (hurtTimer > 0) {
        frame = 1;
        state = GraveKeeperState::kWalk;
        animTimer = 0;
        guarding = true;
      }
      break;
    }
    case GraveKeeperState::kWalk: {
      if (++animTimer > 6) {
        animTimer = 0;
        if (++frame > 3) frame = 0;
      }
      // Only the sideways distance counts, so a target far above but 10 px to the side still sets
      // off the wind-up. There is no way back to watching from here; without a target vx is just
      // not renewed.
      if (const std::shared_ptr<Entity> t = LockNearestTarget(*this)) {
        if (t->x > x - 16.0f && t->x < x + 16.0f) {
          stateTimer = 0;
          state = GraveKeeperState::kWindUp;
          guarding = false;
          if (direction == 1) {
            collision.boxRight = kKnifeReach;
          } else {
            collision.boxLeft = kKnifeReach;
          }
          PlayEntitySound(*this, L"BF_034_fireball");
        }
        if (x > t->x) {
          direction = 0;
          vx = -kKeeperWalkSpeed;
        } else {
          direction = 1;
          vx = kKeeperWalkSpeed;
        }
      }
      break;
    }
    case GraveKeeperState::kWindUp:
      vx = 0.0f;
      // stateTimer starts at 0 and the test is > 40, so the wind-up lasts 41 updates. In the same
      // way the strike lasts 3 and the recovery 61.
      if (++stateTimer > 40) {
        stateTimer = 0;
        state = GraveKeeperState::kStrike;
        PlayEntitySound(*this, L"BF_106");
      }
      frame = 4;
      break;
    case GraveKeeperState::kStrike:
      // Arms the attack once per cycle. Without attackPending the later strike frames would set
      // attackArmed again even if it had been cleared in between.
      if (attackPending) {
        attackPending = false;
        attackArmed = 1;
      }
      if (++stateTimer > 2) {
        stateTimer = 0;
        state = GraveKeeperState::kRecover;
      }
      frame = 5;
      break;
    case GraveKeeperState::kRecover:
      frame = 6;
      if (++stateTimer > 60) state = GraveKeeperState::kReset;
      break;
    default:
      break;
  }
  // Clamped between RemoveCarrierVelocity and AddCarrierVelocity, so the limit applies to the
  // keeper's own speed and not to the carrier's.
  vx = std::clamp(vx, -kKeeperMaxSpeed, kKeeperMaxSpeed);

  Entity::AddCarrierVelocity();
  Entity::ClearContacts();
  Entity::Update();
  // The knife never collides with the map: the body's box stands in for the collision.
  const float left = collision.boxLeft, top = collision.boxTop, right = collision.boxRight,
              bottom = collision.boxBottom;
  SetKeeperBox(*this);
  Entity::CollideWithMap();
  collision.boxLeft = left;
  collision.boxTop = top;
  collision.boxRight = right;
  collision.boxBottom = bottom;
  Entity::ApplySlope();
  animation = direction == 1 ? L"ls_gravekeeper_r" : L"ls_gravekeeper_l";
}

bool BF_Enemy_GraveKeeper::TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle,
                                      bool, int, float b, float, int& dealt) {
  if (damage == 0) return false;
  if (guarding) {
    // The side of an attacker that no longer exists cannot be tested, so its hit goes through the
    // guard.
    const std::shared_ptr<Entity> a = attacker.lock();
    if (a && a->ignoresGuard == 0) {
      bool blocked;
      // A projectile's side comes from its motion: with the keeper facing left (direction 0), vx =
      // 4 flies into its front and is blocked, while vx = -4 comes from behind and hurts. Other
      // attackers are blocked when they face the opposite way to the keeper.
      if (a->isProjectile != 0) {
        blocked = (direction == 0 && a->vx > 0.0f) || (direction != 0 && a->vx < 0.0f);
      } else {
        blocked = (a->direction != 0) != (direction != 0);
      }
      if (blocked) {
        dealt = 0;
        return true;
      }
    }
  }
  return EnemyTakeDamage(*this, kKeeperDamageRow, damage, angle, b, dealt);
}

void BF_Enemy_GraveKeeper::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                     bool& flag, int& a, float& b, float& c) {
  ContactAttack(EnemyAttackRows::kElectricCircle, victim, damage, angle, flag, a, b, c);
}

// ---- Sunstone wall -----------------------------------------------------------------------------

BF_Enemy_SunstoneWall::BF_Enemy_SunstoneWall() {
  group = kGroupObject;
  sheet = kEnemySheet;
  animation = L"ls_sunstonewall";
  life = maxLife = 101;
  exp = 20;
  collision.boxLeft = collision.boxTop = collision.boxRight = collision.boxBottom = 16.0f;
  drawBefore = 1;
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  collision.solidToPlayers = 1;
  collision.solid = 1;
}

void BF_Enemy_SunstoneWall::OnAdded(std::weak_ptr<Entity> self) {
  AttachStates(self, gravityState);
  // prevX and prevY shift too, so the 8 px do not count as movement.
  x = prevX = x + 8.0f;
  y = prevY = y + 8.0f;
  restY = y;
  Entity::OnAdded(self);
}

void BF_Enemy_SunstoneWall::Update() {
  // A resting block skips gravity and map collision, so y stays exactly equal to restY until
  // something else moves it. A purely sideways move does not wake it.
  if (y != restY) resting = false;
  if (!resting) {
    StepStates(gravityState);
    // blockedBottom still holds the result of the last CollideWithMap, so these tests must stay
    // before ClearContacts. Leaving the floor clears landed, which lets the next landing crash
    // again, while a block lying still stays silent.
    if (collision.blockedBottom == 0) landed = false;
    if (!landed && collision.blockedBottom != 0) {
      PlayEntitySound(*this, L"BF_012_block_destroy");
      SpawnSmokeBurst(weak_from_this().lock(), x, y, 4);
      landed = true;
    }
    Entity::ClearContacts();
  }
  Entity::Update();
  if (!resting) Entity::CollideWithMap();
}

bool BF_Enemy_SunstoneWall::TakeDamage(std::weak_ptr<Entity>, int damage, float angle, bool, int,
                                       float, float, int& dealt) {
  if (damage == 0) return false;
  // A hit of 99 returns true but takes no life; a hit of 100 goes on to EnemyTakeDamage.
  if (damage < kSunstoneDamageThreshold) return true;
  return EnemyTakeDamage(*this, kSunstoneDamageRow, damage, angle, 0.0f, dealt);
}

std::shared_ptr<Entity> BF_Enemy_SunstoneWall::TryCatch(std::weak_ptr<Entity>) {
  return weak_from_this().lock();
}
