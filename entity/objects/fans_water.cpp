/*
 * Drives two things that act on other entities: fans that push whatever stands in their lane, and
 * a water body whose surface scripts raise and lower. A fan waits for direction 1, then in each
 * update adds to the velocity of the global entities in front of it and now and then throws
 * particles. The water level turns commands into a state, the state into a vertical speed, and
 * leaves the movement to Entity::Update.
 */
#include "entity/objects/fans_water.h"

#include <algorithm>
#include <cmath>

#include "entity/framework/effects/water_effects.h"
#include "entity/framework/host_services.h"
#include "entity/objects/mechanism_kit.h"
#include "entity/objects/prop_kit.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr float kFanPush = 0.265625f;
constexpr float kFanLaneLength = 96.0f;
constexpr float kFanLaneHalfWidth = 8.0f;
constexpr int kFanOn = 2;

struct FanRow {
  const wchar_t* animation;
  int particleCode;
};
// The side's numeric value is the row index, so the rows must stay in the order of FanSide.
const FanRow& RowOf(FanSide side) {
  static constexpr FanRow kRows[] = {
      {L"ls_fan_down", 3}, {L"ls_fan_left", 0}, {L"ls_fan_right", 2}, {L"ls_fan_up", 1}};
  return kRows[static_cast<int>(side)];
}

}  // namespace

BF_Fan::BF_Fan(FanSide side) : side_(side) {
  sheet = kPropSheet;
  animation = RowOf(side).animation;
  drawBefore = 1;
  MakeSolidBody(*this);
}

// All bounds are exclusive: for a downward fan at (100, 50), an entity at (107, 145) is inside,
// one at y 146 is not.
bool BF_Fan::InLane(const Entity& e) const {
  const float dx = e.x - x, dy = e.y - y;
  switch (side_) {
    case FanSide::kDown:
      return std::fabs(dx) < kFanLaneHalfWidth && dy > 0.0f && dy < kFanLaneLength;
    case FanSide::kUp:
      return std::fabs(dx) < kFanLaneHalfWidth && dy < 0.0f && dy > -kFanLaneLength;
    case FanSide::kLeft:
      return std::fabs(dy) < kFanLaneHalfWidth && dx < 0.0f && dx > -kFanLaneLength;
    case FanSide::kRight:
      return std::fabs(dy) < kFanLaneHalfWidth && dx > 0.0f && dx < kFanLaneLength;
  }
  return false;
}

void BF_Fan::Update() {
  // The update that switches the fan on does nothing else; after that, direction is no longer
  // read.
  if (fanState != kFanOn) {
    if (direction == 1) fanState = kFanOn;
    return;
  }
  if (++animTick > 0) {
    animTick = 0;
    frame = frame >= 2 ? 0 : frame + 1;
  }
  // The push adds up while an entity stays in the lane: four updates give 1.0625 px per frame.
  for (const auto& [id, ref] : HostGlobalEntities(*this)) {
    const std::shared_ptr<Entity> e = ref.lock();
    if (!e || e->load.name == L"null" || !InLane(*e)) continue;
    switch (side_) {
      case FanSide::kDown:
        e->vy += kFanPush;
        break;
      case FanSide::kUp:
        e->vy -= kFanPush;
        break;
      case FanSide::kLeft:
        e->vx -= kFanPush;
        break;
      case FanSide::kRight:
        e->vx += kFanPush;
        break;
    }
  }
  // On average one update in six throws particles, shifted by -8 to 8 px across the lane.
  if (win32::CrtRand() % 6 == 1) {
    const float offset = float(win32::CrtRand() % 17 - 8);
    const bool vertical = side_ == FanSide::kDown || side_ == FanSide::kUp;
    SpawnWaterParticles(shared_from_this(), vertical ? x + offset : x,
                        vertical ? y : y + offset, RowOf(side_).particleCode);
  }
}

BF_WaterLevel::BF_WaterLevel() {
  sheet = kPropSheet;
  animation = L"ls_waterlevel";
  collision.waterBody = 1;
  // Only script commands raise or lower it, without end until "stop"; the next command may
  // bring it back.
  staysOutsideMap = 1;
}

void BF_WaterLevel::OnAdded(std::weak_ptr<Entity> self) {
  homeY = y;
  Entity::OnAdded(std::move(self));
}

void BF_WaterLevel::Command(const std::wstring& name, int) {
  if (name == L"stop") {
    levelState = 0;
  } else if (name == L"up") {
    levelState = 1;
  } else if (name == L"down") {
    levelState = 2;
  }
}

// The lower edge stays 8 px below the placement while the surface moves: placed at 200 and risen
// to 150, boxBottom is 58, so the body still ends at 208.
void BF_WaterLevel::Update() {
  // Below its placement the surface would turn the body inside out; it keeps no height instead,
  // and a body of no height overlaps nothing.
  collision.boxBottom = std::max(homeY - y + 8.0f, -collision.boxTop);
  vy = levelState == 1 ? -1.0f : levelState == 2 ? 1.0f : 0.0f;
  Entity::Update();
}
