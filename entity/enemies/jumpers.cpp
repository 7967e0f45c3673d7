/*
 * Moves four jumping enemies, which choose their next step mostly from the floor and wall contacts
 * left by the previous update. The crab hops at a near target, limited by a cooldown, or when it
 * is hit. The hoppy launches itself away from the side it faces and is pulled back until it meets
 * a wall there. The frog and the puchi share StepLeaper, which takes their different speeds,
 * sounds and animations from a LeaperTuning. Damage feeds back into movement: a running hurtTimer
 * makes a leaper jump, and the crab's TakeDamage calls Hop itself.
 */
#include "entity/enemies/jumpers.h"

#include <algorithm>
#include <cmath>

#include "entity/enemies/enemy_common.h"
#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/pickups.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/host_services.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr float kMaxFall = 2.998046875f;

// The hoppy does its own setup instead, because this would also make it solid to players and set
// drawBefore.
void InitGroundJumper(Entity& e, int life, int exp, float l, float t, float r, float b) {
  InitEnemy(e, life, exp, l, t, r, b);
  e.collision.collidesWithTiles = 1;
  e.collision.blockedBySolids = 1;
  e.collision.solidToPlayers = 1;
  e.drawBefore = 1;
}

void AddDamageNumberOf(Entity& self, int damage) {
  HostDamageNumber(self, damage, self.x, self.y - 16.0f);
}

// Frog and puchi states.
enum : int { kSettle = 0, kResting = 1, kCroaking = 2, kDropping = 3, kLeapStart = 10, kLeap = 11 };

// With 0.25 added per update, the frog's -2.998 turns positive after 12 updates and the puchi's
// -1.498 after 6, so the puchi leaps lower as well as half as fast sideways.
constexpr LeaperTuning kFrogTuning{-2.998046875f, 1.0f, L"BF_030_critter_jump", L"ls_frog_l",
                                   L"ls_frog_r"};
constexpr LeaperTuning kPuchiTuning{-1.498046875f, 0.5f, L"BF_006", L"ls_puchi_l", L"ls_puchi_r"};

// L must be an Entity that also has the members used here, such as counter, lookDirection, resist
// and splash. As a template it needs no common base class that declares them.
template <class L>
void StepLeaper(L& f, const LeaperTuning& k) {
  f.Entity::RemoveCarrierVelocity();
  // Friction is on only while it stands on something, so a leap keeps its sideways speed in the
  // air.
  f.resist.active = f.collision.blockedBottom;
  StepStates(f.resist, f.splash);

  auto landingTest = [&f] {
    if (f.collision.blockedBottom) {
      // Landing goes through kSettle, so the next update zeroes the speed and turns solid blocking
      // on before the rest begins.
      f.state = kSettle;
      f.counter = 0;
      f.frame = 0;
    }
  };
  bool skipState = false;
  if (f.state == kSettle) {
    f.state = kResting;
    f.counter = 0;
    f.vx = 0.0f;
    f.vy = 0.0f;
    // lookDirection acts as a one-time request to drop in; it is cleared here so that later
    // landings take the normal branch. Blocking by solids goes off so that it can fall through
    // floors, and kDropping turns it on again.
    if (f.lookDirection == 1) {  // dropped in from above
      f.direction = win32::CrtRand() % 2 == 0 ? 1 : 0;
      f.lookDirection = 0;
      f.collision.blockedBySolids = 0;
      f.frame = 2;
      f.state = kDropping;
      // Keeps the drop from counting or testing for a landing before its first move with blocking
      // off.
      skipState = true;
    } else {
      f.collision.blockedBySolids = 1;
    }
  }
  if (!skipState) {
    if (f.state == kLeapStart) f.state = kLeap;
    switch (f.state) {
      case kResting:
        ++f.counter;
        // One value in 51 starts a croak, so it takes about 51 resting updates on average.
        if (win32::CrtRand() % 51 == 1) {
          f.state = kCroaking;
          f.counter = 0;
          f.frame = 0;
          f.animTimer = 0;
        }
        break;
      case kCroaking:
        ++f.counter;
        if (++f.animTimer > 2) {
          f.animTimer = 0;
          if (++f.frame > 1) f.frame = 0;
        }
        // A croak lasts 19 updates unless a leap cuts it short. counter is not reset here, so it
        // stays above 10 and a leap may follow at once.
        if (f.counter > 18) f.state = kResting;
        break;
      case kDropping:
        // Blocking returns on the 41st update of the drop.
        if (++f.counter > 40) f.collision.blockedBySolids = 1;
        // The tile pass still reports the floors it falls through; only a floor it stops at
        // ends the drop.
        if (f.collision.blockedBySolids) landingTest();
        break;
      case kLeap:
        // std::fabs sets the sign outright, so a wall contact reported on several frames in a row
        // cannot flip the speed back toward the wall.
        if (f.collision.blockedLeft) {
          f.direction = 1;
          f.vx = std::fabs(f.vx);
        }
        if (f.collision.blockedRight) {
          f.direction = 0;
          f.vx = -std::fabs(f.vx);
        }
        landingTest();
        break;
      default:
        break;
    }
  }
  // The state numbers matter here: everything below kLeapStart except kDropping may leap. counter
  // restarts on landing and at the start of a croak, so at least 11 updates pass before a leap,
  // even after a hit.
  if (f.state < kLeapStart && f.state != kDropping && f.counter > 10) {
    bool leap = f.hurtTimer > 0;
    if (const std::shared_ptr<Entity> t = LockNearestTarget(f)) {
      if (std::fabs(t->x - f.x) <= 160.0f && std::fabs(t->y - f.y) <= 64.0f) {
        // The draw stands first, so a random number is used up even when a hit has already decided
        // on the leap.
        leap = (win32::CrtRand() % 51 == 2) || leap;
      }
    }
    if (leap) {
      if (const std::shared_ptr<Entity> t = LockNearestTarget(f)) FaceTarget(f, *t);
      // Set after the switch, so the landing test first runs on the next update with the contacts
      // of the upward step. Tested now, the floor it still stands on would end the leap.
      f.state = kLeapStart;
      f.frame = 2;
      f.vy = k.leapVy;
      PlayEntitySound(f, k.leapSound);
      f.vx = f.direction == 1 ? k.leapVx : -k.leapVx;
    }
  }
  f.vy = std::min(f.vy + 0.25f, kMaxFall);
  GroundStepTail(f);
  f.animation = f.direction == 1 ? k.right : k.left;
}

}  // namespace

// ---- Crab -------------------------------------------------------------------------------------

BF_Enemy_Crab::BF_Enemy_Crab() { InitGroundJumper(*this, 12, 5, 8.0f, 6.0f, 8.0f, 8.0f); }

void BF_Enemy_Crab::OnAdded(std::weak_ptr<Entity> self) {
  AttachStates(self, gravity, resist, splash);
  Entity::OnAdded(std::move(self));
}

void BF_Enemy_Crab::SetAction(int, int newDirection) {
  SetFacingAnimation(*this, newDirection, L"ls_crab_stand_l", L"ls_crab_stand_r");
}

// The cooldown restarts for a hop caused by a hit too, so hitting the crab also delays its next
// hop at a target.
void BF_Enemy_Crab::Hop() {
  hopCooldown = hopReload;
  landed = 0;
  vy = -4.0f;
  vx = direction == 1 ? 1.0f : -1.0f;
  PlayEntitySound(*this, L"BF_sea_enemy_oct_jump");
}

void BF_Enemy_Crab::Update() {
  Entity::RemoveCarrierVelocity();
  resist.active = collision.blockedBottom;
  StepStates(gravity, resist, splash);
  if (collision.blockedBottom) {
    // Counts down only on the ground, so time spent in the air does not shorten the wait.
    if (hopCooldown > 0) --hopCooldown;
    if (const std::shared_ptr<Entity> t = LockNearestTarget(*this)) {
      FaceTarget(*this, *t);
      if (hopCooldown == 0 && t->x > x - 80.0f && t->x < x + 80.0f && t->y > y - 80.0f &&
          t->y < y + 48.0f) {
        Hop();
      }
    }
    if (!landed) {
      PlayEntitySound(*this, L"BF_sea_enemy_oct_land");
      landed = 1;
    }
  }
  GroundStepTail(*this);
  BlinkStep(*this, blinkTimer);
  if (collision.blockedBottom) {
    SetFacingAnimation(*this, direction, L"ls_crab_stand_l", L"ls_crab_stand_r");
  } else {
    SetFacingAnimation(*this, direction, L"ls_crab_jump_l", L"ls_crab_jump_r");
  }
}

bool BF_Enemy_Crab::TakeDamage(std::weak_ptr<Entity>, int damage, float, bool, int, float, float,
                               int& dealt) {
  if (damage == 0) return false;
  dealt = damage;
  // The crab ignores the hit's angle and b, so there is no knock-back; it blinks through the timer
  // that Update passes to BlinkStep.
  blinkTimer = 30;
  life -= damage;
  if (life < 1) {
    PlayEntitySound(*this, L"BF_sea_destroy1");
    const std::shared_ptr<Entity> me = weak_from_this().lock();
    SpawnWaterSmokeBurst(me, x, y, 3);
    life = 0;
    DropPickup(me, x, y, exp);
    Remove();
  } else {
    PlayEntitySound(*this, L"BF_sea_enemy_hurt1");
    // In the air the current arc goes on, since a new upward speed there would let repeated hits
    // carry it higher and higher.
    if (collision.blockedBottom) Hop();
  }
  AddDamageNumberOf(*this, damage);
  return true;
}

void BF_Enemy_Crab::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag,
                              int& a, float& b, float& c) {
  ContactAttack(EnemyAttackRows::kHoppy, victim, damage, angle, flag, a, b, c);
}

// ---- Hoppy ------------------------------------------------------------------------------------

BF_Enemy_Hoppy::BF_Enemy_Hoppy() {
  InitEnemy(*this, 10, 1, 8.0f, 6.0f, 8.0f, 6.0f);
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
}

void BF_Enemy_Hoppy::SetAction(int, int newDirection) {
  SetFacingAnimation(*this, newDirection, L"ls_hoppy_l", L"ls_hoppy_r");
}

void BF_Enemy_Hoppy::Update() {
  if (state == 0) state = 1;
  switch (state) {
    case 1:
      frame = 0;
      if (const std::shared_ptr<Entity> t = LockNearestTarget(*this)) {
        // There is no sideways limit: a target at any horizontal distance sets it off if it is
        // less than 128 px above or below.
        if (t->y > y - 128.0f && t->y < y + 128.0f) {
          state = 10;
          counter = 0;
          frame = 1;
        }
      }
      break;
    case 10:
      ++counter;
      if (counter == 4) frame = 2;
      if (counter == 13) {
        state = 12;
        // State 12 then pulls back by about 0.082 per update, so in free flight vx changes sign
        // after 8 / 0.082, about 98 updates, and it returns to the side it faces.
        vx = direction == 0 ? 8.0f : -8.0f;  // away from the side it faces
        PlayEntitySound(*this, L"BF_006");
        frame = 3;
      }
      break;
    case 12: {
      if (const std::shared_ptr<Entity> t = LockNearestTarget(*this)) {
        // The vertical speed has a fixed size and only its sign follows the target; without a
        // target the last value stays.
        vy = y > t->y ? -0.33203125f : 0.33203125f;
      }
      bool wall = false;
      // Only a wall on the facing side ends the flight. The launch step has already moved it away
      // from the wall it left, so that one is not seen here. The 2.998 limit applies to the
      // return, leaving the outward 8 uncut.
      if (direction == 1) {
        if (!collision.blockedRight) {
          vx = std::min(vx + 0.08203125f, 2.998046875f);
        } else {
          wall = true;
        }
      } else if (!collision.blockedLeft) {
        vx = std::max(vx - 0.08203125f, -2.998046875f);
      } else {
        wall = true;
      }
      if (wall) {
        state = 13;
        counter = 0;
        frame = 2;
        vx = 0.0f;
        vy = 0.0f;
      }
      break;
    }
    case 13:
      ++counter;
      if (counter == 2) frame = 1;
      if (counter == 6) frame = 0;
      // Rests for 17 updates before it looks for a target again.
      if (counter > 16) state = 1;
      break;
    default:
      break;
  }
  Entity::ClearContacts();
  Entity::Update();
  Entity::CollideWithMap();
}

bool BF_Enemy_Hoppy::TakeDamage(std::weak_ptr<Entity>, int damage, float angle, bool, int,
                                float b, float, int& dealt) {
  static constexpr EnemyDamageRow kRow{L"BF_070_expl_small", 16, L"BF_050_tolvane_squeak"};
  return EnemyTakeDamage(*this, kRow, damage, angle, b, dealt);
}

void BF_Enemy_Hoppy::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                               bool& flag, int& a, float& b, float& c) {
  ContactAttack(EnemyAttackRows::kHoppy, victim, damage, angle, flag, a, b, c);
}

// ---- Frog and puchi ---------------------------------------------------------------------------

BF_Enemy_Frog::BF_Enemy_Frog() { InitGroundJumper(*this, 10, 9, 8.0f, 11.0f, 8.0f, 8.0f); }

void BF_Enemy_Frog::OnAdded(std::weak_ptr<Entity> self) {
  // No gravity state is attached, because StepLeaper adds gravity itself and a second source would
  // make the frog fall faster than its tuning expects. The same holds for the puchi.
  AttachStates(self, resist, splash);
  Entity::OnAdded(std::move(self));
}

void BF_Enemy_Frog::SetAction(int, int newDirection) {
  SetFacingAnimation(*this, newDirection, kFrogTuning.left, kFrogTuning.right);
}

void BF_Enemy_Frog::Update() { StepLeaper(*this, kFrogTuning); }

bool BF_Enemy_Frog::TakeDamage(std::weak_ptr<Entity>, int damage, float angle, bool, int, float b,
                               float, int& dealt) {
  return EnemyTakeDamage(*this, EnemyDamageRows::kCritterPurple, damage, angle, b, dealt);
}

void BF_Enemy_Frog::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag,
                              int& a, float& b, float& c) {
  ContactAttack(EnemyAttackRows::kBuyoBuyo, victim, damage, angle, flag, a, b, c);
}

BF_Enemy_Puchi::BF_Enemy_Puchi() {
  // The box is 8 x 9 px, against 16 x 19 for the frog.
  InitGroundJumper(*this, 2, 2, 4.0f, 4.0f, 4.0f, 5.0f);
  collision.wholeTileWater = 1;
}

void BF_Enemy_Puchi::OnAdded(std::weak_ptr<Entity> self) {
  AttachStates(self, resist, splash);
  Entity::OnAdded(std::move(self));
}

void BF_Enemy_Puchi::SetAction(int, int newDirection) {
  SetFacingAnimation(*this, newDirection, kPuchiTuning.left, kPuchiTuning.right);
}

void BF_Enemy_Puchi::Update() { StepLeaper(*this, kPuchiTuning); }

bool BF_Enemy_Puchi::TakeDamage(std::weak_ptr<Entity>, int damage, float angle, bool, int,
                                float b, float, int& dealt) {
  return EnemyTakeDamage(*this, EnemyDamageRows::kBlackBatHanging, damage, angle, b, dealt);
}

void BF_Enemy_Puchi::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                               bool& flag, int& a, float& b, float& c) {
  ContactAttack(EnemyAttackRows::kFuzz, victim, damage, angle, flag, a, b, c);
}
