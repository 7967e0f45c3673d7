// One rule for every boss and boss part: once beaten it stays beaten. Each boss is beaten by hits
// on a small stage (the control core's parts with their core, the group's life holder by the
// shares it is handed) and left to settle; then a script's actions (a pose, a state, a group
// total), its fight and open commands and 100 hits more change nothing: it stays where it lies
// in the pose it lies in, keeps its life of 0, plays no sound, spawns nothing it would not spawn
// lying there alone and shows no damage number. The poses a beaten boss still takes (the
// SoapKing's "defeated") act as ever.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "entity/bosses/bf_boss_controlcore.h"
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
  // Places what it is fought with before it (a part's core and its other part); may be empty.
  std::function<void(EnemyWorld&)> stage = {};
};

void StartFight(Entity& boss) { boss.Command(L"fight", 0); }

// A core part is beaten with its core: the core (bound to it on its first update) takes a hit of
// all its life.
void BeatTheCore(Entity& part) {
  const std::shared_ptr<Entity> core = static_cast<BF_Boss_CorePart&>(part).core.lock();
  if (!core || core->life <= 0) return;
  int dealt = 0;
  core->TakeDamage({}, core->life, 0.0f, false, 1, 0.0f, 0.0f, dealt);
}

// The core at (3, 3) and the part `other` at (column, row).
std::function<void(EnemyWorld&)> CoreWith(const wchar_t* other, int column, int row) {
  return [other, column, row](EnemyWorld& w) {
    w.Place(L"BF_boss_controlcore", 3, 3);
    w.Place(other, column, row);
  };
}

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
    {"Honeycomb", L"BF_boss_honeycomb", 28, 3, BeatTheCore,
     CoreWith(L"BF_boss_demonflower", 8, 17)},
    {"DemonFlower", L"BF_boss_demonflower", 8, 17, BeatTheCore,
     CoreWith(L"BF_boss_honeycomb", 28, 3)},
    // The group's life holder loses life by the shares its bosses hand it (as hits).
    {"GroupLife", L"BF_boss_grouphpbbar", 2, 2, {}},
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
  if (b.stage) b.stage(w);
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
  const std::wstring pose = boss->animation;
  const int frame = boss->frame;

  // The script's "ANP(boss, 500, 1)", "ANP(boss, 0, 0)", "ANP(boss, 20)", "ANP(boss, "fight")"
  // and "ANP(boss, "open")".
  boss->SetAction(500, 1);
  boss->SetAction(0, 0);
  boss->SetAction(20, 0);
  boss->Command(L"fight", 0);
  boss->Command(L"open", 0);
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
  EXPECT_EQ(boss->animation, pose);
  EXPECT_EQ(boss->frame, frame);
  EXPECT_EQ(soundsByBoss(), sounds) << "silent";
  EXPECT_EQ(w.numbers.size(), numbers) << "no damage number";
  EXPECT_EQ(spawnedByBoss(spawns), spawnedAlone) << "no shot, no smoke of a hit";
}

INSTANTIATE_TEST_SUITE_P(EveryBoss, BeatenBossTest, ::testing::ValuesIn(kBeatenBosses),
                         [](const ::testing::TestParamInfo<BeatenBoss>& info) {
                           return std::string(info.param.name);
                         });

// The beaten SoapKing still takes his cut-scene pose: "defeated" with value 1 turns him right,
// plays "BF_071_little_crash" and sends a smoke burst (16 puffs and a flash), and from the next
// update on he shows "mc_soapking_defeated_r", where he lies.
TEST(BeatenSoapKing, StillTakesHisDefeatedPose) {
  EnemyWorld w(BeatenRoom());
  w.AddTarget(3 * 16 + 8, 17 * 16 + 8);
  std::shared_ptr<Entity> king = w.Place(L"BF_boss_soapking", 10, 17);
  ASSERT_TRUE(king);
  w.Step();
  king->Command(L"fight", 0);
  for (int i = 0; i < 40 && king->life > 0; ++i) {
    BeatenBossHit(*king, 50);
    w.Step();
  }
  ASSERT_EQ(king->life, 0);
  w.Run(300);
  const float x = king->x, y = king->y;
  const size_t crashes = w.SoundFrames(L"BF_071_little_crash").size();
  const size_t spawns = w.spawns.size();

  king->Command(L"defeated", 1);
  EXPECT_EQ(king->direction, 1);
  EXPECT_EQ(w.SoundFrames(L"BF_071_little_crash").size(), crashes + 1);
  EXPECT_EQ(w.spawns.size(), spawns + 17);
  w.Run(60);
  EXPECT_EQ(king->animation, L"mc_soapking_defeated_r");
  EXPECT_EQ(king->x, x);
  EXPECT_EQ(king->y, y);
  EXPECT_EQ(king->life, 0);
}
