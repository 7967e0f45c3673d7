// The actors' test stage: the props' stage (tests/props/props_world.h) on a small room with a
// floor, plus a solid carrier that slides sideways at a constant speed, and creation by key.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/world/entity_res.h"
#include "entity/framework/entity.h"
#include "entity/plugin/bf_entity_tables.h"
#include "tests/props/props_world.h"

// A room 20 tiles wide: walls at columns 0 and 19, the floor row 9 (top edge y 144). An actor
// placed on row 8 stands on the floor at y 136 (hit box 8 down).
inline const std::vector<std::string> kActorRoom = {
    "####################",  // 0
    "#..................#",  // 1
    "#..................#",  // 2
    "#..................#",  // 3
    "#..................#",  // 4
    "#..................#",  // 5
    "#..................#",  // 6
    "#..................#",  // 7
    "#..................#",  // 8
    "####################",  // 9: floor, top edge y 144
};

// A solid slab 32 x 8 px that slides at `speed` px a frame (kept clear of the walls).
class TestCarrier : public Entity {
 public:
  explicit TestCarrier(float speed) {
    collision.boxLeft = collision.boxRight = 16.0f;
    collision.boxTop = collision.boxBottom = 4.0f;
    collision.solid = collision.solidToPlayers = 1;
    collision.collidesWithTiles = 1;
    vx = speed;
  }
  void Update() override { Entity::Update(); }
};

// A new entity of `key` from the registry, cast to T (null when the key makes another class).
template <class T>
std::shared_ptr<T> MakeByKey(const wchar_t* key) {
  std::shared_ptr<Entity> e;
  BfEntityRegistry().Create(key, e);
  return std::dynamic_pointer_cast<T>(e);
}

class ActorWorld : public PropsWorld {
 public:
  explicit ActorWorld(const std::vector<std::string>& rows = kActorRoom) : PropsWorld(rows) {}

  // A map placement (SetAction(0, lr) before the table, then OnAdded), cast to T.
  template <class T>
  std::shared_ptr<T> PlaceAs(const Placement& p) {
    return std::dynamic_pointer_cast<T>(PlaceRecord(p));
  }

  // A carrier at (x, y), filed into the layer at the end of the next frame (through the spawn
  // service with `anchor` as parent).
  std::shared_ptr<TestCarrier> AddCarrier(const std::shared_ptr<Entity>& anchor, float x, float y,
                                          float speed) {
    auto c = std::make_shared<TestCarrier>(speed);
    c->x = c->prevX = x;
    c->y = c->prevY = y;
    EntityRes::ServiceSpawnEntity(anchor, c);
    return c;
  }
};
