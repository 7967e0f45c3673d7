// MonsterX's fight on the arena "10 30 5 20": the attack order, each attack's script as its state
// table gives it (a step that waits on its timer moves on in the frame the timer reads 0, and the
// next step acts in the following frame), the two forms, and broken placements.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "entity/bosses/fish_missiles.h"
#include "entity/bosses/monsterx/monsterx_shots.h"
#include "entity/framework/framework_utils.h"
#include "platform/win32/crt_rand.h"
#include "tests/monsterx/monsterx_arena.h"

using monsterx::Eye;
using monsterx::PlaceBoss;

namespace {

// The arena's counts: cx_px = (10 + 30) * 16 / 2 = 320; dropped paws x in 176 .. 464 at y
// (5 + 3) * 16 = 128; side paws at x 160 (left) or 480 (right), y (20 - 1) * 16 = 304.
constexpr float kCentreX = 320.0f;

struct Fight {
  explicit Fight(int difficulty, float playerX = 250.0f) : w(monsterx::ArenaRows()) {
    win32::CrtSrand(2026);
    SeedRandomShuffles(2026);
    w.difficulty = difficulty;
    body = PlaceBoss(w);
    player = w.AddTarget(playerX, 328.0f);
    w.Step();  // the eyes made with the placement join the layer
  }
  // Steps once; the update count since Start.
  void Step() {
    w.Step();
    ++update;
  }
  // Steps until the body's state is `state` (at most `limit` updates); false when it never is.
  bool RunToState(int state, int limit) {
    for (int i = 0; i < limit; ++i) {
      Step();
      if (body->state == state) return true;
    }
    return false;
  }
  // Updates (counted from the command) in which entities of T were spawned, one per spawn.
  template <class T>
  std::vector<int> SpawnUpdates() const {
    std::vector<int> out;
    for (const auto& s : w.SpawnsOf<T>()) out.push_back(s.frame - start + 1);
    return out;
  }
  void Start(int state = -1) {
    body->Command(L"fight", 0);
    if (state >= 0) body->SetAction(state, 0);
    start = w.frame;
    update = 0;
  }

  EnemyWorld w;
  std::shared_ptr<BF_Boss_MonsterX> body;
  std::shared_ptr<TestTarget> player;
  int start = 0;
  int update = 0;
};

std::vector<int> Every(int first, int spacing, int count) {
  std::vector<int> out;
  for (int i = 0; i < count; ++i) out.push_back(first + i * spacing);
  return out;
}

}  // namespace

// "fight": attack 0 starts on the first update. Three side paws, one every 121 updates (timer 120
// and the step after it; 181 on difficulty 0), five dropped paws over the player every 31 (61),
// a final pair from both sides, 120 frames of waiting, then attack 1 (state 20).
TEST(MonsterXFight, Attack0PawsFromTheSidesThenDroppedOverThePlayer) {
  struct Case {
    int difficulty;
    float playerX;
    float wantDropX;  // clamped one tile inside the arena
    int side, drop;   // spacing of side paws and dropped paws
  } cases[] = {{1, 250.0f, 250.0f, 121, 31}, {0, 100.0f, 176.0f, 181, 61},
               {1, 600.0f, 464.0f, 121, 31}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty);
    Fight f(c.difficulty, c.playerX);
    ASSERT_TRUE(f.body);
    f.Start();
    f.Step();
    EXPECT_EQ(f.body->state, 10);
    const int firstDrop = 3 + 2 * c.side + c.side + 2;  // the third side paw's wait, 11, 13, 14
    const int pair = firstDrop + 5 * c.drop;
    const int attack1 = pair + c.drop + 120 + 1;  // state 1 on the wait's last update, then 20
    ASSERT_TRUE(f.RunToState(20, attack1 + 10));
    EXPECT_EQ(f.update, attack1);
    std::vector<int> side = f.SpawnUpdates<BF_AmMonsterXPaw>();
    std::vector<int> wantSide = Every(3, c.side, 3);
    wantSide.push_back(pair);
    wantSide.push_back(pair);
    EXPECT_EQ(side, wantSide);
    EXPECT_EQ(f.SpawnUpdates<BF_AmMonsterXPawD>(), Every(firstDrop, c.drop, 5));
    for (const auto& s : f.w.SpawnsOf<BF_AmMonsterXPaw>()) {
      EXPECT_EQ(s.y, 304.0f);
      const int facing = s.child->direction;
      EXPECT_EQ(s.x, facing == 1 ? 160.0f : 480.0f);
    }
    for (const auto& s : f.w.SpawnsOf<BF_AmMonsterXPawD>()) {
      EXPECT_EQ(s.x, c.wantDropX);
      EXPECT_EQ(s.y, 128.0f);
    }
    // The pair: the right one facing left first, then the left one facing right.
    const auto paws = f.w.SpawnsOf<BF_AmMonsterXPaw>();
    EXPECT_EQ(paws[3].x, 480.0f);
    EXPECT_EQ(paws[3].child->direction, 0);
    EXPECT_EQ(paws[4].x, 160.0f);
    EXPECT_EQ(paws[4].child->direction, 1);
  }
}

// Attack 1: four missile bases on the top row in non-adjacent columns (two on difficulty 0),
// facing the centre, and as many paw cores inside the arena on rows 6 to 9; the attack waits in
// state 22 while any of them lives; then 120 frames, and the rain: 2 circles a volley (20 / 8),
// one volley every 31 updates, until the 4 x 19 = 76 bag columns are used; 120 frames; state 1.
TEST(MonsterXFight, Attack1BasesAndCoresThenTheElectricRain) {
  struct Case {
    int difficulty;
    size_t bases;
  } cases[] = {{1, 4}, {0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty);
    Fight f(c.difficulty);
    ASSERT_TRUE(f.body);
    f.Start(20);
    f.Step();
    const auto bases = f.w.SpawnsOf<BF_AmFishMissileBase>();
    const auto cores = f.w.SpawnsOf<BF_AmPawcore>();
    ASSERT_EQ(bases.size(), c.bases);
    ASSERT_EQ(cores.size(), c.bases);
    EXPECT_EQ(f.body->missileBases.size(), c.bases);
    EXPECT_EQ(f.body->pawCores.size(), c.bases);
    std::vector<int> columns;
    for (const auto& s : bases) {
      EXPECT_EQ(s.y, 80.0f);
      EXPECT_EQ(s.child->direction, s.x <= kCentreX ? 1 : 0);
      EXPECT_EQ(s.child->owner.lock(), f.body);
      columns.push_back(int(s.x) / 16);
    }
    for (size_t i = 1; i < columns.size(); ++i) EXPECT_GT(columns[i], columns[i - 1] + 1);
    EXPECT_GE(columns.front(), 10);
    EXPECT_LE(columns.back(), 30);
    std::set<int> coreColumns;
    for (const auto& s : cores) {
      coreColumns.insert(int(s.x) / 16);
      EXPECT_GE(s.x, 176.0f);
      EXPECT_LE(s.x, 464.0f);
      EXPECT_TRUE(s.y == 96.0f || s.y == 112.0f || s.y == 128.0f || s.y == 144.0f) << s.y;
      EXPECT_EQ(s.child->owner.lock(), f.body);
    }
    EXPECT_EQ(coreColumns.size(), c.bases);

    for (int i = 0; i < 400; ++i) f.Step();
    EXPECT_EQ(f.body->state, 22) << "bases and cores still live";
    for (const auto& s : bases) s.child->Remove();
    for (const auto& s : cores) s.child->Remove();
    f.Step();
    f.Step();
    EXPECT_EQ(f.body->state, 23);
    EXPECT_TRUE(f.w.events.empty()) << "the first form is not beaten: the launchers' end is not told";
    const int rainStart = f.update + 119 + 1;  // 119 more ticks fill the bag, then a volley
    ASSERT_TRUE(f.RunToState(1, 120 + 38 * 31 + 200));
    // Volleys on rainStart, + 31, ...; the last wait: 30 to the bag check, then 120.
    const int lastVolley = rainStart + 37 * 31;
    EXPECT_EQ(f.update, lastVolley + 30 + 120);
    const auto circles = f.w.SpawnsOf<BF_AmElectricCircle>();
    std::map<int, int> perUpdate, perColumn;
    for (const auto& s : circles) {
      ++perUpdate[s.frame - f.start + 1];
      ++perColumn[int(s.x) / 16];
      EXPECT_EQ(s.y, 32.0f);
    }
    if (c.difficulty == 1) {
      ASSERT_EQ(circles.size(), 76u);
      std::map<int, int> wantUpdates;
      for (int v : Every(rainStart, 31, 38)) wantUpdates[v] = 2;
      EXPECT_EQ(perUpdate, wantUpdates);
      std::map<int, int> wantColumns;
      for (int col = 11; col <= 29; ++col) wantColumns[col] = 4;
      EXPECT_EQ(perColumn, wantColumns);
    } else {
      // On difficulty 0 each drawn column makes a circle only when rand() % 11 < 3.
      EXPECT_LT(circles.size(), 76u);
      for (const auto& [u, n] : perUpdate) EXPECT_LE(n, 2);
    }
  }
}

// Attack 2: "laser_eyes"; 96 updates later four lasers per eye at (eye x -+ 13, eye y - 4) aiming
// 0, 90, 180 and 270; switched on 60 updates later (when the eyes flash); turned 60 later at +-1
// degree a frame (+-0.5 on difficulty 0) for 300; removed with "close_eyes"; 120 frames; then
// three volleys of two EMPs at the arena's centre (320, 192), 30 apart (60), the volleys 151 apart
// (241); 120 frames; "open_eyes"; 120 frames; state 1.
TEST(MonsterXFight, Attack2LaserEyesThenEmpVolleys) {
  struct Case {
    int difficulty;
    float rate;
    int pairGap, volleyGap;
  } cases[] = {{1, 1.0f, 30, 151}, {0, 0.5f, 60, 241}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty);
    Fight f(c.difficulty);
    ASSERT_TRUE(f.body);
    f.Start(30);
    auto left = Eye(f.body->leftEye), right = Eye(f.body->rightEye);
    f.Step();
    EXPECT_EQ(left->eyeState, BF_Boss_MonsterXEye::kCharge1);
    EXPECT_EQ(right->eyeState, BF_Boss_MonsterXEye::kCharge1);
    for (int i = 0; i < 95; ++i) f.Step();
    EXPECT_TRUE(f.w.SpawnsOf<BF_AmLaser>().empty());
    f.Step();  // update 97
    const auto lasers = f.w.SpawnsOf<BF_AmLaser>();
    ASSERT_EQ(lasers.size(), 8u);
    const float wantX[] = {283, 283, 283, 283, 373, 373, 373, 373};
    const float wantAngle[] = {0, 90, 180, 270, 0, 90, 180, 270};
    for (size_t i = 0; i < 8; ++i) {
      EXPECT_EQ(lasers[i].x, wantX[i]);
      EXPECT_EQ(lasers[i].y, 196.0f);
      EXPECT_EQ(static_cast<BF_AmLaser*>(lasers[i].child.get())->aimAngle,
                wantAngle[i] + (f.update - 97) * 0.0f);
    }
    auto first = std::static_pointer_cast<BF_AmLaser>(lasers[0].child);
    for (int i = 0; i < 59; ++i) f.Step();
    EXPECT_EQ(first->firing, 0);
    f.Step();  // update 157
    EXPECT_EQ(first->firing, 1);
    EXPECT_EQ(left->animation, L"ls_monsterx_eyeflash_l");
    for (int i = 0; i < 60; ++i) f.Step();  // update 217
    EXPECT_EQ(std::abs(first->turnRate), c.rate);
    const float angle = first->aimAngle;
    f.Step();
    EXPECT_FLOAT_EQ(first->aimAngle - angle, first->turnRate);
    for (int i = 0; i < 298; ++i) f.Step();  // update 516
    EXPECT_TRUE(first->alive);
    f.Step();  // update 517
    for (const auto& s : lasers) EXPECT_FALSE(s.child->alive);
    EXPECT_EQ(left->eyeState, BF_Boss_MonsterXEye::kClosing);
    ASSERT_TRUE(f.RunToState(1, 1000));
    const int firstEmp = 517 + 120 + 2;
    std::vector<int> want;
    for (int v = 0; v < 3; ++v) {
      want.push_back(firstEmp + v * c.volleyGap);
      want.push_back(firstEmp + v * c.volleyGap + c.pairGap);
    }
    EXPECT_EQ(f.SpawnUpdates<BF_AmEMP>(), want);
    for (const auto& s : f.w.SpawnsOf<BF_AmEMP>()) {
      EXPECT_EQ(s.x, 320.0f);
      EXPECT_EQ(s.y, 192.0f);
    }
    const int lastEmp = want.back();
    // 36 finds no volley when the last wait ends; 39 acts in the next update; 120 more to 1.
    const int openEyes = lastEmp + (c.difficulty == 0 ? 180 : 120) + 1;
    EXPECT_EQ(f.update, openEyes + 120);
    EXPECT_EQ(left->eyeState, BF_Boss_MonsterXEye::kIdle);
    EXPECT_FALSE(left->closed) << "opened again: life above 500";
  }
}

// The first form ends on the hit that brings life to 500 or below, whatever its size: the eyes
// close, "HalfLife" is queued with "tBoot" once; later hits are accepted with 0 dealt. During the
// laser steps (32 to 34) the eyes are not told to close.
TEST(MonsterXForms, HalfLifeEndsTheFirstFormOnThatHit) {
  struct Case {
    int state;
    bool wantClose;
  } cases[] = {{16, true}, {32, false}, {33, false}, {34, false}, {35, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    Fight f(1);
    ASSERT_TRUE(f.body);
    f.Start(c.state);
    f.body->action = 500;  // the step keeps waiting
    f.body->life = 501;
    auto left = Eye(f.body->leftEye);
    int dealt = 0;
    EXPECT_TRUE(left->TakeDamage({}, 1, 0, true, 0, 1, 2, dealt));
    EXPECT_EQ(dealt, 1);
    EXPECT_EQ(f.body->life, 500);
    EXPECT_EQ(f.w.events, (std::vector<std::wstring>{L"HalfLife tBoot"}));
    EXPECT_EQ(left->eyeState,
              c.wantClose ? BF_Boss_MonsterXEye::kClosing : BF_Boss_MonsterXEye::kIdle);
    dealt = -1;
    int dealt2 = -1;
    EXPECT_TRUE(f.body->TakeDamage({}, 50, 0, true, 1, 1, 2, dealt2));
    EXPECT_EQ(dealt2, 0);
    EXPECT_EQ(f.body->life, 500);
    EXPECT_EQ(f.w.events.size(), 1u);
    EXPECT_FALSE(f.body->TakeDamage({}, 0, 0, true, 0, 1, 2, dealt)) << "0 is refused";
  }
}

// With the queue empty and life at most 500 the body queues "FormEnd" ("tBoot") and idles;
// "second_form" then plays attacks 3 and 4 with the life left.
TEST(MonsterXForms, FormEndThenSecondForm) {
  Fight f(1);
  ASSERT_TRUE(f.body);
  f.Start(1);
  f.body->attackQueue.clear();
  f.body->life = 480;
  f.Step();
  EXPECT_EQ(f.body->state, 0);
  EXPECT_EQ(f.w.events, (std::vector<std::wstring>{L"FormEnd tBoot"}));
  f.w.Run(50);
  EXPECT_EQ(f.body->state, 0);
  EXPECT_EQ(f.w.events.size(), 1u);

  f.body->Command(L"second_form", 0);
  EXPECT_EQ(f.body->secondForm, 1);
  EXPECT_EQ(f.body->state, 1);
  EXPECT_EQ(f.body->life, 480);
  auto left = Eye(f.body->leftEye);
  EXPECT_EQ(left->eyeState, BF_Boss_MonsterXEye::kOpening);
  f.Step();
  EXPECT_EQ(f.body->state, 100);
}

// The second form as a player reaches it: the shot that takes half the life lands on an eye while
// attack 1 waits for its launchers and paw cores, another attack still queued; the eyes close
// and the body's life stays where that hit left it whatever hits it later; attack 1 waits,
// without a timeout, until the player's shots have destroyed every launcher and core. With the
// half-life hit the body queues "HalfLifeLaunchers" (only where the room defines it: the trigger
// kind kBootIfDefined), then "HalfLife" ("tBoot"): the launchers are out to be shot; then attack 1
// and the queued attack play on, "FormEnd" comes once with the queue empty, and "second_form"
// starts attack 3 with the life left. Launchers and cores all shot before the half-life hit: the
// hit queues "HalfLife" alone.
TEST(MonsterXForms, ShotsClearAttack1sLaunchersAndTheSecondFormFollowsTheHalfLifeHit) {
  Fight f(1);
  ASSERT_TRUE(f.body);
  f.Start(20);
  f.body->attackQueue = {0};  // an attack still to come after this one
  ASSERT_TRUE(f.RunToState(22, 200));
  // A player's shots: a stand-in of the player's side with a contact attack (kind 1); cleared
  // hit memory makes it a new shot in the next frame.
  auto shootAt = [&f](const Entity& at, int damage) {
    auto shot = f.w.AddTarget(at.x, at.y);
    shot->attack.damage = damage;
    shot->attack.fourth = 1;
    return shot;
  };
  f.body->life = 503;
  auto left = Eye(f.body->leftEye);
  ASSERT_TRUE(left);
  auto first = shootAt(*left, 4);
  f.Step();
  first->attack.damage = 0;
  EXPECT_EQ(f.body->life, 499);
  EXPECT_EQ(f.w.events, (std::vector<std::wstring>{L"HalfLifeLaunchers tBootIfDefined",
                                                   L"HalfLife tBoot"}));
  f.w.Run(400);
  EXPECT_EQ(f.body->state, 22) << "no timeout while launchers or cores live";
  std::vector<std::shared_ptr<Entity>> turrets;
  for (const auto& s : f.w.SpawnsOf<BF_AmFishMissileBase>()) turrets.push_back(s.child);
  for (const auto& s : f.w.SpawnsOf<BF_AmPawcore>()) turrets.push_back(s.child);
  ASSERT_EQ(turrets.size(), 8u);
  for (const auto& turret : turrets) {
    auto shot = shootAt(*turret, 4);
    for (int i = 0; i < 60 && turret->alive; ++i) {
      shot->hitMemory.clear();
      f.Step();
    }
    shot->attack.damage = 0;
    ASSERT_FALSE(turret->alive) << "32 life, 4 a hit";
  }
  auto laterShot = shootAt(*left, 4);
  const int cleared = f.update;
  int formEnd = -1;
  for (int i = 0; i < 6000 && formEnd < 0; ++i) {
    laterShot->hitMemory.clear();
    f.Step();
    for (const auto& e : f.w.events) {
      if (e == L"FormEnd tBoot") formEnd = f.update;
    }
  }
  laterShot->attack.damage = 0;
  ASSERT_GT(formEnd, cleared) << "the first form's queue never ran out";
  EXPECT_EQ(f.body->life, 499) << "hits after the half-life hit do nothing";
  EXPECT_EQ(f.w.events, (std::vector<std::wstring>{L"HalfLifeLaunchers tBootIfDefined",
                                                   L"HalfLife tBoot", L"FormEnd tBoot"}));
  EXPECT_EQ(f.body->state, 0);
  f.body->Command(L"second_form", 0);
  f.Step();
  EXPECT_EQ(f.body->state, 100);
  EXPECT_EQ(f.body->secondForm, 1);
  EXPECT_EQ(f.body->life, 499);
}

// The other order: attack 1's launchers and paw cores are all destroyed first (attack 1 goes on to
// its rain), then the half-life hit lands: the body queues "HalfLife" alone, and nothing about
// launchers follows, to the form's end.
TEST(MonsterXForms, LaunchersShotBeforeTheHalfLifeHitAreNotAnnounced) {
  Fight f(1);
  ASSERT_TRUE(f.body);
  f.Start(20);
  f.body->attackQueue = {0};
  ASSERT_TRUE(f.RunToState(22, 200));
  for (const auto& s : f.w.SpawnsOf<BF_AmFishMissileBase>()) s.child->Remove();
  for (const auto& s : f.w.SpawnsOf<BF_AmPawcore>()) s.child->Remove();
  ASSERT_TRUE(f.RunToState(23, 10));
  int dealt = 0;
  f.body->TakeDamage({}, f.body->life - 499, 0.0f, true, 0, 1.0f, 2.0f, dealt);
  EXPECT_EQ(f.body->life, 499);
  for (int i = 0; i < 6000 && f.w.events.size() < 2; ++i) f.Step();
  EXPECT_EQ(f.w.events, (std::vector<std::wstring>{L"HalfLife tBoot", L"FormEnd tBoot"}));
}

// Attack 3: 60 frames; 11 angry dropped paws every 21 updates (31 on difficulty 0) within 64 px
// of the player, a final pair; then 40 punch volleys: 10 at the player every 21 (31), 30 ahead
// of it every 6 (on difficulty 0 15 every 11); 60 frames; state 1, attack 4 next.
TEST(MonsterXFight, Attack3AngryPawsThenNekoPunches) {
  struct Case {
    int difficulty;
    int paw, atTarget, ahead;
    int aheadCount;
  } cases[] = {{1, 21, 21, 6, 30}, {0, 31, 31, 11, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty);
    Fight f(c.difficulty);
    ASSERT_TRUE(f.body);
    f.body->Command(L"second_form", 0);
    f.start = f.w.frame;
    ASSERT_TRUE(f.RunToState(110, 2000));
    const int firstPaw = 63;
    EXPECT_EQ(f.SpawnUpdates<BF_AmMonsterXPawD>(), Every(firstPaw, c.paw, 11));
    const int pair = firstPaw + 11 * c.paw;
    EXPECT_EQ(f.SpawnUpdates<BF_AmMonsterXPaw>(), (std::vector<int>{pair, pair}));
    for (const auto& s : f.w.SpawnsOf<BF_AmMonsterXPawD>()) {
      EXPECT_TRUE(static_cast<BF_AmMonsterXPawD*>(s.child.get())->angry);
      EXPECT_GE(s.x, 250.0f - 64.0f);
      EXPECT_LE(s.x, 250.0f + 64.0f);
    }
    const int firstPunch = pair + c.paw + 2;
    std::vector<int> want = Every(firstPunch, c.atTarget, 10);
    const std::vector<int> ahead = Every(want.back() + c.atTarget, c.ahead, c.aheadCount);
    want.insert(want.end(), ahead.begin(), ahead.end());
    const auto punches = f.w.SpawnsOf<BF_AmNekoPunch>();
    EXPECT_EQ(f.SpawnUpdates<BF_AmNekoPunch>(), want);
    ASSERT_EQ(punches.size(), want.size());
    for (size_t i = 0; i < 10; ++i) {
      EXPECT_EQ(punches[i].x, 250.0f);
      EXPECT_EQ(punches[i].y, 304.0f) << "clamped one tile above the bottom row";
    }
    for (size_t i = 10; i < punches.size(); ++i) {
      // The player stands (vx 0): led by -160 .. 16 px.
      EXPECT_GE(punches[i].x, 250.0f - 160.0f);
      EXPECT_LE(punches[i].x, 250.0f + 16.0f);
      EXPECT_GE(punches[i].y, 328.0f - 80.0f);
      EXPECT_LE(punches[i].y, 304.0f);
    }
    // The last punch's wait (5, 10 on difficulty 0), the step finding no volley, 60 frames,
    // state 1, then attack 4.
    EXPECT_EQ(f.update, want.back() + (c.ahead - 1) + 1 + 60 + 1);
  }
}

// Attack 4: three wave emitters over the player, 121 updates apart, each with "BF_Cat"; then six
// big-missile volleys: five single missiles 61 apart, the last two waits 120, the last volley a
// spread of 4 columns; once every missile has gone, 60 frames, state 1.
TEST(MonsterXFight, Attack4SoundWavesThenBigMissiles) {
  Fight f(1);
  ASSERT_TRUE(f.body);
  f.body->Command(L"second_form", 0);
  f.body->attackQueue.pop_front();  // attack 4 first
  f.start = f.w.frame;
  f.Step();
  EXPECT_EQ(f.body->state, 110);
  // Emitters on updates 3, 124, 245; the missile volleys from 245 + 121 + 2.
  ASSERT_TRUE(f.RunToState(116, 2000));
  EXPECT_EQ(f.SpawnUpdates<BF_AmSoundWaveBase>(), Every(3, 121, 3));
  EXPECT_EQ(f.w.SoundFrames(L"BF_Cat", f.body.get()).size(), 3u);
  for (const auto& s : f.w.SpawnsOf<BF_AmSoundWaveBase>()) {
    EXPECT_EQ(s.x, 256.0f) << "clamped to (10 + 6) * 16";
    EXPECT_EQ(s.y, 64.0f);
    EXPECT_EQ(s.child->owner.lock(), f.body);
  }
  const int v1 = 245 + 121 + 2;
  const std::vector<int> volleys = {v1, v1 + 61, v1 + 122, v1 + 183, v1 + 244, v1 + 244 + 121};
  std::vector<int> want(volleys.begin(), volleys.end() - 1);
  for (int i = 0; i < 4; ++i) want.push_back(volleys.back());
  EXPECT_EQ(f.SpawnUpdates<BF_AmFishMissileBig>(), want);
  EXPECT_EQ(f.update, volleys.back() + 121);
  std::vector<int> spreadColumns;
  for (const auto& s : f.w.SpawnsOf<BF_AmFishMissileBig>()) {
    EXPECT_EQ(s.y, 80.0f);
    EXPECT_EQ(s.child->direction, s.x > kCentreX ? 3 : 2);
    if (s.frame - f.start + 1 == volleys.back()) spreadColumns.push_back(int(s.x) / 16);
  }
  ASSERT_EQ(spreadColumns.size(), 4u);
  for (size_t i = 1; i < 4; ++i) EXPECT_GT(spreadColumns[i], spreadColumns[i - 1] + 1);
  // Waits in 116 while a missile flies; once all have gone, 60 frames and state 1.
  for (const auto& s : f.w.SpawnsOf<BF_AmFishMissileBig>()) s.child->Remove();
  f.Step();
  f.Step();
  EXPECT_EQ(f.body->state, 117);
  ASSERT_TRUE(f.RunToState(1, 61));
  EXPECT_EQ(f.body->state, 1);
}

// The second form's finishing blow sets life to exactly 0, idles the body, shows the eyes closed
// and removes the listed projectiles; "BossDown tDeath" comes once; later hits are refused: no
// hurt sound, no shaking eye, no number, life stays 0. Removing the body removes the eyes.
TEST(MonsterXForms, FinishingBlowAndAfter) {
  Fight f(1);
  ASSERT_TRUE(f.body);
  f.body->Command(L"fight", 0);  // shows the eyes
  f.body->Command(L"second_form", 0);
  f.body->attackQueue.pop_front();
  f.start = f.w.frame;
  ASSERT_TRUE(f.RunToState(112, 10));  // the first emitter is out
  ASSERT_EQ(f.body->soundWaveBases.size(), 1u);
  auto emitter = f.body->soundWaveBases[0].lock();
  ASSERT_TRUE(emitter);
  f.w.Run(40);
  f.body->life = 7;
  auto right = Eye(f.body->rightEye);
  auto left = Eye(f.body->leftEye);
  f.w.Run(40);  // let the opening end
  int dealt = 0;
  EXPECT_TRUE(right->TakeDamage({}, 30, 0, true, 0, 1, 2, dealt));
  EXPECT_EQ(dealt, 30);
  EXPECT_EQ(f.body->life, 0);
  EXPECT_EQ(f.body->state, 0);
  EXPECT_EQ(right->frame, 0);
  EXPECT_EQ(left->frame, 0);
  EXPECT_FALSE(emitter->alive);
  f.w.Run(3);
  EXPECT_EQ(std::count(f.w.events.begin(), f.w.events.end(), L"BossDown tDeath"), 1);
  const size_t numbers = f.w.numbers.size();
  const size_t hurts = f.w.SoundFrames(L"BF_054_enemy_hurt_cool").size();
  EXPECT_FALSE(left->TakeDamage({}, 12, 0, true, 1, 1, 2, dealt));
  EXPECT_EQ(f.body->life, 0);
  EXPECT_EQ(left->hurtTimer, 0);
  EXPECT_EQ(f.w.numbers.size(), numbers);
  EXPECT_EQ(f.w.SoundFrames(L"BF_054_enemy_hurt_cool").size(), hurts);
  f.w.Run(3);
  EXPECT_EQ(std::count(f.w.events.begin(), f.w.events.end(), L"BossDown tDeath"), 1);

  f.body->Remove();
  EXPECT_FALSE(left->alive);
  EXPECT_FALSE(right->alive);
}

// Broken arenas write one line and the fight runs: every attack comes back to state 1 in a
// bounded number of frames. Steps the scripts have no table for idle the body; "fight" resumes.
TEST(MonsterXBadInput, BrokenArenasStillFightToTheEnd) {
  const wchar_t* args[] = {L"10 x 5 20", L"", L"0 3 0 1", L"10 11 5 20", L"10 10 20 5"};
  for (const wchar_t* arg : args) {
    SCOPED_TRACE(win32::WideToUtf8(arg));
    // The laser part of attack 2 (states 30 to 33) waits on fixed timers only; its lasers at a
    // broken arena shine off the map (8000 px of blades each), so it starts at state 34 here.
    for (int attack : {10, 20, 34, 100, 110}) {
      SCOPED_TRACE(attack);
      Fight f(1);
      f.body.reset();
      testing::internal::CaptureStderr();
      f.body = PlaceBoss(f.w, arg);
      const std::string log = testing::internal::GetCapturedStderr();
      ASSERT_TRUE(f.body);
      EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
      EXPECT_NE(log.find("BF_boss_monsterx"), std::string::npos) << log;
      f.Start(attack);
      bool back = false;
      for (int i = 0; i < 5000 && !back; ++i) {
        f.Step();
        // Attacks that wait for their projectiles to go: take them out.
        if (f.body->state == 22 || f.body->state == 116) {
          for (auto* list : {&f.body->missileBases, &f.body->pawCores, &f.body->bigMissiles}) {
            for (const auto& e : *list) {
              if (auto p = e.lock()) p->Remove();
            }
          }
        }
        back = f.body->state == 1;
      }
      EXPECT_TRUE(back);
    }
  }
}

TEST(MonsterXBadInput, UnknownStepsIdleAndFightResumes) {
  for (int step : {999, -1, 50}) {
    SCOPED_TRACE(step);
    Fight f(1);
    ASSERT_TRUE(f.body);
    f.Start();
    f.body->SetAction(step, 0);
    f.w.Run(30);
    EXPECT_EQ(f.body->state, step);
    EXPECT_TRUE(f.w.spawns.size() <= 2u) << "nothing but the eyes";
    f.body->Command(L"fight", 0);
    f.Step();
    EXPECT_EQ(f.body->state, 10);
  }
}

// With the sparse table of the editor's preview (no nearest-entity search, no events, no
// numbers, no difficulty) the body is placed and steps every attack: it stays within the map,
// takes each hit in full with its sound, and shows no number and raises no event.
TEST(MonsterXBadInput, SparseTable) {
  Fight f(1);
  f.w.UsePreviewTable();
  f.body.reset();
  f.body = PlaceBoss(f.w);
  ASSERT_TRUE(f.body);
  const int life = f.body->life;
  int hits = 0;
  for (int attack : {10, 20, 30, 100, 110}) {
    SCOPED_TRACE(attack);
    f.body->Command(L"fight", 0);
    f.body->SetAction(attack, 0);
    for (int i = 0; i < 250; ++i) f.w.Step();
    EXPECT_TRUE(f.body->alive);
    EXPECT_TRUE(std::isfinite(f.body->x) && std::isfinite(f.body->y));
    EXPECT_GE(f.body->x, 0.0f);
    EXPECT_LE(f.body->x, float(f.w.width * 16));
    int dealt = 0;
    EXPECT_TRUE(f.body->TakeDamage({}, 5, 0, true, 0, 1, 2, dealt));
    EXPECT_EQ(dealt, 5);
    ++hits;
    EXPECT_EQ(f.body->life, life - 5 * hits);
  }
  EXPECT_EQ(f.w.SoundFrames(L"BF_054_enemy_hurt_cool").size(), 5u);
  EXPECT_TRUE(f.w.numbers.empty());
  EXPECT_TRUE(f.w.events.empty());
}

// The spread: never more columns than the range holds, neighbours apart when asked, bounded.
TEST(MonsterXSpread, ColumnsFitTheRange) {
  struct Case {
    int left, right, n;
    bool apart;
    size_t want;
  } cases[] = {{10, 30, 4, true, 4}, {10, 12, 4, true, 2}, {10, 10, 4, true, 1},
               {10, 9, 4, true, 0},  {11, 29, 4, false, 4}, {11, 12, 4, false, 2},
               {0, 3, 4, true, 2},   {1, 0, 4, false, 0}};
  win32::CrtSrand(5);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.left) + ".." + std::to_string(c.right));
    for (int round = 0; round < 50; ++round) {
      const std::vector<int> cols = BF_Boss_MonsterX::SpreadColumns(c.left, c.right, c.n, c.apart);
      ASSERT_EQ(cols.size(), c.want);
      for (size_t i = 0; i < cols.size(); ++i) {
        EXPECT_GE(cols[i], c.left);
        EXPECT_LE(cols[i], c.right);
        if (i > 0) {
          EXPECT_GT(cols[i], cols[i - 1] + (c.apart ? 1 : 0));
        }
      }
    }
  }
}
