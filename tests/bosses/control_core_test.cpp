// The control-core fight in a closed room: the core binds its flower and honeycomb, "boot"
// opens the honeycomb, the parts swap, the second phase, the defeat, the seeds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "entity/bosses/bf_boss_controlcore.h"
#include "entity/bosses/bf_boss_demonflower.h"
#include "entity/enemies/night_spirit_bee.h"
#include "entity/fights/bf_boss_honeycomb.h"
#include "entity/framework/effects/small_effects.h"
#include "platform/win32/crt_rand.h"
#include "tests/enemies/enemy_world.h"

namespace {

std::vector<std::string> Room() {
  std::vector<std::string> rows(20, "#......................................#");
  rows.front() = rows.back() = std::string(40, '#');
  return rows;
}

struct CoreFight {
  explicit CoreFight(int difficulty = 1, bool withParts = true) : w(Room()) {
    w.difficulty = difficulty;
    w.AddTarget(300, 280);
    core = w.Place<BF_Boss_ControlCore>(L"BF_boss_controlcore", 3, 3);
    core->load.event = L"CoreDown";
    core->load.flags[kFlagTDeath] = 1;
    if (withParts) {
      flower = w.Place<BF_Boss_DemonFlower>(L"BF_boss_demonflower", 8, 17);
      comb = w.Place<BF_Boss_Honeycomb>(L"BF_boss_honeycomb", 28, 3);
    }
  }
  // Steps until the core has swapped its parts (at most `limit` frames); the frame, or -1.
  int RunToSwap(int limit = 700) {
    const bool was = core->honeycombOpen;
    for (int i = 0; i < limit; ++i) {
      w.Step();
      if (core->honeycombOpen != was) return w.frame - 1;
    }
    return -1;
  }
  int Hit(Entity& part, int damage, bool* accepted = nullptr) {
    int dealt = -1;
    const bool taken = part.TakeDamage({}, damage, 0, true, 1, 0, 0, dealt);
    if (accepted) *accepted = taken;
    return dealt;
  }
  template <class T>
  std::vector<int> SpawnFrames() const {
    std::vector<int> frames;
    for (const auto& s : w.SpawnsOf<T>()) frames.push_back(s.frame);
    return frames;
  }
  EnemyWorld w;
  std::shared_ptr<BF_Boss_ControlCore> core;
  std::shared_ptr<BF_Boss_DemonFlower> flower;
  std::shared_ptr<BF_Boss_Honeycomb> comb;
};

// Groups of spawn frames split where the gap exceeds `gap`.
std::vector<std::vector<int>> Bursts(const std::vector<int>& frames, int gap) {
  std::vector<std::vector<int>> out;
  for (int f : frames) {
    if (out.empty() || f - out.back().back() > gap) out.emplace_back();
    out.back().push_back(f);
  }
  return out;
}

}  // namespace

// "boot" before the core's first update does nothing; after it the honeycomb opens (sound,
// pose, 8 puffs in its box) and the fields the partner AIs read show it.
TEST(ControlCore, BootOnlyAfterTheFirstUpdateOpensTheHoneycomb) {
  CoreFight f;
  f.core->Command(L"boot", 0);
  EXPECT_FALSE(f.core->fightActive);
  EXPECT_EQ(f.comb->openState, 0);
  f.w.Step();
  EXPECT_EQ(f.core->honeycomb.lock(), f.comb);
  EXPECT_EQ(f.core->demonFlower.lock(), f.flower);
  EXPECT_EQ(f.comb->core.lock(), f.core);
  EXPECT_FALSE(f.core->honeycombOpen);
  f.core->Command(L"boot", 0);
  EXPECT_TRUE(f.core->fightActive);
  EXPECT_TRUE(f.core->honeycombOpen);
  EXPECT_FALSE(f.core->flowerOpen);
  EXPECT_EQ(f.comb->openState, 1);
  EXPECT_EQ(f.comb->animation, L"ls_honeycomb_open");
  EXPECT_EQ(f.w.SoundFrames(L"BF_115_core_thrust").size(), 1u);
  size_t puffs = 0;
  for (const auto& s : f.w.SpawnsOf<BF_PeSmoke>()) {
    if (s.parent.lock() != f.comb) continue;
    ++puffs;
    EXPECT_GE(s.x, f.comb->x - 48.0f);
    EXPECT_LE(s.x, f.comb->x + 48.0f);
    EXPECT_GE(s.y, f.comb->y + 76.0f);
    EXPECT_LE(s.y, f.comb->y + 108.0f);
  }
  EXPECT_EQ(puffs, 8u);
}

// The parts swap on the 600th core update after "boot"; a hit of 60 on the open part takes 600
// frames off the countdown, so they swap on the next frame. A closed part takes hits with 0
// dealt and no effect on the core.
TEST(ControlCore, PartsSwapEvery600FramesSoonerByTenPerDamage) {
  CoreFight f;
  f.w.Step();
  f.core->Command(L"boot", 0);
  const int booted = f.w.frame;
  const int swap = f.RunToSwap();
  EXPECT_EQ(swap - booted, 599) << "the 600th update";
  EXPECT_EQ(f.comb->openState, 0);
  EXPECT_EQ(f.flower->openState, 1);
  EXPECT_TRUE(f.core->flowerOpen);

  bool accepted = false;
  EXPECT_EQ(f.Hit(*f.comb, 30, &accepted), 0);
  EXPECT_TRUE(accepted);
  EXPECT_EQ(f.core->life, 400);
  f.w.Run(10);
  EXPECT_EQ(f.Hit(*f.flower, 60), 60);
  EXPECT_EQ(f.core->life, 340);
  EXPECT_EQ(f.flower->hurtShowTimer, 10);
  ASSERT_FALSE(f.w.numbers.empty());
  EXPECT_EQ(f.w.numbers.back().x, f.flower->x + 48.0f);
  EXPECT_EQ(f.w.numbers.back().y, f.flower->y - 96.0f);
  EXPECT_EQ(f.w.SoundFrames(L"BF_054_enemy_hurt_cool").size(), 1u);
  const int hitFrame = f.w.frame;
  EXPECT_EQ(f.RunToSwap(5), hitFrame) << "on the next frame";
  EXPECT_TRUE(f.core->honeycombOpen);
}

// At half life (200) both parts close; 500 frames later both reopen with the second phase: 40
// seeds one every 3 frames every 800 frames, 8 bees one every 15 frames every 300.
TEST(ControlCore, HalfLifeClosesBothThenBothReopenHarder) {
  CoreFight f;
  win32::CrtSrand(12);
  f.w.Step();
  f.core->Command(L"boot", 0);
  // Three hits of 59 and one of 23, each on the open part right after a swap, so that the
  // countdown never runs out in the frame half life is reached.
  for (int damage : {59, 59, 59, 23}) {
    ASSERT_GT(f.RunToSwap(), 0);
    Entity& open = f.core->honeycombOpen ? static_cast<Entity&>(*f.comb) : *f.flower;
    ASSERT_EQ(f.Hit(open, damage), damage);
  }
  EXPECT_EQ(f.core->life, 200);
  f.w.Step();
  EXPECT_TRUE(f.core->secondPhase);
  EXPECT_FALSE(f.core->honeycombOpen);
  EXPECT_FALSE(f.core->flowerOpen);
  EXPECT_EQ(f.comb->openState, 0);
  EXPECT_EQ(f.flower->openState, 0);
  f.w.Run(499);
  EXPECT_EQ(f.flower->openState, 0);
  f.w.Step();
  const int reopened = f.w.frame - 1;
  EXPECT_EQ(f.flower->openState, 1);
  EXPECT_EQ(f.comb->openState, 1);
  EXPECT_TRUE(f.core->honeycombOpen && f.core->flowerOpen);
  EXPECT_EQ(f.flower->seedsPerCycle, 40);
  EXPECT_EQ(f.flower->cyclePeriod, 800);
  EXPECT_EQ(f.comb->beesPerWave, 8);
  EXPECT_EQ(f.comb->wavePeriod, 300);
  const size_t seedsBefore = f.w.SpawnsOf<BF_AmDemonFlowerSeed>().size();
  const size_t beesBefore = f.w.SpawnsOf<BF_Enemy_Bee>().size();
  f.w.Run(1700);
  std::vector<int> seeds = f.SpawnFrames<BF_AmDemonFlowerSeed>();
  seeds.erase(seeds.begin(), seeds.begin() + long(seedsBefore));
  const auto seedBursts = Bursts(seeds, 100);
  ASSERT_GE(seedBursts.size(), 2u);
  for (size_t b = 0; b < 2; ++b) {
    ASSERT_EQ(seedBursts[b].size(), 40u) << b;
    for (size_t i = 1; i < 40; ++i) EXPECT_EQ(seedBursts[b][i] - seedBursts[b][i - 1], 3);
  }
  EXPECT_EQ(seedBursts[1][0] - seedBursts[0][0], 800);
  EXPECT_LE(seedBursts[0][0] - reopened, 3);
  std::vector<int> bees = f.SpawnFrames<BF_Enemy_Bee>();
  bees.erase(bees.begin(), bees.begin() + long(beesBefore));
  auto waves = Bursts(bees, 50);
  // The first wave may hold the first phase's leftover bees; the full waves follow.
  ASSERT_GE(waves.size(), 4u);
  for (size_t b = 1; b < 4; ++b) {
    ASSERT_EQ(waves[b].size(), 8u) << b;
    for (size_t i = 1; i < 8; ++i) EXPECT_EQ(waves[b][i] - waves[b][i - 1], 15);
  }
  EXPECT_EQ(waves[3][0] - waves[2][0], 300);
  EXPECT_EQ(waves[2][0] - waves[1][0], 300);
}

// At life 0 both parts are "defeated": harmless objects that refuse hits, 100 frames of puffs and
// hurt sounds (on multiples of 8) and then the destroyed pose for good; the core's "tDeath" comes
// once.
TEST(ControlCore, DefeatTellsBothPartsAndDiesOnce) {
  CoreFight f;
  f.w.Step();
  f.core->Command(L"boot", 0);
  f.w.Step();
  EXPECT_EQ(f.Hit(*f.comb, 400), 400);
  EXPECT_EQ(f.core->life, 0);
  EXPECT_EQ(f.w.SoundFrames(L"BF_072_big_crash").size(), 1u);
  for (BF_Boss_CorePart* part : {static_cast<BF_Boss_CorePart*>(f.flower.get()),
                                 static_cast<BF_Boss_CorePart*>(f.comb.get())}) {
    EXPECT_EQ(part->group, kGroupObject);
    EXPECT_EQ(part->deathCountdown, 100);
    EXPECT_EQ(part->life, 0);
    EXPECT_EQ(part->direction, 1);
    bool accepted = true;
    f.Hit(*part, 5, &accepted);
    EXPECT_FALSE(accepted);
  }
  f.w.Run(99);
  EXPECT_EQ(f.flower->animation, L"ls_demonflower_close");
  f.w.Step();
  EXPECT_EQ(f.flower->animation, L"ls_demonflower_destroy");
  EXPECT_EQ(f.comb->animation, L"ls_honeycomb_destroy");
  EXPECT_EQ(f.w.SoundFrames(L"BF_052_enemy_hurt_big", f.flower.get()).size(), 12u)
      << "countdowns 96, 88, ... 8";
  EXPECT_EQ(f.w.SoundFrames(L"BF_035_explosion1", f.flower.get()).size(), 1u);
  f.w.Run(20);
  EXPECT_EQ(f.w.events, std::vector<std::wstring>{L"CoreDown tDeath"});
  // Beaten before its second phase, the core stays beaten: no half-life close and no reopening
  // 500 frames later; the parts keep their destroyed pose, refuse hits and show no numbers.
  const size_t thrusts = f.w.SoundFrames(L"BF_115_core_thrust").size();
  const size_t numbers = f.w.numbers.size();
  f.w.Run(2000);
  EXPECT_EQ(f.w.SoundFrames(L"BF_115_core_thrust").size(), thrusts);
  EXPECT_EQ(f.flower->animation, L"ls_demonflower_destroy");
  EXPECT_EQ(f.comb->animation, L"ls_honeycomb_destroy");
  for (BF_Boss_CorePart* part : {static_cast<BF_Boss_CorePart*>(f.flower.get()),
                                 static_cast<BF_Boss_CorePart*>(f.comb.get())}) {
    EXPECT_EQ(part->direction, 1);
    bool accepted = true;
    f.Hit(*part, 5, &accepted);
    EXPECT_FALSE(accepted);
  }
  EXPECT_EQ(f.w.numbers.size(), numbers);
  EXPECT_FALSE(f.core->secondPhase);
  EXPECT_EQ(f.w.events, std::vector<std::wstring>{L"CoreDown tDeath"});
}

// A flower placed facing right shows its destroyed pose, is an object, refuses hits and is not
// bound; a core placed without parts ignores "boot".
TEST(ControlCore, PlacedDestroyedFlowerAndPartlessCore) {
  CoreFight f(1, false);
  auto flower = f.w.Place<BF_Boss_DemonFlower>(L"BF_boss_demonflower", 8, 17, true);
  EXPECT_EQ(flower->animation, L"ls_demonflower_destroy");
  EXPECT_EQ(flower->group, kGroupObject);
  bool accepted = true;
  f.Hit(*flower, 5, &accepted);
  EXPECT_FALSE(accepted);
  f.w.Step();
  f.core->Command(L"boot", 0);
  EXPECT_FALSE(f.core->fightActive);
  f.w.Run(700);
  EXPECT_TRUE(f.w.spawns.empty());
}

// On difficulty 0 about 5 in 11 seeds and bees appear (of 20 seeds a burst and 5 bees a wave)
// while the fire sound and the counts run as usual.
TEST(ControlCore, EasyShowsAboutFiveInElevenSeedsAndBees) {
  CoreFight f(0);
  win32::CrtSrand(31);
  f.w.Step();
  f.core->Command(L"boot", 0);
  f.core->switchCountdown = f.core->switchPeriod = 1000000;  // no swap: both open, the flower
                                                           // by hand
  f.flower->Command(L"open", 0);
  f.w.Run(5000);
  const size_t fired = f.w.SoundFrames(L"BF_039_em_fire", f.flower.get()).size();
  EXPECT_EQ(fired, 200u) << "ten bursts of 20";
  const size_t seeds = f.w.SpawnsOf<BF_AmDemonFlowerSeed>().size();
  EXPECT_GE(seeds, 60u);
  EXPECT_LE(seeds, 122u);
  const size_t bees = f.w.SpawnsOf<BF_Enemy_Bee>().size();
  EXPECT_GE(bees, 30u);
  EXPECT_LE(bees, 80u);
}

// A seed falls and bounces, touches for 2, is shot down by 2 points (sound, 4 puffs) and ends
// in a photon after 480 frames.
TEST(ControlCore, SeedShotDownOrPhotonAfter480) {
  CoreFight f(1, false);
  auto seed = f.w.Place<BF_AmDemonFlowerSeed>(L"BF_am_demonflower_seed", 20, 10);
  ASSERT_TRUE(seed);
  EXPECT_EQ(seed->isProjectile, 1);
  f.w.Step();
  EXPECT_FLOAT_EQ(seed->vy, 0.05859375f);
  f.w.Run(478);
  EXPECT_EQ(seed->alive, 1);
  f.w.Step();
  EXPECT_EQ(seed->alive, 0);
  EXPECT_EQ(f.w.SpawnsOf<BF_PePhoton>().size(), 1u);

  auto other = f.w.Place<BF_AmDemonFlowerSeed>(L"BF_am_demonflower_seed", 10, 10);
  EXPECT_EQ(f.Hit(*other, 1), 1);
  EXPECT_EQ(other->alive, 1);
  EXPECT_EQ(f.Hit(*other, 1), 1);
  EXPECT_EQ(other->alive, 0);
  EXPECT_EQ(f.w.SoundFrames(L"BF_071_little_crash").size(), 1u);
}
