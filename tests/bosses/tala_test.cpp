// Tala beside Puu: its counter blades, its speed limits, the strip that can be hit and the zone
// that touches, and the group life both share.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "entity/bosses/bf_boss_grouphpbar.h"
#include "entity/bosses/bf_boss_tala.h"
#include "entity/bosses/bf_puububble_empty.h"
#include "entity/fights/bf_boss_puu.h"
#include "platform/win32/crt_rand.h"
#include "tests/enemies/enemy_world.h"
#include "tests/enemies/walkers_fixture.h"

using walkers::Attack;
using walkers::kHall;

namespace {

// Tala on the hall's floor (x column * 16 + 8, y 168; its body box bottom 8 px below, on row
// 11), with its death event "TalaDown"; a state it does not know keeps it still.
std::shared_ptr<BF_Boss_Tala> PlaceTala(EnemyWorld& w, int column = 15, int state = 0) {
  auto tala = w.Place<BF_Boss_Tala>(L"BF_boss_tala", column, 10);
  tala->load.event = L"TalaDown";
  tala->load.flags[kFlagTDeath] = 1;
  if (state != 0) tala->SetAction(state, 0);
  return tala;
}

// A shot of `shooter`: a plain entity whose owner is the shooter.
std::shared_ptr<Entity> ShotOf(const std::shared_ptr<Entity>& shooter, float x, float y) {
  auto shot = std::make_shared<Entity>(kGroupPlayer);
  shot->owner = shooter;
  shot->x = x;
  shot->y = y;
  return shot;
}

int TalaCount(const std::vector<std::wstring>& events, const std::wstring& text) {
  int n = 0;
  for (const auto& e : events) n += e == text ? 1 : 0;
  return n;
}

constexpr int kStill = 99;

}  // namespace

// On normal difficulty every hit Tala survives throws one blade from 40 px above it, aimed at the
// shooter of the shot (not at the shot), a unit direction; the killing hit throws none. On
// difficulty 0 none at all.
TEST(Tala, CounterBladeAtTheShooterOnNormalOnly) {
  for (int difficulty : {1, 0}) {
    SCOPED_TRACE(difficulty);
    EnemyWorld w(kHall);
    w.difficulty = difficulty;
    auto tala = PlaceTala(w, 15, kStill);
    w.Step();
    auto shooter = w.AddTarget(tala->x - 120.0f, tala->y - 40.0f);
    auto shot = ShotOf(shooter, tala->x + 30.0f, tala->y + 50.0f);
    int dealt = 0;
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(tala->TakeDamage(shot, 10, 0, true, 1, 0, 0, dealt));
    }
    EXPECT_EQ(tala->life, 170);
    const auto blades = w.SpawnsOf<BF_Boss_TalaBlade>();
    ASSERT_EQ(blades.size(), difficulty == 1 ? 3u : 0u);
    for (const auto& b : blades) {
      auto blade = std::dynamic_pointer_cast<BF_Boss_TalaBlade>(b.child);
      EXPECT_EQ(b.x, tala->x);
      EXPECT_EQ(b.y, tala->y - 40.0f);
      EXPECT_EQ(blade->dx, -1.0f) << "straight at the shooter, level with the throw";
      EXPECT_EQ(blade->dy, 0.0f);
      EXPECT_EQ(blade->direction, 0);
      EXPECT_EQ(blade->owner.lock(), tala);
    }
    EXPECT_TRUE(tala->TakeDamage(shot, 500, 0, true, 1, 0, 0, dealt));
    EXPECT_EQ(tala->life, 0);
    EXPECT_EQ(w.SpawnsOf<BF_Boss_TalaBlade>().size(), blades.size()) << "none when it dies";
    EXPECT_FALSE(tala->TakeDamage(shot, 5, 0, true, 1, 0, 0, dealt));
  }
}

// A blade speeds up by a sixteenth of its direction each frame, plays "BF_046_ironh_shot_fly"
// at ages 1, 5, 9, ... and ends after 100 frames.
TEST(Tala, BladeAcceleratesAndEndsAfter100Frames) {
  EnemyWorld w(kHall);
  w.difficulty = 1;
  auto tala = PlaceTala(w, 15, kStill);
  w.Step();
  auto blade = std::dynamic_pointer_cast<BF_Boss_TalaBlade>(
      BF_Boss_TalaBlade::Spawn(tala, 100.0f, 100.0f, 0.6f, -0.8f));
  ASSERT_TRUE(blade);
  EXPECT_EQ(Attack(*blade).damage, 1);
  w.Step();  // filed
  const int first = w.frame;
  w.Run(4);
  EXPECT_FLOAT_EQ(blade->vx, 4 * 0.6f * 0.0625f);
  EXPECT_FLOAT_EQ(blade->vy, -4 * 0.8f * 0.0625f);
  w.Run(96);
  EXPECT_EQ(blade->alive, 1);
  EXPECT_EQ(blade->age, 100);
  w.Step();
  EXPECT_EQ(blade->alive, 0);
  const auto sounds = w.SoundFrames(L"BF_046_ironh_shot_fly", blade.get());
  ASSERT_EQ(sounds.size(), 25u);
  EXPECT_EQ(sounds[0], first);
  EXPECT_EQ(sounds[1], first + 4);
}

// Its speed stays within 2 to the right and reaches 3 to the left.
TEST(Tala, SpeedWithin2RightAnd3Left) {
  for (int side : {1, -1}) {
    SCOPED_TRACE(side);
    EnemyWorld w(kHall);
    w.difficulty = 1;
    win32::CrtSrand(9);
    auto tala = PlaceTala(w, 15);
    w.AddTarget(tala->x + side * 400.0f, tala->y);
    float most = 0.0f;
    for (int i = 0; i < 600; ++i) {
      w.Step();
      most = side > 0 ? std::max(most, tala->vx) : std::min(most, tala->vx);
    }
    EXPECT_EQ(most, side > 0 ? 2.0f : -3.0f);
  }
}

// Only the strip from 48 to 32 px above it can be hit: a player's contact attack at its position
// misses it while the zone there hurts the player for 1; one at 40 px above hits it.
TEST(Tala, OnlyTheStripAboveCanBeHitWhileTheZoneHurts) {
  EnemyWorld w(kHall);
  w.difficulty = 1;
  auto tala = PlaceTala(w, 15, kStill);
  w.Step();
  EXPECT_EQ(tala->collision.boxTop, 48.0f);
  EXPECT_EQ(tala->collision.boxBottom, -32.0f);
  auto low = w.AddTarget(tala->x, tala->y);
  low->attack.damage = 7;
  low->attack.fourth = 1;
  w.Run(3);
  EXPECT_EQ(tala->life, 200);
  ASSERT_FALSE(low->hits.empty());
  for (const auto& h : low->hits) EXPECT_EQ(h.damage, 1);

  auto high = w.AddTarget(tala->x, tala->y - 40.0f);
  high->attack.damage = 7;
  high->attack.fourth = 1;
  w.Step();
  EXPECT_EQ(tala->life, 193);
  ASSERT_FALSE(high->hits.empty());
  EXPECT_EQ(high->hits[0].damage, 5) << "Tala's own touch";
}

// Puu and Tala under one bar of 500 set by SetAction(500, 1): the bar falls by exactly what each
// loses; each boss's "tDeath" and the bar's come once each.
TEST(Tala, GroupLifeWithPuu) {
  EnemyWorld w(kHall);
  w.difficulty = 1;
  auto bar = w.Place<BF_Boss_GroupHpBar>(L"BF_boss_grouphpbbar", 2, 2);
  bar->load.event = L"GroupDown";
  bar->load.flags[kFlagTDeath] = 1;
  bar->SetAction(500, 1);
  auto tala = PlaceTala(w, 8, kStill);
  auto puu = w.Place<BF_Boss_Puu>(L"BF_boss_puu", 22, 10);
  puu->load.event = L"PuuDown";
  puu->load.flags[kFlagTDeath] = 1;
  puu->SetAction(kStill, 0);
  w.Step();
  int dealt = 0;
  EXPECT_TRUE(tala->TakeDamage({}, 150, 0, true, 1, 0, 0, dealt));
  EXPECT_EQ(bar->life, 350);
  EXPECT_TRUE(puu->TakeDamage({}, 297, 0, true, 1, 0, 0, dealt));
  EXPECT_EQ(bar->life, 53);
  EXPECT_TRUE(puu->TakeDamage({}, 10, 0, true, 1, 0, 0, dealt));
  EXPECT_EQ(puu->life, 0);
  EXPECT_EQ(bar->life, 50) << "Puu had 3 left";
  EXPECT_TRUE(tala->TakeDamage({}, 80, 0, true, 1, 0, 0, dealt));
  EXPECT_EQ(tala->life, 0);
  EXPECT_EQ(bar->life, 0) << "Tala had 50 left";
  w.Run(5);
  EXPECT_EQ(TalaCount(w.events, L"PuuDown tDeath"), 1);
  EXPECT_EQ(TalaCount(w.events, L"TalaDown tDeath"), 1);
  EXPECT_EQ(TalaCount(w.events, L"GroupDown tDeath"), 1);
  EXPECT_EQ(Attack(*tala).damage, -7);
}

namespace {

// The group's holder at (2, 2) with its death event "GroupDown" and a total of `total`; Puu at
// column 22 and Tala at column 8 on the hall's floor, both kept still.
struct GroupRoom {
  explicit GroupRoom(int total) : w(kHall) {
    w.difficulty = 1;
    bar = w.Place<BF_Boss_GroupHpBar>(L"BF_boss_grouphpbbar", 2, 2);
    bar->load.event = L"GroupDown";
    bar->load.flags[kFlagTDeath] = 1;
    bar->SetAction(total, 1);
    tala = PlaceTala(w, 8, kStill);
    puu = w.Place<BF_Boss_Puu>(L"BF_boss_puu", 22, 10);
    puu->load.event = L"PuuDown";
    puu->load.flags[kFlagTDeath] = 1;
    puu->SetAction(kStill, 0);
    w.Step();
  }
  EnemyWorld w;
  std::shared_ptr<BF_Boss_GroupHpBar> bar;
  std::shared_ptr<BF_Boss_Tala> tala;
  std::shared_ptr<BF_Boss_Puu> puu;
};

}  // namespace

// The group's life falls only by the shares its bosses hand it: Puu's bubble drifting through
// the holder, a shot of the player's side and Tala's own touch on it take nothing.
TEST(Tala, NothingButTheBossesSharesLowersTheGroupLife) {
  GroupRoom r(500);
  BF_PuuBubble_Empty::Spawn(r.puu, r.bar->x, r.bar->y, 0.0f, 0.0f);
  r.tala->x = r.tala->prevX = r.bar->x;
  r.tala->y = r.tala->prevY = r.bar->y + 40.0f;  // its strip over the holder; then it falls
  r.w.Run(60);
  ASSERT_EQ(r.tala->y, 168.0f) << "on the floor";
  auto shot = r.w.AddTarget(r.bar->x, r.bar->y);
  shot->attack.damage = 4;
  shot->attack.fourth = 1;
  r.w.Run(5);
  EXPECT_EQ(r.bar->life, 500);
  EXPECT_EQ(r.bar->hurtTimer, 0);
  EXPECT_EQ(r.tala->life, 200);
  EXPECT_EQ(r.puu->life, 300);
}

// A total below the bosses' own lives: once the group's life is gone both lie beaten, whatever
// they had left, and neither Tala (body and zone) nor Puu hurts a player standing on them; each
// death event comes once.
TEST(Tala, OnceTheGroupLifeIsGoneNoMemberHurtsAnyone) {
  GroupRoom r(100);
  int dealt = 0;
  ASSERT_TRUE(r.tala->TakeDamage({}, 100, 0, true, 1, 0, 0, dealt));
  EXPECT_EQ(r.tala->life, 100);
  EXPECT_EQ(r.bar->life, 0);
  r.w.Step();
  EXPECT_EQ(r.tala->life, 0);
  EXPECT_EQ(r.tala->fightState, BF_Boss_Tala::kDefeated);
  EXPECT_EQ(r.puu->life, 0);
  EXPECT_EQ(r.puu->fightState, BF_Boss_Puu::kDefeated);
  auto onTala = r.w.AddTarget(r.tala->x, r.tala->y);
  auto overTala = r.w.AddTarget(r.tala->x, r.tala->y - 40.0f);
  auto onPuu = r.w.AddTarget(r.puu->x, r.puu->y);
  r.w.Run(200);
  for (const auto& victim : {onTala, overTala, onPuu}) {
    for (const auto& h : victim->hits) EXPECT_EQ(h.damage, 0);
  }
  EXPECT_EQ(Attack(*r.puu).damage, -7);
  EXPECT_EQ(TalaCount(r.w.events, L"GroupDown tDeath"), 1);
  EXPECT_EQ(TalaCount(r.w.events, L"TalaDown tDeath"), 1);
  EXPECT_EQ(TalaCount(r.w.events, L"PuuDown tDeath"), 1);
}
