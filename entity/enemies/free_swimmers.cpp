/*
 * Runs three sea enemies from timers and from the contact flags that the last map collision left.
 * The shrimp and the starfish take the carrier velocity off, damp and steer their own speed, put
 * it back, then move, collide and rebound. The jelly instead steps a small state machine that
 * steers it around a remembered home point. All three clear their contacts just before moving, so
 * any decision made earlier in an update sees the contacts of the previous one. Damage and contact
 * attacks go to shared helpers, and a hit on the shrimp returns through a callback that wakes it.
 */
#include "entity/enemies/free_swimmers.h"

#include <algorithm>
#include <cmath>

#include "entity/enemies/enemy_common.h"
#include "entity/enemies/sea_creatures.h"
#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/one_shot_effects.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/host_services.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr float kSwimmerStill = 0.001f;  // a component below this stops

void SwimmerStopTiny(float& v) {
  if (std::fabs(v) < kSwimmerStill) v = 0.0f;
}

// The nearest visible target, locked; empty without the service or a target.
std::shared_ptr<Entity> SwimmerVisibleTarget(const Entity& self) {
  return HostNearestVisibleGlobal(self, self.x, self.y);
}

}  // namespace

// ---- Shrimp -----------------------------------------------------------------------------------

BF_Enemy_Shrimp::BF_Enemy_Shrimp() {
  InitEnemy(*this, 9, 5, 8.0f, 6.0f, 8.0f, 8.0f);
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  collision.solidToPlayers = 1;
  drawBefore = 1;
}

BF_Enemy_Shrimp::~BF_Enemy_Shrimp() = default;

void BF_Enemy_Shrimp::OnAdded(std::weak_ptr<Entity> self) {
  // The states need `self` before the base call, because std::move leaves it empty.
  AttachStates(self, gravityState, splashState);
  Entity::OnAdded(std::move(self));
}

void BF_Enemy_Shrimp::SetAction(int, int newDirection) {
  SetFacingAnimation(*this, newDirection, L"ls_shrimp_sleep_l", L"ls_shrimp_sleep_r");
}

// Runs on a hit and again on each update with a visible target in range, so it has to bear
// repeated calls. Only the sleeping branch sets wakeAnimTimer: restarting it while awake would
// hold back the hops for as long as a target stayed near. A hopTimer of 0 makes the next hop due
// at once.
void BF_Enemy_Shrimp::Wake() {
  if (sleeping) {
    hopsLeft = hopsPerWake;
    wakeAnimTimer = wakeAnimFrames;
    sleeping = false;
    dozeTimer = dozeFrames;
    hopTimer = 0;
  } else if (collision.blockedBottom) {
    hopsLeft = hopsPerWake;
    dozeTimer = dozeFrames;
    hopTimer = 0;
  }
}

void BF_Enemy_Shrimp::Update() {
  Entity::RemoveCarrierVelocity();
  gravityState.scale = collision.inWater ? 0.5f : 1.0f;
  StepStates(gravityState, splashState);
  vx /= collision.blockedBottom ? 1.05f : 1.01f;
  SwimmerStopTiny(vx);
  if (!sleeping && wakeAnimTimer == 0) {
    if (hopsLeft > 0) {
      // With hopsLeft 3 and hopTimer 0 the first hop comes at once and leaves 2 and 60. Sixty
      // updates count the timer down, the next update hops again, and the third hop leaves
      // hopsLeft at 0.
      if (hopTimer < 1) {
        --hopsLeft;
        hopTimer = hopInterval;
        PlayEntitySound(*this, L"BF_sea_enemy_shrimp");
        vx = direction == 0 ? kHopSpeedX : -kHopSpeedX;  // tail first
        vy = kHopSpeedY;
        SpawnBubbleBeamHit(weak_from_this().lock(), x, y);
      } else {
        --hopTimer;
      }
    }
    // Only grounded updates count towards the doze, so a shrimp still in the air after its last
    // hop cannot fall asleep there.
    if (hopsLeft == 0 && collision.blockedBottom) {
      if (dozeTimer < 1) {
        sleeping = true;
      } else {
        --dozeTimer;
      }
    }
  }
  if (wakeAnimTimer > 0) --wakeAnimTimer;
  // Tested after the hop logic, so a wake-up here first takes effect in the next update.
  if (const std::shared_ptr<Entity> t = SwimmerVisibleTarget(*this)) {
    if (std::fabs(t->x - x) <= kWakeRange && std::fabs(t->y - y) <= kWakeRange) Wake();
  }
  Entity::AddCarrierVelocity();
  Entity::ClearContacts();
  Entity::Update();
  // Kept from before the collision so that the rebound has the full impact speed, whatever
  // CollideWithMap does to vx.
  const float movedVx = vx;
  Entity::CollideWithMap();
  Entity::ApplySlope();
  // It turns to face the wall it hit; since hops go tail first, the next one leads away from that
  // wall.
  if (collision.blockedLeft) {
    direction = 0;
    vx = std::fabs(movedVx);
  } else if (collision.blockedRight) {
    direction = 1;
    vx = -std::fabs(movedVx);
  }
  BlinkStep(*this, blinkTimer);
  if (sleeping) {
    animation = direction == 0 ? L"ls_shrimp_sleep_l" : L"ls_shrimp_sleep_r";
  } else if (wakeAnimTimer > 0) {
    animation = direction == 0 ? L"ls_shrimp_wake_l" : L"ls_shrimp_wake_r";
  } else {
    animation = direction == 0 ? L"ls_shrimp_swim_l" : L"ls_shrimp_swim_r";
  }
}

bool BF_Enemy_Shrimp::TakeDamage(std::weak_ptr<Entity>, int damage, float, bool, int, float, float,
                                 int& dealt) {
  // The cast relies on SeaTakeDamage handing the callback the same entity it was given, which is
  // this shrimp.
  return SeaTakeDamage(*this, damage, blinkTimer, dealt, [](Entity& self) {
    PlayEntitySound(self, L"BF_sea_enemy_hurt1");
    static_cast<BF_Enemy_Shrimp&>(self).Wake();
  });
}

void BF_Enemy_Shrimp::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag,
                                int& a, float& b, float& c) {
  ContactAttack(EnemyAttackRows::kBuyoBuyo, victim, damage, angle, flag, a, b, c);
}

// ---- Starfish ---------------------------------------------------------------------------------

BF_Enemy_Starfish::BF_Enemy_Starfish() {
  InitEnemy(*this, 2, 2, 6.0f, 6.0f, 6.0f, 6.0f);
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  isProjectile = 1;
  hazardProof = 1;
}

BF_Enemy_Starfish::~BF_Enemy_Starfish() = default;

void BF_Enemy_Starfish::OnAdded(std::weak_ptr<Entity> self) {
  AttachStates(self, gravityState, splashState);
  Entity::OnAdded(std::move(self));
}

void BF_Enemy_Starfish::SetAction(int, int newDirection) {
  direction = newDirection;
  animation = L"ls_starfish_wink";
}

void BF_Enemy_Starfish::Leap(const Entity& target) {
  float ux = 0.0f, uy = 0.0f;
  // The target is passed as the start and the starfish as the end, so the unit vector points away
  // from the target. Swapping the pairs would turn the flight into a charge.
  UnitVectorTowards(target.x, target.y, x, y, ux, uy);
  vx = leapSpeed * ux;
  vy = leapSpeed * uy;
  direction = vy > 0.0f ? 1 : 0;
  leapCooldown = leapCooldownFrames;
  PlayEntitySound(*this, L"BF_sea_enemy_shrimp");
  SpawnBubbleBeamHit(weak_from_this().lock(), x, y);
}

void BF_Enemy_Starfish::Update() {
  Entity::RemoveCarrierVelocity();
  // Gravity acts only out of the water; in it, the starfish keeps its course apart from the drag
  // below.
  if (!collision.inWater) StepStates(gravityState);
  StepStates(splashState);
  vx /= 1.01f;
  vy /= 1.01f;
  SwimmerStopTiny(vx);
  SwimmerStopTiny(vy);
  if (leapCooldown < 1) {
    if (const std::shared_ptr<Entity> t = SwimmerVisibleTarget(*this)) {
      if (std::fabs(t->x - x) <= kLeapRange && std::fabs(t->y - y) <= kLeapRange) Leap(*t);
    }
  } else {
    --leapCooldown;
  }
  // A leap earlier in this update has already set leapCooldown, so the rotating animation starts
  // with the leap itself. When still, about one update in 121 starts a wink, which shows frame 1
  // for eight updates, this one included.
  if (std::fabs(vx) + std::fabs(vy) <= kStillSpeed && leapCooldown == 0) {
    if (win32::CrtRand() % 121 == 10) winkTimer = 8;
    if (winkTimer >= 1) {
      --winkTimer;
      frame = 1;
    } else {
      frame = 0;
    }
    animation = L"ls_starfish_wink";
  } else {
    animation = direction == 0 ? L"ls_starfish_rotate_l" : L"ls_starfish_rotate_r";
  }
  Entity::AddCarrierVelocity();
  Entity::ClearContacts();
  Entity::Update();
  const float movedVx = vx, movedVy = vy;
  Entity::CollideWithMap();
  if (collision.blockedLeft) {
    direction = 0;
    vx = std::fabs(movedVx);
  } else if (collision.blockedRight) {
    direction = 1;
    vx = -std::fabs(movedVx);
  }
  // The floor and the ceiling return the full speed as the walls do; only the drag at the top of
  // the update wears a bounce down.
  if (collision.blockedTop) {
    vy = std::fabs(movedVy);
  } else if (collision.blockedBottom) {
    vy = -std::fabs(movedVy);
  }
  BlinkStep(*this, blinkTimer);
}

bool BF_Enemy_Starfish::TakeDamage(std::weak_ptr<Entity>, int damage, float, bool, int, float,
                                   float, int& dealt) {
  return SeaTakeDamage(*this, damage, blinkTimer, dealt,
                       [](Entity& self) { PlayEntitySound(self, L"BF_sea_enemy_hurt0"); });
}

void BF_Enemy_Starfish::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                  bool& flag, int& a, float& b, float& c) {
  ContactAttack(EnemyAttackRows::kSandDragonBlade, victim, damage, angle, flag, a, b, c);
}

// ---- Jelly ------------------------------------------------------------------------------------

namespace {

constexpr EnemyDamageRow kJellyRow{L"BF_021_bubble", 16, L"BF_053_enemy_hurt_small"};

}  // namespace

BF_Enemy_Jelly::BF_Enemy_Jelly() {
  InitEnemy(*this, 4, 2, 6.0f, 6.0f, 6.0f, 6.0f);
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
}

void BF_Enemy_Jelly::OnAdded(std::weak_ptr<Entity> self) {
  // Home is taken from the position at this moment, so x and y must be set before the jelly is
  // added.
  homeX = x;
  homeY = y;
  Entity::OnAdded(std::move(self));
}

void BF_Enemy_Jelly::SetAction(int, int newDirection) {
  SetFacingAnimation(*this, newDirection, L"ls_jelly_l", L"ls_jelly_r");
}

void BF_Enemy_Jelly::Update() {
  if (state == kStart) {
    state = kFirstDrift;
    stateTimer = win32::CrtRand() % 21;
    vx = direction == 0 ? 1.0f : -1.0f;
  }
  // Also runs in the update that draws the timer: a draw of 0 or 1 goes to rest at once, a draw of
  // 20 on the twentieth update.
  if (state == kFirstDrift && --stateTimer <= 0) state = kRest;
  switch (state) {
    case kRest:
      if (++stateTimer > 10) {
        stateTimer = 0;
        animTimer = 0;
        state = kPulse;
      }
      break;
    case kPulse:
      if (++animTimer > 5) {
        animTimer = 0;
        ++frame;
      }
      // Each frame lasts six updates, so this thrust is applied six times. The clamps below keep
      // it in bounds: a jelly sinking at 1.0 goes to 0.0625, then -0.875, then stays at -1.0 until
      // frame 3 ends the pulse.
      if (frame == 2) {
        vx += direction == 1 ? 0.5f : -0.5f;
        vy -= 1.0f;
      }
      if (frame > 2) {
        state = kSink;
        frame = 3;
      }
      break;
    case kSink:
      ++stateTimer;
      // Both conditions must hold, so it sinks for at least 11 updates and then until it is below
      // home, which keeps the pulses centred on that height.
      if (y > homeY && stateTimer > 10) {
        state = kRest;
        stateTimer = 0;
        frame = 0;
      }
      break;
    default:
      break;
  }
  direction = x <= homeX ? 1 : 0;
  // Wall contact overrides the pull towards home, so that the next pulse pushes off the wall.
  if (collision.blockedLeft) direction = 1;
  if (collision.blockedRight) direction = 0;
  vy += 0.0625f;
  if (collision.blockedBottom) vy = -2.0f;
  // Comes after every change of speed, so the kick of -2.0 off the floor really moves it at -1.0.
  vx = std::clamp(vx, -0.5f, 0.5f);
  vy = std::clamp(vy, -1.0f, 1.0f);
  Entity::ClearContacts();
  Entity::Update();
  Entity::CollideWithMap();
  animation = direction == 0 ? L"ls_jelly_l" : L"ls_jelly_r";
}

bool BF_Enemy_Jelly::TakeDamage(std::weak_ptr<Entity>, int damage, float angle, bool, int, float b,
                                float, int& dealt) {
  return EnemyTakeDamage(*this, kJellyRow, damage, angle, b, dealt);
}

void BF_Enemy_Jelly::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag,
                               int& a, float& b, float& c) {
  ContactAttack(EnemyAttackRows::kBuyoBuyoBounce, victim, damage, angle, flag, a, b, c);
}
