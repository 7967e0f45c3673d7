/*
 * Handles a resting prop that only switches pictures and a flying one run by a small mode machine.
 * The flyer keeps its launch speed until Command turns "hit" into SetAction(1), which gives it a
 * kick and map collision. Update then steps gravity until ground contact moves it to mode 2, where
 * gravity no longer runs and the slide is damped.
 */
#include "entity/objects/slippers.h"

#include <cmath>

#include "entity/framework/pe_smog.h"
#include "entity/objects/prop_kit.h"

namespace {

constexpr float kFlightSpeed = 4.0f;
constexpr float kSmogAngle = 135.0f;
constexpr float kSlideDrag = 1.05f;

}  // namespace

BF_Slippers::BF_Slippers() {
  sheet = kPropSheet;
  animation = L"ls_slippers";
}

void BF_Slippers::SetAction(int, int newDirection) { frame = newDirection != 0 ? 1 : 0; }

BF_SlippersAtk::BF_SlippersAtk() {
  sheet = kPropSheet;
  animation = L"ls_slippers_atk";
  vx = kFlightSpeed;
  collision.boxLeft = collision.boxTop = collision.boxRight = collision.boxBottom = 3.0f;
}

void BF_SlippersAtk::OnAdded(std::weak_ptr<Entity> self) {
  gravity.Attach(self);
  Entity::OnAdded(std::move(self));
}

void BF_SlippersAtk::Command(const std::wstring& name, int value) {
  if (name == L"hit") SetAction(1, value);
}

void BF_SlippersAtk::SetAction(int action, int newDirection) {
  direction = newDirection;
  mode = action;
  if (action == 0) {
    animation = L"ls_slippers_atk";
  } else if (action == 1) {
    collision.collidesWithTiles = 1;
    collision.blockedBySolids = 1;
    vy = -1.0f;
    vx = -0.5f;
    gravity.scale = 0.5f;
    animation = L"ls_slippers_rotate";
  }
}

void BF_SlippersAtk::Update() {
  Entity::Update();
  if (mode == 1) {
    gravity.PostStep();
    if (gravity.IsEnabled()) gravity.Step();
    // Leaving mode 1 on the first ground contact keeps the smog to one puff.
    if (collision.blockedBottom) {
      if (std::shared_ptr<Entity> self = weak_from_this().lock()) SpawnSmog(self, x, y, kSmogAngle);
      mode = 2;
    }
    animation = L"ls_slippers_rotate";
    CollideWithMap();
  } else if (mode == 2) {
    // Dividing shrinks the slide without reversing it: -0.5 becomes about -0.476 after one update
    // and drops below 0.001 after about 128.
    if (std::fabs(vx) > 0.001f) vx /= kSlideDrag;
    animation = L"ls_slippers_drop";
    CollideWithMap();
  }
}
