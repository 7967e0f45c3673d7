/*
 * Drives four related enemies: a walker, a flier and two hoppers that differ only in their
 * animations and their shot. Each update steps the splash state, then runs either the living state
 * machine or, at life 0, the shared dying sequence, limits the vertical speed and finishes with
 * the same move-and-collide step. Because that step comes last, the state machines read the
 * contacts of the previous update. Taking damage only changes life, speed and the state variable;
 * the next update picks the dying state up from there. The sequence ends by removing the enemy.
 */
#include "entity/enemies/gaudis.h"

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

constexpr const wchar_t* kPlainLeft = L"ls_gaudi_l";
constexpr const wchar_t* kPlainRight = L"ls_gaudi_r";
constexpr float kShotSpeed = 3.0f;

void InitGaudi(Entity& e, int exp) {
  InitEnemy(e, 15, exp, 8.0f, 11.0f, 8.0f, 8.0f);
  e.collision.collidesWithTiles = 1;
  e.collision.blockedBySolids = 1;
}

bool CentreInView(const Entity& e) {
  return HostIsPointInView(e, e.x, e.y);
}

// Keeps walkers that are out of view from being heard as they jump and land.
void SoundInView(const Entity& e, const wchar_t* name) {
  if (CentreInView(e)) PlayEntitySound(e, name);
}

void SetAnimation(Entity& e, const wchar_t* left, const wchar_t* right) {
  e.animation = e.direction == 1 ? right : left;
}

// The order matters: contacts are cleared first, so that after the collision they describe this
// move alone. The Entity:: qualifier on Update is essential, because a plain virtual call would
// run the derived Update, which calls this function again, without end.
void EndStep(Entity& e) {
  e.Entity::ClearContacts();
  e.Entity::Update();
  e.Entity::CollideWithMap();
  e.Entity::ApplySlope();
}

// The aim toward `target` with the scatter of rand() % 13 - 6 degrees.
float ScatteredAim(const Entity& self, const Entity& target) {
  return AimDegrees(target.x - self.x, target.y - self.y) +
         static_cast<float>(win32::CrtRand() % 13 - 6);
}

// The dying sequence of every gaudi (life 0), ending with smoke, pick-ups and removal once it
// has lain on the ground for 51 frames.
template <class G>
void StepDying(G& g) {
  // Needs a G with its own state, animTimer and stateTimer, which is why this is a template and
  // not a function on Entity. A hit that brings life to 0 must have set kDyingStart, or no case
  // here would match and the body would never be removed.
  switch (g.state) {
    case GaudiState::kDyingStart:
      g.state = GaudiState::kDyingFall;
      g.frame = 9;
      // Replaces any knock-back from the last hit with a small hop in the direction it faces.
      g.vy = -1.0f;
      g.vx = g.direction == 1 ? 0.5f : -0.5f;
      PlayEntitySound(g, L"BF_053_enemy_hurt_small");
      break;
    case GaudiState::kDyingFall:
      if (g.collision.blockedBottom) {
        g.frame = 10;
        g.state = GaudiState::kDyingGround;
        g.animTimer = 0;
        g.stateTimer = 0;
      }
      break;
    case GaudiState::kDyingGround:
      // Friction while it slides: 0.5 becomes about 0.44, then about 0.40.
      g.vx = g.vx * 8.0f / 9.0f;
      if (++g.animTimer > 3) {
        g.animTimer = 0;
        if (++g.frame > 11) g.frame = 10;
      }
      if (++g.stateTimer > 50) {
        PlayEntitySound(g, L"BF_071_little_crash");
        const std::shared_ptr<Entity> me = g.weak_from_this().lock();
        SpawnSmokeBurst(me, g.x, g.y, 8);
        DropPickup(me, g.x, g.y, g.exp);
        // The caller still limits the speed, moves and animates `g` after this, so the object has
        // to outlive the rest of the update.
        g.Remove();
      }
      break;
    default:
      break;
  }
  g.vy += 0.0625f;
}

// The hoppers' shot: armoured from the centre, missile from 8 px ahead and 3 px up; both aimed
// from the centre.
void FireArmoured(Entity& g, float aim) {
  const float r = aim * kRadiansPerDegree;
  BF_AmGaudiArmouredProjectile::Spawn(g.weak_from_this().lock(), g.x, g.y,
                                      kShotSpeed * std::cos(r), kShotSpeed * std::sin(r));
}
void FireMissile(Entity& g, float aim) {
  // The shot starts beside the body but keeps the angle measured from the centre, so its path runs
  // parallel to the line of aim.
  const float r = aim * kRadiansPerDegree;
  BF_AmMissile::Spawn(g.weak_from_this().lock(), g.direction == 1 ? g.x + 8.0f : g.x - 8.0f,
                      g.y - 3.0f, kShotSpeed * std::cos(r), kShotSpeed * std::sin(r));
}

// One update of a hopper (armoured or missile).
template <class G>
void StepHopper(G& g, const wchar_t* left, const wchar_t* right, void (*fire)(Entity&, float)) {
  // The living half is a cycle of idle, crouch, hop and landing. G supplies the timers, homeX and
  // hopCount; `fire` takes a plain Entity, so each hopper can pass its own shot function.
  StepStates(g.splashState);
  if (g.life > 0) {
    if (g.state == GaudiState::kStart) {
      g.homeX = g.x;
      g.state = GaudiState::kIdle;
    }
    // Hops always head for the starting x. Exactly at home this gives -1, so the hopper goes left
    // first and returns on a later hop, which keeps it near where it began.
    const float towardHome = g.homeX > g.x ? 1.0f : -1.0f;
    switch (g.state) {
      case GaudiState::kIdle:
        g.frame = 0;
        g.vx = 0.0f;
        // After five updates stateTimer stays at 5, and the hopper looks for a target on every
        // update until one is in range.
        if (g.stateTimer < 5) {
          ++g.stateTimer;
        } else if (const std::shared_ptr<Entity> t = LockNearestTarget(g)) {
          if (std::fabs(t->x - g.x) < 384.0f && std::fabs(t->y - g.y) < 160.0f) {
            g.state = GaudiState::kHopCrouch;
            g.stateTimer = 0;
            g.frame = 1;
          }
        }
        break;
      case GaudiState::kHopCrouch:
        if (++g.stateTimer <= 3) break;
        ++g.hopCount;
        PlayEntitySound(g, L"BF_030_critter_jump");
        // Two small hops, then a high jump. Resetting hopCount here starts the next round of
        // three.
        if (g.hopCount == 3) {
          // The shots are timed from the launch, so the crouch's count must not carry over into
          // the jump. The small hop leaves the timer alone because nothing reads it before landing
          // resets it.
          g.stateTimer = 0;
          g.hopCount = 0;
          g.state = GaudiState::kHighJump;
          g.frame = 2;
          g.vy = -3.0f;
          g.vx = 0.25f * towardHome;
        } else {
          g.state = GaudiState::kSmallHop;
          g.frame = 2;
          g.vy = -1.0f;
          g.vx = towardHome;
        }
        break;
      case GaudiState::kSmallHop:
      case GaudiState::kHighJump:
        ++g.stateTimer;
        if (g.state == GaudiState::kHighJump) {
          // Up to two shots per high jump, ten updates apart, and none after a landing. The firing
          // frame is shown from 30 to 34 and from 40 to 44, even when there is no target and
          // nothing is fired.
          if (g.stateTimer == 30 || g.stateTimer == 40) {
            if (const std::shared_ptr<Entity> t = LockNearestTarget(g)) {
              fire(g, ScatteredAim(g, *t));
              PlayEntitySound(g, L"BF_039_em_fire");
            }
            g.frame = 3;
          } else if (g.stateTimer == 35 || g.stateTimer == 45) {
            g.frame = 2;
          }
        }
        // These contacts come from the move that followed the launch, not from the floor it
        // crouched on.
        if (g.collision.blockedBottom) {
          PlayEntitySound(g, L"BF_023_thud");
          g.frame = 1;
          g.state = GaudiState::kHopLanding;
          g.stateTimer = 0;
        }
        break;
      case GaudiState::kHopLanding:
        // Keeps 7/8 of the speed per update: over the four landing updates 1.0 falls to about
        // 0.59, and idle then sets it to 0.
        g.vx = g.vx * 7.0f * 0.125f;
        if (++g.stateTimer > 3) {
          g.frame = 0;
          g.state = GaudiState::kIdle;
          g.stateTimer = 0;
        }
        break;
      default:
        break;
    }
    g.vy += 0.099609375f;
    if (const std::shared_ptr<Entity> t = LockNearestTarget(g)) FaceTarget(g, *t);
    SetAnimation(g, left, right);
  } else {
    StepDying(g);
  }
  // Limits both directions, so it also caps the launch of the high jump and any upward knock-back.
  g.vy = std::clamp(g.vy, -kGaudiMaxFall, kGaudiMaxFall);
  EndStep(g);
  // The dying frames 9 to 11 are shown from the plain animations for both hoppers, whatever they
  // wore while alive.
  if (g.life <= 0) SetAnimation(g, kPlainLeft, kPlainRight);
}

}  // namespace

// ---- Shared pieces ----------------------------------------------------------------------------

bool gaudi::TakeDamage(Entity& self, int& state, int damage, float angle, float strength,
                       int& dealt) {
  // A dying gaudi refuses hits, so kDyingStart is set once and the sequence cannot restart. On
  // this return `dealt` keeps the value the caller gave it.
  if (self.life <= 0 || damage == 0) return false;
  // Reports the whole damage, not the life actually lost: 10 against a life of 3 reports 10.
  dealt = damage;
  self.hurtTimer = kEnemyHurtFrames;
  self.life -= damage;
  PlayEntitySound(self, L"BF_054_enemy_hurt_cool");
  if (self.life < 1) {
    self.life = 0;
    state = GaudiState::kDyingStart;
  }
  // The extra -1.0 lifts the target off the ground: angle 0 with strength 2 gives vx 2 and vy -1.
  // A strength of 0 leaves its motion untouched.
  if (strength > 0.0f) {
    const float radians = angle * kRadiansPerDegree;
    self.vx = std::cos(radians) * strength;
    self.vy = std::sin(radians) * strength - 1.0f;
  }
  HostDamageNumber(self, damage, self.x, self.y - 16.0f);
  return true;
}

void gaudi::GetAttack(const Entity& self, int contactDamage, const std::weak_ptr<Entity>& victim,
                      int& damage, float& angle, bool& flag, int& fourth, float& strength,
                      float& sixth) {
  // A dying body does no contact damage; the outputs keep the caller's values.
  if (self.life <= 0) return;
  ContactAttack(contactDamage, victim, damage, angle, flag, fourth, strength, sixth);
}

// ---- Walker -----------------------------------------------------------------------------------

BF_Enemy_Gaudi::BF_Enemy_Gaudi() { InitGaudi(*this, 8); }

void BF_Enemy_Gaudi::OnAdded(std::weak_ptr<Entity> self) {
  AttachStates(self, splashState);
  Entity::OnAdded(std::move(self));
}

void BF_Enemy_Gaudi::SetAction(int, int newDirection) {
  SetFacingAnimation(*this, newDirection, kPlainLeft, kPlainRight);
}

void BF_Enemy_Gaudi::Update() {
  StepStates(splashState);
  if (life > 0) {
    if (state == GaudiState::kStart) {
      state = GaudiState::kIdle;
      vx = 0.0f;
      frame = 0;
    }
    // Handled before the switch, so the first walking step happens in this same update. The walk
    // is drawn at 25 to 100 updates long.
    if (state == GaudiState::kWalkStart) {
      state = GaudiState::kWalk;
      stateTimer = win32::CrtRand() % 76 + 25;
      frame = 2;
      animTimer = 0;
    }
    switch (state) {
      case GaudiState::kIdle:
        if (win32::CrtRand() % 101 == 1) {
          state = GaudiState::kCrouch;
          frame = 1;
          stateTimer = 0;
        }
        if (win32::CrtRand() % 101 == 1) direction = direction == 1 ? 0 : 1;
        // The three rolls are independent, and this one comes last, so it wins over a crouch begun
        // in the same update.
        if (win32::CrtRand() % 101 == 1) state = GaudiState::kWalkStart;
        break;
      case GaudiState::kCrouch:
        if (++stateTimer > 20) {
          state = GaudiState::kIdle;
          frame = 0;
        }
        break;
      case GaudiState::kWalk:
        if (++animTimer > 3) {
          animTimer = 0;
          if (++frame > 5) frame = 2;
        }
        vx = direction == 1 ? 1.0f : -1.0f;
        if (stateTimer != 0) {
          --stateTimer;
        } else {
          state = GaudiState::kIdle;
          frame = 0;
          vx = 0.0f;
        }
        // Checked after the timer, so touching a wall starts the jump even in the update in which
        // the walk would have ended.
        if (collision.blockedLeft || collision.blockedRight) {
          frame = 2;
          vy = -kGaudiMaxFall;
          state = GaudiState::kWallJump;
          SoundInView(*this, L"BF_030_critter_jump");
        }
        break;
      case GaudiState::kWallJump:
        if (collision.blockedLeft || collision.blockedRight) {
          // It keeps pressing forward to clear the wall's top. On the eleventh update in a row
          // with contact it gives up and turns round; an update without contact starts the count
          // again.
          if (++wallBumps > 10) direction = direction == 1 ? 0 : 1;
        } else {
          wallBumps = 0;
        }
        vx = direction == 1 ? 0.5f : -0.5f;
        if (collision.blockedBottom) {
          state = GaudiState::kLanded;
          frame = 20;
          stateTimer = 0;
          vx = 0.0f;
          SoundInView(*this, L"BF_023_thud");
        }
        break;
      case GaudiState::kLanded:
        if (++stateTimer > 10) {
          state = GaudiState::kIdle;
          frame = 0;
        }
        break;
      default:
        break;
    }
    vy += 0.125f;
  } else {
    StepDying(*this);
  }
  // Limits only the fall; rising speed passes through unchanged.
  vy = std::min(vy, kGaudiMaxFall);
  EndStep(*this);
  SetAnimation(*this, kPlainLeft, kPlainRight);
}

bool BF_Enemy_Gaudi::TakeDamage(std::weak_ptr<Entity>, int damage, float angle, bool, int,
                                float b, float, int& dealt) {
  return gaudi::TakeDamage(*this, state, damage, angle, b, dealt);
}

void BF_Enemy_Gaudi::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                               bool& flag, int& a, float& b, float& c) {
  gaudi::GetAttack(*this, 8, victim, damage, angle, flag, a, b, c);
}

// ---- Flier ------------------------------------------------------------------------------------

BF_Enemy_GaudiFly::BF_Enemy_GaudiFly() { InitGaudi(*this, 8); }

void BF_Enemy_GaudiFly::OnAdded(std::weak_ptr<Entity> self) {
  AttachStates(self, splashState);
  Entity::OnAdded(std::move(self));
}

void BF_Enemy_GaudiFly::SetAction(int, int newDirection) {
  SetFacingAnimation(*this, newDirection, kPlainLeft, kPlainRight);
  frame = 14;
}

namespace {

// The flier uses this for facing and for aiming, so it reacts only to targets it can see, while
// the hoppers take the nearest target through LockNearestTarget.
std::shared_ptr<Entity> NearestSeenTarget(const Entity& self) {
  return HostNearestVisibleGlobal(self, self.x, self.y);
}

}  // namespace

void BF_Enemy_GaudiFly::Update() {
  StepStates(splashState);
  if (life > 0) {
    if (state == GaudiState::kStart) {
      // Puts the flier at a random point of its swing, so that a group does not bob together.
      // Speed and offset are a quarter turn apart: an angle of 0 gives vx 1 with hoverX at x, and
      // 90 gives vx 0 with hoverX 8 px to the left.
      const float a = static_cast<float>(win32::CrtRand() % 361);
      vx = std::cos(a * kRadiansPerDegree);
      hoverX = x + 8.0f * std::cos((a + 90.0f) * kRadiansPerDegree);
      const float b = static_cast<float>(win32::CrtRand() % 361);
      vy = std::sin(b * kRadiansPerDegree);
      hoverY = y + 8.0f * std::sin((b + 90.0f) * kRadiansPerDegree);
      state = GaudiState::kHover;
      stateTimer = win32::CrtRand() % 81 + 70;
      frame = 14;
    }
    if (state == GaudiState::kHover) {
      if (++frame > 15) frame = 14;
      if (stateTimer != 0) {
        // Counts down to exactly 0, which is also the value that kAboutToFire needs to count up
        // from.
        --stateTimer;
      } else {
        state = GaudiState::kAboutToFire;
        frame = 18;
      }
    } else if (state == GaudiState::kAboutToFire) {
      if (++frame > 19) frame = 18;
      if (++stateTimer > 30) {
        // With no target in sight the shot is skipped, but the flier still goes back to hovering
        // with a fresh wait of 70 to 150 updates.
        if (const std::shared_ptr<Entity> t = NearestSeenTarget(*this)) {
          const float r = ScatteredAim(*this, *t) * kRadiansPerDegree;
          BF_AmGaudiProjectile::Spawn(weak_from_this().lock(), x, y, kShotSpeed * std::cos(r),
                                      kShotSpeed * std::sin(r));
          PlayEntitySound(*this, L"BF_039_em_fire");
        }
        state = GaudiState::kHover;
        stateTimer = win32::CrtRand() % 81 + 70;
        frame = 14;
        animTimer = 0;
      }
    }
    if (const std::shared_ptr<Entity> t = NearestSeenTarget(*this)) {
      direction = x <= t->x ? 1 : 0;
    }
    // A steady pull towards the hover point with no damping, so the flier keeps swinging round it,
    // and knock-back only widens the swing. Gravity acts on it only once it is dying.
    if (x > hoverX) {
      vx -= 0.03125f;
    } else if (x < hoverX) {
      vx += 0.03125f;
    }
    if (y > hoverY) {
      vy -= 0.03125f;
    } else if (y < hoverY) {
      vy += 0.03125f;
    }
  } else {
    StepDying(*this);
  }
  vy = std::min(vy, kGaudiMaxFall);
  EndStep(*this);
  SetAnimation(*this, kPlainLeft, kPlainRight);
}

bool BF_Enemy_GaudiFly::TakeDamage(std::weak_ptr<Entity>, int damage, float angle, bool, int,
                                   float b, float, int& dealt) {
  return gaudi::TakeDamage(*this, state, damage, angle, b, dealt);
}

void BF_Enemy_GaudiFly::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                  bool& flag, int& a, float& b, float& c) {
  gaudi::GetAttack(*this, 5, victim, damage, angle, flag, a, b, c);
}

// ---- Hoppers ----------------------------------------------------------------------------------

BF_Enemy_GaudiArmoured::BF_Enemy_GaudiArmoured() { InitGaudi(*this, 15); }

void BF_Enemy_GaudiArmoured::OnAdded(std::weak_ptr<Entity> self) {
  AttachStates(self, splashState);
  Entity::OnAdded(std::move(self));
}

void BF_Enemy_GaudiArmoured::SetAction(int, int newDirection) {
  SetFacingAnimation(*this, newDirection, L"ls_gaudi_armoured_l", L"ls_gaudi_armoured_r");
}

void BF_Enemy_GaudiArmoured::Update() {
  // These animations serve while it lives; StepHopper switches to the plain ones at life 0.
  StepHopper(*this, L"ls_gaudi_armoured_l", L"ls_gaudi_armoured_r", FireArmoured);
}

bool BF_Enemy_GaudiArmoured::TakeDamage(std::weak_ptr<Entity>, int damage, float angle, bool, int,
                                        float b, float, int& dealt) {
  return gaudi::TakeDamage(*this, state, damage, angle, b, dealt);
}

void BF_Enemy_GaudiArmoured::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                       bool& flag, int& a, float& b, float& c) {
  gaudi::GetAttack(*this, 5, victim, damage, angle, flag, a, b, c);
}

BF_Enemy_GaudiMissile::BF_Enemy_GaudiMissile() { InitGaudi(*this, 15); }

void BF_Enemy_GaudiMissile::OnAdded(std::weak_ptr<Entity> self) {
  AttachStates(self, splashState);
  Entity::OnAdded(std::move(self));
}

void BF_Enemy_GaudiMissile::SetAction(int, int newDirection) {
  SetFacingAnimation(*this, newDirection, L"ls_gaudi_missile_l", L"ls_gaudi_missile_r");
}

void BF_Enemy_GaudiMissile::Update() {
  // Shares every rule of movement and timing with the armoured hopper, so a change in StepHopper
  // affects both.
  StepHopper(*this, L"ls_gaudi_missile_l", L"ls_gaudi_missile_r", FireMissile);
}

bool BF_Enemy_GaudiMissile::TakeDamage(std::weak_ptr<Entity>, int damage, float angle, bool, int,
                                       float b, float, int& dealt) {
  return gaudi::TakeDamage(*this, state, damage, angle, b, dealt);
}

void BF_Enemy_GaudiMissile::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                      bool& flag, int& a, float& b, float& c) {
  gaudi::GetAttack(*this, 5, victim, damage, angle, flag, a, b, c);
}
