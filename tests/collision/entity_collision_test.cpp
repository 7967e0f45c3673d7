// Collision, path finding and the camera on real entities inside an entity manager: the host's
// tile-collision function installed by the layer step, the solid-entity pass over the layer's
// quadtree, the path services through the manager named by the service table.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/world/camera.h"
#include "engine/world/nav_grid.h"
#include "engine/world/tile_collision.h"
#include "tests/world/world_entity_fixture.h"

namespace {

struct DamageNumber {
  int amount;
  float x, y;
};
std::vector<DamageNumber> g_numbers;
void RecordDamageNumber(void*, int amount, float x, float y, int, std::weak_ptr<Entity>) {
  g_numbers.push_back({amount, x, y});
}

// The manager's world with the host's tile collision installed, tile index i of attribute i, and a
// damage-number service.
struct CollisionWorld : World {
  CollisionWorld() {
    res.SetTileCollisionCallback(&CollideEntityWithTileMap);
    for (int i = 0; i < 128; ++i) attributes[static_cast<size_t>(i)] = i;
    table.DamageNumberContext = &g_numbers;
    table.AddDamageNumber = RecordDamageNumber;
    g_numbers.clear();
  }
  void SetTile(int c, int r, int tile) { main.tileGrid[static_cast<size_t>(r * mapW + c)] = tile; }
  int Tile(int c, int r) const { return main.tileGrid[static_cast<size_t>(r * mapW + c)]; }
  std::shared_ptr<Probe> AddMover(const wchar_t* type, float x, float y) {
    auto e = Add(type, x, y);
    e->collision.collidesWithTiles = 1;
    e->collision.blockedBySolids = 1;
    return e;
  }
  void Attach() {
    TileSetLinks links;
    links.attributes = attributes.data();
    links.attributeCount = static_cast<int>(attributes.size());
    links.gridWidth = 16;
    res.AttachTileCollision(main, links);
  }
};

TEST(EntityCollision, FallingEntityLandsOnATileDuringItsStep) {
  CollisionWorld w;
  for (int c = 0; c < 20; ++c) w.SetTile(c, 3, 2);
  auto e = w.AddMover(L"obj_ball", 40, 36);
  e->vy = 6;
  w.Step();
  EXPECT_FLOAT_EQ(e->y, 40);
  EXPECT_FLOAT_EQ(e->vy, 0);
  EXPECT_EQ(e->collision.blockedBottom, 1);
  EXPECT_EQ(e->collision.groundKind, 2);
  EXPECT_EQ(e->groundGraceLeft, 3);
}

TEST(EntityCollision, HazardTileHurtsThroughTheEntity) {
  CollisionWorld w;
  w.SetTile(2, 3, 65);
  auto e = w.AddMover(L"enemy_crab", 40, 48);
  w.Attach();
  e->CollideWithMap();
  EXPECT_EQ(e->takeCalls, 1);
  EXPECT_EQ(e->life, 5);
  EXPECT_EQ(e->hazardImmunityTimer, kTileHurtCooldown);
  EXPECT_EQ(e->collision.onDamagingTile, 1);
  ASSERT_EQ(g_numbers.size(), 1u);
  EXPECT_EQ(g_numbers[0].amount, 5);
  EXPECT_FLOAT_EQ(g_numbers[0].y, 32);
  e->CollideWithMap();  // cooling down
  EXPECT_EQ(e->takeCalls, 1);
}

TEST(EntityCollision, BrokenTileReachesTheLayersTileMap) {
  CollisionWorld w;
  w.SetTile(2, 3, 67);
  auto e = w.AddMover(L"obj_shot", 40, 41);
  e->collision.breaksTiles = 1;
  e->maxHits = 2;
  w.Attach();
  e->CollideWithMap();
  EXPECT_EQ(w.Tile(2, 3), 66);
  EXPECT_EQ(e->hitCount, 2);
  EXPECT_EQ(e->hitCalls, 1);
  ASSERT_EQ(w.main.changedTiles.size(), 1u);
  // The layer step moves the record into the tile map (tile-set width 16: cell (2, 4)).
  w.Step();
  EXPECT_TRUE(w.main.changedTiles.empty());
  EXPECT_EQ(w.main.tileMap.at((3 << 16) | 2), (4 << 16) | 2);
}

TEST(EntityCollision, SolidEntitiesCarryAndBlock) {
  CollisionWorld w;
  auto platform = w.Add(L"obj_platform", 100, 100);
  platform->collision.solid = 1;
  platform->collision.boxLeft = platform->collision.boxRight = 16;
  platform->collision.boxTop = platform->collision.boxBottom = 4;
  auto wall = w.Add(L"obj_wall", 200, 100);
  wall->collision.solid = 1;
  auto rider = w.AddMover(L"obj_rider", 100, 90);  // overlaps the platform's top by 2 pixels
  rider->vy = 2;
  auto walker = w.AddMover(L"obj_walker", 185, 100);  // 1 pixel into the wall
  walker->vx = 3;
  auto ghost = w.AddMover(L"obj_ghost", 185, 100);
  ghost->collision.ignoreSolidEntities = 1;
  ghost->vx = 3;
  w.Step();

  EXPECT_FLOAT_EQ(rider->y, 88);
  EXPECT_FLOAT_EQ(rider->vy, 0);
  EXPECT_EQ(rider->collision.blockedBottom, 1);
  EXPECT_EQ(rider->collision.groundKind, kBlockerSolidEntity);
  EXPECT_EQ(rider->collision.neighbourBottom.lock(), platform);

  EXPECT_EQ(walker->collision.blockedRight, 1);
  EXPECT_EQ(walker->collision.neighbourRight.lock(), wall);
  EXPECT_FLOAT_EQ(walker->vx, 0);
  EXPECT_FLOAT_EQ(walker->x, 184);

  EXPECT_EQ(ghost->collision.blockedRight, 0);
  EXPECT_FLOAT_EQ(ghost->x, 188);
}

TEST(EntityCollision, PathServicesUseTheManagersGrid) {
  CollisionWorld w;
  for (int r = 0; r < 9; ++r) w.SetTile(5, r, 2);  // a wall with a gap in the bottom row
  auto e = w.AddMover(L"enemy_bat", 40, 40);
  w.Attach();
  const PathCell* cell = FindPathCell(e, 8, 2, 2, 2);
  ASSERT_NE(cell, &kNoPathCell);
  EXPECT_FLOAT_EQ(static_cast<const NavCell*>(cell)->distance, 3 + 7 + 3 + 7);  // through the gap
  EXPECT_TRUE(IsSightBlocked(e, 2, 2, 8, 2));
  EXPECT_FALSE(IsSightBlocked(e, 2, 9, 8, 9));
  NavGrid* grid = w.res.NavGrids().Find(e->entityLayer);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->Width(), 20);
  EXPECT_EQ(grid->Height(), 10);

  // The layer step trims a cache over budget (20 x 10 cells: 1600 bytes a field by the estimate).
  const size_t limit = NavGrid::kDefaultBudget / 1600;
  for (size_t t = 0; t <= limit; ++t) {
    FindPathCell(e, static_cast<float>(100 + t % 1000), static_cast<float>(t / 1000), 0, 0);
  }
  EXPECT_EQ(grid->CachedFieldCount(), limit + 2);
  w.Step();
  EXPECT_EQ(grid->CachedFieldCount(), 0u);
  // A map change empties the manager and its grids.
  w.res.Clear();
  EXPECT_EQ(w.res.NavGrids().Count(), 0u);
  // An entity without links gets no path.
  auto loose = std::make_shared<Probe>();
  EXPECT_EQ(FindPathCell(loose, 1, 1, 0, 0), &kNoPathCell);
  EXPECT_FALSE(IsSightBlocked(loose, 0, 0, 5, 5));
}

TEST(EntityCollision, CameraFollowsAnEntity) {
  float scale = 1, width = 640, height = 360;
  int32_t mapW = 100, mapH = 100;
  Camera camera;
  camera.SetLinks({&scale, &width, &height, &mapW, &mapH, nullptr});
  camera.SetLookAhead(false);
  auto p1 = std::make_shared<Probe>(kGroupPlayer);
  p1->x = 1000, p1->y = 500;
  auto p2 = std::make_shared<Probe>(kGroupPlayer);
  p2->x = 1200, p2->y = 500;
  p2->load.name = L"null";
  camera.SetTarget(std::weak_ptr<Entity>(p1), 1);
  camera.SetSecondTarget(std::weak_ptr<Entity>(p2));
  camera.Update();
  EXPECT_FLOAT_EQ(camera.X(), 1000 - 320);
  p2->load.name = L"BF_mychar_curly";
  camera.Update();
  EXPECT_FLOAT_EQ(camera.X(), 1100 - 320);
}

}  // namespace
