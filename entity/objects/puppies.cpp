#include "entity/objects/puppies.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "entity/framework/effects/small_effects.h"
#include "entity/framework/host_services.h"
#include "platform/win32/crt_rand.h"

// Named inside: these files are compiled in unity batches with their neighbours.
namespace {
namespace pup {

constexpr const wchar_t* kPuppySheet = L"BF_BrackenfellMod";
constexpr float kFallAcceleration = 0.125f;
constexpr float kMaxSpeed = 2.998046875f;  // fall speed cap, and the running speed that resets
constexpr float kRunResetSpeed = 2.0f;
constexpr float kRunAcceleration = 0.125f;
constexpr int kBlinkChance = 121;
constexpr int kBlinkFrames = 8;            // the blink ends once its count passes this
constexpr int kSleepMarkPeriod = 100;      // a mark once the count passes this
constexpr const wchar_t* kBarkSound = L"BF_105_puppy_bark";

void StepEmbedded(EntityState& state) {
  state.PostStep();
  if (state.IsEnabled()) state.Step();
}

void SetPuppyBody(Entity& e) {
  e.sheet = kPuppySheet;
  e.collision.boxLeft = e.collision.boxRight = 4.0f;
  e.collision.boxTop = e.collision.boxBottom = 8.0f;
  e.collision.collidesWithTiles = 1;
  e.collision.blockedBySolids = 1;
}

const wchar_t* Facing(int direction, const wchar_t* left, const wchar_t* right) {
  return direction == 0 ? left : right;
}

// The shared start/idle/blink machine; `base` is its start state, base + 1 idle, base + 2 the
// blink. True when the idle step ran, so the caller's reaction follows in this frame (also on
// the frame a blink starts: the reaction may move the picture on from the blink's).
bool StepIdleBlink(Entity& e, int& action, int& stepTimer, int& blinkTimer, int base) {
  if (action == base) {
    action = base + 1;
    stepTimer = 0;
    e.frame = 0;
  }
  if (action == base + 1) {
    if (win32::CrtRand() % kBlinkChance == 10) {
      action = base + 2;
      blinkTimer = 0;
      e.frame = 1;
    }
    return true;
  }
  if (action == base + 2 && ++blinkTimer > kBlinkFrames) {
    action = base + 1;
    e.frame = 0;
  }
  return false;
}

// Counts one frame toward the next picture; true when the picture moves on.
bool CountStep(int& stepTimer, int period) {
  if (++stepTimer <= period) return false;
  stepTimer = 0;
  return true;
}

void Fall(Entity& e) { e.vy = std::min(e.vy + kFallAcceleration, kMaxSpeed); }

void MoveAndCollide(Entity& e) {
  e.ClearContacts();
  e.Entity::Update();
  e.CollideWithMap();
}

// The nearest entity lies in the band from 32 px above to 16 px below (both open).
bool InWatchBand(const Entity& self, const Entity& other) {
  return other.y > self.y - 32.0f && other.y < self.y + 16.0f;
}

}  // namespace pup
}  // namespace

// ---- Barking ----------------------------------------------------------------------------------

BF_PuppyBarking::BF_PuppyBarking() { pup::SetPuppyBody(*this); }

void BF_PuppyBarking::OnAdded(std::weak_ptr<Entity> self) {
  splash.Attach(self);
  Entity::OnAdded(std::move(self));
}

void BF_PuppyBarking::SetAction(int action, int newDirection) {
  direction = newDirection;
  currentAction = action;
  animation = pup::Facing(direction, L"ls_puppy_barking_l", L"ls_puppy_barking_r");
}

void BF_PuppyBarking::Update() {
  pup::StepEmbedded(splash);
  std::shared_ptr<Entity> near;
  if (currentAction < 100) {
    near = HostNearestGlobal(*this, x, y);
    if (near) direction = x <= near->x ? 1 : 0;
  }
  switch (currentAction) {
    case 0:
    case 1:
    case 2:
      if (pup::StepIdleBlink(*this, currentAction, stepTimer, blinkTimer, 0)) {
        if (near && std::fabs(near->x - x) < 64.0f && std::fabs(near->y - y) < 16.0f) {
          if (pup::CountStep(stepTimer, 4)) ++frame;
          if (frame >= 5) frame = 2;
          if (frame == 4 && stepTimer == 0) HostPlaySound(*this, pup::kBarkSound);
        } else if (frame == 4) {
          frame = 2;  // any other pose stays until the next blink
        }
      }
      break;
    case 10:
    case 11:
    case 12:
      pup::StepIdleBlink(*this, currentAction, stepTimer, blinkTimer, 10);
      break;
    case 100:
      currentAction = 101;
      barkRepeats = 0;
      [[fallthrough]];
    case 101:
      if (pup::CountStep(stepTimer, 4)) ++frame;
      if (frame == 4 && stepTimer == 0) HostPlaySound(*this, pup::kBarkSound);
      if (frame > 4) {
        // Three barks run straight on from the pose before; the fourth rests from the start.
        if (barkRepeats < 3) {
          frame = 2;
          ++barkRepeats;
        } else {
          frame = 0;
          barkRepeats = 0;
        }
      }
      break;
    case 120:
      frame = 0;
      break;
    default:
      break;
  }
  pup::Fall(*this);
  pup::MoveAndCollide(*this);
  animation = pup::Facing(direction, L"ls_puppy_barking_l", L"ls_puppy_barking_r");
}

// ---- Running ----------------------------------------------------------------------------------

BF_PuppyRunning::BF_PuppyRunning() { pup::SetPuppyBody(*this); }

void BF_PuppyRunning::OnAdded(std::weak_ptr<Entity> self) {
  splash.Attach(self);
  Entity::OnAdded(std::move(self));
}

void BF_PuppyRunning::SetAction(int action, int newDirection) {
  direction = newDirection;
  currentAction = action;
  animation = pup::Facing(direction, L"ls_puppy_running_l", L"ls_puppy_running_r");
}

void BF_PuppyRunning::Update() {
  pup::StepEmbedded(splash);
  switch (currentAction) {
    case 0:
    case 1:
    case 2:
      if (pup::StepIdleBlink(*this, currentAction, stepTimer, blinkTimer, 0)) {
        const std::shared_ptr<Entity> near = HostNearestGlobal(*this, x, y);
        if (near && pup::InWatchBand(*this, *near) && std::fabs(near->x - x) < 96.0f) {
          direction = x <= near->x ? 1 : 0;
          if (std::fabs(near->x - x) < 32.0f) {
            currentAction = 10;
            direction = near->x < x ? 1 : 0;
          }
        }
      }
      break;
    case 10:
      currentAction = 11;
      stepTimer = 0;
      frame = 4;
      [[fallthrough]];
    case 11:
      if (!collision.blockedBottom) {
        frame = 5;  // the pose in the air
        stepTimer = 0;
      } else if (pup::CountStep(stepTimer, 2) && ++frame > 5) {
        frame = 4;
      }
      // The contacts are the last frame's: a wall sends it back at half its speed.
      if (collision.blockedLeft) {
        direction = 1;
        vx = std::fabs(vx) / 2.0f;
      }
      if (collision.blockedRight) {
        direction = 0;
        vx = -std::fabs(vx) / 2.0f - pup::kRunAcceleration;
      } else {
        vx += direction != 0 ? pup::kRunAcceleration : -pup::kRunAcceleration;
      }
      // Past the cap the speed drops back to 2 rather than staying at it: the run pulses.
      if (vx > pup::kMaxSpeed) vx = pup::kRunResetSpeed;
      if (vx < -pup::kMaxSpeed) vx = -pup::kRunResetSpeed;
      break;
    default:
      break;
  }
  pup::Fall(*this);
  pup::MoveAndCollide(*this);
  animation = pup::Facing(direction, L"ls_puppy_running_l", L"ls_puppy_running_r");
}

// ---- Sitting ----------------------------------------------------------------------------------

BF_PuppySitting::BF_PuppySitting() { pup::SetPuppyBody(*this); }

void BF_PuppySitting::SetAction(int action, int newDirection) {
  direction = newDirection;
  currentAction = action;
  animation = pup::Facing(direction, L"ls_puppy_sitting_l", L"ls_puppy_sitting_r");
}

void BF_PuppySitting::Update() {
  if (currentAction >= 0 && currentAction <= 2 &&
      pup::StepIdleBlink(*this, currentAction, stepTimer, blinkTimer, 0)) {
    const std::shared_ptr<Entity> near = HostNearestGlobal(*this, x, y);
    if (near && pup::InWatchBand(*this, *near)) {
      const float across = std::fabs(near->x - x);
      if (across < 64.0f) {
        if (pup::CountStep(stepTimer, 3)) ++frame;
        if (frame > 3) frame = 2;
      }
      if (across < 96.0f) direction = x <= near->x ? 1 : 0;
    }
  }
  animation = pup::Facing(direction, L"ls_puppy_sitting_l", L"ls_puppy_sitting_r");
}

// ---- Sleeping ---------------------------------------------------------------------------------

BF_PuppySleeping::BF_PuppySleeping() { pup::SetPuppyBody(*this); }

void BF_PuppySleeping::SetAction(int, int newDirection) {
  direction = newDirection;
  animation = pup::Facing(direction, L"ls_puppy_sleeping_l", L"ls_puppy_sleeping_r");
}

void BF_PuppySleeping::Update() {
  if (++sleepTimer > pup::kSleepMarkPeriod) {
    sleepTimer = 0;
    SpawnZzz(weakSelf.lock(), x, y);
  }
}
