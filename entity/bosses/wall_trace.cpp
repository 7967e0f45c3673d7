#include "entity/bosses/wall_trace.h"
#include "entity/framework/entity_blocks.h"

void TraceToWall(Entity& entity, float x, float y, float dx, float dy) {
  entity.x = x;
  entity.y = y;
  entity.vx = dx;
  entity.vy = dy;
  entity.Entity::ClearContacts();
  const EntityCollision& c = entity.collision;
  for (int step = 0; step < kTraceToWallSteps; ++step) {
    entity.x += 8.0f * dx;
    entity.y += 8.0f * dy;
    entity.Entity::CollideWithMap();
    if (c.blockedLeft || c.blockedTop || c.blockedRight || c.blockedBottom) break;
  }
  entity.vx = 0.0f;
  entity.vy = 0.0f;
}

BF_Enemy_LaserTrapSight::BF_Enemy_LaserTrapSight() {
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 0;
  collision.boxLeft = 1.0f;
  collision.boxTop = 1.0f;
  collision.boxRight = 0.0f;
  collision.boxBottom = 0.0f;
  // A marker never stands: with the usual grace after a downward trace that ended on a floor,
  // the next downward trace would count as blocked below after its first move.
  groundGraceFrames = 0;
  // Its owner puts it where its trace ends, up to 8000 px away, and back at every update.
  staysOutsideMap = 1;
}

void BF_Enemy_LaserTrapSight::Create(std::shared_ptr<Entity>& out) {
  out = MakeEntity<BF_Enemy_LaserTrapSight>();
}
