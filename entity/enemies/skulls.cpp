/*
 * Drives a hopping skull that shoots while it hangs from a carrier, a skull that rolls along on
 * two circling legs, and a jumping skeleton that throws bones. Their updates read the contacts of
 * the previous update, step a state number, set the velocity, and only then clear the contacts,
 * move and collide. The legs work the other way round from an ordinary child: the body only
 * advances a phase, while each leg places itself on a circle around the body and, when it feels
 * the ground, pushes the body up and forward. Hits and contact attacks go to the shared enemy
 * helpers.
 */
#include "entity/enemies/skulls.h"

#include <algorithm>
#include <cmath>

#include "entity/bosses/enemy_projectiles.h"
#include "entity/enemies/enemy_common.h"
#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/host_services.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr float kSkullFallLimit = 2.998046875f;
constexpr int kSkullContactDamage = 8;
constexpr EnemyDamageRow kSkullRow{L"BF_071_little_crash", 16, L"BF_052_enemy_hurt_big"};

void InitSkull(Entity& e, int life, int exp, float l, float t, float r, float b) {
  InitEnemy(e, life, exp, l, t, r, b);
  e.collision.collidesWithTiles = 1;
  e.collision.blockedBySolids = 1;
}

std::shared_ptr<Entity> SkullVisibleTarget(const Entity& e) {
  return HostNearestVisibleGlobal(e, e.x, e.y);
}

// A bone at speed 2 toward the target, from the shooter's centre.
void FireSkullBone(Entity& shooter, const Entity& target) {
  float nx = 0.0f, ny = 0.0f;
  // The direction has length 1, so the factor 2 below is the bone's speed whatever the distance.
  UnitVectorTowards(shooter.x, shooter.y, target.x, target.y, nx, ny);
  BF_AmSkeletonProjectile::Spawn(shooter.weak_from_this().lock(), shooter.x, shooter.y,
                                 2.0f * nx, 2.0f * ny);
  PlayEntitySound(shooter, L"BF_039_em_fire");
}

void SkullheadFacing(Entity& e, int newDirection) {
  SetFacingAnimation(e, newDirection, L"ls_skullhead_l", L"ls_skullhead_r");
}

}  // namespace

// ---- Skullhead --------------------------------------------------------------------------------

BF_Enemy_Skullhead::BF_Enemy_Skullhead() {
  InitSkull(*this, 20, 10, 14.0f, 8.0f, 14.0f, 4.0f);
  // Skulls made by other entities are found by this name too.
  load.name = L"BF_enemy_skullhead";
}

// Only makes the skull; unlike the leg's Spawn, it does not hand it to HostSpawn.
std::shared_ptr<Entity> BF_Enemy_Skullhead::Create() {
  return MakeEntity<BF_Enemy_Skullhead>();
}

void BF_Enemy_Skullhead::OnAdded(std::weak_ptr<Entity> self) {
  AttachStates(self, splashState);
  Entity::OnAdded(std::move(self));
}

void BF_Enemy_Skullhead::SetAction(int, int newDirection) { SkullheadFacing(*this, newDirection); }

void BF_Enemy_Skullhead::Update() {
  const std::shared_ptr<Entity> holder = carrier.lock();
  StepStates(splashState);
  // The carrier is gone, so the skull starts to fall from rest. Gravity has kept adding to vy
  // while it hung, and without the reset it would drop at up to full falling speed. dropped makes
  // its later hops twice as fast sideways, 1.0 instead of 0.5.
  if (state >= 10 && !holder) {
    carrier.reset();
    state = 3;
    vx = 0.0f;
    vy = 0.0f;
    dropped = true;
  }
  // A carrier overrides whatever the skull was doing on its own; state 11 is left alone so that a
  // volley in progress goes on.
  if (holder && state != 10 && state != 11) state = 10;
  if (collision.blockedLeft) {
    direction = 1;
    vx = 0.5f;
  }
  if (collision.blockedRight) {
    direction = 0;
    vx = -0.5f;
  }
  if (state == 0) state = 1;
  switch (state) {
    case 1:
      // Landing sets counter to 0, so the skull rests for three updates and hops on the fourth.
      // The hop's update clears the floor contact further down; otherwise state 3 would take it
      // for a landing at once.
      if (++counter > 3) {
        vy = -2.0f;
        state = 3;
        const float hop = dropped ? 1.0f : 0.5f;
        vx = direction == 1 ? hop : -hop;
      }
      frame = 0;
      break;
    case 3:
      if (collision.blockedBottom) {
        state = 1;
        counter = 0;
        vx = 0.0f;
        frame = 0;
      } else {
        frame = vy <= 0.0f ? 1 : 0;
      }
      break;
    case 10:
      // It hangs for 50 updates before it first looks for a target. waitTimer then stays at 50, so
      // the search repeats on each update until a target is in range.
      if (waitTimer < 50) {
        ++waitTimer;
      } else if (const std::shared_ptr<Entity> t = SkullVisibleTarget(*this)) {
        if (t->x > x - 256.0f && t->x < x + 256.0f && t->y > y - 192.0f && t->y < y + 192.0f) {
          state = 11;
          counter = 0;
          frame = 1;
        }
      }
      break;
    case 11:
      ++counter;
      // Two bones per volley, at counts 30 and 35. With no visible target the count goes back by
      // one, for example from 30 to 29, so the next update arrives at 30 again and retries.
      if (counter == 30 || counter == 35) {
        if (const std::shared_ptr<Entity> t = SkullVisibleTarget(*this)) {
          FireSkullBone(*this, *t);
        } else if (counter > 0) {
          --counter;  // the shot waits for a visible target
        }
      }
      if (counter > 50) {
        state = 10;
        waitTimer = 0;
        frame = 0;
      }
      break;
    default:
      break;
  }
  vy = std::min(vy + 0.125f, kSkullFallLimit);
  Entity::ClearContacts();
  if (holder && state >= 10) {
    // Hanging 16 px under the carrier. The hang is taken as the skull's move, stopped by rock
    // as any move is, so that a carrier that caught it low over the floor lifts it off the floor
    // rather than sinking it in; drawn, the skull then moves as its carrier did.
    const float keptVx = vx, keptVy = vy;
    // The velocity is borrowed for one move: it becomes the whole distance to the hanging place,
    // and is put back afterwards so that this distance does not stay as momentum.
    vx = holder->x - x;
    vy = holder->y + 16.0f - y;
    Entity::Update();
    Entity::CollideWithMap();
    vx = keptVx;
    vy = keptVy;
    // If the carrier went from x 100 to 103 and the skull ended at 103, prevX becomes 100,
    // whatever the skull's own last position was.
    prevX = x - (holder->x - holder->prevX);
    prevY = y - (holder->y - holder->prevY);
    direction = holder->direction;
  } else {
    Entity::Update();
    Entity::CollideWithMap();
  }
  animation = direction == 1 ? L"ls_skullhead_r" : L"ls_skullhead_l";
}

bool BF_Enemy_Skullhead::TakeDamage(std::weak_ptr<Entity>, int damage, float angle, bool, int,
                                    float b, float, int& dealt) {
  return EnemyTakeDamage(*this, kSkullRow, damage, angle, b, dealt);
}

void BF_Enemy_Skullhead::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                   bool& flag, int& a, float& b, float& c) {
  ContactAttack(kSkullContactDamage, victim, damage, angle, flag, a, b, c);
}

std::shared_ptr<Entity> BF_Enemy_Skullhead::TryCatch(std::weak_ptr<Entity>) {
  // Catching a skull that already hangs yields its carrier, so the pair is taken as one.
  if (std::shared_ptr<Entity> holder = carrier.lock()) return holder;
  return weak_from_this().lock();
}

// ---- Skullstep --------------------------------------------------------------------------------

BF_Enemy_Skullstep::BF_Enemy_Skullstep() { InitSkull(*this, 20, 10, 14.0f, 8.0f, 14.0f, 4.0f); }

void BF_Enemy_Skullstep::OnAdded(std::weak_ptr<Entity> self) {
  AttachStates(self, splashState);
  Entity::OnAdded(std::move(self));
}

void BF_Enemy_Skullstep::SetAction(int, int newDirection) { SkullheadFacing(*this, newDirection); }

void BF_Enemy_Skullstep::Update() {
  StepStates(splashState);
  if (state == 0) {
    // The legs are made in the first update and not in the constructor, because weak_from_this
    // gives nothing until a shared pointer owns the body.
    const auto self = std::static_pointer_cast<BF_Enemy_Skullstep>(weak_from_this().lock());
    if (self) {
      if (auto first = BF_Enemy_Skullstep_Leg::Spawn(self)) first->drawBefore = 1;
      // 128 of the 255 units of a turn puts this leg about opposite the first one.
      if (auto second = BF_Enemy_Skullstep_Leg::Spawn(self)) second->phaseOffset = 128;
    }
    state = 1;
    frame = 1;
  }
  if (state == 1) {
    // Kept for the legs, which work out their previous position from it. The phase is not wrapped
    // and goes negative when the body moves left.
    prevPhase = phase;
    phase += direction == 1 ? 6 : -6;
    if (collision.blockedBottom) {
      vx = vx * 3.0f * 0.25f;
      // Counts updates in a row with the body itself on the floor, that is, not held up by its
      // legs. One update off the floor starts the count again; the 61st begins the
      // self-destruction.
      if (++counter > 60) {
        state = 2;
        counter = 0;
      }
    } else {
      counter = 0;
    }
    if (collision.blockedLeft) {
      // It turns only on the ninth update in a row against the wall, so brief bumps do not reverse
      // it.
      if (++wallCounter > 8) {
        direction = 1;
        vx = std::fabs(vx);
      }
    } else if (collision.blockedRight) {
      if (++wallCounter > 8) {
        direction = 0;
        vx = -std::fabs(vx);
      }
    } else {
      wallCounter = 0;
    }
  } else if (state == 2) {
    ++counter;
    hurtTimer += counter % 256;  // shaking harder and harder
    if (counter > 50) {
      // The legs notice on their own: on their next update they find the body not alive, or gone,
      // and remove themselves.
      Remove();
      SpawnSmokeBurst(weak_from_this().lock(), x, y, 8);
      PlayEntitySound(*this, L"BF_025_funny_explode");
    }
  }
  constexpr float kLimit = 1.498046875f;
  // A leg on the ground takes 0.5 from vy per update against the 0.25 added here, so the body
  // gains upward speed; the lower bound keeps that from building up.
  vy = std::clamp(vy + 0.25f, -kLimit, kLimit);
  vx = std::clamp(vx, -kLimit, kLimit);
  Entity::ClearContacts();
  Entity::Update();
  Entity::CollideWithMap();
  animation = direction == 1 ? L"ls_skullhead_r" : L"ls_skullhead_l";
}

bool BF_Enemy_Skullstep::TakeDamage(std::weak_ptr<Entity>, int damage, float angle, bool, int,
                                    float b, float, int& dealt) {
  return EnemyTakeDamage(*this, kSkullRow, damage, angle, b, dealt);
}

void BF_Enemy_Skullstep::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                   bool& flag, int& a, float& b, float& c) {
  ContactAttack(kSkullContactDamage, victim, damage, angle, flag, a, b, c);
}

// ---- Skullstep leg ----------------------------------------------------------------------------

BF_Enemy_Skullstep_Leg::BF_Enemy_Skullstep_Leg(const std::shared_ptr<BF_Enemy_Skullstep>& owner)
    : body(owner) {
  InitEnemy(*this, 10, 2, 10.0f, 4.0f, 10.0f, 4.0f);
  collision.collidesWithTiles = 1;  // feels the ground, never pushed
}

std::shared_ptr<BF_Enemy_Skullstep_Leg> BF_Enemy_Skullstep_Leg::Spawn(
    const std::shared_ptr<BF_Enemy_Skullstep>& body) {
  auto leg = MakeEntity<BF_Enemy_Skullstep_Leg>(body);
  // On the body until its first update: a leg left at the map origin would feel that corner's
  // tiles in its first collision pass and push the body.
  leg->x = leg->prevX = body->x;
  leg->y = leg->prevY = body->y;
  HostSpawn(body, leg);
  return leg;
}

void BF_Enemy_Skullstep_Leg::Update() {
  const std::shared_ptr<BF_Enemy_Skullstep> b = body.lock();
  // A body that no longer exists lets the leg vanish silently; one that is still held but dead
  // gives a puff of smoke as well.
  if (!b) {
    Remove();
    return;
  }
  if (!b->alive) {
    SpawnSmokeBurst(weak_from_this().lock(), x, y, 4);
    Remove();
    return;
  }
  if (legState == 0) {
    legState = 1;
    radius = 10;
  }
  // The contact is from the leg's previous update. The push is written straight into the body, and
  // its vy and vx are clamped in the body's next update.
  if (collision.blockedBottom) {
    b->y -= 2.0f;
    b->vy -= 0.5f;
    b->vx += b->direction == 1 ? 0.25f : -0.25f;
  }
  const float r = float(radius);
  // 255 units make a full turn, so the body's step of 6 is about 8.5 degrees. The previous
  // position uses the body's previous place and phase, so that the leg is drawn moving in step
  // with it.
  const float a = float(phaseOffset + b->prevPhase) * 360.0f / 255.0f * kRadiansPerDegree;
  prevX = b->prevX + std::cos(a) * r;
  prevY = b->prevY + std::sin(a) * r;
  const float c = float(phaseOffset + b->phase) * 360.0f / 255.0f * kRadiansPerDegree;
  x = b->x + std::cos(c) * r;
  y = b->y + std::sin(c) * r;
  // The place on the circle is worked out anew on each update, so a correction made by the
  // collision does not add up; what counts is the floor contact it leaves for the next update.
  Entity::ClearContacts();
  Entity::CollideWithMap();
  Entity::ApplySlope();
  direction = b->direction;
  // The double modulo brings negative phases into 0 to 255: with offset 0, phase -6 gives 250 and
  // frame 1, while phase -200 gives 56 and frame 0.
  const int s = (phaseOffset % 256 + 256) % 256 + (b->phase % 256 + 256) % 256;
  frame = (s < 20 || s > 108) ? 1 : 0;
  animation = direction == 1 ? L"ls_skullstep_leg_r" : L"ls_skullstep_leg_l";
}

bool BF_Enemy_Skullstep_Leg::TakeDamage(std::weak_ptr<Entity>, int damage, float angle, bool, int,
                                        float b, float, int& dealt) {
  static constexpr EnemyDamageRow kRow{L"BF_070_expl_small", 8, L"BF_052_enemy_hurt_big"};
  return EnemyTakeDamage(*this, kRow, damage, angle, b, dealt);
}

void BF_Enemy_Skullstep_Leg::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                       bool& flag, int& a, float& b, float& c) {
  ContactAttack(kSkullContactDamage, victim, damage, angle, flag, a, b, c);
}

// ---- Skeleton ---------------------------------------------------------------------------------

BF_Enemy_Skeleton::BF_Enemy_Skeleton() { InitSkull(*this, 40, 20, 8.0f, 13.0f, 8.0f, 8.0f); }

void BF_Enemy_Skeleton::OnAdded(std::weak_ptr<Entity> self) {
  AttachStates(self, splashState);
  Entity::OnAdded(std::move(self));
}

void BF_Enemy_Skeleton::SetAction(int, int newDirection) {
  SetFacingAnimation(*this, newDirection, L"ls_skeleton_l", L"ls_skeleton_r");
}

void BF_Enemy_Skeleton::Update() {
  StepStates(splashState);
  const std::shared_ptr<Entity> t = LockNearestTarget(*this);
  // The leash: 352 px aside, 160 up, 64 down.
  if (t && (t->x < x - 352.0f || t->x > x + 352.0f || t->y < y - 160.0f || t->y > y + 64.0f)) {
    state = 0;
  }
  if (state == 0) {
    state = 1;
    vx = 0.0f;
  }
  // Falls through to state 11 in the same update, which therefore counts as the first of the five
  // before a jump.
  if (state == 10) {
    vx = 0.0f;
    state = 11;
    stateTimer = 0;
    frame = 0;
  }
  switch (state) {
    case 1:
      if (t && t->x > x - 320.0f && t->x < x + 320.0f && t->y > y - 160.0f && t->y < y + 64.0f) {
        state = 10;
      }
      if (collision.blockedBottom) frame = 0;
      break;
    case 11:
      // The timer goes on past 5 while the skeleton is in the air; it jumps as soon as a floor
      // contact is there.
      if (++stateTimer >= 5 && collision.blockedBottom) {
        state = 20;
        frame = 1;
        shotFired = false;
        // The remainder is 0 to 2, so the jump starts at -1, -2 or -3.
        vy = -float(win32::CrtRand() % 3 + 1);
        if (t) {
          float step = t->x > x ? 0.5f : -0.5f;
          if (hurtTimer > 0) step = -step;  // just hurt: away from the target
          vx += step;
        }
      }
      break;
    case 20:
      if (vy > 0.0f && !shotFired) {
        // Set before the sight test, so a blocked view uses up the shot of this jump instead of
        // delaying it until the view clears.
        shotFired = true;
        if (t && HostSightIsClear(*this, x / 16.0f, y / 16.0f, t->x / 16.0f, t->y / 16.0f)) {
          FireSkullBone(*this, *t);
        }
      }
      if (collision.blockedBottom) {
        // Going back to 10 makes the next update stop the skeleton and start a new wait, so the
        // jumps repeat until the leash breaks.
        state = 10;
        frame = 0;
      }
      break;
    default:
      break;
  }
  // At rest it keeps its facing; once active it turns to the target even in mid-air.
  if (t && state >= 10) FaceTarget(*this, *t);
  vy = std::min(vy + 0.099609375f, 2.998046875f);
  vx = std::clamp(vx, -2.998046875f, 2.998046875f);
  Entity::ClearContacts();
  Entity::Update();
  Entity::CollideWithMap();
  animation = direction == 1 ? L"ls_skeleton_r" : L"ls_skeleton_l";
}

bool BF_Enemy_Skeleton::TakeDamage(std::weak_ptr<Entity>, int damage, float angle, bool, int,
                                   float b, float, int& dealt) {
  static constexpr EnemyDamageRow kRow{L"BF_072_big_crash", 16, L"BF_054_enemy_hurt_cool"};
  return EnemyTakeDamage(*this, kRow, damage, angle, b, dealt);
}

void BF_Enemy_Skeleton::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                  bool& flag, int& a, float& b, float& c) {
  ContactAttack(EnemyAttackRows::kRedDemon, victim, damage, angle, flag, a, b, c);
}
