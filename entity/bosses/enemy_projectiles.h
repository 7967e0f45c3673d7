// The projectiles that enemies fire, reached only through their Spawn functions: each creates
// its shot with the given owner, places it at (x, y) with velocity (vx, vy), and adds it through
// the owner's SpawnEntity service with the owner as parent. The owner keeps no reference; the
// shot keeps only a weak one (so an owner that has just removed itself may still fire). Nothing
// happens without an owner or an owner without a SpawnEntity service.
//
// The shot classes live in their families' headers, included here for the enemies that fire
// them. Thread: game thread only.
#pragma once

#include "entity/bosses/bouncing_shots.h"
#include "entity/bosses/fire_shots.h"
#include "entity/bosses/hopping_shots.h"
#include "entity/bosses/plain_shots.h"
