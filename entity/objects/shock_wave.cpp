/*
 * Moves a solid wave across the map and, in a separate emitter, spawns such waves on a countdown
 * that runs only while the direction is not 0.
 */
#include "entity/objects/shock_wave.h"

#include <memory>

#include "entity/framework/entity_blocks.h"
#include "entity/framework/host_services.h"
#include "entity/objects/prop_kit.h"

namespace {

constexpr float kWaveEmitOffset = 16.0f;

}  // namespace

BF_ShockWave::BF_ShockWave() {
  sheet = kPropSheet;
  animation = L"ls_shockwave";
  drawLevel = 1;
  collision.solid = 1;
}

void BF_ShockWave::Update() {
  vx = speed;
  vy = 0.0f;
  int width = 0, height = 0;
  HostMapSize(*this, width, height);
  // Map width is in 16 px tiles: at 20 tiles the wave goes once x passes 336.
  if (x > float((width + 1) * 16)) {
    Remove();
    return;
  }
  Entity::Update();
}

void BF_ShockWaveBase::Update() {
  if (direction == 0) return;
  if (emitCountdown > 0) --emitCountdown;
  if (emitCountdown != 0) return;
  emitCountdown = emitPeriod;
  auto wave = MakeEntity<BF_ShockWave>();
  // Setting the previous position too keeps the new wave from appearing to have moved from
  // elsewhere.
  wave->x = wave->prevX = x - kWaveEmitOffset;
  wave->y = wave->prevY = y;
  HostSpawn(shared_from_this(), wave);
}
