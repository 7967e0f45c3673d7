/*
 * Rebuilds the ball's two discs in each update and then advances its charge and fall state, which
 * script commands switch through flags. Interpolate blends the vertex lists of the last two
 * updates, so a change of radius shows smoothly between them. The discs are built before the
 * radius grows, so growth becomes visible one update later.
 */
#include "entity/framework/scene/bf_giant_magic_ball.h"

#include <cmath>

#include "entity/framework/entity_blocks.h"
#include "entity/framework/scene/bf_pe_energy_charge.h"
#include "entity/framework/scene/scene_colors.h"
#include "entity/framework/scene/scene_host.h"

namespace {
constexpr float kChargeGrowth = 0.25f;
constexpr int kChargeGrowTimer = 60;
constexpr float kChargeDistanceFactor = 80.0f;
constexpr float kFallAcceleration = 0.03125f;
}  // namespace

BF_GiantMagicBall::BF_GiantMagicBall() : ActionEntity(kGroupObject) {}

std::shared_ptr<Entity> CreateGiantMagicBall() { return MakeEntity<BF_GiantMagicBall>(); }

void BF_GiantMagicBall::Update() {
  // The swap keeps the last update's list for blending and reuses the older buffer, which is then
  // refilled from vertex 0.
  currentTriangles.swap(previousTriangles);
  // The ActionEntity counter is read as an angle; it stays 0 unless a state was copied in.
  const float s = std::sin(static_cast<float>(action) * kSceneRadiansPerDegree);
  const float glow = 48.0f + 8.0f * s;
  // The returned vertex count is where the white disc starts in the same list.
  const int pinkCount = AddRing(currentTriangles, 0, glow + radius, glow, kScenePink);
  AddRing(currentTriangles, static_cast<size_t>(pinkCount), 0.8f * radius, 0.0f, kSceneWhite);

  if (charging) {
    ++chargeCount;
    const std::shared_ptr<Entity> self = weakSelf.lock();
    // Own particles come every 2nd charging update, those from the source every 8th; chargeCount
    // runs on across a stop and a new charge.
    if (self && chargeCount % 2 == 0) SpawnEnergyCharge(self, kChargeDistanceFactor);
    const std::shared_ptr<Entity> source = energySource.lock();
    if (self && source && chargeCount % 8 == 0) SpawnEnergyChargeFrom(self, source);
    radius += growth;
  } else if (growTimer > 0) {
    // The timer runs only after "stop": 60 updates at 0.25 px add a last 15 px to the radius.
    if (stopped) --growTimer;
    radius += growth;
  }
  if (falling) vy += kFallAcceleration;
  Entity::Update();
}

void BF_GiantMagicBall::Command(const std::wstring& name, int value) {
  // A pending name is taken before the keywords are compared, so an entity named "stop" can still
  // be the source. A name that is not found keeps the earlier source.
  if (targetPending) {
    targetPending = 0;
    if (std::shared_ptr<Entity> found = FindSceneTarget(*this, name)) energySource = found;
    return;
  }
  if (name == L"charge") {
    charging = 1;
    stopped = 0;
    growth = kChargeGrowth;
    growTimer = kChargeGrowTimer;
  } else if (name == L"stop") {
    charging = 0;
    stopped = 1;
  } else if (name == L"set_charge_energy_target") {
    targetPending = 1;
  } else if (name == L"down") {
    falling = 1;
  }
}

void BF_GiantMagicBall::Interpolate(float t) {
  BlendVertexBuffers(previousTriangles, currentTriangles, t, triangleVertices);
  Entity::Interpolate(t);
}
