// A small host for effect tests: a collecting host (tests/collecting_host.h) whose spawn service
// wires the child like the game (parent's table and tile links, OnAdded) and collects it with its
// parent, a scripted tile collision (a floor line and a water line), and a stepper that updates
// the collected entities as a layer does (alive ones only, spawned children join after the pass).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"
#include "platform/win32/crt_rand.h"
#include "tests/collecting_host.h"

class EffectsHost : public CollectingHost<EffectsHost> {
 public:
  EffectsHost() {
    table.SpawnEntity = [](std::shared_ptr<Entity> parent, std::shared_ptr<Entity> child) {
      child->services = parent->services;
      child->collision.tileGrid = parent->collision.tileGrid;
      child->collision.tileCollision = parent->collision.tileCollision;
      child->OnAdded(child);
      current->parents.push_back(parent);
      current->spawned.push_back(child);
    };
  }

  // A source entity wired to this host (and to the scripted tiles when `withTiles`).
  std::shared_ptr<Entity> MakeSource(float x = 100.0f, float y = 100.0f, bool withTiles = false) {
    auto source = std::make_shared<Entity>();
    Wire(*source, withTiles);
    source->x = x;
    source->y = y;
    source->OnAdded(source);
    return source;
  }
  void Wire(Entity& e, bool withTiles) {
    e.services = &table;
    if (withTiles) {
      e.collision.tileGrid = &grid;
      e.collision.tileCollision = ScriptedTiles;
    }
  }
  // Adds an entity made outside the spawn service, as a layer would.
  template <class T>
  std::shared_ptr<T> Add(std::shared_ptr<T> e, bool withTiles = false) {
    Wire(*e, withTiles);
    e->OnAdded(e);
    return e;
  }

  // Updates the entity `steps` times (or until it is removed); returns the updates run.
  static int StepUntilRemoved(Entity& e, int limit) {
    int steps = 0;
    while (e.alive && steps < limit) {
      e.Update();
      ++steps;
    }
    return steps;
  }

  // The scripted tiles: standing when the box's bottom reaches floorY, in water below waterY.
  float floorY = 1e9f;
  float waterY = 1e9f;

  std::vector<int> grid = std::vector<int>(1);
  std::vector<std::shared_ptr<Entity>> parents;

 private:
  static void ScriptedTiles(std::weak_ptr<Entity> entity, const std::vector<int>*, const int*,
                            ChangedTiles*, int, int) {
    const std::shared_ptr<Entity> e = entity.lock();
    if (e->y + e->collision.boxBottom >= current->floorY) e->collision.blockedBottom = 1;
    if (e->y >= current->waterY) e->collision.inWater = 1;
  }
};

// Updates `e` with its sheet frame set to 0 … endFrame-1, after each of which it is still there,
// and then to endFrame, in which update it removes itself.
inline void ExpectEndsAtFrame(Entity& e, int endFrame, const char* name) {
  for (int f = 0; f < endFrame; ++f) {
    e.frame = f;
    e.Update();
    EXPECT_TRUE(e.alive) << name << " frame " << f;
  }
  e.frame = endFrame;
  e.Update();
  EXPECT_FALSE(e.alive) << name;
}

// A copy of the generator in the state that a CrtSrand(seed) gives: tests replay the draws.
inline win32::CrtRandom ReplayFrom(uint32_t seed) { return win32::CrtRandom(seed); }
