/*
 * Moves three kinds of enemy shot that fly, bounce off tiles and then fall until they end. In
 * state 0 a contact turns the shot away and switches it to state 2, where vy grows until a floor
 * contact brings the bounce count above 1. Update acts on the contacts of the previous pass,
 * clears them, runs the base update and collides again, which carries a bounce from one frame to
 * the next. Two shots share BounceStep and FallStep, while the skeleton shot has its own form of
 * both. The grenade can also end by nearness or lost life, through Explode.
 */
#include "entity/bosses/bouncing_shots.h"

#include <algorithm>
#include <cmath>

#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/shot_kit.h"

namespace {

constexpr float kBounceFallStep = 0.125f;
constexpr float kBounceFallLimit = 2.998046875f;
constexpr float kGrenadeReach = 16.0f;
constexpr ShotDownRow kBoneShotDown{nullptr, L"BF_070_expl_small", 4};

void InitBouncingShot(Entity& shot, const std::shared_ptr<Entity>& owner, int life) {
  shot.group = kGroupEnemy;
  shot.owner = owner;
  shot.collision.collidesWithTiles = 1;
  shot.collision.blockedBySolids = 1;
  // Four pixels each way make a box of 8 by 8 around the position.
  shot.collision.boxLeft = shot.collision.boxTop = 4.0f;
  shot.collision.boxRight = shot.collision.boxBottom = 4.0f;
  shot.life = shot.maxLife = life;
  shot.sheet = kBrackenfellSheet;
}

// The bounce step: turns away from the contacts of the previous pass; true when there was one
// (then the shot counts a bounce, starts falling and plays the bounce sound).
void BounceStep(Entity& shot, int& state, int& bounces) {
  const EntityCollision& c = shot.collision;
  // The new speed is a fixed 1 away from the contact, whatever the speed was on impact, and the
  // other axis keeps its value. When both left and right are blocked, the later line wins and the
  // shot goes left.
  if (c.blockedLeft) shot.vx = 1.0f;
  if (c.blockedRight) shot.vx = -1.0f;
  if (c.blockedTop) shot.vy = 1.0f;
  if (c.blockedBottom) shot.vy = -1.0f;
  if (!AnyContact(shot)) return;
  ++bounces;
  // Nothing here sets the state back to 0, so this step acts on one contact pass only; walls met
  // during the fall no longer turn the shot.
  state = 2;
  HostPlaySound(shot, L"BF_031_shot_bounce");
}

// The fall step; true when the shot lands for the last time.
bool FallStep(Entity& shot, int& bounces) {
  shot.vy += kBounceFallStep;
  if (!shot.collision.blockedBottom) return false;
  // BounceStep has already counted one bounce, so the first floor contact of the fall makes 2 and
  // ends the flight.
  return ++bounces > 1;
}

void ClampFall(Entity& shot) {
  // Rising and falling are both limited. From vy -1, with nothing else changing it, the limit is
  // reached on the 32nd fall step.
  shot.vy = std::clamp(shot.vy, -kBounceFallLimit, kBounceFallLimit);
}

}  // namespace

// ---- BF_AmGaudiArmouredProjectile ---------------------------------------------------------------

BF_AmGaudiArmouredProjectile::BF_AmGaudiArmouredProjectile(std::shared_ptr<Entity> owner) {
  InitBouncingShot(*this, owner, 1);
  if (owner) direction = owner->direction;
  isProjectile = 1;
  load.name = L"BF_AmGaudiArmouredProjectile";
}

void BF_AmGaudiArmouredProjectile::Spawn(const std::shared_ptr<Entity>& owner, float x, float y,
                                         float vx, float vy) {
  SpawnShotFacingVelocity<BF_AmGaudiArmouredProjectile>(owner, x, y, vx, vy);
}

void BF_AmGaudiArmouredProjectile::Update() {
  if (state == 0) {
    BounceStep(*this, state, bounces);
  } else if (FallStep(*this, bounces)) {
    SpawnPhoton(weak_from_this().lock(), x, y);
    Remove();
  }
  ClampFall(*this);
  // Contacts must be read before this line and gathered anew after it: clearing earlier would lose
  // the bounce, and leaving them set could count an old contact again.
  ClearContacts();
  Entity::Update();
  CollideWithMap();
  animation = direction != 0 ? L"am_gaudi_armoured_r" : L"am_gaudi_armoured_l";
}

void BF_AmGaudiArmouredProjectile::CollideWithMap() { CollideKeepingVelocity(*this); }

bool BF_AmGaudiArmouredProjectile::TakeDamage(std::weak_ptr<Entity>, int damage, float, bool, int,
                                              float, float, int& dealt) {
  return AbsorbTakeDamage(damage, dealt);
}

void BF_AmGaudiArmouredProjectile::GetAttack(std::weak_ptr<Entity> victim, int& damage,
                                             float& angle, bool& flag, int& kind, float& speed,
                                             float& second) {
  ContactAttack(3, victim, damage, angle, flag, kind, speed, second);
}

// ---- BF_AmGrenade -------------------------------------------------------------------------------

BF_AmGrenade::BF_AmGrenade(std::shared_ptr<Entity> owner) {
  InitBouncingShot(*this, owner, 10);
  if (owner) direction = owner->direction;
  animation = L"am_grenade";
  ignoresGuard = 1;
  attackArmed = 0;  // no contact damage until the blast
  load.name = L"BF_AmGrenade";
}

void BF_AmGrenade::Spawn(const std::shared_ptr<Entity>& owner, float x, float y, float vx,
                         float vy) {
  SpawnShotFacingVelocity<BF_AmGrenade>(owner, x, y, vx, vy);
}

void BF_AmGrenade::Update() {
  // The blast lasts from Explode until the next Update. The grenade stays for that span as an
  // armed box so that its attack can land, and is removed here.
  if (exploded) {
    Remove();
    return;
  }
  if (const std::shared_ptr<Entity> target = HostNearestGlobal(*this, x, y)) {
    // The reach is a square with its edges included: 16 away on both axes sets the grenade off, 17
    // on either does not.
    if (std::fabs(x - target->x) <= kGrenadeReach && std::fabs(y - target->y) <= kGrenadeReach) {
      Explode();
    }
  }
  if (state == 0) {
    BounceStep(*this, state, bounces);
  } else if (FallStep(*this, bounces)) {
    Explode();
  }
  ClampFall(*this);
  ClearContacts();
  Entity::Update();
  CollideWithMap();
  if (++tick % 5 == 0) HostPlaySound(*this, L"BF_110");
  if (++frame > 2) frame = 0;
}

void BF_AmGrenade::CollideWithMap() { CollideKeepingVelocity(*this); }

bool BF_AmGrenade::TakeDamage(std::weak_ptr<Entity>, int damage, float, bool, int, float, float,
                              int& dealt) {
  if (damage == 0) return false;
  dealt = damage;
  hurtTimer = 30;
  life -= damage;
  // From a life of 10, hits of 4 leave 6, 2 and then -2, so the third sets off the blast instead
  // of merely removing the grenade.
  if (life < 1) {
    Explode();
  } else {
    HostPlaySound(*this, L"BF_054_enemy_hurt_cool");
  }
  return true;
}

void BF_AmGrenade::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag,
                             int& kind, float& speed, float& second) {
  ContactAttack(20, victim, damage, angle, flag, kind, speed, second);
}

void BF_AmGrenade::Explode() {
  // Nearness, landing and lost life can each ask for the blast, even two of them within one
  // Update; only the first request makes the sound and smoke.
  if (exploded) return;
  attackArmed = 1;
  // The box grows from 8 by 8 to 128 by 100 pixels while the attack is armed, so the contact
  // damage of 20 covers that whole area.
  collision.boxLeft = collision.boxRight = 64.0f;
  collision.boxTop = collision.boxBottom = 50.0f;
  HostPlaySound(*this, L"BF_071_little_crash");
  SpawnSmokeBurst(weak_from_this().lock(), x, y, 100);
  exploded = true;
  sheet.clear();
}

// ---- BF_AmSkeletonProjectile --------------------------------------------------------------------

BF_AmSkeletonProjectile::BF_AmSkeletonProjectile(std::shared_ptr<Entity> owner) {
  InitBouncingShot(*this, owner, 1);
  animation = L"am_skeleton_projectile";
  isProjectile = 1;
  load.name = L"BF_AmSkeletonProjectile";
}

void BF_AmSkeletonProjectile::Spawn(const std::shared_ptr<Entity>& owner, float x, float y,
                                    float vx, float vy) {
  SpawnShot<BF_AmSkeletonProjectile>(owner, x, y, vx, vy);
}

void BF_AmSkeletonProjectile::Update() {
  if (state == 0) {
    // With direction 1 the fall begins on the next Update even without a bounce, but contacts are
    // still handled in this pass.
    if (direction == 1) state = 2;
    const EntityCollision& c = collision;
    // Each blocked side counts by itself, so meeting floor and wall together adds 2, where
    // BounceStep would add 1.
    auto push = [this](float& speed, float value) {
      ++bounces;
      state = 2;
      speed = value;
    };
    if (c.blockedLeft) push(vx, 1.0f);
    if (c.blockedRight) push(vx, -1.0f);
    if (c.blockedTop) push(vy, 1.0f);
    if (c.blockedBottom) push(vy, -1.0f);
  } else {
    vy += kBounceFallStep;
    // The count rises only on floor contact, because the second test is skipped otherwise. A shot
    // that has bounced ends at its first floor contact here; one that still has a count of 0 needs
    // two such updates.
    if (collision.blockedBottom && ++bounces > 1) {
      SpawnPhoton(weak_from_this().lock(), x, y);
      Remove();
    }
  }
  ClampFall(*this);
  ClearContacts();
  Entity::Update();
  Entity::CollideWithMap();
  if (++animTick > 1) {
    animTick = 0;
    // The picture changes on every second update, running 0, 1, 2, 3 for direction 0 and backwards
    // otherwise, so the spin turns with the facing.
    if (direction == 0) {
      frame = frame >= 3 ? 0 : frame + 1;
    } else {
      frame = frame <= 0 ? 3 : frame - 1;
    }
  }
}

bool BF_AmSkeletonProjectile::TakeDamage(std::weak_ptr<Entity>, int damage, float, bool, int,
                                         float, float, int& dealt) {
  return ShotDownTakeDamage(*this, kBoneShotDown, damage, dealt);
}

void BF_AmSkeletonProjectile::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                        bool& flag, int& kind, float& speed, float& second) {
  ContactAttack(4, victim, damage, angle, flag, kind, speed, second);
}
