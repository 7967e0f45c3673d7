/*
 * Chooses whom an entity follows and notices when that choice clashes with another follower's.
 * CheckFollowTarget compares the weak owner references in the global map and hands over to
 * PickFollowTarget, which rewrites owner only if it finds a free candidate. Each choice is visible
 * to the next entity checked, so the order of calls shapes the chain.
 */
#include "entity/characters/follow_chain.h"

#include <memory>

#include "entity/framework/engine_service_table.h"
#include "entity/framework/global_entity_map.h"

namespace {

const GlobalEntityMap* GlobalsOf(const Entity& self) {
  const EngineServiceTable* services = self.services;
  if (services == nullptr || services->GetGlobalEntityMap == nullptr) return nullptr;
  return services->GetGlobalEntityMap(services->GameContext);
}

}  // namespace

void CheckFollowTarget(Entity& self, bool pickWithoutTarget) {
  const GlobalEntityMap* map = GlobalsOf(self);
  const std::shared_ptr<Entity> followed = self.owner.lock();
  if (!followed || !followed->alive) {
    if (pickWithoutTarget && map != nullptr) PickFollowTarget(self, *map);
    return;
  }
  if (map == nullptr) return;
  for (const auto& [id, weak] : *map) {
    const std::shared_ptr<Entity> e = weak.lock();
    if (!e || e.get() == &self || e->hidden || !e->aiEnabled) continue;
    const std::shared_ptr<Entity> itsTarget = e->owner.lock();
    if (!itsTarget) continue;
    // If A follows B while B follows A, neither trails the rest, so the one being checked picks
    // again.
    const bool mutual = itsTarget.get() == &self && followed == e;
    if (mutual || itsTarget == followed) {
      PickFollowTarget(self, *map);
      return;
    }
  }
}

void PickFollowTarget(Entity& self, const GlobalEntityMap& map) {
  for (const auto& [id, weak] : map) {
    const std::shared_ptr<Entity> candidate = weak.lock();
    if (!candidate || !candidate->alive || candidate->hidden || candidate.get() == &self) continue;
    if (candidate->load.name == L"null") continue;
    bool followed = false;
    // This inner walk makes the cost grow with the square of the map's size, so picking is best
    // kept rare.
    for (const auto& [otherId, otherWeak] : map) {
      const std::shared_ptr<Entity> other = otherWeak.lock();
      if (!other || other == candidate || other->hidden || !other->aiEnabled) continue;
      if (other->owner.lock() == candidate) {
        followed = true;
        break;
      }
    }
    if (!followed) {
      self.owner = candidate;
      return;
    }
  }
}
