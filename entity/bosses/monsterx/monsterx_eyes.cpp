/*
 * Steps the eye pictures and decides whether a hit on an eye reaches the boss body. A command sets
 * eyeState and loads the countdown `action`; Update then steps the frame until the state falls
 * back to idle, and flips `closed` only at the end of a closing or opening. TakeDamage reads those
 * flags and forwards the hit through the weak owner link. The cut scene prop shares the animation
 * names but has its own motion state.
 */
#include "entity/bosses/monsterx/monsterx_eyes.h"

#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/entity_blocks.h"

namespace {

constexpr const wchar_t* kEyeLeft = L"ls_monsterx_eye_l";
constexpr const wchar_t* kEyeRight = L"ls_monsterx_eye_r";

// Counts a timer down by one while positive; true when it then reads 0.
bool EyeCountDown(int& timer) {
  // A timer already at 0 reports true on every call, so each caller leaves its state or reloads
  // the timer when it fires.
  if (timer > 0) --timer;
  return timer == 0;
}

}  // namespace

BF_Boss_MonsterXEye::BF_Boss_MonsterXEye(const std::shared_ptr<Entity>& body)
    : ActionEntity(kGroupEnemy) {
  owner = body;
  action = 0;
  // The eye picks its frames itself; only the flash plays by time.
  animationSpeed = 0.0f;
}

void BF_Boss_MonsterXEye::UseAnimation(const wchar_t* left, const wchar_t* right, bool animated) {
  animation = direction == 0 ? left : right;
  animationSpeed = animated ? 1.0f : 0.0f;
}

void BF_Boss_MonsterXEye::SetAction(int newAction, int newDirection) {
  direction = newDirection;
  collision.boxLeft = newDirection == 0 ? 8.0f : 40.0f;
  collision.boxRight = newDirection == 0 ? 40.0f : 8.0f;
  collision.boxTop = 24.0f;
  collision.boxBottom = 8.0f;
  frame = newAction;
  animationTimer = 0.0f;
  UseAnimation(kEyeLeft, kEyeRight, false);
}

void BF_Boss_MonsterXEye::Command(const std::wstring& name, int value) {
  if (name == L"show") {
    sheet = kBrackenfellSheet;
    shown = true;
  } else if (name == L"close_eyes" || name == L"open_eyes") {
    eyeState = name == L"close_eyes" ? kClosing : kOpening;
    // The move takes 32 updates: 31 show the eye half open, the 32nd reads 0 and sets the final
    // frame. Until then `closed` keeps its old value, so a closing eye still takes hits.
    action = kEyeMoveFrames;
    animation = value == 0 ? kEyeLeft : kEyeRight;
    animationSpeed = 0.0f;
  } else if (name == L"laser_eyes") {
    eyeState = kCharge1;
    action = kEyeMoveFrames;
  }
}

void BF_Boss_MonsterXEye::Update() {
  switch (eyeState) {
    case kClosing:
      frame = kEyeFrameHalfOpen;
      if (EyeCountDown(action)) {
        closed = true;
        frame = kEyeFrameClosed;
        eyeState = kIdle;
      }
      break;
    case kCharge1:
      if (EyeCountDown(action)) {
        action = kEyeMoveFrames;
        frame = kEyeFrameClosed;
        eyeState = kCharge2;
      }
      break;
    case kCharge2:
      if (EyeCountDown(action)) {
        action = kEyeMoveFrames;
        frame = kEyeFrameChargeA;
        eyeState = kCharge3;
      }
      break;
    case kCharge3:
      if (EyeCountDown(action)) {
        action = kEyeChargeHold;
        frame = kEyeFrameChargeB;
        eyeState = kCharge4;
      }
      break;
    case kCharge4:
      if (EyeCountDown(action)) {
        // Reached after 32 + 32 + 32 + 60 updates. The flash keeps playing in the idle state until
        // SetAction or a close or open command sets the speed back to 0.
        UseAnimation(L"ls_monsterx_eyeflash_l", L"ls_monsterx_eyeflash_r", true);
        eyeState = kIdle;
      }
      break;
    case kOpening:
      frame = kEyeFrameHalfOpen;
      if (EyeCountDown(action)) {
        closed = false;
        frame = kEyeFrameOpen;
        eyeState = kIdle;
      }
      break;
    default:
      break;
  }
  Entity::Update();
}

bool BF_Boss_MonsterXEye::TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle,
                                     bool flag, int, float speed, float second, int& dealt) {
  if (!shown || closed) return false;
  const std::shared_ptr<Entity> body = owner.lock();
  if (!body || body->alive == 0) return false;
  // The incoming side is dropped and this eye's direction goes in its place; the locked pointer
  // keeps the body alive through the call.
  return body->TakeDamage(std::move(attacker), damage, angle, flag, direction, speed, second,
                          dealt);
}

std::shared_ptr<Entity> BF_MonsterXEye::Create() { return MakeEntity<BF_MonsterXEye>(); }

void BF_MonsterXEye::OnAdded(std::weak_ptr<Entity> self) {
  // The position must be set before the prop is added, since reset_pos returns to it.
  homeX = x;
  homeY = y;
  Entity::OnAdded(std::move(self));
}

void BF_MonsterXEye::Update() {
  switch (moveState) {
    case 0:
      vx = vy = 0.0f;
      break;
    case 1:
      vy = 0.5f;
      break;
    case 2:
      vy = -0.5f;
      break;
    default:
      break;
  }
  Entity::Update();
}

void BF_MonsterXEye::Command(const std::wstring& name, int) {
  if (name == L"down") {
    moveState = 1;
  } else if (name == L"up") {
    moveState = 2;
  } else if (name == L"stop") {
    moveState = 0;
  } else if (name == L"hide") {
    sheet.clear();
  } else if (name == L"show") {
    sheet = kBrackenfellSheet;
  } else if (name == L"reset_pos") {
    x = homeX;
    y = homeY;
  }
}

void BF_MonsterXEye::SetAction(int newAction, int newDirection) {
  direction = newDirection;
  frame = newAction;
  animation = newDirection == 0 ? kEyeLeft : kEyeRight;
}
