/*
 * Places effects and passes them and their sounds to the host services; SpawnAt sets the position
 * before SpawnChild, so OnAdded already sees it.
 */
#include "entity/framework/effects/effect_spawn.h"

#include "entity/framework/entity.h"
#include "entity/framework/host_services.h"

void SpawnChild(const std::shared_ptr<Entity>& source, const std::shared_ptr<Entity>& child) {
  HostSpawn(source, child);
}

void SpawnAt(const std::shared_ptr<Entity>& source, const std::shared_ptr<Entity>& child, float x,
             float y) {
  // Checked here because the position is written before HostSpawn.
  if (!child) return;
  child->x = x;
  child->y = y;
  SpawnChild(source, child);
}

void PlayEntitySound(const Entity& entity, const wchar_t* name) { HostPlaySound(entity, name); }
