/*
 * Moves the loose map objects through one frame order: take the carrier's velocity off, let the
 * states change the object's own velocity, put the carrier's back, clear contacts, move, then
 * collide. The states therefore work from the contacts left by the previous frame's collision.
 * BF_SavePoint spells this order out itself, while BF_HealthRefillWater and BF_Chest share it
 * through RunStates and FinishFrame. BF_SavePointWater stands apart as a countdown that switches
 * pictures.
 */
#include "entity/objects/stations.h"

#include "entity/framework/effects/one_shot_effects.h"
#include "entity/objects/prop_kit.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr int kSavedLightFrames = 180;
constexpr int kSparkleChance = 31;

// PostStep runs for a disabled state too; only Step depends on the switch.
void RunState(EntityState& state) {
  state.PostStep();
  if (state.IsEnabled()) state.Step();
}

}  // namespace

BF_SavePoint::BF_SavePoint() : BF_CarriableItem(L"ls_savepoint", 5.0f, 6.0f) {
  collision.boxBottom = 8.0f;
  // The save point reads water by the tile test's usual area, unlike the key.
  collision.wholeTileWater = 0;
}

void BF_SavePoint::Update() {
  RemoveCarrierVelocity();
  const uint8_t inWater = collision.inWater;
  gravity.SetInWater(inWater);
  resist.SetInWater(inWater);
  if (held) {
    vx = 0.0f;
    vy = 0.0f;
  } else {
    RunState(gravity);
  }
  drawBefore = inWater ? 0 : 1;
  if (catchCooldown > 0) --catchCooldown;
  // Friction applies only on the ground here, unlike RunStates, which runs it in the air as well.
  // The contact must be read before ClearContacts below.
  if (collision.blockedBottom) RunState(resist);
  RunState(splash);
  AddCarrierVelocity();
  ClearContacts();
  Entity::Update();
  CollideWithMap();
}

BF_SavePointWater::BF_SavePointWater() {
  sheet = kPropSheet;
  animation = L"ls_savepoint_water_dark";
  collision.boxLeft = 5.0f;
  collision.boxTop = 6.0f;
  collision.boxRight = 5.0f;
  collision.boxBottom = 8.0f;
  collision.collidesWithTiles = 1;
  drawBefore = 1;
  action = 0;  // the light timer
}

void BF_SavePointWater::Update() {
  if (action > 0) --action;
  if (lightMode == 0) {
    animation = L"ls_savepoint_water_dark";
  } else if (lightMode == 1) {
    animation = L"ls_savepoint_water_light";
    // With 180 set by "saved", the 180th update brings the timer to 0 and resets the mode, and the
    // update after it sets the dark picture. A further "saved" while lit starts the count again.
    if (action == 0) lightMode = 0;
  }
}

void BF_SavePointWater::Command(const std::wstring& name, int value) {
  if (name == L"normal") {
    SetAction(0, value);
  } else if (name == L"saved") {
    SetAction(1, value);
  }
}

void BF_SavePointWater::SetAction(int newAction, int newDirection) {
  direction = newDirection;
  lightMode = newAction;
  if (newAction == 0) {
    animation = L"ls_savepoint_water_dark";
  } else if (newAction == 1) {
    animation = L"ls_savepoint_water_light";
    // Unowned (not yet placed) there is no host to make the effect with.
    if (std::shared_ptr<Entity> self = weak_from_this().lock()) SpawnSavedEffect(self, x, y);
    action = kSavedLightFrames;
  }
}

BF_HealthRefill::BF_HealthRefill() : BF_ExpToHealth(L"ls_healthrefill") {}

BF_LooseStation::BF_LooseStation(const wchar_t* animationName, float boxLeft, float boxTop,
                                 float boxRight, float boxBottom) {
  sheet = kPropSheet;
  animation = animationName;
  collision.boxLeft = boxLeft;
  collision.boxTop = boxTop;
  collision.boxRight = boxRight;
  collision.boxBottom = boxBottom;
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  drawBefore = 1;
}

void BF_LooseStation::OnAdded(std::weak_ptr<Entity> self) {
  gravity.Attach(self);
  resist.Attach(self);
  splash.Attach(self);
  // The move empties self, so the three Attach calls have to come first.
  Entity::OnAdded(std::move(self));
}

void BF_LooseStation::RunStates() {
  RunState(gravity);
  RunState(resist);
  RunState(splash);
}

void BF_LooseStation::FinishFrame() {
  AddCarrierVelocity();
  ClearContacts();
  Entity::Update();
  CollideWithMap();
}

BF_HealthRefillWater::BF_HealthRefillWater()
    : BF_LooseStation(L"ls_healthrefill_water", 5.0f, 6.0f, 5.0f, 8.0f) {}

void BF_HealthRefillWater::Update() {
  RemoveCarrierVelocity();
  RunStates();
  FinishFrame();
}

BF_Chest::BF_Chest() : BF_LooseStation(L"ls_chest_closed", 8.0f, 8.0f, 8.0f, 8.0f) {}

void BF_Chest::Update() {
  RemoveCarrierVelocity();
  RunStates();
  if (direction == 0) {
    if (sparkleState == 1) {
      frame = 0;
      if (win32::CrtRand() % kSparkleChance == 0) sparkleState = 2;
    } else if (sparkleState == 2) {
      // From the update after the draw the pictures run 0, 1, 1, 2, 2, and the sixth update takes
      // frame to 3, which wraps to 0 and returns to waiting.
      if (++sparkleCount > 1) {
        sparkleCount = 0;
        ++frame;
      }
      if (frame > 2) {
        frame = 0;
        sparkleState = 1;
      }
    }
  }
  FinishFrame();
}

void BF_Chest::SetAction(int, int newDirection) {
  direction = newDirection;
  animation = newDirection == 0 ? L"ls_chest_closed" : L"ls_chest_open";
}
