/*
 * Moves script-driven objects by turning commands into states and velocities that Update applies
 * each frame. Command mostly maps a word to a number and hands it to SetAction, which sets poses,
 * sounds and timers; Update then steers by the stored state and lets Entity::Update do the moving.
 * The helicopter and the fish hook also depend on map contacts left by the previous update, so
 * they read them before ClearContacts. The bubble catcher differs in taking a target's name as a
 * command of its own.
 */
#include "entity/objects/movers.h"

#include <algorithm>
#include <cmath>

#include "entity/framework/effects/water_effects.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/host_services.h"
#include "entity/framework/layer_view.h"
#include "entity/objects/mechanism_kit.h"
#include "entity/objects/prop_kit.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr float kHoverPull = 1.0f / 512;
constexpr float kHoverLimit = 0.15625f;
constexpr float kLandingSpeed = 0.5f;
constexpr int kStandDelay = 120;
constexpr int kLeaveDelay = 120;
constexpr float kLeaveLift = 1.0f / 512;
constexpr float kLeaveLimit = -0.25f;
constexpr float kCatcherSpeed = 2.15625f;
constexpr float kCatcherDrift = 1.0f / 32;
constexpr float kHookReach = 2.0f;
constexpr float kSwimDrag = 1.1f;
constexpr float kDegree = 0.017453292f;

// Input-word bits the hook steers by.
constexpr uint32_t kUp = 1, kDown = 2, kLeft = 4, kRight = 8;

// Pulls by a fixed amount whatever the distance, and not at all exactly at home, so the object
// swings about the point instead of settling on it. At the hover values, a speed of 0.15625 takes
// 80 frames of pull to fall to zero.
float Toward(float v, float position, float home, float pull, float limit) {
  if (position > home) v -= pull;
  if (position < home) v += pull;
  return std::clamp(v, -limit, limit);
}

}  // namespace

// ---- Camera point --------------------------------------------------------------------------------

void BF_Camera::Command(const std::wstring& name, int value) {
  struct Row {
    const wchar_t* name;
    int state;
  };
  static constexpr Row kRows[] = {{L"normal", 0}, {L"stop", 0}, {L"up", 1},
                                  {L"down", 2},   {L"left", 3}, {L"right", 4}};
  for (const Row& r : kRows) {
    if (name == r.name) {
      moveState = r.state;
      return;
    }
  }
  // Speeds from scripts are whole numbers, so 1 is already twice the default 0.5. A value of 0 is
  // accepted here, while SetAction ignores it and keeps the present speed.
  if (name == L"set_speed") speed = float(value);
}

void BF_Camera::SetAction(int action, int) {
  if (action != 0) speed = float(action);
}

void BF_Camera::Update() {
  ApplySlide(*this, moveState, speed);
  Entity::Update();
}

// ---- Helicopter ------------------------------------------------------------------------------------

BF_Helicopter::BF_Helicopter() {
  sheet = kPropSheet;
  collision.boxLeft = collision.boxRight = 16.0f;
  collision.boxTop = 5.0f;
  collision.boxBottom = 8.0f;
  collision.collidesWithTiles = 1;
  drawBefore = 1;
}

void BF_Helicopter::SetAction(int action, int value) {
  direction = value;
  heliState = action;
  // A later command of motion replaces the landing's stand countdown, which would otherwise
  // undo it (a "leave" soon after touching down would stand still with the rotor off). Manning
  // and unmanning only switch the riding surface and let the countdown run.
  if (action != 2 && action != 3) standTimer = 0;
  const bool right = value == 1;
  switch (action) {
    case 0:
      // The box reaches 24 px to one side and 8 px to the other, and is mirrored with the facing.
      // The flying poses leave it as it was last set.
      collision.boxLeft = right ? 24.0f : 8.0f;
      collision.boxRight = right ? 8.0f : 24.0f;
      animation = right ? L"ls_helicopter_stand_r" : L"ls_helicopter_stand_l";
      if (rotorOn) {
        rotorOn = 0;
        rotor.Stop();
      }
      break;
    case 1:
    case 6:
      animation = right ? L"ls_helicopter_fly_r" : L"ls_helicopter_fly_l";
      // rotorOn is set even when muted, so it records that the rotor is turning rather than that
      // it is heard. It also keeps a second "fly" from starting the loop again.
      if (!rotorOn) {
        rotorOn = 1;
        if (!muted) rotor.Start(*this, L"BF_058");
      }
      if (action == 6) leaveTimer = kLeaveDelay;
      break;
    case 2:
      collision.solidToPlayers = collision.solid = 1;
      break;
    case 3:
      collision.solidToPlayers = collision.solid = 0;
      break;
    case 4: {
      hoverX = x;
      hoverY = y;
      // The angle is a whole number of degrees from 0 to 30, so vx starts between about 0.87 and 1
      // and vy between 0 and 0.6. The first hover update clamps both to 0.15625, which leaves the
      // vertical part as the one that varies.
      const float a = float(win32::CrtRand() % 31) * kDegree;
      vx = std::cos(a);
      vy = 1.2f * std::sin(a);
      break;
    }
    case 5:
      landingPending = 1;
      vy = kLandingSpeed;
      break;
    default:
      break;
  }
}

void BF_Helicopter::Command(const std::wstring& name, int value) {
  struct Row {
    const wchar_t* name;
    int action;
  };
  static constexpr Row kRows[] = {{L"normal", 0},      {L"stop", 0},         {L"fly", 1},
                                  {L"set_manned", 2},  {L"unset_manned", 3}, {L"hover", 4},
                                  {L"landing", 5},     {L"leave", 6}};
  for (const Row& r : kRows) {
    if (name == r.name) {
      SetAction(r.action, value);
      return;
    }
  }
  if (name == L"mute") muted = 1;
}

// Runs on every update that finds ground below in states 0 and 5. landingPending lets the
// countdown start once per landing; without it the timer would be set back to 120 each frame and
// never run out.
void BF_Helicopter::Touchdown() {
  vy = 0.0f;
  if (landingPending) {
    standTimer = kStandDelay;
    landingPending = 0;
  }
}

void BF_Helicopter::Update() {
  switch (heliState) {
    case 0:
    case 5:
      // This contact comes from the previous update, so it has to be read before ClearContacts
      // wipes it.
      if (collision.blockedBottom) {
        heliState = 0;
        Touchdown();
      }
      ClearContacts();
      CollideWithMap();
      Entity::Update();
      break;
    case 4:
      vx = Toward(vx, x, hoverX, kHoverPull, kHoverLimit);
      vy = Toward(vy, y, hoverY, kHoverPull, kHoverLimit);
      Entity::Update();
      break;
    case 6:
      if (leaveTimer > 0) --leaveTimer;
      // The climb begins in the update that brings the timer to 0. From level flight it takes 128
      // frames to build up to 0.25 px per frame.
      if (leaveTimer == 0) vy = std::max(vy - kLeaveLift, kLeaveLimit);
      Entity::Update();
      break;
    default:
      Entity::Update();
      break;
  }
  // The touchdown frame itself counts as the first of the 120. Passing the present direction keeps
  // the facing when the stand pose is set.
  if (standTimer > 0 && --standTimer == 0) SetAction(0, direction);
}

// ---- Pushcart --------------------------------------------------------------------------------------

BF_Pushcart::BF_Pushcart() {
  sheet = kPropSheet;
  collision.boxLeft = 8.0f;
  // A negative top puts the upper edge below the centre: the floor spans y + 4 to y + 8.
  collision.boxTop = -4.0f;
  collision.boxRight = 88.0f;
  collision.boxBottom = 8.0f;
  collision.collidesWithTiles = collision.solidToPlayers = collision.solid = 1;
}

// The speed set here lasts until the next command, as the class has no Update of its own. Actions
// other than 0 and 1 change the direction alone.
void BF_Pushcart::SetAction(int action, int value) {
  direction = value;
  const bool right = value == 1;
  if (action == 0) {
    vx = 0.0f;
    animation = right ? L"pushcart_stand_r" : L"pushcart_stand_l";
  } else if (action == 1) {
    vx = right ? 1.0f : -1.0f;
    animation = right ? L"pushcart_move_r" : L"pushcart_move_l";
  }
}

void BF_Pushcart::Command(const std::wstring& name, int value) {
  if (name == L"normal" || name == L"stop") {
    SetAction(0, value);
  } else if (name == L"move") {
    SetAction(1, value);
  }
}

// ---- Bubble catcher --------------------------------------------------------------------------------

BF_Bubble_Catcher::BF_Bubble_Catcher() {
  sheet = kPropSheet;
  animation = L"ls_bubble_catcher";
  drawLevel = 1;
}

// Global entities are matched by load.name and take precedence; layer objects are matched by
// load.event. If nothing matches, the earlier target stays in place. The target is held weakly, so
// the catcher does not keep it alive.
void BF_Bubble_Catcher::FindTarget(const std::wstring& name) {
  for (const auto& [key, ref] : HostGlobalEntities(*this)) {
    const std::shared_ptr<Entity> e = ref.lock();
    if (e && e->load.name == name) {
      target = e;
      return;
    }
  }
  const EntityLayerMap* table = HostEntityTable(*this);
  if (table == nullptr) return;
  for (const auto& [mapLayer, layer] : ViewOf(*table)) {
    if (mapLayer == nullptr || layer == nullptr || ViewOf(*mapLayer).LayerType != kMainLayer) {
      continue;
    }
    for (const std::shared_ptr<Entity>& e : ViewOf(*layer).objects) {
      if (e && e->load.event == name) {
        target = e;
        return;
      }
    }
    return;  // only the first main layer
  }
}

void BF_Bubble_Catcher::Command(const std::wstring& name, int value) {
  // The command after "set_target" is consumed whole as a name, even if it is spelled like a
  // command such as "turn", and whether or not a target is found.
  if (awaitingTarget) {
    FindTarget(name);
    awaitingTarget = 0;
    return;
  }
  const wchar_t* caught = nullptr;
  if (name == L"normal" || name == L"empty") {
    catcherMode = 0;
    animation = L"ls_bubble_catcher";
  } else if (name == L"set_target") {
    awaitingTarget = 1;
  } else if (name == L"top_draw_false") {
    drawLevel = 0;
  } else if (name == L"caught_toroko") {
    caught = L"ls_bubble_catcher_toroko";
  } else if (name == L"caught_jack") {
    caught = L"ls_bubble_catcher_jack";
  } else if (name == L"caught_santa") {
    caught = L"ls_bubble_catcher_santa";
  } else if (name == L"turn") {
    catcherMode = 1;
    direction = value;
  }
  // Showing a catch also sets mode 0, so a catcher that was drifting after "turn" goes back to
  // homing. The value picks the picture's side and leaves direction alone.
  if (caught != nullptr) {
    catcherMode = 0;
    animation = std::wstring(caught) + (value != 0 ? L"_r" : L"_l");
  }
}

void BF_Bubble_Catcher::Update() {
  if (catcherMode == 0) {
    // If the target is gone, the last velocity stays and the catcher flies straight on.
    if (const std::shared_ptr<Entity> t = target.lock()) {
      const float dx = t->x - x, dy = t->y - y;
      const float d = std::sqrt(dx * dx + dy * dy);
      // Scales the offset to a fixed speed: for dx 3 and dy 4, d is 5 and the velocity 1.29375 and
      // 1.725. The test on d avoids dividing by zero when both are at the same point.
      vx = d > 0.0f ? dx / d * kCatcherSpeed : 0.0f;
      vy = d > 0.0f ? dy / d * kCatcherSpeed : 0.0f;
    }
  } else if (catcherMode == 1) {
    // Builds up by 1/32 per frame on both axes, so from rest it takes 69 frames to reach 2.15625.
    // Speed left over from homing is carried into the drift.
    vx += direction == 0 ? -kCatcherDrift : kCatcherDrift;
    vy -= kCatcherDrift;
    vx = std::clamp(vx, -kCatcherSpeed, kCatcherSpeed);
    vy = std::clamp(vy, -kCatcherSpeed, kCatcherSpeed);
  }
  Entity::Update();
}

// ---- Fish hook -------------------------------------------------------------------------------------

BF_FishHook::BF_FishHook() {
  sheet = kPropSheet;
  animation = L"am_fishhook_90";
  collision.boxLeft = collision.boxTop = collision.boxRight = collision.boxBottom = 4.0f;
  collision.collidesWithTiles = collision.blockedBySolids = 1;
}

void BF_FishHook::OnAdded(std::weak_ptr<Entity> self) {
  // Must come before the base call, which moves self away.
  gravity.Attach(self);
  Entity::OnAdded(std::move(self));
}

void BF_FishHook::SetAction(int action, int value) {
  direction = value;
  hookState = action;
}

void BF_FishHook::Command(const std::wstring& name, int value) {
  if (name == L"normal") {
    SetAction(0, value);
  } else if (name == L"move_to_check_event_player") {
    SetAction(1, value);
  }
}

void BF_FishHook::Steer() {
  const float* analog = analogInput;
  // Deflection of one direction: full for the key, else the stick's own (bits 0..3 of the word).
  auto deflection = [&](uint32_t bit, int index, bool negative) {
    if (inputBits & bit) return 1.0f;
    const float m = analog[index];
    return (negative ? m < 0.0f : m > 0.0f) ? std::fabs(m) : 0.0f;
  };
  const float up = deflection(kUp, 0, true), down = deflection(kDown, 1, false);
  const float left = deflection(kLeft, 2, true), right = deflection(kRight, 3, false);
  bool drag = false;
  if (up > 0.0f) {
    lookDirection = -1;
    animationSpeed = up;
    const float target = up * swimSpeed;
    // A hook already faster than the target, say after the stick is eased back, is not slowed
    // here; drag acts on an axis with no input.
    if (vy > -target) vy = std::max(vy - swimAccel, -target);
  } else if (down > 0.0f) {
    lookDirection = 1;
    animationSpeed = down;
    const float target = down * swimSpeed;
    if (vy < target) vy = std::min(vy + swimAccel, target);
  } else {
    lookDirection = 0;
    drag = true;
  }
  if (left > 0.0f) {
    direction = 0;
    animationSpeed = left;
    const float target = left * swimSpeed;
    if (vx > -target) {
      // Against a wall the speed is set to half the target at once, instead of building up.
      vx = collision.blockedLeft ? -target / 2 : std::max(vx - swimAccel, -target);
    }
  } else if (right > 0.0f) {
    direction = 1;
    animationSpeed = right;
    const float target = right * swimSpeed;
    if (vx < target) vx = collision.blockedRight ? target / 2 : std::min(vx + swimAccel, target);
  } else {
    vx /= kSwimDrag;
  }
  if (drag) vy /= kSwimDrag;
  const bool l = left > 0.0f, r = right > 0.0f, u = up > 0.0f, d = down > 0.0f;
  // Diagonals are tested first, since a single-direction test would match them too. The number in
  // the name is the heading in degrees, clockwise on screen from right. With no input the last
  // pose stays.
  if (l && u) {
    animation = L"am_fishhook_225";
  } else if (r && u) {
    animation = L"am_fishhook_315";
  } else if (l && d) {
    animation = L"am_fishhook_135";
  } else if (r && d) {
    animation = L"am_fishhook_45";
  } else if (l) {
    animation = L"am_fishhook_180";
  } else if (r) {
    animation = L"am_fishhook_0";
  } else if (u) {
    animation = L"am_fishhook_270";
  } else if (d) {
    animation = L"am_fishhook_90";
  }
}

void BF_FishHook::Update() {
  // The word is rebuilt on each update, so a direction pressed while seeking does not outlast the
  // seeking.
  inputBits = 0;
  if (hookState == 1) {
    if (services == nullptr || services->GetEventPlayerEntity == nullptr) {
      hookState = 0;
    } else if (const std::shared_ptr<Entity> p = HostEventPlayer(*this)) {
      // While either axis is out of reach, both are steered: at 10 px above the player and level
      // with him, the hook still presses right as well as down.
      if (std::fabs(x - p->x) > kHookReach || std::fabs(y - p->y) > kHookReach) {
        inputBits |= x > p->x ? kLeft : kRight;
        inputBits |= y > p->y ? kUp : kDown;
      } else {
        hookState = 0;
        vx = vy = 0.0f;
      }
    }
  }
  const bool inWater = collision.inWater != 0;
  // The pressed directions have no effect in air, where Steer is not called and gravity alone
  // changes the speed.
  if (!inWater) {
    wasInAir = 1;
    gravity.SetInWater(0);
    if (gravity.IsEnabled()) {
      gravity.PostStep();
      gravity.Step();
    }
  } else {
    Steer();
  }
  // wasInAir starts at 0, so a hook that is in water from its first update makes no splash.
  // Clearing it here gives one splash per entry.
  if (wasInAir && inWater) {
    wasInAir = 0;
    const std::shared_ptr<Entity> me = shared_from_this();
    SpawnWaterSplash(me, me);
  }
  ClearContacts();
  Entity::Update();
  CollideWithMap();
}

// ---- Fish feed -------------------------------------------------------------------------------------

BF_FishFeed::BF_FishFeed() {
  sheet = kPropSheet;
  animation = L"ls_fishfeed";
}

// The action is ignored; the value alone picks the picture.
void BF_FishFeed::SetAction(int, int value) {
  direction = value;
  frame = value != 0 ? 1 : 0;
}
