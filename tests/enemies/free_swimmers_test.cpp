// The shrimp, the starfish and the jelly: waking and hopping, leaping away and bouncing, drifting
// home in pulses.
#include <gtest/gtest.h>

#include <cmath>

#include "entity/enemies/free_swimmers.h"
#include "platform/win32/crt_rand.h"
#include "tests/enemies/swimmers_fixture.h"

using namespace swimmers;
using walkers::AllTargetsVisible;
using walkers::Attack;
using walkers::Hit;

// ---- Shrimp -----------------------------------------------------------------------------------

// A hit wakes it: 20 frames of the wake animation, then three hops 61 frames apart (the hop
// frame, then 60 frames of countdown), tail first; then 20 frames dozing on the floor and
// asleep again.
TEST(Shrimp, AHitWakesItForThreeHopsTailFirst) {
  for (bool right : {true, false}) {
    SCOPED_TRACE(right);
    SwimWorld w(kPool);
    auto s = w.Place<BF_Enemy_Shrimp>(L"BF_enemy_shrimp", 10, 10, right);
    w.Run(3);
    ASSERT_TRUE(s->collision.blockedBottom);
    EXPECT_TRUE(s->sleeping);
    EXPECT_EQ(s->animation, right ? L"ls_shrimp_sleep_r" : L"ls_shrimp_sleep_l");
    EXPECT_TRUE(Hit(*s, 1, 0.0f, 3.0f));
    EXPECT_EQ(w.SoundFrames(L"BF_sea_enemy_hurt1").size(), 1u);
    EXPECT_FALSE(s->sleeping);
    EXPECT_EQ(s->wakeAnimTimer, 20);
    EXPECT_EQ(s->hopsLeft, 3);
    EXPECT_EQ(s->vx, 0.0f);  // no knock-back
    const int start = w.frame;
    w.Step();
    EXPECT_EQ(s->animation, right ? L"ls_shrimp_wake_r" : L"ls_shrimp_wake_l");
    int sleptAt = -1;
    for (int i = 1; i < 400 && sleptAt < 0; ++i) {
      const float x = s->x;
      w.Step();
      if (w.frame - 1 - start == 20) {
        EXPECT_EQ(s->x - x, right ? -4.0f : 4.0f);  // tail first
        EXPECT_EQ(s->animation, right ? L"ls_shrimp_swim_r" : L"ls_shrimp_swim_l");
      }
      if (s->sleeping) sleptAt = w.frame - 1 - start;
    }
    std::vector<int> hops;
    for (int f : w.SoundFrames(L"BF_sea_enemy_shrimp")) hops.push_back(f - start);
    EXPECT_EQ(hops, (std::vector<int>{20, 81, 142}));
    EXPECT_EQ(w.SpawnsOf<Entity>().size() >= 3, true);
    ASSERT_GT(sleptAt, 142);
    EXPECT_EQ(s->hopsLeft, 0);
    EXPECT_EQ(s->animation.rfind(L"ls_shrimp_sleep_", 0), 0u);  // facing as the walls left it
  }
}

// A visible target within 32 px on both axes wakes it; 33 px does not.
TEST(Shrimp, WakesForATargetWithin32Pixels) {
  struct Case {
    float dx, dy;
    bool wakes;
  } cases[] = {{32, 0, true}, {-32, 32, true}, {33, 0, false}, {0, -33, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << " " << c.dy);
    SwimWorld w(kPool);
    AllTargetsVisible(w);
    auto s = w.Place<BF_Enemy_Shrimp>(L"BF_enemy_shrimp", 10, 10);
    w.Run(3);
    w.AddTarget(s->x + c.dx, s->y + c.dy);
    w.Step();
    EXPECT_EQ(!s->sleeping, c.wakes);
  }
}

// A target that stays with it keeps restarting the hops whenever it is on the floor: it never
// falls asleep and hops more than three times.
TEST(Shrimp, ATargetStayingNearKeepsRestartingTheHops) {
  SwimWorld w(kPool);
  AllTargetsVisible(w);
  auto s = w.Place<BF_Enemy_Shrimp>(L"BF_enemy_shrimp", 10, 10);
  w.Run(3);
  auto t = w.AddTarget(s->x, s->y);
  t->follow = s;
  for (int i = 0; i < 400; ++i) {
    w.Step();
    ASSERT_FALSE(s->sleeping) << i;
  }
  EXPECT_GT(w.SoundFrames(L"BF_sea_enemy_shrimp").size(), 3u);
  EXPECT_EQ(Attack(*s).damage, 3);
}

// ---- Starfish ---------------------------------------------------------------------------------

// It leaps at 4 px per frame straight away from a visible target within 96 px on both axes.
TEST(Starfish, LeapsAwayFromATargetWithin96Pixels) {
  struct Case {
    float dx, dy;
    bool leaps;
  } cases[] = {{96, 0, true}, {97, 0, false}, {0, 96, true}, {0, -97, false}, {-60, 80, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << " " << c.dy);
    SwimWorld w({"##############################", "#~~~~~~~~~~~~~~~~~~~~~~~~~~~~#",
                 "#~~~~~~~~~~~~~~~~~~~~~~~~~~~~#", "#~~~~~~~~~~~~~~~~~~~~~~~~~~~~#",
                 "#~~~~~~~~~~~~~~~~~~~~~~~~~~~~#", "#~~~~~~~~~~~~~~~~~~~~~~~~~~~~#",
                 "#~~~~~~~~~~~~~~~~~~~~~~~~~~~~#", "#~~~~~~~~~~~~~~~~~~~~~~~~~~~~#",
                 "#~~~~~~~~~~~~~~~~~~~~~~~~~~~~#", "#~~~~~~~~~~~~~~~~~~~~~~~~~~~~#",
                 "#~~~~~~~~~~~~~~~~~~~~~~~~~~~~#", "#~~~~~~~~~~~~~~~~~~~~~~~~~~~~#",
                 "#~~~~~~~~~~~~~~~~~~~~~~~~~~~~#", "#~~~~~~~~~~~~~~~~~~~~~~~~~~~~#",
                 "#~~~~~~~~~~~~~~~~~~~~~~~~~~~~#", "##############################"});
    AllTargetsVisible(w);
    auto s = w.Place<BF_Enemy_Starfish>(L"BF_enemy_starfish", 15, 7);
    w.Step();
    w.AddTarget(s->x + c.dx, s->y + c.dy);
    const float x = s->x, y = s->y;
    w.Step();
    EXPECT_EQ(w.SoundFrames(L"BF_sea_enemy_shrimp").size(), c.leaps ? 1u : 0u);
    if (!c.leaps) {
      EXPECT_EQ(s->leapCooldown, 0);
      continue;
    }
    const float length = std::sqrt(c.dx * c.dx + c.dy * c.dy);
    EXPECT_NEAR(s->vx, -4.0f * c.dx / length, 1e-5);
    EXPECT_NEAR(s->vy, -4.0f * c.dy / length, 1e-5);
    EXPECT_NEAR(s->x - x, s->vx, 1e-4);
    EXPECT_NEAR(s->y - y, s->vy, 1e-4);
    EXPECT_EQ(s->direction, s->vy > 0.0f ? 1 : 0);
    EXPECT_EQ(s->leapCooldown, 120);
    EXPECT_EQ(s->animation.rfind(L"ls_starfish_rotate_", 0), 0u);
  }
}

// Against a wall the blocked component reverses at the speed it had.
TEST(Starfish, BouncesOffAWallKeepingItsSpeed) {
  SwimWorld w(kPool);
  auto s = w.Place<BF_Enemy_Starfish>(L"BF_enemy_starfish", 2, 5);
  w.Step();
  s->leapCooldown = 500;  // no leaps
  s->vx = -3.0f;
  s->vy = 0.0f;
  float before = 0.0f;
  for (int i = 0; i < 20 && s->vx < 0.0f; ++i) {
    before = s->vx;
    w.Step();
  }
  EXPECT_GT(s->vx, 0.0f);
  EXPECT_EQ(s->vx, -before / 1.01f);  // the drag of that frame, then reversed
  EXPECT_EQ(s->direction, 0);
  EXPECT_EQ(Attack(*s).damage, 2);
}

// It winks (frame 1 for 8 frames) only while nearly still and free to leap.
TEST(Starfish, WinksOnlyWhileStill) {
  SwimWorld w(kPool);
  auto s = w.Place<BF_Enemy_Starfish>(L"BF_enemy_starfish", 10, 5);
  win32::CrtSrand(3);
  int winkFrames = 0;
  for (int i = 0; i < 1500; ++i) {
    w.Step();
    ASSERT_EQ(s->animation, L"ls_starfish_wink");
    if (s->frame == 1) ++winkFrames;
  }
  EXPECT_GE(winkFrames, 8);
  s->vx = 1.0f;
  s->leapCooldown = 200;
  for (int i = 0; i < 30; ++i) {
    w.Step();
    ASSERT_EQ(s->animation, L"ls_starfish_rotate_l");
  }
}

// ---- Jelly ------------------------------------------------------------------------------------

// It starts drifting away from its facing at 0.5 (1.0 clamped) and keeps that until the first
// pulse (frame 2 of its animation) pushes it back toward its home point.
TEST(Jelly, DriftsAwayAtHalfSpeedUntilItsFirstPulse) {
  for (bool right : {true, false}) {
    SCOPED_TRACE(right);
    SwimWorld w(kPool);
    auto j = w.Place<BF_Enemy_Jelly>(L"BF_enemy_jelly", 10, 2, right);
    EXPECT_EQ(j->homeX, CellX(10));
    EXPECT_EQ(j->homeY, CellY(2));
    const float drift = right ? -0.5f : 0.5f;
    int i = 0;
    for (; i < 80; ++i) {
      const float x = j->x;
      w.Step();
      if (j->frame == 2) break;
      ASSERT_EQ(j->vx, drift) << i;
      ASSERT_EQ(j->x - x, drift) << i;
    }
    ASSERT_LT(i, 80);
    EXPECT_EQ(j->state, BF_Enemy_Jelly::kPulse);
    // Home lies the other way: the pulses (0.5 per frame for six frames) turn it round.
    EXPECT_EQ(j->vx, drift + (right ? 0.5f : -0.5f));
    w.Run(5);
    EXPECT_EQ(j->vx, right ? 0.5f : -0.5f);
    EXPECT_EQ(j->vy, -1.0f);  // lifted at most 1 px per frame
  }
}

// Between pulses it sinks below its home height, then rests and pulses again; its direction
// always points home.
TEST(Jelly, CyclesRestPulseSink) {
  SwimWorld w(kPool);
  auto j = w.Place<BF_Enemy_Jelly>(L"BF_enemy_jelly", 10, 4);
  std::vector<int> states;
  for (int i = 0; i < 400; ++i) {
    w.Step();
    if (states.empty() || states.back() != j->state) states.push_back(j->state);
    ASSERT_EQ(j->direction, j->prevX <= j->homeX ? 1 : 0) << i;  // judged before the move
    ASSERT_GE(j->vy, -1.0f);
    ASSERT_LE(j->vy, 1.0f);
  }
  ASSERT_GE(states.size(), 6u);
  EXPECT_EQ(states[0] == BF_Enemy_Jelly::kFirstDrift || states[0] == BF_Enemy_Jelly::kRest, true);
  for (size_t k = 1; k + 1 < states.size(); ++k) {
    const int s = states[k], next = states[k + 1];
    const int want = s == BF_Enemy_Jelly::kRest    ? BF_Enemy_Jelly::kPulse
                     : s == BF_Enemy_Jelly::kPulse ? BF_Enemy_Jelly::kSink
                                                   : BF_Enemy_Jelly::kRest;
    EXPECT_EQ(next, want) << k;
  }
  EXPECT_EQ(Attack(*j).damage, 5);
}

// The jelly takes the usual reaction: knock-back and 30 frames of hurtTimer.
TEST(Jelly, UsualDamageReaction) {
  SwimWorld w(kPool);
  auto j = w.Place<BF_Enemy_Jelly>(L"BF_enemy_jelly", 10, 4);
  EXPECT_TRUE(Hit(*j, 1, 0.0f, 2.0f));
  EXPECT_EQ(j->hurtTimer, 30);
  EXPECT_EQ(j->vx, 2.0f);
  EXPECT_EQ(j->vy, -1.0f);
  EXPECT_EQ(w.SoundFrames(L"BF_053_enemy_hurt_small").size(), 1u);
  EXPECT_TRUE(Hit(*j, 3));
  EXPECT_EQ(j->alive, 0);
  EXPECT_EQ(w.SoundFrames(L"BF_021_bubble").size(), 1u);
}

// ---- Bad input --------------------------------------------------------------------------------

TEST(FreeSwimmers, RunWithPreviewTableAndVanishingTargets) {
  const wchar_t* keys[] = {L"BF_enemy_shrimp", L"BF_enemy_starfish", L"BF_enemy_jelly"};
  for (bool preview : {true, false}) {
    for (const wchar_t* key : keys) {
      SCOPED_TRACE(win32::WideToUtf8(key));
      SwimWorld w(walkers::kHall);
      AllTargetsVisible(w);
      if (preview) w.UsePreviewTable();
      auto e = w.Place(key, 10, 5);
      auto t = w.AddTarget(e->x + 4.0f, e->y);
      for (int i = 0; i < 600; ++i) {
        if (i == 300) {
          t->alive = 0;
          w.RemoveTargets();
          t.reset();
        }
        if (i == 200) Hit(*e, 1);
        w.Step();
        ASSERT_TRUE(std::isfinite(e->x) && std::isfinite(e->y));
      }
    }
  }
}
