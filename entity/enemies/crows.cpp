/*
 * Moves two flying enemies that share set-up, wing animation, steering by small speed steps and
 * one movement step. Unless the catcher is held, an update first decides vx and vy from a player,
 * a home point or the path grid, then moves and collides, so the blocked flags it reads are those
 * of the update before. The plain crow goes from a random start through circling to attacking and
 * stays there. The catcher is driven by held, returning and a weak link to its skull, which is
 * paired with the skull's own carrier link.
 */
#include "entity/enemies/crows.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "entity/enemies/enemy_common.h"
#include "entity/enemies/skulls.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/host_services.h"
#include "entity/framework/layer_view.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr float kCrowSteer = 0.03125f;
constexpr float kCrowLimit = 2.998046875f;

void InitCrow(Entity& e) {
  InitEnemy(e, 20, 9, 8.0f, 8.0f, 8.0f, 8.0f);
  e.collision.collidesWithTiles = 1;
  e.collision.blockedBySolids = 1;
}

// Changes the speed by one step toward the goal and leaves clamping to the caller. Position 10,
// goal 50 and speed 0 give +0.03125 with kCrowSteer; swapping position and goal steers away
// instead.
float CrowSteerTo(float v, float position, float goal, float step) {
  if (position > goal) return v - step;
  if (position < goal) return v + step;
  return v;
}

// Wing frames 0 and 1 change every second update; frame 2 while hurt.
void FlapCrowWings(Entity& e, int& flapCounter) {
  if (e.hurtTimer > 0) {
    e.frame = 2;
  } else if (++flapCounter > 1) {
    flapCounter = 0;
    // After a hurt the frame is still 2, steps to 3 and so wraps to 0, back into the flapping
    // pair.
    if (++e.frame > 1) e.frame = 0;
  }
  e.animation = e.direction == 1 ? L"ls_crow_r" : L"ls_crow_l";
}

// The calls name Entity to run the base versions; a plain e.Update() would dispatch to the crow's
// own Update and recurse without end. Contacts are cleared first so that old ones do not linger
// into the next update.
void CrowMovementStep(Entity& e) {
  e.Entity::ClearContacts();
  e.Entity::Update();
  e.Entity::CollideWithMap();
}

// The path record of service slot 80: the unit step toward the target and the distance in steps
// (all 0: no path).
struct CrowPathRecord {
  // Filled by a bytewise copy from the start of a PathCell, so the order and type of these fields
  // must match that layout.
  float dirX, dirY, distance;
};

}  // namespace

// ---- Crow -------------------------------------------------------------------------------------

BF_Enemy_Crow::BF_Enemy_Crow() { InitCrow(*this); }

void BF_Enemy_Crow::OnAdded(std::weak_ptr<Entity> self) {
  AttachStates(self, splashState);
  Entity::OnAdded(std::move(self));
}

void BF_Enemy_Crow::SetAction(int, int newDirection) {
  SetFacingAnimation(*this, newDirection, L"ls_crow_l", L"ls_crow_r");
}

void BF_Enemy_Crow::Update() {
  StepStates(splashState);
  if (state == 0) {
    // Home lies a quarter turn ahead of the speed, so the swing starts in step: a = 0 gives full
    // speed 1 right over home, a = 90 gives speed 0 with home 8 pixels to the left. The vertical
    // axis draws its own angle.
    const int a = win32::CrtRand() % 361;
    vx = std::cos(float(a) * kRadiansPerDegree);
    homeX = x + std::cos(float(a + 90) * kRadiansPerDegree) * 8.0f;
    const int b = win32::CrtRand() % 361;
    vy = std::sin(float(b) * kRadiansPerDegree);
    homeY = y + std::sin(float(b + 90) * kRadiansPerDegree) * 8.0f;
    state = 1;
    frame = win32::CrtRand() % 2;
    flapCounter = win32::CrtRand() % 5;  // neighbouring crows flap out of step
  }
  if (state == 1) {
    if (const std::shared_ptr<Entity> t = LockNearestTarget(*this)) FaceTarget(*this, *t);
    vx = std::clamp(CrowSteerTo(vx, x, homeX, kCrowSteer), -1.0f, 1.0f);
    vy = std::clamp(CrowSteerTo(vy, y, homeY, kCrowSteer), -1.0f, 1.0f);
    if (hurtTimer > 0) {
      state = 2;  // recoils, then attacks
      vx = direction == 1 ? -1.0f : 1.0f;
      vy = 0.0f;
    }
  } else if (state == 2) {
    if (const std::shared_ptr<Entity> t = LockNearestTarget(*this)) {
      FaceTarget(*this, *t);
      // y grows downward, so this means more than 48 pixels beneath the target; vy below still
      // steers the crow up meanwhile.
      if (y > t->y + 48.0f) {
        vx = CrowSteerTo(vx, t->x, x, kCrowSteer);  // well below: veers away
      } else {
        vx = CrowSteerTo(vx, x, t->x, kCrowSteer);
      }
      vy = CrowSteerTo(vy, y, t->y, kCrowSteer);
    }
    if (hurtTimer > 0) {
      vx = 0.0f;
      // Twice the steering step, so the fall wins even with the target above: -0.03125 + 0.0625
      // leaves +0.03125 per update.
      vy += 0.0625f;  // a hurt crow drops
    }
    if (collision.blockedLeft) vx = 1.0f;
    if (collision.blockedRight) vx = -1.0f;
    if (collision.blockedTop) vy = 1.0f;
    if (collision.blockedBottom) vy = -1.0f;
    vx = std::clamp(vx, -kCrowLimit, kCrowLimit);
    vy = std::clamp(vy, -kCrowLimit, kCrowLimit);
  }
  CrowMovementStep(*this);
  FlapCrowWings(*this, flapCounter);
}

bool BF_Enemy_Crow::TakeDamage(std::weak_ptr<Entity>, int damage, float angle, bool, int, float b,
                               float, int& dealt) {
  return EnemyTakeDamage(*this, EnemyDamageRows::kCritterPurple, damage, angle, b, dealt);
}

void BF_Enemy_Crow::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag,
                              int& a, float& b, float& c) {
  ContactAttack(EnemyAttackRows::kHoppy, victim, damage, angle, flag, a, b, c);
}

// ---- Skull-catching crow ----------------------------------------------------------------------

BF_Enemy_Crow_SkullheadCatcher::BF_Enemy_Crow_SkullheadCatcher() { InitCrow(*this); }

void BF_Enemy_Crow_SkullheadCatcher::OnAdded(std::weak_ptr<Entity> self) {
  homeX = x;
  homeY = y;
  AttachStates(self, splashState);
  Entity::OnAdded(std::move(self));
}

void BF_Enemy_Crow_SkullheadCatcher::SetAction(int, int newDirection) {
  SetFacingAnimation(*this, newDirection, L"ls_crow_l", L"ls_crow_r");
}

// Update calls this each time the crow is neither held, returning nor carrying, so the chosen
// skull may change on the way. Ties keep the first one found.
std::shared_ptr<BF_Enemy_Skullhead> BF_Enemy_Crow_SkullheadCatcher::NearestFreeSkullByPath() {
  if (entityLayer == nullptr) return nullptr;
  std::shared_ptr<BF_Enemy_Skullhead> best;
  float bestDistance = 9999.0f;
  for (const std::shared_ptr<Entity>& e : ViewOf(*entityLayer).enemies) {
    if (!e || e->load.name != L"BF_enemy_skullhead") continue;
    // Only a skullhead is a skull, whatever else carries its name.
    auto candidate = std::dynamic_pointer_cast<BF_Enemy_Skullhead>(e);
    if (!candidate || candidate->carrier.lock()) continue;
    const PathCell* cell =
        HostPathCell(*this, candidate->x / 16.0f, candidate->y / 16.0f, x / 16.0f, y / 16.0f);
    if (cell == nullptr) continue;
    CrowPathRecord record;
    std::memcpy(&record, cell, sizeof record);  // read at once: valid only in this update
    // Without this check an unreachable skull, with its distance of 0, would beat the reachable
    // ones.
    if (record.dirX == 0.0f && record.dirY == 0.0f && record.distance == 0.0f) continue;
    if (record.distance < bestDistance) {
      best = candidate;
      bestDistance = record.distance;
    }
  }
  return best;
}

void BF_Enemy_Crow_SkullheadCatcher::Update() {
  StepStates(splashState);
  if (held) {
    FlapCrowWings(*this, flapCounter);  // whoever holds the crow moves it
    return;
  }
  // Locked once, before the pick-up below, so in the update that catches a skull carried is still
  // null.
  const std::shared_ptr<BF_Enemy_Skullhead> carried = skull.lock();
  if (returning) {
    float dx = 0.0f, dy = 0.0f;
    if (std::fabs(x - homeX) <= 4.0f && std::fabs(y - homeY) <= 4.0f) {
      returning = false;
      vx = 0.0f;
      vy = 1.0f;
      direction = 1;
    } else {
      GetPathDirection(homeX, homeY, dx, dy);
      if (std::fabs(x - homeX) <= 64.0f && std::fabs(y - homeY) <= 64.0f) {
        // Near home the speed is set outright, about 0.39 for dx = 1, so that no momentum carries
        // the crow past the 4-pixel window. Farther out it builds up gradually to the clamp of 1.
        vx = dx * 200.0f / 512.0f;
        vy = dy * 200.0f / 512.0f;
      } else {
        vx += dx * 20.0f / 512.0f;
        vy += dy * 20.0f / 512.0f;
      }
      vx = std::clamp(vx, -1.0f, 1.0f);
      vy = std::clamp(vy, -1.0f, 1.0f);
      direction = vx >= 0.0f ? 1 : 0;
    }
  } else if (carried && carried->alive) {
    // Carrying, at home: facing the nearest player, bobbing over home.
    if (const std::shared_ptr<Entity> t = LockNearestTarget(*this)) FaceTarget(*this, *t);
    vy = std::clamp(CrowSteerTo(vy, y, homeY, 0.01953125f), -1.0f, 1.0f);
  } else if (carried) {
    skull.reset();
  } else if (const std::shared_ptr<BF_Enemy_Skullhead> target = NearestFreeSkullByPath()) {
    if (Overlaps(target)) {
      // Both links are set together: skull tells this crow what it carries, carrier keeps other
      // crows from choosing the same skull.
      skull = target;
      target->carrier = weak_from_this();
      returning = true;
    } else {
      float dx = 0.0f, dy = 0.0f;
      GetPathDirection(target->x, target->y, dx, dy);
      vx = std::clamp(vx + dx * 20.0f / 512.0f, -1.0f, 1.0f);
      vy = std::clamp(vy + dy * 20.0f / 512.0f, -1.0f, 1.0f);
      direction = vx >= 0.0f ? 1 : 0;
    }
  }
  if (carried && !returning) {
    if (collision.blockedLeft) vx = 1.0f;
    if (collision.blockedRight) vx = -1.0f;
    if (collision.blockedTop) vy = 1.0f;
    if (collision.blockedBottom) vy = -1.0f;
  }
  vx = std::clamp(vx, -kCrowLimit, kCrowLimit);
  vy = std::clamp(vy, -kCrowLimit, kCrowLimit);
  CrowMovementStep(*this);
  FlapCrowWings(*this, flapCounter);
}

bool BF_Enemy_Crow_SkullheadCatcher::TakeDamage(std::weak_ptr<Entity>, int damage, float angle,
                                                bool, int, float b, float, int& dealt) {
  return EnemyTakeDamage(*this, EnemyDamageRows::kCritterPurple, damage, angle, b, dealt);
}

void BF_Enemy_Crow_SkullheadCatcher::GetAttack(std::weak_ptr<Entity> victim, int& damage,
                                               float& angle, bool& flag, int& a, float& b,
                                               float& c) {
  ContactAttack(EnemyAttackRows::kHoppy, victim, damage, angle, flag, a, b, c);
}

std::shared_ptr<Entity> BF_Enemy_Crow_SkullheadCatcher::TryCatch(std::weak_ptr<Entity>) {
  if (const std::shared_ptr<BF_Enemy_Skullhead> s = skull.lock()) {
    // Both links are cut, so that a crow may pick this skull again.
    s->carrier.reset();
    s->state = 3;
    s->vx = 0.0f;
    s->vy = 0.0f;
    s->dropped = true;
    skull.reset();
    returning = false;
  }
  held = true;
  return weak_from_this().lock();
}

void BF_Enemy_Crow_SkullheadCatcher::OnReleased(std::weak_ptr<Entity>) {
  // Makes Update fly home before it searches for a skull again.
  returning = true;
  held = false;
}
