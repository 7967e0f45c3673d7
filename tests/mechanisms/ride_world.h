// The mechanisms' test stage: PropsWorld (tests/props/props_world.h) with riders, player
// stand-ins that fall, ride and get crushed through the real collision pass, in the global map.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "entity/framework/my_char_entity.h"
#include "tests/props/props_world.h"

// A player stand-in that falls and rides as the characters do: the carriers' velocities are
// taken off at the start of the update, its own x speed stops (it stands still: full friction)
// and the carriers' are added back before the move; the collision pass
// pushes it out of tiles and solids. It reports being crushed as the characters do and then
// hides, remembering the crusher's event.
class Rider : public MyCharEntity {
 public:
  Rider() : MyCharEntity(kGroupPlayer) {
    collision.boxLeft = collision.boxRight = 6.0f;
    collision.boxTop = collision.boxBottom = 8.0f;
    collision.collidesWithTiles = 1;
    collision.blockedBySolids = 1;
  }
  void Update() override {
    RemoveCarrierVelocity();
    vx = 0.0f;
    if (falls) vy = std::min(vy + 0.25f, 4.0f);
    AddCarrierVelocity();
    ClearContacts();
    Entity::Update();
    CollideWithMap();
    std::wstring event;
    if (CheckCrushed(&event)) {
      crushed = true;
      crushEvent = event.empty() ? L"DeathByMovingPlatform" : event;
      hidden = 1;
    }
  }
  bool falls = true;
  bool crushed = false;
  std::wstring crushEvent;
};

// EnemyWorld whose global map holds riders as well as targets, stepped before the layer.
class RideWorld : public PropsWorld {
 public:
  explicit RideWorld(const std::vector<std::string>& rows) : PropsWorld(rows) { UseGlobalMap(); }
  std::shared_ptr<Rider> AddRider(float x, float y) {
    auto r = std::make_shared<Rider>();
    r->x = r->prevX = x;
    r->y = r->prevY = y;
    r->services = &table;
    r->OnAdded(r);
    riders.push_back(r);
    globals[L"rider" + std::to_wstring(riders.size())] = r;
    return r;
  }
  void StepAll() {
    for (const auto& r : riders) {
      EntityRes::RemoveEntityFromQuadtree(*r);
      if (!r->alive || r->hidden) continue;
      res.AttachTileLinks(*r, layer, links);
      r->Update();
      res.InsertEntityIntoQuadtree(*r);
    }
    Step();
  }
  void RunAll(int frames) {
    for (int i = 0; i < frames; ++i) StepAll();
  }
  ~RideWorld() {
    for (const auto& r : riders) EntityRes::RemoveEntityFromQuadtree(*r);
  }
  std::vector<std::shared_ptr<Rider>> riders;
};

