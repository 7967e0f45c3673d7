// The bats and the orange bell on the small stage.
#include <gtest/gtest.h>

#include <cmath>

#include "entity/bosses/enemy_projectiles.h"
#include "entity/enemies/bats.h"
#include "entity/framework/pe_lights.h"
#include "platform/win32/crt_rand.h"
#include "tests/enemies/walkers_fixture.h"

using namespace walkers;

namespace {

// The first seed whose first rand() % 51 is `wait`.
uint32_t SeedForFirstWait(int wait) {
  for (uint32_t seed = 1;; ++seed) {
    win32::CrtRandom r(seed);
    if (r.Next() % 51 == wait) return seed;
  }
}

// A seed whose first rand() % 121 is not 10, so that a sleeping bat does not twitch.
void SeedWithoutTwitch() {
  win32::CrtRandom r(5);
  ASSERT_NE(r.Next() % 121, 10);
  win32::CrtSrand(5);
}

}  // namespace

// ---- Hanging bat ------------------------------------------------------------------------------

// Placed at (168, 24): a target wakes it only strictly inside x 160 .. 176 and y 16 .. 120.
TEST(HangingBat, WakesOnlyStrictlyInsideItsBox) {
  struct Case {
    float tx, ty;
    bool wakes;
  } cases[] = {
      {168, 60, true},  {175.5f, 60, true}, {160.5f, 60, true}, {176, 60, false},
      {160, 60, false}, {168, 119.5f, true}, {168, 120, false}, {168, 16.5f, true},
      {168, 16, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tx << ", " << c.ty);
    SeedWithoutTwitch();
    EnemyWorld w(kHall);
    auto bat = w.Place<BF_Enemy_BlackBat_Hanging>(L"BF_enemy_blackbat_hanging", 10, 1);
    ASSERT_EQ(bat->x, 168.0f);
    ASSERT_EQ(bat->y, 24.0f);
    w.AddTarget(c.tx, c.ty);
    w.Step();
    EXPECT_EQ(bat->state == 3, c.wakes);
    EXPECT_EQ(bat->y, 24.0f);  // no gravity while asleep or awake
  }
}

// Awake with the target right below, a hit makes it drop in the next update; the drop adds
// 1/16 per update; 4 px above the floor it lands in its 11th drop update (0.0625 * 66 >= 4),
// bounces up with vy -1.0 in the next one and cruises at the landing height 172.
TEST(HangingBat, HitWhileAwakeDropsLandsAndCruisesAtTheLandingHeight) {
  SeedWithoutTwitch();
  EnemyWorld w(kHall);
  auto bat = w.Place<BF_Enemy_BlackBat_Hanging>(L"BF_enemy_blackbat_hanging", 10, 10);
  ASSERT_EQ(bat->y, 168.0f);
  w.AddTarget(168, 170);
  w.Step();
  ASSERT_EQ(bat->state, 3);
  w.Step();
  EXPECT_EQ(bat->state, 3);  // within 20 px aside: it stays
  ASSERT_TRUE(Hit(*bat, 1));
  w.Step();  // the state changes; the drop itself starts in the next update
  EXPECT_EQ(bat->state, 4);
  EXPECT_EQ(bat->vy, 0.0f);
  EXPECT_EQ(bat->animation, L"ls_bat_sleep_l");
  EXPECT_EQ(bat->frame, 1);
  for (int k = 1; k <= 11; ++k) {
    w.Step();
    ASSERT_EQ(bat->state, 4) << k;
    ASSERT_EQ(bat->collision.blockedBottom != 0, k == 11) << k;
  }
  EXPECT_EQ(bat->y, 172.0f);
  w.Step();
  EXPECT_EQ(bat->state, 5);
  EXPECT_EQ(bat->cruiseY, 172.0f);
  EXPECT_EQ(bat->vy, -1.0f);
  EXPECT_EQ(bat->y, 171.0f);
  EXPECT_EQ(bat->animation, L"ls_bat_fly_l");
  EXPECT_EQ(bat->frame, 0);
  // Cruising: below cruiseY it steers down again by 1/32 per update.
  w.Step();
  EXPECT_EQ(bat->vy, -0.96875f);
}

// Without a target the dropping bat lands and stays in its drop on the ground.
TEST(HangingBat, WithoutATargetStaysDroppedOnTheGround) {
  SeedWithoutTwitch();
  EnemyWorld w(kHall);
  auto bat = w.Place<BF_Enemy_BlackBat_Hanging>(L"BF_enemy_blackbat_hanging", 10, 8);
  auto t = w.AddTarget(168, 150);
  w.Step();
  ASSERT_EQ(bat->state, 3);
  Hit(*bat, 1);
  w.Step();
  ASSERT_EQ(bat->state, 4);
  t->alive = 0;
  w.Run(60);
  EXPECT_EQ(bat->state, 4);
  EXPECT_EQ(bat->y, 172.0f);
}

// ---- Hovering bat -----------------------------------------------------------------------------

// It may dive in its first update; after each landing it hovers exactly 120 updates before the
// next dive, not pushed out of tiles (only recording contacts).
TEST(HoverBat, DivesAtOnceThenWaits120UpdatesAfterEachLanding) {
  win32::CrtSrand(3);
  EnemyWorld w(kHall);
  auto bat = w.Place<BF_Enemy_BlackBat_Hover>(L"BF_enemy_blackbat_hover", 10, 3);
  auto t = w.AddTarget(168, 100);
  w.Step();
  EXPECT_EQ(bat->state, 3);
  EXPECT_EQ(bat->animation, L"ls_bat_bite_r");
  EXPECT_EQ(bat->animPhase, 3);
  EXPECT_EQ(bat->collision.blockedBySolids, 1);
  for (int landing = 0; landing < 2; ++landing) {
    SCOPED_TRACE(landing);
    int guard = 0;
    while (bat->state == 3 && guard++ < 200) w.Step();
    ASSERT_EQ(bat->state, 1);
    EXPECT_EQ(bat->diveCooldown, 0);
    EXPECT_EQ(bat->vy, 0.0f);
    EXPECT_EQ(bat->collision.blockedBySolids, 0);
    int hovering = 0;
    for (; hovering < 300 && bat->state == 1; ++hovering) {
      t->x = bat->x;  // keep the target right below it
      t->y = bat->y + 40.0f;
      w.Step();
    }
    EXPECT_EQ(hovering, 121);  // 120 cooling updates, the dive starts in the next
    EXPECT_EQ(bat->state, 3);
  }
}

// A target exactly 8 px aside or 96 px below does not start a dive.
TEST(HoverBat, DiveBoundsAreStrict) {
  struct Case {
    float dx, dy;
    bool dives;
  } cases[] = {{0, 40, true}, {7.5f, 95.5f, true}, {8, 40, false}, {-8, 40, false},
               {0, 96, false}, {0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
    win32::CrtSrand(3);
    EnemyWorld w(kHall);
    auto bat = w.Place<BF_Enemy_BlackBat_Hover>(L"BF_enemy_blackbat_hover", 10, 3);
    w.AddTarget(bat->x + c.dx, bat->y + c.dy);
    w.Step();
    EXPECT_EQ(bat->state == 3, c.dives);
  }
}

// ---- Bobbing and test bats --------------------------------------------------------------------

// The first wait is rand() % 51 and bobbing starts once it reaches 50: a wait of 49 or 50 bobs in
// the first update, 48 in the second.
TEST(BobbingBat, FirstWaitOf49Or50BobsInTheFirstUpdate) {
  struct Case {
    int wait;
    int bobsInUpdate;
  } cases[] = {{48, 2}, {49, 1}, {50, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wait);
    win32::CrtSrand(SeedForFirstWait(c.wait));
    EnemyWorld w(kHall);
    auto bat = w.Place<BF_Enemy_BlueBat>(L"BF_enemy_bluebat", 10, 3);
    for (int u = 1; u <= c.bobsInUpdate; ++u) {
      const float y = bat->y;
      w.Step();
      EXPECT_EQ(bat->state, u == c.bobsInUpdate ? 2 : 1) << u;
      EXPECT_EQ(bat->y, u == c.bobsInUpdate ? y + 1.5f : y) << u;
    }
  }
}

// Each kind starts its bob at its start speed and then steers back by its step.
TEST(BobbingBat, StartSpeedAndSteeringOfEachKind) {
  struct Case {
    const wchar_t* key;
    float start, next;
  } cases[] = {{L"BF_enemy_bluebat", 1.5f, 1.46875f},
               {L"BF_enemy_lavabat", 1.5f, 1.46875f},
               {L"BF_testbat", 8.0f, 7.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(win32::WideToUtf8(c.key));
    EnemyWorld w(kHall);
    auto bat = w.Place<BobbingBat>(c.key, 10, 3);
    ASSERT_TRUE(bat);
    EXPECT_EQ(bat->homeY, 56.0f);
    bat->state = 1;
    bat->waitTimer = 49;
    w.Step();
    EXPECT_EQ(bat->vy, c.start);
    EXPECT_EQ(bat->y, 56.0f + c.start);
    w.Step();
    EXPECT_EQ(bat->vy, c.next);
  }
}

// Its update never touches vx: a knock-back's sideways speed stays; with a target it faces it.
TEST(BobbingBat, KeepsSidewaysSpeedAndFacesTheTarget) {
  EnemyWorld w(kHall);
  auto bat = w.Place<BF_Enemy_BlueBat>(L"BF_enemy_bluebat", 10, 3);
  w.AddTarget(300, 56);
  bat->state = 2;
  bat->vx = 0.75f;
  for (int k = 1; k <= 20; ++k) {
    w.Step();
    ASSERT_EQ(bat->vx, 0.75f) << k;
    ASSERT_EQ(bat->x, 168.0f + 0.75f * float(k)) << k;
  }
  EXPECT_EQ(bat->direction, 1);
  EXPECT_EQ(bat->animation, L"ls_bat_fly_r");
}

// A killed lava bat spits one lava shot from its position (vy -2.5 .. -1.0, vx -1.5 .. 1.5, in
// 1/512 steps); a refused hit spits none.
TEST(LavaBat, SpitsOneLavaShotOnlyWhenKilled) {
  for (uint32_t seed : {1u, 2u, 77u, 1234u, 40000u}) {
    SCOPED_TRACE(seed);
    win32::CrtSrand(seed);
    EnemyWorld w(kHall);
    auto bat = w.Place<BF_Enemy_LavaBat>(L"BF_enemy_lavabat", 10, 3);
    w.Run(2);
    EXPECT_FALSE(Hit(*bat, 0));
    EXPECT_TRUE(w.SpawnsOf<BF_AmLava>().empty());
    const float x = bat->x, y = bat->y;
    ASSERT_TRUE(Hit(*bat, 1));
    EXPECT_FALSE(bat->alive);
    const auto shots = w.SpawnsOf<BF_AmLava>();
    ASSERT_EQ(shots.size(), 1u);
    const auto& s = shots[0];
    EXPECT_EQ(s.parent.lock(), bat);
    EXPECT_EQ(s.x, x);
    EXPECT_EQ(s.y, y);
    EXPECT_GE(s.vy, -2.5f);
    EXPECT_LE(s.vy, -1.0f);
    EXPECT_GE(s.vx, -1.5f);
    EXPECT_LE(s.vx, 1.5f);
    EXPECT_EQ(s.vx * 512.0f, std::floor(s.vx * 512.0f));
    EXPECT_EQ(s.vy * 512.0f, std::floor(s.vy * 512.0f));
    EXPECT_EQ(w.SoundFrames(L"BF_070_expl_small").size(), 1u);
  }
}

// The bats' contact damages and the group-0 objects' refusal.
TEST(Bats, ContactDamagesAndRefusals) {
  struct Case {
    const wchar_t* key;
    int damage;
    bool takesHits;
  } cases[] = {{L"BF_enemy_blackbat_hanging", 2, true}, {L"BF_enemy_blackbat_hover", 2, true},
               {L"BF_enemy_bluebat", 1, true},          {L"BF_enemy_lavabat", 5, true},
               {L"BF_testbat", 0, false},               {L"BF_misery_bat", 0, false},
               {L"BF_orangebell", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(win32::WideToUtf8(c.key));
    EnemyWorld w(kHall);
    auto e = w.Place(c.key, 10, 3);
    EXPECT_EQ(Attack(*e).damage, c.damage);
    EXPECT_EQ(Hit(*e, 1), c.takesHits);
  }
}

// ---- Orange bell ------------------------------------------------------------------------------

// It turns only at walls; blocked on both sides it ends moving left.
TEST(OrangeBell, TurnsOnlyAtWalls) {
  struct Case {
    bool left, right;
    int facing;
    int direction;
    float vx;
  } cases[] = {{false, false, 1, 1, 0.5f},  {false, false, 0, 0, -0.5f}, {true, false, 0, 1, 0.5f},
               {false, true, 1, 0, -0.5f},  {true, true, 1, 0, -0.5f},   {true, true, 0, 0, -0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << c.right << c.facing);
    EnemyWorld w(kHall);
    auto bell = w.Place<BF_OrangeBell>(L"BF_orangebell", 10, 5, c.facing == 1);
    w.Step();
    bell->collision.blockedLeft = c.left;
    bell->collision.blockedRight = c.right;
    w.Step();
    EXPECT_EQ(bell->direction, c.direction);
    EXPECT_EQ(bell->vx, c.vx);
  }
}

// First update: vy 1.0, less 1/32 since the height equals home; frames step every 6 updates.
TEST(OrangeBell, BobsAboutItsSpawnHeight) {
  EnemyWorld w(kHall);
  auto bell = w.Place<BF_OrangeBell>(L"BF_orangebell", 10, 5, true);
  w.Step();
  EXPECT_EQ(bell->homeY, 88.0f);
  EXPECT_EQ(bell->vy, 0.96875f);
  EXPECT_EQ(bell->y, 88.96875f);
  EXPECT_EQ(bell->x, 168.5f);
  EXPECT_EQ(bell->animation, L"ls_orangebell_r");
  w.Run(4);
  EXPECT_EQ(bell->frame, 0);
  w.Step();
  EXPECT_EQ(bell->frame, 1);
}

// ---- Lights -----------------------------------------------------------------------------------

// The misery bat's and the bell's lights follow them and go with them; a light removed by
// someone else is skipped.
TEST(LitFliers, LightsFollowAndGoWithTheirCarrier) {
  struct Case {
    const wchar_t* key;
    const wchar_t* size;
  } cases[] = {{L"BF_misery_bat", L"r1x1"}, {L"BF_orangebell", L"r4x4"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(win32::WideToUtf8(c.key));
    EnemyWorld w(kHall);
    auto e = w.Place(c.key, 10, 5);
    const auto lights = w.SpawnsOf<BF_PeLightFade>();
    ASSERT_EQ(lights.size(), 1u);
    EXPECT_EQ(lights[0].parent.lock(), e);
    auto light = lights[0].child;
    EXPECT_TRUE(light->isLight);
    w.Run(3);
    EXPECT_EQ(light->x, e->x);
    EXPECT_EQ(light->y, e->y);
    EXPECT_EQ(light->prevX, e->prevX);
    EXPECT_EQ(light->prevY, e->prevY);
    EXPECT_EQ(light->animation, c.size);
    e->Remove();
    EXPECT_FALSE(light->alive);
    EXPECT_FALSE(e->alive);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(win32::WideToUtf8(c.key) + " without its light");
    EnemyWorld w(kHall);
    auto e = w.Place(c.key, 10, 5);
    w.SpawnsOf<BF_PeLightFade>()[0].child->Remove();
    w.Run(5);
    EXPECT_TRUE(e->alive);
    e->Remove();
    EXPECT_FALSE(e->alive);
  }
}

// The misery bat never moves; a blink keeps its eyes shut for 9 updates.
TEST(MiseryBat, BlinksNineUpdatesAndNeverMoves) {
  EnemyWorld w(kHall);
  auto bat = w.Place<BF_MiseryBat>(L"BF_misery_bat", 10, 5, true);
  EXPECT_EQ(bat->animation, L"ls_bat_wake_r");
  w.Step();
  bat->state = 2;
  bat->stateTimer = 0;
  for (int k = 1; k <= 8; ++k) {
    w.Step();
    ASSERT_EQ(bat->state, 2) << k;
  }
  w.Step();
  EXPECT_EQ(bat->state, 1);
  EXPECT_EQ(bat->animation, L"ls_bat_wake_r");
  EXPECT_EQ(bat->x, 168.0f);
  EXPECT_EQ(bat->y, 88.0f);
}

// ---- Bad input --------------------------------------------------------------------------------

// The editor's preview table (no targets): every kind runs 600 frames and stays finite; the
// enemies keep their state without a target.
TEST(Bats, PreviewTableRuns600Frames) {
  const wchar_t* keys[] = {L"BF_enemy_blackbat_hanging", L"BF_enemy_blackbat_hover",
                           L"BF_enemy_bluebat",          L"BF_enemy_lavabat",
                           L"BF_testbat",                L"BF_misery_bat",
                           L"BF_orangebell"};
  for (const wchar_t* key : keys) {
    SCOPED_TRACE(win32::WideToUtf8(key));
    EnemyWorld w(kHall);
    w.UsePreviewTable();
    auto e = w.Place(key, 10, 3);
    w.AddTarget(e->x, e->y + 20);  // there, but the preview table cannot find it
    for (int i = 0; i < 600; ++i) {
      w.Step();
      ASSERT_TRUE(std::isfinite(e->x) && std::isfinite(e->y) && std::isfinite(e->vx) &&
                  std::isfinite(e->vy))
          << i;
    }
    EXPECT_TRUE(e->alive);
    EXPECT_FALSE(e->animation.empty());
    if (auto bat = std::dynamic_pointer_cast<BF_Enemy_BlackBat_Hanging>(e)) {
      EXPECT_LE(bat->state, 2);  // never woken
    }
    if (auto bat = std::dynamic_pointer_cast<BF_Enemy_BlackBat_Hover>(e)) {
      EXPECT_EQ(bat->state, 1);  // never dives
    }
  }
}
