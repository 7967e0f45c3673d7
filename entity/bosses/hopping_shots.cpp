/*
 * Runs three enemy shots that move themselves: one that drifts vertically and then homes on a
 * moving point, one that hops along the ground, and a rocket. Each update reads the contact flags
 * left by the previous one, decides whether the shot ends, changes the velocity, and then clears
 * the contacts, moves and collides again. That order matters, because clearing earlier would hide
 * a wall from the end test. The first two also end with their shooter, while the rocket flies on
 * without it. Damage given and taken goes through shared shot helpers.
 */
#include "entity/bosses/hopping_shots.h"

#include <algorithm>
#include <cmath>

#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/one_shot_effects.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/shot_kit.h"
#include "platform/win32/crt_rand.h"

namespace {

// Each row holds the sound when hurt, the sound when destroyed and the number of smoke puffs on
// destruction.
constexpr ShotDownRow kBuyoShotDown{L"BF_053_enemy_hurt_small", L"BF_070_expl_small", 4};
constexpr ShotDownRow kMissileShotDown{L"BF_051_enemy_hurt", L"BF_071_little_crash", 16};
constexpr float kBuyoSteer = 0.0625f;
constexpr float kBuyoTopSpeed = 2.0f;
constexpr int kBuyoHomingFrames = 300;  // the 301st homing update ends it
constexpr float kHopSpeedY = -2.998046875f;
constexpr float kMissileThrust = 0.0625f;
constexpr int kMissileSteerTicks = 50;

// Without an owner the shot keeps its default direction, and ShooterLost then ends a buyobuyo shot
// on its first update.
void InitHoppingShot(Entity& shot, const std::shared_ptr<Entity>& owner, int life) {
  shot.group = kGroupEnemy;
  shot.owner = owner;
  if (owner) shot.direction = owner->direction;
  shot.collision.collidesWithTiles = 1;
  shot.collision.blockedBySolids = 1;
  shot.collision.boxLeft = shot.collision.boxTop = 6.0f;
  shot.collision.boxRight = shot.collision.boxBottom = 6.0f;
  shot.life = shot.maxLife = life;
  shot.sheet = kBrackenfellSheet;
  shot.isProjectile = 1;
}

// The firing enemy is gone or dead: the buyobuyo shots end with it.
bool ShooterLost(const Entity& shot) {
  // The owner is held weakly, so a shot does not keep its shooter in memory; a shooter that still
  // exists with life 0 counts as lost too.
  const std::shared_ptr<Entity> o = shot.owner.lock();
  return !o || o->life <= 0;
}

void SparkAway(Entity& shot) {
  SpawnGunShotSpark(shot.weak_from_this().lock(), shot.x, shot.y);
  shot.Remove();
}

// Only the side the shot faces is tested, so a wall touched from behind, as during the rocket's
// backward kick, does not end it.
bool ContactAhead(const Entity& e) {
  return e.direction != 0 ? e.collision.blockedRight : e.collision.blockedLeft;
}

}  // namespace

// ---- BF_AmBuyoBuyo ------------------------------------------------------------------------------

BF_AmBuyoBuyo::BF_AmBuyoBuyo(std::shared_ptr<Entity> owner) {
  InitHoppingShot(*this, owner, 3);
  load.name = L"BF_AmBuyoBuyo";
  animation = L"am_buyobuyo";
}

void BF_AmBuyoBuyo::Spawn(const std::shared_ptr<Entity>& owner, float x, float y, float vx,
                          float vy) {
  SpawnShot<BF_AmBuyoBuyo>(owner, x, y, vx, vy);
}

void BF_AmBuyoBuyo::Update() {
  if (AnyContact(*this) || ShooterLost(*this)) {
    SparkAway(*this);
    return;
  }
  if (state == 0) {
    state = 1;
    // The vertical speed passed to Spawn is replaced here, while the horizontal one stays. The
    // clamp below cuts the 3 to 2 before the shot first moves.
    vy = direction == 0 ? -3.0f : 3.0f;
  }
  if (state == 1) {
    const std::shared_ptr<Entity> target = HostNearestGlobal(*this, x, y);
    // Only the height is compared, so a player at any horizontal distance can trigger the homing.
    // With the shot at y 100, a target at 115 triggers it and one at 116 does not.
    if (target && std::fabs(y - target->y) < 16.0f) {
      state = 10;
      // The homing point starts on the shot itself and then runs off along the facing; the
      // player's position is used only to choose that facing.
      homingTargetX = x;
      homingTargetY = y;
      direction = x <= target->x ? 1 : 0;
      vx = win32::CrtRand() % 2 == 0 ? -1.0f : 1.0f;
      vy = win32::CrtRand() % 2 == 0 ? -1.0f : 1.0f;
    }
  } else if (state == 10) {
    // The pull has a fixed size and flips sign as the shot passes the point, so the shot swings
    // around it. An exact match counts as past the point and pulls toward negative.
    vx += homingTargetX <= x ? -kBuyoSteer : kBuyoSteer;
    vy += homingTargetY <= y ? -kBuyoSteer : kBuyoSteer;
    if (++homingFrames > kBuyoHomingFrames) {
      SparkAway(*this);
      return;
    }
    homingTargetX += direction != 0 ? 1.0f : -1.0f;
  }
  vx = std::clamp(vx, -kBuyoTopSpeed, kBuyoTopSpeed);
  vy = std::clamp(vy, -kBuyoTopSpeed, kBuyoTopSpeed);
  ClearContacts();
  Entity::Update();
  CollideWithMap();
  if (++animationTick > 6) {
    animationTick = 0;
    if (++frame > 1) frame = 0;
  }
}

// Contacts are recorded but the speed survives them; the end test of the next update acts on the
// contact.
void BF_AmBuyoBuyo::CollideWithMap() { CollideKeepingVelocity(*this); }

bool BF_AmBuyoBuyo::TakeDamage(std::weak_ptr<Entity>, int damage, float, bool, int, float, float,
                               int& dealt) {
  return ShotDownTakeDamage(*this, kBuyoShotDown, damage, dealt);
}

void BF_AmBuyoBuyo::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag,
                              int& kind, float& speed, float& second) {
  ContactAttack(3, victim, damage, angle, flag, kind, speed, second);
}

// ---- BF_AmBuyoBuyoBounce ------------------------------------------------------------------------

BF_AmBuyoBuyoBounce::BF_AmBuyoBuyoBounce(std::shared_ptr<Entity> owner) {
  InitHoppingShot(*this, owner, 6);
  load.name = L"BF_AmBuyoBuyoBounce";
  animation = L"am_buyobuyo_bounce";
}

void BF_AmBuyoBuyoBounce::Spawn(const std::shared_ptr<Entity>& owner, float x, float y, float vx,
                                float vy) {
  SpawnShot<BF_AmBuyoBuyoBounce>(owner, x, y, vx, vy);
}

void BF_AmBuyoBuyoBounce::OnAdded(std::weak_ptr<Entity> self) {
  // The states are attached before the base call because that call moves `self` away and leaves it
  // empty.
  gravity.Attach(self);
  resist.Attach(self);
  splash.Attach(self);
  Entity::OnAdded(std::move(self));
}

void BF_AmBuyoBuyoBounce::Update() {
  if (ShooterLost(*this)) {
    SparkAway(*this);
    return;
  }
  // Starting from 300, the timer reaches 0 on the 300th update, which ends the shot before it
  // moves again.
  if (lifeTimer > 0) --lifeTimer;
  if (ContactAhead(*this) || lifeTimer == 0) {
    SparkAway(*this);
    return;
  }
  RemoveCarrierVelocity();
  // Friction acts only while the last collision left the shot standing on something, so a hop
  // keeps its horizontal speed.
  resist.active = collision.blockedBottom;
  for (EntityState* s : {static_cast<EntityState*>(&gravity), static_cast<EntityState*>(&resist),
                         static_cast<EntityState*>(&splash)}) {
    s->PostStep();
    if (s->IsEnabled()) s->Step();
  }
  if (hopState == 0) {
    frame = 0;
    // The counter also runs while the shot is still falling after its launch, so a shot that lands
    // late can hop at once. Without a target it hops the way it already faces.
    if (++action > 8 && collision.blockedBottom) {
      if (const std::shared_ptr<Entity> target = HostNearestGlobal(*this, x, y)) {
        direction = x <= target->x ? 1 : 0;
      }
      // Set after gravity has stepped, so the first move of the hop uses the full speed.
      vy = kHopSpeedY;
      vx = direction != 0 ? 1.0f : -1.0f;
      hopState = 1;
    }
  } else if (hopState == 1) {
    frame = 1;
    if (collision.blockedBottom) {
      vx = 0.0f;
      hopState = 0;
      action = 0;
    }
  }
  AddCarrierVelocity();
  ClearContacts();
  Entity::Update();
  Entity::CollideWithMap();
  ApplySlope();
}

bool BF_AmBuyoBuyoBounce::TakeDamage(std::weak_ptr<Entity>, int damage, float, bool, int, float,
                                     float, int& dealt) {
  return ShotDownTakeDamage(*this, kBuyoShotDown, damage, dealt);
}

void BF_AmBuyoBuyoBounce::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                    bool& flag, int& kind, float& speed, float& second) {
  ContactAttack(5, victim, damage, angle, flag, kind, speed, second);
}

// ---- BF_AmMissile -------------------------------------------------------------------------------

BF_AmMissile::BF_AmMissile(std::shared_ptr<Entity> owner) {
  group = kGroupEnemy;
  this->owner = owner;
  if (owner) direction = owner->direction;
  collision.collidesWithTiles = 1;  // contacts only: it flies through the map
  collision.boxLeft = collision.boxRight = 6.0f;
  collision.boxTop = collision.boxBottom = 4.0f;
  life = maxLife = 10;
  sheet = kBrackenfellSheet;
  // Chosen from the direction copied from the owner just above, so that copy has to come first.
  animation = direction != 0 ? L"am_missile_r" : L"am_missile_l";
  load.name = L"BF_AmMissile";
}

void BF_AmMissile::Spawn(const std::shared_ptr<Entity>& owner, float x, float y, float vx,
                         float vy) {
  SpawnShot<BF_AmMissile>(owner, x, y, vx, vy);
}

void BF_AmMissile::Update() {
  if (ContactAhead(*this)) {
    HostPlaySound(*this, L"BF_044_missile_hit");
    SpawnSmokeBurst(weak_from_this().lock(), x, y, 3);
    Remove();
    return;
  }
  const bool right = direction != 0;
  if (state == 0) {
    state = 1;
    // Facing right this gives -2 or -1, facing left 1 or 2: always away from the facing. The
    // vertical kick below is -2, -1 or 0.
    vx = right ? static_cast<float>(win32::CrtRand() % 2 - 2)
               : static_cast<float>(win32::CrtRand() % 2 + 1);
    vy = static_cast<float>(win32::CrtRand() % 3 - 2);
  }
  if (state == 1) {
    ++tick;
    vx += right ? kMissileThrust : -kMissileThrust;
    // Puffs come on ticks 1, 4, 7 and so on, 8 px behind the rocket.
    if (tick % 3 == 1) {
      auto puff = MakeEntity<BF_PeBooster>(direction, 0);
      SpawnAt(weak_from_this().lock(), puff, right ? x - 8.0f : x + 8.0f, y);
    }
    if (tick < kMissileSteerTicks) {
      if (const std::shared_ptr<Entity> target = HostNearestGlobal(*this, x, y)) {
        vy += target->y <= y ? -kMissileThrust : kMissileThrust;
      }
    } else {
      // From tick 50 the rocket stops steering and flies level.
      vy = 0.0f;
    }
    frame = frame == 0 ? 1 : 0;
  }
  // A right-facing rocket kicked at -2 reaches exactly 2 after 64 thrusts; the 65th makes 2.0625,
  // which jumps to 3 and is reset to 3 on each later update. The thrust added in the first update
  // lifts -2 to -1.9375, which keeps the kick itself from being turned into -3.
  if (vx < -2.0f) vx = -3.0f;
  if (vx > 2.0f) vx = 3.0f;
  ClearContacts();
  Entity::Update();
  Entity::CollideWithMap();
}

bool BF_AmMissile::TakeDamage(std::weak_ptr<Entity>, int damage, float, bool, int, float, float,
                              int& dealt) {
  return ShotDownTakeDamage(*this, kMissileShotDown, damage, dealt);
}

void BF_AmMissile::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag,
                             int& kind, float& speed, float& second) {
  ContactAttack(5, victim, damage, angle, flag, kind, speed, second);
}
