/*
 * Rolls loose rocks by physics alone and releases them from a timed source. A rock's update works
 * on the contacts and ground kind found by the previous step: friction first, then gravity, wall
 * rebound and slope push, after which GroundStepTail carries out the move. The source counts
 * `action` down, creates a rock at zero, copies its own placement data into it and hands it over
 * as a child.
 */
#include "entity/enemies/roll_rocks.h"

#include <cmath>

#include "entity/enemies/enemy_common.h"
#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/host_services.h"
#include "entity/framework/pe_spark.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr int kRockSmokePuffs = 4;

// Ground kinds of the slopes that push a rock: gentle and steep, down to the right (+) or to the
// left (-).
bool IsGentleSlopeDownRight(int kind) { return kind == 7 || kind == 8 || kind == 23 || kind == 24; }
bool IsSteepSlopeDownRight(int kind) { return kind == 13 || kind == 29; }
bool IsGentleSlopeDownLeft(int kind) { return kind == 9 || kind == 10 || kind == 25 || kind == 26; }
bool IsSteepSlopeDownLeft(int kind) { return kind == 14 || kind == 30; }

// The side a kill counts for: the attacker's group, or its owner's while the owner lives.
int KillingSide(const std::shared_ptr<Entity>& attacker) {
  // An attacker that has already expired gives -1, standing for no group.
  if (!attacker) return -1;
  if (const std::shared_ptr<Entity> o = attacker->owner.lock()) return o->group;
  return attacker->group;
}

}  // namespace

// ---- Rock -------------------------------------------------------------------------------------

BF_Enemy_RollRock::BF_Enemy_RollRock() {
  InitEnemy(*this, 2, 0, 7.0f, 7.0f, 7.0f, 7.0f);
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  isProjectile = 1;
  animation = L"ls_rollrock_l";
  frame = 0;
}

BF_Enemy_RollRock::~BF_Enemy_RollRock() = default;

std::shared_ptr<Entity> BF_Enemy_RollRock::Create() {
  return MakeEntity<BF_Enemy_RollRock>();
}

void BF_Enemy_RollRock::OnAdded(std::weak_ptr<Entity> self) {
  gravity.Attach(self);
  gravity.SetInWater(0);
  splash.Attach(self);
  Entity::OnAdded(std::move(self));
}

void BF_Enemy_RollRock::SetAction(int, int newDirection) {
  direction = newDirection;
  animation = newDirection == 0 ? L"ls_rollrock_l" : L"ls_rollrock_r";
}

// Positive is to the right. With an acceleration of 0.1, a gentle slope down to the right gives
// 0.05 and a steep one down to the left about -0.0707.
float BF_Enemy_RollRock::SlopePush(int kind, float a) const {
  if (IsGentleSlopeDownRight(kind)) return slopePush * a;
  if (IsSteepSlopeDownRight(kind)) return steepSlopePush * a;
  if (IsGentleSlopeDownLeft(kind)) return -slopePush * a;
  if (IsSteepSlopeDownLeft(kind)) return -steepSlopePush * a;
  return 0.0f;
}

void BF_Enemy_RollRock::Update() {
  Entity::RemoveCarrierVelocity();
  const EntityCollision& c = collision;
  if (c.blockedBottom) {
    // This test runs before the slope push is added, so a push below 0.01 per frame could not
    // start a resting rock: it would be zeroed again on the next frame.
    if (std::fabs(vx) < kRestSpeed) vx = 0.0f;
    vx = vx / kRollFriction;
  }
  gravity.SetInWater(c.inWater);
  StepStates(gravity, splash);
  // `lastVx` was saved before the map step, which may have changed vx. Hitting a right wall at 2.0
  // gives -1.0.
  if (c.blockedLeft) vx = std::fabs(lastVx) * 0.5f;
  if (c.blockedRight) vx = -std::fabs(lastVx) * 0.5f;
  if (c.blockedBottom) {
    const float push = SlopePush(c.groundKind, gravity.acceleration);
    const float limit = gravity.maxFall;
    const float v = vx + push;
    // A push that would reach the limit is dropped, not clamped, so a rock that is already faster
    // is not slowed here. With limit 2.0 and push 0.1, a vx of 1.85 becomes 1.95, but 1.95 stays
    // as it is.
    if (push > 0.0f ? v < limit : v > -limit) vx = v;
  }
  direction = vx > 0.0f ? 1 : 0;
  animation = direction == 1 ? L"ls_rollrock_r" : L"ls_rollrock_l";
  animationSpeed = 2.0f * std::fabs(vx) / kTopSpeed;
  lastVx = vx;
  GroundStepTail(*this);
  // Measured after the step, and a rock dropping straight down with vx 0 is armed by its vy.
  attackArmed = std::fabs(vx) >= kHarmlessSpeed || std::fabs(vy) >= kHarmlessSpeed ? 1 : 0;
}

bool BF_Enemy_RollRock::TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool,
                                   int, float strength, float, int& dealt) {
  if (damage == 0) return false;
  dealt = damage;
  hurtTimer = kEnemyHurtFrames;
  life -= damage;
  if (life < 1) {
    if (KillingSide(attacker.lock()) == kGroupPlayer) {
      PlayEntitySound(*this, L"BF_071_little_crash");
    }
    SpawnSmokeBurst(weak_from_this().lock(), x, y, kRockSmokePuffs);
    life = 0;
    Remove();
  } else {
    PlayEntitySound(*this, L"BF_104");
  }
  if (strength > 0.0f) {
    // Angle 0 points right and y grows downward: strength 2.0 at 180 degrees gives vx -2.0 and vy
    // about -1.0, a small hop. This also runs after Remove on a killing hit, so the caller has to
    // hold a reference.
    const float radians = angle * kRadiansPerDegree;
    vx = std::cos(radians) * strength;
    vy = std::sin(radians) * strength - 1.0f;
  }
  HostDamageNumber(*this, damage, x, y - 16.0f);
  return true;
}

void BF_Enemy_RollRock::GetAttack(std::weak_ptr<Entity>, int& damage, float& angle, bool& flag,
                                  int& a, float& b, float& c) {
  damage = 2;
  angle = direction == 0 ? 180.0f : 0.0f;
  flag = false;
  a = 0;
  b = 2.0f;
  c = 30.0f;
}

void BF_Enemy_RollRock::OnHitAt(std::weak_ptr<Entity>, float hitX, float hitY, int) {
  const std::shared_ptr<Entity> me = weak_from_this().lock();
  const float facing = direction == 0 ? 180.0f : 0.0f;
  SpawnSparks(me, hitX, hitY, 1, 3, facing);
  SpawnSparks(me, hitX, hitY, 0, 2, direction == 0 ? 0.0f : 180.0f);
}

// ---- Spawner ----------------------------------------------------------------------------------

BF_Enemy_RollRockBase::BF_Enemy_RollRockBase() : ActionEntity(kGroupObject) {
  action = win32::CrtRand() % 60;
  actionLimit = 60;
}

BF_Enemy_RollRockBase::~BF_Enemy_RollRockBase() = default;

// The countdown already drawn by the constructor, 0 to 59, stays, so the longer limit applies from
// the second rock on.
void BF_Enemy_RollRockBase::SetAction(int, int) { actionLimit = kPlacedLimit; }

void BF_Enemy_RollRockBase::Update() {
  if (action > 0) --action;
  if (action != 0) return;
  // A limit of 60 gives a negative modulus: C's % then yields 0 .. 138, so 200 .. 338 frames.
  const int modulus = actionLimit - (kShortestPeriod - 1);
  // Once placed, the modulus is 400 - 199 = 201, so the remainder is 0 to 200. The zero test
  // covers a limit of 199, which would otherwise divide by zero.
  action = (modulus != 0 ? win32::CrtRand() % modulus : 0) + kShortestPeriod;
  const std::shared_ptr<Entity> rock = BF_Enemy_RollRock::Create();
  rock->load.event = load.event;
  for (int f = 0; f < kEntityLoadFlagCount; ++f) rock->load.flags[f] = load.flags[f];
  rock->x = rock->prevX = x;
  rock->y = rock->prevY = y;
  SpawnChild(weak_from_this().lock(), rock);
}
