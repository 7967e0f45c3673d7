// The wall trace of the laser trap and its invisible marker. TraceToWall puts an entity at
// (x, y) with velocity (dx, dy), clears its contacts, then moves it by 8 x (dx, dy) with a map
// collision pass after each move until one side is blocked, at most kTraceToWallSteps moves, and
// sets its velocity to 0; the caller reads the final position. An entity without map links
// never stops early. Thread: game thread only.
#pragma once

#include <memory>

#include "entity/framework/entity.h"

inline constexpr int kTraceToWallSteps = 1000;

void TraceToWall(Entity& entity, float x, float y, float dx, float dy);

// The marker that traces walls for the laser trap: not drawn, flagged by the tile collision but
// never pushed out, hit box 1 px left and up, 0 right and down, no ground grace (each trace
// starts free). Created, not added.
class BF_Enemy_LaserTrapSight : public Entity {
 public:
  BF_Enemy_LaserTrapSight();
  static void Create(std::shared_ptr<Entity>& out);
};
