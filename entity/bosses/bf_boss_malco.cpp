/*
 * Drives a boss that alternates between running at walls and standing to shoot, and the
 * straight-flying shot it fires. Update picks Run or Shoot by mode, between gravity and friction,
 * then moves and collides; the contacts found there tell the next frame's Run that a wall was hit.
 * Crash counts the walls down and hands over to Shoot, which hands back to Run with a fresh count.
 * The inherited action field is the wait before shooting, and it keeps counting even if a script
 * changes the mode meanwhile.
 */
#include "entity/bosses/bf_boss_malco.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "entity/bosses/boss_kit.h"
#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/host_services.h"
#include "entity/framework/shot_kit.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr float kMalcoRunStep = 0.0625f;
constexpr float kMalcoHop = -3.125f;
// At 0.0625 a frame, a run from rest reaches this cap in 48 frames and the easy one in 24.
constexpr float kMalcoSpeedCap = 2.998046875f;
constexpr float kMalcoEasySpeedCap = 1.5f;
constexpr float kPhotonSpeed = 3.0f;
constexpr int kMalcoTouch = 3;

}  // namespace

BF_Boss_Malco::BF_Boss_Malco() : BeatenRule<ActionEntity>(kGroupEnemy) {
  load.name = L"BF_boss_malco";
  sheet = kBrackenfellSheet;
  animation = L"ls_malco_stand_l";
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  collision.solidToPlayers = 1;
  collision.boxLeft = collision.boxRight = 6.0f;
  collision.boxTop = 11.0f;
  collision.boxBottom = 8.0f;
  life = maxLife = kLife;
  hitMemoryFrames = 60;
  attackRearmFrames = 60;
  drawBefore = 1;
  action = 0;
  crashesLeft = win32::CrtRand() % 4 + 1;
}

BF_Boss_Malco::~BF_Boss_Malco() = default;

std::shared_ptr<Entity> BF_Boss_Malco::Create() { return MakeEntity<BF_Boss_Malco>(); }

void BF_Boss_Malco::OnAdded(std::weak_ptr<Entity> self) {
  if (HostIsEasy(*this)) {
    easy = true;
    life = maxLife = kEasyLife;
  }
  // Both helpers need self, so they are attached before it is moved into the base call.
  resist.Attach(self);
  gravity.Attach(self);
  Entity::OnAdded(std::move(self));
}

// Neither action nor shotTimer is reset, so a pending wait or a half-finished shooting carries on
// from where it stood.
void BF_Boss_Malco::FightAction(int newMode, int newDirection) {
  direction = newDirection;
  mode = newMode;
  animation = Pose(L"ls_malco_stand_l", L"ls_malco_stand_r");
}

void BF_Boss_Malco::Update() {
  if (life < 1) {
    // Beaten: it runs and shoots no more, but a hop's fall goes on to the floor.
    attackArmed = 0;
    vx = 0.0f;
    gravity.PostStep();
    if (gravity.IsEnabled()) gravity.Step();
    ClearContacts();
    Entity::Update();
    CollideWithMap();
    ApplySlope();
    return;
  }
  Entity::RemoveCarrierVelocity();
  // Friction follows the floor contact of the previous frame; Run switches it off again for the
  // frames it accelerates in.
  resist.active = collision.blockedBottom;
  gravity.PostStep();
  if (gravity.IsEnabled()) gravity.Step();
  if (mode == kRun) {
    Run();
  } else if (mode == kShoot) {
    Shoot();
  }
  const float cap = easy ? kMalcoEasySpeedCap : kMalcoSpeedCap;
  // The clamp sits between removing and restoring the carrier's velocity, so it limits the boss's
  // own speed and not the ride it is on.
  vx = std::clamp(vx, -cap, cap);
  resist.PostStep();
  if (resist.IsEnabled()) resist.Step();
  Entity::AddCarrierVelocity();
  ClearContacts();
  Entity::Update();
  CollideWithMap();
  ApplySlope();
}

void BF_Boss_Malco::Crash() {
  HostPlaySound(*this, L"BF_071_little_crash");
  SpawnSmokeBurst(weak_from_this().lock(), x, y, 8);
  HostQuake(*this, 30, false);
  // Setting vy here makes the hop part of this same frame's movement.
  if (win32::CrtRand() % 11 < 5) vy = kMalcoHop;
  if (crashesLeft > 0) --crashesLeft;
  // The last crash starts the wait; so does a crash with none left when a script's run cut a
  // shooting short (no wait pending): the run always ends in a shooting.
  if (crashesLeft == 0 && action == 0) {
    mode = kShoot;
    action = kShootWait;
    shotTimer = 0;
  }
}

void BF_Boss_Malco::Run() {
  // A wait for the shooting that a script's run interrupted still ends when it was due, and the
  // shooting follows on the next frame as if the wait had not been interrupted.
  if (action > 0 && --action == 0) {
    mode = kShoot;
    return;
  }
  // The direction turns before the acceleration below, so the push already leads away from the
  // wall in the crash frame.
  if (collision.blockedLeft) {
    direction = 1;
    Crash();
  } else if (collision.blockedRight) {
    direction = 0;
    Crash();
  }
  vx += direction == 0 ? -kMalcoRunStep : kMalcoRunStep;
  resist.active = 0;
  animation = Pose(L"ls_malco_move_l", L"ls_malco_move_r");
}

void BF_Boss_Malco::Shoot() {
  if (action > 0) {
    --action;
    return;
  }
  ++shotTimer;
  // Read anew each frame: with 40 life, 21 is still strong and 20 is not. If a hit crosses that
  // line when the count is already past 82, the shooting ends in that frame.
  const bool strong = life > maxLife / 2;
  const int start = strong ? 100 : 25;
  // Strong, the shots fall on counts 103, 109, 115, 121, 127 and 133, the last in the very frame
  // that passes end. Otherwise they fall on 31, 37 and so on up to 79.
  if (shotTimer > start && shotTimer % 6 == 1) {
    // -22 to 22 degrees around 0 when facing right, or around -180 when facing left, where the
    // cosine is negative.
    const int degrees = win32::CrtRand() % 45 - 22 + (direction == 0 ? -180 : 0);
    const float radians = float(degrees) * kRadiansInDegree;
    BF_AmPhoton::Spawn(weak_from_this().lock(), direction == 0 ? x - 4.0f : x + 4.0f, y,
                       std::cos(radians) * kPhotonSpeed, std::sin(radians) * kPhotonSpeed);
    HostPlaySound(*this, L"BF_012_block_destroy");
  }
  // The count goes up by two a frame while hurt, which brings the end of the shooting closer.
  if (hurtTimer > 0) ++shotTimer;
  // From count 51 the frame alternates every two counts: 54 and 55 give 1, 56 and 57 give 0.
  frame = shotTimer >= 51 && (shotTimer / 2) % 2 == 1 ? 1 : 0;
  const int end = strong ? 132 : 82;
  if (shotTimer > end) {
    mode = kRun;
    shotTimer = 0;
    crashesLeft = win32::CrtRand() % 4 + 1;
  }
  animation = Pose(L"ls_malco_stand_l", L"ls_malco_stand_r");
}

bool BF_Boss_Malco::FightDamage(std::weak_ptr<Entity>, int damage, float, bool, int, float, float,
                                int& dealt) {
  if (damage == 0) return false;
  dealt = damage;
  hurtTimer = 30;
  life -= damage;
  // The boss is not removed at 0 life; Update takes its beaten branch from the next frame on.
  if (life <= 0) {
    HostPlaySound(*this, L"BF_071_little_crash");
    SpawnSmokeBurst(weak_from_this().lock(), x, y, 8);
    life = 0;
  } else {
    HostPlaySound(*this, L"BF_051_enemy_hurt");
  }
  HostDamageNumber(*this, damage, x, y - 16.0f);
  return true;
}

void BF_Boss_Malco::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag,
                              int& kind, float& speed, float& second) {
  BossContactAttack(victim, kMalcoTouch, damage, angle, flag, kind, speed, second);
}

BF_AmPhoton::BF_AmPhoton(const std::shared_ptr<Entity>& shooter) : Entity(kGroupEnemy) {
  owner = shooter;
  // Without a shooter the base class's direction stays.
  if (shooter) direction = shooter->direction;
  sheet = kBrackenfellSheet;
  animation = L"am_photon";
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  collision.boxLeft = collision.boxTop = collision.boxRight = collision.boxBottom = 4.0f;
  life = maxLife = 2;
  isProjectile = 1;
}

std::shared_ptr<BF_AmPhoton> BF_AmPhoton::Spawn(const std::shared_ptr<Entity>& owner, float x,
                                                float y, float vx, float vy) {
  return SpawnShot<BF_AmPhoton>(owner, x, y, vx, vy);
}

// Keeping the velocity lets a shot that starts inside a wall fly on out of it during its grace
// frame.
void BF_AmPhoton::CollideWithMap() { CollideKeepingVelocity(*this); }

void BF_AmPhoton::Update() {
  // The grace is asked for first, so the first update uses it up whether or not there is a
  // contact. Later updates react to the contact the previous one found, so the shot ends one frame
  // after touching.
  if (!TakeFirstUpdateGrace(*this) && AnyContact(*this)) {
    Remove();
    SpawnPhoton(weak_from_this().lock(), x, y);
    return;
  }
  ClearContacts();
  Entity::Update();
  CollideWithMap();
  // Each picture lasts two updates, cycling 0, 1, 2.
  if (++animTick > 1) {
    animTick = 0;
    frame = frame >= 2 ? 0 : frame + 1;
  }
  if (++age == kLifeFrames) {
    SpawnPhoton(weak_from_this().lock(), x, y);
    Remove();
  }
}

bool BF_AmPhoton::TakeDamage(std::weak_ptr<Entity>, int damage, float, bool, int, float, float,
                             int& dealt) {
  if (damage == 0) return false;
  dealt = damage;
  life -= damage;
  if (life <= 0) {
    HostPlaySound(*this, L"BF_071_little_crash");
    SpawnSmokeBurst(weak_from_this().lock(), x, y, 4);
    life = 0;
    Remove();
  }
  return true;
}

void BF_AmPhoton::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag,
                            int& kind, float& speed, float& second) {
  BossContactAttack(victim, 2, damage, angle, flag, kind, speed, second);
}
