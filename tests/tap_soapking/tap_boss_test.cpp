// The Tap on a walled arena of 44 columns (the arg "1 42": bounds at x 16 and 672) with seven
// rain markers: its deck, the damage rectangle's refusals and poses, the aim, the chain bat's
// timing, the rains, the press ride and its defeat; then broken arena arguments.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "entity/fights/tap_boss.h"
#include "entity/fights/tap_chain_bat.h"
#include "entity/fights/tap_objects.h"
#include "entity/framework/framework_utils.h"
#include "entity/framework/pe_light_tail.h"
#include "entity/framework/pe_smog.h"
#include "platform/win32/crt_rand.h"
#include "tests/enemies/enemy_world.h"

namespace {

// Walls at columns 0 and 43, the floor at row 12 (top at y 192): the Tap stands at y 184.
std::vector<std::string> TapBossArena() {
  std::vector<std::string> rows(14, std::string(44, '.'));
  rows[12] = rows[13] = std::string(44, '#');
  for (auto& row : rows) row[0] = row[43] = '#';
  return rows;
}

constexpr int kLocaterColumns[] = {4, 10, 16, 22, 28, 34, 40};

struct TapFight {
  explicit TapFight(int difficulty, const wchar_t* arg = L"1 42") : w(TapBossArena()) {
    w.difficulty = difficulty;
    for (int c : kLocaterColumns) {
      locaters.push_back(
          w.Place<BF_TapScissorsRain_Locater>(L"BF_tapscissorsrain_locater", c, 3));
    }
    tap = w.Place<BF_Boss_Tap>(L"BF_boss_tap", 20, 11);
    tap->load.arg = arg;
    tap->load.event = L"TapDown";
    tap->load.flags[kFlagTDeath] = 1;
    w.Step();  // the rectangle is filed
    rect = std::dynamic_pointer_cast<BF_Boss_TapDmgRect>(tap->damageRect.lock());
  }
  // The rectangle's box as (left, right, top, bottom).
  std::vector<float> RectBox() const {
    return {rect->collision.boxLeft, rect->collision.boxRight, rect->collision.boxTop,
            rect->collision.boxBottom};
  }

  EnemyWorld w;
  std::vector<std::shared_ptr<BF_TapScissorsRain_Locater>> locaters;
  std::shared_ptr<BF_Boss_Tap> tap;
  std::shared_ptr<BF_Boss_TapDmgRect> rect;
};

}  // namespace

TEST(TapBoss, PlacedIdleWithItsRectangleAndArena) {
  TapFight f(1);
  ASSERT_TRUE(f.tap && f.rect);
  EXPECT_EQ(f.tap->group, kGroupObject);
  EXPECT_EQ(f.tap->life, 400);
  EXPECT_EQ(f.tap->animation, L"mc_tap_stand");
  EXPECT_EQ(f.tap->hiddenLayers, (std::set<int>{0, 1, 2, 3}));
  EXPECT_EQ(f.tap->arenaLeft, 16.0f);
  EXPECT_EQ(f.tap->arenaRight, 672.0f);
  EXPECT_EQ(f.rect->group, kGroupEnemy);
  EXPECT_EQ(f.rect->x, f.tap->x);
  EXPECT_EQ(f.rect->y, 184.0f);
  EXPECT_EQ(f.tap->fightState, 0);
}

// With the test's seed, the fight from "fight": paper, scissors and rock in turn, each ending in
// the choice again; then the deck is empty and two kinds are drawn with rand() % 3.
TEST(TapBoss, TheDeckPlaysPaperScissorsRockThenPairsDrawnWithRand) {
  TapFight f(1);
  SeedRandomShuffles(7);
  f.w.AddTarget(200.0f, 184.0f);
  f.tap->Command(L"fight", 1);
  std::vector<int> attacks;
  int last = f.tap->fightState;
  for (int i = 0; i < 4000 && attacks.size() < 3; ++i) {
    f.w.Step();
    const int s = f.tap->fightState;
    if (s != last && (s == 3 || s == 20 || s == 40)) attacks.push_back(s);
    last = s;
  }
  EXPECT_EQ(attacks, (std::vector<int>{3, 20, 40}));
  // Back in the choice after the rock, with the deck empty: one update draws two kinds and stays.
  for (int i = 0; i < 4000 && f.tap->fightState != BF_Boss_Tap::kChoose; ++i) f.w.Step();
  ASSERT_EQ(f.tap->fightState, BF_Boss_Tap::kChoose);
  EXPECT_TRUE(f.tap->attackDeck.empty());
  win32::CrtSrand(11);
  const int first = win32::CrtRand() % 3, second = win32::CrtRand() % 3;
  win32::CrtSrand(11);
  f.w.Step();
  EXPECT_EQ(f.tap->fightState, BF_Boss_Tap::kChoose);
  ASSERT_EQ(f.tap->attackDeck, (std::vector<int>{first, second}));
  f.w.Step();
  const int expected[] = {3, 20, 40};
  EXPECT_EQ(f.tap->fightState, expected[first]);
  EXPECT_EQ(f.tap->attackDeck, (std::vector<int>{second}));
}

// The body refuses every hit; before the first attack is chosen the rectangle refuses hits and
// deals nothing; once the fight has begun, hits on the rectangle count and it deals 5 (angle 315
// with the Tap facing right, knock-back 3, second value 2).
TEST(TapBoss, TheBodyRefusesHitsAndTheRectangleWaitsForTheFirstAttack) {
  TapFight f(1);
  auto player = f.w.AddTarget(f.tap->x + 10.0f, 180.0f);
  player->attack.damage = 10;
  f.w.Run(30);
  EXPECT_EQ(f.tap->life, 400);
  for (const auto& h : player->hits) EXPECT_EQ(h.damage, 0);  // the exchange, with nothing
  int dealt = -1;
  f.tap->vulnerable = 1;
  EXPECT_FALSE(f.tap->TakeDamage(player, 10, 0.0f, true, 0, 0.0f, 2.0f, dealt));
  f.tap->vulnerable = 0;

  f.tap->Command(L"fight", 1);
  player->hits.clear();
  f.w.Run(3);
  EXPECT_EQ(f.tap->vulnerable, 1);
  EXPECT_EQ(f.tap->life, 390);
  f.w.Run(60);  // the rectangle's memory of the nothing it dealt runs out
  ASSERT_FALSE(player->hits.empty());
  const auto& hit = player->hits.back();
  EXPECT_EQ(hit.damage, 5);
  EXPECT_EQ(hit.angle, 315.0f);
  EXPECT_EQ(hit.strength, 3.0f);
  EXPECT_EQ(hit.sixth, 2.0f);
  EXPECT_FALSE(f.tap->TakeDamage(player, 10, 0.0f, true, 0, 0.0f, 2.0f, dealt));
}

// Weak hits: on the normal difficulty a hit of 4 of kind 0 is taken with 0 dealt and no sound; on
// difficulty 0 it deals 4; kind 1 always counts.
TEST(TapBoss, WeakHitsCountOnlyOnTheEasyDifficulty) {
  const struct {
    int difficulty, damage, kind, dealt;
  } cases[] = {{1, 4, 0, 0}, {1, 5, 0, 5}, {1, 4, 1, 4}, {0, 4, 0, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.difficulty << " " << c.damage << " " << c.kind);
    TapFight f(c.difficulty);
    f.tap->vulnerable = 1;
    int dealt = -1;
    EXPECT_TRUE(f.rect->TakeDamage({}, c.damage, 0.0f, true, c.kind, 0.0f, 2.0f, dealt));
    EXPECT_EQ(dealt, c.dealt);
    EXPECT_EQ(f.tap->life, 400 - c.dealt);
    EXPECT_EQ(f.w.SoundFrames(L"BF_052_enemy_hurt_big").size(), c.dealt > 0 ? 1u : 0u);
    EXPECT_EQ(f.tap->directHitsBlocked, 1);
  }
}

// One update in a pose's first state (its timer already run out) gives the rectangle that pose's
// box (left, right, top, bottom).
TEST(TapBoss, TheRectangleTakesEachPosesBox) {
  const struct {
    int state, facing;
    std::vector<float> box;
    const wchar_t* animation;
  } cases[] = {
      {3, 1, {16, 16, 64, 8}, L"mc_tap_paper"},
      {5, 1, {-8, 88, 16, 8}, L"mc_tap_paper_slap_r"},
      {5, 0, {88, -8, 16, 8}, L"mc_tap_paper_slap_l"},
      {9, 1, {8, 32, 40, 8}, L"mc_tap_paper_tornado_ready_r"},
      {9, 0, {32, 8, 40, 8}, L"mc_tap_paper_tornado_ready_l"},
      {10, 1, {16, 32, 40, 8}, L"mc_tap_paper_tornado_hand_r"},
      {10, 0, {32, 16, 40, 8}, L"mc_tap_paper_tornado_hand_l"},
      {20, 1, {16, 16, 64, 8}, L"mc_tap_scissors"},
      {40, 0, {16, 16, 32, 8}, L"mc_tap_rock"},
      {53, 0, {16, 16, 32, 8}, L"mc_tap_rock"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    TapFight f(1);
    f.tap->SetAction(c.state, c.facing);
    f.tap->action = 0;
    f.w.Step();
    EXPECT_EQ(f.RectBox(), c.box);
    EXPECT_EQ(f.tap->animation, c.animation);
  }
  // The rock chase: (24, 24, 32, 8), the hover (16, 16, 40, 8).
  TapFight f(1);
  auto player = f.w.AddTarget(600.0f, 184.0f);
  f.tap->target = player;
  f.tap->SetAction(43, 1);
  f.w.Step();
  EXPECT_EQ(f.RectBox(), (std::vector<float>{24, 24, 32, 8}));
  EXPECT_EQ(f.tap->animation, L"mc_tap_rock_r");
  f.w.Run(100);
  EXPECT_EQ(f.RectBox(), (std::vector<float>{16, 16, 40, 8}));
}

// Entering state 4 with a target still alive turns to it at once; without one the 16-frame timer
// runs out before the nearest player is taken.
TEST(TapBoss, AimTurnsToALiveTargetAtOnce) {
  {
    TapFight f(1);
    auto player = f.w.AddTarget(100.0f, 184.0f);
    f.tap->target = player;
    f.tap->SetAction(3, 1);
    f.w.Run(2);
    EXPECT_EQ(f.tap->fightState, 5);
    EXPECT_EQ(f.tap->direction, 0);
    EXPECT_EQ(f.tap->action, 60);
    EXPECT_EQ(f.tap->animation, L"mc_tap_paper_side_l");
  }
  {
    TapFight f(1);
    f.w.AddTarget(500.0f, 184.0f);
    f.tap->SetAction(3, 0);
    f.w.Run(1 + 15);
    EXPECT_EQ(f.tap->fightState, 4);
    f.w.Step();
    EXPECT_EQ(f.tap->fightState, 5);
    EXPECT_EQ(f.tap->direction, 1);
  }
}

// From the floor (y 184) the rise of state 48 leaves the map (y below 0) on its 48th update at
// 4 px a frame, before its 60-frame timer: no bat. At 2 px a frame (difficulty 0) it is still
// there on update 60: the bat is sent for the nearest player, at the Tap's position.
TEST(TapBoss, TheChainBatIsSentOnlyIfTheTimerEndsBeforeTheTapHasLeft) {
  for (const int difficulty : {1, 0}) {
    SCOPED_TRACE(difficulty);
    TapFight f(difficulty);
    auto player = f.w.AddTarget(300.0f, 184.0f);
    f.tap->SetAction(47, 1);
    f.w.Step();  // state 47: the timer
    int left = 0, sentAt = 0;
    for (int k = 1; k <= 120 && !left; ++k) {
      f.w.Step();
      if (!sentAt && !f.w.SpawnsOf<BF_AmChainBat>().empty()) sentAt = k;
      if (f.tap->fightState == 49 || f.tap->fightState == 50) left = k;
    }
    if (difficulty == 1) {
      EXPECT_EQ(left, 48);
      EXPECT_EQ(sentAt, 0);
    } else {
      EXPECT_EQ(left, 94);
      EXPECT_EQ(sentAt, 60);
      auto bat = std::dynamic_pointer_cast<BF_AmChainBat>(f.tap->chainBat.lock());
      ASSERT_TRUE(bat);
      EXPECT_EQ(bat->bindTarget.lock(), player);
      EXPECT_EQ(f.w.SpawnsOf<BF_AmChainBat>()[0].y, 184.0f - 2.0f * 59);
    }
    EXPECT_EQ(f.w.quakes.size(), 1u);
  }
}

// The rock rain tells six of the seven markers "fallrock" at 60, 120, ... 360; the scissors rain
// tells each marker "fallscissors" at 20 * i and notes its x in that order. The same seed gives
// the same order.
TEST(TapBoss, RainsCommandTheMarkers) {
  std::vector<float> orders[2];
  for (int run = 0; run < 2; ++run) {
    TapFight f(1);
    SeedRandomShuffles(99);
    f.tap->SetAction(49, 1);
    f.w.Step();
    std::vector<int> delays;
    for (const auto& l : f.locaters) {
      if (!l->dropScissors) delays.push_back(l->startDelay);
    }
    std::sort(delays.begin(), delays.end());
    // The markers, placed first, step before the Tap: none has counted yet.
    EXPECT_EQ(delays, (std::vector<int>{60, 120, 180, 240, 300, 360}));
    f.tap->SetAction(23, 1);
    f.tap->action = 0;
    f.w.Step();
    ASSERT_EQ(f.tap->rainX.size(), 7u);
    EXPECT_EQ(f.tap->action, 20 * 7 + 50);
    std::vector<std::pair<int, float>> told;
    for (const auto& l : f.locaters) {
      ASSERT_TRUE(l->dropScissors);
      told.push_back({l->startDelay, l->x});
    }
    std::sort(told.begin(), told.end());
    for (size_t i = 0; i < told.size(); ++i) {
      EXPECT_EQ(told[i].first, int(20 * i)) << i;
      EXPECT_EQ(told[i].second, f.tap->rainX[i]) << i;
    }
    orders[run] = f.tap->rainX;
  }
  EXPECT_EQ(orders[0], orders[1]);
}

// State 50 puts the Tap on a new press above the chain bat or the player (held 40 px inside the
// arena) and it rides it: on the press's top (its y - 88). Once the press is gone it falls, lands
// with two wind shields and a quake, and tells the bat "release".
TEST(TapBoss, ThePressRideEndsWhenThePressIsGone) {
  TapFight f(1);
  auto player = f.w.AddTarget(690.0f, 184.0f);
  f.tap->SetAction(50, 1);
  f.tap->action = 1;
  f.w.Step();
  EXPECT_EQ(f.tap->fightState, 51);
  EXPECT_EQ(f.tap->x, 632.0f);  // 690 held at 672 - 40
  auto press = std::dynamic_pointer_cast<BF_Boss_TapPress>(f.tap->press.lock());
  ASSERT_TRUE(press);
  f.w.Run(10);
  EXPECT_EQ(f.tap->x, press->x);
  EXPECT_EQ(f.tap->y, press->y - 88.0f);
  EXPECT_EQ(f.tap->fightState, 51);
  press->Remove();
  f.w.Step();
  EXPECT_EQ(f.tap->fightState, 52);
  EXPECT_EQ(f.tap->collision.collidesWithTiles, 1);
  f.w.Run(60);
  EXPECT_EQ(f.tap->fightState, 53);
  EXPECT_EQ(f.tap->y, 184.0f);
  EXPECT_EQ(f.w.SpawnsOf<BF_AmWindShield>().size(), 2u);
  EXPECT_EQ(f.w.quakes.size(), 1u);
}

// The killing hit: 8 puffs and "BF_071_little_crash", still the knock-back (angle 180, speed 2:
// vx -2, vy -1) and the number at (x, y - 16); then state 100, the rectangle gone, no damage, and
// "tDeath" once.
TEST(TapBoss, TheKillingHitEndsTheFightForGood) {
  TapFight f(1);
  f.w.AddTarget(100.0f, 184.0f);
  f.tap->Command(L"fight", 0);
  f.w.Step();
  f.tap->life = 12;
  int dealt = 0;
  EXPECT_TRUE(f.rect->TakeDamage({}, 20, 180.0f, true, 0, 2.0f, 2.0f, dealt));
  EXPECT_EQ(dealt, 20);
  EXPECT_EQ(f.tap->life, 0);
  EXPECT_EQ(f.tap->fightState, BF_Boss_Tap::kDefeated);
  EXPECT_EQ(f.tap->vx, -2.0f);
  EXPECT_NEAR(f.tap->vy, -1.0f, 1e-5);
  ASSERT_EQ(f.w.numbers.size(), 1u);
  EXPECT_EQ(f.w.numbers[0].amount, 20);
  EXPECT_EQ(f.w.numbers[0].y, f.tap->y - 16.0f);
  EXPECT_EQ(f.w.SoundFrames(L"BF_071_little_crash").size(), 1u);
  EXPECT_FALSE(f.rect->alive);
  EXPECT_EQ(f.tap->attackArmed, 0);
  f.w.Run(100);
  EXPECT_EQ(f.tap->animation, L"mc_tap_defeated");
  EXPECT_TRUE(f.tap->alive);
  EXPECT_FALSE(f.rect->TakeDamage({}, 20, 0.0f, true, 0, 0.0f, 2.0f, dealt));
  EXPECT_EQ(f.w.events, (std::vector<std::wstring>{L"TapDown tDeath"}));
}

// The rock chase ends against a wall inside the arena's bounds too: with the player in the corner
// at x 21 (the left wall's face at x 16, the bound at 16) the Tap is stopped at x 32 by the wall,
// within 32 px of the player, and hovers, slams and goes on instead of pressing on for good.
TEST(TapBoss, TheRockChaseEndsAtAWallBesideThePlayer) {
  TapFight f(1);
  f.w.AddTarget(21.0f, 184.0f);
  f.tap->x = f.tap->prevX = 120.0f;
  f.tap->SetAction(42, 0);
  f.tap->action = 1;
  int hover = -1;
  for (int i = 0; i < 200 && hover < 0; ++i) {
    f.w.Step();
    if (f.tap->fightState == 44) hover = i;
  }
  ASSERT_GE(hover, 0) << "state " << f.tap->fightState << " at x " << f.tap->x;
  for (int i = 0; i < 200 && f.tap->fightState != 46; ++i) f.w.Step();
  EXPECT_EQ(f.tap->fightState, 46) << "slammed down";
  EXPECT_EQ(f.tap->y, 184.0f);
}

// The rock chase and hover hold the Tap's box (16 px each side) within the arena's columns 1 to 42
// (x 16 to 688): its x within [32, 672]. With the player in the left corner (x 21), in the middle
// and in the right corner (x 683) each of the three slams starts from the player's x so held (32,
// 300 and 672) and comes down on the floor (y 184), never inside a wall.
TEST(TapBoss, EverySlamLandsOnTheFloorWithItsBoxInTheArena) {
  const struct {
    const char* where;
    float playerX, slamX;
  } cases[] = {{"left corner", 21.0f, 32.0f}, {"middle", 300.0f, 300.0f},
               {"right corner", 683.0f, 672.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    TapFight f(1);
    f.w.AddTarget(c.playerX, 184.0f);
    f.tap->x = f.tap->prevX = 340.0f;
    f.tap->SetAction(40, 0);
    std::vector<float> slams;
    for (int i = 0; i < 600 && f.tap->fightState != 47; ++i) {
      const int before = f.tap->fightState;
      f.w.Step();
      if (f.tap->fightState == 44 || f.tap->fightState == 45) {
        EXPECT_GE(f.tap->x - 16.0f, 16.0f) << i;
        EXPECT_LE(f.tap->x + 16.0f, 688.0f) << i;
      }
      if (before == 44 && f.tap->fightState == 45) slams.push_back(f.tap->x);
      if (before == 45 && f.tap->fightState == 46) {
        EXPECT_EQ(f.tap->y, 184.0f);
      }
    }
    EXPECT_EQ(slams, (std::vector<float>{c.slamX, c.slamX, c.slamX}));
  }
}

// Leaving for the rock rain it rises above the top (y < 0) and on through the rain's start, then
// waits there, out of sight, at the press's starting height y -32 (at most one 4 px step beyond)
// for the rain's 480 frames, instead of rising on far outside the map; then it rides the press.
TEST(TapBoss, DuringTheRockRainItWaitsJustAboveTheTop) {
  TapFight f(1);
  f.w.AddTarget(300.0f, 184.0f);
  f.tap->SetAction(47, 1);
  float highest = f.tap->y, midRain = 0.0f;
  for (int i = 0; i < 800 && f.tap->fightState != 51; ++i) {
    f.w.Step();
    highest = std::min(highest, f.tap->y);
    if (f.tap->fightState == 50 && f.tap->action == 240) midRain = f.tap->y;
  }
  EXPECT_EQ(f.tap->fightState, 51);
  EXPECT_GE(highest, -32.0f - 4.0f);
  EXPECT_LT(highest, 0.0f);
  EXPECT_EQ(midRain, -32.0f);
}

// Beaten while its tile collision is off (rising for the scissors rain, leaving for the rock
// rain, riding the press), the Tap falls onto the floor all the same: it lies at y 184 in
// state 100 with its collision on, and stays there.
TEST(TapBoss, BeatenWhilePassingThroughTheMapItLiesOnTheFloor) {
  struct Case {
    const char* what;
    int state;
    int frames;  // updates in that state before the killing hit
  };
  for (const Case& c : {Case{"rise", 22, 10}, Case{"leave", 48, 30}, Case{"ride", 50, 12}}) {
    SCOPED_TRACE(c.what);
    TapFight f(1);
    f.w.AddTarget(300.0f, 184.0f);
    f.tap->vulnerable = 1;
    f.tap->SetAction(c.state, 1);
    f.tap->action = 1;
    f.w.Run(c.frames);
    ASSERT_EQ(f.tap->collision.collidesWithTiles, 0) << f.tap->fightState;
    ASSERT_LT(f.tap->y, 184.0f - 32.0f);
    f.tap->life = 1;
    int dealt = 0;
    ASSERT_TRUE(f.rect->TakeDamage({}, 5, 0.0f, true, 1, 0.0f, 0.0f, dealt));
    ASSERT_EQ(f.tap->fightState, BF_Boss_Tap::kDefeated);
    f.w.Run(600);
    EXPECT_EQ(f.tap->y, 184.0f);
    EXPECT_EQ(f.tap->collision.collidesWithTiles, 1);
    EXPECT_EQ(f.tap->collision.blockedBySolids, 1);
    f.w.Run(2000);
    EXPECT_EQ(f.tap->y, 184.0f);
    EXPECT_TRUE(f.tap->alive);
    EXPECT_EQ(f.tap->fightState, BF_Boss_Tap::kDefeated);
  }
}

// The Tap's defeat and its removal end its chain bat: a bound player is free again (it goes where
// its own steps take it), and a bat still flying at the win bursts before it binds anyone.
TEST(TapBoss, ItsDefeatOrRemovalFreesThePlayerFromTheChainBat) {
  struct Case {
    const char* what;
    bool bound;
    bool remove;  // the Tap removed (else beaten)
  };
  for (const Case& c : {Case{"bound, beaten", true, false}, Case{"bound, removed", true, true},
                        Case{"flying, beaten", false, false}}) {
    SCOPED_TRACE(c.what);
    TapFight f(1);
    auto player = f.w.AddTarget(300.0f, 184.0f);
    const float batY = c.bound ? 184.0f : 40.0f;
    auto bat = BF_AmChainBat::Spawn(f.tap, player, 300.0f, batY);
    ASSERT_TRUE(bat);
    f.tap->chainBat = bat;
    f.w.Run(c.bound ? 5 : 2);
    ASSERT_TRUE(bat->alive);
    ASSERT_EQ(bat->bound, c.bound);
    if (c.remove) {
      f.tap->Remove();
    } else {
      f.tap->vulnerable = 1;
      f.tap->life = 1;
      int dealt = 0;
      ASSERT_TRUE(f.rect->TakeDamage({}, 5, 0.0f, true, 1, 0.0f, 0.0f, dealt));
    }
    EXPECT_FALSE(bat->alive);
    EXPECT_EQ(f.w.SoundFrames(L"BF_070_expl_small").size(), 1u);
    // The player walks away to the right, 2 px a frame, and nothing pulls it back.
    for (int i = 1; i <= 100; ++i) player->path.push_back({300.0f + 2.0f * i, 184.0f});
    player->step = 0;
    f.w.Run(100);
    EXPECT_EQ(player->x, 500.0f);
  }
}

// The paper dash (state 7) from x 328: 6 px a frame toward the facing (3 on the easy setting),
// "BF_107_block_move" and a smoke puff blown backward each time the dash has passed another
// 32 px, until the wall ahead stops it with its 16 px box against the wall (x 672 or 32).
TEST(TapBoss, TheDashPuffsEveryThirtyTwoPixelsUntilTheWallAhead) {
  const struct {
    int difficulty, facing;
    std::vector<int> firstSounds;  // updates of the dash, from 1
    float endX;
  } cases[] = {
      {1, 1, {6, 11, 17, 22, 27, 33}, 672.0f},
      {1, 0, {6, 11, 17, 22, 27, 33}, 32.0f},
      {0, 1, {11, 22, 33, 43, 54, 65}, 672.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.difficulty << " " << c.facing);
    TapFight f(c.difficulty);
    ASSERT_EQ(f.tap->x, 328.0f);
    f.tap->SetAction(7, c.facing);
    const int start = f.w.frame;
    const float speed = c.difficulty == 0 ? 3.0f : 6.0f;
    f.w.Step();
    EXPECT_EQ(f.tap->x, 328.0f + (c.facing ? speed : -speed));
    for (int i = 0; i < 300 && f.tap->fightState == 7; ++i) f.w.Step();
    EXPECT_EQ(f.tap->fightState, 8);
    EXPECT_EQ(f.tap->x, c.endX);
    std::vector<int> sounds;
    for (const int frame : f.w.SoundFrames(L"BF_107_block_move")) sounds.push_back(frame - start + 1);
    ASSERT_GE(sounds.size(), c.firstSounds.size());
    EXPECT_EQ(std::vector<int>(sounds.begin(), sounds.begin() + std::ptrdiff_t(c.firstSounds.size())),
              c.firstSounds);
    const auto puffs = f.w.SpawnsOf<PeSmog>();
    EXPECT_EQ(puffs.size(), sounds.size());
    for (const auto& p : puffs) {
      EXPECT_EQ(p.parent.lock(), f.tap);
      EXPECT_EQ(p.y, 184.0f);
      EXPECT_TRUE(c.facing ? p.vx < 0.0f : p.vx > 0.0f) << p.vx;
    }
  }
}

// The scissors drop (state 24 then 25): from y -16 with a light tail, 6 px a frame (3 on the easy
// setting) down onto the floor (y 184), where the tail is let go, 8 smoke puffs rise,
// "BF_012_block_destroy" sounds and the scissors pose takes its box (16, 16, 64, 8).
TEST(TapBoss, TheScissorsDropFallsWithItsTailAndLandsWithSmoke) {
  for (const int difficulty : {1, 0}) {
    SCOPED_TRACE(difficulty);
    TapFight f(difficulty);
    f.tap->SetAction(24, 0);
    f.w.Step();
    EXPECT_EQ(f.tap->fightState, 25);
    EXPECT_EQ(f.tap->x, 328.0f);
    EXPECT_EQ(f.tap->animation, L"mc_tap_scissors_d");
    const auto tail = std::dynamic_pointer_cast<PeLightTail>(f.tap->lightTail.lock());
    ASSERT_TRUE(tail);
    const float speed = difficulty == 0 ? 3.0f : 6.0f;
    f.w.Run(10);
    EXPECT_EQ(f.tap->y, -16.0f + 10.0f * speed);
    EXPECT_TRUE(f.w.SoundFrames(L"BF_012_block_destroy").empty());
    for (int i = 0; i < 200 && f.tap->fightState == 25; ++i) f.w.Step();
    EXPECT_EQ(f.tap->fightState, 26);
    EXPECT_EQ(f.tap->y, 184.0f);
    EXPECT_EQ(f.tap->lightTail.lock(), nullptr);
    EXPECT_EQ(f.w.SoundFrames(L"BF_012_block_destroy").size(), 1u);
    EXPECT_EQ(f.w.SpawnsOf<PeSmog>().size(), 8u);
    EXPECT_EQ(f.tap->animation, L"mc_tap_scissors");
    EXPECT_EQ(f.RectBox(), (std::vector<float>{16, 16, 64, 8}));
  }
}

// The entry action 1000 + 20 passes through the map 20 frames, then lands with a quake.
TEST(TapBoss, EntryFallLandsWithAQuake) {
  EnemyWorld w(TapBossArena());
  auto tap = w.Place<BF_Boss_Tap>(L"BF_boss_tap", 20, 2);
  tap->SetAction(1020, 0);
  for (int i = 0; i < 300 && tap->fightState == 1; ++i) w.Step();
  EXPECT_EQ(tap->fightState, 0);
  EXPECT_EQ(tap->y, 184.0f);
  EXPECT_EQ(w.quakes.size(), 1u);
}

// The entry action given while the Tap moves sideways beside a wall (a slide, a tornado's drift)
// is a fall straight down: it lands on the floor within the walls, not through the wall, which
// its tile collision, off for the fall's first 10 frames, would not stop.
TEST(TapBoss, EntryFallTakenWhileMovingSidewaysLandsInTheArena) {
  for (const float speed : {-6.0f, 6.0f}) {
    SCOPED_TRACE(speed);
    EnemyWorld w(TapBossArena());
    auto tap = w.Place<BF_Boss_Tap>(L"BF_boss_tap", speed < 0.0f ? 3 : 40, 11);
    w.Step();
    tap->vx = speed;
    tap->SetAction(1010, 0);
    for (int i = 0; i < 300 && tap->fightState == 1; ++i) w.Step();
    w.Run(300);
    EXPECT_EQ(tap->fightState, 0);
    EXPECT_EQ(tap->y, 184.0f);
    EXPECT_GT(tap->x, 16.0f);
    EXPECT_LT(tap->x, 43.0f * 16.0f);
  }
}

// The rock's rise with no player to chase (Quote dead or hidden) ends back on the floor: the Tap
// comes down where it rose and takes its next attack there, not waiting above the map for good.
TEST(TapBoss, TheRockRiseWithNoPlayerComesBackDown) {
  for (const bool hidden : {false, true}) {
    SCOPED_TRACE(hidden ? "hidden" : "dead");
    TapFight f(1);
    auto player = f.w.AddTarget(100.0f, 184.0f);
    if (hidden) {
      player->hidden = 1;
    } else {
      player->alive = 0;
    }
    f.tap->SetAction(40, 1);
    // It rises (160 px here; out over the top in a room whose floor is higher), then lands. Its
    // fall ends on the floor, not in the air where the frames it stood on the floor before the
    // rise would still count it as standing.
    bool rose = false, landed = false, fell = false;
    float fallEnd = 0.0f;
    for (int i = 0; i < 600 && (!landed || f.tap->fightState == 1); ++i) {
      f.w.Step();
      rose = rose || f.tap->y < 184.0f - 100.0f;
      landed = rose && f.tap->y == 184.0f;
      if (f.tap->fightState == 1) {
        fell = true;
      } else if (fell && fallEnd == 0.0f) {
        fallEnd = f.tap->y;
      }
    }
    EXPECT_TRUE(rose);
    EXPECT_TRUE(landed) << "waits in the air at " << f.tap->y << ", state " << f.tap->fightState;
    EXPECT_EQ(fallEnd, 184.0f);
  }
}

// The rock's rise taken with a long count left from another step (the rain's 480) rises no higher
// than the press's start above the top, and the chase follows when the count ends.
TEST(TapBoss, TheRockRiseWithALongCountWaitsJustAboveTheTop) {
  TapFight f(1);
  auto player = f.w.AddTarget(100.0f, 184.0f);
  f.tap->target = player;
  f.tap->SetAction(42, 1);
  f.tap->action = 480;
  float highest = f.tap->y;
  for (int i = 0; i < 479; ++i) {
    f.w.Step();
    highest = std::min(highest, f.tap->y);
  }
  EXPECT_GE(highest, -32.0f - 4.0f);
  f.w.Run(2);
  EXPECT_EQ(f.tap->fightState, 43);
}

// An empty arg, one number or words give both bounds 0: the hover holds x at 0. Crossed bounds
// ("40 10": 640 and 160) are held upper bound first: a target at 100 puts the hover at 640.
// Held at x 0, on the arena's left edge, the fight takes the Tap out over the wall; placed with its
// event name, a crossing of the map's side above its top turns it back at that side, so it stays
// within the map's columns and sinks no further than the 224-px arena.
TEST(TapBoss, BadArenaArgumentsHoldXWithoutAHang) {
  const struct {
    const wchar_t* arg;
    float targetX, hoverX;
    bool leaves;  // out over the wall
  } cases[] = {{L"", 20.0f, 0.0f, true},
               {L"12", 20.0f, 0.0f, true},
               {L"a b", 20.0f, 0.0f, true},
               {L"40 10", 100.0f, 640.0f, false},
               {L"40 10", 300.0f, 160.0f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "'" << std::string(c.arg, c.arg + wcslen(c.arg)) << "'");
    TapFight f(1, c.arg);
    auto player = f.w.AddTarget(c.targetX, 184.0f);
    f.tap->target = player;
    f.tap->SetAction(44, 1);
    f.tap->action = 60;
    f.w.Step();
    EXPECT_EQ(f.tap->x, c.hoverX);
    // And the whole fight runs on.
    f.tap->Command(L"fight", 1);
    f.w.Run(3000);
    EXPECT_TRUE(f.tap->alive);
    if (c.leaves) {
      EXPECT_GE(f.tap->x, 0.0f);
      EXPECT_LE(f.tap->y, 224.0f);
    }
  }
}

// Commands with any value and actions the state table lacks leave it idle or running.
TEST(TapBoss, UnknownCommandsAndActionsLeaveItRunning) {
  TapFight f(1);
  f.w.AddTarget(200.0f, 184.0f);
  for (const int action : {13, 55, 99, 101, -4, 999}) {
    f.tap->SetAction(action, 1);
    f.w.Run(10);
    EXPECT_EQ(f.tap->fightState, action);
  }
  f.tap->Command(L"Fight", 1);
  f.tap->Command(L"", 0);
  f.tap->Command(L"left_look", 7);
  EXPECT_EQ(f.tap->hiddenLayers, (std::set<int>{0, 1, 2}));
  EXPECT_EQ(f.tap->direction, 1);
  f.tap->Command(L"dead_fish_eyes", 0);
  EXPECT_EQ(f.tap->hiddenLayers, (std::set<int>{1, 2, 3}));
  f.tap->Command(L"fight", -123);
  EXPECT_EQ(f.tap->fightState, BF_Boss_Tap::kChoose);
  EXPECT_EQ(f.tap->direction, -123);
  f.w.Run(2000);
  EXPECT_TRUE(f.tap->alive);
  EXPECT_EQ(f.tap->life, 400);
}
