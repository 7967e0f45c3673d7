// Jack's catcher shot and catch bubble on a closed room, with the test player as owner: who is
// caught and who not, the captive's settings held and given back, the catch immunity, the
// bubble's 300 frames, a captive that is removed, the map's edge and enemy shots.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "entity/bosses/jack_shots.h"
#include "entity/framework/effects/one_shot_effects.h"
#include "entity/framework/effects/small_effects.h"
#include "tests/characters/test_fish.h"
#include "tests/player_shots/shots_world.h"

namespace {

// A placed object whose TryCatch answers nothing (and counts the questions).
class PlainObject : public Entity {
 public:
  PlainObject() : Entity(kGroupObject) {
    collision.boxLeft = collision.boxTop = collision.boxRight = collision.boxBottom = 6.0f;
  }
  std::shared_ptr<Entity> TryCatch(std::weak_ptr<Entity>) override {
    ++asked;
    return nullptr;
  }
  int asked = 0;
};

// An enemy shot flying at a fixed velocity with a contact attack of 3.
class EnemyShot : public Entity {
 public:
  EnemyShot() : Entity(kGroupEnemy) {
    collision.boxLeft = collision.boxTop = collision.boxRight = collision.boxBottom = 3.0f;
  }
  void Update() override { Entity::Update(); }
  void GetAttack(std::weak_ptr<Entity>, int& damage, float&, bool&, int&, float&,
                 float&) override {
    damage = 3;
  }
};

std::shared_ptr<BF_JackCatcherBlade> Shot(EnemyWorld& w, const std::shared_ptr<Entity>& owner,
                                          int kind) {
  return Enter(w, owner, std::make_shared<BF_JackCatcherBlade>(owner, kind));
}

std::shared_ptr<BF_JackCatcherBubble> OnlyBubble(EnemyWorld& w) {
  const auto bubbles = w.SpawnsOf<BF_JackCatcherBubble>();
  return bubbles.size() == 1 ? std::dynamic_pointer_cast<BF_JackCatcherBubble>(bubbles[0].child)
                             : nullptr;
}

TEST(JackCatcher, APlacedObjectThatAnswersNothingIsNotCaught) {
  EnemyWorld w(ClosedStage(30, 14));
  auto player = AddPlayer(w, 100.0f, 100.0f, 1);
  auto object = EnterAt(w, player, std::make_shared<PlainObject>(), 130.0f, 100.0f);
  auto shot = Shot(w, player, 1);
  w.Run(10);
  EXPECT_GT(object->asked, 0);
  EXPECT_TRUE(w.SpawnsOf<BF_JackCatcherBubble>().empty());
  EXPECT_EQ(object->catchImmunityTimer, 0);
}

// An enemy that refuses is caught all the same (not consenting) and let go without OnReleased;
// the arowana boss gets OnReleased although it refused; one that agrees gets it too. Meanwhile the
// bubble holds 300 of its updates, drifting down, with the captive disarmed in it; then it pops
// and the captive has its settings back and 180 frames of catch immunity.
TEST(JackCatcher, CaughtHeldThreeHundredFramesAndReleased) {
  struct Row {
    const char* name;
    bool consents;
    const wchar_t* key;
    int released;
  };
  const Row rows[] = {{"refusing enemy", false, L"BF_enemy_dummy", 0},
                      {"refusing arowana", false, L"BF_boss_arowana", 1},
                      {"consenting enemy", true, L"BF_enemy_dummy", 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EnemyWorld w(ClosedStage(30, 14));
    w.plainForUnknownKeys = true;
    auto player = AddPlayer(w, 100.0f, 100.0f, 1);
    auto enemy = std::make_shared<DummyEnemy>();
    enemy->consents = r.consents;
    enemy->load.name = r.key;
    enemy->attackArmed = 1;
    enemy->hitMemoryFrames = 7;
    enemy->attackRearmFrames = 11;
    EnterAt(w, player, enemy, 130.0f, 100.0f);
    auto shot = Shot(w, player, 1);
    int caughtAt = -1;
    for (int i = 0; i < 10 && caughtAt < 0; ++i) {
      w.Step();
      if (!w.SpawnsOf<BF_JackCatcherBubble>().empty()) caughtAt = w.frame - 1;
    }
    ASSERT_GE(caughtAt, 0);
    EXPECT_FALSE(shot->alive);
    auto bubble = OnlyBubble(w);
    ASSERT_TRUE(bubble);
    EXPECT_EQ(bubble->consented, r.consents);
    EXPECT_EQ(bubble->target, enemy);
    EXPECT_EQ(bubble->load.name, L"resetlevel_delete");
    EXPECT_EQ(enemy->catchImmunityTimer, 2147483647);
    EXPECT_EQ(w.SoundFrames(L"BF_021_bubble").size(), 1u);
    // The bubble's box: the enemy's 6 px, at least 8 below.
    EXPECT_EQ(bubble->collision.boxLeft, 6.0f);
    EXPECT_EQ(bubble->collision.boxBottom, 8.0f);
    w.Run(20);
    EXPECT_EQ(enemy->attackArmed, 0);
    EXPECT_EQ(enemy->hitMemoryFrames, -1);
    EXPECT_EQ(enemy->attackRearmFrames, -1);
    EXPECT_EQ(enemy->drawBefore, 1);
    EXPECT_GT(bubble->y, 100.0f);
    EXPECT_EQ(enemy->x, bubble->x);
    EXPECT_EQ(enemy->y, bubble->y);
    // Its 300th update is in frame caughtAt + 300.
    w.Run(caughtAt + 299 - w.frame + 1);
    EXPECT_TRUE(bubble->alive);
    w.Step();
    EXPECT_FALSE(bubble->alive);
    EXPECT_EQ(enemy->released, r.released);
    EXPECT_EQ(enemy->attackArmed, 1);
    EXPECT_EQ(enemy->hitMemoryFrames, 7);
    EXPECT_EQ(enemy->attackRearmFrames, 11);
    EXPECT_EQ(enemy->drawBefore, 0);
    // 180 at the release; the enemy's own update later in that frame counted one off.
    EXPECT_EQ(enemy->catchImmunityTimer, 179);
    const int sprays = SpawnedNamed(w, L"pe_spray");
    EXPECT_GE(sprays, 2);
    EXPECT_LE(sprays, 6);
  }
}

// The fish of the fishing tests agrees through TryCatch: held, and OnReleased frees it.
TEST(JackCatcher, ACatchableFishConsentsAndIsReleased) {
  EnemyWorld w(ClosedStage(30, 14));
  auto player = AddPlayer(w, 100.0f, 100.0f, 1);
  auto fish = EnterAt(w, player, std::make_shared<TestFish>(), 130.0f, 100.0f);
  Shot(w, player, 1);
  w.Run(10);
  auto bubble = OnlyBubble(w);
  ASSERT_TRUE(bubble);
  EXPECT_TRUE(bubble->consented);
  EXPECT_TRUE(fish->caught);
  EXPECT_EQ(w.SoundFrames(L"BF_055_enemy_squeak2").size(), 1u);
  bubble->Remove();
  EXPECT_FALSE(fish->caught);
  EXPECT_EQ(fish->countdown, 180);
}

// Held, the captive cannot be caught again; released, not for 180 frames; then it can.
TEST(JackCatcher, NoSecondCatchWhileHeldNorForOneHundredEightyFramesAfter) {
  EnemyWorld w(ClosedStage(30, 14));
  auto player = AddPlayer(w, 100.0f, 100.0f, 1);
  auto enemy = EnterAt(w, player, std::make_shared<DummyEnemy>(), 130.0f, 100.0f);
  Shot(w, player, 1);
  w.Run(10);
  auto bubble = OnlyBubble(w);
  ASSERT_TRUE(bubble);
  // A second shot at the held enemy passes without a catch.
  player->y = bubble->y;
  player->x = bubble->x - 30.0f;
  auto second = Shot(w, player, 1);
  w.Run(10);
  EXPECT_EQ(w.SpawnsOf<BF_JackCatcherBubble>().size(), 1u);
  EXPECT_FALSE(TryCatchTarget(*second, enemy));
  bubble->Remove();
  EXPECT_EQ(enemy->catchImmunityTimer, 180);
  EXPECT_FALSE(TryCatchTarget(*second, enemy));
  w.Run(179);  // the enemy's own updates count it down
  EXPECT_EQ(enemy->catchImmunityTimer, 1);
  EXPECT_FALSE(TryCatchTarget(*second, enemy));
  w.Step();
  EXPECT_EQ(enemy->catchImmunityTimer, 0);
  EXPECT_TRUE(TryCatchTarget(*second, enemy));
  enemy->uncatchable = 1;
  enemy->catchImmunityTimer = 0;
  EXPECT_FALSE(TryCatchTarget(*second, enemy));
}

// A captive removed while held: the bubble pops on the next frame with 2 to 6 sprays and gives
// nothing back to the removed captive.
TEST(JackCatcher, ACaptiveRemovedWhileHeldPopsTheBubbleNextFrame) {
  EnemyWorld w(ClosedStage(30, 14));
  w.plainForUnknownKeys = true;
  auto player = AddPlayer(w, 100.0f, 100.0f, 1);
  auto enemy = std::make_shared<DummyEnemy>();
  enemy->consents = true;
  EnterAt(w, player, enemy, 130.0f, 100.0f);
  Shot(w, player, 1);
  w.Run(10);
  auto bubble = OnlyBubble(w);
  ASSERT_TRUE(bubble);
  w.Run(5);
  enemy->Remove();
  const int frame = w.frame;
  w.Step();
  EXPECT_FALSE(bubble->alive);
  EXPECT_EQ(bubble->target, nullptr);
  EXPECT_EQ(enemy->released, 0);
  const int sprays = SpawnedNamed(w, L"pe_spray", frame);
  EXPECT_GE(sprays, 2);
  EXPECT_LE(sprays, 6);
  for (const auto& s : w.spawns) {
    if (s.child->load.name == L"pe_spray") {
      EXPECT_EQ(s.parent.lock(), bubble);
    }
  }
}

// Fired level to the right from x 107: the weak shot (kind 0) loses a 1.05th of its speed each
// update, 3 / 1.05^n px a frame after n updates, so it never passes 107 + 60, and bursts into a
// bubble burst on its 100th update; the strong one keeps its 5 px a frame.
TEST(JackCatcher, TheWeakShotSlowsDownAndTheStrongOneKeepsItsSpeed) {
  for (const int kind : {0, 1}) {
    SCOPED_TRACE(kind);
    EnemyWorld w(ClosedStage(30, 14));
    auto player = AddPlayer(w, 100.0f, 100.0f, 1);
    auto shot = Shot(w, player, kind);
    ASSERT_EQ(shot->x, 107.0f);
    double x = 107.0;
    for (int n = 1; n <= 99; ++n) {
      w.Step();
      const double vx = kind == 0 ? 3.0 / std::pow(1.05, n) : 5.0;
      x += vx;
      ASSERT_NEAR(shot->vx, vx, 1e-4) << n;
      ASSERT_NEAR(shot->x, x, 1e-3) << n;
      ASSERT_TRUE(shot->alive) << n;
      if (kind == 1 && n == 40) break;
    }
    if (kind == 0) {
      EXPECT_LT(shot->x, 167.0f);
      EXPECT_TRUE(w.SpawnsOf<BF_PeBubbleBrust>().empty());
      w.Step();
      EXPECT_FALSE(shot->alive);
      ASSERT_EQ(w.SpawnsOf<BF_PeBubbleBrust>().size(), 1u);
      EXPECT_NEAR(w.SpawnsOf<BF_PeBubbleBrust>()[0].x, shot->x, 1e-4);
    }
  }
}

// Fired at the right wall (its face at x 464) from x 437, a shot ends in the update that takes
// its 3 px map box into the wall (past x 461; after its first update a shot is not pushed out):
// the strong one at 5 px a frame on its 5th update at x 462, with "BF_028_shot_hit" and a
// gun-shot hit; the slowing weak one on its 11th at 437 + 60 * (1 - 1.05^-11), in a photon spark.
TEST(JackCatcher, AShotEndsAtTheWallWithItsOwnSpark) {
  for (const int kind : {0, 1}) {
    SCOPED_TRACE(kind);
    const float endX = kind == 0 ? float(437.0 + 60.0 * (1.0 - std::pow(1.05, -11))) : 462.0f;
    const int updates = kind == 0 ? 11 : 5;
    EnemyWorld w(ClosedStage(30, 14));
    auto player = AddPlayer(w, 430.0f, 100.0f, 1);
    auto shot = Shot(w, player, kind);
    ASSERT_EQ(shot->x, 437.0f);
    w.Run(updates - 1);
    EXPECT_TRUE(shot->alive);
    w.Step();
    EXPECT_FALSE(shot->alive);
    EXPECT_NEAR(shot->x, endX, 1e-3f);
    const auto photons = w.SpawnsOf<BF_PePhoton>();
    const auto hits = w.SpawnsOf<BF_PeGunShotHit>();
    ASSERT_EQ(photons.size(), kind == 0 ? 1u : 0u);
    ASSERT_EQ(hits.size(), kind == 0 ? 0u : 1u);
    const auto& spark = kind == 0 ? photons[0] : hits[0];
    EXPECT_NEAR(spark.x, endX, 1e-3f);
    EXPECT_FLOAT_EQ(spark.y, 100.0f);
    EXPECT_EQ(w.SoundFrames(L"BF_028_shot_hit").size(), kind == 0 ? 0u : 1u);
    EXPECT_TRUE(w.SpawnsOf<BF_JackCatcherBubble>().empty());
  }
}

// Flying right off a 20-cell (320 px) open map from x = 307 at 5 px per update, the kind-1 shot
// is past 320 + 128 on its 29th update (x = 452), not on its 28th (447).
TEST(JackCatcher, AShotIsRemoved128PixelsBeyondTheMapEdge) {
  EnemyWorld w(OpenStage(20, 12));
  auto player = AddPlayer(w, 300.0f, 100.0f, 1);
  auto shot = Shot(w, player, 1);
  EXPECT_EQ(shot->x, 307.0f);
  w.Run(28);
  EXPECT_TRUE(shot->alive);
  EXPECT_EQ(shot->x, 447.0f);
  w.Step();
  EXPECT_FALSE(shot->alive);
  EXPECT_TRUE(w.SoundFrames(L"BF_028_shot_hit").empty());
}

// An enemy shot that meets a catcher shot ends up in a bubble; TakeDamage catches an attacker of
// the other side only and never accepts the hit.
TEST(JackCatcher, EnemyShotsThatHitTheShotAreCaught) {
  EnemyWorld w(ClosedStage(30, 14));
  auto player = AddPlayer(w, 100.0f, 100.0f, 1);
  auto enemyShot = std::make_shared<EnemyShot>();
  enemyShot->vx = -2.0f;
  EnterAt(w, player, enemyShot, 200.0f, 100.0f);
  Shot(w, player, 0);
  w.Run(30);
  auto bubble = OnlyBubble(w);
  ASSERT_TRUE(bubble);
  EXPECT_EQ(bubble->target, enemyShot);
  EXPECT_FALSE(bubble->consented);
  EXPECT_EQ(enemyShot->attackArmed, 0);

  auto shot = Shot(w, player, 0);
  auto other = EnterAt(w, player, std::make_shared<EnemyShot>(), 50.0f, 60.0f);
  int dealt = 0;
  EXPECT_FALSE(shot->TakeDamage(player, 3, 0.0f, false, 0, 0.0f, 0.0f, dealt));
  EXPECT_EQ(w.SpawnsOf<BF_JackCatcherBubble>().size(), 1u);
  EXPECT_FALSE(shot->TakeDamage(other, 3, 0.0f, false, 0, 0.0f, 0.0f, dealt));
  EXPECT_EQ(w.SpawnsOf<BF_JackCatcherBubble>().size(), 2u);
  EXPECT_FALSE(shot->alive);
}

}  // namespace

namespace {

// An enemy whose TryCatch answers another entity (or itself, or nothing).
class Redirect : public Entity {
 public:
  Redirect() : Entity(kGroupEnemy) {}
  std::shared_ptr<Entity> TryCatch(std::weak_ptr<Entity>) override {
    ++asked;
    if (self) return shared_from_this();
    return next.lock();
  }
  std::weak_ptr<Entity> next;
  bool self = false;
  int asked = 0;
};

// The answers are followed: to one that answers itself, to the last that answered when the next
// answers nothing, and to the last that answered when an answer repeats one already asked.
TEST(JackCatcher, TheAnswersOfTryCatchAreFollowed) {
  Entity catcher(kGroupEnemy);
  auto a = std::make_shared<Redirect>();
  auto b = std::make_shared<Redirect>();
  a->next = b;
  struct Row {
    const char* name;
    bool bSelf;
    bool bBackToA;
  };
  for (const Row& r : {Row{"b answers itself", true, false}, Row{"b answers nothing", false, false},
                       Row{"b answers a again", false, true}}) {
    SCOPED_TRACE(r.name);
    b->self = r.bSelf;
    b->next = r.bBackToA ? std::weak_ptr<Entity>(a) : std::weak_ptr<Entity>();
    a->asked = b->asked = 0;
    bool consented = false;
    EXPECT_EQ(ResolveCaptive(catcher, a, consented), b);
    EXPECT_TRUE(consented);
    EXPECT_EQ(a->asked, 1);
    EXPECT_EQ(b->asked, 1);
  }
  // An immune or uncatchable candidate is not asked.
  a->asked = 0;
  a->catchImmunityTimer = 5;
  bool consented = true;
  EXPECT_EQ(ResolveCaptive(catcher, a, consented), nullptr);
  a->catchImmunityTimer = 0;
  a->uncatchable = 1;
  EXPECT_EQ(ResolveCaptive(catcher, a, consented), nullptr);
  EXPECT_EQ(a->asked, 0);
}

}  // namespace
