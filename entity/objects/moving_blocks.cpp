#include "entity/objects/moving_blocks.h"

#include <algorithm>
#include <cmath>

#include "entity/framework/host_services.h"
#include "entity/objects/mechanism_kit.h"
#include "entity/objects/prop_kit.h"

namespace {

constexpr float kLaneHalfWidth = 25.0f;
constexpr float kLaneLength = 800.0f;
constexpr float kPlatformAcceleration = 0.0625f;
constexpr float kPlatformMaxSpeed = 1.0f;
constexpr float kPlatformHalf = 16.0f;
constexpr int kArrivalQuakeFrames = 10;
constexpr int kShutterQuakeFrames = 20;
constexpr float kShutterJump = 32.0f;

// The named commands both script-driven blocks share, with the state each selects; -1 for any
// other name.
int SlideState(const std::wstring& name) {
  struct Row {
    const wchar_t* name;
    int state;
  };
  static constexpr Row kRows[] = {{L"normal", 0}, {L"stop", 0}, {L"up", 1},
                                  {L"down", 2},   {L"left", 3}, {L"right", 4}};
  for (const Row& r : kRows) {
    if (name == r.name) return r.state;
  }
  return -1;
}

}  // namespace

BF_MovingPlatform::BF_MovingPlatform(bool leftRight) : leftRight_(leftRight) {
  sheet = kPropSheet;
  collision.boxLeft = collision.boxTop = collision.boxRight = collision.boxBottom = kPlatformHalf;
  MakeSolidBody(*this);
}

void BF_MovingPlatform::SetAction(int action, int newDirection) {
  // A crushed character tells its crusher with 200; the platform keeps its course.
  if (action >= 200) return;
  direction = newDirection;
  if (action != 0) return;
  ShiftOntoFourTiles(*this);
  state = newDirection == 0 ? 10 : 20;
  vx = vy = 0.0f;
  animation = load.arg;
}

bool BF_MovingPlatform::PlayerInLane(bool atFarEnd) const {
  // Along the axis of travel the lane reaches 800 px toward the far end and 25 px behind the
  // platform; across it 25 px to either side.
  const float along = leftRight_ ? x : y;
  const float across = leftRight_ ? y : x;
  for (const auto& [id, ref] : HostGlobalEntities(*this)) {
    const std::shared_ptr<Entity> e = ref.lock();
    if (!e || e->hidden || e->load.name == L"null") continue;
    const float eAlong = leftRight_ ? e->x : e->y;
    const float eAcross = leftRight_ ? e->y : e->x;
    if (std::fabs(eAcross - across) >= kLaneHalfWidth) continue;
    const bool inRange = atFarEnd
                             ? (eAlong > along - kLaneHalfWidth && eAlong < along + kLaneLength)
                             : (eAlong < along + kLaneHalfWidth && eAlong > along - kLaneLength);
    if (inRange) return true;
  }
  return false;
}

void BF_MovingPlatform::Arrive(int nextState, float edge) {
  if (leftRight_) {
    vx = 0.0f;
  } else {
    vy = 0.0f;
  }
  state = nextState;
  HostQuake(*this, kArrivalQuakeFrames, false);
  HostPlaySound(*this, L"BF_026_quake");
  if (leftRight_) {
    SpawnLandingPuffs(*this, edge, y, PuffStyle::kLeftRight);
  } else {
    SpawnLandingPuffs(*this, x, edge, PuffStyle::kUpDown);
  }
}

void BF_MovingPlatform::Update() {
  float& speed = leftRight_ ? vx : vy;
  const float centre = leftRight_ ? x : y;
  switch (state) {
    case 10:
    case 20:
      if (PlayerInLane(state == 20)) {
        state += 1;
        tripFrames = 0;
      }
      break;
    case 11:
    case 21: {
      // The far end is up (UD) or left (LR); the way back runs down or right.
      const bool toFar = state == 11;
      if (++tripFrames % 10 == 6) HostPlaySound(*this, L"BF_107_block_move");
      const uint8_t blocked = leftRight_ ? (toFar ? collision.blockedLeft : collision.blockedRight)
                                         : (toFar ? collision.blockedTop : collision.blockedBottom);
      if (blocked) {
        Arrive(toFar ? 20 : 10, toFar ? centre - kPlatformHalf : centre + kPlatformHalf);
      } else {
        speed += toFar ? -kPlatformAcceleration : kPlatformAcceleration;
      }
      break;
    }
    default:
      break;
  }
  speed = std::clamp(speed, -kPlatformMaxSpeed, kPlatformMaxSpeed);
  // The base move collides only for long moves, so the explicit pass is what stops the platform
  // at its ends.
  ClearContacts();
  Entity::Update();
  CollideWithMap();
}

BF_LiftBlock::BF_LiftBlock() {
  sheet = kPropSheet;
  animation = L"ls_liftblock";
  drawBefore = 1;
  MakeSolidBody(*this);
  // Only script commands move it, through tiles and for as long as they say; the next command
  // may bring it back from anywhere.
  staysOutsideMap = 1;
}

void BF_LiftBlock::Command(const std::wstring& name, int value) {
  const int next = SlideState(name);
  if (next < 0) return;
  state = next;
  if (next != 0) framesLeft = value;
}

void BF_LiftBlock::Update() {
  ApplySlide(*this, state, speed);
  Entity::Update();
  if (framesLeft > 0 && --framesLeft == 0) state = 0;
}

BF_ShutterBig::BF_ShutterBig() {
  sheet = kPropSheet;
  animation = L"ls_shutter_big";
  collision.boxLeft = collision.boxTop = collision.boxRight = collision.boxBottom = kPlatformHalf;
  MakeSolidBody(*this);
  // Only script commands move it; "reset_pos" brings it home from wherever they took it.
  staysOutsideMap = 1;
}

void BF_ShutterBig::OnAdded(std::weak_ptr<Entity> self) {
  ShiftOntoFourTiles(*this);
  homeX = x;
  homeY = y;
  Entity::OnAdded(std::move(self));
}

void BF_ShutterBig::Command(const std::wstring& name, int) {
  const int next = SlideState(name);
  if (next >= 0) {
    state = next;
    return;
  }
  // The jumps leave the previous position, so the next drawn frame slides across them.
  if (name == L"up_immed") {
    y -= kShutterJump;
  } else if (name == L"down_immed") {
    y += kShutterJump;
  } else if (name == L"left_immed") {
    x -= kShutterJump;
  } else if (name == L"right_immed") {
    x += kShutterJump;
  } else if (name == L"reset_pos") {
    x = homeX;
    y = homeY;
  }
}

void BF_ShutterBig::Update() {
  ApplySlide(*this, state, speed);
  if (state >= 1 && state <= 4) StepRumble(*this, tickCount, kShutterQuakeFrames);
  Entity::Update();
}
