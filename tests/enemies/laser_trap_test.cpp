// The laser trap, its sight and its blades in a closed hall (walls at x 0 .. 16 and 464 .. 480,
// floor from y 176) and in open country.
#include "entity/enemies/laser_trap.h"

#include <gtest/gtest.h>

#include <cmath>

#include "entity/bosses/wall_trace.h"
#include "tests/enemies/walkers_fixture.h"

using namespace walkers;

namespace {

// A trap placed on cell (5, 5) and moved to (x, y) before its first update.
std::shared_ptr<BF_Enemy_LaserTrap> PlaceTrap(EnemyWorld& w, float x = 88.0f, float y = 88.0f) {
  auto trap = w.Place<BF_Enemy_LaserTrap>(L"BF_enemy_lasertrap", 5, 5);
  EXPECT_TRUE(trap);
  trap->x = trap->prevX = x;
  trap->y = trap->prevY = y;
  return trap;
}

std::vector<std::shared_ptr<BF_Enemy_LaserTrapBlade>> Blades(const EnemyWorld& w) {
  std::vector<std::shared_ptr<BF_Enemy_LaserTrapBlade>> out;
  for (const auto& s : w.SpawnsOf<BF_Enemy_LaserTrapBlade>()) {
    out.push_back(std::static_pointer_cast<BF_Enemy_LaserTrapBlade>(s.child));
  }
  return out;
}

// A row of open country 40 cells wide with no wall anywhere.
const std::vector<std::string> kOpen(6, std::string(40, '.'));

}  // namespace

// "delay" keeps the trap dark and idle (not even its shake counts down); then it rests 30 frames
// (aiming in the last 3: the first of them finds the target, the next two trace the sight),
// aims 120, holds 30, fires 30 and rests 180.
TEST(LaserTrap, PhasesAfterAnOptionalDelay) {
  for (int delay : {0, 60}) {
    SCOPED_TRACE(delay);
    EnemyWorld w(kHall);
    auto trap = PlaceTrap(w);
    w.AddTarget(300.0f, 88.0f);
    auto sight = trap->sight.lock();
    ASSERT_TRUE(sight);
    trap->Command(L"delay", delay);
    trap->Command(L"sideways", 1);  // not a command of the trap: the facing stays
    EXPECT_EQ(trap->direction, 0);
    trap->hurtTimer = 5;
    for (int i = 0; i < delay; ++i) w.Step();
    EXPECT_EQ(trap->hurtTimer, 5);
    EXPECT_EQ(trap->action, 30);
    EXPECT_EQ(trap->animation, L"ls_lasertrap_dark");

    std::vector<std::pair<int, int>> changes;  // (update after the delay, new state)
    int firstTrace = -1;
    int last = trap->state;
    for (int update = 1; update <= 400; ++update) {
      w.Step();
      if (trap->state != last) changes.push_back({update, trap->state});
      last = trap->state;
      if (firstTrace < 0 && sight->x != 88.0f) firstTrace = update;
      if (update == 31) {
        EXPECT_EQ(trap->animation, L"ls_lasertrap_flash");
      } else if (update == 181) {
        EXPECT_EQ(trap->animation, L"ls_lasertrap_atk");
      } else if (update == 211) {
        EXPECT_EQ(trap->animation, L"ls_lasertrap_dark");
      }
    }
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{
                           {30, 1}, {150, 2}, {180, 3}, {210, 0}, {390, 1}}));
    EXPECT_EQ(firstTrace, 28);  // the rest's 3rd last frame only finds the target
    // One row of blades, laid in the frame that enters firing.
    const auto spawns = w.SpawnsOf<BF_Enemy_LaserTrapBlade>();
    ASSERT_FALSE(spawns.empty());
    EXPECT_EQ(spawns.front().frame, delay + 179);  // frames count from 0
    EXPECT_EQ(spawns.back().frame, delay + 179);
  }
}

// Traced 8 px at a time with a 1-px box, the beam ends at the first point touching a wall (up to
// 8 px inside it); one blade every 4 px from the trap's centre up to the end, each with the
// trap's facing, 30 frames to live and a 2-px box.
TEST(LaserTrap, BladesFromTheCentreToTheWall) {
  struct Case {
    const char* name;
    float x, y;              // the trap
    float targetX, targetY;  // the target
    float endX, endY;        // where the sight stops
    int blades;
    float stepX, stepY;      // from one blade to the next
  };
  const Case cases[] = {
      // 90 + 8 * 47 = 466: its box 465 .. 466 is inside the wall from 464; 458 was clear.
      {"right, 2 px into the wall", 90.0f, 88.0f, 300.0f, 88.0f, 466.0f, 88.0f, 94, 4.0f, 0.0f},
      // 87 + 8 * 47 = 463 is clear (462 .. 463); 471 is 7 px into the wall.
      {"right, 7 px into the wall", 87.0f, 88.0f, 300.0f, 88.0f, 471.0f, 88.0f, 96, 4.0f, 0.0f},
      // 95 - 8 * 10 = 15 (14 .. 15) reaches the left wall, whose right side is at 16.
      {"left", 95.0f, 88.0f, 40.0f, 88.0f, 15.0f, 88.0f, 20, -4.0f, 0.0f},
      // 90 + 8 * 11 = 178 (177 .. 178) is in the floor from 176, on every trace of the aim
      // (one trace ending on the floor does not make the next one stop early).
      {"down", 88.0f, 90.0f, 88.0f, 160.0f, 88.0f, 178.0f, 22, 0.0f, 4.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnemyWorld w(kHall);
    auto trap = PlaceTrap(w, c.x, c.y);
    trap->direction = 1;
    w.AddTarget(c.targetX, c.targetY);
    w.Run(180);
    auto sight = trap->sight.lock();
    ASSERT_TRUE(sight);
    EXPECT_EQ(sight->x, c.endX);
    EXPECT_EQ(sight->y, c.endY);
    EXPECT_EQ(trap->beamEndX, c.endX - c.x);
    EXPECT_EQ(trap->beamEndY, c.endY - c.y);
    const auto blades = Blades(w);
    ASSERT_EQ(int(blades.size()), c.blades);
    for (int i = 0; i < c.blades; ++i) {
      const BF_Enemy_LaserTrapBlade& b = *blades[size_t(i)];
      EXPECT_EQ(b.x, c.x + c.stepX * float(i)) << i;
      EXPECT_EQ(b.y, c.y + c.stepY * float(i)) << i;
    }
    const BF_Enemy_LaserTrapBlade& b = *blades.front();
    EXPECT_EQ(b.lifetime, 30);
    EXPECT_EQ(b.owner.lock(), trap);
    EXPECT_EQ(b.direction, 1);
    EXPECT_EQ(b.group, kGroupEnemy);
    EXPECT_TRUE(b.ignoresGuard);
    EXPECT_TRUE(b.sheet.empty());
    EXPECT_TRUE(b.animation.empty());
    EXPECT_FALSE(b.collision.collidesWithTiles);
    EXPECT_EQ(b.collision.boxLeft, 2.0f);
    EXPECT_EQ(b.collision.boxTop, 2.0f);
    EXPECT_EQ(b.collision.boxRight, 2.0f);
    EXPECT_EQ(b.collision.boxBottom, 2.0f);
  }
}

// Laid in the frame that enters firing, each blade lives 31 updates: it is gone in the frame
// after the firing state ends. It hurts for 10, thrown up and backward, and the trap keeps no
// hold on it.
TEST(LaserTrap, BladesLiveThirtyOneFramesAndHurt) {
  EnemyWorld w(kHall);
  auto trap = PlaceTrap(w);
  auto target = w.AddTarget(300.0f, 88.0f);
  w.Run(180);
  const auto blades = Blades(w);
  ASSERT_FALSE(blades.empty());
  w.Run(30);  // updates 1 .. 30 of the blades: the firing state ends in the last
  EXPECT_EQ(trap->state, LaserTrapState::kRest);
  for (const auto& b : blades) {
    EXPECT_TRUE(b->alive);
    EXPECT_EQ(b->lifetime, 0);
  }
  w.Step();
  for (const auto& b : blades) EXPECT_FALSE(b->alive);

  ASSERT_FALSE(target->hits.empty());
  for (const TestTarget::Hit& h : target->hits) {
    EXPECT_EQ(h.damage, 10);
    EXPECT_EQ(h.angle, 225.0f);  // the target faces right
    EXPECT_EQ(h.strength, 1.0f);
    EXPECT_EQ(h.sixth, 2.0f);
  }
  AttackOut leftFacing;
  auto victim = std::make_shared<Entity>(kGroupPlayer);
  victim->direction = 0;
  leftFacing = Attack(*blades.front(), victim);
  EXPECT_EQ(leftFacing.damage, 10);
  EXPECT_EQ(leftFacing.angle, 315.0f);
}

// The firing beam changes colour every 2 frames, starting yellow; it is drawn as a 3-px beam in
// firing and as a thin red line while aiming and holding, to the beam's end interpolated between
// frames; nothing is drawn while resting.
TEST(LaserTrap, BeamColourAndDrawing) {
  EnemyWorld w(kHall);
  auto trap = PlaceTrap(w, 90.0f, 88.0f);
  w.AddTarget(300.0f, 88.0f);
  w.Run(180);
  const uint32_t want[] = {0xff00ffffu, 0xff0000ffu, 0xff0000ffu, 0xff00ffffu, 0xff00ffffu,
                           0xff0000ffu, 0xff0000ffu, 0xff00ffffu};
  for (int blink = 1; blink <= 8; ++blink) {
    w.Step();
    EXPECT_EQ(trap->blinkCounter, blink);
    EXPECT_EQ(trap->beamColour, want[blink - 1]) << blink;
  }
  trap->Interpolate(1.0f);
  EXPECT_TRUE(trap->lineVertices.empty());
  ASSERT_FALSE(trap->triangleVertices.empty());
  float farthest = 0.0f;
  for (const ColorVertex& v : trap->triangleVertices) {
    EXPECT_EQ(v.color, 0xff00ffffu);
    farthest = std::max(farthest, v.x);
    EXPECT_LE(std::fabs(v.y), 1.5f + 1e-4f);  // 3 px wide
  }
  EXPECT_FLOAT_EQ(farthest, 376.0f);

  // Aiming: from the trap to the end between the last two traced ends.
  trap->state = LaserTrapState::kAim;
  trap->prevBeamEndX = 100.0f;
  trap->prevBeamEndY = -40.0f;
  trap->beamEndX = 200.0f;
  trap->beamEndY = 0.0f;
  trap->Interpolate(0.25f);
  EXPECT_TRUE(trap->triangleVertices.empty());
  ASSERT_EQ(trap->lineVertices.size(), 2u);
  EXPECT_EQ(trap->lineVertices[0].x, 0.0f);
  EXPECT_EQ(trap->lineVertices[0].y, 0.0f);
  EXPECT_EQ(trap->lineVertices[1].x, 125.0f);
  EXPECT_EQ(trap->lineVertices[1].y, -30.0f);
  EXPECT_EQ(trap->lineVertices[0].color, 0xff0000ffu);
  EXPECT_EQ(trap->lineVertices[1].color, 0xff0000ffu);
  EXPECT_EQ(trap->drawX, trap->x);

  trap->state = LaserTrapState::kRest;
  trap->Interpolate(0.5f);
  EXPECT_TRUE(trap->lineVertices.empty());
  EXPECT_TRUE(trap->triangleVertices.empty());
}

// With no target ever, the sight never leaves the trap: no blade, but the phases and the
// flashing go on; the same with the editor's preview table (no target service) for 600 frames.
TEST(LaserTrap, NoTargetLaysNoBladeButCycles) {
  for (bool preview : {false, true}) {
    SCOPED_TRACE(preview ? "preview table" : "no target");
    EnemyWorld w(kHall);
    if (preview) w.UsePreviewTable();
    auto trap = PlaceTrap(w);
    if (preview) w.AddTarget(200.0f, 88.0f);  // there, but the preview table cannot find it
    w.Run(181);
    EXPECT_EQ(trap->state, LaserTrapState::kFire);
    EXPECT_EQ(trap->animation, L"ls_lasertrap_atk");
    EXPECT_EQ(trap->beamColour, 0xff00ffffu);
    w.Run(2);
    EXPECT_EQ(trap->beamColour, 0xff0000ffu);
    w.Run(600 - 183);
    EXPECT_TRUE(Blades(w).empty());
    auto sight = trap->sight.lock();
    ASSERT_TRUE(sight);
    EXPECT_EQ(sight->x, 88.0f);
    EXPECT_EQ(trap->beamEndX, 0.0f);
    EXPECT_TRUE(trap->alive);
  }
}

// A target standing on the trap's centre gives no direction: the sight stays, no blade, no NaN.
TEST(LaserTrap, TargetOnTheTrapLaysNoBlade) {
  EnemyWorld w(kHall);
  auto trap = PlaceTrap(w);
  w.AddTarget(88.0f, 88.0f);
  w.Run(215);
  EXPECT_TRUE(Blades(w).empty());
  EXPECT_EQ(trap->beamEndX, 0.0f);
  EXPECT_EQ(trap->beamEndY, 0.0f);
}

// With no wall in its line the beam ends 8000 px away: 2000 blades, all gone 31 frames later.
TEST(LaserTrap, NoWallInTheLine) {
  EnemyWorld w(kOpen);
  auto trap = PlaceTrap(w, 40.0f, 40.0f);
  w.AddTarget(200.0f, 40.0f);
  w.Run(180);
  EXPECT_EQ(trap->beamEndX, 8000.0f);
  EXPECT_EQ(trap->beamEndY, 0.0f);
  const auto blades = Blades(w);
  ASSERT_EQ(blades.size(), 2000u);
  EXPECT_EQ(blades.back()->x, 40.0f + 4.0f * 1999.0f);
  w.Run(31);
  for (const auto& b : blades) EXPECT_FALSE(b->alive);
}

// Hits: 0 is refused; others shake the trap without knock-back and show the number 32 px above
// its centre; the killing one crashes, drops its pick-ups and removes the sight in that frame,
// while blades already laid live on.
TEST(LaserTrap, DamageAndDeath) {
  EnemyWorld w(kHall);
  auto trap = PlaceTrap(w);
  w.AddTarget(300.0f, 88.0f);
  w.Run(181);
  auto sight = trap->sight.lock();
  ASSERT_TRUE(sight);
  const auto blades = Blades(w);
  ASSERT_FALSE(blades.empty());

  EXPECT_FALSE(Hit(*trap, 0));
  EXPECT_TRUE(w.numbers.empty());
  EXPECT_TRUE(Hit(*trap, 5, 225.0f, 1.0f));
  EXPECT_EQ(trap->life, 15);
  EXPECT_EQ(trap->hurtTimer, 30);
  EXPECT_EQ(trap->vx, 0.0f);
  EXPECT_EQ(trap->vy, 0.0f);
  EXPECT_EQ(w.SoundFrames(L"BF_054_enemy_hurt_cool").size(), 1u);
  ASSERT_EQ(w.numbers.size(), 1u);
  EXPECT_EQ(w.numbers[0].amount, 5);
  EXPECT_EQ(w.numbers[0].x, 88.0f);
  EXPECT_EQ(w.numbers[0].y, 56.0f);

  const size_t spawnsBefore = w.spawns.size();
  int dealt = 0;
  EXPECT_TRUE(trap->TakeDamage({}, 15, 0.0f, true, 0, 0.0f, 2.0f, dealt));
  EXPECT_EQ(dealt, 15);
  EXPECT_EQ(trap->life, 0);
  EXPECT_FALSE(trap->alive);
  EXPECT_FALSE(sight->alive);
  EXPECT_EQ(w.SoundFrames(L"BF_072_big_crash").size(), 1u);
  EXPECT_GT(w.spawns.size(), spawnsBefore + 16);  // 16 puffs and the pick-ups
  ASSERT_EQ(w.numbers.size(), 2u);
  EXPECT_EQ(w.numbers[1].y, 56.0f);
  w.Step();
  for (const auto& b : blades) EXPECT_TRUE(b->alive);
  w.Run(30);
  for (const auto& b : blades) EXPECT_FALSE(b->alive);
}

// A sight removed by others: no aiming, no beam end, no blades; the trap keeps cycling.
// "set_smog" sends one puff of smoke.
TEST(LaserTrap, LostSightAndSmog) {
  EnemyWorld w(kHall);
  auto trap = PlaceTrap(w);
  w.AddTarget(300.0f, 88.0f);
  w.Step();
  trap->sight.lock()->Remove();
  w.Step();
  w.spawns.clear();  // the records' hold: the layer has dropped the sight
  EXPECT_TRUE(trap->sight.expired());
  w.Run(400);
  EXPECT_TRUE(Blades(w).empty());
  EXPECT_EQ(trap->beamEndX, 0.0f);
  EXPECT_EQ(trap->state, LaserTrapState::kAim);
  EXPECT_TRUE(trap->alive);

  const size_t before = w.spawns.size();
  trap->Command(L"set_smog", 0);
  ASSERT_EQ(w.spawns.size(), before + 1);
  EXPECT_EQ(w.spawns.back().x, trap->x);
  EXPECT_EQ(w.spawns.back().y, trap->y);
  EXPECT_GE(w.spawns.back().child->vy, 0.0f);  // within 45 degrees of straight down
  EXPECT_LE(std::fabs(w.spawns.back().child->vx), w.spawns.back().child->vy + 1e-6f);
}
