// The crow and the skull-catching crow on small stages.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/world/nav_grid.h"
#include "entity/enemies/critters.h"
#include "entity/enemies/crows.h"
#include "entity/enemies/skulls.h"
#include "platform/win32/crt_rand.h"
#include "tests/enemies/walkers_fixture.h"

using namespace walkers;

namespace {

// The game's path grid and sight test on the world's map.
void UsePathGrid(EnemyWorld& w) {
  w.table.FindPathCell = FindPathCell;
  w.table.IsSightBlocked = IsSightBlocked;
}

// A hall whose left part is roofed at row 5 (columns 1 .. 20): below the roof is reached only
// round its right end.
// clang-format off
const std::vector<std::string> kRoofedHall = {
    "##############################",
    "#............................#",
    "#............................#",
    "#............................#",
    "#............................#",
    "#####################........#",
    "#............................#",
    "#............................#",
    "#............................#",
    "#............................#",
    "#............................#",
    "##############################",
};
// clang-format on

}  // namespace

// ---- Crow -------------------------------------------------------------------------------------

// Never hit, it stays about its home and always faces the nearest player.
TEST(Crow, NeverHitStaysHomeFacingThePlayer) {
  for (float tx : {40.0f, 440.0f}) {
    SCOPED_TRACE(tx);
    win32::CrtSrand(8);
    EnemyWorld w(kHall);
    auto crow = w.Place<BF_Enemy_Crow>(L"BF_enemy_crow", 14, 5);
    w.AddTarget(tx, 120);
    for (int i = 0; i < 600; ++i) {
      w.Step();
      ASSERT_EQ(crow->state, 1);
      ASSERT_EQ(crow->direction, tx > 300 ? 1 : 0) << i;
      ASSERT_LT(std::fabs(crow->x - crow->homeX), 48.0f) << i;
      ASSERT_LT(std::fabs(crow->y - crow->homeY), 48.0f) << i;
    }
  }
}

// Its first hit makes it recoil at 1.0 against its facing, then it attacks; while hurt it drops
// by 0.0625 per update with wing frame 2.
TEST(Crow, FirstHitRecoilsThenDropsWhileHurt) {
  for (int facing : {0, 1}) {
    SCOPED_TRACE(facing);
    EnemyWorld w(kHall);
    auto crow = w.Place<BF_Enemy_Crow>(L"BF_enemy_crow", 14, 3, facing == 1);
    w.Run(2);
    ASSERT_TRUE(Hit(*crow, 1));
    w.Step();
    EXPECT_EQ(crow->state, 2);
    EXPECT_EQ(crow->vx, facing == 1 ? -1.0f : 1.0f);
    EXPECT_EQ(crow->vy, 0.0f);
    EXPECT_EQ(crow->frame, 2);
    for (int k = 1; k <= 10; ++k) {
      w.Step();
      ASSERT_EQ(crow->vx, 0.0f);
      ASSERT_EQ(crow->vy, 0.0625f * float(k));
      ASSERT_EQ(crow->frame, 2);
    }
  }
}

// ---- Skull-catching crow ----------------------------------------------------------------------

// Of two free skulls it takes the one with the shorter path (the one under the roof is nearer in
// a straight line), carries it home, arrives with vx 0, vy 1.0 facing right, then bobs.
TEST(SkullCatcher, TakesTheSkullWithTheShorterPathAndCarriesItHome) {
  win32::CrtSrand(2);
  EnemyWorld w(kRoofedHall);
  UsePathGrid(w);
  auto crow = w.Place<BF_Enemy_Crow_SkullheadCatcher>(L"BF_enemy_crow_skullhead_catcher", 10, 2);
  auto under = w.Place<BF_Enemy_Skullhead>(L"BF_enemy_skullhead", 10, 10);
  auto open = w.Place<BF_Enemy_Skullhead>(L"BF_enemy_skullhead", 24, 10);
  int i = 0;
  for (; i < 1500 && crow->skull.expired(); ++i) w.Step();
  ASSERT_FALSE(crow->skull.expired());
  EXPECT_EQ(crow->skull.lock(), open);
  EXPECT_EQ(open->carrier.lock(), crow);
  EXPECT_TRUE(under->carrier.expired());
  EXPECT_TRUE(crow->returning);
  for (i = 0; i < 1500 && crow->returning; ++i) w.Step();
  ASSERT_FALSE(crow->returning);
  EXPECT_EQ(crow->vx, 0.0f);
  EXPECT_EQ(crow->vy, 1.0f);
  EXPECT_EQ(crow->direction, 1);
  EXPECT_LE(std::fabs(crow->prevX - crow->homeX), 4.0f);
  EXPECT_LE(std::fabs(crow->prevY - crow->homeY), 4.0f);
  const float vy = crow->vy;
  w.Step();
  EXPECT_EQ(crow->vy, vy + (crow->prevY > crow->homeY ? -0.01953125f : 0.01953125f));
  EXPECT_EQ(crow->vx, 0.0f);
  EXPECT_EQ(open->y, crow->y + 16.0f);  // hangs 16 px below
}

// Caught off the floor, the skull hangs no lower than the floor lets it: its box never reaches
// into the floor (row 11, y 176) while the crow, flying low from its home by the floor, lifts it.
TEST(SkullCatcher, ASkullCaughtOffTheFloorIsNotSunkIntoIt) {
  for (const int column : {12, 16, 24}) {
    SCOPED_TRACE(column);
    win32::CrtSrand(2);
    EnemyWorld w(kRoofedHall);
    UsePathGrid(w);
    auto crow = w.Place<BF_Enemy_Crow_SkullheadCatcher>(L"BF_enemy_crow_skullhead_catcher", 22, 10);
    auto skull = w.Place<BF_Enemy_Skullhead>(L"BF_enemy_skullhead", column, 10);
    int carried = 0;
    for (int i = 0; i < 900; ++i) {
      w.Step();
      carried += skull->carrier.expired() ? 0 : 1;
      ASSERT_LE(skull->y + skull->collision.boxBottom, 176.0f)
          << "step " << i << ": the skull is in the floor, the crow at y " << crow->y;
    }
    EXPECT_GT(carried, 0);
  }
}

// A skull carried by someone else is never chosen; an entity of another class named like a skull
// is no skull.
TEST(SkullCatcher, IgnoresCarriedSkullsAndImpostors) {
  EnemyWorld w(kHall);
  UsePathGrid(w);
  auto crow = w.Place<BF_Enemy_Crow_SkullheadCatcher>(L"BF_enemy_crow_skullhead_catcher", 10, 3);
  auto skull = w.Place<BF_Enemy_Skullhead>(L"BF_enemy_skullhead", 14, 3);
  auto other = std::make_shared<Entity>(kGroupEnemy);
  skull->carrier = other;
  auto impostor = w.Place<BF_Enemy_CritterPurple>(L"BF_enemy_critterpurple", 6, 10);
  impostor->load.name = L"BF_enemy_skullhead";
  for (int i = 0; i < 300; ++i) {
    w.Step();
    ASSERT_EQ(crow->x, 168.0f) << i;  // nothing to fly to: it keeps its zero velocity
  }
  EXPECT_TRUE(crow->skull.expired());
  EXPECT_EQ(skull->carrier.lock(), other);
}

// Snatched while carrying, it drops the skull (dropped set, no velocity) and stays put while
// held; released, it flies home empty and then searches again.
TEST(SkullCatcher, SnatchedDropsTheSkullAndAfterReleaseSearchesAgain) {
  win32::CrtSrand(2);
  EnemyWorld w(kHall);
  UsePathGrid(w);
  auto crow = w.Place<BF_Enemy_Crow_SkullheadCatcher>(L"BF_enemy_crow_skullhead_catcher", 10, 3);
  auto skull = w.Place<BF_Enemy_Skullhead>(L"BF_enemy_skullhead", 18, 10);
  int i = 0;
  for (; i < 1500 && crow->skull.expired(); ++i) w.Step();
  ASSERT_FALSE(crow->skull.expired());
  w.Run(5);
  EXPECT_EQ(crow->TryCatch({}), crow);
  EXPECT_TRUE(crow->held);
  EXPECT_TRUE(crow->skull.expired());
  EXPECT_TRUE(skull->carrier.expired());
  EXPECT_TRUE(skull->dropped);
  EXPECT_EQ(skull->state, 3);
  EXPECT_EQ(skull->vx, 0.0f);
  EXPECT_EQ(skull->vy, 0.0f);
  crow->x = 300.0f;
  crow->y = 100.0f;
  w.Run(10);
  EXPECT_EQ(crow->x, 300.0f);  // the holder moves it
  EXPECT_EQ(crow->y, 100.0f);
  crow->OnReleased({});
  EXPECT_TRUE(crow->returning);
  EXPECT_FALSE(crow->held);
  for (i = 0; i < 1500 && crow->returning; ++i) w.Step();
  ASSERT_FALSE(crow->returning);
  EXPECT_TRUE(crow->skull.expired());  // home empty
  for (i = 0; i < 2000 && crow->skull.expired(); ++i) w.Step();
  EXPECT_EQ(crow->skull.lock(), skull);  // caught again
}

// A catch aimed at a carried skull gets hold of the crow; killing the crow drops the skull.
TEST(SkullCatcher, CatchingACarriedSkullGetsTheCrowAndItsDeathDropsTheSkull) {
  win32::CrtSrand(2);
  EnemyWorld w(kHall);
  UsePathGrid(w);
  auto crow = w.Place<BF_Enemy_Crow_SkullheadCatcher>(L"BF_enemy_crow_skullhead_catcher", 10, 3);
  auto skull = w.Place<BF_Enemy_Skullhead>(L"BF_enemy_skullhead", 14, 10);
  for (int i = 0; i < 1500 && crow->skull.expired(); ++i) w.Step();
  ASSERT_FALSE(crow->skull.expired());
  w.Step();
  EXPECT_EQ(skull->TryCatch({}), crow);
  ASSERT_TRUE(Hit(*crow, 20));
  std::weak_ptr<Entity> gone = crow;
  crow.reset();
  w.Run(2);
  EXPECT_TRUE(gone.expired());
  EXPECT_TRUE(skull->dropped);
  EXPECT_EQ(skull->TryCatch({}), skull);
}

// The preview table: both run 600 frames and stay finite.
TEST(Crow, PreviewTableRuns600Frames) {
  for (const wchar_t* key : {L"BF_enemy_crow", L"BF_enemy_crow_skullhead_catcher"}) {
    SCOPED_TRACE(win32::WideToUtf8(key));
    EnemyWorld w(kHall);
    w.UsePreviewTable();
    auto e = w.Place(key, 10, 3);
    w.Place(L"BF_enemy_skullhead", 16, 9);
    w.AddTarget(e->x + 30, e->y);
    for (int i = 0; i < 600; ++i) {
      if (i == 200) Hit(*e, 1);
      w.Step();
      ASSERT_TRUE(std::isfinite(e->x) && std::isfinite(e->y)) << i;
    }
  }
}

// A carried skull removed by someone else is let go; the crow then searches again.
TEST(SkullCatcher, CarriedSkullRemovedIsLetGo) {
  win32::CrtSrand(2);
  EnemyWorld w(kHall);
  UsePathGrid(w);
  auto crow = w.Place<BF_Enemy_Crow_SkullheadCatcher>(L"BF_enemy_crow_skullhead_catcher", 10, 3);
  auto skull = w.Place<BF_Enemy_Skullhead>(L"BF_enemy_skullhead", 14, 10);
  for (int i = 0; i < 1500 && crow->skull.expired(); ++i) w.Step();
  ASSERT_FALSE(crow->skull.expired());
  for (int i = 0; i < 1500 && crow->returning; ++i) w.Step();
  skull->Remove();
  w.Step();
  EXPECT_TRUE(crow->skull.expired());
  auto second = w.Place<BF_Enemy_Skullhead>(L"BF_enemy_skullhead", 20, 10);
  for (int i = 0; i < 2000 && crow->skull.expired(); ++i) w.Step();
  EXPECT_EQ(crow->skull.lock(), second);
}
