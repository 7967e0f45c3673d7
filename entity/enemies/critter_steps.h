// The two critter machines, shared by the critter classes (each class owns its members; these
// templates step them). Internal to the critter sources.
#pragma once

#include <algorithm>
#include <cmath>

#include "entity/bosses/enemy_projectiles.h"
#include "entity/enemies/critters.h"
#include "entity/enemies/enemy_common.h"
#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/engine_service_table.h"
#include "platform/win32/crt_rand.h"

namespace critter {

inline constexpr float kStartDrop = 3.0f;  // every critter sinks 3 px in its first frame
inline constexpr int kWatchFrames = 8;     // frames of watching before it may crouch
inline constexpr int kCrouchFrames = 8;    // the leap comes when the counter passes this
// 1535 / 512, just under 3 px per frame.
inline constexpr float kLeapSpeed = 2.998046875f;
// Caps the fall of the hovering critters; the hopping ones fall through their gravity state
// instead.
inline constexpr float kMaxFall = 2.998046875f;

// Strictly inside (x - halfWidth, x + halfWidth) x (y - above, y + below).
inline bool Within(const Entity& self, const Entity& t, float halfWidth, float above, float below) {
  return t.x > self.x - halfWidth && t.x < self.x + halfWidth && t.y > self.y - above &&
         t.y < self.y + below;
}

// What tells the hovering critters apart.
struct HoverTuning {
  // The crouch area only changes the pose, while the leap area starts the attack. In the three
  // tunings the first is at least as large as the second, so the crouch can serve as a warning.
  float crouchHalfWidth, crouchAbove, crouchBelow;
  float leapHalfWidth, leapAbove, leapBelow;
  bool hurtLeapsWithoutTarget;
  float leapVy;
  const wchar_t* leapSound;
  float leapVx;                // 0: straight up
  float hoverStartVy;          // hovering starts once vy passes this
  bool hoverFacesOnlyIfRight;  // facing while hovering: target x > x (else x <= target x)
  int hoverFrames;             // the hover ends when the counter passes this
  int dropDamage;
  bool halveVxOnDrop;
  const wchar_t* wingSound;
  bool groundPush;  // touching ground while hovering pushes up at 1 px per frame
  bool shoots;
  bool steerTowardTarget;  // vx drifts toward the target while hovering
  float fallAcceleration;
  const wchar_t* landSound;
  bool quakeOnLanding;
  bool poseAnimation;  // one animation per facing, the pose as its frame
};

// clang-format off
inline constexpr HoverTuning kPurple{.crouchHalfWidth = 96, .crouchAbove = 96, .crouchBelow = 32,
                                     .leapHalfWidth = 48, .leapAbove = 96, .leapBelow = 32,
                                     .hurtLeapsWithoutTarget = false,
                                     .leapVy = -kLeapSpeed, .leapSound = L"BF_030_critter_jump",
                                     .leapVx = 0.0f, .hoverStartVy = 0.5f,
                                     .hoverFacesOnlyIfRight = true, .hoverFrames = 60,
                                     .dropDamage = 3, .halveVxOnDrop = false,
                                     .wingSound = L"BF_109_critter_fly", .groundPush = true,
                                     .shoots = true, .steerTowardTarget = false,
                                     .fallAcceleration = 0.0625f, .landSound = L"BF_023_thud",
                                     .quakeOnLanding = false, .poseAnimation = false};
inline constexpr HoverTuning kFlying{.crouchHalfWidth = 128, .crouchAbove = 128, .crouchBelow = 48,
                                     .leapHalfWidth = 96, .leapAbove = 96, .leapBelow = 48,
                                     .hurtLeapsWithoutTarget = true,
                                     .leapVy = -2.3984375f, .leapSound = L"BF_030_critter_jump",
                                     .leapVx = 0.5f, .hoverStartVy = 0.5f,
                                     .hoverFacesOnlyIfRight = false, .hoverFrames = 100,
                                     .dropDamage = 3, .halveVxOnDrop = true,
                                     .wingSound = L"BF_109_critter_fly", .groundPush = true,
                                     .shoots = false, .steerTowardTarget = true,
                                     .fallAcceleration = 0.125f, .landSound = L"BF_023_thud",
                                     .quakeOnLanding = false, .poseAnimation = false};
inline constexpr HoverTuning kPower{.crouchHalfWidth = 128, .crouchAbove = 128, .crouchBelow = 48,
                                    .leapHalfWidth = 96, .leapAbove = 96, .leapBelow = 48,
                                    .hurtLeapsWithoutTarget = true,
                                    .leapVy = -kLeapSpeed, .leapSound = L"BF_108",
                                    .leapVx = 0.5f, .hoverStartVy = 1.0f,
                                    .hoverFacesOnlyIfRight = false, .hoverFrames = 100,
                                    .dropDamage = 12, .halveVxOnDrop = true,
                                    .wingSound = L"BF_110", .groundPush = false,
                                    .shoots = false, .steerTowardTarget = true,
                                    .fallAcceleration = 0.0625f, .landSound = L"BF_026_quake",
                                    .quakeOnLanding = true, .poseAnimation = true};

// clang-format on
inline constexpr int kShotPeriod = 30;
// The purple critter hovers for up to 60 frames, so it shoots at counter 6 and 36, twice at most.
inline constexpr int kShotPhase = 6;
inline constexpr float kShotSpeed = 3.0f;
inline constexpr int kQuakeFrames = 30;

// One update of a hovering critter.
template <class C>
void StepHovering(C& c, const HoverTuning& k) {
  using namespace CritterHover;
  c.Entity::RemoveCarrierVelocity();
  // blockedBottom still holds the result of the last update here, so resist works only on a
  // critter that stood on something then.
  c.resist.active = c.collision.blockedBottom;
  StepStates(c.resist, c.splash);

  if (c.state == kStart) {
    c.y += kStartDrop;
    c.state = kWatching;
  }
  // Locked once and held for the whole update. It may be null, so each use below tests it first.
  const std::shared_ptr<Entity> target = LockNearestTarget(c);
  switch (c.state) {
    case kWatching:
      if (target) {
        // The counter stands still without a target. The step from 7 to 8 already meets the leap
        // test below, so a leap can be decided on the eighth frame.
        if (c.counter < kWatchFrames) {
          ++c.counter;
          c.pose = kStand;
        } else if (Within(c, *target, k.crouchHalfWidth, k.crouchAbove, k.crouchBelow)) {
          FaceTarget(c, *target);
          c.pose = kCrouch;
        } else {
          c.pose = kStand;
        }
        // A hit skips both the watching time and the leap area.
        if (c.hurtTimer > 0 || (c.counter >= kWatchFrames &&
                                Within(c, *target, k.leapHalfWidth, k.leapAbove, k.leapBelow))) {
          c.state = kCrouched;
          c.pose = kStand;
          c.counter = 0;
        }
      } else if (k.hurtLeapsWithoutTarget && c.hurtTimer > 0) {
        c.state = kCrouched;
        c.pose = kStand;
        c.counter = 0;
      }
      break;
    case kCrouched:
      // Counter 0 was set on entry, so the leap comes on the ninth update in this state.
      if (++c.counter > kCrouchFrames) {
        c.state = kRising;
        c.pose = kLeap;
        c.vy = k.leapVy;
        PlayEntitySound(c, k.leapSound);
        // Must come before vx is set, since the sign of vx is taken from the facing.
        if (target) FaceTarget(c, *target);
        if (k.leapVx != 0.0f) c.vx = c.direction == 1 ? k.leapVx : -k.leapVx;
      }
      break;
    case kRising:
      // Waits until the critter has passed its peak and sinks again. With nothing else changing
      // vy, kFlying goes from -2.398 to 0.602 in 24 steps of 0.125. hoverY is thus a little below
      // the peak.
      if (c.vy > k.hoverStartVy) {
        c.hoverY = c.y;
        c.state = kHovering;
        c.pose = kWing1;
        c.counter = 0;
      }
      break;
    case kHovering: {
      if (target) {
        if (k.hoverFacesOnlyIfRight) {
          c.direction = target->x > c.x ? 1 : 0;
        } else {
          FaceTarget(c, *target);
        }
      }
      ++c.counter;
      const EntityCollision& m = c.collision;
      // A wall, a ceiling or the time limit ends the hover. The drop damage applies from here
      // until the landing, and the break leaves out the wing sound, the shot and the wing pose for
      // this frame.
      if (m.blockedLeft || m.blockedRight || m.blockedTop || c.counter > k.hoverFrames) {
        c.contactDamage = k.dropDamage;
        c.state = kDropping;
        c.pose = kLeap;
        if (k.halveVxOnDrop) c.vx *= 0.5f;
        break;
      }
      if (c.counter % 4 == 1) PlayEntitySound(c, k.wingSound);
      if (k.groundPush && m.blockedBottom) c.vy = -1.0f;
      if (k.shoots && c.counter % kShotPeriod == kShotPhase && target) {
        // The spread is -6 .. 6 degrees. Cosine and sine of the same angle keep the shot at 3 px
        // per frame whatever its direction.
        const float aim = AimDegrees(target->x - c.x, target->y - c.y) +
                          static_cast<float>(win32::CrtRand() % 13 - 6);
        const float radians = aim * kRadiansPerDegree;
        BF_AmCritterPurple::Spawn(c.weak_from_this().lock(), c.x, c.y,
                                  std::cos(radians) * kShotSpeed, std::sin(radians) * kShotSpeed);
        PlayEntitySound(c, L"BF_039_em_fire");
      }
      // With the limit at 0 and the timer reset to 0, the wing pose moves on every frame; a higher
      // limit would slow the beat.
      if (++c.poseTimer > 0) {
        c.poseTimer = 0;
        ++c.pose;
      }
      if (c.pose > kWing3) c.pose = kWing1;
      break;
    }
    case kDropping:
      if (c.collision.blockedBottom) {
        // Landing undoes the drop damage and restarts the watching time, so the next leap at a
        // target is again 8 frames off.
        c.contactDamage = 2;
        c.vx = 0.0f;
        c.counter = 0;
        c.state = kWatching;
        c.pose = kStand;
        PlayEntitySound(c, k.landSound);
        const EngineServiceTable* s = c.services;
        // Without a service table or its quake entry the landing goes on, just without the shake.
        if (k.quakeOnLanding && s != nullptr && s->SetCameraQuake != nullptr) {
          s->SetCameraQuake(s->GameContext, kQuakeFrames, false);
        }
      }
      break;
    default:
      break;
  }

  // Uses the state after the switch, so the frame that starts or ends the hover already gets the
  // matching motion. At exactly hoverY the push is downward, which keeps the bobbing going.
  if (c.state == kHovering) {
    c.vy += c.y > c.hoverY ? -0.03125f : 0.03125f;
    if (k.steerTowardTarget && target) c.vx += target->x > c.x ? 0.0625f : -0.0625f;
    c.vy = std::clamp(c.vy, -1.0f, 1.0f);
    c.vx = std::clamp(c.vx, -1.0f, 1.0f);
  } else {
    // Only the downward speed is capped; the upward speed of the leap passes through min
    // untouched.
    c.vy = std::min(c.vy + k.fallAcceleration, kMaxFall);
  }

  GroundStepTail(c);

  const bool right = c.direction == 1;
  if (k.poseAnimation) {
    c.animation = right ? L"ls_powercritter_r" : L"ls_powercritter_l";
    c.frame = c.pose;
  } else if (c.pose <= kCrouch) {
    // Relies on the order of the pose values: standing and crouching come first, then kLeap, then
    // the wing poses in a row from kWing1. A pose put between them would pick the wrong animation
    // or frame.
    c.animation = right ? L"ls_critter_stand_r" : L"ls_critter_stand_l";
    c.frame = c.pose;
  } else if (c.pose == kLeap) {
    c.animation = right ? L"ls_critter_jump_r" : L"ls_critter_jump_l";
    c.frame = 0;
  } else {
    c.animation = right ? L"ls_critter_fly_r" : L"ls_critter_fly_l";
    c.frame = c.pose - kWing1;
  }
}

// What tells the hopping critters apart.
struct HopTuning {
  float leapVx;           // H
  float crouchHalfWidth;  // AX
  float leapHalfWidth;    // JX
  float leapBelow;        // JY
};
inline constexpr HopTuning kLava{
    .leapVx = 1.0f, .crouchHalfWidth = 144, .leapHalfWidth = 96, .leapBelow = 96};
inline constexpr HopTuning kGreen{
    .leapVx = 0.5f, .crouchHalfWidth = 112, .leapHalfWidth = 48, .leapBelow = 48};
// Differs from kGreen only in the wider leap area, 64 px to each side instead of 48.
inline constexpr HopTuning kBlue{
    .leapVx = 0.5f, .crouchHalfWidth = 112, .leapHalfWidth = 64, .leapBelow = 48};
inline constexpr float kHopAboveBelow = 80.0f;

// One update of a hopping critter; `warmUp`, when given, delays its leaps at a target.
template <class C>
void StepHopping(C& c, const HopTuning& k, int* warmUp = nullptr, int warmUpFrames = 0) {
  using namespace CritterHop;
  c.Entity::RemoveCarrierVelocity();
  c.resist.active = c.collision.blockedBottom;
  StepStates(c.gravity, c.resist, c.splash);

  // The state at the start of the update is kept, so a critter that lands in this frame begins
  // watching only in the next, while one in kStart watches at once.
  const int s = c.state;
  switch (s) {
    case kStart:
      c.state = kWatching;
      c.y += kStartDrop;
      break;
    case kCrouched:
      if (++c.counter > kCrouchFrames) {
        c.state = kAirborne;
        c.frame = 2;
        c.vy = -kLeapSpeed;
        PlayEntitySound(c, L"BF_030_critter_jump");
        c.vx = c.direction == 1 ? k.leapVx : -k.leapVx;
      }
      break;
    case kAirborne:
      if (c.collision.blockedBottom) {
        c.state = kWatching;
        c.counter = 0;
        c.vx = 0.0f;
        c.frame = 0;
        PlayEntitySound(c, L"BF_023_thud");
      }
      break;
    default:
      break;
  }

  if (s == kStart || s == kWatching) {
    if (const std::shared_ptr<Entity> target = LockNearestTarget(c)) {
      FaceTarget(c, *target);
      bool leapTest = true;
      if (c.counter < kWatchFrames) {
        ++c.counter;
        // The leap test stays off until the counter reaches 8, and the frame that reaches it may
        // already leap.
        c.frame = 0;
        leapTest = c.counter >= kWatchFrames;
      } else {
        c.frame = Within(c, *target, k.crouchHalfWidth, kHopAboveBelow, kHopAboveBelow) ? 1 : 0;
      }
      // The warm-up blocks only leaps at a target. It grows below in watching frames, with or
      // without a target, and stands still in the air.
      if (warmUp != nullptr && *warmUp < warmUpFrames) leapTest = false;
      if (leapTest && Within(c, *target, k.leapHalfWidth, kHopAboveBelow, k.leapBelow)) {
        c.state = kCrouched;
        c.counter = 0;
        c.frame = 0;
      }
    }
    if (warmUp != nullptr && *warmUp < warmUpFrames) ++*warmUp;
    // Comes last so that a hit overrides the watching time, the warm-up and the lack of a target.
    if (c.hurtTimer > 0) {
      c.state = kCrouched;
      c.counter = 0;
      c.frame = 0;
    }
  }

  GroundStepTail(c);

  const bool right = c.direction == 1;
  // Chosen by contact with the ground rather than by state, so a critter that walks off an edge or
  // is still falling shows the jump animation.
  if (c.collision.blockedBottom) {
    c.animation = right ? L"ls_critter_stand_r" : L"ls_critter_stand_l";
  } else {
    c.animation = right ? L"ls_critter_jump_r" : L"ls_critter_jump_l";
  }
}

// The flags every critter sets at construction.
inline void InitCritter(Entity& e, int life, int exp, float boxLeft, float boxRight) {
  // The box reaches 4 px up and 5 px down for all critters; callers set only the sides.
  InitEnemy(e, life, exp, boxLeft, 4.0f, boxRight, 5.0f);
  e.collision.collidesWithTiles = 1;
  e.collision.blockedBySolids = 1;
  e.collision.solidToPlayers = 1;
  e.collision.wholeTileWater = 1;
  e.drawBefore = 1;
}

// Layers 0 to 4 are blue, green, flying, purple and lava; the constructors show one of them each.
inline constexpr int kColourLayers = 5;

// SetAction of the five coloured critters.
inline void CritterSetAction(Entity& e, int direction) {
  // The action is not passed on, so it cannot set the state; the step functions choose the
  // animation again on each update from the direction.
  SetFacingAnimation(e, direction, L"ls_critter_stand_l", L"ls_critter_stand_r");
}

}  // namespace critter
