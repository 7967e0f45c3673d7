// The fire whirrr, the fire sprites, the small sprites and the firefly on the small stage.
#include <gtest/gtest.h>

#include <cmath>

#include "entity/bosses/enemy_projectiles.h"
#include "entity/enemies/fire.h"
#include "entity/framework/effects/pickups.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/pe_lights.h"
#include "platform/win32/crt_rand.h"
#include "tests/enemies/walkers_fixture.h"

using namespace walkers;

namespace {

// A map placement with an argument.
std::shared_ptr<BF_Enemy_FireWhirrr> PlaceWhirrr(EnemyWorld& w, const wchar_t* arg, bool lr) {
  EntityLoad record;
  record.name = L"BF_enemy_firewhirrr";
  record.x = 10;
  record.y = 5;
  record.arg = arg;
  record.flags[kFlagLr] = lr ? 1 : 0;
  return std::dynamic_pointer_cast<BF_Enemy_FireWhirrr>(
      w.res.CreateEntityFromRecord(record, &w.layer, &w.res.GetEntityLayer(w.layer)));
}

// The four small sprites a killed large sprite leaves.
std::vector<std::shared_ptr<BF_Enemy_FireSpriteSmall>> Smalls(const EnemyWorld& w) {
  std::vector<std::shared_ptr<BF_Enemy_FireSpriteSmall>> out;
  for (const auto& s : w.SpawnsOf<BF_Enemy_FireSpriteSmall>()) {
    out.push_back(std::static_pointer_cast<BF_Enemy_FireSpriteSmall>(s.child));
  }
  return out;
}

const float kDiagonal = 2.5f * std::sqrt(0.5f);
// The keypad angles are float multiples of pi/4; 7 pi / 4 is off by about 2e-7 rad.
constexpr float kAngleRounding = 2e-6f;

}  // namespace

// ---- Fire whirrr ------------------------------------------------------------------------------

// Only the argument "h" mounts it sideways: "ls_firewhirrr_u"/"_d", the 12/4/12/4 box and the
// flag on its shot.
TEST(FireWhirrr, OnlyArgumentHMountsItSideways) {
  struct Case {
    const wchar_t* arg;
    bool lr;
    bool horizontal;
    const wchar_t* animation;
  } cases[] = {{L"h", true, true, L"ls_firewhirrr_u"},  {L"h", false, true, L"ls_firewhirrr_d"},
               {L"H", true, false, L"ls_firewhirrr_r"}, {L"hx", false, false, L"ls_firewhirrr_l"},
               {L"", true, false, L"ls_firewhirrr_r"},  {L" h", true, false, L"ls_firewhirrr_r"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << win32::WideToUtf8(c.arg) << " " << c.lr);
    EnemyWorld w(kHall);
    auto whirrr = PlaceWhirrr(w, c.arg, c.lr);
    ASSERT_TRUE(whirrr);
    EXPECT_EQ(whirrr->horizontal, c.horizontal);
    EXPECT_EQ(whirrr->animation, c.animation);
    const float side = c.horizontal ? 12.0f : 4.0f, upDown = c.horizontal ? 4.0f : 12.0f;
    EXPECT_EQ(whirrr->collision.boxLeft, side);
    EXPECT_EQ(whirrr->collision.boxRight, side);
    EXPECT_EQ(whirrr->collision.boxTop, upDown);
    EXPECT_EQ(whirrr->collision.boxBottom, upDown);
    w.Run(150);
    EXPECT_EQ(whirrr->animation, c.animation);
    const auto shots = w.SpawnsOf<BF_AmFireWhirrr>();
    ASSERT_EQ(shots.size(), 2u);
    for (const auto& s : shots) {
      auto shot = std::static_pointer_cast<BF_AmFireWhirrr>(s.child);
      EXPECT_EQ(shot->vertical, c.horizontal);
      EXPECT_EQ(s.vx, 0.0f);
      EXPECT_EQ(s.vy, 0.0f);
      EXPECT_EQ(s.parent.lock(), whirrr);
    }
  }
}

// The first shot comes in update 21 and then one every 121, whatever the whirrr does.
TEST(FireWhirrr, ShotsInUpdates21Then142And263) {
  for (uint32_t seed : {1u, 9u}) {
    win32::CrtSrand(seed);
    EnemyWorld w(kHall);
    auto whirrr = PlaceWhirrr(w, L"", false);
    w.Run(300);
    std::vector<int> updates;
    for (const auto& s : w.SpawnsOf<BF_AmFireWhirrr>()) updates.push_back(s.frame + 1);
    EXPECT_EQ(updates, (std::vector<int>{21, 142, 263}));
    EXPECT_EQ(Attack(*whirrr).damage, 10);
  }
}

// Its first push comes after rand() % 51 waiting updates; the height steers by 1/32 per update,
// down also at equality; the two frames alternate every update.
TEST(FireWhirrr, WaitsThenBobsAboutItsSpawnHeight) {
  win32::CrtRandom r(4);
  const int wait = r.Next() % 51;
  win32::CrtSrand(4);
  EnemyWorld w(kHall);
  auto whirrr = PlaceWhirrr(w, L"", false);
  w.Step();
  EXPECT_EQ(whirrr->homeY, 88.0f);
  EXPECT_EQ(whirrr->frame, 1);
  EXPECT_EQ(whirrr->state, wait == 0 ? 10 : 1);
  EXPECT_EQ(whirrr->vy, wait == 0 ? 0.96875f : -0.03125f);
  w.Step();
  EXPECT_EQ(whirrr->frame, 0);
}

// Hit: the big hurt sound; killed: the big crash and 16 puffs.
TEST(FireWhirrr, HurtAndDeathEffects) {
  EnemyWorld w(kHall);
  auto whirrr = PlaceWhirrr(w, L"", false);
  w.Step();
  ASSERT_TRUE(Hit(*whirrr, 49));
  EXPECT_EQ(w.SoundFrames(L"BF_052_enemy_hurt_big").size(), 1u);
  ASSERT_TRUE(Hit(*whirrr, 1));
  EXPECT_FALSE(whirrr->alive);
  EXPECT_EQ(w.SoundFrames(L"BF_072_big_crash").size(), 1u);
  EXPECT_EQ(w.SpawnsOf<BF_PeSmoke>().size(), 16u);
}

// ---- Large sprites ----------------------------------------------------------------------------

// Knocked up it stays at the higher level; knocked down it climbs back 1 px per update.
TEST(FireSprite, BlueStaysHigherAndClimbsBackAfterAKnock) {
  EnemyWorld w(kHall);
  auto s = w.Place<BF_Enemy_FireSpriteBlue>(L"BF_enemy_firesprite_blue", 10, 5, true);
  EXPECT_EQ(s->vx, 1.0f);
  w.Step();
  ASSERT_EQ(s->homeY, 88.0f);
  EXPECT_EQ(s->y, 88.0f);
  s->vy = -3.0f;
  for (int k = 0; k < 10; ++k) {
    w.Step();
    ASSERT_EQ(s->y, 85.0f) << k;
    ASSERT_EQ(s->vy, 0.0f) << k;
  }
  s->vy = 10.0f;  // knocked down below its home height
  w.Step();
  EXPECT_EQ(s->y, 95.0f);
  for (float y : {94.0f, 93.0f, 92.0f, 91.0f, 90.0f, 89.0f, 88.0f, 88.0f, 88.0f}) {
    w.Step();
    ASSERT_EQ(s->y, y);
  }
  EXPECT_EQ(s->vx, 1.0f);
}

// Between two walls it turns at each: vx +-1.0 and the facing.
TEST(FireSprite, BlueTurnsAtWalls) {
  EnemyWorld w({"#####", "#...#", "#####"});
  auto s = w.Place<BF_Enemy_FireSpriteBlue>(L"BF_enemy_firesprite_blue", 2, 1, true);
  std::vector<int> facings;
  for (int i = 0; i < 200; ++i) {
    w.Step();
    if (facings.empty() || facings.back() != s->direction) facings.push_back(s->direction);
    ASSERT_EQ(std::fabs(s->vx), 1.0f);
  }
  EXPECT_GE(facings.size(), 4u);
  EXPECT_EQ(facings[0], 1);
  EXPECT_EQ(facings[1], 0);
}

// A killed large sprite leaves four small ones of its colour, toward keypad 7, 9, 1 and 3 in this
// order, at 2.5 * sqrt(1/2) on each axis, from its centre.
TEST(FireSprite, KilledLeavesFourSmallSpritesOfItsColour) {
  struct Case {
    const wchar_t* key;
    bool blue;
    const wchar_t* animations[4];
  } cases[] = {{L"BF_enemy_firesprite_blue",
                true,
                {L"ls_firesprite_blue_small_l7", L"ls_firesprite_blue_small_r9",
                 L"ls_firesprite_blue_small_l1", L"ls_firesprite_blue_small_r3"}},
               {L"BF_enemy_firesprite_red",
                false,
                {L"ls_firesprite_red_small_l7", L"ls_firesprite_red_small_r9",
                 L"ls_firesprite_red_small_l1", L"ls_firesprite_red_small_r3"}}};
  const float signs[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(win32::WideToUtf8(c.key));
    EnemyWorld w(kHall);
    auto s = w.Place(c.key, 10, 5);
    w.Step();
    ASSERT_TRUE(Hit(*s, 10));
    EXPECT_TRUE(Smalls(w).empty());
    EXPECT_EQ(w.SoundFrames(L"BF_104").size(), 1u);
    ASSERT_TRUE(Hit(*s, 1));
    EXPECT_FALSE(s->alive);
    EXPECT_EQ(w.SoundFrames(L"BF_070_expl_small").size(), 1u);
    const auto spawns = w.SpawnsOf<BF_Enemy_FireSpriteSmall>();
    ASSERT_EQ(spawns.size(), 4u);
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      auto small = std::static_pointer_cast<BF_Enemy_FireSpriteSmall>(spawns[i].child);
      EXPECT_EQ(spawns[i].parent.lock(), s);
      EXPECT_EQ(small->isBlue, c.blue);
      EXPECT_EQ(small->x, s->x);
      EXPECT_EQ(small->y, s->y);
      EXPECT_NEAR(small->vx, signs[i][0] * kDiagonal, kAngleRounding);
      EXPECT_NEAR(small->vy, signs[i][1] * kDiagonal, kAngleRounding);
      EXPECT_EQ(small->animation, c.animations[i]);
      EXPECT_EQ(small->load.name, L"BF_enemy_firesprite_small");
      EXPECT_EQ(small->life, 2);
    }
    EXPECT_EQ(w.SpawnsOf<BF_PeSmoke>().size(), 4u);
  }
}

// Water puts both large sprites out with the usual death effects and pick-ups.
TEST(FireSprite, WaterKillsWithDeathEffectsAndPickups) {
  for (const wchar_t* key : {L"BF_enemy_firesprite_blue", L"BF_enemy_firesprite_red"}) {
    SCOPED_TRACE(win32::WideToUtf8(key));
    EnemyWorld w({"#######", "#~~~~~#", "#~~~~~#", "#######"});
    auto s = w.Place(key, 3, 1);
    w.Step();
    EXPECT_FALSE(s->alive);
    EXPECT_EQ(s->life, 0);
    EXPECT_EQ(w.SoundFrames(L"BF_070_expl_small", s.get()).size(), 1u);
    size_t puffs = 0, pickups = 0;
    for (const auto& sp : w.spawns) {
      if (sp.parent.lock() != s) continue;
      if (dynamic_cast<BF_PeSmoke*>(sp.child.get())) ++puffs;
      if (dynamic_cast<BF_Exp*>(sp.child.get()) || dynamic_cast<BF_Heart*>(sp.child.get())) {
        ++pickups;
      }
    }
    EXPECT_EQ(puffs, 4u);
    EXPECT_GT(pickups, 0u);
    EXPECT_EQ(Smalls(w).size(), 4u);  // which the water puts out in turn
  }
}

// ---- Small sprites ----------------------------------------------------------------------------

// Every keypad direction: the velocity at 2.5, the facing, the animation; other values change
// nothing; tiny components become exactly 0.
TEST(FireSpriteSmall, SetMoveDirectionTable) {
  struct Case {
    int d;
    float vx, vy;
    int direction;  // with a start facing of 0
    const wchar_t* blue;
  } cases[] = {
      {1, -kDiagonal, kDiagonal, 0, L"ls_firesprite_blue_small_l1"},
      {2, 0.0f, 2.5f, 0, L"ls_firesprite_blue_small_l2"},
      {3, kDiagonal, kDiagonal, 1, L"ls_firesprite_blue_small_r3"},
      {4, -2.5f, 0.0f, 0, L"ls_firesprite_blue_small_l4"},
      {6, 2.5f, 0.0f, 1, L"ls_firesprite_blue_small_r6"},
      {7, -kDiagonal, -kDiagonal, 0, L"ls_firesprite_blue_small_l7"},
      {8, 0.0f, -2.5f, 0, L"ls_firesprite_blue_small_l8"},
      {9, kDiagonal, -kDiagonal, 1, L"ls_firesprite_blue_small_r9"},
      {5, 0.25f, 0.0005f, 0, L"before"},
      {0, 0.25f, 0.0005f, 0, L"before"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.d);
    auto s = BF_Enemy_FireSpriteSmall::Create();
    s->isBlue = true;
    s->vx = 0.25f;
    s->vy = 0.0005f;
    s->animation = L"before";
    s->SetMoveDirection(c.d);
    EXPECT_NEAR(s->vx, c.vx, kAngleRounding);
    if (c.d == 5 || c.d == 0) {
      EXPECT_EQ(s->vy, 0.0f);  // only the tiny component is cut
    } else {
      EXPECT_EQ(s->vy == 0.0f, c.vy == 0.0f);
      EXPECT_NEAR(s->vy, c.vy, kAngleRounding);
    }
    EXPECT_EQ(s->direction, c.direction);
    EXPECT_EQ(s->animation, c.blue);
  }
  auto s = BF_Enemy_FireSpriteSmall::Create();
  s->direction = 1;
  s->SetMoveDirection(8);
  EXPECT_EQ(s->animation, L"ls_firesprite_red_small_r8");
}

// Blocked on its left and below in the same update it takes only the left bounce (keeps moving
// down); a hit that connects makes it explode; 128 px outside the map it is removed.
TEST(FireSpriteSmall, BounceHitAndLeavingTheMap) {
  EnemyWorld w(kHall);
  auto red = w.Place(L"BF_enemy_firesprite_red", 10, 5);
  w.Step();
  Hit(*red, 11);
  auto smalls = Smalls(w);
  ASSERT_EQ(smalls.size(), 4u);
  w.Run(2);
  auto s = smalls[2];  // down-left
  s->collision.blockedLeft = 1;
  s->collision.blockedBottom = 1;
  w.Step();
  EXPECT_EQ(s->direction, 1);
  EXPECT_EQ(s->animation, L"ls_firesprite_red_small_r3");
  EXPECT_NEAR(s->vx, kDiagonal, kAngleRounding);
  EXPECT_NEAR(s->vy, kDiagonal, kAngleRounding);
  w.Run(10);  // the others spread apart

  // Its hit connects: the target takes 3, the sprite goes with 4 puffs and the small explosion.
  auto hitter = smalls[0];
  const size_t puffs = w.SpawnsOf<BF_PeSmoke>().size();
  const size_t booms = w.SoundFrames(L"BF_070_expl_small").size();
  auto t = w.AddTarget(hitter->x, hitter->y);
  t->follow = hitter;
  w.Step();
  ASSERT_EQ(t->hits.size(), 1u);
  EXPECT_EQ(t->hits[0].damage, 3);
  EXPECT_FALSE(hitter->alive);
  EXPECT_EQ(w.SpawnsOf<BF_PeSmoke>().size(), puffs + 4);
  EXPECT_EQ(w.SoundFrames(L"BF_070_expl_small").size(), booms + 1);
  auto hitterLight = hitter->light;
  EXPECT_TRUE(hitterLight.expired() || !hitterLight.lock()->alive);

  // Outside the map: 129 px left of it goes, 100 px stays (the sprite moves 1.77 px first).
  auto gone = smalls[1];
  auto stays = smalls[3];
  t->Remove();
  w.targets.clear();
  gone->x = -128.0f - 16.0f;
  stays->x = -100.0f;
  stays->y = 40.0f;
  w.Step();
  EXPECT_FALSE(gone->alive);
  EXPECT_TRUE(stays->alive);
}

// ---- Companions and the firefly -----------------------------------------------------------------

// The light and the glow of each carrier: animation, tint, position; removed with it.
TEST(FireCompanions, LightAndGlowWithTheirTints) {
  struct Case {
    const wchar_t* key;
    const wchar_t* size;
    uint32_t tint;
  } cases[] = {{L"BF_enemy_firesprite_blue", L"r5x5", 0x10FF9800u},
               {L"BF_enemy_firesprite_red", L"r5x5", 0x100098FFu},
               {L"BF_enemy_firefly", L"r4x4", 0x1000FF98u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(win32::WideToUtf8(c.key));
    EnemyWorld w(kHall);
    auto e = w.Place(c.key, 10, 5);
    const auto lights = w.SpawnsOf<BF_PeLightFade>();
    ASSERT_EQ(lights.size(), 2u);
    EXPECT_TRUE(lights[0].child->isLight);
    EXPECT_FALSE(lights[1].child->isLight);
    EXPECT_EQ(lights[1].child->tintColor, c.tint);
    w.Run(5);
    for (const auto& l : lights) {
      EXPECT_EQ(l.parent.lock(), e);
      EXPECT_EQ(l.child->animation, c.size);
      EXPECT_EQ(l.child->x, e->x);
      EXPECT_EQ(l.child->y, e->y);
      EXPECT_EQ(l.child->prevX, e->prevX);
      EXPECT_EQ(l.child->prevY, e->prevY);
    }
    // One companion removed by someone else is skipped; removing the carrier takes the other.
    lights[0].child->Remove();
    w.Run(3);
    e->Remove();
    EXPECT_FALSE(lights[1].child->alive);
    EXPECT_FALSE(e->alive);
  }
  // The small sprites' glows by colour.
  EnemyWorld w(kHall);
  auto blue = w.Place(L"BF_enemy_firesprite_blue", 10, 5);
  w.Step();
  Hit(*blue, 11);
  w.Step();
  for (const auto& s : Smalls(w)) {
    auto glow = s->glow.lock();
    ASSERT_TRUE(glow);
    EXPECT_EQ(glow->tintColor, 0x10FF9800u);
    EXPECT_EQ(glow->animation, L"r5x5");
  }
}

// A firefly turns in its first update and then every 10 to 120 updates; a catcher holds the
// firefly itself; it refuses damage.
TEST(Firefly, TurnsEvery10To120UpdatesAndIsCaughtItself) {
  win32::CrtSrand(21);
  EnemyWorld w({"##############################", "#............................#",
                "#............................#", "#............................#",
                "#............................#", "#............................#",
                "#............................#", "#............................#",
                "##############################"});
  auto f = w.Place<BF_Enemy_Firefly>(L"BF_enemy_firefly", 14, 4);
  EXPECT_EQ(f->animation, L"ls_firefly_light");
  std::vector<int> turns;
  int last = f->turnTimer;
  for (int u = 1; u <= 3000; ++u) {
    w.Step();
    if (f->turnTimer > last || (u == 1 && f->turnTimer > 0)) turns.push_back(u);
    last = f->turnTimer;
  }
  ASSERT_GE(turns.size(), 20u);
  EXPECT_EQ(turns[0], 1);
  int shortest = 1000, longest = 0;
  for (size_t i = 1; i < turns.size(); ++i) {
    shortest = std::min(shortest, turns[i] - turns[i - 1]);
    longest = std::max(longest, turns[i] - turns[i - 1]);
  }
  EXPECT_GE(shortest, 10);
  EXPECT_LE(longest, 120);
  EXPECT_EQ(f->TryCatch({}), f);
  EXPECT_FALSE(Hit(*f, 1));
  EXPECT_EQ(Attack(*f).damage, 0);
}

// The editor's preview table: every kind runs 600 frames and stays finite.
TEST(FireSprite, PreviewTableRuns600Frames) {
  for (const wchar_t* key : {L"BF_enemy_firewhirrr", L"BF_enemy_firesprite_blue",
                             L"BF_enemy_firesprite_red", L"BF_enemy_firefly"}) {
    SCOPED_TRACE(win32::WideToUtf8(key));
    EnemyWorld w(kHall);
    w.UsePreviewTable();
    auto e = w.Place(key, 10, 3);
    for (int i = 0; i < 600; ++i) {
      if (i == 300 && key != std::wstring(L"BF_enemy_firefly")) Hit(*e, 11);
      w.Step();
      ASSERT_TRUE(std::isfinite(e->x) && std::isfinite(e->y)) << i;
    }
    EXPECT_FALSE(e->animation.empty());
  }
}
