/*
 * Runs each prop as a small state machine. Command turns a script's word into a state, a flag or a
 * velocity, and Update, where a class has its own, plays that out frame by frame. Velocities set
 * here take effect through Entity::Update, while the cup writes its y directly. Map contacts are
 * read one update after they were gathered, so the bar works through its state before clearing
 * them.
 */
#include "entity/objects/mechanisms.h"

#include "entity/framework/effects/small_effects.h"
#include "entity/framework/host_services.h"
#include "entity/objects/mechanism_kit.h"
#include "entity/objects/prop_kit.h"

namespace {

constexpr int kBarRest = 1;
constexpr int kBarShakeStart = 10;
constexpr int kBarShaking = 11;
constexpr int kBarThrow = 20;
constexpr int kBarFlying = 21;
constexpr int kBarQuakeFrames = 40;
constexpr int kLockFadeFrames = 60;
constexpr float kCupRise = 32.0f;
constexpr float kCupEase = 0.0625f;
constexpr int kSunQuakeFrames = 20;
constexpr float kCreditEndRise = -0.46875f;

}  // namespace

BF_Bar::BF_Bar() {
  sheet = kPropSheet;
  animation = L"ls_bar_close";
  collision.boxLeft = 5.0f;
  collision.boxRight = 24.0f;
  drawBefore = 1;
}

// The action is stored for a closed bar alone; opening leaves barState as it was, so a bar closed
// again takes its state from the new call.
void BF_Bar::SetAction(int action, int newDirection) {
  direction = newDirection;
  animation = newDirection == 0 ? L"ls_bar_close" : L"ls_bar_open";
  if (newDirection == 0) barState = action;
}

void BF_Bar::Command(const std::wstring& name, int value) {
  if (name != L"throw" || value != 0) return;
  SetAction(kBarThrow, 0);
  drawBefore = 0;  // the flying bar is drawn in front
}

// States 0, 10 and 20 are one-frame entries that set things up and pass on to 1, 11 and 21. The
// second chain of tests runs in the same call, so a throw that sets vy to -2 already moves at
// -1.96875 in its first frame.
void BF_Bar::Update() {
  const uint8_t closed = direction == 0 ? 1 : 0;
  collision.collidesWithTiles = closed;
  collision.blockedBySolids = closed;
  if (!closed) {
    StepIdleFlicker(*this, flickerTimer);
  } else {
    if (barState == 0) {
      barState = kBarRest;
    } else if (barState == kBarShakeStart) {
      savedX = x;
      barState = kBarShaking;
      barCount = 0;
    } else if (barState == kBarThrow) {
      HostPlaySound(*this, L"BF_025_funny_explode");
      barState = kBarFlying;
      barCount = 0;
      vy = -2.0f;
      vx = 0.5f;
    }
    if (barState == kBarShaking) {
      ++barCount;
      // The offset flips every three counts: 0 px at counts 1 and 2, 1 px at 3 to 5, 0 px at 6 to
      // 8. It is added to savedX rather than x, so the shaking cannot add up to a drift.
      x = savedX + ((barCount / 3) % 2 == 1 ? 1.0f : 0.0f);
    } else if (barState == kBarFlying) {
      vy += 0.03125f;
      // The floor the bar stood on may still be recorded in blockedBottom, and testing it in this
      // frame would end the flight at once.
      if (barCount == 0) {
        barCount = 1;  // the throw frame never lands
      } else if (collision.blockedBottom) {
        HostPlaySound(*this, L"BF_035_explosion1");
        HostQuake(*this, kBarQuakeFrames, false);
        barState = 0;
        vx = 0.0f;
      }
    }
  }
  // Has to follow the landing test above, which needs the last update's contacts, and come before
  // the collision pass that gathers new ones.
  ClearContacts();
  Entity::Update();
  CollideWithMap();
  animation = direction == 0 ? L"ls_bar_close" : L"ls_bar_open";
}

BF_Lock::BF_Lock() {
  sheet = kPropSheet;
  animation = L"ls_lock";
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  collision.solidToPlayers = 1;
  drawLast = 1;
  frame = 0;
  action = kLockFadeFrames;
  actionLimit = kLockFadeFrames;
}

// Only action 0 with a non-zero direction opens the lock. The fade counter is not reset here, so a
// second call during the fade does not start it over.
void BF_Lock::SetAction(int newAction, int newDirection) {
  direction = newDirection;
  if (newAction != 0 || newDirection == 0) return;
  opening = 1;
  frame = 1;
  collision.collidesWithTiles = 0;
  collision.blockedBySolids = 0;
  collision.solidToPlayers = 0;
}

void BF_Lock::Update() {
  if (opening && action > 0) {
    if (--action == 0) alive = 0;
  }
  const int length = actionLimit > 0 ? actionLimit : kLockFadeFrames;
  // The counter becomes the top byte, the opacity, over white: 60 gives 255, 30 gives 127 and 0
  // gives 0. Multiplying before the integer division matters, as 30 / 60 alone would already be 0.
  tintColor = (static_cast<uint32_t>(action * 255 / length) & 0xFFu) << 24 | 0xFFFFFFu;
}

BF_Cup::BF_Cup() {
  sheet = kPropSheet;
  animation = L"ls_cup";
  drawBefore = 1;
}

// The target is taken from the present y, so a second "get" during the rise lifts the cup 32 px
// from wherever it has got to.
void BF_Cup::SetAction(int action, int newDirection) {
  direction = newDirection;
  cupMode = action;
  if (action == 1) targetY = y - kCupRise;
}

void BF_Cup::Command(const std::wstring& name, int value) {
  if (name == L"get") SetAction(1, value);
}

void BF_Cup::Update() {
  // Covers a sixteenth of the remaining way each frame: 2 px of the first 32, then 1.875 of the
  // remaining 30, slowing as it nears the target.
  if (cupMode == 1) y += (targetY - y) * kCupEase;
  Entity::Update();
}

BF_Poker::BF_Poker() {
  sheet = kPropSheet;
  animation = L"ls_poker";
  drawBefore = 1;
}

void BF_Poker::Command(const std::wstring& name, int) {
  if (name == L"normal" || name == L"stacked") {
    frame = 0;
  } else if (name == L"collapsed") {
    frame = 1;
    burstPending = 1;
  }
}

// Clearing the flag first makes this one burst per request; several "collapsed" commands before
// the next update also give just one.
void BF_Poker::Update() {
  if (!burstPending) return;
  burstPending = 0;
  SpawnSmokeBurst(shared_from_this(), x, y, 2);
  HostPlaySound(*this, L"BF_070_expl_small");
}

BF_Sunstone::BF_Sunstone() {
  sheet = kPropSheet;
  animation = L"ls_sunstone";
  collision.boxLeft = collision.boxTop = collision.boxRight = collision.boxBottom = 16.0f;
  MakeSolidBody(*this);
  drawBefore = 1;
}

void BF_Sunstone::OnAdded(std::weak_ptr<Entity> self) {
  ShiftOntoFourTiles(*this);
  Entity::OnAdded(std::move(self));
}

void BF_Sunstone::Command(const std::wstring& name, int value) {
  struct Slide {
    const wchar_t* name;
    int mode;
  };
  static constexpr Slide kSlides[] = {{L"normal", 0}, {L"stop", 0}, {L"up", 1},
                                      {L"down", 2},   {L"left", 3}, {L"right", 4}};
  for (const Slide& s : kSlides) {
    if (name == s.name) {
      sunMode = s.mode;
      frame = s.mode == 0 ? 0 : 1;
      return;
    }
  }
  frame = value != 0 ? 1 : 0;
}

void BF_Sunstone::Update() {
  switch (sunMode) {
    case 0:
      vx = vy = 0.0f;
      break;
    case 1:
    case 2:
    case 3:
    case 4:
      // The other component keeps its value, so "left" straight after "up" moves the stone
      // diagonally; "stop" in between clears both.
      if (sunMode == 1) vy = -slideSpeed;
      if (sunMode == 2) vy = slideSpeed;
      if (sunMode == 3) vx = -slideSpeed;
      if (sunMode == 4) vx = slideSpeed;
      StepRumble(*this, rumbleCount, kSunQuakeFrames);
      break;
    default:
      break;
  }
  Entity::Update();
  frame = direction != 0 ? 1 : 0;
}

BF_Credit_End::BF_Credit_End() {
  sheet = L"BF_Credit";
  animation = L"end";
  drawLevel = 1;
  vy = kCreditEndRise;
}

// There is no Update here: the speed from the constructor carries the picture, 30 px up in 64
// frames, until this zeroes it.
void BF_Credit_End::Command(const std::wstring& name, int) {
  if (name == L"stop") vy = 0.0f;
}
