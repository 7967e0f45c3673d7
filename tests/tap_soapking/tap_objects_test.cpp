// The Tap's attack objects on a small stage: the wind shield against a wall and its blade hit,
// the tornado's end, the press's fall, hits and burst, and the rain markers' drops.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "entity/fights/tap_objects.h"
#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/pickups.h"
#include "entity/framework/pe_spark.h"
#include "entity/objects/hazards.h"
#include "platform/win32/crt_rand.h"
#include "tests/enemies/enemy_world.h"

namespace {

// 44 x 14 cells, the floor at row 12 (its top at y 192) and a wall column at 20 (x 320..335)
// from row 6 down.
std::vector<std::string> TapObjectsStage() {
  std::vector<std::string> rows(14, std::string(44, '.'));
  rows[12] = rows[13] = std::string(44, '#');
  for (int r = 6; r < 12; ++r) rows[r][20] = '#';
  return rows;
}

std::shared_ptr<Entity> Parent(EnemyWorld& w) { return w.Place<Entity>(L"BF_boss_null", 1, 1); }

template <class T>
int ChildrenOf(const EnemyWorld& w, const Entity* parent) {
  int n = 0;
  for (const auto& s : w.SpawnsOf<T>()) n += s.parent.lock().get() == parent ? 1 : 0;
  return n;
}

int BladesOf(const EnemyWorld& w, const Entity* parent) {
  int n = 0;
  for (const auto& s : w.spawns) {
    n += s.child->load.name == L"pe_blade" && s.parent.lock().get() == parent ? 1 : 0;
  }
  return n;
}

}  // namespace

// Facing right with its front (x - 8) on the wall's face at 320: the first update's 7 px push it
// into the wall, and it bursts at once; in the open it flies on.
TEST(WindShield, FiredAgainstAnAdjacentWallVanishesInItsFirstUpdate) {
  for (const bool giant : {false, true}) {
    SCOPED_TRACE(giant);
    EnemyWorld w(TapObjectsStage());
    w.difficulty = 1;
    auto parent = Parent(w);
    auto shield = BF_AmWindShield::Spawn(parent, 328.0f, 160.0f, 1, giant);
    auto open = BF_AmWindShield::Spawn(parent, 100.0f, 160.0f, 1, giant);
    ASSERT_TRUE(shield && open);
    EXPECT_EQ(shield->vx, 7.0f);
    w.Step();  // filed
    w.Step();
    EXPECT_TRUE(shield->vanishing);
    EXPECT_EQ(shield->animation, giant ? L"am_wind_shield_giant_explode_r"
                                       : L"am_wind_shield_explode_r");
    EXPECT_EQ(shield->vx, 0.0f);
    EXPECT_EQ(shield->action, 0);
    EXPECT_FALSE(open->vanishing);
    EXPECT_EQ(open->x, 107.0f);
  }
}

// Its 120 frames run out (3.5 px a frame on difficulty 0): it bursts on the 120th update.
TEST(WindShield, BurstsWhenItsLifeRunsOut) {
  EnemyWorld w(TapObjectsStage());
  auto shield = BF_AmWindShield::Spawn(Parent(w), 350.0f, 160.0f, 1, false);
  EXPECT_EQ(shield->vx, 3.5f);
  w.Run(1 + 119);
  EXPECT_FALSE(shield->vanishing);
  w.Step();
  EXPECT_TRUE(shield->vanishing);
}

// A hit it deals: a "pe_blade" at the shield, 1 to 3 sparks and "AMBlade". The hit: 5, 315
// (facing right), flag 1, kind 0, 4, 2. Disarmed, it bursts on its next update.
TEST(WindShield, ADealtHitShowsABladeSparksAndItsSound) {
  EnemyWorld w(TapObjectsStage());
  w.difficulty = 1;
  w.plainForUnknownKeys = true;
  auto target = w.AddTarget(100.0f, 160.0f);
  auto shield = BF_AmWindShield::Spawn(Parent(w), 110.0f, 160.0f, 1, false);
  w.Step();  // filed
  w.Step();
  ASSERT_EQ(target->hits.size(), 1u);
  EXPECT_EQ(target->hits[0].damage, 5);
  EXPECT_EQ(target->hits[0].angle, 315.0f);
  EXPECT_EQ(target->hits[0].strength, 4.0f);
  EXPECT_EQ(target->hits[0].sixth, 2.0f);
  EXPECT_EQ(BladesOf(w, shield.get()), 1);
  const int sparks = ChildrenOf<PeSpark>(w, shield.get());
  EXPECT_GE(sparks, 1);
  EXPECT_LE(sparks, 3);
  EXPECT_EQ(w.SoundFrames(L"AMBlade").size(), 1u);
  EXPECT_FALSE(shield->vanishing);
  shield->attackArmed = 0;
  w.Step();
  EXPECT_TRUE(shield->vanishing);
  // A hit that dealt nothing shows nothing.
  shield->OnHitAt(target, 100.0f, 160.0f, 0);
  EXPECT_EQ(BladesOf(w, shield.get()), 1);
}

// 8 frames of delay, then 300 of life: it starts fading on update 308 and is gone after 30 more
// (update 337); its tint's alpha falls with the fade timer (29 * 255 / 30 = 246 on the first).
TEST(Tornado, FadesAfterThreeHundredFrames) {
  EnemyWorld w(TapObjectsStage());
  auto tornado = BF_AmTornado::Spawn(Parent(w), 100.0f, 184.0f);
  w.Run(1 + 8);
  EXPECT_EQ(tornado->x, 100.0f);
  EXPECT_EQ(tornado->collision.boxTop, 0.0f);
  w.Run(24);
  EXPECT_EQ(tornado->collision.boxTop, 72.0f);
  EXPECT_EQ(tornado->animation, L"am_tornado");
  w.Run(307 - 32);
  EXPECT_FALSE(tornado->fading);
  w.Step();
  EXPECT_TRUE(tornado->fading);
  EXPECT_EQ(tornado->tintColor >> 24, 246u);
  w.Run(28);
  EXPECT_TRUE(tornado->alive);
  w.Step();
  EXPECT_FALSE(tornado->alive);
}

// Standing in it, a target is hit every 8 frames, pulled toward the tornado (angle 0 with the
// tornado on its right), with a blade each time; the 12th hit starts the fade.
TEST(Tornado, FadesAfterTwelveHits) {
  EnemyWorld w(TapObjectsStage());
  w.plainForUnknownKeys = true;
  auto target = w.AddTarget(90.0f, 180.0f);
  auto tornado = BF_AmTornado::Spawn(Parent(w), 100.0f, 184.0f);
  tornado->vx = 0.0f;
  w.Step();  // filed
  int frames = 0;
  while (target->hits.size() < 12 && frames < 300) {
    w.Step();
    ++frames;
  }
  ASSERT_EQ(target->hits.size(), 12u);
  EXPECT_FALSE(tornado->fading);  // the exchange follows the tornado's update
  w.Step();
  EXPECT_TRUE(tornado->fading);
  EXPECT_LT(frames, 308);
  EXPECT_EQ(target->hits[0].damage, 1);
  EXPECT_EQ(target->hits[0].angle, 0.0f);
  EXPECT_EQ(BladesOf(w, tornado.get()), 12);
  EXPECT_EQ(w.SoundFrames(L"AMBlade").size(), 12u);
  w.Run(40);
  EXPECT_EQ(target->hits.size(), 12u);
  EXPECT_FALSE(tornado->alive);
}

// From y 142 at 4 px a frame it lands in its 11th update (186, pushed back to 184); 60 updates on
// the ground later (update 71) it bursts: 99 crystals of 1 from y 184 - 48, 16 puffs.
TEST(TapPress, BurstsIntoNinetyNineCrystalsSixtyFramesAfterLanding) {
  EnemyWorld w(TapObjectsStage());
  w.difficulty = 1;
  auto parent = Parent(w);
  auto press = std::make_shared<BF_Boss_TapPress>(parent);
  SpawnAt(parent, press, 200.0f, 142.0f);
  w.Run(1 + 11);
  EXPECT_EQ(press->y, 184.0f);
  EXPECT_TRUE(press->falling);
  w.Step();
  EXPECT_FALSE(press->falling);
  EXPECT_EQ(w.SoundFrames(L"BF_035_explosion1").size(), 1u);
  w.Run(58);
  EXPECT_TRUE(press->alive);
  EXPECT_EQ(ChildrenOf<BF_Exp>(w, press.get()), 0);
  w.Step();
  EXPECT_FALSE(press->alive);
  EXPECT_EQ(press->life, 0);
  EXPECT_EQ(press->collision.solid, 0);
  ASSERT_EQ(ChildrenOf<BF_Exp>(w, press.get()), 99);
  for (const auto& s : w.SpawnsOf<BF_Exp>()) {
    EXPECT_EQ(s.y, 136.0f);
    EXPECT_EQ(s.child->exp, 1);
    EXPECT_LE(s.vy, 1e-5f);  // the upper half: sin of 180..360 degrees
  }
}

// Normal difficulty: a hit of 4 (kind 0) is taken with nothing dealt; 5 counts and lifts the
// falling press 32 px; a kind-1 hit of 4 counts; the killing hit reports 0 dealt and bursts it.
// Difficulty 0: the hit of 4 counts.
TEST(TapPress, WeakHitsKillingHitAndLift) {
  const struct {
    int difficulty, damage, kind, dealt, life;
    float y;
  } cases[] = {{1, 4, 0, 0, 240, 100.0f},   {1, 5, 0, 5, 235, 68.0f},
               {1, 4, 1, 4, 236, 68.0f},    {0, 4, 0, 4, 236, 68.0f},
               {1, 240, 0, 0, 0, 100.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.difficulty << " " << c.damage << " " << c.kind);
    EnemyWorld w(TapObjectsStage());
    w.difficulty = c.difficulty;
    auto parent = Parent(w);
    auto press = std::make_shared<BF_Boss_TapPress>(parent);
    SpawnAt(parent, press, 200.0f, 100.0f);
    int dealt = -1;
    EXPECT_TRUE(press->TakeDamage({}, c.damage, 0.0f, true, c.kind, 1.0f, 2.0f, dealt));
    EXPECT_EQ(dealt, c.dealt);
    EXPECT_EQ(press->life, c.life);
    EXPECT_EQ(press->y, c.y);
    EXPECT_EQ(!press->alive, c.life == 0);
  }
}

// Hit through the exchange while it falls, it climbs back 32 px for each hit it takes.
TEST(TapPress, EachCountingHitLiftsAFallingPress) {
  EnemyWorld w(TapObjectsStage());
  w.difficulty = 1;
  auto parent = Parent(w);
  auto press = std::make_shared<BF_Boss_TapPress>(parent);
  SpawnAt(parent, press, 200.0f, 100.0f);
  w.Step();  // filed
  auto target = w.AddTarget(200.0f, 60.0f);
  target->attack.damage = 10;
  // The exchange comes before the press moves: y - 32 + 4 in the frame of the hit.
  float before = press->y;
  for (int i = 0; i < 5 && press->life == 240; ++i) {
    before = press->y;
    w.Step();
  }
  EXPECT_EQ(press->life, 230);
  EXPECT_EQ(press->y, before - 32.0f + 4.0f);
}

// "fallscissors" 40: clones 70 and 100 frames after the command, 16 px above the marker.
TEST(RainLocater, FallScissorsDropsTwoClonesThirtyFramesApart) {
  EnemyWorld w(TapObjectsStage());
  auto locater = w.Place<BF_TapScissorsRain_Locater>(L"BF_tapscissorsrain_locater", 5, 3);
  ASSERT_TRUE(locater);
  EXPECT_EQ(locater->load.name, L"BF_tapscissorsrain_locater");
  w.Run(5);
  locater->Command(L"fallscissors", 40);
  locater->Command(L"ignored", 1);
  w.Run(120);
  const auto clones = w.SpawnsOf<BF_Boss_TapScissorsClone>();
  ASSERT_EQ(clones.size(), 2u);
  EXPECT_EQ(clones[0].frame, 5 + 70 - 1);
  EXPECT_EQ(clones[1].frame, 5 + 100 - 1);
  EXPECT_EQ(clones[0].x, 88.0f);
  EXPECT_EQ(clones[0].y, 56.0f - 16.0f);
}

// "fallrock" 10: one rock 40 frames after the command, the small one when rand() % 11 is odd,
// else the large one with a 16 px box.
TEST(RainLocater, FallRockDropsOneRockSmallOrLarge) {
  for (const bool odd : {true, false}) {
    SCOPED_TRACE(odd);
    uint32_t seed = 1;
    for (;; ++seed) {
      win32::CrtSrand(seed);
      if ((win32::CrtRand() % 11 % 2 == 1) == odd) break;
    }
    EnemyWorld w(TapObjectsStage());
    auto locater = w.Place<BF_TapScissorsRain_Locater>(L"BF_tapscissorsrain_locater", 5, 3);
    locater->Command(L"fallrock", 10);
    w.Run(39);
    win32::CrtSrand(seed);
    w.Run(30);
    const auto rocks = w.SpawnsOf<BF_FallRock>();
    ASSERT_EQ(rocks.size(), 1u);
    EXPECT_EQ(rocks[0].frame, 39);
    EXPECT_EQ(rocks[0].y, 40.0f);
    const auto& rock = *rocks[0].child;
    EXPECT_EQ(rock.load.arg, odd ? L"ls_fallrock_balcony" : L"ls_fallrock_balcony_large");
    EXPECT_EQ(rock.collision.boxTop, odd ? 8.0f : 16.0f);
  }
}
