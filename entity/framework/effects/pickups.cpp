/*
 * Moves, ages and drops experience crystals and hearts. The drop functions split an amount into
 * crystals or choose a heart, set size and fall side, and only then spawn the pick-up at the
 * point. The launch is left to the pick-up's first Update, guarded by `started`. Contacts link one
 * step to the next: Update reacts to those already recorded, then MoveWithMap clears them, moves
 * the pick-up and collides it with the map again. Hearts without a fall side skip that and just
 * hover.
 */
#include "entity/framework/effects/pickups.h"

#include <algorithm>
#include <cmath>

#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/entity_blocks.h"
#include "platform/win32/crt_rand.h"

namespace {

// Applied to each axis separately, so a diagonal crystal can be faster overall.
constexpr float kPickupMaxSpeed = 2.998046875f;
constexpr float kSidePush = 0.015625f;

enum class FallSide { kNone, kLeft, kRight };

struct CrystalKind {
  int exp;
  const wchar_t* animation;
  float extent;
};
// Indexed by CrystalSize, so the rows must keep the enum's order. The exp values must also match
// the 20/5/1 split in DropCrystals, or a drop would no longer add up to its amount.
constexpr CrystalKind kCrystalKinds[] = {
    {1, L"ls_exp_small", 4.0f},
    {5, L"ls_exp_medium", 5.0f},
    {20, L"ls_exp_large", 7.0f},
};

// The sideways fall of both pick-ups: launch on the first step (y speed, then x speed), then a
// constant push away from the launch with a bounce off the wall, and a small bounce off ceiling
// and ground. `ySpread` is the half range of the launch's y draw.
void FallSideways(Entity& e, int& started, bool left, int ySpread) {
  if (!started) {
    started = 1;
    e.vy = static_cast<float>(win32::CrtRand() % (2 * ySpread + 1) - ySpread) * kSpeedUnit;
    // Falling left draws 127 to 256 units, falling right -256 to -127: the launch goes against the
    // fall side, so the pick-up swings out before it turns.
    e.vx = static_cast<float>(win32::CrtRand() % 130 + (left ? 127 : -256)) * kSpeedUnit;
  }
  if (left) {
    // Only the speed towards the fall side is capped. From rest, a push of 1/64 per step needs 192
    // steps to reach 3.
    e.vx = std::max(e.vx - kSidePush, -3.0f);
    if (e.collision.blockedLeft) e.vx = 0.5f;
  } else {
    e.vx = std::min(e.vx + kSidePush, 3.0f);
    if (e.collision.blockedRight) e.vx = -0.5f;
  }
  // With ceiling and ground both touched, the ground's upward speed wins because it is written
  // last.
  if (e.collision.blockedTop) e.vy = 0.125f;
  if (e.collision.blockedBottom) e.vy = -0.125f;
}

void MoveWithMap(Entity& e) {
  e.ClearContacts();
  // The qualified call bypasses the override. A virtual call would enter BF_Exp::Update or
  // BF_Heart::Update again, which call this function, and never return.
  e.Entity::Update();
  e.CollideWithMap();
}

bool IsPlayer(const std::weak_ptr<Entity>& toucher) {
  const std::shared_ptr<Entity> t = toucher.lock();
  return t && t->group == kGroupPlayer;
}

void DropCrystals(const std::shared_ptr<Entity>& source, float x, float y, int amount,
                  FallSide side) {
  if (amount <= 0) return;
  // An amount of 47 gives 47 % 20 = 7, so 2 small and 1 medium, and 47 / 20 = 2 large: 2 + 5 + 40
  // = 47.
  const int counts[3] = {amount % 20 % 5, amount % 20 / 5, amount / 20};
  for (int size = 0; size < 3; ++size) {
    for (int i = 0; i < counts[size]; ++i) {
      std::shared_ptr<Entity> made = BF_Exp::Create();
      auto& crystal = static_cast<BF_Exp&>(*made);
      crystal.SetSize(static_cast<CrystalSize>(size));
      crystal.fallsLeft = side == FallSide::kLeft;
      crystal.fallsRight = side == FallSide::kRight;
      SpawnAt(source, made, x, y);
    }
  }
}

void DropPickupImpl(const std::shared_ptr<Entity>& source, float x, float y, int amount,
                    FallSide side) {
  // The draw is made whatever the amount. With 0 or less, four in five drops leave nothing and the
  // fifth still leaves a small heart.
  if (win32::CrtRand() % 5 != 0) {
    DropCrystals(source, x, y, amount, side);
    return;
  }
  std::shared_ptr<Entity> made = BF_Heart::Create();
  auto& heart = static_cast<BF_Heart&>(*made);
  heart.SetLarge(amount >= 7);
  heart.fallsLeft = side == FallSide::kLeft;
  heart.fallsRight = side == FallSide::kRight;
  SpawnAt(source, made, x, y);
}

}  // namespace

// ---- BF_Exp -------------------------------------------------------------------------------

BF_Exp::BF_Exp() {
  sheet = kBrackenfellSheet;
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  collision.wholeTileWater = 1;
  touchTest = 1;
  load.name = L"BF_exp";
  SetSize(CrystalSize::kSmall);
}

std::shared_ptr<Entity> BF_Exp::Create() { return MakeEntity<BF_Exp>(); }

void BF_Exp::SetSize(CrystalSize size) {
  const CrystalKind& kind = kCrystalKinds[static_cast<int>(size)];
  exp = kind.exp;
  animation = kind.animation;
  collision.boxLeft = collision.boxTop = collision.boxRight = collision.boxBottom = kind.extent;
}

void BF_Exp::OnAdded(std::weak_ptr<Entity> self) {
  splash.Attach(self);
  Entity::OnAdded(std::move(self));
}

void BF_Exp::Update() {
  // The falling variants skip the splash state, gravity, the bounce sound and the speed limit.
  if (fallsLeft || fallsRight) {
    FallSideways(*this, started, fallsLeft != 0, 128);
  } else {
    splash.PostStep();
    if (splash.IsEnabled()) splash.Step();
    if (!started) {
      started = 1;
      // Separate statements fix the order of the draws. The x speed spans -512 to 512 units and
      // the y speed -1024 to 0, so a crystal never starts downwards.
      frame = win32::CrtRand() % 5;
      vx = static_cast<float>(win32::CrtRand() % 1025 - 512) * kSpeedUnit;
      vy = static_cast<float>(win32::CrtRand() % 1025 - 1024) * kSpeedUnit;
      spin = win32::CrtRand() % 2 == 0 ? 2 : 0;
    }
    // Gravity in water is exactly half of that in air.
    vy += collision.inWater ? 0.041015625f : 0.08203125f;
    // Setting the sign, rather than flipping it, keeps a crystal that is already moving away from
    // being sent back into the wall.
    if (collision.blockedLeft) vx = std::fabs(vx);
    if (collision.blockedRight) vx = -std::fabs(vx);
    if (collision.blockedTop) vy = std::fabs(vy);
    if (collision.blockedBottom) {
      PlayEntitySound(*this, L"BF_045_xp_bounce");
      // The rebound speed does not depend on the fall, so the crystal keeps hopping, while each
      // landing takes a third of its x speed: 0.9 becomes 0.6.
      vy = -1.25f;
      vx = vx * 2.0f / 3.0f;
    }
    if (speedLimit) {
      vx = std::clamp(vx, -kPickupMaxSpeed, kPickupMaxSpeed);
      vy = std::clamp(vy, -kPickupMaxSpeed, kPickupMaxSpeed);
    }
  }
  MoveWithMap(*this);
  if (++tick > 2) {
    tick = 0;
    if (spin == 0) {
      if (++frame > 5) frame = 0;
    } else {
      if (--frame < 0) frame = 5;
    }
  }
  // Restored every step because the blink below clears it. Hidden and shown alternate in pairs:
  // ages 402 and 403 are hidden, 404 and 405 shown.
  sheet = kBrackenfellSheet;
  ++age;
  // Six frames of 3 steps make an 18-step turn, and this pair of values occurs once in it, so the
  // end comes at age 518 at the latest.
  if (age > 500 && frame == 5 && tick == 2) Remove();
  if (age > 400 && (age / 2) % 2 == 1) sheet.clear();
}

void BF_Exp::Command(const std::wstring& name, int value) {
  if (name == L"unlimit_speed") speedLimit = 0;
}

void BF_Exp::SetAction(int action, int newDirection) {
  direction = newDirection;
  // A non-zero action keeps whatever speed the crystal was given; 0 makes the next Update launch
  // it.
  started = action;
}

bool BF_Exp::IsCollectableBy(std::weak_ptr<Entity> toucher) { return IsPlayer(toucher); }

// ---- BF_Heart -----------------------------------------------------------------------------

BF_Heart::BF_Heart() {
  sheet = kBrackenfellSheet;
  collision.boxLeft = collision.boxTop = collision.boxRight = collision.boxBottom = 6.0f;
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  touchTest = 1;
  load.name = L"BF_heart";
  life = 2;
}

std::shared_ptr<Entity> BF_Heart::Create() { return MakeEntity<BF_Heart>(); }

void BF_Heart::SetLarge(bool isLarge) {
  large = isLarge ? 1 : 0;
  life = isLarge ? 6 : 2;
}

void BF_Heart::Update() {
  // Any other direction stops tick here and age below, so neither the blink nor the removal is
  // ever reached.
  if (direction == 0 && ++tick > 2) {
    tick = 0;
    if (++frame > 1) frame = 0;
  }
  if (fallsLeft || fallsRight) {
    FallSideways(*this, started, fallsLeft != 0, 32);
    MoveWithMap(*this);
  } else {
    Entity::Update();
  }
  // Set again every step, since the blink clears the animation; a change made by SetLarge also
  // shows from here on.
  animation = large ? L"ls_heart_large" : L"ls_heart_small";
  if (direction == 0) ++age;
  if (age > 550) Remove();
  if (age > 500 && (age / 2) % 2 == 1) animation.clear();
  // Must stay after the frame alternation above, which would otherwise turn frame 2 back into 0.
  if (age > 547) frame = 2;
}

std::shared_ptr<Entity> BF_Heart::TryCatch(std::weak_ptr<Entity> catcher) {
  return shared_from_this();
}

bool BF_Heart::IsCollectableBy(std::weak_ptr<Entity> toucher) { return IsPlayer(toucher); }

// ---- Drop functions -----------------------------------------------------------------------

void DropExp(const std::shared_ptr<Entity>& source, float x, float y, int amount) {
  DropCrystals(source, x, y, amount, FallSide::kNone);
}

void DropExpFallingLeft(const std::shared_ptr<Entity>& source, float x, float y, int amount) {
  DropCrystals(source, x, y, amount, FallSide::kLeft);
}

void DropExpFallingRight(const std::shared_ptr<Entity>& source, float x, float y, int amount) {
  DropCrystals(source, x, y, amount, FallSide::kRight);
}

void DropPickup(const std::shared_ptr<Entity>& source, float x, float y, int amount) {
  // Without a fall side, crystals bounce about under gravity while a heart floats in place.
  DropPickupImpl(source, x, y, amount, FallSide::kNone);
}

void DropPickupFallingLeft(const std::shared_ptr<Entity>& source, float x, float y, int amount) {
  DropPickupImpl(source, x, y, amount, FallSide::kLeft);
}

void DropPickupFallingRight(const std::shared_ptr<Entity>& source, float x, float y, int amount) {
  DropPickupImpl(source, x, y, amount, FallSide::kRight);
}
