// Malco in the closed hall: running and crashing, the shooting by life, its photons, difficulty 0
// and its defeat.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "entity/bosses/bf_boss_malco.h"
#include "entity/framework/effects/small_effects.h"
#include "platform/win32/crt_rand.h"
#include "tests/enemies/enemy_world.h"
#include "tests/enemies/walkers_fixture.h"

using walkers::kHall;

namespace {

// Malco on the hall's floor at column 15 (y 168, its box bottom 8 px below on row 11).
std::shared_ptr<BF_Boss_Malco> PlaceMalco(EnemyWorld& w, bool lr = false) {
  auto malco = w.Place<BF_Boss_Malco>(L"BF_boss_malco", 15, 10, lr);
  malco->load.event = L"MalcoDown";
  malco->load.flags[kFlagTDeath] = 1;
  return malco;
}

}  // namespace

// Placed, it runs at once (0.0625 a frame along its facing); action 2 keeps it standing.
TEST(Malco, PlacedItRunsActionTwoKeepsItStanding) {
  for (bool lr : {false, true}) {
    EnemyWorld w(kHall);
    w.difficulty = 1;
    auto malco = PlaceMalco(w, lr);
    EXPECT_EQ(malco->life, 40);
    w.Run(2);  // the first frame lands it on the floor
    EXPECT_EQ(malco->mode, BF_Boss_Malco::kRun);
    EXPECT_EQ(malco->animation, lr ? L"ls_malco_move_r" : L"ls_malco_move_l");
    EXPECT_NE(malco->x, 248.0f);
    EXPECT_EQ(malco->x > 248.0f, lr);
  }
  EnemyWorld w(kHall);
  auto malco = PlaceMalco(w);
  malco->SetAction(2, 1);
  w.Run(100);
  EXPECT_EQ(malco->x, 248.0f);
  EXPECT_EQ(malco->animation, L"ls_malco_stand_r");
  EXPECT_TRUE(w.quakes.empty());
}

// After 1 to 4 wall crashes (sound, 8 puffs, a 30-frame quake each) it waits 60 frames, then
// fires one photon every 6 frames at 3 px a frame within 22 degrees of its facing from 4 px
// ahead, with "BF_012_block_destroy": above half life at shot counts 103 .. 133 (6 photons), at
// half life or below at 31 .. 79 (9); exactly half uses the short thresholds. Then it runs again.
TEST(Malco, CrashesThenFiresSixOrNinePhotonsByLife) {
  const struct {
    int life;
    size_t photons;
    int first;  // frames from the last crash to the first photon: 60 waiting + the count
  } cases[] = {{40, 6, 60 + 103}, {21, 6, 60 + 103}, {20, 9, 60 + 31}, {1, 9, 60 + 31}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.life);
    EnemyWorld w(kHall);
    w.difficulty = 1;
    win32::CrtSrand(uint32_t(c.life));
    auto malco = PlaceMalco(w);
    malco->life = c.life;
    int lastCrash = -1;
    for (int i = 0; i < 2000 && malco->mode == BF_Boss_Malco::kRun; ++i) w.Step();
    ASSERT_EQ(malco->mode, BF_Boss_Malco::kShoot);
    lastCrash = w.frame - 1;
    EXPECT_GE(w.quakes.size(), 1u);
    EXPECT_LE(w.quakes.size(), 4u);
    for (const auto& q : w.quakes) {
      EXPECT_EQ(q.frames, 30);
      EXPECT_FALSE(q.strong);
    }
    EXPECT_EQ(w.quakes.back().frame, lastCrash);
    EXPECT_EQ(malco->action, 60);
    const int facing = malco->direction;
    for (int i = 0; i < 400 && malco->mode == BF_Boss_Malco::kShoot; ++i) w.Step();
    EXPECT_EQ(malco->mode, BF_Boss_Malco::kRun);
    const auto photons = w.SpawnsOf<BF_AmPhoton>();
    ASSERT_EQ(photons.size(), c.photons);
    for (size_t i = 0; i < photons.size(); ++i) {
      const auto& p = photons[i];
      EXPECT_EQ(p.frame - lastCrash, c.first + 6 * int(i));
      EXPECT_NEAR(std::hypot(p.vx, p.vy), 3.0, 1e-5);
      EXPECT_LE(std::fabs(p.vy), 3.0f * std::sin(22.0f * 3.14159265f / 180.0f) + 1e-4f);
      EXPECT_EQ(p.vx > 0, facing == 1);
      EXPECT_EQ(p.child->direction, facing);
    }
    EXPECT_EQ(w.SoundFrames(L"BF_012_block_destroy", malco.get()).size(), c.photons);
  }
}

// A script's run (action 0) during the 60-frame wait lets the wait end when it was due: the
// first photon still comes 60 + 103 frames after the crash. A run started during the shooting
// ends at its next crash in a new wait and shooting: 60 + 103 frames after that crash.
TEST(Malco, AScriptedRunDuringTheWaitOrTheShootingStillLeadsToAShooting) {
  const struct {
    int runAfter;     // frames after the crash that began the wait
    bool sameCrash;   // the first photon counts from that crash, else from the next one
  } cases[] = {{10, true}, {59, true}, {60 + 20, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.runAfter);
    EnemyWorld w(kHall);
    w.difficulty = 1;
    win32::CrtSrand(3);
    auto malco = PlaceMalco(w);
    for (int i = 0; i < 2000 && malco->mode == BF_Boss_Malco::kRun; ++i) w.Step();
    ASSERT_EQ(malco->mode, BF_Boss_Malco::kShoot);
    const int crash = w.frame - 1;
    w.Run(c.runAfter);
    ASSERT_TRUE(w.SpawnsOf<BF_AmPhoton>().empty());
    const size_t quakes = w.quakes.size();
    malco->SetAction(BF_Boss_Malco::kRun, malco->direction);
    for (int i = 0; i < 2000 && w.SpawnsOf<BF_AmPhoton>().empty(); ++i) w.Step();
    const auto photons = w.SpawnsOf<BF_AmPhoton>();
    ASSERT_FALSE(photons.empty()) << "it never shoots again";
    if (c.sameCrash) {
      EXPECT_EQ(photons[0].frame - crash, 60 + 103);
    } else {
      ASSERT_GT(w.quakes.size(), quakes);
      EXPECT_EQ(photons[0].frame - w.quakes[quakes].frame, 60 + 103);
    }
  }
}

// A photon made inside a wall survives its first frame and ends at the next, in a photon flash;
// one in the open ends after 151 frames; two points shoot it down.
TEST(Malco, PhotonInAWallSurvivesItsFirstFrame) {
  EnemyWorld w(kHall);
  auto malco = PlaceMalco(w);
  malco->SetAction(2, 0);
  w.Step();
  auto walled = BF_AmPhoton::Spawn(malco, 8.0f, 100.0f, 0.0f, 0.0f);  // inside the left wall
  auto open = BF_AmPhoton::Spawn(malco, 200.0f, 100.0f, 0.0f, 0.0f);
  ASSERT_TRUE(walled && open);
  EXPECT_EQ(walled->collision.blockedBySolids, 1);
  w.Step();  // filed
  w.Step();
  EXPECT_EQ(walled->alive, 1) << "its first frame";
  EXPECT_EQ(walled->collision.blockedBySolids, 0);
  w.Step();
  EXPECT_EQ(walled->alive, 0);
  EXPECT_EQ(w.SpawnsOf<BF_PePhoton>().size(), 1u);
  w.Run(148);
  EXPECT_EQ(open->alive, 1);
  EXPECT_EQ(open->age, 150);
  w.Step();
  EXPECT_EQ(open->alive, 0);
  EXPECT_EQ(w.SpawnsOf<BF_PePhoton>().size(), 2u);

  auto shot = BF_AmPhoton::Spawn(malco, 200.0f, 60.0f, 0.0f, 0.0f);
  int dealt = 0;
  EXPECT_FALSE(shot->TakeDamage({}, 0, 0, false, 1, 0, 0, dealt));
  EXPECT_TRUE(shot->TakeDamage({}, 1, 0, false, 1, 0, 0, dealt));
  EXPECT_EQ(shot->alive, 1);
  EXPECT_TRUE(shot->TakeDamage({}, 1, 0, false, 1, 0, 0, dealt));
  EXPECT_EQ(shot->alive, 0);
}

// On difficulty 0 its life is 10 and its speed never exceeds 1.5; on normal it reaches the cap
// 2.998046875.
TEST(Malco, EasyLifeTenAndSpeedWithinOneAndAHalf) {
  for (int difficulty : {0, 1}) {
    SCOPED_TRACE(difficulty);
    EnemyWorld w(kHall);
    w.difficulty = difficulty;
    win32::CrtSrand(6);
    auto malco = PlaceMalco(w);
    EXPECT_EQ(malco->life, difficulty == 0 ? 10 : 40);
    EXPECT_EQ(malco->maxLife, difficulty == 0 ? 10 : 40);
    float fastest = 0.0f;
    for (int i = 0; i < 1500; ++i) {
      w.Step();
      fastest = std::max(fastest, std::fabs(malco->vx));
    }
    EXPECT_EQ(fastest, difficulty == 0 ? 1.5f : 2.998046875f);
  }
}

// Hits: 0 refused; otherwise hurt sound, hurtTimer 30 and the number; the last one crash-sounds
// and bursts; then it freezes, its touch disarmed, and its "tDeath" comes once.
TEST(Malco, HitsAndFrozenDefeat) {
  EnemyWorld w(kHall);
  w.difficulty = 1;
  auto malco = PlaceMalco(w);
  w.Run(5);
  int dealt = 0;
  EXPECT_FALSE(malco->TakeDamage({}, 0, 0, false, 1, 0, 0, dealt));
  EXPECT_TRUE(malco->TakeDamage({}, 15, 0, false, 1, 0, 0, dealt));
  EXPECT_EQ(malco->life, 25);
  EXPECT_EQ(malco->hurtTimer, 30);
  EXPECT_EQ(w.SoundFrames(L"BF_051_enemy_hurt").size(), 1u);
  EXPECT_TRUE(malco->TakeDamage({}, 30, 0, false, 1, 0, 0, dealt));
  EXPECT_EQ(malco->life, 0);
  EXPECT_EQ(w.SoundFrames(L"BF_071_little_crash").size(), 1u);
  EXPECT_FALSE(malco->TakeDamage({}, 5, 0, false, 1, 0, 0, dealt));
  const float x0 = malco->x, y0 = malco->y;
  w.Run(30);
  EXPECT_EQ(malco->x, x0);
  EXPECT_EQ(malco->y, y0);
  EXPECT_EQ(malco->attackArmed, 0);
  EXPECT_EQ(w.events, std::vector<std::wstring>{L"MalcoDown tDeath"});
}

// Beaten in a hop (vy -3.125 after a crash), 5 frames up, it stops running but not falling: it
// drops straight down (the standard gravity) onto the floor and lies there, at y 168, where it
// ran, and at the x where it was beaten, its touch disarmed.
TEST(Malco, BeatenInAHopItDropsOntoTheFloor) {
  EnemyWorld w(kHall);
  w.difficulty = 1;
  auto malco = PlaceMalco(w);
  w.Run(5);
  ASSERT_EQ(malco->y, 168.0f);
  malco->vy = -3.125f;
  w.Run(5);
  ASSERT_LT(malco->y, 168.0f - 10.0f) << "in the air";
  int dealt = 0;
  EXPECT_TRUE(malco->TakeDamage({}, 40, 0, false, 1, 0, 0, dealt));
  ASSERT_EQ(malco->life, 0);
  const float x = malco->x;
  w.Run(120);
  EXPECT_EQ(malco->y, 168.0f);
  EXPECT_EQ(malco->x, x);
  EXPECT_EQ(malco->attackArmed, 0);
  EXPECT_EQ(w.events, std::vector<std::wstring>{L"MalcoDown tDeath"});
}
