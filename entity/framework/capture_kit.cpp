/*
 * Helps entities that seize others: one set of functions stores, disarms and restores a captive,
 * and another throws a spray of drops. Save the settings before disarming, or the restore brings
 * back the disarmed values.
 */
#include "entity/framework/capture_kit.h"

#include "entity/framework/engine_service_table.h"
#include "entity/framework/host_services.h"
#include "platform/win32/crt_rand.h"

CaptiveSettings SaveCaptiveSettings(const Entity& captive) {
  CaptiveSettings s;
  s.attackArmed = captive.attackArmed;
  s.hitMemoryFrames = captive.hitMemoryFrames;
  s.attackRearmFrames = captive.attackRearmFrames;
  s.drawBefore = captive.drawBefore;
  s.ignoreSolidEntities = captive.collision.ignoreSolidEntities;
  return s;
}

// Leaves ignoreSolidEntities alone although it is saved; a captor that changes it asks for it back
// through withSolids.
void DisarmCaptive(Entity& captive) {
  captive.attackArmed = 0;
  captive.attackRearmFrames = -1;
  captive.hitMemoryFrames = -1;
  captive.drawBefore = 1;
}

void RestoreCaptive(Entity& captive, const CaptiveSettings& saved, bool withSolids, int immunity) {
  captive.attackArmed = saved.attackArmed;
  captive.hitMemoryFrames = saved.hitMemoryFrames;
  captive.attackRearmFrames = saved.attackRearmFrames;
  captive.drawBefore = saved.drawBefore;
  if (withSolids) captive.collision.ignoreSolidEntities = saved.ignoreSolidEntities;
  // While this timer is above 0, IsCatchableNow refuses the entity, which prevents an immediate
  // recapture.
  captive.catchImmunityTimer = immunity;
}

bool IsCatchableNow(const Entity* candidate) {
  return candidate != nullptr && candidate->uncatchable == 0 && candidate->catchImmunityTimer <= 0;
}

void SpawnSpray(Entity& source) {
  // The draws belong to the drops; a host that takes no children gets none and loses no draws.
  if (!HostCanSpawn(source) || source.services->CreateEntityByName == nullptr) return;
  const std::shared_ptr<Entity> parent = source.shared_from_this();
  // Makes 2 to 6 drops, each within 8 px of a point 8 px above the source.
  const int count = win32::CrtRand() % 5 + 2;
  for (int i = 0; i < count; ++i) {
    const float dx = float(win32::CrtRand() % 17 - 8);
    const float dy = float(win32::CrtRand() % 17 - 8);
    std::shared_ptr<Entity> drop = HostCreateByName(source, L"pe_spray");
    // A failed drop has already used its two random draws; the others still appear.
    if (!drop) continue;
    drop->x = drop->prevX = drop->drawX = source.x + dx;
    drop->y = drop->prevY = drop->drawY = source.y - 8.0f + dy;
    HostSpawn(parent, drop);
  }
}
