// MonsterX's attack objects stepped on a small closed room.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "entity/bosses/monsterx/monsterx_shots.h"
#include "entity/bosses/wall_trace.h"
#include "entity/enemies/laser_trap.h"
#include "entity/framework/pe_light_tail.h"
#include "entity/framework/pe_smog.h"
#include "tests/enemies/enemy_world.h"
#include "tests/enemies/walkers_fixture.h"

namespace {

// 20 x 10 cells: walls in columns 0 and 19 (x 0..16 and 304..320), ceiling row 0, floor row 9
// (top y 144).
std::vector<std::string> Room() {
  std::vector<std::string> rows(10, "#..................#");
  rows.front() = rows.back() = std::string(20, '#');
  return rows;
}

template <class T>
std::shared_ptr<T> PlaceAs(EnemyWorld& w, const wchar_t* key, int column, int row,
                           bool lr = false) {
  auto e = w.Place<T>(key, column, row, lr);
  EXPECT_TRUE(e) << "placed " << column << "," << row;
  return e;
}

// Blades spawned in the world's frame `frame`.
std::vector<EnemyWorld::Spawn> BladesOfFrame(const EnemyWorld& w, int frame) {
  std::vector<EnemyWorld::Spawn> out;
  for (const auto& s : w.SpawnsOf<BF_Enemy_LaserTrapBlade>()) {
    if (s.frame == frame) out.push_back(s);
  }
  return out;
}

}  // namespace

// ---- Laser and the wall trace -------------------------------------------------------------------

// At (88, 88) aiming right, the sight's right edge (its x) meets the wall cell at x 304 after 27
// moves of 8 px: the beam ends 216 px to the right. Turning 1 degree per update.
TEST(MonsterXLaser, TurnsOneDegreePerUpdateAndTracesToTheWall) {
  EnemyWorld w(Room());
  auto laser = PlaceAs<BF_AmLaser>(w, L"BF_am_laser", 5, 5);
  ASSERT_TRUE(laser);
  EXPECT_EQ(laser->group, kGroupEnemy);
  EXPECT_TRUE(laser->sheet.empty());
  w.Step();  // the sight made with the placement joins the map's layer at the end of this frame
  laser->turnRate = 1.0f;
  w.Step();
  EXPECT_EQ(laser->beamEndX, 216.0f);
  EXPECT_EQ(laser->beamEndY, 0.0f);
  EXPECT_EQ(laser->aimAngle, 1.0f);
  for (int i = 2; i <= 10; ++i) {
    w.Step();
    EXPECT_FLOAT_EQ(laser->aimAngle, float(i));
  }
  EXPECT_EQ(laser->x, 88.0f) << "never moves";
  EXPECT_TRUE(w.SpawnsOf<BF_Enemy_LaserTrapBlade>().empty()) << "aiming lays no blades";
  // Aiming: one thin red line from the centre to the end.
  laser->Interpolate(1.0f);
  EXPECT_EQ(laser->lineVertices.size(), 2u);
  EXPECT_TRUE(laser->triangleVertices.empty());
}

// Firing from (88, 88) to the wall 216 px away: blades at 0, 4, ... 212 px (54), each for one
// hit exchange; the beam's colour by (blinkCounter / 2): A, B, B, A, A, B.
TEST(MonsterXLaser, FiringLaysBladesEvery4PxAndBlinksEvery2Updates) {
  EnemyWorld w(Room());
  w.difficulty = 1;
  auto laser = PlaceAs<BF_AmLaser>(w, L"BF_am_laser", 5, 5);
  ASSERT_TRUE(laser);
  w.Step();  // the sight joins the layer
  const int firstFiring = w.frame;
  laser->Command(L"laser_on", 0);
  const uint32_t a = 0xff00ffffu, b = 0xff0000ffu;
  const uint32_t want[] = {a, b, b, a, a, b};
  for (int i = 0; i < 6; ++i) {
    const int f = w.frame;
    w.Step();
    EXPECT_EQ(laser->beamColour, want[i]) << "update " << i + 1;
    const auto blades = BladesOfFrame(w, f);
    ASSERT_EQ(blades.size(), 54u);
    EXPECT_EQ(blades.front().x, 88.0f);
    EXPECT_EQ(blades.back().x, 88.0f + 212.0f);
    EXPECT_EQ(blades.back().y, 88.0f);
  }
  // Blades of the first update are gone two updates later.
  for (const auto& s : BladesOfFrame(w, firstFiring)) EXPECT_FALSE(s.child->alive);
  laser->Interpolate(0.5f);
  EXPECT_EQ(laser->triangleVertices.size(), 6u) << "one thick line";
}

// Right against the wall (x 296, the wall from 304): one trace step, an 8-px beam, two blades at
// 0 and 4 px, each with lifetime 1.
TEST(MonsterXLaser, AgainstAWallStillGetsOneStepAndTwoBlades) {
  EnemyWorld w(Room());
  auto laser = PlaceAs<BF_AmLaser>(w, L"BF_am_laser", 18, 5);
  ASSERT_TRUE(laser);
  w.Step();  // the sight joins the layer
  laser->Command(L"laser_on", 0);
  const int f = w.frame;
  w.Step();
  EXPECT_EQ(laser->beamEndX, 8.0f);
  const auto blades = BladesOfFrame(w, f);
  ASSERT_EQ(blades.size(), 2u);
  EXPECT_EQ(blades[0].x, 296.0f);
  EXPECT_EQ(blades[1].x, 300.0f);
  for (const auto& s : blades) {
    EXPECT_EQ(static_cast<BF_Enemy_LaserTrapBlade*>(s.child.get())->lifetime, 1);
  }
}

// Removing the laser removes its sight; a laser whose sight went keeps its end and lays nothing.
TEST(MonsterXLaser, TakesItsSightAlongAndWithoutItKeepsItsEnd) {
  EnemyWorld w(Room());
  auto laser = PlaceAs<BF_AmLaser>(w, L"BF_am_laser", 5, 5);
  ASSERT_TRUE(laser);
  w.Step();  // the sight joins the layer
  w.Step();
  auto sight = laser->sight.lock();
  ASSERT_TRUE(sight);
  EXPECT_EQ(sight->group, kGroupObject);
  // The sight's own step moves nothing: it stays where the trace left it.
  w.Step();
  EXPECT_EQ(sight->x, 88.0f + 216.0f);
  EXPECT_EQ(sight->y, 88.0f);
  EXPECT_EQ(sight->vx, 0.0f);
  EXPECT_EQ(sight->vy, 0.0f);

  sight->Remove();
  w.Step();
  laser->Command(L"laser_on", 0);
  laser->aimAngle = 90.0f;
  const int f = w.frame;
  w.Step();
  EXPECT_EQ(laser->beamEndX, 216.0f) << "last end kept";
  EXPECT_TRUE(BladesOfFrame(w, f).empty());

  auto other = PlaceAs<BF_AmLaser>(w, L"BF_am_laser", 5, 3);
  ASSERT_TRUE(other);
  auto otherSight = other->sight.lock();
  ASSERT_TRUE(otherSight);
  other->Remove();
  EXPECT_FALSE(other->alive);
  EXPECT_FALSE(otherSight->alive);
}

// Over 8000 px of open ground (a map 520 cells wide) the trace gives up after 1000 moves exactly
// 8000 px from its start with velocity 0; down toward a floor it stops on the first move whose
// box bottom (the sight's y) reaches the floor cell's top.
TEST(MonsterXWallTrace, OpenGroundAndAFloor) {
  std::vector<std::string> rows(6, std::string(520, '.'));
  rows[5] = std::string(520, '#');  // floor top at y 80
  EnemyWorld w(rows);
  std::shared_ptr<Entity> sight;
  BF_Enemy_LaserTrapSight::Create(sight);
  sight->services = &w.table;
  sight->mapLayer = &w.layer;
  sight->entityLayer = &w.Layer();
  w.res.AttachTileLinks(*sight, w.layer, w.links);
  TraceToWall(*sight, 100.0f, 24.0f, 1.0f, 0.0f);
  EXPECT_EQ(sight->x, 8100.0f);
  EXPECT_EQ(sight->y, 24.0f);
  EXPECT_EQ(sight->vx, 0.0f);
  EXPECT_EQ(sight->vy, 0.0f);
  EXPECT_FALSE(sight->collision.blockedRight);
  // From y 24 down: 32, 40, ... 80 (seven moves), blocked below.
  TraceToWall(*sight, 100.0f, 24.0f, 0.0f, 1.0f);
  EXPECT_EQ(sight->y, 80.0f);
  EXPECT_TRUE(sight->collision.blockedBottom);
  EXPECT_EQ(sight->vy, 0.0f);
}

// ---- Electric circle ----------------------------------------------------------------------------

// A player's attack overlapping only the ring's box is refused (it passes); on the core it is
// taken by the ring (life 16 - 3, hurt sound, number 16 px above), and the attacker counts a hit.
TEST(MonsterXElectricCircle, RingPassesShotsCoreStopsThem) {
  struct Case {
    const char* name;
    float dx;  // attacker's offset from the circle's centre
    int wantLife;
    int wantHits;
  } cases[] = {{"ring only", 26.0f, 16, 0}, {"core", 0.0f, 13, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnemyWorld w(Room());
    auto circle = PlaceAs<BF_AmElectricCircle>(w, L"BF_am_electriccircle", 10, 3);
    ASSERT_TRUE(circle);
    EXPECT_EQ(circle->life, 16);
    EXPECT_EQ(circle->exp, 9);
    w.Step();  // the core joins the layer at the end of this frame
    w.Step();  // and its first step files it where the hit exchange finds it
    auto shooter = w.AddTarget(circle->x + c.dx, circle->y);
    shooter->follow.reset();
    shooter->attack.damage = 3;
    w.Step();
    EXPECT_EQ(circle->life, c.wantLife);
    EXPECT_EQ(shooter->hitCount, c.wantHits);
    EXPECT_EQ(w.SoundFrames(L"BF_054_enemy_hurt_cool").size(), size_t(c.wantHits));
    if (c.wantHits == 1) {
      ASSERT_EQ(w.numbers.size(), 1u);
      EXPECT_EQ(w.numbers[0].amount, 3);
    }
  }
}

// The ring sinks 2 px a frame and hurts (10) until its lifeTimer reaches 0; from that update it
// no longer hurts, fades (alpha 255, 246, ...) and is removed 30 updates later with its core.
TEST(MonsterXElectricCircle, StopsHurtingWhenItsTimerEndsThenFades30Frames) {
  EnemyWorld w(Room());
  auto circle = PlaceAs<BF_AmElectricCircle>(w, L"BF_am_electriccircle", 10, 3);
  ASSERT_TRUE(circle);
  const float y0 = circle->y;
  circle->lifeTimer = 2;
  w.Step();
  EXPECT_EQ(circle->y, y0 + 2.0f);
  EXPECT_EQ(circle->attackArmed, 1);
  EXPECT_EQ(walkers::Attack(*circle).damage, 10);
  auto core = circle->core.lock();
  ASSERT_TRUE(core);
  w.Step();
  EXPECT_EQ(circle->attackArmed, 0);
  EXPECT_TRUE(circle->fading);
  EXPECT_EQ(circle->fadeAlpha, 255);
  w.Step();
  EXPECT_EQ(circle->fadeAlpha, 29 * 255 / 30);
  EXPECT_EQ(circle->tintColor >> 24, uint32_t(29 * 255 / 30));
  w.Run(28);  // updates 4 .. 31 of 31: removed in the 31st
  EXPECT_FALSE(circle->alive);
  EXPECT_FALSE(core->alive);
  EXPECT_EQ(core->x, circle->x);
  EXPECT_EQ(core->y, circle->y);
}

// ---- EMP ----------------------------------------------------------------------------------------

// Grows 5 % a frame and fades from its 70th update; on difficulty 0 2 % and 140. The fade counts
// 30 down from that update on, so the EMP is removed on update 70 + 29 (140 + 29).
TEST(MonsterXEmp, GrowthAndLifeByDifficulty) {
  struct Case {
    int difficulty;
    float factor;
    int life;
  } cases[] = {{1, 1.05f, 70}, {0, 1.02f, 140}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty);
    EnemyWorld w(Room());
    w.difficulty = c.difficulty;
    auto emp = PlaceAs<BF_AmEMP>(w, L"BF_am_emp", 10, 5);
    ASSERT_TRUE(emp);
    float want = 8.0f;
    w.Run(c.life - 1);
    for (int i = 0; i < c.life - 1; ++i) want *= c.factor;
    EXPECT_FLOAT_EQ(emp->radius, want);
    EXPECT_FALSE(emp->fading);
    w.Step();
    EXPECT_TRUE(emp->fading);
    w.Run(28);
    EXPECT_TRUE(emp->alive);
    w.Step();
    EXPECT_FALSE(emp->alive);
  }
}

// From 630 one growth step takes it past 640 (661.5) and it grows no more; at radius 640 it lays
// one blade every 8 px of the circumference: ceil(2 pi 640 / 8) = 503, and keeps 1,281 points.
TEST(MonsterXEmp, StopsGrowingAt640AndLaysABladeEvery8Px) {
  EnemyWorld w(Room());
  w.difficulty = 1;
  auto emp = PlaceAs<BF_AmEMP>(w, L"BF_am_emp", 10, 5);
  ASSERT_TRUE(emp);
  emp->radius = 630.0f;
  w.Step();
  EXPECT_FLOAT_EQ(emp->radius, 661.5f);
  w.Step();
  EXPECT_FLOAT_EQ(emp->radius, 661.5f);
  emp->radius = 640.0f;
  const int f = w.frame;
  w.Step();
  EXPECT_EQ(emp->radius, 640.0f);
  EXPECT_EQ(BladesOfFrame(w, f).size(), 503u);
  EXPECT_EQ(emp->ringPoints.size(), 1281u);
  EXPECT_EQ(emp->triangleVertices.size(), 1281u * 6u);
}

// ---- Paws and the punch -------------------------------------------------------------------------

// A side paw fades in for 30 updates, charges from the 32nd and, stopped by the left wall, is
// pushed out to x = 16 + 24 = 40; it never moves vertically and is gone when its fade ends.
// Charging at 12 px a frame, 6 on difficulty 0.
TEST(MonsterXPaw, FadesInChargesToTheWallAndFadesOut) {
  struct Case {
    int difficulty;
    float speed;
  } cases[] = {{1, 12.0f}, {0, 6.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty);
    EnemyWorld w(Room());
    w.difficulty = c.difficulty;
    auto paw = PlaceAs<BF_AmMonsterXPaw>(w, L"BF_am_monsterxpaw", 12, 5);
    ASSERT_TRUE(paw);
    EXPECT_EQ(paw->animation, L"am_monsterx_paw_l");
    EXPECT_EQ(paw->tintColor, 0x00ffffffu);
    const float x0 = paw->x, y0 = paw->y;
    w.Run(30);
    EXPECT_EQ(paw->state, 0);
    EXPECT_EQ(paw->tintColor, 0xffffffffu);
    EXPECT_EQ(paw->x, x0);
    // Harmless while appearing: the attack values stay as the exchange set them.
    EXPECT_EQ(walkers::Attack(*paw).damage, walkers::AttackOut{}.damage);
    w.Step();
    EXPECT_EQ(paw->state, 1);
    EXPECT_EQ(w.SpawnsOf<PeLightTail>().size(), 1u);
    w.Step();
    EXPECT_EQ(paw->x, x0 - c.speed);
    const walkers::AttackOut a = walkers::Attack(*paw);
    EXPECT_EQ(a.damage, 10);
    EXPECT_EQ(a.angle, 225.0f);
    EXPECT_EQ(a.strength, 4.0f);
    for (int i = 0; i < 100 && paw->state == 1; ++i) w.Step();
    EXPECT_EQ(paw->state, 2);
    EXPECT_EQ(paw->x, 40.0f);
    EXPECT_EQ(paw->y, y0);
    EXPECT_EQ(walkers::Attack(*paw).damage, walkers::AttackOut{}.damage) << "vanishing";
    w.Run(31);
    EXPECT_FALSE(paw->alive);
  }
}

// A paw whose charge starts against the wall on its facing side (x 40: box left edge 16) goes to
// vanishing on its first charging update without moving.
TEST(MonsterXPaw, ChargeStartingAgainstAWallVanishesAtOnce) {
  EnemyWorld w(Room());
  auto paw = PlaceAs<BF_AmMonsterXPaw>(w, L"BF_am_monsterxpaw", 2, 5);
  ASSERT_TRUE(paw);
  paw->x = paw->prevX = 40.0f;
  w.Run(31);
  EXPECT_EQ(paw->state, 1);
  w.Step();
  EXPECT_EQ(paw->state, 2);
  EXPECT_EQ(paw->x, 40.0f);
}

// A player's attack on a paw is taken with nothing dealt (the shot stops); on the punch it is
// refused (it passes).
TEST(MonsterXPaw, PawsAbsorbShotsThePunchLetsThemPass) {
  struct Case {
    const wchar_t* key;
    int wantHits;
  } cases[] = {{L"BF_am_monsterxpaw", 1}, {L"BF_am_monsterxpaw_d", 1}, {L"BF_am_nekopunch", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(win32::WideToUtf8(c.key));
    EnemyWorld w(Room());
    auto e = PlaceAs<Entity>(w, c.key, 10, 5);
    ASSERT_TRUE(e);
    auto shooter = w.AddTarget(e->x, e->y);
    shooter->attack.damage = 5;
    w.Run(3);
    EXPECT_EQ(shooter->hitCount, c.wantHits);
    int dealt = -1;
    const bool taken = e->TakeDamage({}, 5, 0, true, 0, 0, 0, dealt);
    EXPECT_EQ(taken, c.wantHits == 1);
    if (taken) {
      EXPECT_EQ(dealt, 0);
    }
  }
}

// The dropped paw's knock-back is 4, 2 on difficulty 0; an angry one lands on the floor with a
// 20-frame quake, "BF_026_quake" and two smog puffs; a normal one lands silently.
TEST(MonsterXPawD, KnockBackByDifficultyAndTheAngryLanding) {
  struct Case {
    int difficulty;
    bool angry;
    float knock;
  } cases[] = {{1, false, 4.0f}, {0, false, 2.0f}, {1, true, 4.0f}, {0, true, 2.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.difficulty) + (c.angry ? " angry" : ""));
    // 30 rows: the floor row 29 has its top at y 464, so an angry paw still falls after its
    // 10 appearing updates.
    std::vector<std::string> rows(30, "#..................#");
    rows.front() = rows.back() = std::string(20, '#');
    EnemyWorld w(rows);
    w.difficulty = c.difficulty;
    auto paw = PlaceAs<BF_AmMonsterXPawD>(w, L"BF_am_monsterxpaw_d", 10, 3);
    ASSERT_TRUE(paw);
    EXPECT_EQ(paw->animation, L"am_monsterx_paw_d");
    if (c.angry) paw->Command(L"angry_attack", 0);
    const float x0 = paw->x;
    // Appearing: 30 updates, 10 when angry (falling meanwhile); then falling.
    w.Run(c.angry ? 11 : 31);
    EXPECT_EQ(paw->state, 1);
    EXPECT_EQ(walkers::Attack(*paw).strength, c.knock);
    for (int i = 0; i < 200 && paw->state == 1; ++i) w.Step();
    EXPECT_EQ(paw->state, 2);
    EXPECT_EQ(paw->x, x0) << "never moves sideways";
    EXPECT_EQ(paw->y + paw->collision.boxBottom, 464.0f) << "on the floor";
    if (c.angry) {
      ASSERT_EQ(w.quakes.size(), 1u);
      EXPECT_EQ(w.quakes[0].frames, 20);
      EXPECT_FALSE(w.quakes[0].strong);
      EXPECT_EQ(w.SoundFrames(L"BF_026_quake").size(), 1u);
      EXPECT_EQ(w.SpawnsOf<PeSmog>().size(), 2u);
    } else {
      EXPECT_TRUE(w.quakes.empty());
      EXPECT_TRUE(w.SoundFrames(L"BF_026_quake").empty());
      EXPECT_TRUE(w.SpawnsOf<PeSmog>().empty());
    }
  }
}

// The punch: harmless for 59 updates, hurts (5, knock-back 4 its way) in the 60th to 64th with a
// 5-frame quake on the 60th, then no more; removed on the 90th update.
TEST(MonsterXNekoPunch, HurtsInFiveFramesOnlyAndGoesAfter90) {
  EnemyWorld w(Room());
  auto punch = PlaceAs<BF_AmNekoPunch>(w, L"BF_am_nekopunch", 10, 5, true);
  ASSERT_TRUE(punch);
  EXPECT_EQ(punch->animation, L"am_nekopunch_flash_r");
  EXPECT_EQ(w.SoundFrames(L"BF_103_curly_charge_gun").size(), 1u);
  for (int u = 1; u <= 90; ++u) {
    w.Step();
    const walkers::AttackOut a = walkers::Attack(*punch);
    const bool hurts = u >= 60 && u <= 64;
    EXPECT_EQ(a.damage, hurts ? 5 : walkers::AttackOut{}.damage) << "update " << u;
    if (hurts) {
      EXPECT_EQ(a.angle, 315.0f);
      EXPECT_EQ(a.strength, 4.0f);
    }
    EXPECT_EQ(punch->alive != 0, u < 90) << "update " << u;
  }
  ASSERT_EQ(w.quakes.size(), 1u);
  EXPECT_EQ(w.quakes[0].frames, 5);
  EXPECT_EQ(punch->animation, L"am_nekopunch_r");
  EXPECT_EQ(punch->x, 168.0f) << "never moves";
}

// ---- Sound waves --------------------------------------------------------------------------------

// A wave's box is 192 x 16; it sinks 4 px a frame (2 on difficulty 0), stops hurting on its
// 120th update, where its fade of 100 starts counting, and is removed on update 120 + 99.
TEST(MonsterXSoundWave, BoxSinkingHurtingAndFading) {
  struct Case {
    int difficulty;
    float vy;
  } cases[] = {{1, 4.0f}, {0, 2.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty);
    // Tall enough that the wave, 876 px down at the end, stays within a screen of the stage.
    std::vector<std::string> rows(40, std::string(20, '.'));
    EnemyWorld w(rows);
    w.difficulty = c.difficulty;
    auto wave = PlaceAs<BF_AmSoundWave>(w, L"BF_am_soundwave", 10, 1);
    ASSERT_TRUE(wave);
    const float y0 = wave->y;
    w.Step();
    EXPECT_EQ(wave->collision.boxLeft + wave->collision.boxRight, 192.0f);
    EXPECT_EQ(wave->collision.boxTop + wave->collision.boxBottom, 16.0f);
    EXPECT_EQ(wave->y, y0 + c.vy);
    EXPECT_EQ(wave->ringPoints.size(), 97u);
    EXPECT_EQ(walkers::Attack(*wave).damage, 5);
    w.Run(118);
    EXPECT_EQ(wave->attackArmed, 1);
    w.Step();  // update 120
    EXPECT_EQ(wave->attackArmed, 0);
    w.Run(98);
    EXPECT_TRUE(wave->alive);
    w.Step();  // update 219
    EXPECT_FALSE(wave->alive);
  }
}

// An emitter releases a wave on its 10th, 20th, ... update: 30 over its 300 updates, 15 over 150
// on difficulty 0; waves fight for the emitter's owner; the emitter never attacks nor is hit.
TEST(MonsterXSoundWaveBase, EmitsEvery10FramesForItsLife) {
  struct Case {
    int difficulty;
    int life;
    size_t waves;
  } cases[] = {{1, 300, 30}, {0, 150, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty);
    std::vector<std::string> rows(10, std::string(20, '.'));
    EnemyWorld w(rows);
    w.difficulty = c.difficulty;
    auto base = PlaceAs<BF_AmSoundWaveBase>(w, L"BF_am_soundwavebase", 10, 1);
    ASSERT_TRUE(base);
    EXPECT_EQ(base->group, kGroupObject);
    int dealt = 0;
    EXPECT_FALSE(base->TakeDamage({}, 5, 0, true, 0, 0, 0, dealt));
    w.Run(9);
    EXPECT_TRUE(w.SpawnsOf<BF_AmSoundWave>().empty());
    w.Step();
    ASSERT_EQ(w.SpawnsOf<BF_AmSoundWave>().size(), 1u);
    EXPECT_EQ(w.SpawnsOf<BF_AmSoundWave>()[0].frame, 9);
    w.Run(c.life - 11);
    EXPECT_TRUE(base->alive);
    w.Step();
    EXPECT_FALSE(base->alive);
    EXPECT_EQ(w.SpawnsOf<BF_AmSoundWave>().size(), c.waves);
  }
}
