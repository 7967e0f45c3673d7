/*
 * Moves two flyers that share one movement step but chase in different ways. The night spirit is a
 * state machine: once out of hiding it cycles through appearing, drifting and shooting, while a
 * common block after the switch steers `floatSpeed` and may send it into returning. Hits push on
 * the same `floatSpeed`, so vertical knock-back and pursuit blend. The bee has no states: it sets
 * its velocity toward the nearest target and adds hops from a list that it refills when empty.
 */
#include "entity/enemies/night_spirit_bee.h"

#include <algorithm>
#include <cmath>

#include "entity/bosses/enemy_projectiles.h"
#include "entity/enemies/enemy_common.h"
#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/pickups.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/host_services.h"
#include "platform/win32/crt_rand.h"

namespace {

// SetAction stores its caller's number straight into `state`, so changing these values changes
// what callers start. The unnamed 0 means not yet started.
enum : int { kHidden = 1, kAppearing = 10, kDrifting = 20, kShooting = 30, kReturning = 40 };

void HunterMovementStep(Entity& e) {
  // The `Entity::` prefix bypasses virtual dispatch; a plain `Update()` would lead back here
  // without end. Contacts are cleared before the move and found again after it, ready for the next
  // update to read.
  e.Entity::ClearContacts();
  e.Entity::Update();
  e.Entity::CollideWithMap();
}

}  // namespace

// ---- Night spirit -----------------------------------------------------------------------------

BF_Enemy_NightSpirit::BF_Enemy_NightSpirit() {
  InitEnemy(*this, 64, 22, 8.0f, 16.0f, 8.0f, 16.0f);
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  hazardProof = 1;
}

void BF_Enemy_NightSpirit::SetAction(int action, int newDirection) {
  SetFacingAnimation(*this, newDirection, L"ls_nightspirit_l", L"ls_nightspirit_r");
  state = action;
  frame = 1;
}

void BF_Enemy_NightSpirit::FrameStep(int first, int last) {
  if (++animTimer > 2) {
    animTimer = 0;
    ++frame;
  }
  // Only overrun is caught, so entering a state with a higher range must set its first frame.
  if (frame > last) frame = first;
}

std::shared_ptr<Entity> BF_Enemy_NightSpirit::TargetOnFacingSide() const {
  return HostNearestGlobalOnSide(*this, x, y, direction);
}

void BF_Enemy_NightSpirit::Update() {
  if (state == 0) {
    frame = 0;
    // Taken before the jump of 240 px, so the band that the spirit guards stays centred on its
    // waiting place.
    homeY = y;
    state = kHidden;
  }
  // Remembers the state from before the switch. The update in which the spirit appears therefore
  // does not steer yet, and one that leaves returning, where `vy` is already set, does not steer
  // twice.
  const int stepped = state;
  switch (state) {
    case kHidden: {
      if (!HostIsPointInView(*this, x, y)) {
        break;
      }
      const std::shared_ptr<Entity> t = TargetOnFacingSide();
      if (t && t->y > y - 8.0f && t->y < y + 8.0f) {
        y += direction == 0 ? -kAppearDistance : kAppearDistance;
        state = kAppearing;
        stateTimer = 0;
        frame = 1;
        floatSpeed = 0.0f;
        visible = true;
      }
      break;
    }
    case kAppearing:
      FrameStep(1, 3);
      if (++stateTimer > 200) {
        state = kDrifting;
        stateTimer = 0;
        frame = 4;
      }
      break;
    case kDrifting:
      FrameStep(4, 6);
      if (++stateTimer > 50) {
        state = kShooting;
        stateTimer = 0;
        frame = 7;
      }
      break;
    case kShooting:
      FrameStep(7, 9);
      if (++stateTimer % 5 == 1) {
        // Facing left the shots start right at 0.5 .. 3.0; facing right between 3.0 left and
        // 0.5 right.
        const int k = direction == 0 ? win32::CrtRand() % 11 + 2 : win32::CrtRand() % 15 - 12;
        // Drawn in a statement of its own after `k`, because C++ does not fix the order of two
        // draws within one argument list. The result spans -512 to 512, so the last argument spans
        // -1.0 to 1.0.
        const int r = win32::CrtRand();
        BF_AmNightSpirit::Spawn(weak_from_this().lock(), x, y, float(k) * 0.25f,
                                float(r % 1025 - 512) / 512.0f);
        PlayEntitySound(*this, L"BF_021_bubble");
      }
      if (stateTimer > 50) {
        state = kAppearing;
        stateTimer = 0;
        frame = 1;
      }
      break;
    case kReturning: {
      // The pull toward home reverses only once home is passed, so the spirit swings about `homeY`
      // rather than stopping there.
      floatSpeed = std::clamp(homeY > y ? floatSpeed + 0.125f : floatSpeed - 0.125f, -2.0f, 2.0f);
      vy = hurtTimer > 0 ? floatSpeed * 0.5f : floatSpeed;
      FrameStep(4, 6);
      const std::shared_ptr<Entity> t = TargetOnFacingSide();
      if (t && t->y > homeY - kAppearDistance && t->y < homeY + kAppearDistance) {
        state = kDrifting;
        stateTimer = 0;
        frame = 4;
      }
      break;
    }
    default:
      break;
  }
  if (stepped == kAppearing || stepped == kDrifting || stepped == kShooting) {
    if (const std::shared_ptr<Entity> t = TargetOnFacingSide()) {
      // From rest, a steady pull reaches the limit of 2 after 41 updates (41 x 0.0488 is just over
      // 2).
      floatSpeed += t->y > y ? kPursuitStep : -kPursuitStep;
      if (t->y > homeY + kAppearDistance || t->y < homeY - kAppearDistance) state = kReturning;
    }
    floatSpeed = std::clamp(floatSpeed, -2.0f, 2.0f);
    // These contacts date from the previous update's map test. If both are set, the lower one wins
    // and the spirit goes up.
    if (collision.blockedTop) floatSpeed = 1.0f;
    if (collision.blockedBottom) floatSpeed = -1.0f;
    vy = hurtTimer > 0 ? floatSpeed * 0.5f : floatSpeed;
  }
  HunterMovementStep(*this);
}

bool BF_Enemy_NightSpirit::TakeDamage(std::weak_ptr<Entity>, int damage, float angle, bool, int,
                                      float b, float, int& dealt) {
  if (damage == 0 || !visible) return false;
  dealt = damage;
  hurtTimer = kEnemyHurtFrames;
  life -= damage;
  if (life < 1) {
    PlayEntitySound(*this, L"BF_072_big_crash");
    const std::shared_ptr<Entity> me = weak_from_this().lock();
    SpawnSmokeBurst(me, x, y, 16);
    life = 0;
    if (direction == 0) {
      DropPickupFallingLeft(me, x, y, exp);
    } else {
      DropPickupFallingRight(me, x, y, exp);
    }
    Remove();
  } else {
    PlayEntitySound(*this, L"BF_054_enemy_hurt_cool");
  }
  if (b > 0.0f) {
    const float radians = angle * kRadiansPerDegree;
    vx = std::cos(radians) * b;
    // Stored here because Update overwrites `vy`. The clamp there limits the push: angle 90 with b
    // = 4 gives 3.0, cut to 2.0 in the next update.
    floatSpeed = std::sin(radians) * b - 1.0f;
  }
  HostDamageNumber(*this, damage, x, y - 32.0f);
  return true;
}

// ---- Bee --------------------------------------------------------------------------------------

BF_Enemy_Bee::BF_Enemy_Bee() {
  InitEnemy(*this, 4, 2, 6.0f, 6.0f, 6.0f, 6.0f);
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  // Named like a placed bee also when another entity releases it.
  load.name = L"BF_enemy_bee";
}

std::shared_ptr<Entity> BF_Enemy_Bee::Create() { return MakeEntity<BF_Enemy_Bee>(); }

void BF_Enemy_Bee::SetAction(int, int newDirection) {
  SetFacingAnimation(*this, newDirection, L"ls_bee_l", L"ls_bee_r");
}

void BF_Enemy_Bee::Update() {
  if (const std::shared_ptr<Entity> t = LockNearestTarget(*this)) {
    FaceTarget(*this, *t);
    float ux = 0.0f, uy = 0.0f;
    UnitVectorTowards(x, y, t->x, t->y, ux, uy);
    // Without a target this is skipped and the last velocity stays in place.
    vx = speed * ux;
    vy = speed * uy;
  }
  if (jitter.empty()) {
    MakeRandomDirections(jitter);
  } else if (frame == 0) {
    // Frame 0 lasts two updates out of four, so hops come in pairs. Each is 2 x 1.5 = 3 px and
    // goes into the position, which leaves the chase velocity unmixed and lets the map test below
    // see the new place.
    const DirectionSlot hop = jitter.back();
    jitter.pop_back();
    x += 2.0f * speed * hop.x;
    y += 2.0f * speed * hop.y;
  }
  if (++animTimer > 1) {
    animTimer = 0;
    if (++frame > 1) frame = 0;
  }
  animation = direction == 1 ? L"ls_bee_r" : L"ls_bee_l";
  HunterMovementStep(*this);
}

bool BF_Enemy_Bee::TakeDamage(std::weak_ptr<Entity>, int damage, float angle, bool, int, float b,
                              float, int& dealt) {
  return EnemyTakeDamage(*this, EnemyDamageRows::kBee, damage, angle, b, dealt);
}

void BF_Enemy_Bee::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag,
                             int& a, float& b, float& c) {
  ContactAttack(EnemyAttackRows::kBuyoBuyo, victim, damage, angle, flag, a, b, c);
}
