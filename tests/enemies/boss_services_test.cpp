// What the enemies use of the bosses and projectiles: the shots' Spawn functions, the wall trace
// and its marker, the bubble step; and the light companion the glowing enemies carry.
#include <gtest/gtest.h>

#include <memory>

#include "entity/bosses/enemy_projectiles.h"
#include "entity/bosses/puu_bubble.h"
#include "entity/bosses/wall_trace.h"
#include "entity/enemies/enemy_common.h"
#include "entity/framework/pe_lights.h"
#include "tests/enemies/enemy_world.h"

namespace {

// clang-format off
const std::vector<std::string> kBox = {
    "##########",
    "#........#",
    "#........#",
    "#........#",
    "##########",
};
// clang-format on

std::shared_ptr<Entity> AddOwner(EnemyWorld& w, float x, float y) {
  auto e = std::make_shared<Entity>(kGroupEnemy);
  e->x = x;
  e->y = y;
  e->services = &w.table;
  e->mapLayer = &w.layer;
  e->entityLayer = &w.Layer();
  w.Layer().enemies.push_back(e);
  e->OnAdded(e);
  w.res.AttachTileCollision(w.layer, w.links);
  return e;
}

class Bubble : public Entity {
 public:
  Bubble() : Entity(kGroupEnemy) {
    collision.collidesWithTiles = 1;
    collision.blockedBySolids = 1;
  }
  void Update() override { StepPuuBubble(*this, lifetime); }
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float, bool, int, float, float,
                  int& dealt) override {
    selfHit = attacker.lock().get() == this;
    lastDamage = damage;
    dealt = damage;
    return true;
  }
  int lifetime = 0;
  bool selfHit = false;
  int lastDamage = 0;
};

}  // namespace

// Each Spawn function adds its shot through the owner, placed, with its velocity, owned weakly,
// under its own type name, facing its owner's way (the grenade by its velocity); the critter's
// shot flies by its velocity.
TEST(EnemyProjectiles, SpawnPlacesAndFlies) {
  EnemyWorld w(kBox);
  auto owner = AddOwner(w, 40, 40);
  owner->direction = 1;
  BF_AmCritterPurple::Spawn(owner, 40, 40, 1.5f, -0.5f);
  BF_AmGrenade::Spawn(owner, 40, 40, -1.0f, 0.0f);
  BF_AmFireWhirrr::Spawn(owner, 40, 40, 0.0f, 2.0f, true);
  ASSERT_EQ(w.spawns.size(), 3u);
  const wchar_t* names[] = {L"BF_AmCritterPurple", L"BF_AmGrenade", L"BF_AmFireWhirrr"};
  const int facing[] = {1, 0, 1};
  for (size_t i = 0; i < 3; ++i) {
    const auto& s = w.spawns[i];
    EXPECT_EQ(s.parent.lock(), owner);
    EXPECT_EQ(s.child->owner.lock(), owner);
    EXPECT_EQ(s.child->load.name, names[i]);
    EXPECT_EQ(s.child->direction, facing[i]);
    EXPECT_EQ(s.child->group, kGroupEnemy);
    EXPECT_EQ(s.x, 40.0f);
    EXPECT_EQ(s.y, 40.0f);
  }
  EXPECT_TRUE(std::static_pointer_cast<BF_AmFireWhirrr>(w.spawns[2].child)->vertical);
  w.Run(2);  // filed at the end of the first frame: one update
  EXPECT_EQ(w.spawns[0].child->x, 41.5f);
  EXPECT_EQ(w.spawns[0].child->y, 39.5f);
  // Nothing without an owner or a spawn service.
  BF_AmLava::Spawn(nullptr, 0, 0, 0, 0);
  w.table.SpawnEntity = nullptr;
  BF_AmLava::Spawn(owner, 0, 0, 0, 0);
  EXPECT_EQ(w.spawns.size(), 3u);
}

// The night spirit's shot ends only at the map: fired still and facing right from (40, 40), it
// speeds up rightward by 25/512 px per frame: after n updates x = 40 + 25/512 * n(n+1)/2, so its
// box (6 px right) enters the wall at x 144 in update 63 (n(n+1)/2 above 98 * 512/25 = 2007.04);
// it bursts with "BF_028_shot_hit" on update 64, the 65th frame counting the one that files it.
TEST(EnemyProjectiles, NightSpiritShotEndsAtTheWall) {
  EnemyWorld w(kBox);
  auto owner = AddOwner(w, 40, 40);
  owner->direction = 1;
  BF_AmNightSpirit::Spawn(owner, 40, 40, 0.0f, 0.0f);
  ASSERT_EQ(w.spawns.size(), 1u);
  auto shot = w.spawns[0].child;
  float lastX = shot->x;
  int updates = 0;
  while (shot->alive && updates < 200) {
    lastX = shot->x;
    w.Step();
    ++updates;
  }
  EXPECT_FALSE(shot->alive);
  EXPECT_EQ(updates, 65);
  EXPECT_GE(lastX + 6.0f, 144.0f) << "ended at the wall, not in the open";
  EXPECT_EQ(w.SoundFrames(L"BF_028_shot_hit").size(), 1u);
}

// From (40, 40) right: 8-px moves until the marker (1 px left and up, 0 right and down) meets
// the wall at x 144; from the same point left until the wall's right side at 16.
TEST(EnemyWallTrace, StopsAtTheFirstWall) {
  EnemyWorld w(kBox);
  std::shared_ptr<Entity> sight;
  BF_Enemy_LaserTrapSight::Create(sight);
  ASSERT_TRUE(sight);
  EXPECT_TRUE(sight->sheet.empty());
  EXPECT_TRUE(sight->collision.collidesWithTiles);
  EXPECT_FALSE(sight->collision.blockedBySolids);
  EXPECT_EQ(sight->collision.boxLeft, 1.0f);
  EXPECT_EQ(sight->collision.boxRight, 0.0f);
  sight->services = &w.table;
  sight->mapLayer = &w.layer;
  sight->entityLayer = &w.Layer();
  w.res.AttachTileLinks(*sight, w.layer, w.links);

  TraceToWall(*sight, 40, 40, 1, 0);
  EXPECT_TRUE(sight->collision.blockedRight);
  EXPECT_GE(sight->x, 144.0f);
  EXPECT_LE(sight->x, 152.0f);
  EXPECT_EQ(sight->vx, 0.0f);
  EXPECT_EQ(sight->vy, 0.0f);

  TraceToWall(*sight, 40, 40, -1, 0);
  EXPECT_TRUE(sight->collision.blockedLeft);
  EXPECT_LE(sight->x, 17.0f);
  EXPECT_GE(sight->x, 8.0f);
}

TEST(EnemyWallTrace, GivesUpAfterAThousandMoves) {
  Entity free;  // no map: never blocked
  TraceToWall(free, 0, 0, 0.5f, 0.25f);
  EXPECT_EQ(free.x, 4000.0f);
  EXPECT_EQ(free.y, 2000.0f);
  EXPECT_EQ(free.vx, 0.0f);
}

// The bubble sinks by 0.01953125 a frame, bounces off each blocked side keeping the magnitude,
// faces its way and bursts (its own TakeDamage, damage 1) when its lifetime reaches 0.
TEST(EnemyBubble, SinksBouncesAndBursts) {
  struct Case {
    const char* name;
    uint8_t left, top, right, bottom;
    float vx, vy;
    float wantVx, wantVy;
    int wantDirection;
  } cases[] = {
      {"free", 0, 0, 0, 0, -0.5f, 0.0f, -0.5f, 0.01953125f, 0},
      {"left wall", 1, 0, 0, 0, -0.5f, 0.0f, 0.5f, 0.01953125f, 1},
      {"right wall", 0, 0, 1, 0, 0.5f, 0.0f, -0.5f, 0.01953125f, 0},
      {"ceiling", 0, 1, 0, 0, 0.0f, -1.0f, 0.0f, 0.98046875f, 1},
      {"floor", 0, 0, 0, 1, 0.0f, 1.0f, 0.0f, -1.01953125f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto b = std::make_shared<Bubble>();
    b->OnAdded(b);
    b->collision.blockedLeft = c.left;
    b->collision.blockedTop = c.top;
    b->collision.blockedRight = c.right;
    b->collision.blockedBottom = c.bottom;
    b->vx = c.vx;
    b->vy = c.vy;
    b->Update();
    EXPECT_EQ(b->vx, c.wantVx);
    EXPECT_EQ(b->vy, c.wantVy);
    EXPECT_EQ(b->direction, c.wantDirection);
  }
  auto b = std::make_shared<Bubble>();
  b->OnAdded(b);
  b->lifetime = 2;
  b->Update();
  EXPECT_EQ(b->lastDamage, 0);
  b->Update();
  EXPECT_EQ(b->lastDamage, 1);
  EXPECT_TRUE(b->selfHit);
  b->lastDamage = 0;
  b->Update();  // a lifetime of 0 does not count
  EXPECT_EQ(b->lastDamage, 0);
}

// The light companion: a light effect spawned as the enemy's child, moved onto the enemy and
// removed with it.
TEST(EnemyLightCompanion, FollowsAndGoesWithItsOwner) {
  EnemyWorld w(kBox);
  auto owner = AddOwner(w, 40, 40);
  std::weak_ptr<Entity> light = SpawnLightCompanion(owner, false, 0x8040FFFFu);
  auto l = light.lock();
  ASSERT_TRUE(l);
  EXPECT_FALSE(l->isLight);
  EXPECT_EQ(l->tintColor, 0x8040FFFFu);
  EXPECT_EQ(l->owner.lock(), owner);
  EXPECT_TRUE(std::dynamic_pointer_cast<BF_PeLightFade>(l));
  owner->x = 70;
  owner->y = 20;
  FollowWithCompanion(*owner, light);
  EXPECT_EQ(l->x, 70.0f);
  EXPECT_EQ(l->y, 20.0f);
  RemoveWithChild(*owner, light);
  EXPECT_FALSE(l->alive);
  EXPECT_FALSE(owner->alive);
}
