#include "engine/world/solid_collision.h"

#include <algorithm>
#include <cmath>

#include "engine/world/entity_res.h"
#include "entity/framework/entity.h"

namespace {

struct SolidEdges {
  float left, top, right, bottom;
};

SolidEdges SolidEdgesOf(const SolidBox& o) {
  return {o.x - o.left, o.y - o.top, o.x + o.right, o.y + o.bottom};
}

// An armed enemy with hits left is held out of a living solid without taking it as a wall, so
// that it keeps attacking it.
bool SolidHoldsArmedEnemy(const CollisionBody& e, const SolidBox& o) {
  return o.solid && o.life > 0 && e.group == 2 && e.attackArmed && e.hitsMade < e.hitLimit;
}

}  // namespace

bool SolidQueryArea(const CollisionBody& body, int32_t mapWidth, int32_t mapHeight,
                    SolidQueryRect& out) {
  const float x0 = std::max(body.LeftEdge(), 0.0f);
  const float y0 = std::max(body.TopEdge(), 0.0f);
  const float x1 = std::min(body.RightEdge(), static_cast<float>(mapWidth) * kTileSize);
  const float y1 = std::min(body.BottomEdge(), static_cast<float>(mapHeight) * kTileSize);
  // Written so that NaN gives no intersection.
  if (!(x1 > x0) || !(y1 > y0)) return false;
  out = {x0, y0, x1 - x0, y1 - y0};
  return true;
}

unsigned CollideBodyWithSolid(CollisionBody& e, const SolidBox& o, const TileGridView* tiles) {
  // Every push below goes through these: with tiles to keep out of, no further than the first
  // solid cell on the way (the tile would push the body back; it wins).
  auto pushX = [&](float x) { return tiles ? LimitPushByTiles(e, *tiles, true, x) : x; };
  auto pushY = [&](float y) { return tiles ? LimitPushByTiles(e, *tiles, false, y) : y; };
  if (o.waterBody) e.inWater = 1;
  if (!(o.solid || (o.solidForPlayers && e.group == 1))) return 0;
  const SolidEdges b = SolidEdgesOf(o);
  const float middleX = (b.left + b.right) / 2;
  const float middleY = (b.top + b.bottom) / 2;
  const bool armed = SolidHoldsArmedEnemy(e, o);
  unsigned neighbours = 0;

  // The solid lies to the left.
  if (b.bottom - 3 >= e.TopEdge() && e.BottomEdge() >= b.top + 3 && b.right >= e.LeftEdge() &&
      e.LeftEdge() >= middleX) {
    if (e.pushedBySolids) {
      e.x = pushX(b.right + e.left);
      if (e.vx < 0) e.vx = 0;
      neighbours |= 1u << kSideLeft;
    }
    if (armed) {
      e.x = pushX(b.right + e.left);
    } else {
      e.blocked[kSideLeft] = 1;
      e.blockerKind[kSideLeft] = kSolidEntityBlockerKind;
    }
  }
  // The solid lies to the right.
  if (b.bottom - 3 >= e.TopEdge() && e.BottomEdge() >= b.top + 3 && b.left <= e.RightEdge() &&
      e.RightEdge() <= middleX) {
    if (e.pushedBySolids) {
      e.x = pushX(b.left - e.right);
      if (e.vx > 0) e.vx = 0;
      neighbours |= 1u << kSideRight;
    }
    if (armed) {
      e.x = pushX(b.left - e.right);
    } else {
      e.blocked[kSideRight] = 1;
      e.blockerKind[kSideRight] = kSolidEntityBlockerKind;
    }
  }
  // The solid lies above.
  if (b.right - 3 >= e.LeftEdge() && e.RightEdge() >= b.left + 3 && b.bottom >= e.TopEdge() &&
      e.TopEdge() >= middleY) {
    if (e.pushedBySolids) {
      e.y = pushY(b.bottom + e.top);
      if (e.vy < 0) e.vy = 0;
      neighbours |= 1u << kSideUp;
    }
    if (armed) {
      e.y = pushY(b.bottom + e.top);
    } else {
      e.blocked[kSideUp] = 1;
      e.blockerKind[kSideUp] = kSolidEntityBlockerKind;
    }
  }
  // The body stands on the solid (1 pixel of overlap suffices here).
  if (b.right - 1 >= e.LeftEdge() && e.RightEdge() >= b.left + 1 && b.top <= e.BottomEdge() &&
      e.BottomEdge() <= middleY) {
    if (e.pushedBySolids) {
      e.y = pushY(b.top - e.bottom);
      if (e.vy > 0) e.vy = 0;
      neighbours |= 1u << kSideDown;
    }
    if (armed) {
      e.y = pushY(b.top - e.bottom);
    } else {
      e.blocked[kSideDown] = 1;
      e.blockerKind[kSideDown] = kSolidEntityBlockerKind;
    }
  }
  return neighbours;
}

void EntityRes::CollideWithSolids(std::weak_ptr<Entity> entity) {
  const std::shared_ptr<Entity> e = entity.lock();
  if (!e || e->collision.ignoreSolidEntities) return;
  EntityLayer* layer = e->entityLayer;
  if (layer == nullptr || !layer->quadtree) return;
  CollisionBody body;
  LoadCollisionBody(*e, body);
  SolidQueryRect area;
  if (!SolidQueryArea(body, MapWidthTiles(), MapHeightTiles(), area)) return;
  solidQuery_.clear();
  layer->quadtree->Query(QuadRect{area.x, area.y, area.w, area.h}, solidQuery_);
  // A character is never pushed into a solid tile by an entity: the tiles it collides with
  // bound every push.
  TileGridView tiles;
  const EntityCollision& ec = e->collision;
  const bool keepOutOfTiles = body.group == kGroupPlayer && body.collidesWithTiles &&
                              ec.tileGrid != nullptr && ec.attributeTable != nullptr;
  if (keepOutOfTiles) {
    tiles.tiles = ec.tileGrid->data();
    tiles.tileCount = ec.tileGrid->size();
    tiles.attributes = ec.attributeTable;
    tiles.attributeCount = ec.attributeCount > 0 ? static_cast<size_t>(ec.attributeCount) : 0;
    tiles.gridWidth = ec.gridWidth;
  }
  std::weak_ptr<Entity>* neighbours[4] = {&e->collision.neighbourLeft, &e->collision.neighbourTop,
                                          &e->collision.neighbourRight,
                                          &e->collision.neighbourBottom};
  for (Entity* candidate : solidQuery_) {
    // Only water bodies and entities solid for this one change anything: a crowd of others on
    // one spot is passed over without taking a reference to each.
    const EntityCollision& oc = candidate->collision;
    if (!oc.waterBody && !oc.solid && !(oc.solidToPlayers && body.group == kGroupPlayer)) continue;
    const std::shared_ptr<Entity> o = candidate->weakSelf.lock();
    if (!o || o.get() == e.get()) continue;
    SolidBox box;
    box.x = o->x, box.y = o->y;
    box.left = o->collision.boxLeft, box.top = o->collision.boxTop;
    box.right = o->collision.boxRight, box.bottom = o->collision.boxBottom;
    box.solid = o->collision.solid != 0;
    box.solidForPlayers = o->collision.solidToPlayers != 0;
    box.waterBody = o->collision.waterBody != 0;
    box.life = o->life;
    const unsigned sides = CollideBodyWithSolid(body, box, keepOutOfTiles ? &tiles : nullptr);
    for (int s = 0; s < 4; ++s) {
      if (sides & (1u << s)) *neighbours[s] = o;
    }
  }
  StoreCollisionBody(body, *e);
}
