/*
 * Runs the paper, scissors and rock golems and the scissors blade as state machines, one step per
 * Update. A golem's Update steps its attached states, then offers `state` to StepSharedState,
 * which handles dormancy, waking, drop-in, landed and dead; the class's own attack switch runs
 * only when that declines. Each step ends by clearing contacts, moving and colliding, so the
 * contact flags a state reads are the ones the previous update left. Commands and SetAction change
 * `state` from outside, and TakeDamage sends a beaten golem to its dead state. `awake` gates both
 * taking and dealing damage.
 */
#include "entity/enemies/golems.h"

#include <algorithm>
#include <cmath>

#include "entity/enemies/enemy_common.h"
#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/pickups.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/host_services.h"
#include "entity/framework/pe_smog.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr int kGolemExp = 19;
constexpr int kGolemLightHit = 5;  // hits below this glance off (fourth value 0, not easy)
constexpr float kGolemDropGravity = 0.0625f;
constexpr float kGolemMaxFall = 2.998046875f;
constexpr float kGolemRumbleStep = 32.0f;

bool GolemEasyMode(const Entity& e) {
  return HostIsEasy(e);
}

std::shared_ptr<Entity> GolemSelf(Entity& e) { return e.weak_from_this().lock(); }

// vx := vx / 1.1 while |vx| > 0.001, else 0.
void GolemDrag(Entity& e) {
  if (std::fabs(e.vx) > 0.001f) {
    e.vx = e.vx / 1.1f;
  } else {
    e.vx = 0.0f;
  }
}

void GolemEndStep(Entity& e) {
  // The calls name Entity explicitly to bypass the virtual override; a plain Update() here would
  // re-enter the golem's own Update without end. Contacts are cleared before the move so that only
  // this step's collisions are seen by the next update.
  e.Entity::ClearContacts();
  e.Entity::Update();
  e.Entity::CollideWithMap();
  e.Entity::ApplySlope();
}

// The rumble of a golem moving along the floor: every 32 px the block sound and a smog puff
// flying backward.
void GolemRumble(Entity& e, float& distance) {
  distance += std::fabs(e.vx);
  if (distance > kGolemRumbleStep) {
    // Subtracting keeps the remainder: at 30 px a move of 5 gives 35, one puff, and 3 px already
    // counted toward the next.
    distance -= kGolemRumbleStep;
    PlayEntitySound(e, L"BF_107_block_move");
    SpawnSmog(GolemSelf(e), e.x, e.y, e.direction == 1 ? 180.0f : 0.0f);
  }
}

// The usual contact values of a golem with its own damage and strength.
void GolemAttack(int contactDamage, float contactStrength, const std::weak_ptr<Entity>& victim,
                 int& damage, float& angle, bool& flag, int& fourth, float& strength,
                 float& sixth) {
  ContactAttack(contactDamage, victim, damage, angle, flag, fourth, strength, sixth);
  // Written after ContactAttack, which is also handed `strength`, so that the golem's own value is
  // the one that stays.
  strength = contactStrength;
}

}  // namespace

// ---- Shared -----------------------------------------------------------------------------------

BF_Enemy_Golem::BF_Enemy_Golem(const wchar_t* animationName, int lifeValue, int guardByMotion,
                               Numbers numbers)
    : numbers_(numbers) {
  InitEnemy(*this, lifeValue, kGolemExp, 8.0f, 32.0f, 8.0f, 8.0f);
  animation = animationName;
  frame = 2;  // the dormant pose
  isProjectile = static_cast<uint8_t>(guardByMotion);
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  drawBefore = 1;
}

void BF_Enemy_Golem::OnAdded(std::weak_ptr<Entity> self) {
  // The difficulty is read once here, so a later change does not affect a golem already in the
  // room.
  easyMode = GolemEasyMode(*this);
  AttachStates(self, gravityState, splashState);
  Entity::OnAdded(self);
}

void BF_Enemy_Golem::Command(const std::wstring& name, int) {
  if (name == L"normal") {
    SetAction(GolemState::kDormant, 0);
  } else if (name == L"wake") {
    SetAction(GolemState::kWaking, 0);
  } else if (name == L"action") {
    // This command skips kWaking, the state that sets `awake`, so the flag is set here; otherwise
    // the golem would attack while neither taking nor dealing damage.
    awake = true;
    SetAction(GolemState::kAttack, 0);
  }
}

void BF_Enemy_Golem::SetAction(int action, int newDirection) {
  direction = newDirection;
  if (action >= 1000) {
    // Action 1060 starts a drop-in with dropTimer 60. Tiles and solids are switched off so the
    // golem can fall through the map. Old contacts are cleared because with action 1000 the timer
    // is already 0, and a leftover floor contact would count as a landing at once.
    state = numbers_.dropState;
    dropTimer = action - 1000;
    collision.collidesWithTiles = 0;
    collision.blockedBySolids = 0;
    Entity::ClearContacts();
    return;
  }
  state = action;
  // A dormant golem sits in the object group, and an attack started by command never passes
  // through kWaking, which would move it to the enemy group.
  if (action == GolemState::kAttack) group = kGroupEnemy;
}

bool BF_Enemy_Golem::TakeDamage(std::weak_ptr<Entity>, int damage, float angle, bool, int a,
                                float b, float, int& dealt) {
  if (!awake) return false;
  // The glancing rule comes before AcceptsHit, so a hit of 4 with `a` 0 reports true with nothing
  // dealt even while a scissors golem is in the air, where a hit of 5 is refused with false.
  if (!easyMode && a == 0 && damage < kGolemLightHit) {
    dealt = 0;
    return true;
  }
  if (!AcceptsHit()) return false;
  dealt = damage;
  hurtTimer = kEnemyHurtFrames;
  life -= damage;
  if (life < 1) {
    PlayEntitySound(*this, L"BF_071_little_crash");
    const std::shared_ptr<Entity> me = GolemSelf(*this);
    SpawnSmokeBurst(me, x, y, 8);
    life = 0;
    DropPickup(me, x, y, exp);
    // The golem stays in the room; leaving the living states is what ends its attacks, and the
    // zero life makes each GetAttack return early.
    state = numbers_.deadState;
    hitMemoryFrames = -1;
    attackRearmFrames = -1;
    attackArmed = 0;
  } else {
    PlayEntitySound(*this, L"BF_052_enemy_hurt_big");
  }
  // The angle is in degrees. The extra -1 on vy adds a small upward lift, so a level hit of
  // strength 2 at angle 0 gives vx 2 and vy -1. A killing hit pushes the golem too.
  if (b > 0.0f) {
    const float radians = angle * kRadiansPerDegree;
    vx = std::cos(radians) * b;
    vy = std::sin(radians) * b - 1.0f;
  }
  HostDamageNumber(*this, damage, x, y - 16.0f);
  return true;
}

bool BF_Enemy_Golem::StepSharedState() {
  // An if chain, because the drop, landed and dead numbers differ by class: 7 is landed for paper,
  // drop-in for scissors and the rock golem's own pause. A new state number must not collide with
  // the three held in numbers_.
  if (state == GolemState::kDormant) {
    group = kGroupObject;
  } else if (state == GolemState::kWaking) {
    SpawnWaterSmokeBurst(GolemSelf(*this), x, y, 3);
    state = GolemState::kStandingUp;
    awake = true;
    frame = 0;
    group = kGroupEnemy;
    // The timer falls by two per update, once in the class's Update and once in kStandingUp, so
    // 119 lasts 60 updates: after 59 it is 1, and the next takes it below zero.
    wakeTimer = 119;
  } else if (state == GolemState::kStandingUp) {
    --wakeTimer;
    if (wakeTimer <= 0) state = GolemState::kAttack;
  } else if (state == numbers_.dropState) {
    DropInStep();
  } else if (state == numbers_.landedState) {
    // stands until a command or an action moves it on
  } else if (state == numbers_.deadState) {
    DeadStep();
  } else {
    return false;
  }
  return true;
}

void BF_Enemy_Golem::DropInStep() {
  frame = 0;
  vy += kGolemDropGravity;
  // While the timer runs the golem passes through the map; solidity returns when it is 0, so the
  // timer must be long enough to clear whatever lies above the intended floor.
  if (dropTimer > 0) {
    --dropTimer;
    collision.collidesWithTiles = 0;
    collision.blockedBySolids = 0;
  } else {
    collision.collidesWithTiles = 1;
    collision.blockedBySolids = 1;
    if (collision.blockedBottom) {
      LandingPuffs();
      PlayEntitySound(*this, L"BF_026_quake");
      Quake();
      state = numbers_.landedState;
    }
  }
  vy = std::clamp(vy, -kGolemMaxFall, kGolemMaxFall);
}

void BF_Enemy_Golem::DeadStep() {
  frame = 1;
  // Lets the push of the killing hit die away instead of sliding the body on forever.
  GolemDrag(*this);
}

void BF_Enemy_Golem::LandingPuffs() {
  const std::shared_ptr<Entity> me = GolemSelf(*this);
  for (int i = 0; i < 4; ++i) {
    const std::shared_ptr<Entity> puff = BF_PeSmoke::Create();
    // Each puff starts within 12 px of the centre on both axes, drifts sideways at up to about
    // 0.67 and rises at 0 to 3 px per update.
    const float px = x + static_cast<float>(win32::CrtRand() % 25 - 12);
    const float py = y + static_cast<float>(win32::CrtRand() % 25 - 12);
    puff->vx = static_cast<float>(win32::CrtRand() % 683 - 341) / 512.0f;
    puff->vy = static_cast<float>(win32::CrtRand() % 1537 - 1536) / 512.0f;
    SpawnAt(me, puff, px, py);
  }
}

void BF_Enemy_Golem::Quake() {
  HostQuake(*this, 30, false);
}

// ---- Paper ------------------------------------------------------------------------------------

BF_Enemy_GolemPaper::BF_Enemy_GolemPaper()
    : BF_Enemy_Golem(L"ls_golem_paper", 60, 0,
                     {GolemState::kPaperDrop, GolemState::kPaperLanded, GolemState::kPaperDead}) {}

void BF_Enemy_GolemPaper::Update() {
  StepStates(gravityState, splashState);
  // This is one of the two countdowns that kStandingUp relies on; removing it would nearly double
  // the standing-up time.
  if (wakeTimer > 0) --wakeTimer;
  if (!StepSharedState()) {
    const float step = easyMode ? 0.0625f : 0.125f;
    const float top = easyMode ? 2.5f : 5.0f;
    // Speeds up only toward `direction` and stops adding at `top`. From rest full speed takes 40
    // updates in both modes (5 / 0.125 and 2.5 / 0.0625); turning round at full speed takes 80.
    auto accelerate = [&] {
      if (direction == 1) {
        if (vx < top) vx += step;
      } else if (vx > -top) {
        vx -= step;
      }
    };
    switch (state) {
      case GolemState::kAttack:
        overrunTimer = 30;
        // With no target the state stays kAttack, and the search is repeated next update.
        if (const std::shared_ptr<Entity> t = LockNearestTarget(*this)) {
          direction = t->x > x ? 1 : 0;
          target = t;
          state = GolemState::kPaperCharge;
        }
        break;
      case GolemState::kPaperCharge: {
        const std::shared_ptr<Entity> t = target.lock();
        // The direction was fixed when the charge began, so this turns false once the golem has
        // passed the target. A target that no longer exists counts as passed, and the overrun then
        // runs out.
        const bool ahead = t && (direction == 1 ? x < t->x : x > t->x);
        if (ahead) {
          accelerate();
        } else if (overrunTimer > 0) {
          --overrunTimer;
          accelerate();
        } else {
          state = GolemState::kPaperBrake;
          restTimer = 60;
        }
        break;
      }
      case GolemState::kPaperBrake:
        if (restTimer > 0) {
          --restTimer;
        } else {
          state = GolemState::kAttack;
        }
        GolemDrag(*this);
        break;
      default:
        break;
    }
  }

  // From here on the code runs in every state, shared ones included, so a golem pushed into a wall
  // while dead or braking also bounces.
  GolemRumble(*this, rumbleDistance);
  const bool hitLeft = collision.blockedLeft != 0;
  const bool hitRight = collision.blockedRight != 0;
  if (hitLeft || hitRight) {
    // The sign is set rather than flipped, so touching the same wall two updates running cannot
    // send the golem back into it. The left wall wins if both sides touch. Turning `direction` too
    // makes a charge continue away from the wall.
    vx = hitLeft ? std::fabs(vx) : -std::fabs(vx);
    vy = -2.0f;
    direction = hitLeft ? 1 : 0;
    PlayEntitySound(*this, L"BF_071_little_crash");
    SpawnSmokeBurst(GolemSelf(*this), x, y, 8);
    Quake();
  }
  // The speed from before the collision is put back, so whatever the map collision does to vx
  // cannot spoil the bounce, which mirrors vx in the next update.
  const float keptVx = vx;
  Entity::ClearContacts();
  Entity::Update();
  Entity::CollideWithMap();
  vx = keptVx;
  Entity::ApplySlope();
}

void BF_Enemy_GolemPaper::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                    bool& flag, int& a, float& b, float& c) {
  if (!awake || life <= 0) return;
  // At vx 5 the result is damage 10 and strength 4; at the easy top speed of 2.5 it is damage 7
  // (7.5 truncated) and strength 2.5 halved to 1.25. While dormant or dead the outputs are left
  // untouched.
  const float speed = std::fabs(vx) / 5.0f;
  float strength = speed * 3.0f + 1.0f;
  if (easyMode) strength /= 2.0f;
  GolemAttack(static_cast<int>(speed * 5.0f + 5.0f), strength, victim, damage, angle, flag, a, b,
              c);
}

// ---- Scissors ---------------------------------------------------------------------------------

BF_Enemy_GolemScissors::BF_Enemy_GolemScissors()
    : BF_Enemy_Golem(L"ls_golem_scissors", 70, 1,
                     {GolemState::kScissorsDrop, GolemState::kScissorsLanded,
                      GolemState::kScissorsDead}) {}

void BF_Enemy_GolemScissors::Update() {
  StepStates(gravityState, splashState);
  if (wakeTimer > 0) --wakeTimer;
  if (!StepSharedState()) {
    // A blade's (or the golem's own) vx: the aim plus a random spread, in 1/512 px.
    auto scatter = [this](int aim) {
      // With aim 768 the normal result lies between -1.5 and 4.5, and the easy one between -1.125
      // and 1.875, so most throws go toward the target but some go the other way.
      if (easyMode) return static_cast<float>(aim / 4 + win32::CrtRand() % 1537 - 768) / 512.0f;
      return static_cast<float>(win32::CrtRand() % 3073 - 1536 + aim) / 512.0f;
    };
    switch (state) {
      case GolemState::kAttack: {
        SpawnSmogBurst(GolemSelf(*this), x, y, 4);
        animation = L"ls_golem_scissors_u";
        vy = 1.0f;
        const float scale = easyMode ? 0.25f : 0.5f;
        gravityState.scale = scale;
        gravityState.Step();
        // The take-off speed is written after the gravity step, so it replaces whatever that step
        // left in vy. The rise uses half the gravity scale of the fall set later.
        vy = easyMode ? -2.0f : -4.0f;
        gravityState.scale = scale;
        state = GolemState::kScissorsRising;
        break;
      }
      case GolemState::kScissorsRising: {
        // Waits for the top of the jump, where vy is no longer negative.
        if (vy < 0.0f) break;
        PlayEntitySound(*this, L"BF_106");
        const std::shared_ptr<Entity> me = GolemSelf(*this);
        SpawnSmogBurst(me, x, y, 4);
        animation = L"ls_golem_scissors_d";
        // Without a target the aim stays 0 and the spread is even to both sides.
        int aim = 0;
        if (const std::shared_ptr<Entity> t = LockNearestTarget(*this)) {
          aim = x > t->x ? -768 : 768;
        }
        const int blades = easyMode ? 2 : 4;
        for (int i = 0; i < blades; ++i) {
          BF_Enemy_GolemScissorsClone::Spawn(me, x, y, scatter(aim), 0.0f);
        }
        vy = 0.0f;
        // The golem draws its own random speed, so it lands apart from its blades.
        vx = scatter(aim);
        gravityState.scale = easyMode ? 0.5f : 1.0f;
        state = GolemState::kScissorsFalling;
        break;
      }
      case GolemState::kScissorsFalling:
        if (collision.blockedBottom) {
          SpawnSmogBurst(GolemSelf(*this), x, y, 4);
          animation = L"ls_golem_scissors";
          frame = 0;
          // Resting is the only state in which AcceptsHit lets damage through, so this timer is
          // also the player's opening: 40 updates, or 80 in easy mode.
          restTimer = easyMode ? 80 : 40;
          state = GolemState::kScissorsResting;
        }
        break;
      case GolemState::kScissorsResting:
        GolemDrag(*this);
        if (--restTimer <= 0) state = GolemState::kAttack;
        break;
      default:
        break;
    }
  }

  if (collision.blockedLeft) vx = std::fabs(vx);
  if (collision.blockedRight) vx = -std::fabs(vx);
  GolemEndStep(*this);
}

void BF_Enemy_GolemScissors::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                       bool& flag, int& a, float& b, float& c) {
  if (!awake || life <= 0) return;
  GolemAttack(vy > 0.0f ? 10 : 2, 1.0f, victim, damage, angle, flag, a, b, c);
}

// ---- Rock -------------------------------------------------------------------------------------

BF_Enemy_GolemRock::BF_Enemy_GolemRock()
    : BF_Enemy_Golem(L"ls_golem_rock", 120, 1,
                     {GolemState::kRockDrop, GolemState::kRockLanded, GolemState::kRockDead}) {}

void BF_Enemy_GolemRock::Command(const std::wstring& name, int value) {
  if (name == L"action2") {
    // Joins the cycle at the aiming step, so the golem rams first and rises only after it has
    // recovered. As with "action", `awake` must be set because waking is skipped.
    awake = true;
    SetAction(GolemState::kRockAim, 0);
    return;
  }
  BF_Enemy_Golem::Command(name, value);
}

void BF_Enemy_GolemRock::Update() {
  StepStates(splashState);  // gravity acts only on the dead body
  if (wakeTimer > 0) --wakeTimer;
  // A living rock golem sets vy itself in its rise, hover and slam; gravity there would pull it
  // out of the hover.
  if (state == GolemState::kRockDead) StepStates(gravityState);
  if (!StepSharedState()) {
    switch (state) {
      case GolemState::kAttack:
        // Both modes climb about 120 px if nothing is in the way: 30 updates at 4 or 60 at 2.
        riseTimer = easyMode ? 60 : 30;
        state = GolemState::kRockRise;
        break;
      case GolemState::kRockRise:
        vy = easyMode ? -2.0f : -4.0f;
        if (riseTimer > 0) --riseTimer;
        if (riseTimer == 0) {
          // Hovers for 20 to 120 updates at most; coming within 4 px of the target ends it sooner.
          hoverTimer = win32::CrtRand() % 101 + 20;
          state = GolemState::kRockHover;
          // An earlier target is kept when none is found now, so the hover can still follow it.
          if (const std::shared_ptr<Entity> t = LockNearestTarget(*this)) target = t;
        }
        break;
      case GolemState::kRockHover: {
        vy = 0.0f;
        if (hoverTimer < 1) {
          state = GolemState::kRockStop;
          break;
        }
        --hoverTimer;
        if (const std::shared_ptr<Entity> t = target.lock()) {
          const float speed = easyMode ? 2.0f : 4.0f;
          vx = t->x > x ? speed : -speed;
          // The window is 8 px wide and a step is at most 4, so the golem cannot jump over a
          // target that stands still.
          if (std::fabs(x - t->x) <= 4.0f) state = GolemState::kRockStop;
        } else {
          state = GolemState::kRockStop;
        }
        break;
      }
      case GolemState::kRockStop:
        // pauseTimer serves both pauses, which never overlap; each is loaded with 16 by the state
        // just before it.
        pauseTimer = 16;
        state = GolemState::kRockPause;
        vx = 0.0f;
        break;
      case GolemState::kRockPause:
        if (pauseTimer < 1) {
          state = GolemState::kRockSlam;
        } else {
          --pauseTimer;
        }
        break;
      case GolemState::kRockSlam:
        // The floor contact comes from the previous update, so the quake follows one update after
        // touchdown. Until then the slam speed is set afresh each time.
        if (collision.blockedBottom) {
          state = GolemState::kRockAim;
          LandingPuffs();
          PlayEntitySound(*this, L"BF_026_quake");
          Quake();
        } else {
          vy = easyMode ? 4.0f : 8.0f;
        }
        break;
      case GolemState::kRockAim:
        pauseTimer = 16;
        state = GolemState::kRockAimPause;
        if (const std::shared_ptr<Entity> t = LockNearestTarget(*this)) {
          target = t;
          // The direction is chosen once, before the pause, so a player who crosses over during
          // the pause is not followed by the ram.
          direction = x <= t->x ? 1 : 0;
        }
        break;
      case GolemState::kRockAimPause:
        if (pauseTimer > 0) {
          --pauseTimer;
        } else {
          state = GolemState::kRockRam;
        }
        break;
      case GolemState::kRockRam: {
        const float speed = easyMode ? 3.0f : 6.0f;
        vx = direction == 1 ? speed : -speed;
        // Only the side it runs toward counts, so a contact behind it does not end the ram. There
        // is no timer: the ram lasts until something blocks it.
        if (direction == 1 ? collision.blockedRight : collision.blockedLeft) {
          state = GolemState::kRockCrash;
        }
        GolemRumble(*this, rumbleDistance);
        break;
      }
      case GolemState::kRockCrash:
        // The crash effects have a state of their own that lasts one update, so they play once and
        // not throughout the recovery.
        PlayEntitySound(*this, L"BF_071_little_crash");
        SpawnSmokeBurst(GolemSelf(*this), x, y, 8);
        Quake();
        crashTimer = 30;
        state = GolemState::kRockRecover;
        break;
      case GolemState::kRockRecover:
        if (crashTimer < 1) {
          state = GolemState::kAttack;
        } else {
          --crashTimer;
        }
        break;
      default:
        break;
    }
  }
  GolemEndStep(*this);
}

void BF_Enemy_GolemRock::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                   bool& flag, int& a, float& b, float& c) {
  if (!awake || life <= 0) return;
  GolemAttack(10, easyMode ? 1.5f : 3.0f, victim, damage, angle, flag, a, b, c);
}

// ---- Scissors blade ---------------------------------------------------------------------------

BF_Enemy_GolemScissorsClone::BF_Enemy_GolemScissorsClone(
    const std::shared_ptr<Entity>& ownerEntity) {
  group = kGroupEnemy;
  owner = ownerEntity;
  sheet = kEnemySheet;
  animation = L"ls_golem_scissors_d";
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  collision.boxLeft = 8.0f;
  collision.boxTop = 16.0f;
  collision.boxRight = 8.0f;
  collision.boxBottom = 16.0f;
  drawBefore = 1;
  isProjectile = 1;  // guards judge it by its motion
}

std::shared_ptr<Entity> BF_Enemy_GolemScissorsClone::Spawn(
    const std::shared_ptr<Entity>& ownerEntity, float x, float y, float vx, float vy) {
  auto blade = MakeEntity<BF_Enemy_GolemScissorsClone>(ownerEntity);
  // Position and speed are set before SpawnChild hands the blade over, so it is never in the room
  // at the default place.
  blade->x = x;
  blade->y = y;
  blade->vx = vx;
  blade->vy = vy;
  SpawnChild(ownerEntity, blade);
  return blade;
}

void BF_Enemy_GolemScissorsClone::OnAdded(std::weak_ptr<Entity> self) {
  easyMode = GolemEasyMode(*this);
  AttachStates(self, gravityState, splashState);
  if (easyMode) gravityState.scale = 0.5f;
  Entity::OnAdded(self);
}

void BF_Enemy_GolemScissorsClone::Update() {
  StepStates(gravityState, splashState);
  if (collision.blockedLeft) vx = std::fabs(vx);
  if (collision.blockedRight) vx = -std::fabs(vx);
  // Landing is noticed one update after the contact. Remove() does not leave the method, so the
  // blade still finishes this step.
  if (collision.blockedBottom) {
    const std::shared_ptr<Entity> me = GolemSelf(*this);
    for (int i = 0; i < 2; ++i) {
      SpawnSmog(me, x, y, static_cast<float>(win32::CrtRand() % 361));
    }
    Remove();
  }
  // As with the paper golem, vx is kept across the collision so that the next update still has a
  // speed to mirror at a wall.
  const float keptVx = vx;
  Entity::ClearContacts();
  Entity::Update();
  Entity::CollideWithMap();
  vx = keptVx;
  Entity::ApplySlope();
  // Chosen after the step, so the picture matches the vertical speed the blade ends the update
  // with.
  animation = vy < 0.0f ? L"ls_golem_scissors_u" : L"ls_golem_scissors_d";
}

void BF_Enemy_GolemScissorsClone::GetAttack(std::weak_ptr<Entity> victim, int& damage,
                                            float& angle, bool& flag, int& a, float& b,
                                            float& c) {
  // There is no `awake` or life test here, so unlike a golem a blade can hurt from the moment it
  // exists.
  ContactAttack(EnemyAttackRows::kElectricCircle, victim, damage, angle, flag, a, b, c);
}
