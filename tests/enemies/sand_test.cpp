// The sand enemies on the small stage: the sand dragon's rise, volley, sinking and cooldown, its
// hanging form, its blink and refusals, its shot; the sand beetle's start rule and flight; the
// sandcroc's bite, exposure, sinking and armour.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "entity/enemies/pignons.h"
#include "entity/enemies/sand_enemies.h"
#include "entity/framework/effects/pickups.h"
#include "platform/win32/crt_rand.h"
#include "tests/enemies/walkers_fixture.h"

using namespace walkers;

namespace {

std::shared_ptr<BF_Enemy_SandDragon> PlaceDragon(EnemyWorld& w, int column, int row,
                                                 const wchar_t* arg = L"") {
  EntityLoad record;
  record.name = L"BF_enemy_sanddragon";
  record.x = column;
  record.y = row;
  record.arg = arg;
  return std::dynamic_pointer_cast<BF_Enemy_SandDragon>(
      w.res.CreateEntityFromRecord(record, &w.layer, &w.Layer()));
}

// A closed hall 40 cells wide and 12 high: inside x 16 .. 624, y 16 .. 176.
std::vector<std::string> WideHall() {
  std::vector<std::string> rows;
  rows.push_back(std::string(40, '#'));
  for (int r = 0; r < 10; ++r) rows.push_back("#" + std::string(38, '.') + "#");
  rows.push_back(std::string(40, '#'));
  return rows;
}

std::vector<std::shared_ptr<BF_Enemy_SandDragonBlade>> Blades(const EnemyWorld& w) {
  std::vector<std::shared_ptr<BF_Enemy_SandDragonBlade>> out;
  for (const auto& s : w.SpawnsOf<BF_Enemy_SandDragonBlade>()) {
    out.push_back(std::static_pointer_cast<BF_Enemy_SandDragonBlade>(s.child));
  }
  return out;
}

}  // namespace

// ---- Sand dragon ------------------------------------------------------------------------------

// Placed at (232, 152): buried at y 168, out at y 148, the sand spray at y 160. A visible target
// 100 px to its right wakes it on its first update; it rises 1.25 px a frame for 16 updates
// (spray shown), fires its 2 to 4 shots (rand() % 3 + 2) in updates 17, 27, ... at 1 px per
// frame toward the target from 8 px ahead, sinks 60 updates after the last shot (16 updates, the
// spray shown again) and wakes again after its 120-update cooldown.
TEST(SandDragon, RisesFiresAVolleySinksAndWaits) {
  for (uint32_t seed : {1u, 2u, 3u, 9u}) {
    SCOPED_TRACE(seed);
    win32::CrtSrand(seed);
    const int shots = win32::CrtRandom(seed).Next() % 3 + 2;
    EnemyWorld w(kHall);
    AllTargetsVisible(w);
    auto d = PlaceDragon(w, 14, 9);
    auto sand = d->sand.lock();
    ASSERT_TRUE(sand);
    EXPECT_EQ(sand->x, 232.0f);
    EXPECT_EQ(sand->y, 160.0f);
    EXPECT_EQ(sand->animation, L"ls_sanddragon_sand");
    EXPECT_EQ(d->hiddenY, 168.0f);
    EXPECT_EQ(d->shownY, 148.0f);
    w.AddTarget(332.0f, 152.0f);
    const int last = 17 + 10 * (shots - 1);  // the update of the last shot
    const int sunk = last + 76;              // buried again
    std::vector<int> shotUpdates;
    for (int u = 1; u <= sunk + 120; ++u) {
      w.Step();
      SCOPED_TRACE(u);
      if (u == 1) {
        ASSERT_EQ(d->y, 168.0f);
        ASSERT_TRUE(d->active);
        ASSERT_EQ(d->direction, 1);
        ASSERT_EQ(d->shotsLeft, shots);
      } else if (u <= 17) {
        ASSERT_EQ(d->y, 168.0f - 1.25f * float(u - 1));
        ASSERT_EQ(sand->sheet, L"BF_BrackenfellMod");
        ASSERT_EQ(d->frame, u == 17 ? 0 : 1);
      } else if (u <= last + 60) {
        ASSERT_EQ(d->y, 148.0f);
        ASSERT_EQ(sand->sheet, L"");
      } else if (u <= sunk) {
        ASSERT_EQ(d->y, 148.0f + 1.25f * float(u - last - 60));
        ASSERT_EQ(sand->sheet, u == sunk ? L"" : L"BF_BrackenfellMod");
        ASSERT_EQ(d->buried, u == sunk);
      } else {
        ASSERT_EQ(d->y, 168.0f);
        ASSERT_EQ(d->buried, true);
        ASSERT_EQ(d->cooldown, sunk + 120 - u);
      }
      if (Blades(w).size() > shotUpdates.size()) shotUpdates.push_back(u);
    }
    w.Step();
    EXPECT_TRUE(d->active);
    std::vector<int> want;
    for (int k = 0; k < shots; ++k) want.push_back(17 + 10 * k);
    EXPECT_EQ(shotUpdates, want);
    EXPECT_EQ(w.SoundFrames(L"BF_sea_enemy_shot1").size(), size_t(shots));
    EXPECT_EQ(w.SoundFrames(L"BF_sea_enemy_disappear"), std::vector<int>{last + 60 - 1});
    // Awake again in the update after its cooldown ran out.
    EXPECT_EQ(w.SoundFrames(L"BF_sea_enemy_appear"), (std::vector<int>{0, sunk + 121 - 1}));
    const auto blades = Blades(w);
    ASSERT_EQ(blades.size(), size_t(shots));
    const float ux = 100.0f / std::sqrt(10000.0f + 16.0f), uy = 4.0f / std::sqrt(10016.0f);
    const auto spawned = w.SpawnsOf<BF_Enemy_SandDragonBlade>();
    for (const auto& s : spawned) {
      EXPECT_EQ(s.parent.lock(), d);
      EXPECT_EQ(s.x, 240.0f);
      EXPECT_EQ(s.y, 148.0f);
      EXPECT_FLOAT_EQ(s.vx, ux);
      EXPECT_FLOAT_EQ(s.vy, uy);
    }
  }
}

// A target out of range (more than 128 px away on either axis) or out of sight leaves it buried;
// one that vanishes between the first two shots ends the volley: it stays out for 120 updates
// (the firing frame 2 kept for the first 10) and then sinks.
TEST(SandDragon, TargetRangeAndLingering) {
  struct Case {
    float dx, dy;
    bool wakes;
  } cases[] = {{128, 0, true}, {128.5f, 0, false}, {-128, -128, true}, {0, -128.5f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << " " << c.dy);
    EnemyWorld w(kHall);
    AllTargetsVisible(w);
    auto d = PlaceDragon(w, 14, 9);
    // Measured from the dragon's buried position (232, 168).
    w.AddTarget(232.0f + c.dx, 168.0f + c.dy);
    w.Run(3);
    EXPECT_EQ(d->active, c.wakes);
    EXPECT_EQ(d->direction, c.wakes && c.dx < 0 ? 0 : (c.wakes ? 1 : 0));
  }
  {
    EnemyWorld w(kHall);  // the nearest-target service only: nothing is in sight
    auto d = PlaceDragon(w, 14, 9);
    w.AddTarget(300.0f, 150.0f);
    w.Run(5);
    EXPECT_TRUE(d->buried);
  }
  EnemyWorld w(kHall);
  AllTargetsVisible(w);
  auto d = PlaceDragon(w, 14, 9);
  auto t = w.AddTarget(300.0f, 150.0f);
  w.Run(18);
  ASSERT_EQ(w.SpawnsOf<BF_Enemy_SandDragonBlade>().size(), 1u);
  ASSERT_EQ(d->frame, 2);  // between shots
  t->hidden = 1;
  for (int u = 19; u <= 138; ++u) {
    w.Step();
    SCOPED_TRACE(u);
    ASSERT_EQ(d->linger, 138 - u);
    ASSERT_EQ(d->shotsLeft, 0);
    ASSERT_EQ(d->frame, u < 29 ? 2 : 0);
    ASSERT_EQ(d->active, u < 138);
  }
  EXPECT_EQ(w.SoundFrames(L"BF_sea_enemy_disappear"), std::vector<int>{137});
  EXPECT_EQ(w.SpawnsOf<BF_Enemy_SandDragonBlade>().size(), 1u);
}

// Placed with the argument "invert" it hangs from a ceiling: buried 16 px above its placement, it
// comes down 20 px to 4 px below it, with the "u" animations; the spray sits 8 px above.
TEST(SandDragon, InvertedHangsFromTheCeiling) {
  EnemyWorld w(kHall);
  AllTargetsVisible(w);
  auto d = PlaceDragon(w, 14, 2, L"invert");  // (232, 40)
  EXPECT_TRUE(d->inverted);
  EXPECT_EQ(d->animation, L"ls_sanddragon_lu");
  EXPECT_EQ(d->hiddenY, 24.0f);
  EXPECT_EQ(d->shownY, 44.0f);
  EXPECT_EQ(d->sand.lock()->y, 32.0f);
  w.AddTarget(200.0f, 100.0f);  // left of it: it faces left
  w.Run(17);
  EXPECT_EQ(d->y, 44.0f);
  EXPECT_EQ(d->animation, L"ls_sanddragon_lu");
  d->SetAction(0, 1);
  EXPECT_EQ(d->animation, L"ls_sanddragon_ru");
  // Any other argument: the floor form.
  auto floor = PlaceDragon(w, 20, 9, L"inverted");
  EXPECT_FALSE(floor->inverted);
  EXPECT_EQ(floor->animation, L"ls_sanddragon_ld");
}

// Buried it refuses every hit; rising, out or sinking it takes them without knock-back and blinks
// for 30 updates, shown on alternate pairs of them; 0 is refused. Its death removes the spray.
TEST(SandDragon, HitsWhileOutBlinkWithoutKnockBack) {
  EnemyWorld w(kHall);
  AllTargetsVisible(w);
  auto d = PlaceDragon(w, 14, 9);
  int dealt = -1;
  EXPECT_FALSE(d->TakeDamage({}, 5, 0.0f, true, 0, 2.0f, 2.0f, dealt));
  w.AddTarget(300.0f, 150.0f);
  w.Step();
  EXPECT_FALSE(d->TakeDamage({}, 0, 0.0f, true, 0, 2.0f, 2.0f, dealt));
  EXPECT_EQ(dealt, -1);
  w.Run(4);  // rising
  ASSERT_TRUE(d->TakeDamage({}, 4, 0.0f, true, 0, 2.0f, 2.0f, dealt));
  EXPECT_EQ(dealt, 4);
  EXPECT_EQ(d->life, 11);
  EXPECT_EQ(d->vx, 0.0f);
  EXPECT_EQ(d->vy, 0.0f);
  EXPECT_EQ(d->hurtTimer, 0);
  EXPECT_EQ(w.SoundFrames(L"BF_sea_enemy_hurt2").size(), 1u);
  ASSERT_EQ(w.numbers.size(), 1u);
  EXPECT_EQ(w.numbers[0].y, d->y - 16.0f);
  std::string shown;
  for (int i = 0; i < 32; ++i) {
    w.Step();
    shown += d->sheet.empty() ? '.' : '#';
  }
  EXPECT_EQ(shown, "#..##..##..##..##..##..##..##.##");
  auto sand = d->sand.lock();
  ASSERT_TRUE(Hit(*d, 11));
  EXPECT_EQ(d->alive, 0);
  EXPECT_EQ(sand->alive, 0);
  EXPECT_EQ(w.SoundFrames(L"BF_sea_destroy1").size(), 1u);
  EXPECT_FALSE(w.SpawnsOf<BF_Exp>().empty() && w.SpawnsOf<BF_Heart>().empty());
  // A spray gone first is skipped.
  auto d2 = PlaceDragon(w, 20, 9);
  d2->sand.lock()->Remove();
  w.spawns.clear();
  w.Run(30);
  EXPECT_TRUE(d2->sand.expired());
  EXPECT_TRUE(d2->active);
  d2->Remove();
  EXPECT_EQ(d2->alive, 0);
}

// ---- Sand dragon shot -------------------------------------------------------------------------

// A wall contact in its first update is ignored (it may start inside the sand: moving left at
// 3 px from x 20 it touches the wall at x 17 and flies on into it); the first contact of a later
// update, a hit or the end of its 180 updates starts its vanish animation, and
// frame 2 of it removes the shot. It deals 2; the map never stops it.
TEST(SandDragonBlade, VanishesOnALaterWallAHitOrItsLifetime) {
  struct Case {
    const char* name;
    float x, vx;
    bool hit;  // hit in update 5
  } cases[] = {{"at the wall at first", 20.0f, -3.0f, false},
               {"later wall", 40.0f, -1.0f, false},
               {"hit", 200.0f, 0.5f, true},
               {"lifetime", 200.0f, 0.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnemyWorld w(kHall);
    auto owner = PlaceDragon(w, 20, 9);
    owner->direction = 1;
    auto blade = std::dynamic_pointer_cast<BF_Enemy_SandDragonBlade>(
        BF_Enemy_SandDragonBlade::Spawn(owner, c.x, 100.0f, c.vx, 0.0f));
    ASSERT_TRUE(blade);
    EXPECT_EQ(blade->direction, 1);
    EXPECT_EQ(blade->owner.lock(), owner);
    EXPECT_EQ(blade->isProjectile, 1);
    EXPECT_EQ(blade->action, 180);
    EXPECT_EQ(blade->animation, L"am_sanddragon");
    EXPECT_EQ(blade->collision.boxLeft, 4.0f);
    const AttackOut a = Attack(*blade);
    EXPECT_EQ(a.damage, 2);
    EXPECT_EQ(a.strength, 1.0f);
    w.Step();  // filed into the layer
    int started = -1, firstContact = -1;
    for (int u = 1; u <= 200 && started < 0; ++u) {
      if (c.hit && u == 5) {
        blade->OnHit({});
      } else {
        w.Step();
      }
      const EntityCollision& k = blade->collision;
      const bool contact = k.blockedLeft || k.blockedTop || k.blockedRight || k.blockedBottom;
      if (u == 1) {
        EXPECT_EQ(contact, c.x == 20.0f);  // and ignored
        EXPECT_EQ(k.blockedBySolids, 0);
        EXPECT_EQ(blade->vx, c.vx);
      } else if (contact && firstContact < 0) {
        firstContact = u;
      }
      if (blade->vanishing) started = u;
    }
    if (c.hit) {
      EXPECT_EQ(started, 5);
    } else if (c.vx == 0.0f) {
      EXPECT_EQ(started, 180);
    } else {
      EXPECT_GT(firstContact, 1);
      EXPECT_EQ(started, firstContact);
    }
    EXPECT_EQ(blade->animation, L"am_sanddragonshot_disappear");
    EXPECT_EQ(blade->frame, 0);
    EXPECT_EQ(blade->collision.boxLeft, 5.0f);
    blade->frame = 1;
    w.Step();
    EXPECT_EQ(blade->alive, 1);
    blade->frame = 2;
    w.Step();
    EXPECT_EQ(blade->alive, 0);
  }
}

// ---- Sand beetle ------------------------------------------------------------------------------

// Resting at a left wall it starts only for a target strictly within 512 px to its right and
// strictly less than 8 px above or below; resting at a right wall, mirrored.
TEST(SandBeetle, StartsForATargetInLine) {
  const std::vector<std::string> wide = WideHall();
  struct Case {
    float dx, dy;
    bool starts;
  } cases[] = {{100, 0, true},     {-20, 0, false},  {511.5f, 0, true}, {512, 0, false},
               {100, 7.5f, true},  {100, 8, false},  {100, -7.5f, true}, {100, -8, false},
               {0, 0, false}};
  for (bool leftWall : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (leftWall ? "left " : "right ") << c.dx << " " << c.dy);
      EnemyWorld w(wide);
      auto b = w.Place<BF_Enemy_SandBeetle>(L"BF_enemy_sandbeetle", leftWall ? 2 : 37, 5,
                                             !leftWall);
      const int resting = leftWall ? 2 : 4;
      for (int i = 0; i < 60 && b->state != resting; ++i) w.Step();
      ASSERT_EQ(b->state, resting);
      EXPECT_EQ(b->vx, 0.0f);
      EXPECT_EQ(b->frame, 0);
      EXPECT_EQ(b->direction, leftWall ? 1 : 0);
      const float dx = leftWall ? c.dx : -c.dx;
      w.AddTarget(b->x + dx, b->y + c.dy);
      w.Step();
      EXPECT_EQ(b->state, c.starts ? (leftWall ? 3 : 1) : resting);
      if (c.starts) {
        EXPECT_EQ(b->frame, 1);
      }
    }
  }
}

// Flying it speeds up by 0.03125 px per frame per frame up to 2.0, its speed halved while hurt;
// the wing frame steps every second frame and runs 1, 2, 1, 2; its layer 0 stays hidden; no
// gravity.
TEST(SandBeetle, AcceleratesAcrossAndRestsAtTheOtherWall) {
  const std::vector<std::string> wide = WideHall();
  EnemyWorld w(wide);
  auto b = w.Place<BF_Enemy_SandBeetle>(L"BF_enemy_sandbeetle", 5, 5, true);  // (88, 88)
  w.Step();
  EXPECT_EQ(b->state, 3);
  EXPECT_EQ(b->vx, 0.0f);
  std::string frames;
  for (int k = 1; k <= 70; ++k) {
    w.Step();
    ASSERT_EQ(b->vx, std::min(0.03125f * float(k), 2.0f)) << k;
    ASSERT_EQ(b->y, 88.0f);
    if (k <= 8) frames += char('0' + b->frame);
  }
  EXPECT_EQ(frames, "01122112");
  ASSERT_TRUE(Hit(*b, 1));
  EXPECT_EQ(w.SoundFrames(L"BF_053_enemy_hurt_small").size(), 1u);
  w.Step();
  EXPECT_EQ(b->vx, 1.0f);
  for (int i = 0; i < 400 && b->state == 3; ++i) w.Step();
  EXPECT_EQ(b->state, 4);
  EXPECT_EQ(b->direction, 0);
  EXPECT_EQ(b->animation, L"ls_beetle_l");
  EXPECT_EQ(b->hiddenLayers, std::set<int>{0});
  EXPECT_EQ(Attack(*b).damage, 2);
}

// ---- Sandcroc ---------------------------------------------------------------------------------

// Placed at (232, 168) over the floor. A target standing right over it (x within 8 px, y less
// than 8 px above) starts the bite ("BF_102_jaws"): frames 1 .. 4 in updates 5, 9, 13 and 17; its
// contact damage is 10 from update 13, when its attack still hurts every side (an enemy over it
// is hit), until it is exposed (update 18: 0 again, solid to players). A hit then sends it down
// 1 px a frame for 32 updates; buried again it waits 100 updates, goes back to its home y and
// lurks. Buried it refuses hits of 1000 or less.
TEST(Sandcroc, BitesExposedSinksAndWaits) {
  EnemyWorld w(kHall);
  auto croc = w.Place<BF_Enemy_Sandcroc>(L"BF_enemy_sandcroc", 14, 10);
  auto pignon = w.Place<BF_Enemy_PignonBase>(L"BF_enemy_pignon", 14, 10, true);
  auto t = w.AddTarget(232.0f, 164.0f);
  int dealt = -1;
  EXPECT_FALSE(croc->TakeDamage({}, 1000, 0.0f, true, 0, 1.0f, 2.0f, dealt));
  std::string table;
  for (int u = 1; u <= 18; ++u) {
    w.Step();
    SCOPED_TRACE(u);
    ASSERT_EQ(croc->frame, u < 5 ? 0 : std::min(4, (u - 1) / 4));
    ASSERT_EQ(Attack(*croc).damage, u >= 13 && u <= 17 ? 10 : 0);
    ASSERT_EQ(croc->hazardAttack, u < 17 ? 1 : 0);
    ASSERT_EQ(croc->buried, u < 17);
    if (u < 13) {
      ASSERT_EQ(pignon->alive, 1);
    }
  }
  EXPECT_EQ(w.SoundFrames(L"BF_102_jaws"), std::vector<int>{0});
  EXPECT_EQ(pignon->alive, 0);  // bitten from below
  EXPECT_EQ(croc->state, 3);
  EXPECT_EQ(croc->collision.solidToPlayers, 1);
  EXPECT_EQ(croc->life, 30);
  // Exposed it takes hits, without knock-back.
  ASSERT_TRUE(croc->TakeDamage({}, 3, 270.0f, true, 0, 2.0f, 2.0f, dealt));
  EXPECT_EQ(croc->vy, 0.0f);
  EXPECT_EQ(w.SoundFrames(L"BF_052_enemy_hurt_big").size(), 1u);
  t->x = 400.0f;
  w.Step();
  EXPECT_EQ(croc->state, 4);
  for (int k = 1; k <= 32; ++k) {
    w.Step();
    ASSERT_EQ(croc->y, 168.0f + float(k)) << k;
  }
  EXPECT_EQ(croc->state, 5);
  EXPECT_TRUE(croc->buried);
  EXPECT_FALSE(croc->TakeDamage({}, 1000, 0.0f, true, 0, 1.0f, 2.0f, dealt));
  EXPECT_TRUE(croc->TakeDamage({}, 1001, 0.0f, true, 0, 1.0f, 2.0f, dealt));
  EXPECT_EQ(croc->alive, 0);
  EXPECT_EQ(w.SoundFrames(L"BF_072_big_crash").size(), 1u);
}

// Lurking it follows the target 2 px per frame and bites only within 8 px aside and less than
// 8 px above; after its wait it is back at its home y.
TEST(Sandcroc, FollowsAndBitesOnlyRightOver) {
  struct Case {
    float dx, dy;
    bool bites;
  } cases[] = {{0, -4, true},  {7.5f, -4, true}, {8, -4, false},
               {0, 0, false},  {0, -8, false},   {0, -7.5f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << " " << c.dy);
    EnemyWorld w(kHall);
    auto croc = w.Place<BF_Enemy_Sandcroc>(L"BF_enemy_sandcroc", 14, 10);
    w.AddTarget(232.0f + c.dx, 168.0f + c.dy);
    w.Step();
    EXPECT_EQ(croc->state, c.bites ? 2 : 1);
  }
  EnemyWorld w(kHall);
  auto croc = w.Place<BF_Enemy_Sandcroc>(L"BF_enemy_sandcroc", 14, 10);
  auto t = w.AddTarget(300.0f, 100.0f);
  for (int k = 1; k <= 10; ++k) {
    w.Step();
    ASSERT_EQ(croc->x, 232.0f + 2.0f * float(k)) << k;
  }
  t->x = 253.0f;  // 1 px to its right: a step right, then one back
  w.Run(2);
  EXPECT_EQ(croc->x, 252.0f);
  t->x = 251.0f;  // 1 px to its left: a step left; then right and back
  w.Step();
  EXPECT_EQ(croc->x, 250.0f);
  w.Step();
  EXPECT_EQ(croc->x, 250.0f);
}
