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
  TileSetLinks Links() {
    TileSetLinks links;
    links.attributes = attributes.data();
    links.attributeCount = static_cast<int>(attributes.size());
    links.gridWidth = 16;
    return links;
  }
  void Attach() { res.AttachTileCollision(main, Links()); }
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

// Solid enemies (solid to players only, as the frogs, skeletons and the sand croc are) meeting a
// character who stands on a floor: row 6 (y 96..112) is solid, and so is column 1 (x 16..32) of
// rows 0 to 5. The character stands at (40, 88), box 8 on every side (32..48 x 80..96), its left
// side against that wall. A push by an enemy never takes him into a solid tile: where the enemy
// and the tiles both push, he stays where the tiles hold him; pushes away from the tiles stay.
TEST(EntityCollision, SolidEnemiesNeverPushACharacterIntoTheTiles) {
  struct Enemy {
    float x, y, halfWidth, top, bottom;
  };
  struct Case {
    const char* what;
    Enemy enemy;
    float x, y;            // the character's position afterwards
    uint8_t blockedTop, blockedRight;
  };
  const Case cases[] = {
      // Its bottom (94) 14 px below his top, its middle (78) above it: the solid-entity pass
      // alone would push him down to y 102, 14 px into the floor, deeper than the tiles lift.
      {"a frog landing on him", {40, 78, 8, 16, 16}, 40, 88, 1, 0},
      {"a frog landing on his shoulder", {46, 78, 8, 16, 16}, 40, 88, 1, 0},
      // A shallow landing, 2 px into his head: he stays on the floor all the same.
      {"a frog grazing his head", {40, 64, 8, 16, 18}, 40, 88, 1, 0},
      // A tall croc rising through the floor under him (36..120, middle 78): pushed down to its
      // bottom he would end 32 px deep.
      {"a sand croc rising under him", {40, 100, 12, 64, 20}, 40, 88, 1, 0},
      // A flat croc sliding under his feet (92..108, middle 100) lifts him onto it.
      {"a sand croc sliding under him", {40, 100, 16, 8, 8}, 40, 84, 0, 0},
      // Walking into his right side up to its middle (34..66): pushed to x 26 he would end 14 px
      // inside the wall, deeper than the wall pushes back.
      {"a skeleton walking into him at the wall", {50, 88, 16, 8, 8}, 40, 88, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CollisionWorld w;
    for (int col = 0; col < w.mapW; ++col) w.SetTile(col, 6, 2);
    for (int row = 0; row < 6; ++row) w.SetTile(1, row, 2);
    auto enemy = w.Add(L"enemy_solid", c.enemy.x, c.enemy.y);
    enemy->collision.solidToPlayers = 1;
    enemy->collision.boxLeft = enemy->collision.boxRight = c.enemy.halfWidth;
    enemy->collision.boxTop = c.enemy.top;
    enemy->collision.boxBottom = c.enemy.bottom;
    w.Step();  // files the enemy in the layer and its quadtree
    ASSERT_NE(enemy->entityLayer, nullptr);
    // The character as the game's player step has him: in the main layer, with its links.
    auto hero = std::static_pointer_cast<Probe>(World::Create(L"player_quote"));
    ASSERT_EQ(hero->group, kGroupPlayer);
    hero->x = 40;
    hero->y = 88;
    hero->entityLayer = &w.res.GetEntityLayer(w.main);
    hero->services = &w.table;
    hero->collision.collidesWithTiles = 1;
    hero->collision.blockedBySolids = 1;
    hero->OnAdded(hero);
    w.Attach();
    w.res.AttachTileLinks(*hero, w.main, w.Links());
    hero->CollideWithMap();
    EXPECT_FLOAT_EQ(hero->y, c.y);
    EXPECT_FLOAT_EQ(hero->x, c.x);
    EXPECT_EQ(hero->collision.blockedTop, c.blockedTop);
    EXPECT_EQ(hero->collision.blockedRight, c.blockedRight);
    // He still stands on the floor (or on the croc), free to jump and walk.
    EXPECT_EQ(hero->collision.blockedBottom, 1);
  }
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
