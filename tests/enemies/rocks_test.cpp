// Rolling rocks and their spawner on the small stage: friction and rest, the wall's half-speed
// return, the slope push and its limit, the attack only while moving, breaking by side, and the
// spawner's periods, records and independence. Also this family's runs with the editor's
// preview table and with children gone before their owners.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "entity/enemies/roll_rocks.h"
#include "entity/enemies/sand_enemies.h"
#include "entity/enemies/soaps.h"
#include "entity/framework/effects/pickups.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/pe_spark.h"
#include "platform/win32/crt_rand.h"
#include "platform/win32/text.h"
#include "tests/enemies/walkers_fixture.h"

using namespace walkers;

namespace {

constexpr float kGravity = 0.140625f;
constexpr float kLimit = 2.498046875f;

std::shared_ptr<BF_Enemy_RollRock> PlaceRock(EnemyWorld& w, int column, int row, bool lr = false) {
  return w.Place<BF_Enemy_RollRock>(L"BF_enemy_rollrock", column, row, lr);
}

std::vector<std::shared_ptr<BF_Enemy_RollRock>> Rocks(const EnemyWorld& w) {
  std::vector<std::shared_ptr<BF_Enemy_RollRock>> out;
  for (const auto& s : w.SpawnsOf<BF_Enemy_RollRock>()) {
    out.push_back(std::static_pointer_cast<BF_Enemy_RollRock>(s.child));
  }
  return out;
}

}  // namespace

// On flat ground the speed is divided by 1.005 every frame and set to 0 once below 0.01; the
// attack is armed only while it moves at 0.2 px per frame or more, and a resting rock does not
// hurt a target beside it.
TEST(RollRock, FrictionOnFlatGroundAndARestingRockIsHarmless) {
  EnemyWorld w(kHall);
  auto rock = PlaceRock(w, 5, 10, true);
  w.Run(10);
  ASSERT_TRUE(rock->collision.blockedBottom);
  rock->vx = 1.0f;
  float vx = 1.0f;
  int stoppedAt = -1;
  for (int k = 1; k <= 1000 && stoppedAt < 0; ++k) {
    w.Step();
    if (std::fabs(vx) < 0.01f) vx = 0.0f;
    vx = vx / 1.005f;
    ASSERT_EQ(rock->vx, vx) << k;
    ASSERT_EQ(rock->attackArmed, vx >= 0.2f ? 1 : 0) << k;
    ASSERT_EQ(rock->direction, vx > 0.0f ? 1 : 0) << k;
    ASSERT_EQ(rock->animationSpeed, 2.0f * vx / kLimit) << k;
    if (vx == 0.0f) stoppedAt = k;
  }
  // 1 / 1.005^k first falls below 0.01 at k = 924; the next frame stops it.
  EXPECT_EQ(stoppedAt, 925);
  EXPECT_EQ(rock->animation, L"ls_rollrock_l");
  auto t = w.AddTarget(rock->x + 10.0f, rock->y);
  w.Run(70);
  EXPECT_TRUE(t->hits.empty());
}

// Moving, it hits what it runs into with its six values (2, 0 degrees facing right, flag 0,
// 0, strength 2.0, 30.0) and throws sparks both ways.
TEST(RollRock, HitsWhileMovingWithSparks) {
  EnemyWorld w(kHall);
  auto rock = PlaceRock(w, 5, 10, true);
  w.Run(10);
  rock->vx = 1.5f;
  auto t = w.AddTarget(rock->x + 30.0f, rock->y);
  for (int i = 0; i < 40 && t->hits.empty(); ++i) w.Step();
  ASSERT_EQ(t->hits.size(), 1u);
  const TestTarget::Hit& h = t->hits[0];
  EXPECT_EQ(h.damage, 2);
  EXPECT_EQ(h.angle, 0.0f);
  EXPECT_FALSE(h.flag);
  EXPECT_EQ(h.fourth, 0);
  EXPECT_EQ(h.strength, 2.0f);
  EXPECT_EQ(h.sixth, 30.0f);
  const size_t sparks = w.SpawnsOf<PeSpark>().size();
  EXPECT_GE(sparks, 1u);
  EXPECT_LE(sparks, 5u);
  rock->direction = 0;
  EXPECT_EQ(Attack(*rock).angle, 180.0f);
}

// Flying into the right wall at 2.0 (no ground, no friction) it comes back at 1.0 the frame after
// the wall stops it.
TEST(RollRock, AWallReturnsItAtHalfSpeed) {
  EnemyWorld w(kHall);
  auto rock = PlaceRock(w, 27, 3, true);  // (440, 56)
  w.Step();
  rock->vx = 2.0f;
  rock->lastVx = 2.0f;
  bool met = false;
  for (int i = 0; i < 20 && !met; ++i) {
    w.Step();
    met = rock->collision.blockedRight;
    if (!met) {
      ASSERT_EQ(rock->lastVx, 2.0f);
    }
  }
  ASSERT_TRUE(met);
  w.Step();
  EXPECT_EQ(rock->vx, -1.0f);
  EXPECT_EQ(rock->direction, 0);
  EXPECT_EQ(rock->animation, L"ls_rollrock_l");
}

// The push of each ground kind for acceleration a: gentle slopes down to the right 0.5 a, steep
// ones 0.70710677 a, down to the left the same negative, anything else 0.
TEST(RollRock, SlopePushByGroundKind) {
  BF_Enemy_RollRock rock;
  const float a = kGravity;
  struct Case {
    int kind;
    float push;
  } cases[] = {{7, 0.5f * a},   {8, 0.5f * a},   {23, 0.5f * a},  {24, 0.5f * a},
               {13, 0.70710677f * a}, {29, 0.70710677f * a},
               {9, -0.5f * a},  {10, -0.5f * a}, {25, -0.5f * a}, {26, -0.5f * a},
               {14, -0.70710677f * a}, {30, -0.70710677f * a},
               {0, 0.0f}, {2, 0.0f}, {3, 0.0f}, {11, 0.0f}, {12, 0.0f}, {27, 0.0f}};
  for (const Case& c : cases) EXPECT_EQ(rock.SlopePush(c.kind, a), c.push) << c.kind;
  EXPECT_EQ(rock.SlopePush(13, 0.0703125f), 0.70710677f * 0.0703125f);
}

// Down a steep slope it gains 0.70710677 x 0.140625 px per frame per frame (after the friction)
// in every frame it starts on the slope; a push that would reach 2.498046875 is not given: from
// 2.3 it goes on to 2.3 / 1.005 + 0.099437... , from 2.45 only to 2.45 / 1.005. Mirrored, the
// same to the left.
TEST(RollRock, SteepSlopeAcceleratesUpToTheFallLimit) {
  for (bool right : {true, false}) {
    SCOPED_TRACE(right ? "down to the right" : "down to the left");
    const float sign = right ? 1.0f : -1.0f;
    const float push = sign * 0.70710677f * kGravity;
    // A staircase of steep slope cells, solid underneath, from the top corner down.
    std::vector<std::string> rows(26, std::string(30, '.'));
    auto stage = [&](EnemyWorld& w) {
      for (int i = 0; i < 24; ++i) {
        const int c = right ? 2 + i : 27 - i;
        w.layer.tileGrid[size_t(i + 1) * 30 + c] = right ? 13 : 14;
        for (int r = i + 2; r < 26; ++r) w.layer.tileGrid[size_t(r) * 30 + c] = 2;
      }
      return PlaceRock(w, right ? 2 : 27, 0, right);
    };
    for (float start : {0.0f, 2.3f, 2.45f}) {
      SCOPED_TRACE(start);
      EnemyWorld w(rows);
      auto rock = stage(w);
      auto onSlope = [&] {
        return rock->collision.blockedBottom && rock->collision.groundKind == (right ? 13 : 14);
      };
      for (int k = 0; k < 40 && !onSlope(); ++k) w.Step();
      ASSERT_TRUE(onSlope());
      if (start > 0.0f) {
        rock->vx = sign * start;
        w.Step();
        const float braked = sign * start / 1.005f;
        EXPECT_EQ(rock->lastVx, start < 2.4f ? braked + push : braked);
        continue;
      }
      int slopeFrames = 0;
      for (int k = 0; k < 120; ++k) {
        const bool slope = onSlope();
        float vx = rock->vx;
        w.Step();
        if (slope) {
          if (std::fabs(vx) < 0.01f) vx = 0.0f;
          vx = vx / 1.005f;
          ASSERT_EQ(rock->lastVx, vx + push) << k;
          ++slopeFrames;
        }
        ASSERT_LT(std::fabs(rock->lastVx), kLimit);
      }
      EXPECT_GT(slopeFrames, 20);
    }
  }
}

// The side of the kill decides the crash sound: a player, or anything a living player owns, makes
// "BF_071_little_crash"; another enemy's attack breaks it silently. The first hit sounds "BF_104";
// the break leaves 4 puffs and no pick-up.
TEST(RollRock, BreakingSoundsOnlyForThePlayersSide) {
  struct Case {
    const char* name;
    int attackerGroup;
    int ownerGroup;  // -1: no owner
    bool crash;
  } cases[] = {{"player", kGroupPlayer, -1, true},
               {"player's shot", kGroupEffect, kGroupPlayer, true},
               {"enemy", kGroupEnemy, -1, false},
               {"enemy's shot", kGroupPlayer, kGroupEnemy, false},
               {"nobody", -1, -1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnemyWorld w(kHall);
    auto rock = PlaceRock(w, 5, 10);
    w.Step();
    std::shared_ptr<Entity> owner, attacker;
    if (c.ownerGroup >= 0) owner = std::make_shared<Entity>(c.ownerGroup);
    if (c.attackerGroup >= 0) {
      attacker = std::make_shared<Entity>(c.attackerGroup);
      attacker->owner = owner;
    }
    int dealt = 0;
    ASSERT_TRUE(rock->TakeDamage(attacker, 1, 0.0f, true, 0, 0.0f, 2.0f, dealt));
    EXPECT_EQ(rock->life, 1);
    EXPECT_EQ(w.SoundFrames(L"BF_104").size(), 1u);
    EXPECT_EQ(rock->hurtTimer, 30);
    ASSERT_TRUE(rock->TakeDamage(attacker, 1, 0.0f, true, 0, 0.0f, 2.0f, dealt));
    EXPECT_EQ(rock->alive, 0);
    EXPECT_EQ(rock->life, 0);
    EXPECT_EQ(w.SoundFrames(L"BF_071_little_crash").size(), c.crash ? 1u : 0u);
    EXPECT_EQ(w.SpawnsOf<BF_PeSmoke>().size(), 4u);
    EXPECT_TRUE(w.SpawnsOf<BF_Exp>().empty());
    EXPECT_TRUE(w.SpawnsOf<BF_Heart>().empty());
    EXPECT_EQ(w.numbers.size(), 2u);
  }
  // An owner gone: the attacker's own group counts.
  EnemyWorld w(kHall);
  auto rock = PlaceRock(w, 5, 10);
  auto shot = std::make_shared<Entity>(kGroupPlayer);
  shot->owner = std::make_shared<Entity>(kGroupEnemy);  // freed at once
  int dealt = 0;
  rock->TakeDamage(shot, 5, 0.0f, true, 0, 0.0f, 2.0f, dealt);
  EXPECT_EQ(w.SoundFrames(L"BF_071_little_crash").size(), 1u);
  EXPECT_FALSE(rock->TakeDamage(shot, 0, 0.0f, true, 0, 0.0f, 2.0f, dealt));
}

// ---- Spawner ----------------------------------------------------------------------------------

// A placed spawner counts down rand() % 60 and then releases a rock every rand() % 201 + 200
// frames at its own position, as its child, carrying its event name and all 18 flags; a hit on
// a rock raises the spawner's event on the spawner's trigger. Removing the spawner leaves the
// rocks rolling.
TEST(RollRockBase, ReleasesRocksThatCarryItsEvent) {
  for (uint32_t seed : {3u, 11u}) {
    SCOPED_TRACE(seed);
    win32::CrtSrand(seed);
    win32::CrtRandom draws(seed);
    EnemyWorld w(kHall);
    EntityLoad record;
    record.name = L"BF_enemy_rollrockbase";
    record.x = 10;
    record.y = 2;
    record.event = L"RockFall";
    record.eid = L"quarry";
    record.flags[kFlagTHurt] = 1;
    record.flags[kFlagTCrush] = 1;
    record.flags[kFlagSave] = 1;
    record.flags[kFlagLr] = 1;
    auto base = std::dynamic_pointer_cast<BF_Enemy_RollRockBase>(
        w.res.CreateEntityFromRecord(record, &w.layer, &w.Layer()));
    ASSERT_TRUE(base);
    EXPECT_EQ(base->group, kGroupObject);
    EXPECT_EQ(base->sheet, L"");
    EXPECT_EQ(base->actionLimit, 400);
    const int first = std::max(1, draws.Next() % 60);
    const int period1 = draws.Next() % 201 + 200;
    const int period2 = draws.Next() % 201 + 200;
    std::vector<int> releases;
    for (int u = 1; u <= first + period1 + period2; ++u) {
      const size_t before = Rocks(w).size();
      w.Step();
      if (Rocks(w).size() > before) releases.push_back(u);
    }
    EXPECT_EQ(releases, (std::vector<int>{first, first + period1, first + period1 + period2}));
    const auto spawned = w.SpawnsOf<BF_Enemy_RollRock>();
    for (const auto& s : spawned) {
      EXPECT_EQ(s.parent.lock(), base);
      EXPECT_EQ(s.x, 168.0f);
      EXPECT_EQ(s.y, 40.0f);
      EXPECT_EQ(s.child->prevX, s.x);
      EXPECT_EQ(s.child->load.event, L"RockFall");
      EXPECT_TRUE(EntityLoad::FlagsEqual(s.child->load, record));
      EXPECT_EQ(s.child->load.eid, L"");
    }
    // A player's hit on the first rock runs the event on the spawner's hurt trigger.
    auto rock = Rocks(w)[0];
    EXPECT_TRUE(w.events.empty());
    rock->vx = 2.0f;  // away from the others, which rest where they fell
    w.Run(30);
    auto t = w.AddTarget(rock->x, rock->y);
    t->attack.damage = 1;
    w.Step();
    EXPECT_EQ(rock->life, 1);
    EXPECT_EQ(w.events, std::vector<std::wstring>{L"RockFall tHurt"});
    // The spawner goes; its rocks roll on.
    base->Remove();
    auto last = Rocks(w).back();
    last->vx = 1.0f;
    const float x = last->x;
    w.Run(5);
    EXPECT_EQ(base->alive, 0);
    EXPECT_EQ(last->alive, 1);
    EXPECT_GT(last->x, x);
  }
}

// A countdown already at 0 releases at the next update. A spawner that never received SetAction
// keeps the limit 60: the period rand() % (60 - 199) + 200 takes C's remainder of a negative
// modulus, rand() % 139 + 200, 200 .. 338 frames.
TEST(RollRockBase, ZeroCountdownAndTheUnplacedPeriod) {
  EnemyWorld w(kHall);
  auto base = w.Place<BF_Enemy_RollRockBase>(L"BF_enemy_rollrockbase", 8, 2);
  base->action = 0;
  w.Step();
  EXPECT_EQ(Rocks(w).size(), 1u);
  EXPECT_GE(base->action, 200);
  EXPECT_LE(base->action, 400);

  std::shared_ptr<Entity> made;
  BfEntityRegistry().Create(L"BF_enemy_rollrockbase", made);
  auto loose = std::dynamic_pointer_cast<BF_Enemy_RollRockBase>(made);
  ASSERT_TRUE(loose);
  EXPECT_EQ(loose->actionLimit, 60);
  EXPECT_GE(loose->action, 0);
  EXPECT_LT(loose->action, 60);
  win32::CrtSrand(21);
  win32::CrtRandom draws(21);
  int low = 1000, high = 0;
  for (int i = 0; i < 400; ++i) {
    loose->action = 0;
    loose->Update();  // no table: nothing is added, the period is drawn all the same
    const int d = draws.Next();
    ASSERT_EQ(loose->action, d % 139 + 200) << i;
    low = std::min(low, loose->action);
    high = std::max(high, loose->action);
  }
  EXPECT_GE(low, 200);
  EXPECT_LE(high, 338);
  EXPECT_GT(high, 320);
  loose->SetAction(0, 1);
  EXPECT_EQ(loose->actionLimit, 400);
  EXPECT_EQ(loose->direction, 0);  // the facing is not kept
}

// ---- This family with broken or missing input -------------------------------------------------

// The editor's preview table (no targets, numbers or quakes): every key of this family runs 600
// frames, takes a hit at frame 200 where it can, and stays finite.
TEST(SandSoapRockBadInput, PreviewTableRunsEveryKey) {
  const wchar_t* const keys[] = {L"BF_enemy_soapa",      L"BF_enemy_soapb",
                                 L"BF_enemy_soapc",      L"BF_puububble_soapa",
                                 L"BF_puububble_soapb",  L"BF_puububble_soapc",
                                 L"BF_enemy_sanddragon", L"BF_enemy_sandbeetle",
                                 L"BF_enemy_sandcroc",   L"BF_enemy_rollrock",
                                 L"BF_enemy_rollrockbase"};
  // clang-format off
  const std::vector<std::string> room = {
      "####################",
      "#..................#",
      "#..................#",
      "#..................#",
      "#..................#",
      "#..................#",
      "#.......~~~~.......#",
      "####################",
  };
  // clang-format on
  for (const wchar_t* key : keys) {
    SCOPED_TRACE(win32::WideToUtf8(key));
    EnemyWorld w(room);
    w.UsePreviewTable();
    auto e = w.Place(key, 4, 5);
    ASSERT_TRUE(e);
    w.AddTarget(e->x + 16, e->y);
    for (int i = 0; i < 600; ++i) {
      if (i == 200) {
        int dealt = 0;
        e->TakeDamage({}, 1, 225.0f, true, 0, 1.0f, 2.0f, dealt);
      }
      w.Step();
      ASSERT_TRUE(std::isfinite(e->x) && std::isfinite(e->y) && std::isfinite(e->vx) &&
                  std::isfinite(e->vy))
          << i;
    }
    for (const auto& s : w.spawns) {
      ASSERT_TRUE(std::isfinite(s.child->x) && std::isfinite(s.child->y));
    }
    EXPECT_TRUE(w.numbers.empty());
  }
}
