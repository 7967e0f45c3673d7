/*
 * Turns a swimming character's keys and analog input into horizontal speed, strokes and the choice
 * of the state it shows. SwimControl sets the gravity's pull and the friction's standing flag,
 * pushes vx toward a target and switches the exclusive state; SwimResist takes speed off again and
 * SwimJump sets vy. They meet in the owner's fields, so the control has to step before the stroke,
 * which reads the input word and jumpBlocked the control leaves behind.
 */
#include "entity/characters/states/swim_states.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

#include "entity/characters/states/quote_states.h"
#include "entity/characters/states/state_kit.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/host_services.h"
#include "entity/framework/my_char_entity.h"
#include "platform/win32/crt_rand.h"

#define SIX(p) {{{p "_l", p "_r"}, {p "_lu", p "_ru"}, {p "_ld", p "_rd"}}, 6}
#define TWO(p) {{{p "_l", p "_r"}, {nullptr, nullptr}, {nullptr, nullptr}}, 2}
#define NONE {{{nullptr, nullptr}, {nullptr, nullptr}, {nullptr, nullptr}}, 0}
// The prefix must be a wide literal: joined to the plain suffixes it makes the whole name wide, as
// in mc_jackfish_stand_lu.
#define SWIM_PROFILE(Name, prefix)                                                              \
  {StateKind::k##Name##Stand, StateKind::k##Name##Swim, StateKind::k##Name##FaceToBack,        \
   StateKind::k##Name##Hurt, SIX(prefix "stand"), SIX(prefix "swim"), TWO(prefix "back"),      \
   TWO(prefix "hurt")}

const SwimProfile kJackFishProfile = SWIM_PROFILE(JackFish, L"mc_jackfish_");
const SwimProfile kPuppyFishProfile = SWIM_PROFILE(PuppyFish, L"mc_puppyfish_");
const SwimProfile kSantaFishProfile = SWIM_PROFILE(SantaFish, L"mc_santafish_");

const LandProfile kFishWaterProfile = {
    StateKind::kNone, StateKind::kNone, StateKind::kNone, StateKind::kNone, StateKind::kNone,
    StateKind::kFishResist, StateKind::kFishJump, StateKind::kNone,
    NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE,
    nullptr, nullptr, nullptr, 0, 0, 0, 0};

#undef SWIM_PROFILE
#undef NONE
#undef TWO
#undef SIX

namespace {

using namespace state_kit;

// Gives null both for an owner that is gone and for one that is not a MyCharEntity.
std::shared_ptr<MyCharEntity> LockOwner(const std::weak_ptr<Entity>& owner) {
  return std::dynamic_pointer_cast<MyCharEntity>(owner.lock());
}


}  // namespace


// ---- control ----------------------------------------------------------------------------------

void SwimControl::SetInWater(uint8_t inWater) {
  topSpeed = inWater ? waterTopSpeed : normalTopSpeed;
  acceleration = inWater ? waterAcceleration : normalAcceleration;
}

void SwimControl::Step() {
  const std::shared_ptr<MyCharEntity> owned = LockOwner(owner);
  if (!owned) return;
  MyCharEntity& c = *owned;
  const SwimProfile& p = *profile_;
  const EntityCollision& col = c.collision;
  const bool onGround = col.blockedBottom != 0;

  // Tested on the real keys, before a lock clears the word: a jump key still held under the lock
  // keeps its block.
  if (!(c.inputBits & kJump)) c.jumpBlocked = 0;
  SwimResist* resist = StateOfKind<SwimResist>(c, StateKind::kFishResist);
  if (resist != nullptr) resist->standing = 1;
  // A locked keyboard reaches none of the states after this one.
  if (c.services != nullptr && c.services->IsPlayerInputLocked != nullptr &&
      c.services->IsPlayerInputLocked(c.services->EventRunnerContext)) {
    c.inputBits = 0;
    std::fill(std::begin(c.analogInput), std::end(c.analogInput), 0.0f);
  }
  const uint32_t in = c.inputBits;

  if ((in & kUp) || c.analogInput[kAnalogUp] < 0.0f) {
    if (TimersRunOut(c)) c.lookDirection = -1;
    c.inspecting = 0;
  } else if ((in & kDown) || c.analogInput[kAnalogDown] > 0.0f) {
    // On ground Down leaves the look as it is, because there the key starts an examine.
    if (TimersRunOut(c) && !onGround) c.lookDirection = 1;
  } else if (TimersRunOut(c)) {
    c.lookDirection = 0;
  }

  // Holding jump while rising cuts the pull to 0.4 of its value, 0.15625 to 0.0625, so the rise
  // lasts longer.
  if (BF_QuoteGravity* gravity = StateOfKind<BF_QuoteGravity>(c, StateKind::kQuoteGravity)) {
    gravity->current =
        (in & kJump) && c.vy < 0.0f ? gravity->acceleration * 0.4f : gravity->acceleration;
  }

  // One bump gives one sound: the latch is set again by a frame without ceiling contact.
  if (!col.blockedTop) {
    bonkLatch = 1;
  } else if (bonkLatch) {
    HostPlaySound(c, L"BF_003_quote_bonkhead");
    bonkLatch = 0;
    const float starY = c.y - col.boxTop;
    SpawnLittleStar(owned, c.x, starY);
    SpawnLittleStar(owned, c.x, starY);
  }

  if (TimersRunOut(c)) {
    SwimHorizontally(c, resist);
    if (in & kLeft) {
      c.direction = 0;
    } else if (in & kRight) {
      c.direction = 1;
    }
    if (in & kJump) c.inspecting = 0;
    // downLatch stops a held Down from starting a second examine; inspecting itself stays set
    // across frames until one of the tests in this method clears it.
    if ((in & kDown) && onGround && !downLatch) c.inspecting = 1;
    const bool standing = resist == nullptr || resist->standing;
    c.SwitchState(standing ? p.standKind : p.swimKind);
    if (!onGround) c.SwitchState(p.swimKind);
  }

  if (!(in & kDown)) downLatch = 0;
  bool examine = c.inspecting != 0;
  if ((resist != nullptr && !resist->standing) || (in & kAttackOrSkill)) examine = false;
  if (c.cancelCheck) {
    c.cancelCheck = 0;
    examine = false;
  }
  if (!onGround) {
    c.inspecting = 0;
    c.checkActive = 0;
  } else if (examine) {
    c.SwitchState(p.faceToBackKind);
    c.checkActive = 1;
    downLatch = 1;
  } else {
    c.inspecting = 0;
    c.checkActive = 0;
  }
}

// Pushes vx toward the target by one acceleration step without passing it. Analog input scales the
// target: -0.5 at a top speed of 1.5859375 aims for -0.79296875.
void SwimControl::SwimHorizontally(MyCharEntity& c, SwimResist* resist) {
  const EntityCollision& col = c.collision;
  const uint32_t in = c.inputBits;
  const float analogLeft = c.analogInput[kAnalogLeft];
  const float analogRight = c.analogInput[kAnalogRight];
  if ((in & kLeft) || analogLeft < 0.0f) {
    if (resist != nullptr) resist->standing = 0;
    float target = -topSpeed;
    if (analogLeft < 0.0f) target *= -analogLeft;
    if (c.vx > target) {
      // Against a wall the speed restarts from half the target, so it cannot build up: at full
      // input it becomes -0.79296875 - 0.166015625 = -0.958984375.
      if (col.blockedLeft) c.vx = target * 0.5f;
      c.vx = std::max(c.vx - acceleration, target);
      c.animationSpeed = std::fabs(c.vx) / std::fabs(topSpeed);
      return;
    }
  } else if ((in & kRight) || analogRight > 0.0f) {
    if (resist != nullptr) resist->standing = 0;
    float target = topSpeed;
    if (analogRight > 0.0f) target *= analogRight;
    if (c.vx < target) {
      if (col.blockedRight) c.vx = target * 0.5f;
      c.vx = std::min(c.vx + acceleration, target);
      c.animationSpeed = std::fabs(c.vx) / std::fabs(topSpeed);
      return;
    }
  }
  // Also reached at or beyond the target speed, as when light analog input follows full speed: no
  // push is added and friction slows the form.
  const EntityState* swim = StateOfKind<EntityState>(c, profile_->swimKind);
  if (swim != nullptr && swim->enabled) c.frame = 0;
  c.animationSpeed = 0.0f;
}

// ---- friction ---------------------------------------------------------------------------------

void SwimResist::SetInWater(uint8_t inWater) { step = inWater ? waterStep : normalStep; }

// A speed within one step of 0 becomes exactly 0, so friction cannot swing it past: with the water
// step 0.0625 goes to 0.013671875, then to 0.
void SwimResist::Step() {
  const std::shared_ptr<Entity> e = owner.lock();
  if (!e) return;
  appliedStep = step;
  if (e->vx > step) {
    e->vx -= step;
  } else if (e->vx < -step) {
    e->vx += step;
  } else {
    e->vx = 0.0f;
  }
}

// ---- stroke -----------------------------------------------------------------------------------

void SwimJump::SetInWater(uint8_t inWater) { speed = inWater ? waterSpeed : normalSpeed; }

// A stroke needs both the counter run out and the key released since the last one. The fields
// start latched with the counter at 10, so a new form can stroke in its tenth step at the
// earliest, and a key held from the start does nothing.
void SwimJump::Step() {
  const std::shared_ptr<MyCharEntity> owned = LockOwner(owner);
  if (!owned) return;
  MyCharEntity& c = *owned;
  if (counter > 0) {
    if (c.animationSpeed == 0.0f) c.frame = 1;
    --counter;
    if (counter == 0) stroking = 0;
  } else {
    stroking = 0;
  }
  const bool pressed = (c.inputBits & kJump) != 0;
  if (!pressed) keyLatch = 0;
  const bool canStroke = c.collision.blockedBottom || c.collision.inWater;
  if (canStroke && c.action <= 0 && c.actionValue <= 0 && !stroking && pressed &&
      !c.jumpBlocked && !keyLatch) {
    c.vy = -speed;
    stroking = 1;
    keyLatch = 1;
    counter = cooldown;
    HostPlaySound(c, L"BF_fishjump");
    c.SwitchState(profile_->swimKind);
    c.action = 0;
  }
}

// ---- exclusive states -------------------------------------------------------------------------

void SwimStand::Step() {
  const std::shared_ptr<Entity> e = owner.lock();
  if (!e) return;
  SetAnimationByFacing(*e, profile_->stand);
  // Drawn in each step, also during a blink, so a running blink can start over at 8 frames.
  if (win32::CrtRand() % 121 == 10) blinkCounter = 8;
  if (blinkCounter >= 1) {
    --blinkCounter;
    e->frame = 1;
  } else {
    e->frame = 0;
  }
}

void SwimShow::Step() {
  const std::shared_ptr<Entity> e = owner.lock();
  if (!e) return;
  SetAnimationByFacing(*e, *names_);
}

bool SwimHurt::OnStateSwitched(int switchedKind) {
  const bool on = ExclusiveState::OnStateSwitched(switchedKind);
  // An action above 0 makes TimersRunOut false: the control then leaves horizontal speed and
  // facing alone, and the stroke refuses to start.
  if (on) {
    if (const std::shared_ptr<MyCharEntity> c = LockOwner(owner)) c.get()->action = 30;
  }
  return on;
}
