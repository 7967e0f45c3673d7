// The fish-missile launcher, the small and big homing missiles and the paw core on a small stage.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "entity/bosses/enemy_projectiles.h"
#include "entity/bosses/fish_missiles.h"
#include "entity/framework/effects/one_shot_effects.h"
#include "entity/framework/effects/small_effects.h"
#include "platform/win32/crt_rand.h"
#include "tests/enemies/walkers_fixture.h"

using walkers::Attack;
using walkers::Hit;

namespace {

// An open field 60 x 40 cells with no walls: the missiles never leave it in these runs.
std::vector<std::string> Field() { return std::vector<std::string>(40, std::string(60, '.')); }

constexpr double kPi = 3.14159265358979323846;
double Cos(double degrees) { return std::cos(degrees * kPi / 180.0); }
double Sin(double degrees) { return std::sin(degrees * kPi / 180.0); }

// A small missile placed at (column, row) and given a direction code before its first update.
std::shared_ptr<BF_AmFishMissile> PlaceMissile(EnemyWorld& w, int column, int row, int code) {
  auto m = w.Place<BF_AmFishMissile>(L"BF_am_fishmissile", column, row);
  m->direction = code;
  return m;
}

}  // namespace

// ---- Launcher ---------------------------------------------------------------------------------

// Facing left it fires on its first update a missile that starts at 135 degrees (down-left) at
// 2 px per frame; then it waits 120 frames between missiles: frames 0, 121, 242.
TEST(FishMissileBase, FacingLeftFiresDownLeftAtOnceThenAfterEvery120Frames) {
  EnemyWorld w(Field());
  auto base = w.Place<BF_AmFishMissileBase>(L"bf_am_fishmissilebase", 20, 10, false);
  ASSERT_TRUE(base);
  EXPECT_EQ(base->animation, L"am_fishmissile_base_l");
  EXPECT_EQ(base->collision.boxLeft, 24.0f);
  EXPECT_EQ(base->collision.boxRight, 8.0f);
  EXPECT_EQ(base->collision.boxTop, 8.0f);
  EXPECT_EQ(base->collision.boxBottom, 24.0f);
  EXPECT_EQ(base->life, 32);
  EXPECT_EQ(base->exp, 9);

  w.Step();
  auto launched = w.SpawnsOf<BF_AmFishMissile>();
  ASSERT_EQ(launched.size(), 1u);
  auto missile = std::dynamic_pointer_cast<BF_AmFishMissile>(launched[0].child);
  EXPECT_EQ(missile->direction, 3);
  EXPECT_EQ(launched[0].x, base->x);
  EXPECT_EQ(launched[0].y, base->y);
  EXPECT_EQ(missile->owner.lock(), base);

  w.Step();  // the missile's first update
  EXPECT_EQ(missile->heading, 135.0f);
  EXPECT_NEAR(missile->vx, 2.0 * Cos(135), 1e-5);
  EXPECT_NEAR(missile->vy, 2.0 * Sin(135), 1e-5);
  EXPECT_NEAR(missile->x - launched[0].x, 2.0 * Cos(135), 1e-4);
  EXPECT_EQ(missile->frame, 3);
  EXPECT_EQ(missile->sheet, L"BF_BrackenfellMod");

  w.Run(250);
  std::vector<int> frames;
  for (const auto& s : w.SpawnsOf<BF_AmFishMissile>()) frames.push_back(s.frame);
  EXPECT_EQ(frames, (std::vector<int>{0, 121, 242}));
}

// Facing right: code 2 (45 degrees, down-right) and the wide side of the box to the right.
TEST(FishMissileBase, FacingRightFiresDownRight) {
  EnemyWorld w(Field());
  auto base = w.Place<BF_AmFishMissileBase>(L"bf_am_fishmissilebase", 20, 10, true);
  EXPECT_EQ(base->animation, L"am_fishmissile_base_r");
  EXPECT_EQ(base->collision.boxLeft, 8.0f);
  EXPECT_EQ(base->collision.boxRight, 24.0f);
  w.Run(2);
  auto launched = w.SpawnsOf<BF_AmFishMissile>();
  ASSERT_EQ(launched.size(), 1u);
  auto missile = std::dynamic_pointer_cast<BF_AmFishMissile>(launched[0].child);
  EXPECT_EQ(missile->heading, 45.0f);
}

// ---- Small missile ----------------------------------------------------------------------------

// The start heading of each direction code.
TEST(FishMissile, DirectionCodesGiveTheStartHeading) {
  const struct {
    int code;
    float heading;
  } cases[] = {{0, 225.0f}, {1, 315.0f}, {2, 45.0f}, {3, 135.0f}, {4, 0.0f}, {-1, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EnemyWorld w(Field());
    auto m = PlaceMissile(w, 30, 20, c.code);
    w.Step();
    EXPECT_EQ(m->heading, c.heading);
    EXPECT_NEAR(m->vx, 2.0 * Cos(c.heading), 1e-5);
    EXPECT_NEAR(m->vy, 2.0 * Sin(c.heading), 1e-5);
  }
}

// Fired at 135 degrees, it turns 1.40625 degrees per frame the shorter way toward the player:
// with the player straight above (270) that is upward through 180 (+); with the player straight
// to the right (0) downward through 90 (-). Each frame's velocity uses the heading before the
// frame's turn.
TEST(FishMissile, TurnsTheShorterWayByAFixedStep) {
  const struct {
    float dx, dy;
    float sign;
  } cases[] = {{0.0f, -300.0f, +1.0f}, {300.0f, 0.0f, -1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sign);
    EnemyWorld w(Field());
    auto m = PlaceMissile(w, 30, 20, 3);
    w.AddTarget(m->x + c.dx, m->y + c.dy);
    for (int k = 1; k <= 20; ++k) {
      w.Step();
      const float before = 135.0f + c.sign * 1.40625f * float(k - 1);
      EXPECT_EQ(m->heading, 135.0f + c.sign * 1.40625f * float(k)) << k;
      EXPECT_NEAR(m->vx, 2.0 * Cos(before), 1e-5) << k;
      EXPECT_NEAR(m->vy, 2.0 * Sin(before), 1e-5) << k;
    }
  }
}

// A player within a degree of the heading, on either side, leaves the heading as it is.
TEST(FishMissile, HoldsItsHeadingWithinOneDegreeOfThePlayer) {
  for (float off : {0.0f, 0.9f, -0.9f}) {
    SCOPED_TRACE(off);
    EnemyWorld w(Field());
    auto m = PlaceMissile(w, 30, 20, 3);
    const double a = 135.0 + off;
    w.AddTarget(m->x + float(400.0 * Cos(a)), m->y + float(400.0 * Sin(a)));
    w.Run(10);
    EXPECT_EQ(m->heading, 135.0f);
  }
}

// The direction frame: frame k is centred on k * 45 degrees; the heading's integer part of
// heading / 360 * 256 + 16, divided by 32, at most 7.
TEST(FishMissile, ShowsTheDirectionFrameOfItsHeading) {
  const struct {
    float heading;
    int frame;
  } cases[] = {{0.0f, 0},    {22.0f, 0},   {23.0f, 1},   {45.0f, 1},  {135.0f, 3},
               {200.0f, 4},  {292.0f, 6},  {337.0f, 7},  {350.0f, 7}, {359.0f, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.heading);
    EnemyWorld w(Field());
    auto m = PlaceMissile(w, 30, 20, 3);
    m->state = 1;
    m->heading = c.heading;
    w.Step();  // no player: the heading stays
    EXPECT_EQ(m->heading, c.heading);
    EXPECT_EQ(m->frame, c.frame);
  }
}

namespace {

// Three booster puffs, made on frames 2, 5 and 8 by `missile`, standing still and drawn with its
// pass.
template <class Puffs, class Missile>
void ExpectStillBoosterPuffsOnFrames258(const Puffs& puffs, const Missile& m) {
  ASSERT_EQ(puffs.size(), 3u);
  const int frames[] = {2, 5, 8};
  for (size_t i = 0; i < puffs.size(); ++i) {
    EXPECT_EQ(puffs[i].frame, frames[i]);
    EXPECT_EQ(puffs[i].parent.lock(), m);
    EXPECT_EQ(puffs[i].vx, 0.0f);
    EXPECT_EQ(puffs[i].vy, 0.0f);
    EXPECT_EQ(puffs[i].child->drawBefore, 0);
  }
}

}  // namespace

// A booster puff every third frame, left where the missile stands after its move, still, drawn
// with the missile's pass.
TEST(FishMissile, LeavesABoosterPuffEveryThirdFrame) {
  EnemyWorld w(Field());
  auto m = PlaceMissile(w, 30, 20, 3);
  w.Run(9);
  const auto puffs = w.SpawnsOf<BF_PeBooster>();
  ExpectStillBoosterPuffsOnFrames258(puffs, m);
  ASSERT_EQ(puffs.size(), 3u);
  EXPECT_NEAR(puffs[2].x, m->x, 1e-4);
  EXPECT_NEAR(puffs[2].y, m->y, 1e-4);
}

// Life 1: any hit brings it down with "BF_072_big_crash" and 4 smoke puffs; 0 is refused. It
// hits a player for 5 with the victim-facing knock-back and flies on through walls.
TEST(FishMissile, ShotDownByOneHitAndHitsForFive) {
  EnemyWorld w(Field());
  auto m = PlaceMissile(w, 30, 20, 3);
  EXPECT_FALSE(Hit(*m, 0));
  EXPECT_TRUE(m->alive);
  EXPECT_TRUE(Hit(*m, 1));
  EXPECT_FALSE(m->alive);
  EXPECT_EQ(m->life, 0);
  EXPECT_EQ(w.SoundFrames(L"BF_072_big_crash").size(), 1u);
  EXPECT_EQ(w.SpawnsOf<BF_PeSmoke>().size(), 4u);

  auto left = w.AddTarget(0, 0, 0);
  auto right = w.AddTarget(0, 0, 1);
  walkers::AttackOut a = Attack(*m, left);
  EXPECT_EQ(a.damage, 5);
  EXPECT_EQ(a.angle, 315.0f);
  a = Attack(*m, right);
  EXPECT_EQ(a.angle, 225.0f);
  EXPECT_TRUE(a.flag);
  EXPECT_EQ(a.fourth, 0);
  EXPECT_EQ(a.strength, 1.0f);
  EXPECT_EQ(a.sixth, 2.0f);
}

TEST(FishMissile, FliesThroughWalls) {
  std::vector<std::string> rows = Field();
  for (auto& row : rows) row[25] = '#';
  EnemyWorld w(rows);
  auto m = PlaceMissile(w, 30, 20, 0);  // up-left, across the wall column
  const float x0 = m->x, y0 = m->y;
  w.Run(80);
  EXPECT_TRUE(m->alive);
  EXPECT_NEAR(m->x, x0 + 160.0 * Cos(225), 1e-3);
  EXPECT_NEAR(m->y, y0 + 160.0 * Sin(225), 1e-3);
  EXPECT_LT(m->x, 25.0f * 16.0f);
}

// ---- Big missile ------------------------------------------------------------------------------

// 4 px per frame; 2 on difficulty 0.
TEST(FishMissileBig, FliesFourPixelsPerFrameTwoOnTheEasySetting) {
  for (int difficulty : {1, 0}) {
    SCOPED_TRACE(difficulty);
    EnemyWorld w(Field());
    w.difficulty = difficulty;
    auto m = w.Place<BF_AmFishMissileBig>(L"BF_am_fishmissile_big", 30, 20);
    m->direction = 3;
    EXPECT_EQ(m->easy, difficulty == 0);
    const float x0 = m->x, y0 = m->y;
    w.Run(5);
    const double speed = difficulty == 0 ? 2.0 : 4.0;
    EXPECT_NEAR(m->x - x0, 5 * speed * Cos(135), 1e-4);
    EXPECT_NEAR(m->y - y0, 5 * speed * Sin(135), 1e-4);
    EXPECT_EQ(m->life, 32);
  }
}

// The big missile's booster puff also comes every third frame, still and drawn with the
// missile's pass, but 16 px behind it along its heading.
TEST(FishMissileBig, LeavesABoosterPuffSixteenPixelsBehindEveryThirdFrame) {
  const struct {
    int code;
    double heading;
  } cases[] = {{3, 135.0}, {4, 0.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EnemyWorld w(Field());
    w.difficulty = 1;
    auto m = w.Place<BF_AmFishMissileBig>(L"BF_am_fishmissile_big", 30, 20);
    m->direction = c.code;
    std::vector<std::pair<double, double>> at;  // the missile after each update
    for (int i = 0; i < 9; ++i) {
      w.Step();
      at.emplace_back(m->x, m->y);
    }
    const auto puffs = w.SpawnsOf<BF_PeBooster>();
    ExpectStillBoosterPuffsOnFrames258(puffs, m);
    const int frames[] = {2, 5, 8};
    for (size_t i = 0; i < puffs.size(); ++i) {
      const auto& [x, y] = at[size_t(frames[i])];
      EXPECT_NEAR(puffs[i].x, x - 16.0 * Cos(c.heading), 1e-3);
      EXPECT_NEAR(puffs[i].y, y - 16.0 * Sin(c.heading), 1e-3);
    }
  }
}

// Within 16 px of the player (checked before the move) it explodes: "BF_071_little_crash", 100
// smoke puffs, no longer drawn, a 64 x 50 blast box, and gone at the end of that update. At 16 px
// exactly it flies one more frame.
TEST(FishMissileBig, ExplodesWithin16PixelsOfAPlayerAndIsGoneThatFrame) {
  const struct {
    float dx;
    int explodesAt;  // frame
  } cases[] = {{15.0f, 0}, {16.0f, 1}, {-15.5f, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dx);
    EnemyWorld w(Field());
    w.difficulty = 1;
    auto m = w.Place<BF_AmFishMissileBig>(L"BF_am_fishmissile_big", 30, 20);
    m->direction = 4;  // heading 0, toward +x
    w.AddTarget(m->x + c.dx, m->y);
    for (int f = 0; f < c.explodesAt; ++f) {
      w.Step();
      EXPECT_TRUE(m->alive) << f;
    }
    w.Step();
    EXPECT_TRUE(m->exploded);
    EXPECT_FALSE(m->alive);
    EXPECT_TRUE(m->sheet.empty());
    EXPECT_EQ(m->collision.boxLeft, 64.0f);
    EXPECT_EQ(m->collision.boxRight, 64.0f);
    EXPECT_EQ(m->collision.boxTop, 50.0f);
    EXPECT_EQ(m->collision.boxBottom, 50.0f);
    EXPECT_EQ(w.SoundFrames(L"BF_071_little_crash"), (std::vector<int>{c.explodesAt}));
    size_t puffs = 0;
    for (const auto& s : w.SpawnsOf<BF_PeSmoke>()) puffs += s.parent.lock() == m ? 1 : 0;
    EXPECT_EQ(puffs, 100u);
    // Dropped by its layer before the hit exchange of that frame.
    for (const auto& e : w.Layer().enemies) EXPECT_NE(e, m);
  }
}

// Hurt with "BF_054_enemy_hurt_cool" and no number; at life 0 it explodes inside the hit and is
// removed at the end of its next update. 0 is refused. Contact damage 10.
TEST(FishMissileBig, DestroyedItExplodesAndEndsOnItsNextUpdate) {
  EnemyWorld w(Field());
  w.difficulty = 1;
  auto m = w.Place<BF_AmFishMissileBig>(L"BF_am_fishmissile_big", 30, 20);
  EXPECT_FALSE(Hit(*m, 0));
  EXPECT_TRUE(Hit(*m, 30));
  EXPECT_EQ(m->life, 2);
  EXPECT_EQ(w.SoundFrames(L"BF_054_enemy_hurt_cool").size(), 1u);
  EXPECT_TRUE(w.numbers.empty());
  EXPECT_TRUE(Hit(*m, 5));
  EXPECT_TRUE(m->exploded);
  EXPECT_TRUE(m->alive);
  EXPECT_EQ(w.SoundFrames(L"BF_071_little_crash").size(), 1u);
  w.Step();
  EXPECT_FALSE(m->alive);
  EXPECT_EQ(Attack(*m, w.AddTarget(0, 0, 1)).damage, 10);
}

// It explodes once: further killing hits before its next update, and a player within 16 px on
// that update, add no second blast (one "BF_071_little_crash", 100 smoke puffs).
TEST(FishMissileBig, ExplodesOnceHoweverOftenItIsKilledOrReached) {
  const struct {
    int killingHits;
    bool playerNear;
  } cases[] = {{3, false}, {1, true}, {3, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.killingHits << " " << c.playerNear);
    EnemyWorld w(Field());
    w.difficulty = 1;
    auto m = w.Place<BF_AmFishMissileBig>(L"BF_am_fishmissile_big", 30, 20);
    m->direction = 4;  // heading 0, toward +x
    if (c.playerNear) w.AddTarget(m->x + 10.0f, m->y);
    for (int i = 0; i < c.killingHits; ++i) EXPECT_TRUE(Hit(*m, 40));
    w.Step();
    EXPECT_FALSE(m->alive);
    EXPECT_EQ(w.SoundFrames(L"BF_071_little_crash").size(), 1u);
    size_t puffs = 0;
    for (const auto& s : w.SpawnsOf<BF_PeSmoke>()) puffs += s.parent.lock() == m ? 1 : 0;
    EXPECT_EQ(puffs, 100u);
  }
}

// ---- Paw core ---------------------------------------------------------------------------------

// Paw cores made one after another show frames 0, 1, 2, 3, 0 of "am_pawcore".
TEST(Pawcore, CoresMadeInARowShowFramesZeroToThreeThenZero) {
  BF_AmPawcore::instanceCounter = 0;
  std::vector<int> frames;
  for (int i = 0; i < 5; ++i) frames.push_back(BF_AmPawcore::Create()->frame);
  EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 3, 0}));
  EXPECT_EQ(BF_AmPawcore::instanceCounter, 5);
}

// Every 41st frame from its first update a gaudi shot at 3 px per frame toward the nearest
// player, spread by a whole number of degrees from -6 to 6, with "BF_039_em_fire".
TEST(Pawcore, FiresGaudiShotsWithinSixDegreesOfTheDirectLine) {
  EnemyWorld w(Field());
  win32::CrtSrand(7);
  auto core = w.Place<BF_AmPawcore>(L"bf_am_pawcore", 20, 20);
  auto player = w.AddTarget(core->x + 120.0f, core->y - 50.0f);
  const double aim = std::atan2(-50.0, 120.0) * 180.0 / kPi;
  w.Run(41 * 30);
  auto shots = w.SpawnsOf<BF_AmGaudiProjectile>();
  ASSERT_EQ(shots.size(), 30u);
  std::vector<int> seen(13, 0);
  for (size_t i = 0; i < shots.size(); ++i) {
    EXPECT_EQ(shots[i].frame, int(i) * 41);
    EXPECT_EQ(shots[i].x, core->x);
    EXPECT_NEAR(std::hypot(shots[i].vx, shots[i].vy), 3.0, 1e-5);
    const double spread = std::atan2(shots[i].vy, shots[i].vx) * 180.0 / kPi - aim;
    const double whole = std::round(spread);
    EXPECT_NEAR(spread, whole, 1e-3) << i;
    ASSERT_GE(whole, -6.0) << i;
    ASSERT_LE(whole, 6.0) << i;
    ++seen[size_t(whole + 6)];
  }
  EXPECT_EQ(w.SoundFrames(L"BF_039_em_fire", core.get()).size(), 30u);
  int sides = 0;
  for (int i = 0; i < 6; ++i) sides |= seen[size_t(i)] ? 1 : 0;
  for (int i = 7; i < 13; ++i) sides |= seen[size_t(i)] ? 2 : 0;
  EXPECT_EQ(sides, 3) << "spread to both sides";
}

// The blink before a shot: with the timer below 16, layer 1 stands in for layer 0 while the
// timer's half is odd. The timer reads 41 - n when the n-th frame after a shot begins.
TEST(Pawcore, BlinksBeforeEachShot) {
  EnemyWorld w(Field());
  auto core = w.Place<BF_AmPawcore>(L"bf_am_pawcore", 20, 20);
  const struct {
    int frames;   // frames stepped
    int hidden;   // the layer hidden after the last of them
  } cases[] = {{1, 1}, {25, 1}, {26, 1}, {27, 0}, {28, 0}, {29, 1}, {31, 0}, {40, 0}, {41, 1}};
  int stepped = 0;
  for (const auto& c : cases) {
    w.Run(c.frames - stepped);
    stepped = c.frames;
    SCOPED_TRACE(c.frames);
    EXPECT_EQ(core->hiddenLayers, (std::set<int>{c.hidden}));
  }
}

// Shot down: damage 0 refused; hurt "BF_054_enemy_hurt_cool", hurtTimer 30 and the number 32 px
// above; at life 0 "BF_072_big_crash", 4 puffs, a pick-up of 9 and gone. The launcher shares it.
TEST(Pawcore, TurretsTakeDamageWithNumbersAndDropAPickup) {
  for (const wchar_t* key : {L"bf_am_pawcore", L"bf_am_fishmissilebase"}) {
    SCOPED_TRACE(std::string(key, key + wcslen(key)));
    EnemyWorld w(Field());
    auto t = w.Place<Entity>(key, 20, 20);
    EXPECT_FALSE(Hit(*t, 0));
    EXPECT_TRUE(w.numbers.empty());
    EXPECT_TRUE(Hit(*t, 12, 90.0f, 3.0f));
    EXPECT_EQ(t->life, 20);
    EXPECT_EQ(t->hurtTimer, 30);
    EXPECT_EQ(t->vx, 0.0f) << "no knock-back";
    EXPECT_EQ(t->vy, 0.0f);
    ASSERT_EQ(w.numbers.size(), 1u);
    EXPECT_EQ(w.numbers[0].amount, 12);
    EXPECT_EQ(w.numbers[0].y, t->y - 32.0f);
    EXPECT_EQ(w.SoundFrames(L"BF_054_enemy_hurt_cool").size(), 1u);
    EXPECT_TRUE(Hit(*t, 20));
    EXPECT_FALSE(t->alive);
    EXPECT_EQ(t->life, 0);
    EXPECT_EQ(w.SoundFrames(L"BF_072_big_crash").size(), 1u);
    EXPECT_EQ(w.SpawnsOf<BF_PeSmoke>().size(), 4u);
    EXPECT_EQ(w.numbers.size(), 2u);
    EXPECT_FALSE(w.spawns.empty());
    // Their contact attack deals nothing.
    EXPECT_EQ(Attack(*t, w.AddTarget(0, 0)).damage, 0);
  }
}

// "set_smog" sends one smog puff at 90 degrees (downward, within 45 degrees) from the launcher, the paw core and the big missile; other
// commands change nothing.
TEST(FishMissileFamily, SetSmogCommandAndUnknownCommands) {
  for (const wchar_t* key : {L"bf_am_pawcore", L"bf_am_fishmissilebase", L"BF_am_fishmissile_big"}) {
    SCOPED_TRACE(std::string(key, key + wcslen(key)));
    EnemyWorld w(Field());
    auto e = w.Place<Entity>(key, 20, 20, true);
    const int direction = e->direction;
    e->Command(L"SET_SMOG", 0);
    e->Command(L"fight", 0);
    e->Command(L"", 5);
    EXPECT_EQ(e->direction, direction);
    EXPECT_TRUE(w.spawns.empty());
    e->Command(L"set_smog", 0);
    EXPECT_EQ(e->direction, direction);
    ASSERT_EQ(w.spawns.size(), 1u);
    EXPECT_EQ(w.spawns[0].x, e->x);
    EXPECT_GT(w.spawns[0].vy, 0.0f);
  }
}
