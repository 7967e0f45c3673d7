// The usual damage reaction, the contact attack and the other shared bodies, row by row.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "entity/enemies/critters.h"
#include "entity/enemies/enemy_common.h"
#include "entity/framework/effects/pickups.h"
#include "entity/framework/effects/small_effects.h"
#include "platform/win32/crt_rand.h"
#include "platform/win32/text.h"
#include "tests/enemies/enemy_world.h"

namespace {

// Any class may answer with a shared row: this one stands for the users outside the enemy
// families (projectiles, scripted characters).
class RowUser : public Entity {
 public:
  explicit RowUser(const EnemyDamageRow& r, int attackDamage = EnemyAttackRows::kBuyoBuyoBounce)
      : row(r), attackDamage(attackDamage) {
    InitEnemy(*this, 10, 1, 4.0f, 4.0f, 4.0f, 4.0f);
  }
  void Update() override {}
  bool TakeDamage(std::weak_ptr<Entity>, int damage, float angle, bool, int, float strength, float,
                  int& dealt) override {
    return EnemyTakeDamage(*this, row, damage, angle, strength, dealt);
  }
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override {
    ContactAttack(attackDamage, victim, damage, angle, flag, a, b, c);
  }
  void CollideWithMap() override { CollideKeepingVelocity(*this); }

  EnemyDamageRow row;
  int attackDamage;
};

// clang-format off
const std::vector<std::string> kOpenRoom = {
    "####################",
    "#..................#",
    "#..................#",
    "#..................#",
    "#..................#",
    "####################",
};
// clang-format on

template <class T>
int CountSpawned(const EnemyWorld& w) {
  return int(w.SpawnsOf<T>().size());
}

int Pickups(const EnemyWorld& w) { return CountSpawned<BF_Exp>(w) + CountSpawned<BF_Heart>(w); }

struct RowCase {
  const char* name;
  EnemyDamageRow row;
  const wchar_t* death;
  int puffs;
  const wchar_t* hurt;
};

const RowCase kRows[] = {
    {"critter purple", EnemyDamageRows::kCritterPurple, L"BF_071_little_crash", 8,
     L"BF_051_enemy_hurt"},
    {"polish baby", EnemyDamageRows::kPolishBaby, L"BF_071_little_crash", 16, L"BF_051_enemy_hurt"},
    {"bee", EnemyDamageRows::kBee, L"BF_071_little_crash", 8, L"BF_053_enemy_hurt_small"},
    {"black bat", EnemyDamageRows::kBlackBatHanging, L"BF_070_expl_small", 4,
     L"BF_055_enemy_squeak2"},
    {"pignon", EnemyDamageRows::kPignon, L"BF_071_little_crash", 8, L"BF_055_enemy_squeak2"},
    {"fuzz", EnemyDamageRows::kFuzz, L"BF_070_expl_small", 4, L"BF_021_bubble"},
};

std::shared_ptr<RowUser> AddRowUser(EnemyWorld& w, const EnemyDamageRow& row, float x = 80,
                                    float y = 40) {
  auto e = std::make_shared<RowUser>(row);
  e->x = e->prevX = x;
  e->y = e->prevY = y;
  e->services = &w.table;
  e->mapLayer = &w.layer;
  e->entityLayer = &w.Layer();
  w.Layer().enemies.push_back(e);
  e->OnAdded(e);
  return e;
}

}  // namespace

// Each row: a hurting hit plays the hurt sound and shows the number 16 px above the centre; a
// killing hit plays the death sound, makes the row's puffs and one pick-up, leaves life 0.
TEST(EnemyDamageRows, HurtAndDeathFollowTheRow) {
  for (const RowCase& c : kRows) {
    SCOPED_TRACE(c.name);
    EnemyWorld w(kOpenRoom);
    auto e = AddRowUser(w, c.row);
    int dealt = -1;
    ASSERT_TRUE(e->TakeDamage({}, 3, 0.0f, true, 0, 0.0f, 2.0f, dealt));
    EXPECT_EQ(dealt, 3);
    EXPECT_EQ(e->life, 7);
    EXPECT_EQ(e->hurtTimer, 30);
    EXPECT_EQ(w.SoundFrames(c.hurt).size(), 1u);
    EXPECT_TRUE(w.SoundFrames(c.death).empty());
    ASSERT_EQ(w.numbers.size(), 1u);
    EXPECT_EQ(w.numbers[0].amount, 3);
    EXPECT_EQ(w.numbers[0].x, 80.0f);
    EXPECT_EQ(w.numbers[0].y, 24.0f);
    EXPECT_EQ(w.numbers[0].kind, 0);
    EXPECT_TRUE(e->alive);

    ASSERT_TRUE(e->TakeDamage({}, 7, 0.0f, true, 0, 0.0f, 2.0f, dealt));
    EXPECT_EQ(e->life, 0);
    EXPECT_FALSE(e->alive);
    EXPECT_EQ(w.SoundFrames(c.death).size(), 1u);
    EXPECT_EQ(w.SoundFrames(c.hurt).size(), 1u);  // no hurt sound on the killing hit
    EXPECT_EQ(CountSpawned<BF_PeSmoke>(w), c.puffs);
    EXPECT_EQ(Pickups(w), 1);         // exp 1: one crystal or one heart
    ASSERT_EQ(w.numbers.size(), 2u);  // the dying enemy still shows its number
    EXPECT_EQ(w.numbers[1].amount, 7);
  }
}

TEST(EnemyDamageRows, ZeroDamageIsRefusedWithoutEffect) {
  for (const RowCase& c : kRows) {
    SCOPED_TRACE(c.name);
    EnemyWorld w(kOpenRoom);
    auto e = AddRowUser(w, c.row);
    e->vx = 0.25f;
    e->vy = -0.5f;
    int dealt = -1;
    EXPECT_FALSE(e->TakeDamage({}, 0, 225.0f, true, 0, 1.0f, 2.0f, dealt));
    EXPECT_EQ(dealt, -1);
    EXPECT_EQ(e->life, 10);
    EXPECT_EQ(e->hurtTimer, 0);
    EXPECT_EQ(e->vx, 0.25f);
    EXPECT_EQ(e->vy, -0.5f);
    EXPECT_TRUE(w.sounds.empty());
    EXPECT_TRUE(w.numbers.empty());
    EXPECT_TRUE(w.spawns.empty());
  }
}

// Two hits in one frame whose sum reaches the life: one death, one drop, life exactly 0, and the
// layer raises the placement's death event once.
TEST(EnemyDamageRows, TwoHitsInOneFrameKillOnce) {
  EnemyWorld w(kOpenRoom);
  auto e = w.Place<BF_Enemy_GreenCritter>(L"BF_enemy_greencritter", 5, 3);  // life 4, exp 2
  ASSERT_TRUE(e);
  e->load.event = L"critterDown";
  e->load.flags[kFlagTDeath] = 1;
  e->exp = 1;  // one crystal or one heart
  int dealt = 0;
  EXPECT_TRUE(e->TakeDamage({}, 2, 0.0f, true, 0, 0.0f, 2.0f, dealt));
  EXPECT_TRUE(e->TakeDamage({}, 3, 0.0f, true, 0, 0.0f, 2.0f, dealt));
  EXPECT_EQ(e->life, 0);
  EXPECT_EQ(w.SoundFrames(L"BF_071_little_crash").size(), 1u);
  EXPECT_EQ(w.SoundFrames(L"BF_051_enemy_hurt").size(), 1u);
  EXPECT_EQ(CountSpawned<BF_PeSmoke>(w), 8);
  EXPECT_EQ(Pickups(w), 1);
  w.Run(2);
  EXPECT_EQ(w.events, std::vector<std::wstring>{L"critterDown tDeath"});
  EXPECT_TRUE(w.Layer().enemies.empty());
}

// A row for the sea creatures dies in water-coloured smoke; the number offset moves the number.
TEST(EnemyDamageRows, WaterSmokeAndNumberOffset) {
  EnemyWorld w(kOpenRoom);
  EnemyDamageRow row = EnemyDamageRows::kCritterPurple;
  row.waterSmoke = true;
  row.numberOffsetY = 24.0f;
  auto e = AddRowUser(w, row);
  int dealt = 0;
  ASSERT_TRUE(e->TakeDamage({}, 10, 0.0f, true, 0, 0.0f, 2.0f, dealt));
  const auto puffs = w.SpawnsOf<BF_PeSmoke>();
  ASSERT_EQ(puffs.size(), 8u);
  for (const auto& p : puffs) EXPECT_EQ(std::static_pointer_cast<BF_PeSmoke>(p.child)->colour, 2);
  ASSERT_EQ(w.numbers.size(), 1u);
  EXPECT_EQ(w.numbers[0].y, 16.0f);
}

// Knock-back: vx = cos(angle) * strength, vy = sin(angle) * strength - 1; strength 0 keeps both;
// the pignon row then lurches to 1.0 toward its facing, whatever the knock-back gave.
TEST(EnemyDamageRows, KnockBackAndLurch) {
  struct Case {
    const char* name;
    EnemyDamageRow row;
    int facing;
    float strength;
    float vx, vy;  // expected
  } cases[] = {
      {"angle 225, strength 1", EnemyDamageRows::kCritterPurple, 0, 1.0f, -0.70710678f,
       -1.70710678f},
      {"angle 225, strength 2", EnemyDamageRows::kFuzz, 1, 2.0f, -1.41421356f, -2.41421356f},
      {"strength 0", EnemyDamageRows::kCritterPurple, 0, 0.0f, 0.5f, 0.25f},
      {"pignon facing right", EnemyDamageRows::kPignon, 1, 1.0f, 1.0f, -1.70710678f},
      {"pignon facing left", EnemyDamageRows::kPignon, 0, 1.0f, -1.0f, -1.70710678f},
      {"pignon, strength 0", EnemyDamageRows::kPignon, 1, 0.0f, 1.0f, 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnemyWorld w(kOpenRoom);
    auto e = AddRowUser(w, c.row);
    e->direction = c.facing;
    e->vx = 0.5f;
    e->vy = 0.25f;
    int dealt = 0;
    ASSERT_TRUE(e->TakeDamage({}, 1, 225.0f, true, 0, c.strength, 2.0f, dealt));
    EXPECT_NEAR(e->vx, c.vx, 1e-5f);
    EXPECT_NEAR(e->vy, c.vy, 1e-5f);
  }
}

TEST(EnemyDamageRows, NoDamageNumberWithoutContext) {
  EnemyWorld w(kOpenRoom);
  w.table.DamageNumberContext = nullptr;
  auto e = AddRowUser(w, EnemyDamageRows::kCritterPurple);
  int dealt = 0;
  EXPECT_TRUE(e->TakeDamage({}, 20, 0.0f, true, 0, 1.0f, 2.0f, dealt));
  EXPECT_TRUE(w.numbers.empty());
  EXPECT_EQ(e->life, 0);
}

// Every contact-attack row: its damage; 225 against a victim facing right, 315 facing left, the
// caller's angle when the victim is gone; flag 1, fourth 0, strength 1.0, sixth 2.0.
TEST(EnemyAttackRows, FillTheSixValues) {
  struct Case {
    const char* name;
    int damage;
  } rows[] = {{"fuzz", EnemyAttackRows::kFuzz},
              {"sand dragon blade", EnemyAttackRows::kSandDragonBlade},
              {"buyobuyo", EnemyAttackRows::kBuyoBuyo},
              {"hoppy", EnemyAttackRows::kHoppy},
              {"buyobuyo bounce", EnemyAttackRows::kBuyoBuyoBounce},
              {"red demon", EnemyAttackRows::kRedDemon},
              {"electric circle", EnemyAttackRows::kElectricCircle}};
  const int expectedDamages[] = {1, 2, 3, 4, 5, 6, 10};
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(rows[i].damage, expectedDamages[i]);
    auto attacker = std::make_shared<RowUser>(EnemyDamageRows::kFuzz, rows[i].damage);
    for (int facing : {0, 1, -1}) {  // -1: the victim is gone
      std::shared_ptr<Entity> victim = std::make_shared<Entity>(kGroupPlayer);
      victim->direction = facing;
      std::weak_ptr<Entity> ref = victim;
      if (facing == -1) victim.reset();
      int damage = 0, fourth = 9;
      float angle = 42.0f, strength = 0.0f, sixth = 0.0f;
      bool flag = false;
      attacker->GetAttack(ref, damage, angle, flag, fourth, strength, sixth);
      EXPECT_EQ(damage, rows[i].damage);
      EXPECT_EQ(angle, facing == 1 ? 225.0f : facing == 0 ? 315.0f : 42.0f);
      EXPECT_TRUE(flag);
      EXPECT_EQ(fourth, 0);
      EXPECT_EQ(strength, 1.0f);
      EXPECT_EQ(sixth, 2.0f);
    }
  }
}

TEST(EnemySharedBodies, RemoveTakesTheChildAlongWhenItLives) {
  for (bool childGone : {false, true}) {
    SCOPED_TRACE(childGone ? "child gone" : "child alive");
    auto owner = std::make_shared<Entity>();
    auto child = std::make_shared<Entity>();
    std::weak_ptr<Entity> ref = child;
    if (childGone) child.reset();
    RemoveWithChild(*owner, ref);
    EXPECT_FALSE(owner->alive);
    if (child) {
      EXPECT_FALSE(child->alive);
    }
  }
}

// The map records the contacts but keeps the velocity: a shot flying into a wall goes on.
TEST(EnemySharedBodies, CollisionKeepsTheVelocity) {
  EnemyWorld w(kOpenRoom);
  auto shot = AddRowUser(w, EnemyDamageRows::kFuzz, 20.0f, 40.0f);  // 4 px into the left wall
  w.res.AttachTileCollision(w.layer, w.links);
  shot->collision.collidesWithTiles = 1;
  shot->collision.blockedBySolids = 1;
  shot->vx = -2.0f;
  shot->vy = 0.5f;
  shot->ClearContacts();
  shot->CollideWithMap();
  EXPECT_TRUE(shot->collision.blockedLeft);
  EXPECT_EQ(shot->vx, -2.0f);
  EXPECT_EQ(shot->vy, 0.5f);
}

TEST(EnemySharedBodies, BeetleFacesByDirection) {
  Entity e;
  BeetleSetAction(e, 1);
  EXPECT_EQ(e.direction, 1);
  EXPECT_EQ(e.animation, L"ls_beetle_r");
  BeetleSetAction(e, 0);
  EXPECT_EQ(e.direction, 0);
  EXPECT_EQ(e.animation, L"ls_beetle_l");
}

TEST(EnemySharedBodies, StatesAttachInMemberOrder) {
  auto critter = std::make_shared<BF_Enemy_LavaCritter>();
  critter->OnAdded(critter);
  EXPECT_EQ(critter->gravity.owner.lock(), critter);
  EXPECT_EQ(critter->resist.owner.lock(), critter);
  EXPECT_EQ(critter->splash.owner.lock(), critter);
  EXPECT_TRUE(critter->spawned);
}

TEST(EnemyHelpers, AimDegrees) {
  struct Case {
    float dx, dy, degrees;
  } cases[] = {{1, 0, 0},    {0, 1, 90},   {-1, 0, 180}, {0, -1, 270},   {1, 1, 45},
               {-3, 3, 135}, {1, -1, 315}, {0, 0, 0},    {1e-20f, 0, 0}, {5, -1e-7f, 360}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
    const float a = AimDegrees(c.dx, c.dy);
    EXPECT_FALSE(std::isnan(a));
    EXPECT_NEAR(a, c.degrees, 1e-3f);
  }
}

TEST(EnemyHelpers, UnitVector) {
  float ux = 9, uy = 9;
  UnitVectorTowards(10, 10, 10, 10, ux, uy);
  EXPECT_EQ(ux, 0.0f);
  EXPECT_EQ(uy, 0.0f);
  UnitVectorTowards(1, 1, 4, 5, ux, uy);
  EXPECT_NEAR(ux, 0.6f, 1e-6f);
  EXPECT_NEAR(uy, 0.8f, 1e-6f);
}

// Blinking: (blinkTimer / 2) odd draws, even hides; below 1 always draws.
TEST(EnemyHelpers, BlinkStep) {
  Entity e;
  int timer = 5;
  const bool drawn[] = {false, false, true, true, false};  // timers 5, 4, 3, 2, 1
  for (bool want : drawn) {
    BlinkStep(e, timer);
    EXPECT_EQ(!e.sheet.empty(), want) << "timer " << timer + 1;
  }
  EXPECT_EQ(timer, 0);
  BlinkStep(e, timer);
  EXPECT_EQ(e.sheet, kEnemySheet);
  EXPECT_EQ(timer, 0);
}

// The ledge probe turns at a ledge and at a damaging tile, not on plain floor; the position and
// hazard flag are put back.
TEST(EnemyHelpers, LedgeProbe) {
  EnemyWorld w({
      "..........",
      "..........",
      "###.###^##",
  });
  // Box 4 on each side: standing at y 28; the probes keep the box inside one column.
  auto e = AddRowUser(w, EnemyDamageRows::kFuzz, 20.0f, 28.0f);
  w.res.AttachTileCollision(w.layer, w.links);
  e->collision.collidesWithTiles = 1;
  e->collision.blockedBySolids = 1;
  e->groundGraceFrames = 0;
  struct Case {
    float x;
    float dx;
    bool turn;
  } cases[] = {{20, 4, false}, {52, 4, true}, {108, 4, true}, {116, 4, true}, {92, -4, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << " dx " << c.dx);
    e->x = c.x;
    e->y = 28.0f;
    EXPECT_EQ(LedgeAhead(*e, c.dx, 4.0f), c.turn);
    EXPECT_EQ(e->x, c.x);
    EXPECT_EQ(e->y, 28.0f);
    EXPECT_FALSE(e->hazardProof);
  }
}
