/*
 * Runs the flying enemies and two lit objects as small state machines, advanced one step per
 * Update. For those that move, a step reads the contacts left by the preceding map pass, chooses a
 * velocity, runs the shared movement step and then picks the sprite. Steering changes the velocity
 * by a fixed amount toward a goal height or column instead of setting the position, so a flier
 * overshoots and swings back. Damage taken and contact damage are delegated to shared helpers with
 * table rows.
 */
#include "entity/enemies/bats.h"

#include <algorithm>
#include <cmath>

#include "entity/bosses/enemy_projectiles.h"
#include "entity/enemies/enemy_common.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr float kBatFallLimit = 2.998046875f;
// One thirty-second of a pixel per frame, so a bat needs 32 frames to go from rest to speed 1.
constexpr float kBatSteer = 0.03125f;

// Every bat: the sheet, the 4/7/4/4 box, moving against the map, one colour layer shown.
void InitBat(Entity& e, int shownLayer, bool specialTilesSolid) {
  e.sheet = kEnemySheet;
  e.collision.boxLeft = 4.0f;
  e.collision.boxTop = 7.0f;
  e.collision.boxRight = 4.0f;
  e.collision.boxBottom = 4.0f;
  e.collision.collidesWithTiles = 1;
  e.collision.blockedBySolids = 1;
  e.collision.altTileAttributes = specialTilesSolid ? 1 : 0;
  // The black bats use layer 1, the lava bat 2 and the misery bat 3; the blue and test bats share
  // 0.
  ShowOnlyLayer(e, shownLayer, 4);
}

void InitEnemyBat(Entity& e, int life, int exp, int shownLayer) {
  InitEnemy(e, life, exp, 4.0f, 7.0f, 4.0f, 4.0f);
  // Runs last and writes the box again, so a new box size has to be set in InitBat as well.
  InitBat(e, shownLayer, true);
}

// Contacts are cleared first and refilled by the map pass, so they stay readable until the next
// step. The Entity:: qualifier matters: a plain e.Update() would dispatch to the bat's own Update,
// which called this, and recurse without end.
void BatMovementStep(Entity& e) {
  e.Entity::ClearContacts();
  e.Entity::Update();
  e.Entity::CollideWithMap();
}

// One step of `value` toward `goal`; none at equality.
float BatSteer(float value, float position, float goal, float step) {
  // Down is positive. The step acts on a velocity, so at the goal the flier keeps its speed and
  // passes through.
  if (position > goal) return value - step;
  if (position < goal) return value + step;
  return value;
}

bool BatStrictlyBetween(float v, float low, float high) { return v > low && v < high; }

// The light of a lit flier: spawned as its child when it is added, placed on it every update.
std::weak_ptr<Entity> SpawnBatLight(const std::weak_ptr<Entity>& self) {
  return SpawnLightCompanion(self.lock(), true, 0xFFFFFFFFu);
}

void PlaceBatLight(const Entity& self, const std::weak_ptr<Entity>& light, const wchar_t* size) {
  const std::shared_ptr<Entity> l = light.lock();
  if (!l || !l->alive) return;
  l->x = self.x;
  l->y = self.y;
  l->prevX = self.prevX;
  l->prevY = self.prevY;
  l->animation = size;
}

}  // namespace

// ---- Black hanging bat ------------------------------------------------------------------------

BF_Enemy_BlackBat_Hanging::BF_Enemy_BlackBat_Hanging() { InitEnemyBat(*this, 4, 3, 1); }

void BF_Enemy_BlackBat_Hanging::SetAction(int, int newDirection) {
  SetFacingAnimation(*this, newDirection, L"ls_bat_sleep_l", L"ls_bat_sleep_r");
}

void BF_Enemy_BlackBat_Hanging::Update() {
  const std::shared_ptr<Entity> target = LockNearestTarget(*this);
  auto startCruise = [this] {
    cruiseY = y;
    state = 5;
    animPhase = 2;
    animTimer = 0;
  };
  if (state == 0) state = 1;
  switch (state) {
    case 1:
      // About one frame in 121 starts a twitch.
      if (win32::CrtRand() % 121 == 10) {
        state = 2;
        stateTimer = 0;
        animPhase = 1;
      }
      // Tested after the twitch roll, so a target in range overrides a twitch begun in the same
      // frame. The window reaches 8 pixels to either side, 8 above and 96 below, edges excluded.
      if (target && BatStrictlyBetween(target->x, x - 8.0f, x + 8.0f) &&
          BatStrictlyBetween(target->y, y - 8.0f, y + 96.0f)) {
        animPhase = 0;
        state = 3;
      }
      break;
    case 2:
      // The ninth frame ends the twitch; until then no target can wake the bat.
      if (++stateTimer > 8) {
        state = 1;
        animPhase = 0;
      }
      break;
    case 3:
      animPhase = 0;
      // It wakes within 8 pixels but lets go only beyond 20, so a target hovering at the edge of
      // the wake window does not trigger the drop. Being hurt drops it at once, provided there is
      // a target.
      if (target && (hurtTimer > 0 || target->x < x - 20.0f || target->x > x + 20.0f)) {
        animPhase = 1;
        animTimer = 0;
        state = 4;
        stateTimer = 0;
      }
      break;
    case 4:
      vy = std::min(vy + 0.0625f, kBatFallLimit);
      ++stateTimer;
      // The drop lasts at least 20 frames unless a floor ends it. In the air it also has to be
      // lower than 16 pixels above the target: with the target at y 200, cruising starts once y
      // exceeds 184, and that y becomes the cruise height. Without a target it goes on falling.
      if ((stateTimer >= 20 || collision.blockedBottom) && target) {
        if (collision.blockedBottom) {
          vy = -1.0f;
          startCruise();
        } else if (y > target->y - 16.0f) {
          startCruise();
        }
      }
      break;
    case 5:
      if (++animTimer > 1) {
        animTimer = 0;
        if (++animPhase > 4) animPhase = 2;
      }
      if (target) {
        if (x > target->x) {
          direction = 0;
          vx -= kBatSteer;
        } else {
          direction = 1;
          vx += kBatSteer;
        }
      }
      vy = BatSteer(vy, y, cruiseY, kBatSteer);
      // The drop can hand over a vy of nearly 3; the clamp cuts it to 1 on the first cruising
      // frame.
      vx = std::clamp(vx, -1.0f, 1.0f);
      vy = std::clamp(vy, -1.0f, 1.0f);
      // Set after the clamp so that contact overrides steering; when blocked above and below, the
      // later line wins and the bat heads down.
      if (collision.blockedBottom) vy = -1.0f;
      if (collision.blockedTop) vy = 1.0f;
      break;
    default:
      break;
  }
  BatMovementStep(*this);
  // One phase counter spans two animations: phases 0 and 1 are frames of the sleep strip, phases 2
  // to 4 are frames 0 to 2 of the flight strip.
  if (animPhase <= 1) {
    animation = direction == 1 ? L"ls_bat_sleep_r" : L"ls_bat_sleep_l";
    frame = animPhase;
  } else {
    animation = direction == 1 ? L"ls_bat_fly_r" : L"ls_bat_fly_l";
    frame = animPhase - 2;
  }
}

bool BF_Enemy_BlackBat_Hanging::TakeDamage(std::weak_ptr<Entity>, int damage, float angle, bool,
                                           int, float b, float, int& dealt) {
  // This row also serves the hovering, blue and lava bats, so editing it changes all four.
  return EnemyTakeDamage(*this, EnemyDamageRows::kBlackBatHanging, damage, angle, b, dealt);
}

void BF_Enemy_BlackBat_Hanging::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                          bool& flag, int& a, float& b, float& c) {
  ContactAttack(EnemyAttackRows::kSandDragonBlade, victim, damage, angle, flag, a, b, c);
}

// ---- Black hovering bat -----------------------------------------------------------------------

BF_Enemy_BlackBat_Hover::BF_Enemy_BlackBat_Hover() { InitEnemyBat(*this, 4, 3, 1); }

void BF_Enemy_BlackBat_Hover::SetAction(int, int newDirection) {
  SetFacingAnimation(*this, newDirection, L"ls_bat_fly_l", L"ls_bat_fly_r");
}

void BF_Enemy_BlackBat_Hover::Update() {
  if (state == 0) {
    // Each axis starts its swing about the home point at its own random phase.
    const int a = win32::CrtRand() % 361;
    const int b = win32::CrtRand() % 361;
    // Speed and offset are a quarter turn apart, as in a circular swing. With a = 0 the bat starts
    // on its home column at speed 1; with a = 90 it starts at rest, 8 pixels right of home.
    vx = std::cos(float(a) * kRadiansPerDegree);
    homeX = x + 8.0f * std::cos(float(a + 90) * kRadiansPerDegree);
    vy = std::sin(float(b) * kRadiansPerDegree);
    homeY = y + 8.0f * std::sin(float(b + 90) * kRadiansPerDegree);
    state = 1;
    // The counter runs upward and is full at 120, so a fresh bat may dive at once; landing resets
    // it to 0.
    diveCooldown = kDiveCooldown;
  }
  if (state == 1) {
    if (const std::shared_ptr<Entity> t = LockNearestTarget(*this)) FaceTarget(*this, *t);
    vx = std::clamp(BatSteer(vx, x, homeX, kBatSteer), -1.0f, 1.0f);
    vy = std::clamp(BatSteer(vy, y, homeY, kBatSteer), -1.0f, 1.0f);
    if (diveCooldown < kDiveCooldown) {
      ++diveCooldown;
    } else if (const std::shared_ptr<Entity> t = LockNearestTarget(*this)) {
      if (BatStrictlyBetween(t->x, x - 8.0f, x + 8.0f) && BatStrictlyBetween(t->y, y, y + 96.0f)) {
        vy = 0.0f;
        vx *= 0.5f;
        // Needed from the second dive on, because landing switches blocking off and the dive has
        // to be stopped by the floor.
        collision.blockedBySolids = 1;
        state = 3;
      }
    }
  } else if (state == 3) {
    vy = std::min(vy + 0.125f, kBatFallLimit);
    // Floor contact is the only way out of a dive. The doubling undoes the halving made at its
    // start.
    if (collision.blockedBottom) {
      // Back to hovering; from now on tiles only record contacts.
      vx *= 2.0f;
      vy = 0.0f;
      diveCooldown = 0;
      collision.blockedBySolids = 0;
      state = 1;
    }
  }
  BatMovementStep(*this);
  if (state == 3) {
    animation = direction == 1 ? L"ls_bat_bite_r" : L"ls_bat_bite_l";
    frame = 0;
    animPhase = 3;
  } else {
    if (++animTimer > 1) {
      animTimer = 0;
      if (++animPhase > 2) animPhase = 0;
    }
    animation = direction == 1 ? L"ls_bat_fly_r" : L"ls_bat_fly_l";
    frame = animPhase;
  }
}

bool BF_Enemy_BlackBat_Hover::TakeDamage(std::weak_ptr<Entity>, int damage, float angle, bool, int,
                                         float b, float, int& dealt) {
  return EnemyTakeDamage(*this, EnemyDamageRows::kBlackBatHanging, damage, angle, b, dealt);
}

void BF_Enemy_BlackBat_Hover::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                        bool& flag, int& a, float& b, float& c) {
  ContactAttack(EnemyAttackRows::kSandDragonBlade, victim, damage, angle, flag, a, b, c);
}

// ---- Bobbing bats -----------------------------------------------------------------------------

BobbingBat::BobbingBat(float startSpeed, float steer, float limit)
    : startSpeed_(startSpeed), steer_(steer), limit_(limit) {}

void BobbingBat::OnAdded(std::weak_ptr<Entity> self) {
  homeX = x;
  homeY = y;
  // The base call comes last because the move leaves self empty.
  Entity::OnAdded(std::move(self));
}

void BobbingBat::Update() {
  if (state == 0) {
    waitTimer = win32::CrtRand() % 51;
    state = 1;
  }
  if (state == 1) {
    // The random start of 0 to 50 makes the wait 1 to 50 frames long: 0 takes 50 frames, while 49
    // and 50 both end on this first one.
    if (++waitTimer >= 50) {
      waitTimer = 0;
      state = 2;
      vy = startSpeed_;
    }
  } else if (state == 2) {
    if (const std::shared_ptr<Entity> t = LockNearestTarget(*this)) FaceTarget(*this, *t);
    // Starting downward at 1.5 with a step of 1/32, the blue and lava bats need 48 steering frames
    // to lose their speed and turn back.
    vy = std::clamp(BatSteer(vy, y, homeY, steer_), -limit_, limit_);
  }
  BatMovementStep(*this);
  if (++animTimer > 1) {
    animTimer = 0;
    if (++frame > 2) frame = 0;
  }
  animation = direction == 1 ? L"ls_bat_fly_r" : L"ls_bat_fly_l";
}

BF_Enemy_BlueBat::BF_Enemy_BlueBat() : BobbingBat(1.5f, kBatSteer, 1.5f) {
  InitEnemyBat(*this, 1, 1, 0);
}

void BF_Enemy_BlueBat::SetAction(int, int newDirection) {
  SetFacingAnimation(*this, newDirection, L"ls_bat_fly_l", L"ls_bat_fly_r");
}

bool BF_Enemy_BlueBat::TakeDamage(std::weak_ptr<Entity>, int damage, float angle, bool, int,
                                  float b, float, int& dealt) {
  return EnemyTakeDamage(*this, EnemyDamageRows::kBlackBatHanging, damage, angle, b, dealt);
}

void BF_Enemy_BlueBat::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                 bool& flag, int& a, float& b, float& c) {
  ContactAttack(EnemyAttackRows::kFuzz, victim, damage, angle, flag, a, b, c);
}

BF_Enemy_LavaBat::BF_Enemy_LavaBat() : BobbingBat(1.5f, kBatSteer, 1.5f) {
  InitEnemyBat(*this, 1, 1, 2);
}

void BF_Enemy_LavaBat::SetAction(int, int newDirection) {
  SetFacingAnimation(*this, newDirection, L"ls_bat_fly_l", L"ls_bat_fly_r");
}

bool BF_Enemy_LavaBat::TakeDamage(std::weak_ptr<Entity>, int damage, float angle, bool, int,
                                  float b, float, int& dealt) {
  // The dying bat spits one lava shot upward: vy -2.5 .. -1.0, vx -1.5 .. 1.5, in 1/512 steps.
  auto spit = [](Entity& self) {
    // Two separate statements fix the order of the draws, which function arguments would not. A
    // first remainder of 384 gives (384 - 1280) / 512 = -1.75.
    const int r1 = win32::CrtRand();
    const int r2 = win32::CrtRand();
    const float shotVy = float(r1 % 769 - 1280) / 512.0f;
    const float shotVx = float(r2 % 1537 - 768) / 512.0f;
    BF_AmLava::Spawn(self.weak_from_this().lock(), self.x, self.y, shotVx, shotVy);
  };
  // The extra callback is the sole difference from the blue bat's reaction.
  return EnemyTakeDamage(*this, EnemyDamageRows::kBlackBatHanging, damage, angle, b, dealt, spit);
}

void BF_Enemy_LavaBat::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                 bool& flag, int& a, float& b, float& c) {
  ContactAttack(EnemyAttackRows::kBuyoBuyoBounce, victim, damage, angle, flag, a, b, c);
}

// Goes through InitBat alone, so it gets none of the InitEnemy setup. Its speed of 8 is spent in
// 16 steps of 0.5.
BF_TestBat::BF_TestBat() : BobbingBat(8.0f, 0.5f, 32.0f) { InitBat(*this, 0, false); }

// ---- Misery bat -------------------------------------------------------------------------------

BF_MiseryBat::BF_MiseryBat() { InitBat(*this, 3, true); }

void BF_MiseryBat::OnAdded(std::weak_ptr<Entity> self) {
  // The light has to be spawned before self is moved from in the next line.
  light = SpawnBatLight(self);
  Entity::OnAdded(std::move(self));
}

void BF_MiseryBat::SetAction(int, int newDirection) {
  SetFacingAnimation(*this, newDirection, L"ls_bat_wake_l", L"ls_bat_wake_r");
}

void BF_MiseryBat::Update() {
  if (state == 0) state = 1;
  if (state == 1) {
    if (win32::CrtRand() % 121 == 10) {
      state = 2;
      stateTimer = 0;
      // The sprite changes only with the state here, whereas the flying bats choose it every
      // frame.
      animation = direction == 1 ? L"ls_bat_sleep_r" : L"ls_bat_sleep_l";
    }
  } else if (state == 2) {
    if (++stateTimer > 8) {
      state = 1;
      animation = direction == 1 ? L"ls_bat_wake_r" : L"ls_bat_wake_l";
    }
  }
  PlaceBatLight(*this, light, L"r1x1");
}

// The light is held by a weak pointer, which cannot end its life, so it has to be removed
// explicitly.
void BF_MiseryBat::Remove() { RemoveWithChild(*this, light); }

// ---- Orange bell ------------------------------------------------------------------------------

BF_OrangeBell::BF_OrangeBell() {
  sheet = kEnemySheet;
  collision.boxLeft = collision.boxTop = collision.boxRight = collision.boxBottom = 10.0f;
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  collision.altTileAttributes = 1;
}

void BF_OrangeBell::OnAdded(std::weak_ptr<Entity> self) {
  light = SpawnBatLight(self);
  Entity::OnAdded(std::move(self));
}

void BF_OrangeBell::SetAction(int, int newDirection) {
  SetFacingAnimation(*this, newDirection, L"ls_orangebell_l", L"ls_orangebell_r");
}

void BF_OrangeBell::Update() {
  if (state == 0) {
    state = 1;
    homeY = y;
    vy = 1.0f;
  }
  if (state == 1) {
    // It turns only at walls; blocked on both sides it ends moving left.
    if (collision.blockedLeft) direction = 1;
    if (collision.blockedRight) {
      direction = 0;
      vx = -0.5f;
    } else {
      vx = direction == 1 ? 0.5f : -0.5f;
    }
    // Unlike BatSteer, equality counts as being below home: on the first frame vy goes straight
    // from 1.0 to 0.96875.
    vy = std::clamp(homeY > y ? vy + kBatSteer : vy - kBatSteer, -1.0f, 1.0f);
    if (++animTimer > 5) {
      animTimer = 0;
      if (++frame > 2) frame = 0;
    }
  }
  BatMovementStep(*this);
  animation = direction == 1 ? L"ls_orangebell_r" : L"ls_orangebell_l";
  // Placed after the movement step so that the light sits on the bell's new position.
  PlaceBatLight(*this, light, L"r4x4");
}

void BF_OrangeBell::Remove() { RemoveWithChild(*this, light); }
