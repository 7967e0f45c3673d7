// One rule for every boss: once beaten it stays beaten. Each boss is beaten by hits on a small
// stage and left to settle; then a script's action and fight command and 100 hits more change
// nothing: it stays where it lies, plays no sound, spawns nothing it would not spawn lying there
// alone and shows no damage number.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "entity/bosses/monsterx/monsterx_boss.h"
#include "entity/fights/tap_boss.h"
#include "tests/enemies/enemy_world.h"

namespace {

// A closed room 40 x 20 cells: floor row 18 (top y 288), walls in columns 0 and 39, water in
// rows 12 .. 17 of columns 30 .. 38 (for the arowana).
std::vector<std::string> BeatenRoom() {
  std::vector<std::string> rows(20, "#......................................#");
  for (int r = 12; r < 18; ++r) rows[size_t(r)] = "#.............................~~~~~~~~~#";
  rows.front() = rows[18] = rows.back() = std::string(40, '#');
  return rows;
}

struct BeatenBoss {
  const char* name;
  const wchar_t* key;
  int column, row;
  // Readies the boss for the next hit (a fight command, a form's end); may be empty.
  std::function<void(Entity&)> ready;
};

void StartFight(Entity& boss) { boss.Command(L"fight", 0); }

const BeatenBoss kBeatenBosses[] = {
    {"RedDemon", L"BF_boss_reddemon", 10, 17, StartFight},
    {"Arowana", L"BF_boss_arowana", 34, 15, {}},
    {"Puu", L"BF_boss_puu", 10, 17, {}},
    {"Tala", L"BF_boss_tala", 10, 17, {}},
    {"Malco", L"BF_boss_malco", 10, 17, {}},
    {"Ironhead", L"BF_boss_ironhead", 10, 10, {}},
    {"SoapKing", L"BF_boss_soapking", 10, 17, StartFight},
    // Its first form holds at half life until the script ends the form.
    {"MonsterX", L"BF_boss_monsterx", 20, 10,
     [](Entity& boss) {
       auto& x = static_cast<BF_Boss_MonsterX&>(boss);
       if (x.secondForm == 0 && x.life <= x.maxLife / 2) x.Command(L"second_form", 0);
     }},
    // Hits reach the Tap while it is open to them (through its damage rectangle in play).
    {"Tap", L"BF_boss_tap", 10, 17,
     [](Entity& boss) {
       auto& tap = static_cast<BF_Boss_Tap&>(boss);
       tap.vulnerable = 1;
       tap.directHitsBlocked = 0;
     }},
};

class BeatenBossTest : public ::testing::TestWithParam<BeatenBoss> {};

int BeatenBossHit(Entity& boss, int damage) {
  int dealt = 0;
  boss.TakeDamage({}, damage, 0.0f, false, 1, 0.0f, 0.0f, dealt);
  return dealt;
}

}  // namespace

TEST_P(BeatenBossTest, StaysPutSilentAndUnmarked) {
  const BeatenBoss& b = GetParam();
  EnemyWorld w(BeatenRoom());
  w.AddTarget(3 * 16 + 8, 17 * 16 + 8);
  std::shared_ptr<Entity> boss = w.Place(b.key, b.column, b.row);
  ASSERT_TRUE(boss);
  w.Step();
  if (b.ready) b.ready(*boss);
  for (int i = 0; i < 400 && boss->life > 0; ++i) {
    if (b.ready) b.ready(*boss);
    BeatenBossHit(*boss, 50);
    w.Step();
  }
  ASSERT_EQ(boss->life, 0) << "not beaten by hits";
  w.Run(300);  // it falls, crashes and comes to rest

  const float x = boss->x, y = boss->y;
  auto soundsByBoss = [&] {
    size_t n = 0;
    for (const auto& s : w.sounds) n += s.by == boss.get() ? 1 : 0;
    return n;
  };
  auto spawnedByBoss = [&](size_t from) {
    size_t n = 0;
    for (size_t i = from; i < w.spawns.size(); ++i) n += w.spawns[i].parent.lock() == boss ? 1 : 0;
    return n;
  };
  // What it spawns lying beaten (the SoapKing's smoke), left alone for as long as the rest.
  size_t spawns = w.spawns.size();
  w.Run(700);
  const size_t spawnedAlone = spawnedByBoss(spawns);
  spawns = w.spawns.size();
  const size_t numbers = w.numbers.size(), sounds = soundsByBoss();

  // The script's "ANP(boss, 20)" and "ANP(boss, "fight")".
  boss->SetAction(20, 0);
  boss->Command(L"fight", 0);
  int dealt = 0;
  for (int i = 0; i < 100; ++i) {
    dealt += BeatenBossHit(*boss, 4);
    w.Step();
  }
  EXPECT_EQ(dealt, 0);
  w.Run(600);  // a jump, a shot or a hurt pose would show by now
  EXPECT_EQ(boss->life, 0);
  EXPECT_EQ(boss->alive, 1);
  EXPECT_EQ(boss->x, x);
  EXPECT_EQ(boss->y, y);
  EXPECT_EQ(soundsByBoss(), sounds) << "silent";
  EXPECT_EQ(w.numbers.size(), numbers) << "no damage number";
  EXPECT_EQ(spawnedByBoss(spawns), spawnedAlone) << "no shot, no smoke of a hit";
}

INSTANTIATE_TEST_SUITE_P(EveryBoss, BeatenBossTest, ::testing::ValuesIn(kBeatenBosses),
                         [](const ::testing::TestParamInfo<BeatenBoss>& info) {
                           return std::string(info.param.name);
                         });
