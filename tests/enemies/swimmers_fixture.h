// Shared pieces of the water creature tests: stages with a pool, the path service, fishing hooks
// in the enemy list and a map of global entities that the test fills.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/world/nav_grid.h"
#include "entity/framework/global_entity_map.h"
#include "entity/plugin/bf_entity_tables.h"
#include "tests/enemies/enemy_world.h"
#include "tests/enemies/walkers_fixture.h"

namespace swimmers {

// A closed pool 20 x 12 cells, water in rows 1 .. 10 (y 16 .. 176), walls in columns 0 and 19.
// clang-format off
inline const std::vector<std::string> kPool = {
    "####################",
    "#~~~~~~~~~~~~~~~~~~#",
    "#~~~~~~~~~~~~~~~~~~#",
    "#~~~~~~~~~~~~~~~~~~#",
    "#~~~~~~~~~~~~~~~~~~#",
    "#~~~~~~~~~~~~~~~~~~#",
    "#~~~~~~~~~~~~~~~~~~#",
    "#~~~~~~~~~~~~~~~~~~#",
    "#~~~~~~~~~~~~~~~~~~#",
    "#~~~~~~~~~~~~~~~~~~#",
    "#~~~~~~~~~~~~~~~~~~#",
    "####################",
};
// A dry room whose floor holds one row of water on the right half (row 10, y 160 .. 176).
inline const std::vector<std::string> kShallows = {
    "####################",
    "#..................#",
    "#..................#",
    "#..................#",
    "#..................#",
    "#..................#",
    "#..................#",
    "#..................#",
    "#..................#",
    "#..................#",
    "#.........~~~~~~~~~#",
    "####################",
};
// clang-format on

// The placed position of a cell.
inline float CellX(int column) { return float(column) * 16.0f + 8.0f; }
inline float CellY(int row) { return float(row) * 16.0f + 8.0f; }

// A stand-in for a fishing hook: an entity of the enemy list whose placement type name is
// "fishhook".
class TestHook : public Entity {
 public:
  TestHook() : Entity(kGroupEnemy) {}
};

// The world's global entities, for GetGlobalEntityMap.
inline GlobalEntityMap& Globals() {
  static GlobalEntityMap globals;
  return globals;
}

// A pool world that answers FindPathCell, makes "fishhook" placements and lists Globals().
class SwimWorld : public EnemyWorld {
 public:
  explicit SwimWorld(const std::vector<std::string>& rows, int difficultyLevel = 1)
      : EnemyWorld(rows) {
    difficulty = difficultyLevel;
    Globals().clear();
    table.FindPathCell = ::FindPathCell;
    table.IsSightBlocked = ::IsSightBlocked;
    table.GetGlobalEntityMap = [](void*) { return &Globals(); };
    table.CreateEntityByName = [](const wchar_t* name) {
      std::shared_ptr<Entity> e;
      if (std::wstring(name) == L"fishhook") {
        e = std::make_shared<TestHook>();
      } else {
        BfEntityRegistry().Create(name, e);
      }
      return e;
    };
  }
  ~SwimWorld() { Globals().clear(); }

  std::shared_ptr<Entity> PlaceHook(int column, int row) { return Place(L"fishhook", column, row); }
  // A target that is also a global entity (as the players' characters are).
  std::shared_ptr<TestTarget> AddGlobalTarget(const std::wstring& id, float tx, float ty) {
    std::shared_ptr<TestTarget> t = AddTarget(tx, ty);
    t->load.name = L"enemy_target";
    Globals()[id] = t;
    return t;
  }
};

// Counts the calls of FindPathCell through a world's table.
inline int& PathCalls() {
  static int calls = 0;
  return calls;
}
inline void CountPathCalls(EnemyWorld& w) {
  w.table.FindPathCell = [](std::weak_ptr<Entity> e, float tc, float tr, float qc,
                            float qr) -> const PathCell* {
    ++PathCalls();
    return ::FindPathCell(std::move(e), tc, tr, qc, qr);
  };
}

}  // namespace swimmers
