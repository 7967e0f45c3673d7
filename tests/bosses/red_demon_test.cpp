// The red demon's fight and its fire shots on a small stage.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "entity/bosses/bf_boss_reddemon.h"
#include "entity/bosses/fire_shots.h"
#include "entity/framework/effects/pickups.h"
#include "entity/framework/effects/small_effects.h"
#include "platform/win32/crt_rand.h"
#include "tests/enemies/walkers_fixture.h"

using walkers::Attack;
using walkers::Hit;

namespace {

constexpr double kRedDemonPi = 3.14159265358979323846;

// A closed room 40 x 20 cells: floor row 18 (top y 288), ceiling row 0, walls columns 0 and 39.
std::vector<std::string> RedDemonRoom() {
  std::vector<std::string> rows(20, "#......................................#");
  rows.front() = rows[18] = rows.back() = std::string(40, '#');
  return rows;
}

// The demon on the floor at column 20 (x 328; placed at y 280, 4 px up when added: 276, its box
// bottom 12 px below on the floor), with its death event "DemonDown".
std::shared_ptr<BF_Boss_RedDemon> PlaceDemon(EnemyWorld& w) {
  auto d = w.Place<BF_Boss_RedDemon>(L"BF_boss_reddemon", 20, 17);
  d->load.event = L"DemonDown";
  d->load.flags[kFlagTDeath] = 1;
  return d;
}

// The direction of (dx, dy) in degrees, 0 .. 360.
double DegreesOf(double dx, double dy) {
  double a = std::atan2(dy, dx) * 180.0 / kRedDemonPi;
  return a < 0 ? a + 360.0 : a;
}

// The difference of two directions in degrees, -180 .. 180.
double Turn(double from, double to) {
  double d = std::fmod(to - from + 540.0, 360.0) - 180.0;
  return d;
}

// Steps until `done` holds (at most `limit` frames); the frame it held after, or -1.
template <class Done>
int RunUntil(EnemyWorld& w, Done done, int limit = 400) {
  for (int i = 0; i < limit; ++i) {
    w.Step();
    if (done()) return w.frame - 1;
  }
  return -1;
}

}  // namespace

TEST(RedDemon, PlacedIdleOnTheFloorFacingThePlayer) {
  EnemyWorld w(RedDemonRoom());
  auto d = PlaceDemon(w);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->y, 276.0f);
  EXPECT_EQ(d->life, 500);
  EXPECT_EQ(d->maxLife, 500);
  EXPECT_EQ(d->exp, 19);
  EXPECT_EQ(d->drawBefore, 1);
  w.AddTarget(d->x + 100.0f, 280.0f);
  w.Step();
  EXPECT_EQ(d->fightState, BF_Boss_RedDemon::kIdle);
  EXPECT_EQ(d->frame, 0);
  EXPECT_EQ(d->direction, 1);
  EXPECT_EQ(d->animation, L"ls_reddemon_r");
  EXPECT_EQ(d->y, 276.0f) << "stands on the floor";
  // The idle pose toggles frames 0 and 1 on every 21st idle frame.
  w.Run(19);
  EXPECT_EQ(d->frame, 0);
  w.Step();
  EXPECT_EQ(d->frame, 1);
  w.Run(20);
  EXPECT_EQ(d->frame, 1);
  w.Step();
  EXPECT_EQ(d->frame, 0);
}

// Before "fight" every hit is refused and its contact attack deals nothing; after it a hit is
// taken (hurt sound, hurtTimer 30, knock-back, the number 16 px above) and its contact attack
// deals 10.
TEST(RedDemon, RefusesHitsAndIsHarmlessUntilTheFight) {
  EnemyWorld w(RedDemonRoom());
  auto d = PlaceDemon(w);
  auto toucher = w.AddTarget(d->x, d->y);
  toucher->attack.damage = 3;
  w.Run(30);
  EXPECT_EQ(d->life, 500);
  EXPECT_TRUE(w.numbers.empty());
  for (const auto& h : toucher->hits) EXPECT_EQ(h.damage, 0);
  EXPECT_FALSE(Hit(*d, 10, 0.0f, 1.0f));
  EXPECT_EQ(Attack(*d, toucher).damage, 0);
  EXPECT_EQ(d->fighting, 0);

  d->Command(L"fight", 0);
  w.Step();
  EXPECT_EQ(d->fighting, 1);
  EXPECT_EQ(d->fightState, BF_Boss_RedDemon::kFire);
  walkers::AttackOut a = Attack(*d, toucher);
  EXPECT_EQ(a.damage, 10);
  EXPECT_EQ(a.angle, 225.0f);
  const float lifeBefore = float(d->life);
  const size_t numbersBefore = w.numbers.size();
  EXPECT_TRUE(Hit(*d, 10, 180.0f, 1.0f));
  EXPECT_EQ(float(d->life), lifeBefore - 10.0f);
  EXPECT_EQ(d->hurtTimer, 30);
  EXPECT_NEAR(d->vx, -1.0, 1e-6);
  EXPECT_NEAR(d->vy, -1.0, 1e-6);
  ASSERT_EQ(w.numbers.size(), numbersBefore + 1);
  EXPECT_EQ(w.numbers.back().amount, 10);
  EXPECT_EQ(w.numbers.back().y, d->y - 16.0f);
  EXPECT_EQ(w.SoundFrames(L"BF_054_enemy_hurt_cool").size(), 1u);
}

// "fight": three aimed fireballs on steps 29, 39 and 49 of the standing state, 4 px per frame
// along the unit vector to the player, with "BF_039_em_fire"; frame 4 while firing, 3 four
// steps later; after step 60 a crouch of 21 steps, then the jump at vy -4.5 (the frame's gravity
// of 0.0625 is added before it moves) toward the player at 80/512 .. 1024/512 px per frame.
TEST(RedDemon, FiresOnSteps29_39_49ThenCrouchesAndJumps) {
  EnemyWorld w(RedDemonRoom());
  w.difficulty = 1;
  auto d = PlaceDemon(w);
  auto player = w.AddTarget(d->x + 150.0f, 250.0f);
  w.Run(3);
  d->Command(L"fight", 1);
  const int f0 = w.frame;
  w.Run(29);
  EXPECT_TRUE(w.SpawnsOf<BF_AmRedDemon>().empty());
  w.Step();
  EXPECT_EQ(d->frame, 4);
  w.Run(4);
  EXPECT_EQ(d->frame, 3);
  w.Run(84 - 34);  // through the crouch's last frame (f0 + 83)
  std::vector<int> frames;
  for (const auto& s : w.SpawnsOf<BF_AmRedDemon>()) {
    frames.push_back(s.frame - f0);
    EXPECT_EQ(s.parent.lock(), d);
    const double aim = DegreesOf(player->x - s.x, player->y - s.y);
    EXPECT_NEAR(std::hypot(s.vx, s.vy), 4.0, 1e-5);
    EXPECT_NEAR(Turn(aim, DegreesOf(s.vx, s.vy)), 0.0, 1e-3);
    EXPECT_EQ(s.child->direction, 1) << "faces right when vx is not negative";
  }
  EXPECT_EQ(frames, (std::vector<int>{29, 39, 49}));
  std::vector<int> sounds;
  for (int f : w.SoundFrames(L"BF_039_em_fire", d.get())) sounds.push_back(f - f0);
  EXPECT_EQ(sounds, (std::vector<int>{29, 39, 49}));

  EXPECT_EQ(d->fightState, BF_Boss_RedDemon::kJump);
  EXPECT_EQ(d->frame, 5);
  EXPECT_EQ(d->vy, -4.5f + 0.0625f);
  EXPECT_EQ(d->prevY - d->y, 4.4375f);
  EXPECT_GE(d->vx, 80.0f / 512.0f);
  EXPECT_LE(d->vx, 1024.0f / 512.0f);
}

// In the jump: aimed shots from 10 px above the centre on steps 29, 39, ... 79 (six in a jump
// this high), spread by whole degrees within 30 on the normal setting and exact on the easy one;
// frame 6 when firing, 5 four steps later, 7 from step 54 on. Landing: frame 2, a normal quake of
// 10 frames and "BF_026_quake" once; 23 steps later the next volley begins.
TEST(RedDemon, JumpShotsSpreadOnNormalExactOnEasyAndLandingQuakes) {
  for (int difficulty : {1, 0}) {
    SCOPED_TRACE(difficulty);
    EnemyWorld w(RedDemonRoom());
    w.difficulty = difficulty;
    win32::CrtSrand(11);
    auto d = PlaceDemon(w);
    auto player = w.AddTarget(d->x - 40.0f, 250.0f);
    d->Command(L"fight", 0);
    const int f0 = w.frame;
    w.Run(84);  // standing volley and crouch
    ASSERT_EQ(d->fightState, BF_Boss_RedDemon::kJump);
    EXPECT_LT(d->vx, 0.0f) << "toward the player on the left";
    const size_t standing = w.SpawnsOf<BF_AmRedDemon>().size();
    ASSERT_EQ(standing, 3u);
    const int landed = RunUntil(w, [&] { return d->fightState == BF_Boss_RedDemon::kLand; });
    ASSERT_GT(landed, 0);
    EXPECT_EQ(d->frame, 2);
    auto shots = w.SpawnsOf<BF_AmRedDemon>();
    ASSERT_EQ(shots.size(), standing + 6);
    bool spread = false;
    for (size_t i = standing; i < shots.size(); ++i) {
      const auto& s = shots[i];
      EXPECT_EQ(s.frame - f0, 84 + 29 + 10 * int(i - standing));
      const double aim = DegreesOf(player->x - s.x, player->y - s.y);
      const double turn = Turn(aim, DegreesOf(s.vx, s.vy));
      EXPECT_NEAR(std::hypot(s.vx, s.vy), 4.0, 1e-5);
      if (difficulty == 0) {
        EXPECT_NEAR(turn, 0.0, 1e-3);
      } else {
        EXPECT_NEAR(turn, std::round(turn), 1e-3);
        EXPECT_LE(std::fabs(turn), 30.0 + 1e-3);
        spread = spread || std::fabs(turn) > 0.5;
      }
    }
    if (difficulty != 0) {
      EXPECT_TRUE(spread);
    }
    ASSERT_EQ(w.quakes.size(), 1u);
    EXPECT_EQ(w.quakes[0].frames, 10);
    EXPECT_FALSE(w.quakes[0].strong);
    EXPECT_EQ(w.quakes[0].frame, landed);
    EXPECT_EQ(w.SoundFrames(L"BF_026_quake", d.get()), (std::vector<int>{landed}));
    // Landing: vx halves every frame; after step 22 the fight starts over.
    const float vx = d->vx;
    w.Step();
    EXPECT_EQ(d->vx, vx * 0.5f);
    w.Run(22);
    EXPECT_EQ(d->fightState, BF_Boss_RedDemon::kLand);
    w.Step();
    EXPECT_EQ(d->fightState, BF_Boss_RedDemon::kStartFight);
    w.Step();
    EXPECT_EQ(d->fightState, BF_Boss_RedDemon::kFire);
    EXPECT_EQ(d->frame, 3);
  }
}

// The frames of the jump: 6 when firing (steps 29, 39, 49), 5 four steps later, 7 from 54 on.
TEST(RedDemon, JumpFrames) {
  EnemyWorld w(RedDemonRoom());
  // In the air from the start (row 8), so that the jump does not end at once.
  auto d = w.Place<BF_Boss_RedDemon>(L"BF_boss_reddemon", 20, 8);
  w.AddTarget(d->x + 40.0f, 250.0f);
  d->SetAction(BF_Boss_RedDemon::kJump, 1);
  d->fighting = 1;
  d->step = 0;
  d->vy = -4.5f;
  const struct {
    int step;
    int frame;
  } cases[] = {{29, 6}, {33, 5}, {39, 6}, {43, 5}, {49, 6}, {53, 5}, {54, 7}, {59, 7}, {63, 7}};
  int done = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    w.Run(c.step + 1 - done);
    done = c.step + 1;
    EXPECT_EQ(d->frame, c.frame);
  }
}

// The killing hit plays no hurt sound and starts the fall; on landing: frame 2, a 10-frame quake,
// 19 experience (three crystals of 5, four of 1) and 8 smoke puffs at the demon, then
// "BF_072_big_crash"; it lies still (frame 8, vx by 7/8), refuses hits, and "tDeath" is raised
// once. Killed in the air, it crashes only when it lands.
TEST(RedDemon, KillingHitFallCrashAndOneDeathEvent) {
  for (bool midAir : {false, true}) {
    SCOPED_TRACE(midAir);
    EnemyWorld w(RedDemonRoom());
    auto d = PlaceDemon(w);
    w.AddTarget(d->x + 60.0f, 250.0f);
    d->Command(L"fight", 1);
    w.Run(midAir ? 84 + 20 : 10);
    ASSERT_EQ(d->fightState, midAir ? BF_Boss_RedDemon::kJump : BF_Boss_RedDemon::kFire);
    d->life = 7;
    const size_t hurtSounds = w.SoundFrames(L"BF_054_enemy_hurt_cool").size();
    EXPECT_TRUE(Hit(*d, 10));
    EXPECT_EQ(d->life, 0);
    EXPECT_EQ(d->fightState, BF_Boss_RedDemon::kFalling);
    EXPECT_EQ(w.SoundFrames(L"BF_054_enemy_hurt_cool").size(), hurtSounds);
    EXPECT_EQ(w.numbers.back().amount, 10);
    const int killedAt = w.frame;
    const int crashed = RunUntil(w, [&] { return d->fightState == BF_Boss_RedDemon::kDefeated; });
    ASSERT_GE(crashed, killedAt);
    if (midAir) {
      EXPECT_GT(crashed, killedAt + 10);
    } else {
      EXPECT_EQ(crashed, killedAt);
    }
    EXPECT_EQ(d->fighting, 0);
    EXPECT_EQ(d->frame, 2);
    EXPECT_EQ(w.SoundFrames(L"BF_072_big_crash", d.get()), (std::vector<int>{crashed}));
    ASSERT_FALSE(w.quakes.empty());
    EXPECT_EQ(w.quakes.back().frames, 10);
    EXPECT_EQ(w.quakes.back().frame, crashed);
    int crystals = 0, value = 0, puffs = 0;
    for (const auto& s : w.spawns) {
      if (s.parent.lock() != d || s.frame != crashed) continue;
      if (auto exp = std::dynamic_pointer_cast<BF_Exp>(s.child)) {
        ++crystals;
        value += exp->exp;
      }
      if (std::dynamic_pointer_cast<BF_PeSmoke>(s.child)) ++puffs;
    }
    EXPECT_EQ(crystals, 7);
    EXPECT_EQ(value, 19);
    EXPECT_EQ(puffs, 8);

    w.Run(60);
    EXPECT_EQ(d->frame, 8);
    EXPECT_TRUE(d->alive) << "it lies still in the layer";
    EXPECT_FALSE(Hit(*d, 10));
    EXPECT_EQ(Attack(*d, w.targets[0]).damage, 0);
    EXPECT_EQ(w.events, (std::vector<std::wstring>{L"DemonDown tDeath"}));
  }
}

// States the demon does not know (999, -1) run no step: no shots, no frame change; a later
// "fight" starts the volley as usual. Other commands are ignored.
TEST(RedDemon, UnknownActionsRunNoStepAndFightResumes) {
  for (int action : {999, -1}) {
    SCOPED_TRACE(action);
    EnemyWorld w(RedDemonRoom());
    auto d = PlaceDemon(w);
    w.AddTarget(d->x + 100.0f, 250.0f);
    w.Run(5);
    d->SetAction(action, 0);
    EXPECT_EQ(d->fightState, action);
    d->Command(L"Fight", 1);
    d->Command(L"jump", 1);
    EXPECT_EQ(d->fightState, action);
    const int frame = d->frame;
    w.Run(100);
    EXPECT_EQ(d->frame, frame);
    EXPECT_TRUE(w.SpawnsOf<BF_AmRedDemon>().empty());
    EXPECT_EQ(d->fightState, action);
    EXPECT_EQ(d->fighting, 0);
    d->Command(L"fight", 1);
    const int f0 = w.frame;
    w.Run(30);
    auto shots = w.SpawnsOf<BF_AmRedDemon>();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].frame, f0 + 29);
  }
}

// A script's action 20 (the crouch) in the middle of any fight state crouches 21 steps from its
// own start and then jumps, whatever step the interrupted state had reached.
TEST(RedDemon, ScriptedCrouchCountsFromItsOwnStartAndJumps) {
  const struct {
    int state;  // the fight state interrupted
    int after;  // its updates before the action
  } cases[] = {{BF_Boss_RedDemon::kFire, 41},
               {BF_Boss_RedDemon::kJump, 5},
               {BF_Boss_RedDemon::kLand, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    EnemyWorld w(RedDemonRoom());
    auto d = PlaceDemon(w);
    w.AddTarget(d->x + 60.0f, 250.0f);
    d->Command(L"fight", 1);
    ASSERT_GE(RunUntil(w, [&] { return d->fightState == c.state; }, 600), 0);
    w.Run(c.after);
    ASSERT_EQ(d->fightState, c.state);
    d->SetAction(BF_Boss_RedDemon::kCrouch, 1);
    w.Run(21);
    EXPECT_EQ(d->fightState, BF_Boss_RedDemon::kCrouch);
    w.Step();
    EXPECT_EQ(d->fightState, BF_Boss_RedDemon::kJump);
    EXPECT_EQ(d->frame, 5);
    EXPECT_EQ(d->vy, -4.5f + 0.0625f);
  }
}

// ---- Fire shots -------------------------------------------------------------------------------

// The fireball: 6 damage with the victim-facing knock-back, "BF_110" every fifth update, frames
// 1, 2, 0, ... from its first update; it flies at its spawn speed and faces by vx.
TEST(RedDemonFireball, FliesAnimatesAndHitsForSix) {
  EnemyWorld w(RedDemonRoom());
  auto d = PlaceDemon(w);
  BF_AmRedDemon::Spawn(d, 100.0f, 100.0f, -1.5f, 0.5f);
  auto shots = w.SpawnsOf<BF_AmRedDemon>();
  ASSERT_EQ(shots.size(), 1u);
  auto shot = std::dynamic_pointer_cast<BF_AmRedDemon>(shots[0].child);
  EXPECT_EQ(shot->direction, 0);
  EXPECT_EQ(shot->animation, L"am_reddemon");
  EXPECT_EQ(shot->group, kGroupEnemy);
  w.Step();  // filed
  std::vector<int> frames;
  for (int i = 0; i < 10; ++i) {
    w.Step();
    frames.push_back(shot->frame);
  }
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 0, 1, 2, 0, 1, 2, 0, 1}));
  EXPECT_EQ(w.SoundFrames(L"BF_110", shot.get()), (std::vector<int>{5, 10}));
  EXPECT_NEAR(shot->x, 100.0 - 15.0, 1e-4);
  EXPECT_NEAR(shot->y, 100.0 + 5.0, 1e-4);
  walkers::AttackOut a = Attack(*shot, w.AddTarget(0, 0, 0));
  EXPECT_EQ(a.damage, 6);
  EXPECT_EQ(a.angle, 315.0f);
  EXPECT_EQ(a.strength, 1.0f);
}

// A fireball made inside a wall is pushed out, survives its first update and bursts on its
// second into 3 smoke puffs; so does the night spirit's shot, with a burst of 4 and
// "BF_028_shot_hit".
TEST(RedDemonFireball, MadeInAWallSurvivesTheFirstUpdateAndBurstsOnTheSecond) {
  for (bool spirit : {false, true}) {
    SCOPED_TRACE(spirit);
    EnemyWorld w(RedDemonRoom());
    auto d = PlaceDemon(w);
    d->direction = 1;
    // The right wall spans x 624 .. 640; the shot overlaps it and flies into it.
    if (spirit) {
      BF_AmNightSpirit::Spawn(d, 626.0f, 100.0f, 2.0f, 0.0f);
    } else {
      BF_AmRedDemon::Spawn(d, 626.0f, 100.0f, 2.0f, 0.0f);
    }
    std::shared_ptr<Entity> shot = w.spawns.back().child;
    w.Step();  // filed
    w.Step();  // pushed out, first update
    EXPECT_TRUE(shot->alive);
    EXPECT_EQ(shot->collision.blockedBySolids, 0);
    w.Step();
    EXPECT_FALSE(shot->alive);
    size_t puffs = 0;
    for (const auto& s : w.SpawnsOf<BF_PeSmoke>()) puffs += s.parent.lock() == shot ? 1 : 0;
    EXPECT_EQ(puffs, spirit ? 4u : 3u);
    EXPECT_EQ(w.SoundFrames(L"BF_028_shot_hit", shot.get()).size(), spirit ? 1u : 0u);
  }
}

// The night spirit's shot takes its owner's facing, speeds up by 25/512 px per frame that way,
// advances its picture every third update (wrapping after 2) and hits for 5.
TEST(NightSpiritShot, SpeedsUpTowardItsFacingAndHitsForFive) {
  for (bool right : {true, false}) {
    SCOPED_TRACE(right);
    EnemyWorld w(RedDemonRoom());
    auto owner = w.Place<Entity>(L"BF_boss_null", 5, 5, right);
    BF_AmNightSpirit::Spawn(owner, 200.0f, 100.0f, 0.5f, -0.25f);
    auto shot = std::dynamic_pointer_cast<BF_AmNightSpirit>(w.spawns.back().child);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->direction, right ? 1 : 0);
    EXPECT_EQ(shot->animation, right ? L"am_nightspirit_r" : L"am_nightspirit_l");
    EXPECT_EQ(shot->collision.boxLeft, 6.0f);
    EXPECT_EQ(shot->collision.boxTop, 3.0f);
    w.Step();  // filed
    std::vector<int> frames;
    for (int i = 0; i < 10; ++i) {
      w.Step();
      frames.push_back(shot->frame);
    }
    const float push = right ? 0.048828125f : -0.048828125f;
    EXPECT_NEAR(shot->vx, 0.5f + 10.0f * push, 1e-5);
    EXPECT_EQ(shot->vy, -0.25f);
    EXPECT_EQ(frames, (std::vector<int>{0, 0, 1, 1, 1, 2, 2, 2, 0, 0}));
    EXPECT_EQ(Attack(*shot, w.AddTarget(0, 0)).damage, 5);
    EXPECT_TRUE(shot->alive);
  }
}
