// The piranha: waiting only in water, dashing with its spread, coasting and waiting, the layer of
// a close target, bouncing out of water.
#include <gtest/gtest.h>

#include <cmath>

#include "entity/enemies/piranha.h"
#include "platform/win32/crt_rand.h"
#include "tests/enemies/swimmers_fixture.h"

using namespace swimmers;
using walkers::Attack;
using walkers::Hit;

namespace {

// A wide pool, water in columns 1 .. 38, rows 1 .. 14.
std::vector<std::string> WidePool() {
  std::vector<std::string> rows(16, "#" + std::string(38, '~') + "#");
  rows.front() = rows.back() = std::string(40, '#');
  return rows;
}

// The frames (0-based) in which the piranha went into its coast state.
std::vector<int> DashFrames(EnemyWorld& w, BF_Enemy_Piranha& p, int frames) {
  std::vector<int> out;
  for (int i = 0; i < frames; ++i) {
    const int before = p.state;
    w.Step();
    if (before != BF_Enemy_Piranha::kCoast && p.state == BF_Enemy_Piranha::kCoast) {
      out.push_back(i);
    }
  }
  return out;
}

}  // namespace

// The first wait (rand() % 31 + 30, drawn when it is made) runs only in water; the dash comes in
// the frame after it ends, then 51 coasting frames and 120 waiting ones: dashes 172 frames
// apart.
TEST(Piranha, WaitsDashesCoastsAndWaitsAgain) {
  for (uint32_t seed : {2u, 11u, 60u}) {
    SCOPED_TRACE(seed);
    SwimWorld w(WidePool());
    win32::CrtSrand(seed);
    const int wait = win32::CrtRand() % 31 + 30;
    win32::CrtSrand(seed);
    auto p = w.Place<BF_Enemy_Piranha>(L"BF_enemy_piranha", 20, 7);
    EXPECT_EQ(p->action, wait);
    w.AddTarget(p->x + 200.0f, p->y);  // straight right
    const std::vector<int> dashes = DashFrames(w, *p, wait + 182);
    ASSERT_EQ(dashes.size(), 2u);
    EXPECT_EQ(dashes[0], wait);
    EXPECT_EQ(dashes[1], wait + 1 + 51 + 120);
    EXPECT_GE(wait, 30);
    EXPECT_LE(wait, 60);
  }
}

// The dash: 2 px per frame at the target's angle plus (rand() % 61 - 30) x 1.4117647 degrees.
TEST(Piranha, DashSpeedAndSpread) {
  struct Case {
    float dx, dy;
    float aim;  // degrees, 0 right, 90 down
  } cases[] = {{200, 0, 0.0f}, {0, 100, 90.0f}, {-150, 0, 180.0f}, {0, -100, 270.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.aim);
    SwimWorld w(WidePool());
    win32::CrtSrand(7);
    win32::CrtRand();  // the first wait
    const int r = win32::CrtRand() % 61 - 30;
    win32::CrtSrand(7);
    auto p = w.Place<BF_Enemy_Piranha>(L"BF_enemy_piranha", 20, 7);
    p->action = 1;  // dash in the second frame
    w.AddTarget(p->x + c.dx, p->y + c.dy);
    w.Step();
    EXPECT_EQ(p->state, BF_Enemy_Piranha::kDash);
    w.Step();
    EXPECT_EQ(p->state, BF_Enemy_Piranha::kCoast);
    const float theta = (c.aim + float(r) * 1.4117647f) * 0.017453292f;
    EXPECT_NEAR(p->vx, 2.0f * std::cos(theta), 1e-5);
    EXPECT_NEAR(p->vy, 2.0f * std::sin(theta), 1e-5);
    EXPECT_EQ(p->direction, p->vx > 0.0f ? 1 : 0);
    EXPECT_EQ(p->animation, p->vx > 0.0f ? L"ls_piranha_r" : L"ls_piranha_l");
    // Coasting: 1 % slower per frame.
    const float vx = p->vx;
    w.Step();
    EXPECT_NEAR(p->vx, vx / 1.01f, 1e-6);
  }
}

// A target 127 px away at the dash shows layer 1 until the next dash; 128 px shows layer 0; a
// target at its own position changes no velocity but still starts the coast.
TEST(Piranha, CloseTargetLayerAndTargetOnTop) {
  struct Case {
    float dx;
    std::set<int> hidden;
  } cases[] = {{127, {0}}, {128, {1}}, {-127, {0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dx);
    SwimWorld w(WidePool());
    auto p = w.Place<BF_Enemy_Piranha>(L"BF_enemy_piranha", 20, 7);
    p->action = 1;
    auto t = w.AddTarget(p->x + c.dx, p->y);
    w.Run(2);
    EXPECT_EQ(p->targetClose, c.dx * c.dx < 16384.0f);
    EXPECT_EQ(p->hiddenLayers, c.hidden);
    t->x = p->x + 1000.0f;  // far away now: the layer stays until the next dash
    w.Run(100);
    EXPECT_EQ(p->hiddenLayers, c.hidden);
  }
  SwimWorld w(WidePool());
  auto p = w.Place<BF_Enemy_Piranha>(L"BF_enemy_piranha", 20, 7);
  p->action = 1;
  auto t = w.AddTarget(p->x, p->y);
  w.Step();
  t->x = p->x;
  t->y = p->y;
  w.Step();
  EXPECT_EQ(p->state, BF_Enemy_Piranha::kCoast);
  EXPECT_EQ(p->vx, 0.0f);
  EXPECT_EQ(p->vy, 0.0f);
  EXPECT_FALSE(p->targetClose);
  EXPECT_EQ(p->action, 0);  // the coast counts from the next frame
}

// Placed in the air it falls and bounces off the floor (tiles report but do not push it), and
// never dashes: its wait does not run out of water.
TEST(Piranha, OutOfWaterFallsBouncesAndNeverDashes) {
  SwimWorld w(walkers::kHall);
  auto p = w.Place<BF_Enemy_Piranha>(L"BF_enemy_piranha", 10, 3);
  const int wait = p->action;
  w.AddTarget(p->x + 50.0f, p->y);
  bool bounced = false;
  for (int i = 0; i < 400; ++i) {
    const float vy = p->vy;
    w.Step();
    if (vy > 0.0f && p->vy < 0.0f) bounced = true;
    ASSERT_EQ(p->state, BF_Enemy_Piranha::kWait) << i;
    ASSERT_EQ(p->vx, 0.0f) << i;
    ASSERT_LT(p->y, 176.0f + 8.0f) << i;
  }
  EXPECT_TRUE(bounced);
  EXPECT_EQ(p->action, wait);
  EXPECT_EQ(Attack(*p).damage, 5);  // it bites out of water too
}

// Hits blink it with no knock-back; the kill goes in water-coloured smoke.
TEST(Piranha, BlinksWhenHit) {
  SwimWorld w(WidePool());
  auto p = w.Place<BF_Enemy_Piranha>(L"BF_enemy_piranha", 20, 7);
  w.Step();
  EXPECT_TRUE(Hit(*p, 2, 0.0f, 4.0f));
  EXPECT_EQ(p->life, 30);
  EXPECT_EQ(p->vx, 0.0f);
  EXPECT_EQ(p->blinkTimer, 30);
  EXPECT_EQ(p->hurtTimer, 0);
  EXPECT_EQ(w.SoundFrames(L"BF_sea_enemy_hurt0").size(), 1u);
  w.Step();
  EXPECT_EQ(p->sheet, L"BF_BrackenfellMod");  // (30 / 2) is odd
  w.Step();
  EXPECT_EQ(p->sheet, L"");
  EXPECT_TRUE(Hit(*p, 30));
  EXPECT_EQ(p->alive, 0);
  EXPECT_EQ(w.SoundFrames(L"BF_sea_destroy1").size(), 1u);
}

// With the editor's table (no targets) and without any target it still waits and "dashes",
// changing nothing but its state.
TEST(Piranha, RunsWithPreviewTable) {
  for (bool preview : {true, false}) {
    SwimWorld w(WidePool());
    if (preview) {
      w.UsePreviewTable();
    } else {
      w.table.FindNearestGlobalEntity = nullptr;
    }
    auto p = w.Place<BF_Enemy_Piranha>(L"BF_enemy_piranha", 20, 7);
    const std::vector<int> dashes = DashFrames(w, *p, 600);
    EXPECT_GE(dashes.size(), 3u);
    EXPECT_EQ(p->vx, 0.0f);
    EXPECT_EQ(p->vy, 0.0f);
  }
}
