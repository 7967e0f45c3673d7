/*
 * Runs small props whose Update only picks a picture or starts a sound; none of them calls
 * Entity::Update. SetAction stores the state that later updates read, while timers and counters
 * carry the animation from frame to frame.
 */
#include "entity/objects/decorations.h"

#include <cmath>

#include "entity/framework/host_services.h"
#include "entity/objects/prop_kit.h"

namespace {

constexpr float kCactusReach = 32.0f;

}  // namespace

BF_PottedPlant_Cactus::BF_PottedPlant_Cactus() {
  sheet = kPropSheet;
  drawBefore = 1;
}

void BF_PottedPlant_Cactus::SetAction(int, int newDirection) {
  direction = newDirection;
  animation = newDirection == 0 ? L"ls_pottedplant_cactus_stand_l" : L"ls_pottedplant_cactus_stand_r";
}

void BF_PottedPlant_Cactus::Update() {
  StepIdleFlicker(*this, flickerTimer);
  animation = direction == 0 ? L"ls_pottedplant_cactus_stand_l" : L"ls_pottedplant_cactus_stand_r";
  // The stand pose set above is the fallback on every update, so the cactus leaves the "a" pose by
  // itself. Only the nearest entity is tested, and exactly 32 px still counts.
  const std::shared_ptr<Entity> near = HostNearestGlobal(*this, x, y);
  if (near && std::fabs(near->x - x) <= kCactusReach && std::fabs(near->y - y) <= kCactusReach) {
    animation = direction == 0 ? L"ls_pottedplant_cactus_a_l" : L"ls_pottedplant_cactus_a_r";
  }
}

BF_Roe::BF_Roe() {
  sheet = kPropSheet;
  animation = L"ls_roe";
  drawBefore = 1;
}

void BF_Roe::SetAction(int action, int newDirection) {
  roeMode = action;
  if (action == 0) {
    animation = L"ls_roe";
  } else if (action == 1) {
    animation = L"ls_roe_broken";
    frame = newDirection != 0 ? 1 : 0;
  }
}

void BF_Roe::Update() {
  // Mode 1 skips the flicker, leaving the picture that SetAction chose.
  if (roeMode != 1) StepIdleFlicker(*this, flickerTimer);
}

BF_Sprinkler::BF_Sprinkler() {
  sheet = kPropSheet;
  animation = L"ls_sprinkler";
  drawBefore = 1;
}

void BF_Sprinkler::Update() {
  // Switching off clears the count but keeps sprayIndex, so spraying resumes from the kept index.
  if (direction != 0) {
    sprayCount = 0;
    frame = 0;
    return;
  }
  if (++sprayCount > 1) {
    ++sprayIndex;
    sprayCount = 0;
  }
  // The index wraps without a picture of its own: picture 1 stays one frame longer.
  if (sprayIndex > 1) {
    sprayIndex = 0;
  } else {
    frame = sprayIndex;
  }
}

void BF_StreamNoise::Update() {
  if (!streamPending) return;
  streamPending = 0;
  stream.Start(*this, L"BF_041_stream2");
}
