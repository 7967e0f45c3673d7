// The enemies' shots on the small stage: the plain shots (lifetime, first-update grace, hits on
// two players, being shot down, the whirrr along a floor, lava in liquids, a dead owner), the
// buyobuyo shots, the gaudi missile, the armoured shot, the grenade and the skeleton's bone; and
// each class under the editor's sparse table.
//
// A shot spawned before a frame is filed at the end of that frame and updated from the next one:
// after Run(1 + n) it has had n updates.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "entity/bosses/enemy_projectiles.h"
#include "entity/framework/effects/one_shot_effects.h"
#include "entity/framework/effects/small_effects.h"
#include "platform/win32/crt_rand.h"
#include "tests/enemies/enemy_world.h"

namespace {

// clang-format off
// 40 x 12 cells: walls around, open inside.
const std::vector<std::string> kRoom = {
    "########################################",
    "#......................................#",
    "#......................................#",
    "#......................................#",
    "#......................................#",
    "#......................................#",
    "#......................................#",
    "#......................................#",
    "#......................................#",
    "#......................................#",
    "#......................................#",
    "########################################",
};
// A hurting pool (columns 3 .. 6) and a water pool (columns 12 .. 15), two cells deep.
const std::vector<std::string> kPools = {
    "####################",
    "#..................#",
    "#..................#",
    "#..................#",
    "#..................#",
    "#..................#",
    "###!!!!#####~~~~####",
    "###!!!!#####~~~~####",
    "####################",
};
// clang-format on

// An enemy of the world's enemy list that stands still: the shots' owner (life 10).
std::shared_ptr<Entity> AddOwner(EnemyWorld& w, float x, float y, int facing = 0) {
  auto e = std::make_shared<Entity>(kGroupEnemy);
  e->x = e->prevX = x;
  e->y = e->prevY = y;
  e->direction = facing;
  e->life = e->maxLife = 10;
  e->services = &w.table;
  e->mapLayer = &w.layer;
  e->entityLayer = &w.Layer();
  w.Layer().enemies.push_back(e);
  e->OnAdded(e);
  w.res.AttachTileCollision(w.layer, w.links);
  return e;
}

// A player's shot: of the enemy list (only it attacks), owned by a player, dealing `damage` with
// no knock-back, and gone after every accepted hit. It stands still.
class PlayerShot : public Entity {
 public:
  explicit PlayerShot(int d) : Entity(kGroupEnemy), damage(d) {
    collision.boxLeft = collision.boxTop = collision.boxRight = collision.boxBottom = 4.0f;
  }
  void Update() override { prevX = x, prevY = y; }
  void GetAttack(std::weak_ptr<Entity>, int& outDamage, float& angle, bool& flag, int& kind,
                 float& speed, float& second) override {
    outDamage = damage;
    angle = 0.0f;
    flag = false;
    kind = 1;
    speed = 0.0f;
    second = 0.0f;
  }
  void OnHit(std::weak_ptr<Entity>) override {
    ++hits;
    Remove();
  }
  int damage;
  int hits = 0;
};

std::shared_ptr<PlayerShot> AddPlayerShot(EnemyWorld& w, const std::shared_ptr<Entity>& player,
                                          float x, float y, int damage) {
  auto s = std::make_shared<PlayerShot>(damage);
  s->owner = player;
  s->x = s->prevX = x;
  s->y = s->prevY = y;
  s->services = &w.table;
  s->mapLayer = &w.layer;
  s->entityLayer = &w.Layer();
  w.Layer().enemies.push_back(s);
  s->OnAdded(s);
  return s;
}

// An enemy that records the hits it is offered and takes them.
class EnemyVictim : public Entity {
 public:
  EnemyVictim() : Entity(kGroupEnemy) { life = maxLife = 100; }
  bool TakeDamage(std::weak_ptr<Entity>, int d, float, bool, int, float, float,
                  int& dealt) override {
    ++hits;
    dealt = d;
    return true;
  }
  int hits = 0;
};

// The one spawn of class T, locked; null unless there is exactly one.
template <class T>
std::shared_ptr<T> OnlySpawn(const EnemyWorld& w) {
  const auto spawns = w.SpawnsOf<T>();
  return spawns.size() == 1 ? std::static_pointer_cast<T>(spawns[0].child) : nullptr;
}

// Children of class T that `parent` spawned.
template <class T>
int ChildrenOf(const EnemyWorld& w, const Entity* parent) {
  int n = 0;
  for (const auto& s : w.SpawnsOf<T>()) n += s.parent.lock().get() == parent ? 1 : 0;
  return n;
}

void ExpectContactHit(const TestTarget::Hit& hit, int damage, float angle) {
  EXPECT_EQ(hit.damage, damage);
  EXPECT_EQ(hit.angle, angle);
  EXPECT_TRUE(hit.flag);
  EXPECT_EQ(hit.fourth, 0);
  EXPECT_EQ(hit.strength, 1.0f);
  EXPECT_EQ(hit.sixth, 2.0f);
}

}  // namespace

// ---- Plain shots --------------------------------------------------------------------------------

// Spawned 8 px into the left wall (box 4, x 12), flying left: the host's first pass pushes it out
// to the wall's edge (x 20); update 1 is the grace (it moves to 19, touching the wall); update 2
// sees the contact: a photon and gone.
TEST(PlainShots, GaudiShotInAWallIsPushedOutThenEnds) {
  EnemyWorld w(kRoom);
  auto owner = AddOwner(w, 100, 40);
  BF_AmGaudiProjectile::Spawn(owner, 12, 40, -1.0f, 0.0f);
  auto shot = OnlySpawn<BF_AmGaudiProjectile>(w);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->direction, 0);  // from vx
  w.Run(2);
  EXPECT_TRUE(shot->alive);
  EXPECT_EQ(shot->x, 19.0f);
  EXPECT_FALSE(shot->collision.blockedBySolids);
  EXPECT_EQ(ChildrenOf<BF_PePhoton>(w, shot.get()), 0);
  w.Step();
  EXPECT_FALSE(shot->alive);
  EXPECT_EQ(ChildrenOf<BF_PePhoton>(w, shot.get()), 1);
  EXPECT_EQ(shot->animation, L"am_gaudi_l");
}

// A still critter shot in the open lives 300 updates and ends on its 301st with a photon.
TEST(PlainShots, CritterShotLivesThreeHundredUpdates) {
  EnemyWorld w(kRoom);
  auto owner = AddOwner(w, 100, 100, 1);
  BF_AmCritterPurple::Spawn(owner, 300, 100, 0.0f, 0.0f);
  auto shot = OnlySpawn<BF_AmCritterPurple>(w);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->direction, 1);  // the owner's
  EXPECT_EQ(shot->life, 5);
  EXPECT_EQ(shot->animation, L"am_critterpurple");
  w.Run(1 + 300);
  EXPECT_TRUE(shot->alive);
  EXPECT_EQ(ChildrenOf<BF_PePhoton>(w, shot.get()), 0);
  w.Step();
  EXPECT_FALSE(shot->alive);
  EXPECT_EQ(ChildrenOf<BF_PePhoton>(w, shot.get()), 1);
}

// Flying right at 1 px per update through player A (facing left) and then player B (facing
// right): each is hit once with the gaudi shot's attack (3; 315 and 225 degrees), the shot flies
// on.
TEST(PlainShots, HitsEachPlayerOnceAndFliesOn) {
  EnemyWorld w(kRoom);
  auto owner = AddOwner(w, 40, 100);
  auto a = w.AddTarget(120, 100, 0);
  auto b = w.AddTarget(200, 100, 1);
  BF_AmGaudiProjectile::Spawn(owner, 60, 100, 1.0f, 0.0f);
  auto shot = OnlySpawn<BF_AmGaudiProjectile>(w);
  w.Run(1 + 200);
  EXPECT_TRUE(shot->alive);
  EXPECT_EQ(shot->x, 260.0f);
  ASSERT_EQ(a->hits.size(), 1u);
  ASSERT_EQ(b->hits.size(), 1u);
  ExpectContactHit(a->hits[0], 3, 315.0f);
  ExpectContactHit(b->hits[0], 3, 225.0f);
  EXPECT_EQ(shot->animation, L"am_gaudi_r");
}

// A player's shot of damage 1 against each plain shot: the gaudi shot (life 1) bursts (its
// bubble, 4 puffs), the critter shot (life 5) is hurt (its bubble), the whirrr and lava shots
// refuse the hit (the player's shot flies on).
TEST(PlainShots, PlayersShotAgainstEachPlainShot) {
  struct Case {
    const char* name;
    void (*spawn)(const std::shared_ptr<Entity>&);
    bool taken;
    int lifeAfter;
    const wchar_t* sound;  // requested by the enemy shot, or null
    int puffs;
  } cases[] = {
      {"gaudi", [](const std::shared_ptr<Entity>& o) { BF_AmGaudiProjectile::Spawn(o, 200, 100, 0, 0); },
       true, 0, L"BF_021_bubble", 4},
      {"critter",
       [](const std::shared_ptr<Entity>& o) { BF_AmCritterPurple::Spawn(o, 200, 100, 0, 0); },
       true, 4, L"BF_021_bubble", 0},
      {"whirrr",
       [](const std::shared_ptr<Entity>& o) { BF_AmFireWhirrr::Spawn(o, 200, 100, 0, 0, false); },
       false, 50, nullptr, 0},
      {"lava", [](const std::shared_ptr<Entity>& o) { BF_AmLava::Spawn(o, 200, 100, 0, 0); },
       false, 0, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnemyWorld w(kRoom);
    auto owner = AddOwner(w, 40, 100);
    auto player = w.AddTarget(400, 60);
    c.spawn(owner);
    ASSERT_EQ(w.spawns.size(), 1u);
    auto shot = w.spawns[0].child;
    w.Step();  // filed
    auto bullet = AddPlayerShot(w, player, 200, 100, 1);
    const size_t spawnsBefore = w.spawns.size();
    w.Step();  // the lava falls 0.0625 px: still inside the player's shot
    EXPECT_EQ(bullet->hits, c.taken ? 1 : 0);
    EXPECT_EQ(bullet->alive, c.taken ? 0 : 1);
    EXPECT_EQ(shot->life, c.lifeAfter);
    EXPECT_EQ(shot->alive, c.taken && c.lifeAfter == 0 ? 0 : 1);
    int puffs = 0;
    for (size_t i = spawnsBefore; i < w.spawns.size(); ++i) {
      const auto& s = w.spawns[i];
      if (s.parent.lock() == shot && dynamic_cast<BF_PeSmoke*>(s.child.get())) ++puffs;
    }
    EXPECT_EQ(puffs, c.puffs);
    EXPECT_EQ(w.SoundFrames(L"BF_021_bubble").size(), c.sound ? 1u : 0u);
  }
}

// Flying right along a floor (its box resting on it), the whirrr shot passes; the wall on its
// right ends it: its box's right edge (x + 4) reaches the wall at 624 when x is 620, the next
// update sees the contact.
TEST(PlainShots, WhirrrRunsAlongAFloorUntilTheWallAhead) {
  EnemyWorld w(kRoom);
  auto owner = AddOwner(w, 40, 100, 1);
  // Row 11 is the floor (y 176): a box 12 px down rests on it at y 164.
  BF_AmFireWhirrr::Spawn(owner, 400, 164, 0.0f, 0.0f, false);
  auto shot = OnlySpawn<BF_AmFireWhirrr>(w);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->collision.boxTop, 12.0f);
  EXPECT_EQ(shot->collision.boxLeft, 4.0f);
  w.Run(1 + 150);
  EXPECT_TRUE(shot->alive);
  EXPECT_EQ(shot->x, 550.0f);
  EXPECT_EQ(shot->y, 164.0f);
  EXPECT_EQ(shot->animation, L"am_firewhirrr_r");
  w.Run(70);  // x 620 after update 220
  EXPECT_TRUE(shot->alive);
  EXPECT_EQ(shot->x, 620.0f);
  // Touching the wall or 1 px into it: the contact is seen one update later.
  w.Step();
  if (shot->alive) w.Step();
  EXPECT_FALSE(shot->alive);
  EXPECT_LE(shot->x, 622.0f);
  EXPECT_EQ(ChildrenOf<BF_PePhoton>(w, shot.get()), 1);
}

// Vertical whirrr shots fly down with direction 0 and up otherwise, 1 px per update.
TEST(PlainShots, VerticalWhirrrShotsByDirection) {
  for (int facing : {0, 1}) {
    EnemyWorld w(kRoom);
    auto owner = AddOwner(w, 40, 100, facing);
    BF_AmFireWhirrr::Spawn(owner, 300, 100, 0.0f, 0.0f, true);
    auto shot = OnlySpawn<BF_AmFireWhirrr>(w);
    w.Run(1 + 10);
    EXPECT_EQ(shot->y, facing == 0 ? 110.0f : 90.0f);
    EXPECT_EQ(shot->x, 300.0f);
    EXPECT_EQ(shot->animation, facing == 0 ? L"am_firewhirrr_d" : L"am_firewhirrr_u");
  }
}

// Lava falling into the hurting pool leaves a "pe_spray" tinted 0xff0000ff, into water a smoke
// puff, onto the floor a smoke puff; each the lava's child at its position.
TEST(PlainShots, LavaEndsByWhatItFallsInto) {
  struct Case {
    float x;
    bool spray;
  } cases[] = {{72, true}, {216, false}, {152, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EnemyWorld w(kPools);
    w.plainForUnknownKeys = true;
    auto owner = AddOwner(w, 40, 40);
    BF_AmLava::Spawn(owner, c.x, 40, 0.0f, 0.0f);
    auto lava = OnlySpawn<BF_AmLava>(w);
    ASSERT_TRUE(lava);
    w.Run(80);
    EXPECT_FALSE(lava->alive);
    int sprays = 0, puffs = 0;
    for (const auto& s : w.spawns) {
      if (s.parent.lock() != lava) continue;
      if (s.child->load.name == L"pe_spray") {
        ++sprays;
        EXPECT_EQ(s.child->tintColor, 0xff0000ffu);
        EXPECT_EQ(s.x, lava->x);
        EXPECT_EQ(s.y, lava->y);
      }
      if (dynamic_cast<BF_PeSmoke*>(s.child.get())) ++puffs;
    }
    EXPECT_EQ(sprays, c.spray ? 1 : 0);
    EXPECT_EQ(puffs, c.spray ? 0 : 1);
  }
}

// The lava's fall: vy grows by 0.0625 per update and stays at 2.998046875.
TEST(PlainShots, LavaFallSpeed) {
  EnemyWorld w(kRoom);
  auto owner = AddOwner(w, 40, 40);
  BF_AmLava::Spawn(owner, 300, 24, 0.0f, 2.875f);
  auto lava = OnlySpawn<BF_AmLava>(w);
  w.Run(1 + 1);
  EXPECT_EQ(lava->vy, 2.9375f);
  w.Step();
  EXPECT_EQ(lava->vy, 2.998046875f);
  w.Step();
  EXPECT_EQ(lava->vy, 2.998046875f);
}

// With its owner dead and dropped, a shot still hurts players and still spares enemies.
TEST(PlainShots, OwnerDeadStillHurtsPlayersNotEnemies) {
  EnemyWorld w(kRoom);
  auto owner = AddOwner(w, 40, 100);
  auto player = w.AddTarget(160, 100);
  auto enemy = std::make_shared<EnemyVictim>();
  enemy->x = enemy->prevX = 220;
  enemy->y = enemy->prevY = 100;
  enemy->services = &w.table;
  enemy->mapLayer = &w.layer;
  enemy->entityLayer = &w.Layer();
  w.Layer().enemies.push_back(enemy);
  enemy->OnAdded(enemy);
  BF_AmCritterPurple::Spawn(owner, 100, 100, 2.0f, 0.0f);
  auto shot = OnlySpawn<BF_AmCritterPurple>(w);
  owner->Remove();
  owner.reset();
  w.Run(1 + 80);
  EXPECT_TRUE(shot->owner.expired());
  ASSERT_EQ(player->hits.size(), 1u);
  EXPECT_EQ(player->hits[0].damage, 5);
  EXPECT_EQ(enemy->hits, 0);
  EXPECT_TRUE(shot->alive);
}

// ---- Hopping and homing shots -------------------------------------------------------------------

// Fired with direction 0 and no player near its height, the buyobuyo shot rises 2 px per update
// (vy -3 clamped to -2) and never turns.
TEST(HoppingShots, BuyoBuyoRisesTwoPixelsPerUpdate) {
  EnemyWorld w(kRoom);
  auto owner = AddOwner(w, 40, 100, 0);
  w.AddTarget(300, 40);  // 40 px above: never within 16
  BF_AmBuyoBuyo::Spawn(owner, 300, 150, 0.0f, 0.0f);
  auto shot = OnlySpawn<BF_AmBuyoBuyo>(w);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->life, 3);
  EXPECT_EQ(shot->collision.boxLeft, 6.0f);
  w.Run(1 + 1);
  EXPECT_EQ(shot->y, 148.0f);
  EXPECT_EQ(shot->vy, -2.0f);
  w.Run(20);
  EXPECT_EQ(shot->y, 108.0f);
  EXPECT_EQ(shot->x, 300.0f);
  EXPECT_EQ(shot->state, 1);
}

// Level with a player on its first update, it homes from its second update on; the 301st homing
// update (its 302nd) ends it with a spark.
TEST(HoppingShots, BuyoBuyoHomesThreeHundredUpdates) {
  for (uint32_t seed : {1u, 5u}) {
    SCOPED_TRACE(seed);
    win32::CrtSrand(seed);
    EnemyWorld w(kRoom);
    auto owner = AddOwner(w, 40, 100, 1);
    w.AddTarget(100, 100);
    BF_AmBuyoBuyo::Spawn(owner, 60, 100, 0.0f, 0.0f);
    auto shot = OnlySpawn<BF_AmBuyoBuyo>(w);
    w.Run(1 + 1);
    EXPECT_EQ(shot->state, 10);
    EXPECT_EQ(shot->direction, 1);  // the player is to its right
    EXPECT_EQ(shot->homingTargetX, 60.0f);
    EXPECT_EQ(std::fabs(shot->vx), 1.0f);
    EXPECT_EQ(std::fabs(shot->vy), 1.0f);
    w.Run(300);
    EXPECT_TRUE(shot->alive);
    EXPECT_EQ(shot->homingFrames, 300);
    EXPECT_EQ(shot->homingTargetX, 360.0f);
    EXPECT_LE(std::fabs(shot->vx), 2.0f);
    w.Step();
    EXPECT_FALSE(shot->alive);
    EXPECT_EQ(ChildrenOf<BF_PeGunShotSpark>(w, shot.get()), 1);
  }
}

// The buyobuyo shots end with a spark in the update after their enemy dies.
TEST(HoppingShots, BuyoBuyoEndsWithItsEnemy) {
  EnemyWorld w(kRoom);
  auto owner = AddOwner(w, 40, 100, 0);
  BF_AmBuyoBuyo::Spawn(owner, 300, 150, 0.0f, 0.0f);
  auto shot = OnlySpawn<BF_AmBuyoBuyo>(w);
  w.Run(1 + 3);
  EXPECT_TRUE(shot->alive);
  owner->life = 0;
  w.Step();
  EXPECT_FALSE(shot->alive);
  EXPECT_EQ(ChildrenOf<BF_PeGunShotSpark>(w, shot.get()), 1);
}

// Resting on the floor, the hopper hops on its 9th update (the counter must exceed 8): vy
// -2.998046875 and 1 px per update toward the player; when its enemy dies mid-air it sparks away
// at once.
TEST(HoppingShots, HopperHopsOnItsNinthGroundedUpdate) {
  EnemyWorld w(kRoom);
  auto owner = AddOwner(w, 40, 100, 0);
  w.AddTarget(400, 160);
  // Box 6 on the floor at y 176: y 170.
  BF_AmBuyoBuyoBounce::Spawn(owner, 300, 170, 0.0f, 0.0f);
  auto hopper = OnlySpawn<BF_AmBuyoBuyoBounce>(w);
  ASSERT_TRUE(hopper);
  EXPECT_EQ(hopper->life, 6);
  EXPECT_EQ(hopper->animation, L"am_buyobuyo_bounce");
  w.Run(1 + 8);
  EXPECT_EQ(hopper->hopState, 0);
  EXPECT_EQ(hopper->action, 8);
  EXPECT_EQ(hopper->y, 170.0f);
  EXPECT_EQ(hopper->frame, 0);
  w.Step();  // update 9
  EXPECT_EQ(hopper->hopState, 1);
  EXPECT_EQ(hopper->direction, 1);  // toward the player
  EXPECT_EQ(hopper->vx, 1.0f);
  EXPECT_EQ(hopper->y, 170.0f - 2.998046875f);
  w.Run(3);
  EXPECT_EQ(hopper->frame, 1);
  EXPECT_TRUE(hopper->alive);
  owner->life = 0;
  w.Step();
  EXPECT_FALSE(hopper->alive);
  EXPECT_EQ(ChildrenOf<BF_PeGunShotSpark>(w, hopper.get()), 1);
}

// The hopper ends when its 300 updates have run out.
TEST(HoppingShots, HopperLivesThreeHundredUpdates) {
  EnemyWorld w(kRoom);
  auto owner = AddOwner(w, 40, 100, 0);
  BF_AmBuyoBuyoBounce::Spawn(owner, 600, 170, 0.0f, 0.0f);
  auto hopper = OnlySpawn<BF_AmBuyoBuyoBounce>(w);
  w.Run(1 + 299);
  EXPECT_TRUE(hopper->alive);
  EXPECT_EQ(hopper->lifeTimer, 1);
  w.Step();
  EXPECT_FALSE(hopper->alive);
}

// A missile facing left kicks right at 1 or 2 px per update, slows by 0.0625 per update,
// reverses and, once past 2, flies at exactly 3 to the left; a wall behind it does not end it,
// the wall ahead does ("BF_044_missile_hit", 3 puffs). The kick k carries it 7.5 px (k 1) or 31
// px (k 2) to the right: it is placed so that its box (6 px each way) reaches into the right wall
// (inside edge x 624) with its right side only.
TEST(HoppingShots, MissileKicksBackThenFliesAtThree) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    win32::CrtSrand(seed);
    const int kickDraw = win32::CrtRand() % 2 + 1;  // the missile's first draw
    win32::CrtSrand(seed);
    EnemyWorld w(kRoom);
    auto owner = AddOwner(w, 300, 100, 0);
    // At y 130 the kicked climb (up to 2 px for 49 updates) stays below the ceiling.
    const float x0 = kickDraw == 1 ? 612.0f : 596.0f;
    BF_AmMissile::Spawn(owner, x0, 130, 0.0f, 0.0f);
    auto missile = OnlySpawn<BF_AmMissile>(w);
    ASSERT_TRUE(missile);
    EXPECT_EQ(missile->animation, L"am_missile_l");
    EXPECT_EQ(missile->life, 10);
    w.Run(1 + 1);
    const float kick = missile->vx + 0.0625f;
    EXPECT_EQ(kick, float(kickDraw));
    EXPECT_GT(missile->x, x0);
    bool touchedBehind = missile->collision.blockedRight != 0;
    int updates = 1;
    while (missile->alive && missile->vx > -3.0f && updates < 200) {
      w.Step();
      ++updates;
      touchedBehind = touchedBehind || missile->collision.blockedRight;
    }
    EXPECT_TRUE(touchedBehind);
    ASSERT_TRUE(missile->alive);
    // vx = k - n / 16 after update n; below -2 first in update 16k + 33.
    EXPECT_EQ(updates, int(16 * kick) + 33);
    EXPECT_EQ(missile->vx, -3.0f);
    const float x = missile->x;
    w.Step();
    EXPECT_EQ(missile->x, x - 3.0f);
    w.Run(250);
    EXPECT_FALSE(missile->alive);
    EXPECT_LE(missile->x - 6.0f, 16.0f);
    EXPECT_EQ(w.SoundFrames(L"BF_044_missile_hit", missile.get()).size(), 1u);
    EXPECT_EQ(ChildrenOf<BF_PeSmoke>(w, missile.get()), 3);
    EXPECT_GT(ChildrenOf<BF_PeBooster>(w, missile.get()), 0);
  }
}

// Its first 49 updates steer it 0.0625 per update toward the player's height; from the 50th on
// it flies level.
TEST(HoppingShots, MissileSteersFortyNineUpdates) {
  win32::CrtSrand(4);
  std::vector<std::string> tall(40, "#......................................#");
  tall.front() = tall.back() = std::string(40, '#');
  EnemyWorld w(tall);
  auto owner = AddOwner(w, 300, 100, 1);
  w.AddTarget(500, -2000);  // far above it: steered up all the way
  BF_AmMissile::Spawn(owner, 100, 500, 0.0f, 0.0f);
  auto missile = OnlySpawn<BF_AmMissile>(w);
  EXPECT_EQ(missile->animation, L"am_missile_r");
  w.Run(1 + 1);
  const float vy1 = missile->vy;  // kicked (-2, -1 or 0), then one steer up
  EXPECT_TRUE(vy1 == -2.0625f || vy1 == -1.0625f || vy1 == -0.0625f) << vy1;
  w.Run(48);
  EXPECT_EQ(missile->vy, vy1 - 48 * 0.0625f);
  w.Step();  // update 50
  EXPECT_EQ(missile->vy, 0.0f);
  EXPECT_EQ(missile->tick, 50);
}

// Shot down by players: each hit below its life sounds hurt; the hit that takes the rest sounds
// its death and leaves its smoke puffs, the buyobuyo shots 4, the missile 16. Damage 0 is refused.
TEST(HoppingShots, ShotDownWithTheirSoundsAndPuffs) {
  struct Case {
    const char* name;
    void (*spawn)(const std::shared_ptr<Entity>&);
    int life;
    const wchar_t* hurt;
    const wchar_t* death;
    int puffs;
  } cases[] = {
      {"buyobuyo", [](const std::shared_ptr<Entity>& o) { BF_AmBuyoBuyo::Spawn(o, 300, 100, 0, 0); },
       3, L"BF_053_enemy_hurt_small", L"BF_070_expl_small", 4},
      {"hopper",
       [](const std::shared_ptr<Entity>& o) { BF_AmBuyoBuyoBounce::Spawn(o, 300, 100, 0, 0); },
       6, L"BF_053_enemy_hurt_small", L"BF_070_expl_small", 4},
      {"missile", [](const std::shared_ptr<Entity>& o) { BF_AmMissile::Spawn(o, 300, 100, 0, 0); },
       10, L"BF_051_enemy_hurt", L"BF_071_little_crash", 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnemyWorld w(kRoom);
    auto owner = AddOwner(w, 40, 100);
    c.spawn(owner);
    ASSERT_EQ(w.spawns.size(), 1u);
    const std::shared_ptr<Entity> shot = w.spawns[0].child;
    EXPECT_EQ(shot->life, c.life);
    int dealt = -1;
    EXPECT_FALSE(shot->TakeDamage({}, 0, 0.0f, false, 1, 0.0f, 0.0f, dealt));
    ASSERT_TRUE(shot->TakeDamage({}, 1, 0.0f, false, 1, 0.0f, 0.0f, dealt));
    EXPECT_EQ(dealt, 1);
    EXPECT_EQ(shot->life, c.life - 1);
    EXPECT_TRUE(shot->alive);
    EXPECT_EQ(w.SoundFrames(c.hurt).size(), 1u);
    EXPECT_EQ(ChildrenOf<BF_PeSmoke>(w, shot.get()), 0);
    ASSERT_TRUE(shot->TakeDamage({}, c.life - 1, 0.0f, false, 1, 0.0f, 0.0f, dealt));
    EXPECT_EQ(dealt, c.life - 1);
    EXPECT_FALSE(shot->alive);
    EXPECT_EQ(shot->life, 0);
    EXPECT_EQ(w.SoundFrames(c.hurt).size(), 1u);
    EXPECT_EQ(w.SoundFrames(c.death).size(), 1u);
    EXPECT_EQ(ChildrenOf<BF_PeSmoke>(w, shot.get()), c.puffs);
  }
}

// ---- Bouncing shots -----------------------------------------------------------------------------

// A player's shot hitting the armoured shot ends; the armoured shot flies on with its life.
TEST(BouncingShots, ArmouredShotStopsAPlayersShotUnharmed) {
  EnemyWorld w(kRoom);
  auto owner = AddOwner(w, 40, 100);
  auto player = w.AddTarget(400, 40);
  BF_AmGaudiArmouredProjectile::Spawn(owner, 200, 100, 0.0f, 0.0f);
  auto shot = OnlySpawn<BF_AmGaudiArmouredProjectile>(w);
  w.Step();
  auto bullet = AddPlayerShot(w, player, 200, 100, 4);
  w.Step();
  EXPECT_EQ(bullet->hits, 1);
  EXPECT_FALSE(bullet->alive);
  EXPECT_TRUE(shot->alive);
  EXPECT_EQ(shot->life, 1);
}

// Falling onto the floor, its first contact turns it up at 1 px per update (one bounce sound);
// it falls again (+0.125 per update) and ends with a photon on the next landing.
TEST(BouncingShots, ArmouredShotBouncesOffTheFloorOnce) {
  EnemyWorld w(kRoom);
  auto owner = AddOwner(w, 40, 100);
  BF_AmGaudiArmouredProjectile::Spawn(owner, 300, 160, 0.0f, 1.0f);  // box bottom 164
  auto shot = OnlySpawn<BF_AmGaudiArmouredProjectile>(w);
  w.Run(1 + 12);  // y 172: resting on the floor at 176
  EXPECT_EQ(shot->y, 172.0f);
  EXPECT_EQ(shot->state, 0);
  // The landing is seen in the next update (or, when touching does not count, one later after
  // the push back to 172).
  for (int i = 0; i < 2 && shot->state == 0; ++i) w.Step();
  EXPECT_EQ(shot->state, 2);
  EXPECT_EQ(shot->bounces, 1);
  EXPECT_EQ(shot->vy, -1.0f);
  EXPECT_EQ(shot->y, 171.0f);
  EXPECT_EQ(w.SoundFrames(L"BF_031_shot_bounce", shot.get()).size(), 1u);
  w.Step();
  EXPECT_EQ(shot->vy, -0.875f);
  EXPECT_EQ(shot->y, 170.125f);
  w.Run(30);
  EXPECT_FALSE(shot->alive);
  EXPECT_EQ(shot->bounces, 2);
  EXPECT_EQ(ChildrenOf<BF_PePhoton>(w, shot.get()), 1);
}

// Flying in the open, the grenade does not attack (its attack is disarmed) and ticks "BF_110" on
// its 5th, 10th and 15th updates.
TEST(BouncingShots, GrenadeTicksAndIsHarmlessWhileFlying) {
  EnemyWorld w(kRoom);
  auto owner = AddOwner(w, 40, 40);
  BF_AmGrenade::Spawn(owner, 300, 40, 0.5f, 0.0f);
  auto g = OnlySpawn<BF_AmGrenade>(w);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->attackArmed, 0);
  EXPECT_EQ(g->ignoresGuard, 1);
  EXPECT_EQ(g->life, 10);
  w.Run(1 + 15);
  const std::vector<int> frames = w.SoundFrames(L"BF_110", g.get());
  EXPECT_EQ(frames, (std::vector<int>{5, 10, 15}));  // update n runs in frame n
  EXPECT_EQ(g->attackArmed, 0);
  EXPECT_FALSE(g->exploded);
}

// Within 16 px of a player the grenade explodes in its update: the blast (64 px across, 50 up and
// down) hits each player inside it once with 20, none outside; the next update removes it.
TEST(BouncingShots, GrenadeBlastHitsOnceWithinItsBox) {
  EnemyWorld w(kRoom);
  auto owner = AddOwner(w, 40, 40);
  auto near = w.AddTarget(310, 100);       // within 16: sets it off
  auto across = w.AddTarget(369, 100);     // 69 px: boxes overlap (64 + 6)
  auto beyond = w.AddTarget(229, 100, 0);  // 71 px left: outside
  auto below = w.AddTarget(300, 157);      // 57 px down: overlap (50 + 8)
  BF_AmGrenade::Spawn(owner, 300, 100, 0.0f, 0.0f);
  auto g = OnlySpawn<BF_AmGrenade>(w);
  w.Run(1 + 1);
  EXPECT_TRUE(g->exploded);
  EXPECT_EQ(g->attackArmed, 1);
  EXPECT_TRUE(g->sheet.empty());
  EXPECT_EQ(g->collision.boxLeft, 64.0f);
  EXPECT_EQ(g->collision.boxTop, 50.0f);
  EXPECT_EQ(w.SoundFrames(L"BF_071_little_crash", g.get()).size(), 1u);
  EXPECT_EQ(ChildrenOf<BF_PeSmoke>(w, g.get()), 100);
  EXPECT_TRUE(g->alive);
  w.Step();
  EXPECT_FALSE(g->alive);
  ASSERT_EQ(near->hits.size(), 1u);
  ExpectContactHit(near->hits[0], 20, 225.0f);
  EXPECT_EQ(across->hits.size(), 1u);
  EXPECT_EQ(below->hits.size(), 1u);
  EXPECT_EQ(beyond->hits.size(), 0u);
}

// Shot down with 10 the grenade explodes at once, inside the hit exchange.
TEST(BouncingShots, GrenadeShotDownExplodesAtOnce) {
  EnemyWorld w(kRoom);
  auto owner = AddOwner(w, 40, 40);
  auto player = w.AddTarget(500, 40);
  BF_AmGrenade::Spawn(owner, 300, 100, 0.0f, 0.0f);
  auto g = OnlySpawn<BF_AmGrenade>(w);
  w.Step();
  AddPlayerShot(w, player, 300, 100, 4);
  w.Step();
  EXPECT_EQ(g->life, 6);
  EXPECT_FALSE(g->exploded);
  EXPECT_EQ(w.SoundFrames(L"BF_054_enemy_hurt_cool").size(), 1u);  // asked inside the exchange
  EXPECT_EQ(g->hurtTimer, 30);
  AddPlayerShot(w, player, g->x, g->y, 10);
  w.Step();
  EXPECT_TRUE(g->exploded);
  EXPECT_EQ(g->attackArmed, 1);
  EXPECT_EQ(w.SoundFrames(L"BF_071_little_crash").size(), 1u);
}

// The bone falling onto the floor bounces up once and breaks on the next landing; touching a
// wall and the floor in one update counts both; one point of damage destroys it.
TEST(BouncingShots, BoneBouncesOnceAndBreaks) {
  EnemyWorld w(kRoom);
  auto owner = AddOwner(w, 40, 100);
  BF_AmSkeletonProjectile::Spawn(owner, 300, 168, 0.0f, 2.0f);
  auto bone = OnlySpawn<BF_AmSkeletonProjectile>(w);
  ASSERT_TRUE(bone);
  EXPECT_EQ(bone->direction, 0);
  EXPECT_EQ(bone->animation, L"am_skeleton_projectile");
  w.Run(1 + 2);  // at y 172, touching the floor
  for (int i = 0; i < 2 && bone->state == 0; ++i) w.Step();
  EXPECT_EQ(bone->state, 2);
  EXPECT_EQ(bone->bounces, 1);
  EXPECT_EQ(bone->y, 171.0f);
  w.Run(20);
  EXPECT_FALSE(bone->alive);
  EXPECT_EQ(bone->bounces, 2);
  EXPECT_EQ(ChildrenOf<BF_PePhoton>(w, bone.get()), 1);

  // 1 px into the corner of the left wall and the floor: the first pass pushes it out of both.
  BF_AmSkeletonProjectile::Spawn(owner, 19, 173, -1.0f, 0.0f);
  auto corner = w.SpawnsOf<BF_AmSkeletonProjectile>().back().child;
  auto c = std::static_pointer_cast<BF_AmSkeletonProjectile>(corner);
  w.Run(1 + 1);
  EXPECT_EQ(c->bounces, 2);
  EXPECT_EQ(c->vx, 1.0f);

  BF_AmSkeletonProjectile::Spawn(owner, 300, 100, 0.0f, 0.0f);
  auto shot = std::static_pointer_cast<BF_AmSkeletonProjectile>(
      w.SpawnsOf<BF_AmSkeletonProjectile>().back().child);
  w.Step();
  AddPlayerShot(w, w.AddTarget(500, 40), shot->x, shot->y, 1);
  w.Step();
  EXPECT_FALSE(shot->alive);
  EXPECT_EQ(w.SoundFrames(L"BF_070_expl_small").size(), 1u);
  EXPECT_EQ(ChildrenOf<BF_PeSmoke>(w, shot.get()), 4);
}

// Facing right (a script's direction 1) the bone starts falling at once, from its second update
// 0.125 px a frame faster, spins backward, takes its first landing as its one contact and breaks
// on the next.
TEST(BouncingShots, BoneFacingRightFallsAtOnceAndSpinsBackward) {
  EnemyWorld w(kRoom);
  auto owner = AddOwner(w, 40, 100);
  BF_AmSkeletonProjectile::Spawn(owner, 300, 60, 2.0f, 0.0f);
  auto bone = OnlySpawn<BF_AmSkeletonProjectile>(w);
  ASSERT_TRUE(bone);
  bone->direction = 1;
  w.Step();  // filed
  std::vector<int> frames;
  for (int n = 1; n <= 8; ++n) {
    w.Step();
    EXPECT_EQ(bone->state, 2) << n;
    EXPECT_EQ(bone->vy, 0.125f * float(n - 1)) << n;
    EXPECT_EQ(bone->y, 60.0f + 0.125f * float(n * (n - 1) / 2)) << n;
    EXPECT_EQ(bone->x, 300.0f + 2.0f * float(n)) << n;
    frames.push_back(bone->frame);
  }
  EXPECT_EQ(frames, (std::vector<int>{0, 3, 3, 2, 2, 1, 1, 0}));
  EXPECT_EQ(bone->bounces, 0);
  for (int i = 0; i < 200 && bone->bounces == 0; ++i) w.Step();
  ASSERT_EQ(bone->bounces, 1);
  EXPECT_TRUE(bone->alive);
  EXPECT_EQ(bone->y, 172.0f);  // its 4 px box on the floor
  w.Step();
  EXPECT_EQ(bone->bounces, 2);
  EXPECT_FALSE(bone->alive);
  EXPECT_EQ(ChildrenOf<BF_PePhoton>(w, bone.get()), 1);
}

// The bone spins every second update, forward facing left.
TEST(BouncingShots, BoneSpins) {
  EnemyWorld w(kRoom);
  auto owner = AddOwner(w, 40, 100);
  BF_AmSkeletonProjectile::Spawn(owner, 300, 60, 0.0f, 0.0f);
  auto bone = OnlySpawn<BF_AmSkeletonProjectile>(w);
  std::vector<int> frames;
  w.Step();
  for (int i = 0; i < 8; ++i) {
    w.Step();
    frames.push_back(bone->frame);
  }
  EXPECT_EQ(frames, (std::vector<int>{0, 1, 1, 2, 2, 3, 3, 0}));
}

// ---- Bad input ----------------------------------------------------------------------------------

// Under the editor's sparse table every class steps 600 frames without a crash; the buyobuyo
// shot keeps rising (no player to find), the grenade never explodes without a landing.
TEST(ShotsBadInput, SparseTableSixHundredFrames) {
  EnemyWorld w(kRoom);
  w.UsePreviewTable();
  auto owner = AddOwner(w, 40, 100, 1);
  BF_AmCritterPurple::Spawn(owner, 100, 60, 1.0f, 0.0f);
  BF_AmGaudiProjectile::Spawn(owner, 100, 80, -1.0f, 0.5f);
  BF_AmFireWhirrr::Spawn(owner, 100, 100, 0.0f, 0.0f, false);
  BF_AmFireWhirrr::Spawn(owner, 120, 100, 0.0f, 0.0f, true);
  BF_AmLava::Spawn(owner, 140, 40, 0.0f, 0.0f);
  BF_AmBuyoBuyo::Spawn(owner, 160, 100, 0.0f, 0.0f);
  BF_AmBuyoBuyoBounce::Spawn(owner, 180, 170, 0.0f, 0.0f);
  BF_AmMissile::Spawn(owner, 200, 100, 0.0f, 0.0f);
  BF_AmGaudiArmouredProjectile::Spawn(owner, 220, 100, 1.0f, 0.0f);
  BF_AmGrenade::Spawn(owner, 240, 40, 0.0f, 1.0f);
  BF_AmSkeletonProjectile::Spawn(owner, 260, 100, 2.0f, 0.0f);
  ASSERT_EQ(w.spawns.size(), 11u);
  const std::vector<EnemyWorld::Spawn> shots = w.spawns;
  w.Run(600);
  // Each has met its end: a wall, its timer, a landing, the ceiling (the buyobuyo, finding no
  // player, rises into it).
  for (const auto& s : shots) EXPECT_FALSE(s.child->alive) << s.child->load.name;
}
