// The night spirit and the bee on small stages.
#include <gtest/gtest.h>

#include <cmath>

#include "entity/bosses/enemy_projectiles.h"
#include "entity/enemies/night_spirit_bee.h"
#include "entity/framework/effects/pickups.h"
#include "entity/framework/effects/small_effects.h"
#include "platform/win32/crt_rand.h"
#include "tests/enemies/walkers_fixture.h"

using namespace walkers;

namespace {

// A closed room 30 x 40 cells: a spirit placed at row 18 (y 296) appears at y 56 or 536.
std::vector<std::string> TallRoom() {
  std::vector<std::string> rows(40, "#............................#");
  rows.front() = rows.back() = std::string(30, '#');
  return rows;
}

// The side query (side 0: left of the point, 1: right of it) and a view over the whole room.
void AddSideQuery(EnemyWorld& w) {
  w.table.FindNearestGlobalEntityOnSide = [](void*, float x, float y,
                                             int side) -> std::weak_ptr<Entity> {
    std::shared_ptr<Entity> best;
    float bestDistance = 0;
    for (const auto& t : EnemyWorld::current->targets) {
      if (!t->alive || (side == 0 ? !(t->x < x) : !(t->x > x))) continue;
      const float d = (t->x - x) * (t->x - x) + (t->y - y) * (t->y - y);
      if (!best || d < bestDistance) {
        best = t;
        bestDistance = d;
      }
    }
    return best;
  };
  w.res.View().width = 4000.0f;
  w.res.View().height = 4000.0f;
}

std::shared_ptr<BF_Enemy_NightSpirit> PlaceSpirit(EnemyWorld& w, bool right) {
  return w.Place<BF_Enemy_NightSpirit>(L"BF_enemy_nightspirit", 15, 18, right);
}

}  // namespace

// ---- Night spirit -----------------------------------------------------------------------------

// Only a target on the facing side strictly within 8 px of its height wakes it; facing right it
// appears 240 px below its placement, facing left 240 px above.
TEST(NightSpirit, WakesOnlyForATargetLevelOnItsFacingSide) {
  struct Case {
    bool right;
    float dx, dy;
    bool wakes;
  } cases[] = {{true, 50, 0, true},    {true, 50, 7.5f, true},  {true, 50, -7.5f, true},
               {true, 50, 8, false},   {true, 50, -8, false},   {true, -50, 0, false},
               {false, -50, 0, true},  {false, 50, 0, false},   {false, -50, -8, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.right << " " << c.dx << " " << c.dy);
    EnemyWorld w(TallRoom());
    AddSideQuery(w);
    auto s = PlaceSpirit(w, c.right);
    ASSERT_EQ(s->y, 296.0f);
    w.AddTarget(s->x + c.dx, s->y + c.dy);
    w.Step();
    EXPECT_EQ(s->visible, c.wakes);
    EXPECT_EQ(s->homeY, 296.0f);
    if (c.wakes) {
      EXPECT_EQ(s->state, 10);
      EXPECT_EQ(s->frame, 1);
      EXPECT_EQ(s->y, c.right ? 536.0f : 56.0f);
    } else {
      EXPECT_EQ(s->state, 1);
      EXPECT_EQ(s->frame, 0);
      EXPECT_EQ(s->y, 296.0f);
    }
  }
}

// Outside the view, or without the side query, it never wakes.
TEST(NightSpirit, StaysHiddenOutsideTheViewOrWithoutTheQuery) {
  for (bool query : {false, true}) {
    EnemyWorld w(TallRoom());
    if (query) {
      AddSideQuery(w);
      w.res.View().height = 100.0f;  // the spirit at y 296 is below the view
    }
    auto s = PlaceSpirit(w, true);
    w.AddTarget(s->x + 50, s->y);
    w.Run(20);
    EXPECT_EQ(s->state, 1);
    EXPECT_FALSE(s->visible);
  }
}

// A hit while hidden does nothing at all; once visible it is hurt, its number shows 32 px up and
// the knock-back goes into floatSpeed (vx from the angle, vy untouched).
TEST(NightSpirit, HiddenRefusesHitsVisibleTakesThemIntoFloatSpeed) {
  EnemyWorld w(TallRoom());
  AddSideQuery(w);
  auto s = PlaceSpirit(w, true);
  w.Step();
  EXPECT_FALSE(Hit(*s, 5, 0.0f, 2.0f));
  EXPECT_EQ(s->life, 64);
  EXPECT_EQ(s->hurtTimer, 0);
  EXPECT_EQ(s->vx, 0.0f);
  EXPECT_TRUE(w.sounds.empty());
  EXPECT_TRUE(w.numbers.empty());
  auto t = w.AddTarget(s->x + 50, s->y);
  w.Step();
  ASSERT_TRUE(s->visible);
  s->vy = 0.25f;
  EXPECT_FALSE(Hit(*s, 0));
  ASSERT_TRUE(Hit(*s, 5, 0.0f, 2.0f));
  EXPECT_EQ(s->life, 59);
  EXPECT_EQ(s->vx, 2.0f);
  EXPECT_EQ(s->floatSpeed, -1.0f);
  EXPECT_EQ(s->vy, 0.25f);
  ASSERT_EQ(w.numbers.size(), 1u);
  EXPECT_EQ(w.numbers[0].y, 536.0f - 32.0f);
  EXPECT_EQ(w.SoundFrames(L"BF_054_enemy_hurt_cool").size(), 1u);
  // While hurt the steered speed is halved; a target above steers it up by 0.048828125.
  t->x = s->x + 50;
  t->y = s->y - 100;
  w.Step();
  EXPECT_EQ(s->floatSpeed, -1.0f - 0.048828125f);
  EXPECT_EQ(s->vy, (-1.0f - 0.048828125f) * 0.5f);
  EXPECT_EQ(s->vx, 2.0f);  // nothing steers it sideways
}

// Killed, its pick-ups fall to the side it faces.
TEST(NightSpirit, DropsFallToItsFacingSide) {
  for (bool right : {false, true}) {
    SCOPED_TRACE(right);
    EnemyWorld w(TallRoom());
    AddSideQuery(w);
    auto s = PlaceSpirit(w, right);
    w.AddTarget(s->x + (right ? 50 : -50), s->y);
    w.Step();
    ASSERT_TRUE(s->visible);
    ASSERT_TRUE(Hit(*s, 64));
    EXPECT_FALSE(s->alive);
    EXPECT_EQ(w.SoundFrames(L"BF_072_big_crash").size(), 1u);
    EXPECT_EQ(w.SpawnsOf<BF_PeSmoke>().size(), 16u);
    const auto crystals = w.SpawnsOf<BF_Exp>();
    const auto hearts = w.SpawnsOf<BF_Heart>();
    ASSERT_FALSE(crystals.empty() && hearts.empty());
    for (const auto& c : crystals) {
      auto e = std::static_pointer_cast<BF_Exp>(c.child);
      EXPECT_EQ(e->fallsLeft, !right);
      EXPECT_EQ(e->fallsRight, right);
    }
    for (const auto& h : hearts) {
      auto e = std::static_pointer_cast<BF_Heart>(h.child);
      EXPECT_EQ(e->fallsLeft, !right);
      EXPECT_EQ(e->fallsRight, right);
    }
  }
}

// A volley is 11 shots, the first in the first update of the shooting state, one every 5; their
// start speeds: facing left vx 0.5 .. 3.0, facing right -3.0 .. 0.5, in quarter steps; vy -1 .. 1.
TEST(NightSpirit, VolleyOfElevenShotsWithTheirStartSpeeds) {
  for (bool right : {false, true}) {
    SCOPED_TRACE(right);
    win32::CrtSrand(right ? 5 : 6);
    EnemyWorld w(TallRoom());
    auto s = PlaceSpirit(w, right);
    s->SetAction(30, right ? 1 : 0);
    std::vector<int> updates;
    for (int u = 1; u <= 60; ++u) {
      const size_t before = w.SpawnsOf<BF_AmNightSpirit>().size();
      w.Step();
      if (w.SpawnsOf<BF_AmNightSpirit>().size() > before) updates.push_back(u);
      if (u == 51) {
        EXPECT_EQ(s->state, 10);
      }
    }
    EXPECT_EQ(updates, (std::vector<int>{1, 6, 11, 16, 21, 26, 31, 36, 41, 46, 51}));
    EXPECT_EQ(w.SoundFrames(L"BF_021_bubble").size(), 11u);
    float least = 10, most = -10;
    for (const auto& shot : w.SpawnsOf<BF_AmNightSpirit>()) {
      EXPECT_EQ(shot.vx * 4.0f, std::floor(shot.vx * 4.0f));
      least = std::min(least, shot.vx);
      most = std::max(most, shot.vx);
      EXPECT_GE(shot.vy, -1.0f);
      EXPECT_LE(shot.vy, 1.0f);
      EXPECT_EQ(shot.parent.lock(), s);
    }
    EXPECT_GE(least, right ? -3.0f : 0.5f);
    EXPECT_LE(most, right ? 0.5f : 3.0f);
  }
}

// The states' lengths: 201 updates appearing, 51 drifting, then shooting; frames within each range.
TEST(NightSpirit, AppearsDriftsAndShootsInTurn) {
  EnemyWorld w(TallRoom());
  AddSideQuery(w);
  auto s = PlaceSpirit(w, true);
  w.AddTarget(s->x + 50, s->y);
  w.Step();
  ASSERT_EQ(s->state, 10);
  int appearing = 0, drifting = 0;
  while (s->state == 10 && appearing < 500) {
    w.Step();
    ++appearing;
    ASSERT_GE(s->frame, s->state == 10 ? 1 : 4);
    ASSERT_LE(s->frame, s->state == 10 ? 3 : 4);
  }
  while (s->state == 20 && drifting < 500) {
    w.Step();
    ++drifting;
  }
  EXPECT_EQ(appearing, 201);
  EXPECT_EQ(drifting, 51);
  EXPECT_EQ(s->state, 30);
  EXPECT_EQ(s->frame, 7);
}

// A target leaving the band of +-240 px about home sends it back home; back within, it drifts.
TEST(NightSpirit, ReturnsHomeWhenTheTargetLeavesTheBand) {
  EnemyWorld w(TallRoom());
  AddSideQuery(w);
  auto s = PlaceSpirit(w, true);
  auto t = w.AddTarget(s->x + 50, s->y);
  w.Step();
  ASSERT_EQ(s->state, 10);
  t->y = 296.0f + 241.0f;
  w.Step();
  EXPECT_EQ(s->state, 40);
  w.Step();
  EXPECT_EQ(s->floatSpeed, std::clamp(s->floatSpeed, -2.0f, 2.0f));
  EXPECT_LT(s->vy, 0.0f);  // home is above
  t->y = 296.0f + 239.0f;
  w.Step();
  EXPECT_EQ(s->state, 20);
  EXPECT_EQ(s->frame, 4);
}

// ---- Bee --------------------------------------------------------------------------------------

// Without a target it only hops: no hop in its first update (it fills its list), then 3 px in two
// of every four updates; after 120 hops the next frame-0 update refills without a hop.
TEST(Bee, HopsInTwoOfFourUpdatesAndRefillsAfter120) {
  win32::CrtSrand(17);
  EnemyWorld w(TallRoom());
  auto bee = w.Place<BF_Enemy_Bee>(L"BF_enemy_bee", 15, 20);
  std::vector<int> hops;
  for (int u = 1; u <= 260; ++u) {
    const float x = bee->x, y = bee->y;
    const size_t before = bee->jitter.size();
    w.Step();
    const float d = std::hypot(bee->x - x, bee->y - y);
    if (d > 0.0f) {
      EXPECT_NEAR(d, 3.0f, 1e-4f) << u;
      hops.push_back(u);
    }
    if (u == 1 || u == 242) {
      EXPECT_EQ(bee->jitter.size(), 120u) << u;
    }
    if (u == 242) {
      EXPECT_EQ(before, 0u);
    }
  }
  std::vector<int> want = {2};
  for (int j = 1; 4 * j + 2 <= 260; ++j) {
    if (4 * j + 1 != 242) want.push_back(4 * j + 1);
    if (4 * j + 2 != 242) want.push_back(4 * j + 2);
  }
  EXPECT_EQ(hops, want);
}

// With a target it flies at 1.5 straight at it and faces it.
TEST(Bee, FliesAtTheTarget) {
  EnemyWorld w(TallRoom());
  auto bee = w.Place<BF_Enemy_Bee>(L"BF_enemy_bee", 15, 20);
  w.AddTarget(bee->x - 30, bee->y + 40);
  w.Step();
  EXPECT_FLOAT_EQ(bee->vx, -0.9f);
  EXPECT_FLOAT_EQ(bee->vy, 1.2f);
  EXPECT_EQ(bee->direction, 0);
  EXPECT_EQ(bee->animation, L"ls_bee_l");
  EXPECT_EQ(Attack(*bee).damage, 3);
}

// A bee made by another entity carries the placed bee's name; so does one from the registry.
TEST(Bee, CreatedBeesCarryTheTypeName) {
  EXPECT_EQ(BF_Enemy_Bee::Create()->load.name, L"BF_enemy_bee");
  std::shared_ptr<Entity> e;
  BfEntityRegistry().Create(L"BF_enemy_bee", e);
  ASSERT_TRUE(std::dynamic_pointer_cast<BF_Enemy_Bee>(e));
  EXPECT_EQ(e->load.name, L"BF_enemy_bee");
}

// The preview table: both run 600 frames and stay finite.
TEST(NightSpirit, PreviewTableRuns600Frames) {
  for (const wchar_t* key : {L"BF_enemy_nightspirit", L"BF_enemy_bee"}) {
    SCOPED_TRACE(win32::WideToUtf8(key));
    EnemyWorld w(TallRoom());
    w.UsePreviewTable();
    auto e = w.Place(key, 15, 18);
    w.AddTarget(e->x + 30, e->y);
    for (int i = 0; i < 600; ++i) {
      w.Step();
      ASSERT_TRUE(std::isfinite(e->x) && std::isfinite(e->y)) << i;
    }
    EXPECT_TRUE(e->alive);
  }
}
