// The swimming fish: swimming, stranding and falling back, hooking and release, the redfish's
// threats and the arowana's exhaustion.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "entity/enemies/fish.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/effects/water_effects.h"
#include "platform/win32/crt_rand.h"
#include "platform/win32/text.h"
#include "tests/enemies/swimmers_fixture.h"

using namespace swimmers;
using walkers::Attack;
using walkers::Hit;

namespace {

// The first random impulse of a swimmer whose generator was seeded with `seed`: the velocity
// after the drag of that frame and the next delay.
struct Impulse {
  float vx, vy;
  int delay;
};
Impulse FirstImpulse(uint32_t seed) {
  win32::CrtSrand(seed);
  const int rx = win32::CrtRand();
  const int ry = win32::CrtRand();
  const int rd = win32::CrtRand();
  Impulse out{float(rx % 3073 - 1536) / 512.0f / 1.05f, float(ry % 1537 - 768) / 512.0f / 1.05f,
              rd % 111 + 10};
  if (std::fabs(out.vx) < 0.01f) out.vx = 0.0f;
  if (std::fabs(out.vy) < 0.01f) out.vy = 0.0f;
  win32::CrtSrand(seed);
  return out;
}

}  // namespace

// ---- Swimming ---------------------------------------------------------------------------------

// The impulse comes in the first frame (the timer starts at 1) and the fish never splashes while
// it stays in water.
TEST(Fish, BluefishInWaterGetsItsFirstImpulseInItsFirstFrameAndNeverSplashes) {
  for (uint32_t seed : {1u, 77u, 4242u}) {
    SCOPED_TRACE(seed);
    SwimWorld w(kPool);
    auto f = w.Place<BF_Enemy_Bluefish>(L"BF_enemy_bluefish", 10, 6);
    const Impulse want = FirstImpulse(seed);
    w.Step();
    EXPECT_EQ(f->vx, want.vx);
    EXPECT_EQ(f->vy, want.vy);
    EXPECT_EQ(f->swimTimer, want.delay);
    EXPECT_EQ(f->direction, want.vx >= 0.0f ? 1 : 0);
    EXPECT_EQ(f->animation, want.vx >= 0.0f ? L"ls_bluefish_swim_r" : L"ls_bluefish_swim_l");
    EXPECT_EQ(f->animationSpeed, 2.0f * std::max(std::fabs(want.vx), std::fabs(want.vy)));
    w.Run(300);
    EXPECT_TRUE(w.SoundFrames(L"BF_056_splash").empty());
    EXPECT_TRUE(w.SpawnsOf<BF_PeWaterDrop>().empty());
    EXPECT_FALSE(f->leftWater);
    EXPECT_EQ(f->drawBefore, 0);
  }
}

// Between impulses only the drag acts: each component is divided by 1.05 per frame and one
// below 0.01 stops.
TEST(Fish, DragBetweenImpulses) {
  SwimWorld w(kPool);
  auto f = w.Place<BF_Enemy_Bluefish>(L"BF_enemy_bluefish", 10, 6);
  f->swimTimer = 500;
  f->vx = 0.5f;
  f->vy = -0.0106f;
  w.Step();
  EXPECT_EQ(f->vx, 0.5f / 1.05f);
  EXPECT_EQ(f->vy, -0.0106f / 1.05f);  // -0.010095
  w.Step();
  EXPECT_EQ(f->vx, 0.5f / 1.05f / 1.05f);
  EXPECT_EQ(f->vy, 0.0f);
}

// Stranded fish: drawn behind the others, whole-tile water off, the hurt animation; back in the
// shallows a splash of 8 drops with its sound and 180 flee frames whose first 119 steps go down,
// even against the floor; the 120th turns up off the floor.
TEST(Fish, FallingBackIntoWaterSplashesAndDivesFor119Steps) {
  std::vector<std::string> rows = kShallows;
  rows[10] = "#~~~~~~~~~~~~~~~~~~#";  // water along the whole floor
  SwimWorld w(rows);
  auto f = w.Place<BF_Enemy_Bluefish>(L"BF_enemy_bluefish", 14, 4, true);
  w.Step();
  EXPECT_FALSE(f->collision.inWater);
  EXPECT_EQ(f->drawBefore, 1);
  EXPECT_EQ(f->collision.wholeTileWater, 0);
  EXPECT_TRUE(f->leftWater);
  EXPECT_EQ(f->animation, L"ls_bluefish_hurt_r");
  int splashFrame = -1;
  for (int i = 0; i < 200 && splashFrame < 0; ++i) {
    w.Step();
    if (f->fleeTimer > 0) splashFrame = w.frame - 1;
  }
  ASSERT_GE(splashFrame, 0);
  EXPECT_EQ(f->fleeTimer, 179);
  EXPECT_EQ(w.SoundFrames(L"BF_056_splash"), std::vector<int>{splashFrame});
  EXPECT_EQ(w.SpawnsOf<BF_PeWaterDrop>().size(), 8u);
  EXPECT_FALSE(f->leftWater);
  EXPECT_EQ(f->drawBefore, 0);
  EXPECT_EQ(f->collision.wholeTileWater, 1);
  EXPECT_EQ(f->turnTimer, 0);  // kept: no random turns in this flight
  // Flee steps 2 .. 119 press on the floor (y 170: the floor at 176 less the box's 6).
  for (int step = 2; step <= 119; ++step) {
    w.Step();
    ASSERT_EQ(f->fleeTimer, 180 - step);
    ASSERT_LE(f->y, 170.0f) << step;
    if (step > 10) {
      ASSERT_EQ(f->y, 170.0f) << step;
    }
    ASSERT_EQ(f->animation.rfind(L"ls_bluefish_hurt_", 0), 0u);
  }
  w.Step();  // step 120: the floor turned it up in step 119
  EXPECT_EQ(f->y, 168.0f);
  EXPECT_EQ(f->lookDirection, -1);
  EXPECT_EQ(f->fleeTimer, 60);
  EXPECT_EQ(w.SoundFrames(L"BF_056_splash").size(), 1u);
}

// Out of water a fish refuses every hit (no life lost, no knock-back, no number) and writes no
// attack; in water it takes them and hurts with damage 1.
TEST(Fish, HurtsAndIsHurtOnlyInWater) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    bool inWater;
  } cases[] = {{"water", kPool, true}, {"dry", walkers::kHall, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SwimWorld w(c.rows);
    auto f = w.Place<BF_Enemy_Redfish>(L"BF_enemy_redfish", 10, 10);
    auto victim = w.AddTarget(300, 300, 1);
    w.Step();
    ASSERT_EQ(bool(f->collision.inWater), c.inWater);
    const float vx = f->vx, vy = f->vy;
    const bool taken = Hit(*f, 1, 90.0f, 2.0f);
    EXPECT_EQ(taken, c.inWater);
    EXPECT_EQ(f->life, c.inWater ? 1 : 2);
    EXPECT_EQ(f->hurtTimer, c.inWater ? 30 : 0);
    EXPECT_EQ(w.numbers.size(), c.inWater ? 1u : 0u);
    if (c.inWater) {
      EXPECT_EQ(w.numbers[0].y, f->y - 16.0f);
      EXPECT_EQ(w.SoundFrames(L"BF_055_enemy_squeak2").size(), 1u);
      EXPECT_EQ(w.SoundFrames(L"BF_071_little_crash").size(), 1u);
      EXPECT_NEAR(f->vy, 2.0f - 1.0f, 1e-6);
    } else {
      EXPECT_TRUE(w.sounds.empty());
      EXPECT_EQ(f->vx, vx);
      EXPECT_EQ(f->vy, vy);
    }
    const walkers::AttackOut a = Attack(*f, victim);
    EXPECT_EQ(a.damage, c.inWater ? 1 : -7);
    EXPECT_EQ(a.angle, c.inWater ? 225.0f : -7.0f);
    EXPECT_EQ(a.strength, c.inWater ? 1.0f : -7.0f);
    EXPECT_EQ(a.sixth, c.inWater ? 2.0f : -7.0f);
  }
}

TEST(Fish, DamageZeroRefusedAndDeathDropsAndRemoves) {
  SwimWorld w(kPool);
  auto f = w.Place<BF_Enemy_Arowana>(L"BF_enemy_arowana", 10, 6);
  w.Step();
  EXPECT_FALSE(Hit(*f, 0));
  EXPECT_EQ(f->life, 50);
  EXPECT_TRUE(Hit(*f, 50));
  EXPECT_EQ(f->life, 0);
  EXPECT_EQ(f->alive, 0);
  EXPECT_EQ(w.SoundFrames(L"BF_071_little_crash").size(), 1u);
  EXPECT_TRUE(w.SoundFrames(L"BF_055_enemy_squeak2").empty());
  const auto dizzy = f->dizzy.lock();
  ASSERT_TRUE(dizzy);
  EXPECT_EQ(dizzy->alive, 0);  // removed with its owner
}

// ---- Hooking ----------------------------------------------------------------------------------

TEST(Fish, CatchRefusedWhileHookedOrFleeingAndReleaseFleesOnlyAlive) {
  SwimWorld w(kPool);
  auto f = w.Place<BF_Enemy_Chinfish>(L"BF_enemy_chinfish", 10, 6);
  w.Step();
  EXPECT_EQ(f->TryCatch({}), f);
  EXPECT_TRUE(f->hooked);
  EXPECT_EQ(w.SoundFrames(L"BF_055_enemy_squeak2").size(), 1u);
  EXPECT_EQ(f->TryCatch({}), nullptr);  // hooked
  w.Step();
  EXPECT_EQ(f->vx, 0.0f);
  EXPECT_EQ(f->vy, 0.0f);
  EXPECT_EQ(f->animation, L"ls_chinfish_hurt_l");
  win32::CrtSrand(5);
  const int turn = win32::CrtRand() % 21 + 20;
  win32::CrtSrand(5);
  f->OnReleased({});
  EXPECT_FALSE(f->hooked);
  EXPECT_EQ(f->fleeTimer, 180);
  EXPECT_EQ(f->turnTimer, turn);
  EXPECT_EQ(f->TryCatch({}), nullptr);  // fleeing
  EXPECT_EQ(w.SoundFrames(L"BF_055_enemy_squeak2").size(), 1u);
  w.Run(180);
  EXPECT_EQ(f->fleeTimer, 0);
  EXPECT_EQ(f->TryCatch({}), f);

  f->life = 0;
  f->OnReleased({});
  EXPECT_FALSE(f->hooked);
  EXPECT_EQ(f->fleeTimer, 0);
}

// ---- Chinfish ---------------------------------------------------------------------------------

// It takes its anchor in its first swimming frame, starts down at 0.25 and is pulled back by
// 1/64 per frame; after a flight it anchors where the flight ended.
TEST(Fish, ChinfishBobsAboutItsAnchorAndReanchorsAfterAFlight) {
  SwimWorld w(kPool);
  auto f = w.Place<BF_Enemy_Chinfish>(L"BF_enemy_chinfish", 10, 6, true);
  w.Step();
  EXPECT_EQ(f->anchorY, 104.0f);
  EXPECT_EQ(f->vy, 0.25f);
  EXPECT_EQ(f->y, 104.25f);
  EXPECT_EQ(f->vx, 0.0f);
  EXPECT_EQ(f->animationSpeed, 1.0f);
  EXPECT_EQ(f->animation, L"ls_chinfish_swim_r");
  w.Step();
  EXPECT_EQ(f->vy, 0.25f - 0.015625f);
  float lowest = f->y, highest = f->y;
  for (int i = 0; i < 200; ++i) {
    w.Step();
    lowest = std::max(lowest, f->y);
    highest = std::min(highest, f->y);
  }
  // Undamped: it swings to about 2 px on either side (0.25^2 / (2 / 64)).
  EXPECT_GT(lowest, 105.5f);
  EXPECT_LT(highest, 102.5f);

  f->OnReleased({});
  int frames = 0;
  while (f->fleeTimer > 0 && frames < 200) {
    w.Step();
    ++frames;
  }
  EXPECT_EQ(frames, 180);
  EXPECT_TRUE(f->anchorPending);
  const float endY = f->y;
  w.Step();
  EXPECT_EQ(f->anchorY, endY);
  EXPECT_FALSE(f->anchorPending);
}

// ---- Arowana ----------------------------------------------------------------------------------

// Its layers follow the pose of the previous frame; the dizzy effect shows only once it is
// exhausted, which happens only lying on dry ground below 20 life.
TEST(Fish, ArowanaExhaustedOnlyOnDryGroundAndThenDizzyEvenInWater) {
  SwimWorld w(kShallows);
  auto f = w.Place<BF_Enemy_Arowana>(L"BF_enemy_arowana", 14, 10);  // in the shallows
  f->swimTimer = 100000;  // no impulses: it stays where it is put
  const auto dizzy = f->dizzy.lock();
  ASSERT_TRUE(dizzy);
  EXPECT_NE(dynamic_cast<BF_PeDizzy*>(dizzy.get()), nullptr);
  w.Step();
  ASSERT_TRUE(f->collision.inWater);
  EXPECT_EQ(dizzy->hidden, 1);
  EXPECT_EQ(f->pose, 0);
  EXPECT_EQ(f->hiddenLayers, (std::set<int>{0, 1, 2, 3, 5, 6, 7, 9}));
  f->life = 19;
  w.Run(5);
  EXPECT_FALSE(f->exhausted);
  EXPECT_EQ(dizzy->hidden, 1);

  // Lifted into the air over the dry floor on the left.
  f->x = f->prevX = CellX(4);
  f->y = f->prevY = CellY(8);
  w.Run(2);
  EXPECT_FALSE(f->collision.inWater);
  EXPECT_EQ(f->pose, 1);  // stranded
  w.Step();
  EXPECT_EQ(f->hiddenLayers, (std::set<int>{0, 1, 2, 4, 5, 6, 7, 8}));  // 3 and 9
  for (int i = 0; i < 60 && !f->collision.blockedBottom; ++i) {
    w.Step();
    EXPECT_FALSE(f->exhausted);
  }
  ASSERT_TRUE(f->collision.blockedBottom);
  EXPECT_FALSE(f->exhausted);  // judged at the start of the next frame
  w.Step();
  EXPECT_TRUE(f->exhausted);
  EXPECT_EQ(dizzy->hidden, 0);
  EXPECT_EQ(f->pose, 2);
  EXPECT_EQ(f->hiddenLayers, (std::set<int>{0, 1, 2, 4, 5, 6, 7, 8}));  // still pose 1's
  w.Step();
  EXPECT_EQ(f->hiddenLayers, (std::set<int>{0, 1, 3, 4, 5, 6, 7, 8}));  // 2 and 9

  // Back in water it stays exhausted and dizzy; swimming shows layers 4 and 8 again.
  f->x = f->prevX = CellX(14);
  f->y = f->prevY = CellY(10) - 2.0f;
  w.Run(3);
  EXPECT_TRUE(f->collision.inWater);
  EXPECT_TRUE(f->exhausted);
  EXPECT_EQ(dizzy->hidden, 0);
  f->fleeTimer = 0;
  w.Run(2);
  EXPECT_EQ(f->pose, 0);
  EXPECT_EQ(f->hiddenLayers, (std::set<int>{0, 1, 2, 3, 5, 6, 7, 9}));
  EXPECT_EQ(dizzy->hidden, 0);
}

TEST(Fish, ArowanaRemovedWithoutItsEffectLeftBehindAndEffectGoneFirstIsSkipped) {
  SwimWorld w(kPool);
  auto f = w.Place<BF_Enemy_Arowana>(L"BF_enemy_arowana", 10, 6);
  w.Step();
  f->dizzy.lock()->Remove();
  w.spawns.clear();  // the test's own record of it
  w.Run(3);  // the effect is dropped; the arowana carries on without it
  EXPECT_TRUE(f->dizzy.expired());
  f->Remove();
  EXPECT_EQ(f->alive, 0);
}

// ---- Redfish ----------------------------------------------------------------------------------

// A hook straight left at a path distance of d cells is fled from within the range (8, or 4 on
// difficulty 0): pushed toward the last farther water cell of the 5 x 5 block, (2, 2) in open
// water, by k = 1.0 .. 3.0, then 0 .. 10 frames of drifting.
TEST(Redfish, FleesAHookWithinItsPathRange) {
  struct Case {
    int difficulty;
    int distance;
    bool flees;
  } cases[] = {{1, 1, true}, {1, 8, true}, {1, 9, false}, {0, 4, true}, {0, 5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.difficulty << " " << c.distance);
    SwimWorld w(kPool, c.difficulty);
    auto f = w.Place<BF_Enemy_Redfish>(L"BF_enemy_redfish", 10, 5);
    EXPECT_EQ(f->easyMode, c.difficulty == 0);
    w.PlaceHook(10 - c.distance, 5);
    const uint32_t seed = 99;
    win32::CrtSrand(seed);
    const int rk = win32::CrtRand();
    const int rd = win32::CrtRand();
    const Impulse calm = FirstImpulse(seed);
    w.Step();
    if (c.flees) {
      const float k = float(rk % 1025 + 512) / 512.0f;
      const float unit = 2.0f / std::sqrt(8.0f);
      EXPECT_EQ(f->vx, k * unit);
      EXPECT_EQ(f->vy, k * unit);
      EXPECT_EQ(f->fleeDelay, rd % 11);
      EXPECT_EQ(f->direction, 1);
      EXPECT_EQ(f->threats.size(), 1u);
      EXPECT_EQ(f->threats.begin()->first, float(c.distance));
      EXPECT_EQ(f->swimTimer, 1);  // no impulse
    } else {
      EXPECT_TRUE(f->threats.empty());
      EXPECT_EQ(f->vx, calm.vx);
      EXPECT_EQ(f->vy, calm.vy);
      EXPECT_EQ(f->swimTimer, calm.delay);
    }
  }
}

// While it drifts after a dart it only slows; the check runs again once the delay is over.
TEST(Redfish, DriftsThroughItsDelay) {
  SwimWorld w(kPool);
  auto f = w.Place<BF_Enemy_Redfish>(L"BF_enemy_redfish", 10, 5);
  f->fleeDelay = 2;
  f->vx = 1.0f;
  f->direction = 1;
  w.PlaceHook(8, 5);
  w.Step();
  EXPECT_EQ(f->fleeDelay, 1);
  EXPECT_EQ(f->vx, 1.0f / 1.05f);
  EXPECT_TRUE(f->threats.empty());
  EXPECT_EQ(f->animation, L"ls_redfish_swim_r");
  w.Step();
  EXPECT_EQ(f->fleeDelay, 0);
  w.Step();
  EXPECT_EQ(f->threats.size(), 1u);
}

// A hook and a player at the same path distance, left and right: the hook (found first) is fled
// from, toward (2, 2); fleeing the player would have been toward (1, 2).
TEST(Redfish, OfTwoThreatsAtOneDistanceTheFirstFoundWins) {
  SwimWorld w(kPool);
  auto f = w.Place<BF_Enemy_Redfish>(L"BF_enemy_redfish", 10, 5);
  w.PlaceHook(7, 5);
  w.AddGlobalTarget(L"p1", CellX(13), CellY(5));
  w.Step();
  ASSERT_EQ(f->threats.size(), 1u);
  EXPECT_EQ(f->threats.begin()->first, 3.0f);
  EXPECT_GT(f->vx, 0.0f);
  EXPECT_EQ(f->vx, f->vy);  // (2, 2)
}

// A player the fish cannot reach by path (walled off) is no threat: it swims like a bluefish.
TEST(Redfish, UnreachablePlayerIsIgnored) {
  // clang-format off
  const std::vector<std::string> rows = {
      "####################",
      "#~~~~~~~~~~~#......#",
      "#~~~~~~~~~~~#......#",
      "#~~~~~~~~~~~#......#",
      "#~~~~~~~~~~~#......#",
      "#~~~~~~~~~~~#......#",
      "####################",
  };
  // clang-format on
  SwimWorld w(rows);
  auto f = w.Place<BF_Enemy_Redfish>(L"BF_enemy_redfish", 10, 3);
  w.AddGlobalTarget(L"p1", CellX(14), CellY(3));
  const Impulse calm = FirstImpulse(7);
  w.Step();
  EXPECT_TRUE(f->threats.empty());
  EXPECT_EQ(f->vx, calm.vx);
  EXPECT_EQ(f->vy, calm.vy);
}

// Global entities placed as "null", and ones that are gone, are skipped.
TEST(Redfish, NullAndVanishedGlobalsAreSkipped) {
  SwimWorld w(kPool);
  auto f = w.Place<BF_Enemy_Redfish>(L"BF_enemy_redfish", 10, 5);
  auto a = w.AddGlobalTarget(L"a", CellX(9), CellY(5));
  a->load.name = L"null";
  {
    auto gone = std::make_shared<TestTarget>();
    Globals()[L"gone"] = gone;
  }
  w.Step();
  EXPECT_TRUE(f->threats.empty());
}

// The last farther water cell decides: beside a wall the (2, 2) cell and its column are wall, so
// (1, 2) is last.
TEST(Redfish, FleeDirectionTakesTheLastFartherWaterCell) {
  struct Case {
    int column;
    float dx, dy;
  } cases[] = {{10, 2.0f / std::sqrt(8.0f), 2.0f / std::sqrt(8.0f)},
               {17, 1.0f / std::sqrt(5.0f), 2.0f / std::sqrt(5.0f)},
               {18, 0.0f, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    SwimWorld w(kPool);
    auto f = w.Place<BF_Enemy_Redfish>(L"BF_enemy_redfish", c.column, 5);
    f->swimTimer = 100000;
    w.Step();  // linked to the map, still where it was placed
    ASSERT_EQ(f->x, CellX(c.column));
    float dx = 0.0f, dy = 0.0f;
    f->FleeDirection(CellX(c.column - 3), CellY(5), dx, dy);
    EXPECT_EQ(dx, c.dx);
    EXPECT_EQ(dy, c.dy);
  }
  // No farther water cell: the values passed in stay.
  SwimWorld w({"###", "#~#", "###"});
  auto f = w.Place<BF_Enemy_Redfish>(L"BF_enemy_redfish", 1, 1);
  f->swimTimer = 100000;
  w.Step();
  float dx = 7.0f, dy = 8.0f;
  f->FleeDirection(CellX(1), CellY(1), dx, dy);
  EXPECT_EQ(dx, 7.0f);
  EXPECT_EQ(dy, 8.0f);
}

// A hook removed while the fish is still counting it does not crash the next check.
TEST(Redfish, HookRemovedMidwayIsSkipped) {
  SwimWorld w(kPool);
  auto f = w.Place<BF_Enemy_Redfish>(L"BF_enemy_redfish", 10, 5);
  auto hook = w.PlaceHook(8, 5);
  w.Step();
  ASSERT_EQ(f->threats.size(), 1u);
  hook->Remove();
  f->fleeDelay = 0;
  w.Run(30);
  EXPECT_TRUE(f->threats.empty());
}

// ---- Bad input --------------------------------------------------------------------------------

// With the editor's table (no globals, no damage numbers) and with no global-entity map at all,
// every fish runs 600 frames in water and in the air.
TEST(Fish, EveryFishRunsWithPreviewTableAndWithoutGlobals) {
  const wchar_t* keys[] = {L"BF_enemy_bluefish", L"BF_enemy_chinfish", L"BF_enemy_redfish",
                           L"BF_enemy_arowana"};
  for (bool preview : {true, false}) {
    for (const wchar_t* key : keys) {
      SCOPED_TRACE(win32::WideToUtf8(key));
      SwimWorld w(kShallows);
      if (preview) {
        w.UsePreviewTable();
      } else {
        w.table.GetGlobalEntityMap = nullptr;
        w.table.DifficultyPointer = nullptr;
      }
      auto wet = w.Place(key, 14, 10);
      auto dry = w.Place(key, 4, 3);
      w.PlaceHook(12, 10);
      for (int i = 0; i < 600; ++i) {
        if (i == 100) {
          Hit(*wet, 1, 90.0f, 1.0f);
          Hit(*dry, 1, 90.0f, 1.0f);
        }
        w.Step();
        ASSERT_TRUE(std::isfinite(wet->x) && std::isfinite(wet->y));
        ASSERT_TRUE(std::isfinite(dry->x) && std::isfinite(dry->y));
      }
      EXPECT_EQ(dry->life, dry->maxLife);  // never in water
    }
  }
}
