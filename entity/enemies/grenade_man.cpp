/*
 * Runs a jumping grenade thrower and a fixed turret, both as state machines that decide before
 * they move. The thrower's Update sets a velocity by state, adds gravity, clears the old contacts,
 * then moves and collides, so a landing is noticed one update after the contact. Command and
 * SetAction change flags or state that the next Update acts on. The turret has no gravity or map
 * step, and its sight and shot counters set the rhythm of fire. When its life runs out, TakeDamage
 * leaves it in place and Update turns it into the wreck.
 */
#include "entity/enemies/grenade_man.h"

#include <algorithm>
#include <cmath>

#include "entity/bosses/enemy_projectiles.h"
#include "entity/enemies/enemy_common.h"
#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/pickups.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/host_services.h"
#include "platform/win32/crt_rand.h"

namespace {

// Added to vy on every update. Starting from the jump's -3.0, 19 additions give about 0.154, the
// first downward speed; the grenade goes out on the following update if there is a target.
constexpr float kGrenadeManGravity = 0.166015625f;
constexpr float kGrenadeManMaxFall = 2.998046875f;
constexpr float kGrenadeSpeed = 4.0f;

void GrenadierDamageNumber(Entity& e, int damage) {
  HostDamageNumber(e, damage, e.x, e.y - 16.0f);
}

}  // namespace

// ---- Grenade man ------------------------------------------------------------------------------

BF_Enemy_GrenadeMan::BF_Enemy_GrenadeMan() {
  InitEnemy(*this, 64, 9, 8.0f, 18.0f, 8.0f, 12.0f);
  animation = L"ls_grenademan_l";
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  drawBefore = 1;
}

void BF_Enemy_GrenadeMan::OnAdded(std::weak_ptr<Entity> self) {
  y -= 4.0f;
  Entity::OnAdded(self);
}

// direction is set whatever the name is. The flags are read only while standing, so "stop_atk"
// lets a crouch or jump in progress finish.
void BF_Enemy_GrenadeMan::Command(const std::wstring& name, int value) {
  direction = value;
  if (name == L"stop_atk") {
    attackStopped = true;
  } else {
    attackAnywhere = true;
    attackStopped = false;
  }
}

// Sets the state directly, past the range test and attackStopped: kAttack makes the next update
// crouch, and kStart makes it store a new homeX.
void BF_Enemy_GrenadeMan::SetAction(int action, int newDirection) {
  state = action;
  SetFacingAnimation(*this, newDirection, L"ls_grenademan_l", L"ls_grenademan_r");
}

void BF_Enemy_GrenadeMan::Update() {
  // Separate ifs let kStart and kReset run through to standing in one update. Each jump cycle
  // returns to kReset, not kStart, so the home point does not drift with the jumps.
  if (state == GrenadeManState::kStart) {
    homeX = x;
    state = GrenadeManState::kReset;
  }
  if (state == GrenadeManState::kReset) {
    vx = 0.0f;
    state = GrenadeManState::kStanding;
    frame = 0;
  }
  if (state == GrenadeManState::kStanding) {
    if (const std::shared_ptr<Entity> t = LockNearestTarget(*this)) FaceTarget(*this, *t);
    if (++animTimer > 40) {
      animTimer = 0;
      if (++frame > 1) frame = 0;
    }
    if (!attackStopped) {
      if (const std::shared_ptr<Entity> t = LockNearestTarget(*this)) {
        if (attackAnywhere ||
            (std::fabs(t->x - x) <= 128.0f && std::fabs(t->y - y) <= 96.0f)) {
          state = GrenadeManState::kAttack;
        }
      }
      // Being hit starts the attack even without a target, but attackStopped still holds it back.
      if (hurtTimer > 0) state = GrenadeManState::kAttack;
    }
  } else if (state == GrenadeManState::kAttack || state == GrenadeManState::kCrouch) {
    // kAttack sets up the crouch and counts its first frame in the same update, so the jump comes
    // on the 11th.
    if (state == GrenadeManState::kAttack) {
      state = GrenadeManState::kCrouch;
      stateTimer = 0;
      frame = 2;
    }
    if (++stateTimer > 10) {
      state = GrenadeManState::kJump;
      frame = 3;
      vy = -3.0f;
      grenadeThrown = 0;
      // At x == homeX the test is false, so a jump from home goes left. The next one, from left of
      // home, goes right, which keeps it near that point.
      vx = homeX > x ? 1.0f : -1.0f;
    }
  } else if (state == GrenadeManState::kJump) {
    if (vy > 0.0f) {
      frame = 4;
      if (grenadeThrown == 0) {
        // The flag is set only once a target is found, so without one the throw is tried again on
        // each falling frame.
        if (const std::shared_ptr<Entity> t = LockNearestTarget(*this)) {
          grenadeThrown = 1;
          float ux = 0.0f, uy = 0.0f;
          // Aimed from the spawn point, 10 px above the position. A target 30 px right of that
          // point and 40 px below it gives (0.6, 0.8) and a velocity of (2.4, 3.2), which is
          // length 4 at any distance.
          UnitVectorTowards(x, y - 10.0f, t->x, t->y, ux, uy);
          BF_AmGrenade::Spawn(weak_from_this().lock(), x, y - 10.0f, kGrenadeSpeed * ux,
                              kGrenadeSpeed * uy);
          PlayEntitySound(*this, L"BF_039_em_fire");
        }
      }
    }
    if (vy > 1.0f) frame = 5;
    // The contact dates from the previous update's move. By the first jump update that was already
    // the upward step, so the floor it left does not end the jump.
    if (collision.blockedBottom) {
      frame = 2;
      state = GrenadeManState::kLanding;
      stateTimer = 0;
      vx = 0.0f;
    }
  } else if (state == GrenadeManState::kLanding) {
    // vx was zeroed on landing, so the halving damps a knock-back received during these frames.
    vx *= 0.5f;
    if (++stateTimer > 10) state = GrenadeManState::kReset;
  }
  vy = std::min(vy + kGrenadeManGravity, kGrenadeManMaxFall);
  Entity::ClearContacts();
  Entity::Update();
  Entity::CollideWithMap();
  animation = direction == 1 ? L"ls_grenademan_r" : L"ls_grenademan_l";
}

bool BF_Enemy_GrenadeMan::TakeDamage(std::weak_ptr<Entity>, int damage, float angle, bool, int,
                                     float b, float, int& dealt) {
  dealt = damage;
  hurtTimer = kEnemyHurtFrames;
  life -= damage;
  if (life < 1) {
    PlayEntitySound(*this, L"BF_071_little_crash");
    const std::shared_ptr<Entity> me = weak_from_this().lock();
    SpawnSmokeBurst(me, x, y, 8);
    life = 0;
    DropPickup(me, x, y, exp);
    Remove();
  } else {
    PlayEntitySound(*this, L"BF_054_enemy_hurt_cool");
  }
  // With b above 0 the hit replaces the velocity: angle, in degrees, gives the direction, b the
  // speed, and 1.0 is taken off vy as lift. Angle 0 with b = 2 gives vx = 2 and vy = -1.
  if (b > 0.0f) {
    const float radians = angle * kRadiansPerDegree;
    vx = std::cos(radians) * b;
    vy = std::sin(radians) * b - 1.0f;
  }
  GrenadierDamageNumber(*this, damage);
  return true;
}

void BF_Enemy_GrenadeMan::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                    bool& flag, int& a, float& b, float& c) {
  ContactAttack(EnemyAttackRows::kBuyoBuyo, victim, damage, angle, flag, a, b, c);
}

// ---- Buyobuyo base ----------------------------------------------------------------------------

BF_Enemy_BuyoBuyoBase::BF_Enemy_BuyoBuyoBase() {
  InitEnemy(*this, 60, 9, 4.0f, 12.0f, 4.0f, 12.0f);
  animation = L"ls_buyobuyobase_d";
}

void BF_Enemy_BuyoBuyoBase::SetAction(int, int newDirection) {
  SetFacingAnimation(*this, newDirection, L"ls_buyobuyobase_d", L"ls_buyobuyobase_u");
}

void BF_Enemy_BuyoBuyoBase::Update() {
  // Tested first, so a turret destroyed while charging fires no last shot. kWreck is 10, so state
  // < 3 makes this run once; after that no branch below matches.
  if (state < 3 && life <= 0) {
    state = BuyoBuyoBaseState::kWreck;
    frame = 2;
    Entity::Update();
    return;
  }
  if (state == BuyoBuyoBaseState::kStart) {
    state = BuyoBuyoBaseState::kWatching;
    frame = 0;
    animTimer = 0;
  }
  if (state == BuyoBuyoBaseState::kWatching) {
    if (const std::shared_ptr<Entity> t = LockNearestTarget(*this)) {
      const float dy = t->y - y;
      const bool inFront = direction == 0 ? (dy > -160.0f && dy < 16.0f)
                                          : (dy > -16.0f && dy < 160.0f);
      // The count is kept when the target leaves the area. The pause after a shot is a negative
      // count, so it too runs down only while a target is in the area.
      if (std::fabs(t->x - x) < 160.0f && inFront) ++sightCount;
    }
    if (sightCount > 10) {
      state = BuyoBuyoBaseState::kCharging;
      stateTimer = 0;
    }
  } else if (state == BuyoBuyoBaseState::kCharging) {
    if (++animTimer > 3) {
      animTimer = 0;
      if (++frame > 1) frame = 0;
    }
    if (++stateTimer > 10) {
      // The first two shots set -10, so the next charge needs 21 sighted frames to reach 11; the
      // third shot sets -90, which needs 101.
      if (++shotCount > 2) {
        shotCount = 0;
        sightCount = -90;
      } else {
        sightCount = -10;
      }
      const float startY = direction == 0 ? y - 8.0f : y + 8.0f;
      const std::shared_ptr<Entity> me = weak_from_this().lock();
      if (win32::CrtRand() % 2 == 0) {
        BF_AmBuyoBuyo::Spawn(me, x, startY, 0.0f, 0.0f);
      } else {
        BF_AmBuyoBuyoBounce::Spawn(me, x, startY, 0.0f, 0.0f);
      }
      PlayEntitySound(*this, L"BF_039_em_fire");
      state = BuyoBuyoBaseState::kStart;
      frame = 0;
    }
  }
  Entity::Update();
}

bool BF_Enemy_BuyoBuyoBase::TakeDamage(std::weak_ptr<Entity>, int damage, float, bool, int,
                                       float, float, int& dealt) {
  // Refusing hits at life 0 also keeps a wreck from dropping its pickup again.
  if (damage == 0 || life <= 0) return false;
  dealt = damage;
  hurtTimer = kEnemyHurtFrames;
  life -= damage;
  if (life < 1) {
    PlayEntitySound(*this, L"BF_072_big_crash");
    const std::shared_ptr<Entity> me = weak_from_this().lock();
    SpawnSmokeBurst(me, x, y, 8);
    life = 0;
    DropPickup(me, x, y, exp);
  } else {
    PlayEntitySound(*this, L"BF_054_enemy_hurt_cool");
  }
  GrenadierDamageNumber(*this, damage);
  return true;
}

void BF_Enemy_BuyoBuyoBase::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                      bool& flag, int& a, float& b, float& c) {
  if (life <= 0) return;
  ContactAttack(1, victim, damage, angle, flag, a, b, c);
}
