// The golems on the hall stage (floor top y 176: a golem standing on it is at y 168, its box
// 8 px below the position). Difficulty 1 unless a case says 0 (easy).
#include "entity/enemies/golems.h"

#include <gtest/gtest.h>

#include <cmath>

#include "entity/framework/effects/pickups.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/pe_smog.h"
#include "platform/win32/crt_rand.h"
#include "tests/enemies/walkers_fixture.h"

using namespace walkers;

namespace {

// Pick-ups dropped so far: crystals or a heart.
size_t GolemPickups(const EnemyWorld& w) {
  return w.SpawnsOf<BF_Exp>().size() + w.SpawnsOf<BF_Heart>().size();
}

constexpr const wchar_t* kGolemKeys[] = {L"BF_enemy_golempaper", L"BF_enemy_golemscissors",
                                         L"BF_enemy_golemrock"};

// A hit with a given fourth value; returns {accepted, dealt}.
std::pair<bool, int> GolemHit(Entity& e, int damage, int fourth, float angle = 0.0f,
                              float strength = 0.0f) {
  int dealt = -1;
  const bool taken = e.TakeDamage({}, damage, angle, true, fourth, strength, 2.0f, dealt);
  return {taken, dealt};
}

// A hall with a ledge across rows 3 and 4 and the floor at row 11.
// clang-format off
const std::vector<std::string> kLedgeHall = {
    "##############################",
    "#............................#",
    "#............................#",
    "##############################",
    "##############################",
    "#............................#",
    "#............................#",
    "#............................#",
    "#............................#",
    "#............................#",
    "#............................#",
    "##############################",
};
// clang-format on

}  // namespace

// Light hits (below 5 with a fourth value of 0) glance off unless the game is on difficulty 0;
// a dormant golem refuses every hit.
TEST(Golem, LightHitsGlanceOffExceptOnTheEasiestDifficulty) {
  struct Case {
    int difficulty, damage, fourth;
    bool awake;
    bool accepted;
    int dealt, life;
  } cases[] = {
      {1, 4, 0, true, true, 0, 60},   {0, 4, 0, true, true, 4, 56},
      {1, 4, 1, true, true, 4, 56},   {1, 5, 0, true, true, 5, 55},
      {1, 10, 0, false, false, -1, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.difficulty << " " << c.damage << " " << c.fourth);
    EnemyWorld w(kHall);
    w.difficulty = c.difficulty;
    auto g = w.Place<BF_Enemy_GolemPaper>(L"BF_enemy_golempaper", 10, 10);
    if (c.awake) g->Command(L"action", 0);
    const auto [taken, dealt] = GolemHit(*g, c.damage, c.fourth, 0.0f, 2.0f);
    EXPECT_EQ(taken, c.accepted);
    EXPECT_EQ(dealt, c.dealt);
    EXPECT_EQ(g->life, c.life);
    const bool hurt = c.life < 60;
    EXPECT_EQ(w.SoundFrames(L"BF_052_enemy_hurt_big").size(), hurt ? 1u : 0u);
    EXPECT_EQ(g->vx, hurt ? 2.0f : 0.0f);  // knock-back only for a hit that hurts
    EXPECT_EQ(w.numbers.size(), hurt ? 1u : 0u);
    if (hurt) {
      EXPECT_EQ(w.numbers[0].y, g->y - 16.0f);
    }
  }
}

// The scissors golem takes hits only while resting.
TEST(Golem, ScissorsTakesHitsOnlyWhileResting) {
  struct Case {
    int state;
    bool accepted;
  } cases[] = {{GolemState::kScissorsRising, false},
               {GolemState::kScissorsFalling, false},
               {GolemState::kAttack, false},
               {GolemState::kScissorsResting, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    EnemyWorld w(kHall);
    w.difficulty = 1;
    auto g = w.Place<BF_Enemy_GolemScissors>(L"BF_enemy_golemscissors", 10, 10);
    g->awake = true;
    g->state = c.state;
    EXPECT_EQ(GolemHit(*g, 10, 0).first, c.accepted);
    EXPECT_EQ(g->life, c.accepted ? 60 : 70);
  }
}

// "wake": the waking update, then 60 updates standing; the attack cycle runs on the 61st (the
// paper golem chooses its target: state 4). "action" enters it on the next update.
TEST(Golem, WakeStandsSixtyUpdatesActionAttacksAtOnce) {
  {
    EnemyWorld w(kHall);
    auto g = w.Place<BF_Enemy_GolemPaper>(L"BF_enemy_golempaper", 20, 10, true);
    w.AddTarget(100.0f, 168.0f);
    w.Run(5);
    EXPECT_EQ(g->group, kGroupObject);
    g->Command(L"wake", 7);
    EXPECT_EQ(g->direction, 0);
    w.Step();
    EXPECT_EQ(g->state, GolemState::kStandingUp);
    EXPECT_TRUE(g->awake);
    EXPECT_EQ(g->group, kGroupEnemy);
    EXPECT_EQ(g->frame, 0);
    EXPECT_EQ(w.SpawnsOf<BF_PeSmoke>().size(), 3u);
    w.Run(59);
    EXPECT_EQ(g->state, GolemState::kStandingUp);
    w.Step();
    EXPECT_EQ(g->state, GolemState::kAttack);
    w.Step();
    EXPECT_EQ(g->state, GolemState::kPaperCharge);
    EXPECT_EQ(g->direction, 0);  // the target is on the left
  }
  {
    EnemyWorld w(kHall);
    auto g = w.Place<BF_Enemy_GolemPaper>(L"BF_enemy_golempaper", 20, 10);
    w.AddTarget(400.0f, 168.0f);
    g->Command(L"action", 0);
    EXPECT_TRUE(g->awake);
    EXPECT_EQ(g->state, GolemState::kAttack);
    w.Step();
    EXPECT_EQ(g->state, GolemState::kPaperCharge);
    EXPECT_EQ(g->direction, 1);
  }
}

// SetAction(1040, lr): 40 updates without tile collision (through the ledge), then it lands on
// the floor below with four puffs, "BF_026_quake" and a 30-frame quake, and stands (landed).
TEST(Golem, DropInFallsThroughTheMapThenLandsWithAQuake) {
  struct Case {
    const wchar_t* key;
    int landed;
  } cases[] = {{L"BF_enemy_golempaper", GolemState::kPaperLanded},
               {L"BF_enemy_golemscissors", GolemState::kScissorsLanded},
               {L"BF_enemy_golemrock", GolemState::kRockLanded}};
  for (const Case& c : cases) {
    SCOPED_TRACE(win32::WideToUtf8(c.key));
    EnemyWorld w(kLedgeHall);
    auto e = w.Place(c.key, 10, 1);
    auto* g = dynamic_cast<BF_Enemy_Golem*>(e.get());
    ASSERT_NE(g, nullptr);
    g->SetAction(1040, 1);
    EXPECT_EQ(g->direction, 1);
    for (int i = 0; i < 40; ++i) {
      w.Step();
      EXPECT_EQ(g->collision.collidesWithTiles, 0) << i;
    }
    EXPECT_GT(g->y, 72.0f);  // below the ledge
    w.Step();
    EXPECT_EQ(g->collision.collidesWithTiles, 1);
    for (int i = 0; i < 200 && g->state != c.landed; ++i) w.Step();
    EXPECT_EQ(g->state, c.landed);
    EXPECT_EQ(g->y, 168.0f);
    EXPECT_EQ(w.SpawnsOf<BF_PeSmoke>().size(), 4u);
    ASSERT_EQ(w.quakes.size(), 1u);
    EXPECT_EQ(w.quakes[0].frames, 30);
    EXPECT_FALSE(w.quakes[0].strong);
    EXPECT_EQ(w.SoundFrames(L"BF_026_quake").size(), 1u);
    w.Run(20);
    EXPECT_EQ(g->state, c.landed);
    EXPECT_EQ(w.quakes.size(), 1u);
  }
}

// The paper golem's contact: (|vx| / 5) * 5 + 5 truncated, strength (|vx| / 5) * 3 + 1, halved
// in easy mode; nothing written while not awake.
TEST(Golem, PaperContactFollowsItsSpeed) {
  struct Case {
    float vx;
    int difficulty;
    bool awake;
    int damage;
    float strength;
  } cases[] = {{5.0f, 1, true, 10, 4.0f},  {-2.5f, 0, true, 7, 1.25f}, {0.0f, 1, true, 5, 1.0f},
               {0.0f, 0, true, 5, 0.5f},   {5.0f, 1, false, -7, -7.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.vx << " " << c.difficulty);
    EnemyWorld w(kHall);
    w.difficulty = c.difficulty;
    auto g = w.Place<BF_Enemy_GolemPaper>(L"BF_enemy_golempaper", 10, 10);
    g->awake = c.awake;
    g->vx = c.vx;
    auto victim = w.AddTarget(200, 100, 1);
    const AttackOut a = Attack(*g, victim);
    EXPECT_EQ(a.damage, c.damage);
    EXPECT_EQ(a.strength, c.strength);
    if (c.awake) {
      EXPECT_EQ(a.angle, 225.0f);
      EXPECT_EQ(a.fourth, 0);
      EXPECT_EQ(a.sixth, 2.0f);
    }
  }
}

// A killed golem keeps its body (frame 1, sliding to a stop), deals nothing, takes nothing and
// drops its pick-ups once.
TEST(Golem, AKilledGolemLiesWhereItFell) {
  struct Case {
    const wchar_t* key;
    int life, dead;
  } cases[] = {{L"BF_enemy_golempaper", 60, GolemState::kPaperDead},
               {L"BF_enemy_golemscissors", 70, GolemState::kScissorsDead},
               {L"BF_enemy_golemrock", 120, GolemState::kRockDead}};
  for (const Case& c : cases) {
    SCOPED_TRACE(win32::WideToUtf8(c.key));
    EnemyWorld w(kHall);
    w.difficulty = 1;
    auto e = w.Place(c.key, 10, 10);
    auto* g = dynamic_cast<BF_Enemy_Golem*>(e.get());
    g->awake = true;
    g->state = GolemState::kScissorsResting;  // the scissors golem's hittable state
    EXPECT_TRUE(GolemHit(*g, c.life, 0, 0.0f, 1.0f).first);
    EXPECT_EQ(g->life, 0);
    EXPECT_EQ(g->state, c.dead);
    EXPECT_EQ(g->attackArmed, 0);
    EXPECT_EQ(g->attackRearmFrames, -1);
    EXPECT_EQ(g->hitMemoryFrames, -1);
    EXPECT_EQ(w.SoundFrames(L"BF_071_little_crash").size(), 1u);
    const size_t pickups = GolemPickups(w);
    EXPECT_GT(pickups, 0u);
    EXPECT_FALSE(GolemHit(*g, 50, 0).first);
    w.Run(200);
    EXPECT_TRUE(g->alive);
    EXPECT_EQ(g->frame, 1);
    EXPECT_EQ(g->vx, 0.0f);
    EXPECT_EQ(g->y, 168.0f);  // the rock golem's body falls too
    EXPECT_EQ(GolemPickups(w), pickups);
    EXPECT_EQ(Attack(*g).damage, -7);
  }
}

// At the top of its jump the scissors golem sheds 4 blades (2 in easy mode); each vanishes on
// landing in two smog puffs.
TEST(Golem, ScissorsBladesVanishOnLanding) {
  struct Case {
    int difficulty;
    size_t blades;
  } cases[] = {{1, 4u}, {0, 2u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty);
    win32::CrtSrand(3);
    EnemyWorld w(kHall);
    w.difficulty = c.difficulty;
    auto g = w.Place<BF_Enemy_GolemScissors>(L"BF_enemy_golemscissors", 14, 10);
    w.AddTarget(100.0f, 168.0f);
    g->Command(L"action", 0);
    for (int i = 0; i < 200 && g->state != GolemState::kScissorsFalling; ++i) w.Step();
    ASSERT_EQ(g->state, GolemState::kScissorsFalling);
    const auto blades = w.SpawnsOf<BF_Enemy_GolemScissorsClone>();
    ASSERT_EQ(blades.size(), c.blades);
    EXPECT_EQ(w.SoundFrames(L"BF_106").size(), 1u);
    const size_t smogBefore = w.SpawnsOf<PeSmog>().size();
    w.Run(200);
    for (const auto& b : blades) {
      EXPECT_FALSE(b.child->alive);
      EXPECT_EQ(b.child->owner.lock(), g);
      size_t puffs = 0;
      for (const auto& s : w.SpawnsOf<PeSmog>()) puffs += s.parent.lock() == b.child;
      EXPECT_EQ(puffs, 2u);
    }
    EXPECT_GE(w.SpawnsOf<PeSmog>().size(), smogBefore + 2 * c.blades);
    // A blade hits for 10 and refuses every hit.
    EXPECT_EQ(Attack(*blades[0].child).damage, 10);
    EXPECT_FALSE(Hit(*blades[0].child, 10));
  }
}

// "normal" makes any golem dormant again (group 0); it stays awake.
TEST(Golem, NormalMakesAnyGolemDormant) {
  for (const wchar_t* key : kGolemKeys) {
    SCOPED_TRACE(win32::WideToUtf8(key));
    EnemyWorld w(kHall);
    auto e = w.Place(key, 10, 10);
    auto* g = dynamic_cast<BF_Enemy_Golem*>(e.get());
    w.AddTarget(300.0f, 168.0f);
    g->Command(L"action", 0);
    w.Run(3);
    EXPECT_EQ(g->group, kGroupEnemy);
    g->Command(L"normal", 1);
    EXPECT_EQ(g->state, GolemState::kDormant);
    w.Step();
    EXPECT_EQ(g->group, kGroupObject);
    EXPECT_TRUE(g->awake);
    g->Command(L"unknown", 1);
    EXPECT_EQ(g->state, GolemState::kDormant);
  }
}

// The rock golem rises 30 updates at 4 px, hovers toward the target, pauses 16, slams down with
// the landing quake, then rams into the wall and crashes with a second quake.
TEST(Golem, RockCycleSlamsThenRamsIntoAWall) {
  win32::CrtSrand(9);
  EnemyWorld w(kHall);
  w.difficulty = 1;
  auto g = w.Place<BF_Enemy_GolemRock>(L"BF_enemy_golemrock", 20, 10);
  w.AddTarget(20.0f, 168.0f);  // beside the left wall: the golem ends its hover against it
  g->Command(L"action", 0);
  w.Step();
  EXPECT_EQ(g->state, GolemState::kRockRise);
  EXPECT_EQ(g->riseTimer, 30);
  int crash = -1;
  for (int i = 0; i < 600 && crash < 0; ++i) {
    w.Step();
    if (g->state == GolemState::kRockRecover) crash = i;
  }
  ASSERT_GE(crash, 0);
  ASSERT_EQ(w.quakes.size(), 2u);
  EXPECT_EQ(w.SoundFrames(L"BF_026_quake").size(), 1u);
  EXPECT_EQ(w.SoundFrames(L"BF_071_little_crash").size(), 1u);
  EXPECT_EQ(g->x, 24.0f);  // against the left wall (x 16 + 8)
  EXPECT_EQ(g->y, 168.0f);
}
