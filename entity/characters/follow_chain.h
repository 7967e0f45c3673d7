// The follow chain of AI-driven puppies (the land puppy and its swimming form): each keeps in its
// `owner` reference the entity it follows, and no two AI-driven entities follow one entity, so a
// group of puppies lines up behind the first free entity of the game's global table. The table
// is walked in its insertion order, so the chain a group forms is the same every run. A missing
// service, map or entity is skipped. Thread: game thread only.
#pragma once

#include "entity/framework/entity.h"

class GlobalEntityMap;

// Over the global entities in table order, skipping hidden ones and `self`: the first AI-driven
// entity that follows `self` while `self` follows it (a mutual pair), or that follows the same
// entity as `self`, makes `self` pick again. Nothing happens while `self` follows nothing living,
// unless `pickWithoutTarget` is set: then it picks.
void CheckFollowTarget(Entity& self, bool pickWithoutTarget);

// Over the global entities in table order: the first that is alive, shown, not of type "null",
// not `self`, and followed by no shown AI-driven global entity other than itself becomes what
// `self` follows. `self` counts among the followers, so its current target never qualifies. No
// such entity: the target stays.
void PickFollowTarget(Entity& self, const GlobalEntityMap& map);
