// The fuzz core and its fuzzes; the crab, hoppy, frog and puchi, on the hall stage.
#include <gtest/gtest.h>

#include <cmath>

#include "entity/enemies/fuzz.h"
#include "entity/enemies/jumpers.h"
#include "entity/framework/effects/small_effects.h"
#include "platform/win32/crt_rand.h"
#include "tests/enemies/walkers_fixture.h"

using namespace walkers;

namespace {

std::vector<std::shared_ptr<BF_Enemy_Fuzz>> FuzzesOf(const EnemyWorld& w) {
  std::vector<std::shared_ptr<BF_Enemy_Fuzz>> out;
  for (const auto& s : w.SpawnsOf<BF_Enemy_Fuzz>()) {
    out.push_back(std::static_pointer_cast<BF_Enemy_Fuzz>(s.child));
  }
  return out;
}

}  // namespace

// Five fuzzes at 72 degree steps on the ellipse 20 px wide and 32 px high: sin and cos of 0,
// 72, 144, 216 and 288 degrees times 20 and 32.
TEST(Fuzz, CoreCarriesFiveFuzzesOnItsEllipse) {
  EnemyWorld w(kHall);
  auto core = w.Place<BF_Enemy_FuzzCore>(L"BF_enemy_fuzzcore", 10, 5);
  core->counter = 0;  // no drift yet
  const auto fuzzes = FuzzesOf(w);
  ASSERT_EQ(fuzzes.size(), 5u);
  w.Run(2);  // spawned during placement, the fuzzes first step in the second frame
  const float want[5][2] = {{0.0f, 32.0f},
                            {19.0211f, 9.8885f},
                            {11.7557f, -25.8885f},
                            {-11.7557f, -25.8885f},
                            {-19.0211f, 9.8885f}};
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(fuzzes[i]->owner.lock(), core);
    EXPECT_EQ(fuzzes[i]->state, 1);
    EXPECT_NEAR(fuzzes[i]->x - core->x, want[i][0], 1e-3);
    EXPECT_NEAR(fuzzes[i]->y - core->y, want[i][1], 1e-3);
    EXPECT_EQ(fuzzes[i]->orbitAngle, 72.0f * float(i) + 5.625f);
  }
}

// Killing the core frees its remaining fuzzes in the frame after it was dropped; free fuzzes
// never pass 4 px per frame sideways or 1 px vertically. An orbiting fuzz that is hit keeps
// hurtTimer at 30 until it is free.
TEST(Fuzz, KillingTheCoreFreesTheRestWithBoundedSpeed) {
  win32::CrtSrand(9);
  EnemyWorld w(kHall);
  auto core = w.Place<BF_Enemy_FuzzCore>(L"BF_enemy_fuzzcore", 14, 5);
  w.AddTarget(40, 150);
  auto fuzzes = FuzzesOf(w);
  w.Run(2);
  ASSERT_TRUE(Hit(*fuzzes[0], 8));
  ASSERT_TRUE(Hit(*fuzzes[1], 8));
  ASSERT_TRUE(Hit(*fuzzes[2], 1));
  w.Run(10);
  EXPECT_EQ(fuzzes[2]->hurtTimer, 30);
  ASSERT_TRUE(Hit(*core, 10));
  EXPECT_FALSE(core->alive);
  std::weak_ptr<Entity> gone = core;
  core.reset();
  w.Step();  // the dead core is dropped at the end of this pass
  EXPECT_TRUE(gone.expired());
  for (size_t i = 2; i < 5; ++i) EXPECT_EQ(fuzzes[i]->state, 1);
  w.Step();
  for (size_t i = 2; i < 5; ++i) {
    EXPECT_EQ(fuzzes[i]->state, 10);
    EXPECT_GE(fuzzes[i]->vx, -1.0f);
    EXPECT_LE(fuzzes[i]->vx, 1.0f);
  }
  EXPECT_EQ(fuzzes[2]->hurtTimer, 30);
  w.Step();
  EXPECT_EQ(fuzzes[2]->hurtTimer, 29);
  float fastest = 0.0f;
  for (int i = 0; i < 300; ++i) {
    w.Step();
    for (size_t f = 2; f < 5; ++f) {
      ASSERT_LE(std::fabs(fuzzes[f]->vx), 4.0f);
      ASSERT_LE(std::fabs(fuzzes[f]->vy), 1.0f);
      fastest = std::max(fastest, std::fabs(fuzzes[f]->vx));
    }
  }
  EXPECT_EQ(fastest, 4.0f);  // it does reach the limit chasing
  EXPECT_TRUE(fuzzes[2]->isProjectile);
}

// A fuzz placed alone: free in its first frame (not moved), chasing in its second.
TEST(Fuzz, AFuzzPlacedAloneChasesFromItsSecondFrame) {
  win32::CrtSrand(4);
  EnemyWorld w(kHall);
  auto f = w.Place<BF_Enemy_Fuzz>(L"BF_enemy_fuzz", 10, 5);
  w.AddTarget(400, 88);
  w.Step();
  EXPECT_EQ(f->state, 10);
  EXPECT_EQ(f->x, 168.0f);
  EXPECT_EQ(f->y, 88.0f);
  const float vx = f->vx, vy = f->vy;
  w.Step();
  EXPECT_EQ(f->vx, vx + 0.0625f);  // toward the target on the right
  EXPECT_EQ(f->vy, std::clamp(vy + 0.0625f, -1.0f, 1.0f));  // target level: y is not above it
  EXPECT_EQ(f->x, 168.0f + f->vx);
  EXPECT_EQ(f->animation, L"ls_fuzz_r");
}

// A crab hit while standing hops at once (vy -4.0 toward its facing); with a target in its box it
// hops again only in its 10th standing frame after landing.
TEST(Crab, HitWhileStandingHopsAtOnceThenWaitsTenStandingFrames) {
  EnemyWorld w(kHall);
  auto c = w.Place<BF_Enemy_Crab>(L"BF_enemy_crab", 10, 10, true);
  w.Run(2);
  ASSERT_TRUE(c->collision.blockedBottom);
  ASSERT_TRUE(Hit(*c, 1, 225.0f, 1.0f));
  EXPECT_EQ(c->vy, -4.0f);
  EXPECT_EQ(c->vx, 1.0f);  // toward its facing, no knock-back
  EXPECT_EQ(c->blinkTimer, 30);
  EXPECT_EQ(w.SoundFrames(L"BF_sea_enemy_oct_jump").size(), 1u);  // asked outside a step
  w.AddTarget(c->x + 40, c->y);
  // The frame after the hit still sees the ground of the last pass: it counts as standing.
  int standing = 0;
  for (int i = 0; i < 200 && w.SoundFrames(L"BF_sea_enemy_oct_jump").size() < 2; ++i) {
    if (c->collision.blockedBottom) ++standing;
    w.Step();
    if (i == 0) {
      EXPECT_EQ(w.SoundFrames(L"BF_sea_enemy_oct_land", c.get()), std::vector<int>{2});
    }
  }
  ASSERT_EQ(w.SoundFrames(L"BF_sea_enemy_oct_jump").size(), 2u);
  EXPECT_EQ(standing, 10);
}

TEST(Crab, KilledCrabShowsThreeWaterPuffsAndNoKnockBack) {
  EnemyWorld w(kHall);
  auto c = w.Place<BF_Enemy_Crab>(L"BF_enemy_crab", 10, 10);
  w.Run(2);
  c->vx = 0.25f;
  ASSERT_TRUE(Hit(*c, 12, 225.0f, 1.0f));
  EXPECT_FALSE(c->alive);
  EXPECT_EQ(c->vx, 0.25f);
  EXPECT_EQ(c->vy, 0.0f);
  const auto puffs = w.SpawnsOf<BF_PeSmoke>();
  ASSERT_EQ(puffs.size(), 3u);
  for (const auto& p : puffs) EXPECT_EQ(std::static_pointer_cast<BF_PeSmoke>(p.child)->colour, 2);
  EXPECT_EQ(w.SoundFrames(L"BF_sea_destroy1").size(), 1u);
}

// A hoppy facing right on the right wall launches left at 8 px per frame, slows by 0.08203125
// per frame, comes back and lands on the wall at its right.
TEST(Hoppy, LaunchesAwayFromItsWallAndReturnsToIt) {
  EnemyWorld w(kHall);
  auto h = w.Place<BF_Enemy_Hoppy>(L"BF_enemy_hoppy", 28, 5, true);
  ASSERT_EQ(h->x, 456.0f);  // its box's right side on the wall at 464
  w.AddTarget(300, 88);
  w.Step();
  EXPECT_EQ(h->state, 10);
  w.Run(12);
  EXPECT_EQ(h->state, 10);
  w.Step();  // counter 13: launch
  EXPECT_EQ(h->state, 12);
  EXPECT_EQ(h->vx, -8.0f);
  EXPECT_EQ(h->x, 448.0f);
  EXPECT_EQ(w.SoundFrames(L"BF_006", h.get()), std::vector<int>{13});
  float vx = -8.0f;
  int frames = 0;
  while (h->state == 12 && frames < 400) {
    w.Step();
    ++frames;
    if (h->state != 12) break;
    vx = std::min(vx + 0.08203125f, 2.998046875f);
    if (h->collision.blockedRight) break;  // the wall stops it in this frame
    ASSERT_EQ(h->vx, vx) << frames;
  }
  w.Step();  // the contact is seen in the next frame
  EXPECT_EQ(h->state, 13);
  EXPECT_EQ(h->x, 456.0f);
  EXPECT_EQ(h->vx, 0.0f);
  EXPECT_GT(frames, 97);  // it slowed to a stop (8 / 0.08203125 = 97.5 frames) before returning
}

// A frog leaps only in frames where its counter is above 10 (its roll of 2 in 51); a target 161
// px away never makes it leap, a hit does at its next decision.
TEST(Frog, LeapsOnlyInRangeOrWhenHurt) {
  win32::CrtSrand(21);
  {
    EnemyWorld w(kHall);
    auto f = w.Place<BF_Enemy_Frog>(L"BF_enemy_frog", 10, 10);
    w.AddTarget(f->x + 100, f->y - 60);
    int leaps = 0;
    for (int i = 0; i < 600; ++i) {
      const int counter = f->counter, state = f->state;
      w.Step();
      if (f->state == 10) {
        ++leaps;
        EXPECT_TRUE(state == 1 || state == 2);
        EXPECT_GE(counter, 10);  // counted past 10 in this frame
        EXPECT_EQ(f->vy, -2.998046875f + 0.25f);
        EXPECT_EQ(f->vx, f->direction == 1 ? 1.0f : -1.0f);  // toward the target
      }
    }
    EXPECT_GT(leaps, 0);
  }
  {
    EnemyWorld w(kHall);
    auto f = w.Place<BF_Enemy_Frog>(L"BF_enemy_frog", 10, 10);
    w.AddTarget(f->x + 161, f->y);
    for (int i = 0; i < 600; ++i) {
      w.Step();
      ASSERT_LT(f->state, 10) << i;
    }
    Hit(*f, 1);
    w.Step();
    EXPECT_EQ(f->state, 10);
  }
}

// A frog dropped in (lookDirection 1) falls through the map for 41 frames.
TEST(Frog, DroppedInFallsThroughTheMapFor41Frames) {
  for (const wchar_t* key : {L"BF_enemy_frog", L"BF_enemy_puchi"}) {
    SCOPED_TRACE(win32::WideToUtf8(key));
    EnemyWorld w(kHall);
    auto f = w.Place(key, 10, 10);
    f->lookDirection = 1;
    w.Run(41);
    EXPECT_EQ(f->collision.blockedBySolids, 0);
    EXPECT_EQ(f->lookDirection, 0);
    EXPECT_GT(f->y, 176.0f);  // inside or below the floor
    w.Step();
    EXPECT_EQ(f->collision.blockedBySolids, 1);
  }
}

// The puchi's leap is the frog's at half strength.
TEST(Frog, PuchiLeapsAtHalfStrength) {
  EnemyWorld w(kHall);
  auto p = w.Place<BF_Enemy_Puchi>(L"BF_enemy_puchi", 10, 10);
  w.Run(12);
  Hit(*p, 1);
  w.Step();
  EXPECT_EQ(p->state, 10);
  EXPECT_EQ(p->vy, -1.498046875f + 0.25f);
  EXPECT_EQ(std::fabs(p->vx), 0.5f);
  EXPECT_EQ(w.SoundFrames(L"BF_006", p.get()).size(), 1u);
}

namespace {

// Removes the given entity in its own update, stepped before the enemies as an object.
class Remover : public Entity {
 public:
  void Update() override {
    if (++updates == at) {
      if (const std::shared_ptr<Entity> v = victim.lock()) v->Remove();
    }
  }
  std::weak_ptr<Entity> victim;
  int updates = 0;
  int at = 0;
};

}  // namespace

// A core removed during a frame (before its fuzzes step) is still there for that frame; the
// fuzzes go free in the frame after it was dropped.
TEST(Fuzz, CoreRemovedMidStepIsSkipped) {
  EnemyWorld w(kHall);
  auto core = w.Place<BF_Enemy_FuzzCore>(L"BF_enemy_fuzzcore", 10, 5);
  const auto fuzzes = FuzzesOf(w);
  auto remover = std::make_shared<Remover>();
  remover->victim = core;
  remover->at = 5;
  w.Layer().objects.push_front(remover);
  remover->OnAdded(remover);
  std::weak_ptr<Entity> gone = core;
  core.reset();
  w.Run(5);  // removed and dropped in the fifth
  EXPECT_TRUE(gone.expired());
  for (const auto& f : fuzzes) EXPECT_EQ(f->state, 1);
  w.Step();
  for (const auto& f : fuzzes) {
    EXPECT_EQ(f->state, 10);
    EXPECT_TRUE(std::isfinite(f->vx) && std::isfinite(f->vy));
  }
  w.Run(100);  // no target: they drift at their random speeds
  for (const auto& f : fuzzes) EXPECT_TRUE(f->alive);
}
