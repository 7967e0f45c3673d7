// The shot kit: what the projectile classes share besides the attack and damage bodies
// (combat_bodies.h). Each projectile class derives from Entity or ActionEntity and keeps its own
// values; these functions only spare it repeating the common steps:
//  - the map collision that records contacts but keeps the velocity;
//  - the contact flags and the first-update grace of shots that start with blockedBySolids;
//  - the fade tint;
//  - SpawnShot, the body of every class's static Spawn(owner, x, y, vx, vy).
//
// Ownership: a shot is made with MakeEntity (object and counts in one allocation) and
// handed to the host, which owns it; the shot keeps only a weak reference to its owner.
// Thread: game thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "entity/framework/combat_bodies.h"
#include "entity/framework/entity.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/host_services.h"

// The host's map collision (Entity::CollideWithMap) with vx and vy put back afterwards: the
// contacts are recorded (and with blockedBySolids the entity is pushed out) but the shot keeps
// its speed.
void CollideKeepingVelocity(Entity& self);

// True when any of the four blocking contacts (left, top, right, below) is set.
bool AnyContact(const Entity& self);

// The first-update grace of shots constructed with blockedBySolids: when the flag is still set,
// it is cleared and the answer is true (the contacts of this update do not count, so a shot
// spawned in a wall is pushed out instead of ending); false from then on.
bool TakeFirstUpdateGrace(Entity& self);

// The fade tint: (counter * 255 / total) in the alpha byte over white; opaque white for a total
// of 0 or less.
uint32_t FadeTint(int counter, int total);

// A T made with MakeEntity(owner, extra...), placed at (x, y) with velocity (vx, vy) but
// not yet handed to the host; null when the owner or its SpawnEntity service is missing (nothing
// is made then).
template <class T, class... Extra>
std::shared_ptr<T> MakeShot(const std::shared_ptr<Entity>& owner, float x, float y, float vx,
                            float vy, Extra&&... extra) {
  if (!owner || !HostCanSpawn(*owner)) return nullptr;
  std::shared_ptr<T> shot = MakeEntity<T>(owner, std::forward<Extra>(extra)...);
  shot->x = shot->prevX = shot->drawX = x;
  shot->y = shot->prevY = shot->drawY = y;
  shot->vx = vx;
  shot->vy = vy;
  return shot;
}

// The body of a shot class's Spawn: MakeShot, then handed to the host with SpawnEntity(owner,
// shot), which runs its OnAdded. Returns the shot (the caller may keep a weak reference); null
// when nothing was made.
template <class T, class... Extra>
std::shared_ptr<T> SpawnShot(const std::shared_ptr<Entity>& owner, float x, float y, float vx,
                             float vy, Extra&&... extra) {
  std::shared_ptr<T> shot = MakeShot<T>(owner, x, y, vx, vy, std::forward<Extra>(extra)...);
  if (shot) HostSpawn(owner, shot);
  return shot;
}

// SpawnShot for the shots that face the way they fly: direction 1 (right) when vx >= 0, else 0,
// set before the host runs OnAdded.
template <class T>
std::shared_ptr<T> SpawnShotFacingVelocity(const std::shared_ptr<Entity>& owner, float x, float y,
                                           float vx, float vy) {
  std::shared_ptr<T> shot = MakeShot<T>(owner, x, y, vx, vy);
  if (!shot) return nullptr;
  shot->direction = vx >= 0.0f ? 1 : 0;
  HostSpawn(owner, shot);
  return shot;
}
