// Ironhead in a closed water room: its target, its blade sprays, its dash and ram with falling
// rocks, its hits, and the editor's sparse table.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "entity/enemies/mannan.h"
#include "entity/fights/bf_boss_ironhead.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/pe_light_tail.h"
#include "platform/win32/crt_rand.h"
#include "tests/enemies/enemy_world.h"

namespace {

// A closed room of water 40 x 14 cells; walls in columns 0 and 39 (the left wall's face at x 16),
// ceiling row 0, floor row 13.
std::vector<std::string> WaterRoom() {
  std::vector<std::string> rows(14, "#~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~#");
  rows.front() = rows.back() = std::string(40, '#');
  return rows;
}

class IronheadCommandRecorder : public Entity {
 public:
  void Command(const std::wstring& name, int value) override { ++received; }
  int received = 0;
};

std::shared_ptr<IronheadCommandRecorder> AddLocator(EnemyWorld& w) {
  auto r = std::make_shared<IronheadCommandRecorder>();
  r->load.name = L"BF_fallrock_locator";
  r->services = &w.table;
  w.Layer().objects.push_back(r);
  return r;
}

std::shared_ptr<BF_Boss_Ironhead> PlaceIronhead(EnemyWorld& w) {
  return w.Place<BF_Boss_Ironhead>(L"BF_boss_ironhead", 20, 7);
}

std::vector<int> BladeFrames(const EnemyWorld& w) {
  std::vector<int> frames;
  for (const auto& s : w.SpawnsOf<BF_Enemy_MannanBlade>()) frames.push_back(s.frame);
  return frames;
}

}  // namespace

// A partner driven by its AI is never the target, however near: it goes for the player.
TEST(Ironhead, NeverTargetsAnAiDrivenCharacter) {
  EnemyWorld w(WaterRoom());
  w.difficulty = 1;
  w.UseGlobalMap();
  auto boss = PlaceIronhead(w);
  auto partner = w.AddTarget(boss->x + 40.0f, boss->y);
  partner->aiEnabled = 1;
  auto player = w.AddTarget(boss->x - 200.0f, boss->y + 30.0f);
  w.Step();
  EXPECT_EQ(boss->fightState, BF_Boss_Ironhead::kApproach);
  EXPECT_EQ(boss->target.lock(), player);
  EXPECT_EQ(boss->direction, 0);
  w.Step();
  const double length = std::hypot(200.0, 30.0);
  EXPECT_NEAR(boss->vx, -200.0 / length * 1.5, 1e-5) << "approach 1.5 at full life";
  EXPECT_NEAR(boss->vy, 30.0 / length * 1.5, 1e-5);

  partner->aiEnabled = 0;
  w.Run(200);
  player->hidden = 1;
  for (int i = 0; i < 400 && boss->fightState != BF_Boss_Ironhead::kChoose; ++i) w.Step();
  w.Step();
  EXPECT_NE(boss->target.lock(), player) << "hidden players are skipped";
}

// The firing wait at full life lasts 60 frames with a blade every 10 (6 blades); at 1 life it
// lasts int(60 + 60 * 299/300) = 119 frames with a blade every int(10 - 4 * 299/300) = 6 (at
// 114, 108, ... 6: 19 blades). Each blade lives 200 frames and leaves within 16 px across and 48
// up or down of the boss at a vy within 1.5.
TEST(Ironhead, BladeCadenceByLifeAndBladeLifetime) {
  const struct {
    int life;
    size_t blades;
    int firstDelay, period;
  } cases[] = {{300, 6, 0, 10}, {1, 19, 5, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.life);
    EnemyWorld w(WaterRoom());
    w.difficulty = 1;
    win32::CrtSrand(4);
    auto boss = PlaceIronhead(w);
    boss->life = c.life;
    boss->fightState = BF_Boss_Ironhead::kApproach;
    boss->action = 1;
    w.Step();
    ASSERT_EQ(boss->fightState, BF_Boss_Ironhead::kFire);
    const int first = w.frame;
    w.Run(130);
    const std::vector<int> frames = BladeFrames(w);
    ASSERT_EQ(frames.size(), c.blades);
    for (size_t i = 0; i < frames.size(); ++i) {
      EXPECT_EQ(frames[i] - first, c.firstDelay + int(i) * c.period);
    }
    for (const auto& s : w.SpawnsOf<BF_Enemy_MannanBlade>()) {
      auto blade = std::dynamic_pointer_cast<BF_Enemy_MannanBlade>(s.child);
      EXPECT_EQ(blade->lifetime, 200);
      EXPECT_LE(std::fabs(s.x - boss->x), 16.0f);
      EXPECT_LE(std::fabs(s.y - boss->y), 48.0f);
      EXPECT_LE(std::fabs(s.vy), 1.5f);
      EXPECT_EQ(s.parent.lock(), boss);
    }
  }
}

// The dash along the facing grows by 0.25 a frame up to 4.5 at full life and ends in a ram at the
// wall: "BF_071_little_crash", 8 puffs, a 30-frame quake (not strong), "fallrock" to every
// locator (on difficulty 0 about 5 in 11 of 110); then it rises at 2 px per frame (no target
// here) and the dash trail is let go.
TEST(Ironhead, DashRamsTheWallDropsRocksAndRises) {
  const struct {
    int difficulty;
    float limit;
    int low, high;
  } cases[] = {{1, 4.5f, 110, 110}, {0, 3.6f, 25, 75}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.difficulty);
    EnemyWorld w(WaterRoom());
    w.difficulty = c.difficulty;
    win32::CrtSrand(8);
    auto boss = PlaceIronhead(w);
    std::vector<std::shared_ptr<IronheadCommandRecorder>> locators;
    for (int i = 0; i < 110; ++i) locators.push_back(AddLocator(w));
    boss->SetAction(0, 0);
    boss->fightState = BF_Boss_Ironhead::kCreep;
    boss->action = 1;
    w.Step();
    EXPECT_EQ(boss->vx, -0.15625f);
    ASSERT_EQ(boss->fightState, BF_Boss_Ironhead::kDash);
    ASSERT_EQ(w.SpawnsOf<PeLightTail>().size(), 1u);
    auto trail = std::dynamic_pointer_cast<PeLightTail>(w.SpawnsOf<PeLightTail>()[0].child);
    w.Step();
    EXPECT_EQ(boss->vx, -0.15625f - 0.25f);
    float fastest = 0.0f;
    int ram = -1;
    for (int i = 0; i < 200 && ram < 0; ++i) {
      w.Step();
      fastest = std::min(fastest, boss->vx);
      if (boss->fightState == BF_Boss_Ironhead::kChoose) ram = w.frame - 1;
    }
    ASSERT_GT(ram, 0);
    EXPECT_FLOAT_EQ(fastest, -c.limit);
    EXPECT_EQ(w.SoundFrames(L"BF_071_little_crash", boss.get()), std::vector<int>{ram});
    size_t puffs = 0;
    for (const auto& s : w.SpawnsOf<BF_PeSmoke>()) puffs += s.frame == ram ? 1 : 0;
    EXPECT_EQ(puffs, 8u);
    ASSERT_EQ(w.quakes.size(), 1u);
    EXPECT_EQ(w.quakes[0].frames, 30);
    EXPECT_FALSE(w.quakes[0].strong);
    int dropped = 0;
    for (const auto& l : locators) dropped += l->received;
    EXPECT_GE(dropped, c.low);
    EXPECT_LE(dropped, c.high);
    EXPECT_EQ(boss->vy, -2.0f);
    for (int i = 0; i < 5; ++i) {
      w.Step();
      EXPECT_EQ(boss->prevY - boss->y, 2.0f);
    }
    EXPECT_EQ(trail->detached, 1);
  }
}

// Hits: refused for 0 and once defeated; otherwise taken whole with "BF_sea_enemy_hurt1" (no
// knock-back, no state change) and the number 16 px above; the last one plays
// "BF_sea_destroy1" with 3 water puffs and it stops where it is. Touch 4 while alive.
TEST(Ironhead, HitsAndDefeat) {
  EnemyWorld w(WaterRoom());
  w.difficulty = 1;
  auto boss = PlaceIronhead(w);
  w.Step();
  int dealt = -1;
  EXPECT_FALSE(boss->TakeDamage({}, 0, 0, true, 1, 3.0f, 0, dealt));
  EXPECT_TRUE(boss->TakeDamage({}, 20, 0, true, 1, 3.0f, 0, dealt));
  EXPECT_EQ(dealt, 20);
  EXPECT_EQ(boss->life, 280);
  EXPECT_EQ(boss->vx, 0.0f);
  EXPECT_EQ(w.SoundFrames(L"BF_sea_enemy_hurt1").size(), 1u);
  ASSERT_EQ(w.numbers.size(), 1u);
  EXPECT_EQ(w.numbers[0].y, boss->y - 16.0f);
  int damage = 0;
  float angle = 0, speed = 0, second = 0;
  bool flag = false;
  int kind = 9;
  boss->GetAttack({}, damage, angle, flag, kind, speed, second);
  EXPECT_EQ(damage, 4);
  EXPECT_TRUE(boss->TakeDamage({}, 500, 0, true, 1, 0, 0, dealt));
  EXPECT_EQ(boss->life, 0);
  EXPECT_EQ(w.SoundFrames(L"BF_sea_destroy1").size(), 1u);
  EXPECT_FALSE(boss->TakeDamage({}, 5, 0, true, 1, 0, 0, dealt));
  const float x0 = boss->x, y0 = boss->y;
  w.Run(30);
  EXPECT_EQ(boss->x, x0);
  EXPECT_EQ(boss->y, y0);
  damage = 0;
  boss->GetAttack({}, damage, angle, flag, kind, speed, second);
  EXPECT_EQ(damage, 0);
}

// The editor's canvas has no global map: it waits in state 0 without moving.
TEST(Ironhead, SparseTableWaitsInState0) {
  EnemyWorld w(WaterRoom());
  w.UsePreviewTable();
  w.AddTarget(100, 100);
  auto boss = PlaceIronhead(w);
  const float x0 = boss->x, y0 = boss->y;
  w.Run(600);
  EXPECT_EQ(boss->fightState, BF_Boss_Ironhead::kChoose);
  EXPECT_EQ(boss->x, x0);
  EXPECT_EQ(boss->y, y0);
}
