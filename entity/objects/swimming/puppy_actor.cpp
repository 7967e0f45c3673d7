/*
 * Drives a small scripted animal with six numbered actions, whose numbers are the positions of
 * their words in the command table. SetAction sets pose and speed once; Update then runs the
 * current action's timer, friction or fall, and ends with current, movement and collision. Gravity
 * and the splash logic run only in the fall, which passes to lying through Land when the previous
 * frame's collision reported a floor.
 */
#include "entity/objects/swimming/puppy_actor.h"

#include <cmath>

#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/host_services.h"
#include "entity/objects/actor_kit.h"
#include "platform/win32/crt_rand.h"

namespace {

const wchar_t* const kPuppyCommands[] = {L"normal", L"fall", L"lie", L"bark", L"walk", L"sleep"};

}  // namespace

BF_PuppyAni::BF_PuppyAni() {
  sceneActor = 1;
  sheet = kBrackenfellSheet;
  SetActorBox(*this, 4.0f, 6.0f, 4.0f, 8.0f);
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  ShowEyes(true);
}

std::shared_ptr<Entity> BF_PuppyAni::Create() { return MakeEntity<BF_PuppyAni>(); }

void BF_PuppyAni::OnAdded(std::weak_ptr<Entity> self) {
  // Gravity acts through this handle, so it is attached before the base class finishes adding the
  // actor.
  gravity.Attach(self);
  Entity::OnAdded(self);
}

void BF_PuppyAni::ShowEyes(bool open) {
  ActorShowLayer(*this, 1, open);
  ActorShowLayer(*this, 0, !open);
}

void BF_PuppyAni::Command(const std::wstring& name, int value) {
  for (int i = 0; i < 6; ++i) {
    if (name == kPuppyCommands[i]) {
      SetAction(i, value);
      return;
    }
  }
}

void BF_PuppyAni::SetAction(int a, int dir) {
  currentAction = a;
  direction = dir;
  ShowEyes(true);
  switch (a) {
    case 0:
      vx = 0.0f;
      animation = ActorSideName(L"mc_puppy_sit", direction);
      break;
    case 1:
      animation = ActorSideName(L"mc_puppy_hurt", direction);
      break;
    case 2:
    case 5:
      // Lying and sleeping share a picture; they differ in Update, where sleep also produces its
      // marks.
      animation = ActorSideName(L"mc_puppy_lie", direction);
      break;
    case 3:
      action = 8;
      animation = ActorSideName(L"mc_puppy_sit_barking", direction);
      HostPlaySound(*this, L"BF_105_puppy_bark");
      break;
    case 4:
      vx = direction != 0 ? walkSpeed : -walkSpeed;
      animation = ActorSideName(L"mc_puppy_move", direction);
      break;
    default:
      break;
  }
}

void BF_PuppyAni::Land() {
  SpawnActorSmoke(weak_from_this().lock());
  HostPlaySound(*this, L"BF_071_little_crash");
  SetAction(2, direction);
}

void BF_PuppyAni::WaterStep() {
  const bool inWater = collision.inWater || collision.groundKind == 18;
  gravity.SetInWater(inWater ? 1 : 0);
  if (!collision.inWater) {
    splashArmed = true;
    splashClean = true;
    return;
  }
  // One splash per entry. Leaving the water sets both flags. The first frame in it either splashes
  // at half the terminal speed or more, or clears splashClean, so speed gained while sinking
  // cannot cause a late splash.
  if (splashArmed && splashClean && vy >= 0.5f * gravity.terminal) {
    if (std::shared_ptr<Entity> splash = HostCreateByName(*this, L"pe_splash")) {
      splash->x = x;
      splash->y = y;
      if (collision.inHazardLiquid) splash->tintColor = 0xff0000ffu;
      HostSpawn(weak_from_this().lock(), splash);
    }
    splashArmed = false;
  } else {
    splashClean = false;
  }
}

void BF_PuppyAni::Friction() {
  // Loses about 5% a frame. From 1.0 it takes about 142 frames to reach the threshold, after which
  // the speed becomes exactly 0.
  if (std::fabs(vx) > 0.001f) {
    vx /= 1.05f;
  } else {
    vx = 0.0f;
  }
}

void BF_PuppyAni::Update() {
  switch (currentAction) {
    case 0:
      // A one in 121 chance per frame closes the eyes for 8 frames; a hit during a blink restarts
      // the count.
      if (win32::CrtRand() % 121 == 10) blinkTimer = 8;
      if (blinkTimer >= 1) {
        --blinkTimer;
        ShowEyes(false);
      } else {
        ShowEyes(true);
      }
      break;
    case 1:
      vx = 0.0f;
      if (collision.blockedBottom) {
        Land();
      } else {
        gravity.Step();
        WaterStep();
      }
      break;
    case 2:
      Friction();
      break;
    case 3:
      if (action > 0) --action;
      // The eighth frame brings the count to 0 and returns the puppy to sitting with the same
      // facing.
      if (action <= 0) SetAction(0, direction);
      break;
    case 4:
      break;
    case 5:
      ActorSleepMarks(*this, sleepTimer);
      Friction();
      break;
    default:
      break;
  }
  ApplyCurrent();
  ClearContacts();
  Entity::Update();
  CollideWithMap();
  ApplySlope();
}
