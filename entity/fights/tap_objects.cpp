/*
 * Runs the moving objects of one boss fight: a flying blade of wind, a drifting tornado, a solid
 * falling press, a falling scissors blade and a marker that drops blades or rocks on command. The
 * first four take their owner's facing when constructed, and where there is an OnAdded it reads
 * the difficulty. From then on Update runs the timers, moves the object and ends it, while
 * GetAttack describes a hit for the caller. Contact flags are cleared just before each move, so
 * code that tests them earlier in Update sees the contacts of the previous frame.
 */
#include "entity/fights/tap_objects.h"

#include <cmath>

#include "entity/bosses/boss_kit.h"
#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/pickups.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/host_services.h"
#include "entity/framework/pe_light_tail.h"
#include "entity/framework/pe_smog.h"
#include "entity/framework/pe_spark.h"
#include "entity/framework/shot_kit.h"
#include "entity/objects/hazards.h"
#include "platform/win32/crt_rand.h"

namespace {

// A light tail following `target`, handed to the host as its child.
std::weak_ptr<Entity> TapAddLightTail(const std::shared_ptr<Entity>& target, int length,
                                   float width) {
  if (!target || !HostCanSpawn(*target)) return {};
  auto tail = MakeEntity<PeLightTail>(target, length, width);
  HostSpawn(target, tail);
  return tail;
}

// The handle is kept as a plain Entity, hence the cast. An expired or empty handle detaches
// nothing, and the reset makes a second call harmless.
void TapDetachTail(std::weak_ptr<Entity>& tail) {
  if (auto t = std::dynamic_pointer_cast<PeLightTail>(tail.lock())) t->Detach();
  tail.reset();
}

// The owner's facing and look, which every projectile of the Tap starts with.
void TapTakeFacing(Entity& shot, const std::shared_ptr<Entity>& owner) {
  // Without an owner the shot keeps its default facing. Constructors that choose a velocity, box
  // or animation by direction must call this first.
  shot.owner = owner;
  if (owner) {
    shot.direction = owner->direction;
    shot.lookDirection = owner->lookDirection;
  }
}

}  // namespace

// The blade is optional: when the host cannot make one, the sparks and the sound still follow.
void ShowBladeHit(Entity& projectile, float hitX, float hitY) {
  const std::shared_ptr<Entity> self = projectile.weak_from_this().lock();
  if (std::shared_ptr<Entity> blade = HostCreateByName(projectile, L"pe_blade")) {
    SpawnAt(self, blade, projectile.x, projectile.y);
  }
  SpawnSparks(self, hitX, hitY, 1, 3, projectile.direction == 0 ? 180.0f : 0.0f);
  HostPlaySound(projectile, L"AMBlade");
}

// ---- Wind shield -----------------------------------------------------------------------------

BF_AmWindShield::BF_AmWindShield(const std::shared_ptr<Entity>& owner, bool isGiant)
    : ActionEntity(kGroupEnemy), giant(isGiant) {
  TapTakeFacing(*this, owner);
  action = kLifeFrames;
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  sheet = kBrackenfellSheet;
  SetBoxForFacing();
}

// The box extents are distances from x and y, so the negative front pulls that edge back behind x.
// Facing right at x = 100, the box runs from 60 to 92; facing left, from 108 to 140. Call this
// again whenever direction changes, since box and animation both depend on it.
void BF_AmWindShield::SetBoxForFacing() {
  const float back = 40.0f, front = -8.0f;
  collision.boxLeft = direction != 0 ? back : front;
  collision.boxRight = direction != 0 ? front : back;
  collision.boxTop = giant ? 24.0f : 6.0f;
  collision.boxBottom = 8.0f;
  if (giant) {
    animation = direction != 0 ? L"am_wind_shield_giant_r" : L"am_wind_shield_giant_l";
  } else {
    animation = direction != 0 ? L"am_wind_shield_r" : L"am_wind_shield_l";
  }
}

std::shared_ptr<BF_AmWindShield> BF_AmWindShield::Spawn(const std::shared_ptr<Entity>& owner,
                                                        float atX, float atY, int facing,
                                                        bool isGiant) {
  if (!owner || !HostCanSpawn(*owner)) return nullptr;
  auto shield = MakeEntity<BF_AmWindShield>(owner, isGiant);
  // The constructor has already applied the owner's facing, so the box and animation must be
  // redone for the requested one. This has to happen before HostSpawn, because OnAdded turns
  // direction into velocity.
  shield->direction = facing;
  shield->SetBoxForFacing();
  shield->offsetX = atX - owner->x;
  shield->offsetY = atY - owner->y;
  shield->x = shield->prevX = shield->drawX = atX;
  shield->y = shield->prevY = shield->drawY = atY;
  HostSpawn(owner, shield);
  return shield;
}

void BF_AmWindShield::OnAdded(std::weak_ptr<Entity> self) {
  easy = HostIsEasy(*this);
  const float speed = easy ? 3.5f : 7.0f;
  vx = direction != 0 ? speed : -speed;
  // The tail needs the shared pointer, so it is made before self is moved into the base call
  // below.
  lightTail = TapAddLightTail(self.lock(), 40, giant ? 32.0f : 16.0f);
  HostPlaySound(*this, L"BF_106");
  Entity::OnAdded(std::move(self));
}

void BF_AmWindShield::Update() {
  Entity::RemoveCarrierVelocity();
  if (sheet.empty()) sheet = kBrackenfellSheet;
  Entity::AddCarrierVelocity();
  // Clearing before the move means the wall test further down sees only contacts made in this
  // frame.
  ClearContacts();
  Entity::Update();
  CollideWithMap();
  bool timeUp = false;
  if (action > 0) {
    --action;
    timeUp = action == 0;
  }
  if (!vanishing) {
    // Only the side it flies toward counts; touching a wall behind it does not end the flight.
    const bool wall =
        direction != 0 ? collision.blockedRight != 0 : collision.blockedLeft != 0;
    // The burst starts once: vanishing blocks this branch afterwards. The frame must restart at 0
    // because the last line of Update uses it to tell when the explosion has played.
    if (timeUp || attackArmed == 0 || wall) {
      action = 0;
      vx = vy = 0.0f;
      frame = 0;
      if (giant) {
        animation = direction != 0 ? L"am_wind_shield_giant_explode_r"
                                   : L"am_wind_shield_giant_explode_l";
      } else {
        animation =
            direction != 0 ? L"am_wind_shield_explode_r" : L"am_wind_shield_explode_l";
      }
      vanishing = true;
      TapDetachTail(lightTail);
      return;
    }
  }
  // The object stays alive, motionless, until the explosion animation has passed its frames 0 to
  // 3.
  if (vanishing && frame > 3) alive = 0;
}

void BF_AmWindShield::GetAttack(std::weak_ptr<Entity>, int& damage, float& angle, bool& flag,
                                int& kind, float& speed, float& second) {
  damage = 5;
  // Both angles point 45 degrees upward in the direction of flight, as 90 is down. The launch
  // speed is 6 for a giant and 4 for a plain shield, halved to 3 and 2 on easy.
  angle = direction != 0 ? 315.0f : 225.0f;
  flag = true;
  kind = 0;
  speed = giant ? 6.0f : 4.0f;
  if (easy) speed *= 0.5f;
  second = 2.0f;
}

void BF_AmWindShield::OnHitAt(std::weak_ptr<Entity>, float hitX, float hitY, int dealt) {
  if (dealt > 0) ShowBladeHit(*this, hitX, hitY);
}

// ---- Tornado ---------------------------------------------------------------------------------

BF_AmTornado::BF_AmTornado(const std::shared_ptr<Entity>& owner) : ActionEntity(kGroupEnemy) {
  TapTakeFacing(*this, owner);
  action = kLifeFrames;
  maxHits = kMaxHits;
  hitMemoryFrames = 8;
  attackRearmFrames = 8;
  vx = direction != 0 ? 1.0f : -1.0f;
  // The box stays empty until the appearing animation is over; Update then opens it.
  collision.boxLeft = collision.boxTop = collision.boxRight = collision.boxBottom = 0.0f;
  sheet = kBrackenfellSheet;
  animation = L"am_tornado_appear";
  if (owner) {
    x = prevX = drawX = owner->x + (direction != 0 ? 8.0f : -8.0f);
    y = prevY = drawY = owner->y;
  }
}

std::shared_ptr<BF_AmTornado> BF_AmTornado::Spawn(const std::shared_ptr<Entity>& owner, float atX,
                                                  float atY) {
  if (!owner || !HostCanSpawn(*owner)) return nullptr;
  auto tornado = MakeEntity<BF_AmTornado>(owner);
  // Replaces the position beside the owner that the constructor chose. The previous and drawn
  // positions are set too, so that no trace of the old place remains.
  tornado->x = tornado->prevX = tornado->drawX = atX;
  tornado->y = tornado->prevY = tornado->drawY = atY;
  HostSpawn(owner, tornado);
  return tornado;
}

void BF_AmTornado::Update() {
  // During the start delay nothing else runs, neither the base update nor the lifetime count.
  if (startDelay > 0) {
    --startDelay;
    return;
  }
  // Appearing runs alongside the lifetime: the box opens on update 8 + 24 = 32, and those 24
  // updates already count toward the 300.
  if (appearTimer > 0 && --appearTimer == 0) {
    collision.boxLeft = 16.0f;
    collision.boxTop = 72.0f;
    collision.boxRight = 16.0f;
    collision.boxBottom = 8.0f;
    animation = L"am_tornado";
    frame = 0;
  }
  if (sheet.empty()) sheet = kBrackenfellSheet;
  Entity::Update();
  if (action > 0 && --action == 0) fading = true;
  if (hitCount >= kMaxHits) fading = true;
  // Fading begins in the same update that triggers it, so fadeTimer goes from 30 to 29 at once and
  // the tornado ends on the 30th fading update. Untouched, that is update 8 + 300 + 29 = 337.
  if (fading) {
    if (fadeTimer > 0) --fadeTimer;
    if (fadeTimer == 0) alive = 0;
    tintColor = FadeTint(fadeTimer, kFadeFrames);
  }
}

void BF_AmTornado::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag,
                             int& kind, float& speed, float& second) {
  damage = 1;
  // The push points toward the tornado: a victim to its left gets 0 degrees, which is right. If
  // the victim is gone, the caller's angle stays as it was.
  if (const std::shared_ptr<Entity> v = victim.lock()) angle = x > v->x ? 0.0f : 180.0f;
  flag = true;
  kind = 0;
  speed = 1.0f;
  second = 1.0f;
}

void BF_AmTornado::OnHitAt(std::weak_ptr<Entity>, float hitX, float hitY, int dealt) {
  if (dealt > 0) ShowBladeHit(*this, hitX, hitY);
}

// ---- Press -----------------------------------------------------------------------------------

BF_Boss_TapPress::BF_Boss_TapPress(const std::shared_ptr<Entity>& owner)
    : Entity(kGroupEnemy) {
  TapTakeFacing(*this, owner);
  sheet = kBrackenfellSheet;
  animation = L"am_tappress";
  collision.boxLeft = 72.0f;
  collision.boxTop = 88.0f;
  collision.boxRight = 72.0f;
  collision.boxBottom = 8.0f;
  life = maxLife = kLife;
  exp = kCrystals;
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  collision.solidToPlayers = 1;
  collision.solid = 1;
  collision.ignoreSolidEntities = 1;
}

void BF_Boss_TapPress::OnAdded(std::weak_ptr<Entity> self) {
  easy = HostIsEasy(*this);
  Entity::OnAdded(std::move(self));
}

void BF_Boss_TapPress::Update() {
  // The speed is set anew each frame while falling, so the descent does not accelerate. After the
  // first landing falling stays false and this no longer applies.
  if (falling) vy = easy ? 2.0f : 4.0f;
  if (collision.blockedBottom) {
    if (falling) {
      HostPlaySound(*this, L"BF_035_explosion1");
      falling = false;
    }
    if (groundTimer > 0 && --groundTimer == 0) {
      Burst();
      return;
    }
  } else {
    // Losing the ground refills the timer, so the burst needs 60 updates of unbroken ground
    // contact.
    groundTimer = kGroundFrames;
  }
  ClearContacts();
  Entity::Update();
  CollideWithMap();
}

// Shared end for the ground timer and for lethal damage. The solid flags are dropped before the
// crystals appear, and Remove comes last because smoke and crystals are spawned with this press as
// their parent.
void BF_Boss_TapPress::Burst() {
  HostPlaySound(*this, L"BF_071_little_crash");
  SpawnSmokeBurst(weak_from_this().lock(), x, y, 16);
  life = 0;
  collision.solidToPlayers = 0;
  collision.solid = 0;
  BurstIntoExp();
  Remove();
}

void BF_Boss_TapPress::BurstIntoExp() {
  const std::shared_ptr<Entity> self = weak_from_this().lock();
  const float fromY = y - (collision.boxTop + collision.boxBottom) / 2.0f;
  // Here exp is the number of crystals, not a value each one carries; every crystal is worth 1, so
  // the total stays 99.
  for (int i = 0; i < exp; ++i) {
    const std::shared_ptr<Entity> crystal = BF_Exp::Create();
    crystal->collision.boxLeft = crystal->collision.boxTop = 4.0f;
    crystal->collision.boxRight = crystal->collision.boxBottom = 4.0f;
    crystal->animation = L"ls_exp_small";
    crystal->exp = 1;
    crystal->SetAction(1, 0);
    crystal->Command(L"unlimit_speed", 0);
    // The angle is 180 to 360 degrees, the upper half circle with y growing downward. The speed is
    // 256 to 4096 divided by 512, so 0.5 to 8 px per frame; 270 degrees at full speed gives vy =
    // -8.
    const float degrees = float(win32::CrtRand() % 181 + 180);
    const float speed = float(win32::CrtRand() % 3841 + 256) / 512.0f;
    crystal->vx = std::cos(degrees * kRadiansInDegree) * speed;
    crystal->vy = std::sin(degrees * kRadiansInDegree) * speed;
    SpawnAt(self, crystal, x, fromY);
  }
}

bool BF_Boss_TapPress::TakeDamage(std::weak_ptr<Entity>, int damage, float, bool, int kind, float,
                                  float, int& dealt) {
  // Returning true with dealt at 0 accepts the hit but leaves life alone: off easy, damage 4 of
  // kind 0 changes nothing, while 5 counts.
  if (!easy && kind == 0 && damage < 5) {
    dealt = 0;
    return true;
  }
  life -= damage;
  // A lethal hit also reports 0 dealt, and it skips the hurt sound and the lift.
  if (life < 1) {
    dealt = 0;
    Burst();
    return true;
  }
  HostPlaySound(*this, L"BF_054_enemy_hurt_cool");
  dealt = damage;
  // The lift undoes 8 frames of falling at 4 px, or 16 at 2 px, so steady hits can hold the press
  // up. Once it has landed, hits no longer move it.
  if (falling) y -= 32.0f;
  return true;
}

// ---- Scissors clone --------------------------------------------------------------------------

BF_Boss_TapScissorsClone::BF_Boss_TapScissorsClone(const std::shared_ptr<Entity>& owner)
    : Entity(kGroupEnemy) {
  TapTakeFacing(*this, owner);
  sheet = kBrackenfellSheet;
  animation = L"mc_tap_scissors_d";
  collision.boxLeft = 16.0f;
  collision.boxTop = 64.0f;
  collision.boxRight = 16.0f;
  collision.boxBottom = 8.0f;
  collision.collidesWithTiles = 1;
  drawBefore = 1;
}

void BF_Boss_TapScissorsClone::OnAdded(std::weak_ptr<Entity> self) {
  easy = HostIsEasy(*this);
  gravity.Attach(self);
  splash.Attach(self);
  lightTail = TapAddLightTail(self.lock(), 40, 32.0f);
  Entity::OnAdded(std::move(self));
}

void BF_Boss_TapScissorsClone::Update() {
  gravity.PostStep();
  if (gravity.IsEnabled()) gravity.Step();
  splash.PostStep();
  if (splash.IsEnabled()) splash.Step();
  // The sign is set from the side touched instead of being flipped, so contact lasting several
  // frames cannot turn the blade back into the wall.
  if (collision.blockedLeft) vx = std::fabs(vx);
  if (collision.blockedRight) vx = -std::fabs(vx);
  // Overwrites whatever vertical speed the gravity step left, which keeps the fall at a constant
  // rate.
  vy = easy ? 3.0f : 6.0f;
  if (collision.blockedBottom) {
    const std::shared_ptr<Entity> self = weak_from_this().lock();
    for (int i = 0; i < 8; ++i) SpawnSmog(self, x, y, float(win32::CrtRand() % 361));
    HostPlaySound(*this, L"BF_012_block_destroy");
    Remove();
    TapDetachTail(lightTail);
    return;
  }
  // The horizontal speed is put back after the map collision, so a wall that stops the blade still
  // leaves a speed to reverse on the next update.
  savedVx = vx;
  ClearContacts();
  Entity::Update();
  CollideWithMap();
  vx = savedVx;
  Entity::ApplySlope();
  animation = vy < 0.0f ? L"mc_tap_scissors_u" : L"mc_tap_scissors_d";
}

void BF_Boss_TapScissorsClone::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                         bool& flag, int& kind, float& speed, float& second) {
  damage = 10;
  // Throws the victim up and backward relative to its own facing: one facing right goes up and to
  // the left.
  if (const std::shared_ptr<Entity> v = victim.lock()) angle = v->direction != 0 ? 225.0f : 315.0f;
  flag = true;
  kind = 0;
  speed = 1.0f;
  second = 2.0f;
}

// ---- Rain locater ----------------------------------------------------------------------------

BF_TapScissorsRain_Locater::BF_TapScissorsRain_Locater() : Entity(kGroupObject) {
  load.name = kKey;
}

std::shared_ptr<Entity> BF_TapScissorsRain_Locater::Create() {
  return MakeEntity<BF_TapScissorsRain_Locater>();
}

// A new command restarts the countdown and replaces a running one; an unknown name leaves it
// untouched. dropsLeft counts the drops after the first, so 1 means two blades.
void BF_TapScissorsRain_Locater::Command(const std::wstring& name, int value) {
  if (name == L"fallscissors") {
    dropScissors = true;
    dropsLeft = 1;
  } else if (name == L"fallrock") {
    dropScissors = false;
    dropsLeft = 0;
  } else {
    return;
  }
  dropTimer = dropInterval;
  startDelay = value;
}

// With a value of 10, the first drop comes on update 10 + 30 = 40 and a second blade on update 70.
// Once dropTimer rests at 0 the marker is idle until the next command.
void BF_TapScissorsRain_Locater::Update() {
  if (startDelay > 0) {
    --startDelay;
    return;
  }
  if (dropTimer > 0 && --dropTimer == 0) {
    if (dropScissors) {
      DropScissors();
    } else {
      DropRock();
    }
    if (dropsLeft > 0) {
      --dropsLeft;
      dropTimer = dropInterval;
    }
  }
}

void BF_TapScissorsRain_Locater::DropScissors() {
  const std::shared_ptr<Entity> self = weak_from_this().lock();
  if (!self || !HostCanSpawn(*self)) return;
  // The marker is passed as the owner, so the blade takes its facing from the marker.
  SpawnAt(self, MakeEntity<BF_Boss_TapScissorsClone>(self), x, y - 16.0f);
}

void BF_TapScissorsRain_Locater::DropRock() {
  const int r = win32::CrtRand();
  const std::shared_ptr<Entity> rock = BF_FallRock::Create();
  // Of the remainders 0 to 10, five are odd and six even, so the large rock is slightly more
  // likely.
  if (r % 11 % 2 == 1) {
    rock->animation = rock->load.arg = L"ls_fallrock_balcony";
  } else {
    rock->animation = rock->load.arg = L"ls_fallrock_balcony_large";
    rock->collision.boxLeft = rock->collision.boxTop = 16.0f;
    rock->collision.boxRight = rock->collision.boxBottom = 16.0f;
  }
  SpawnAt(weak_from_this().lock(), rock, x, y - 16.0f);
}
