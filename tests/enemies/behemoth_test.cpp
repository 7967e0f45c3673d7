// The behemoth on the small stage: its walk, the brake and charge after a hit with its stamps,
// the bump of a player standing on it and its front damage rectangle.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "entity/enemies/behemoth.h"
#include "entity/framework/effects/small_effects.h"
#include "tests/enemies/walkers_fixture.h"

using namespace walkers;

// Placed with "lr" it faces right and walks at 0.5 px per frame; without, left.
TEST(Behemoth, WalksTowardItsFacingAtHalfAPixel) {
  for (bool lr : {false, true}) {
    SCOPED_TRACE(lr);
    EnemyWorld w(kHall);
    auto b = w.Place<BF_Enemy_Behemoth>(L"BF_enemy_behemoth", 14, 10, lr);  // (232, 168)
    EXPECT_EQ(b->direction, lr ? 1 : 0);
    w.Run(10);
    EXPECT_EQ(b->x, lr ? 237.0f : 227.0f);
    EXPECT_EQ(b->y, 168.0f);
    EXPECT_EQ(b->state, 0);
    EXPECT_EQ(b->animation, lr ? L"ls_behemoth_r" : L"ls_behemoth_l");
  }
}

// One hit: the reaction's lurch of 1.0 toward its facing, then 21 frames of braking by 7/8 per
// frame (frame 4), then 201 frames of charging at 2.0 (frames 5 and 6) with a stamp every 12
// frames from the charge's 6th: an 8-frame weak quake, "BF_026_quake" and a puff at its feet.
TEST(Behemoth, HitBrakesThenChargesAndStamps) {
  EnemyWorld w(kHall);
  auto b = w.Place<BF_Enemy_Behemoth>(L"BF_enemy_behemoth", 5, 10, true);
  w.Run(3);
  ASSERT_TRUE(Hit(*b, 1));
  EXPECT_EQ(b->vx, 1.0f);
  EXPECT_EQ(w.SoundFrames(L"BF_052_enemy_hurt_big").size(), 1u);
  w.Step();
  EXPECT_EQ(b->state, 1);
  EXPECT_EQ(b->frame, 4);
  float vx = 0.5f;
  for (int k = 1; k <= 21; ++k) {
    SCOPED_TRACE(k);
    w.Step();
    if (k < 21) {
      // 7/8 of what the ground's resistance left of the last frame's speed.
      ASSERT_EQ(b->state, 1);
      ASSERT_GE(b->vx, 0.0f);
      ASSERT_LT(b->vx, vx * 7.0f * 0.125f + 1e-6f);
      vx = b->vx;
    }
  }
  EXPECT_EQ(b->state, 2);
  EXPECT_EQ(b->frame, 6);
  const int chargeStart = w.frame;  // frames stepped before the charge's first
  for (int k = 1; k <= 201; ++k) {
    w.Step();
    if (k < 201) {
      ASSERT_EQ(b->state, 2) << k;
    }
    // 2.0 toward its facing; the frame it runs into the right wall (about x 453) stops it.
    if (!b->collision.blockedRight) {
      ASSERT_EQ(std::fabs(b->vx), 2.0f) << k;
    }
    ASSERT_TRUE(b->frame == 5 || b->frame == 6) << k;
  }
  EXPECT_EQ(b->state, 0);
  ASSERT_EQ(w.quakes.size(), 17u);  // charge frames 6, 18, ... 198
  for (size_t i = 0; i < w.quakes.size(); ++i) {
    EXPECT_EQ(w.quakes[i].frame, chargeStart + 5 + 12 * int(i)) << i;
    EXPECT_EQ(w.quakes[i].frames, 8);
    EXPECT_FALSE(w.quakes[i].strong);
  }
  EXPECT_EQ(w.SoundFrames(L"BF_026_quake").size(), 17u);
  EXPECT_EQ(w.SpawnsOf<BF_PeSmoke>().size(), 17u);
  w.Step();
  EXPECT_EQ(std::fabs(b->vx), 0.5f);
}

// The rectangle sits 12 px ahead and 3 px below the centre (from where the behemoth stood before
// its move), 4 px square; it deals 1 with the usual knock-back; a catcher that grabs it gets the
// behemoth; death removes both; a rectangle gone first is skipped.
TEST(Behemoth, FrontRectangle) {
  EnemyWorld w(kHall);
  auto b = w.Place<BF_Enemy_Behemoth>(L"BF_enemy_behemoth", 14, 10, true);
  w.Run(4);
  auto rect = std::dynamic_pointer_cast<BF_Enemy_BehemothFrontDmgRect>(b->frontRect.lock());
  ASSERT_TRUE(rect);
  EXPECT_EQ(rect->x, b->prevX + 12.0f);
  EXPECT_EQ(rect->y, b->prevY + 3.0f);
  EXPECT_EQ(rect->collision.boxLeft, 2.0f);
  EXPECT_EQ(rect->collision.boxBottom, 2.0f);
  EXPECT_EQ(rect->collision.collidesWithTiles, 0);
  EXPECT_EQ(rect->sheet, L"");
  auto right = w.AddTarget(0, 0, 1);
  const AttackOut a = Attack(*rect, right);
  EXPECT_EQ(a.damage, 1);
  EXPECT_EQ(a.angle, 225.0f);
  EXPECT_TRUE(a.flag);
  EXPECT_EQ(a.fourth, 0);
  EXPECT_EQ(a.strength, 1.0f);
  EXPECT_EQ(a.sixth, 2.0f);
  EXPECT_EQ(Attack(*b).damage, 0);
  EXPECT_EQ(rect->TryCatch(right), b);
  b->catchImmunityTimer = 7;
  rect->Update();
  EXPECT_EQ(rect->catchImmunityTimer, 7);

  b->SetAction(0, 0);
  w.Step();
  EXPECT_EQ(rect->x, b->prevX - 12.0f);

  ASSERT_TRUE(Hit(*b, 20));
  EXPECT_EQ(b->alive, 0);
  EXPECT_EQ(rect->alive, 0);

  EnemyWorld w2(kHall);
  auto b2 = w2.Place<BF_Enemy_Behemoth>(L"BF_enemy_behemoth", 14, 10);
  b2->frontRect.lock()->Remove();
  w2.spawns.clear();
  w2.Run(5);
  EXPECT_TRUE(b2->frontRect.expired());
  EXPECT_EQ(b2->x, 229.5f);
}

// A player standing on it (its bottom blocked) is bumped with vy -1.0 every frame; one in the
// air touching it is not.
TEST(Behemoth, BumpsAPlayerStandingOnIt) {
  for (bool standing : {true, false}) {
    SCOPED_TRACE(standing);
    EnemyWorld w(kHall);
    auto b = w.Place<BF_Enemy_Behemoth>(L"BF_enemy_behemoth", 14, 10);
    auto t = w.AddTarget(0, 0);
    t->follow = b;  // kept over the behemoth's centre
    for (int i = 0; i < 5; ++i) {
      t->vy = 0.0f;
      t->collision.blockedBottom = standing ? 1 : 0;
      w.Step();
      EXPECT_EQ(t->vy, standing ? -1.0f : 0.0f) << i;
    }
  }
}
