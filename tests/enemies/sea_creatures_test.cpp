// The octopus and its blade, the sea smile and the sea cucumber: walking and turning on floors and
// ceilings, shooting, jumping across, blinking instead of knock-back, the body that stays.
#include <gtest/gtest.h>

#include <cmath>

#include "entity/enemies/sea_creatures.h"
#include "entity/framework/effects/pickups.h"
#include "tests/enemies/swimmers_fixture.h"

using namespace swimmers;
using walkers::Attack;
using walkers::Hit;
using walkers::kHall;

namespace {

// The visible-target-on-side service over the world's targets: side 1 finds targets whose x is
// not left of the asker's, side 0 those left of it.
void TargetsOnSides(EnemyWorld& w) {
  w.table.FindNearestVisibleGlobalEntityOnSide = [](void*, float x, float y,
                                                    int side) -> std::weak_ptr<Entity> {
    std::shared_ptr<Entity> best;
    float bestDistance = 0;
    for (const auto& t : EnemyWorld::current->targets) {
      if ((side == 1) != (t->x >= x)) continue;
      const float d = (t->x - x) * (t->x - x) + (t->y - y) * (t->y - y);
      if (!best || d < bestDistance) {
        best = t;
        bestDistance = d;
      }
    }
    return best;
  };
}

// Whether the blink step shows the sprite in the k-th frame after a hit (k = 0 the first).
bool BlinkShows(int k) { return k >= 30 || ((30 - k) / 2) % 2 == 1; }

}  // namespace

// ---- Octopus ----------------------------------------------------------------------------------

// Only the argument "invert" hangs it from the ceiling, with the "u" animations.
TEST(Octopus, InvertArgumentWalksTheCeiling) {
  struct Case {
    const wchar_t* arg;
    bool inverted;
    const wchar_t* left;
    int row;
    float y;  // resting against its surface
  } cases[] = {{L"invert", true, L"ls_octopus_move_lu", 1, 25.0f},
               {L"", false, L"ls_octopus_move_ld", 10, 167.0f},
               {L"Invert", false, L"ls_octopus_move_ld", 10, 167.0f},
               {L"invert ", false, L"ls_octopus_move_ld", 10, 167.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(win32::WideToUtf8(c.arg));
    SwimWorld w(kHall);
    EntityLoad record;
    record.name = L"BF_enemy_octopus";
    record.x = 10;
    record.y = c.row;
    record.arg = c.arg;
    auto o = std::dynamic_pointer_cast<BF_Enemy_Octopus>(
        w.res.CreateEntityFromRecord(record, &w.layer, &w.Layer()));
    ASSERT_TRUE(o);
    EXPECT_EQ(o->inverted, c.inverted);
    EXPECT_EQ(o->animation, c.left);
    for (int i = 0; i < 40; ++i) {
      w.Step();
      ASSERT_EQ(o->y, c.y) << i;  // no gravity: it stays on its surface
      ASSERT_EQ(o->vx, -0.25f) << i;
    }
    EXPECT_EQ(o->animation, c.left);
    EXPECT_EQ(o->x, CellX(10) - 40 * 0.25f);
  }
}

// On a ledge, or on a floor that turns into damaging tiles, it turns before the edge with vx 1.0
// the new way in the turning frame, and never steps off.
TEST(Octopus, TurnsBeforeALedgeAndADamagingTile) {
  // clang-format off
  const std::vector<std::string> ledge = {
      "##############",
      "#............#",
      "#............#",
      "#....#####...#",
      "#............#",
      "##############",
  };
  const std::vector<std::string> hazard = {
      "##############",
      "#............#",
      "#............#",
      "#............#",
      "#............#",
      "####^^####^^##",
  };
  // clang-format on
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    int column, row;
    float minX, maxX;  // where the body may go
  } cases[] = {{"ledge", ledge, 7, 2, 80.0f - 10.0f, 160.0f + 10.0f},
               {"hazard", hazard, 7, 4, 96.0f - 10.0f, 160.0f + 10.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SwimWorld w(c.rows);
    auto o = w.Place<BF_Enemy_Octopus>(L"BF_enemy_octopus", c.column, c.row);
    const float y0 = o->y - 1.0f;  // its 9-px box rests on the surface below its cell
    int turns = 0;
    int last = o->direction;
    for (int i = 0; i < 600; ++i) {
      w.Step();
      ASSERT_EQ(o->y, y0) << i;
      ASSERT_GE(o->x, c.minX) << i;
      ASSERT_LE(o->x, c.maxX) << i;
      if (o->direction != last) {
        ++turns;
        EXPECT_EQ(o->vx, o->direction == 1 ? 1.0f : -1.0f) << i;
        last = o->direction;
      }
    }
    EXPECT_GE(turns, 2);
    EXPECT_EQ(o->life, 7);  // never hurt by the tiles
  }
}

// It shoots only on the side it faces, strictly within 256 px aside and 192 px up or down; the
// blade starts 8 px ahead at 1.0 toward the target.
TEST(Octopus, ShootsOnlyAtATargetOnItsSideWithinRange) {
  struct Case {
    float dx, dy;
    bool shoots;
  } cases[] = {{100, 0, true},  {-100, 0, false}, {255, 0, true},   {256, 0, false},
               {50, 191, true}, {50, 192, false}, {50, -191, true}, {50, -192, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << " " << c.dy);
    SwimWorld w({"##################################", "#................................#",
                 "#................................#", "#................................#",
                 "#................................#", "#................................#",
                 "#................................#", "#................................#",
                 "#................................#", "#................................#",
                 "#................................#", "#................................#",
                 "#................................#", "#................................#",
                 "#................................#", "#................................#",
                 "#................................#", "#................................#",
                 "#................................#", "#................................#",
                 "#................................#", "#................................#",
                 "#................................#", "#................................#",
                 "##################################"});
    TargetsOnSides(w);
    auto o = w.Place<BF_Enemy_Octopus>(L"BF_enemy_octopus", 8, 12, true);
    o->shotCooldown = 0;
    const float ox = o->x, oy = o->y;
    w.AddTarget(ox + c.dx, oy + c.dy);
    w.Step();
    const auto blades = w.SpawnsOf<BF_Enemy_OctopusBlade>();
    EXPECT_EQ(blades.size(), c.shoots ? 1u : 0u);
    EXPECT_EQ(w.SoundFrames(L"BF_sea_enemy_shot1").size(), c.shoots ? 1u : 0u);
    if (c.shoots && !blades.empty()) {
      const float length = std::sqrt(c.dx * c.dx + c.dy * c.dy);
      EXPECT_EQ(blades[0].x, ox + 8.0f);
      EXPECT_EQ(blades[0].y, oy);
      EXPECT_NEAR(blades[0].vx, c.dx / length, 1e-6);
      EXPECT_NEAR(blades[0].vy, c.dy / length, 1e-6);
      EXPECT_EQ(o->shotCooldown, 300);
      EXPECT_EQ(o->shotPause, 29);
      EXPECT_EQ(o->animation, L"ls_octopus_shot_rd");
    }
  }
}

// A target that stays in range: shots in frames 0, 301 and 602; it stands still 30 frames after
// each.
TEST(Octopus, AtMostOneShotPer300FramesWithA30FramePause) {
  SwimWorld w(kHall);
  TargetsOnSides(w);
  auto o = w.Place<BF_Enemy_Octopus>(L"BF_enemy_octopus", 5, 10, true);
  auto t = w.AddTarget(0, 0);
  std::vector<int> still;
  for (int i = 0; i < 640; ++i) {
    t->x = o->x + 100.0f;
    t->y = o->y - 50.0f;
    w.Step();
    if (o->vx == 0.0f) still.push_back(i);
  }
  EXPECT_EQ(w.SoundFrames(L"BF_sea_enemy_shot1"), (std::vector<int>{0, 301, 602}));
  std::vector<int> want;
  for (int shot : {0, 301, 602}) {
    for (int k = 0; k < 30; ++k) want.push_back(shot + k);
  }
  EXPECT_EQ(still, want);
}

// A hit: the hurt sound, no knock-back, 30 frames of blinking; the kill drops its pick-ups.
TEST(Octopus, BlinksInsteadOfKnockBack) {
  SwimWorld w(kHall);
  auto o = w.Place<BF_Enemy_Octopus>(L"BF_enemy_octopus", 10, 10);
  w.Step();
  EXPECT_TRUE(Hit(*o, 1, 270.0f, 5.0f));
  EXPECT_EQ(o->hurtTimer, 0);
  EXPECT_EQ(o->vy, 0.0f);
  EXPECT_EQ(o->vx, -0.25f);
  EXPECT_EQ(w.SoundFrames(L"BF_sea_enemy_hurt1").size(), 1u);
  ASSERT_EQ(w.numbers.size(), 1u);
  EXPECT_EQ(w.numbers[0].y, o->y - 16.0f);
  for (int k = 0; k <= 32; ++k) {
    w.Step();
    ASSERT_EQ(o->sheet.empty(), !BlinkShows(k)) << k;
  }
  EXPECT_FALSE(Hit(*o, 0));
  EXPECT_TRUE(Hit(*o, 6));
  EXPECT_EQ(o->alive, 0);
  EXPECT_EQ(w.SoundFrames(L"BF_sea_destroy1").size(), 1u);
  EXPECT_EQ(w.SpawnsOf<BF_Exp>().size() + w.SpawnsOf<BF_Heart>().size() > 0, true);
  EXPECT_EQ(Attack(*o).damage, 3);
}

// ---- Octopus blade ----------------------------------------------------------------------------

// Against a wall in its first frame it does not vanish; a later wall, a hit or the end of its
// 180 frames starts the vanish, and frame 3 of that animation removes it.
TEST(OctopusBlade, VanishesOnALaterWallAHitOrItsLifetime) {
  struct Case {
    const char* name;
    float x, vx;   // start and speed
    bool hit;      // hit in frame 5
    int vanishBy;  // the frame by which it has started vanishing
  } cases[] = {{"wall at once", 24.0f, -4.0f, false, 179},
               {"later wall", 100.0f, -1.0f, false, 90},
               {"hit", 200.0f, 0.5f, true, 5},
               {"lifetime", 200.0f, 0.0f, false, 179}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SwimWorld w(kHall);
    auto o = w.Place<BF_Enemy_Octopus>(L"BF_enemy_octopus", 10, 10);
    auto blade = std::dynamic_pointer_cast<BF_Enemy_OctopusBlade>(
        BF_Enemy_OctopusBlade::Spawn(o, c.x, 100.0f, c.vx, 0.0f));
    ASSERT_TRUE(blade);
    EXPECT_EQ(blade->isProjectile, 1);
    EXPECT_EQ(blade->action, 180);
    EXPECT_EQ(blade->animation, L"am_octopus");
    EXPECT_EQ(Attack(*blade).damage, 4);
    w.Step();  // filed into the layer
    EXPECT_EQ(blade->action, 180);
    int started = -1;
    for (int i = 0; i < 200 && started < 0; ++i) {
      if (c.hit && i == 5) blade->OnHit({});
      w.Step();
      if (i == 0) {
        EXPECT_FALSE(blade->vanishing);  // never in its first frame
        EXPECT_EQ(blade->collision.blockedBySolids, 0);
      }
      if (blade->vanishing) started = i;
    }
    ASSERT_GE(started, 0);
    EXPECT_LE(started, c.vanishBy);
    if (std::string(c.name) == "lifetime") {
      EXPECT_EQ(started, 179);
    }
    EXPECT_EQ(blade->animation, L"pe_octopusshot_disappear");
    EXPECT_EQ(blade->frame, 0);
    blade->frame = 2;
    w.Step();
    EXPECT_EQ(blade->alive, 1);
    blade->frame = 3;
    w.Step();
    EXPECT_EQ(blade->alive, 0);
  }
}

// ---- Sea smile --------------------------------------------------------------------------------

// A target straight above (|dx| at most 10, nothing between) sends it across at 4 px per frame;
// on the ceiling the same target, now below, sends it back once 60 frames have passed.
TEST(SeaSmile, JumpsAcrossAtATargetInLineAtMostOncePer60Frames) {
  struct Case {
    float dx;
    bool wall;  // a block between them
    bool jumps;
  } cases[] = {{0, false, true},
               {10, false, true},
               {-10, false, true},
               {11, false, false},
               {0, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << (c.wall ? " wall" : ""));
    std::vector<std::string> rows = kHall;
    if (c.wall) rows[5][10] = '#';
    SwimWorld w(rows);
    auto s = w.Place<BF_Enemy_SeaSmile>(L"BF_enemy_seasmile", 10, 10);
    w.Step();  // settles on the floor
    ASSERT_TRUE(s->collision.blockedBottom);
    w.AddGlobalTarget(L"p1", s->x + c.dx, 48.0f);
    w.sounds.clear();
    const int start = w.frame;
    w.Run(130);
    const std::vector<int> jumps = w.SoundFrames(L"BF_sea_enemy_oct_jump");
    if (!c.jumps) {
      EXPECT_TRUE(jumps.empty());
      continue;
    }
    EXPECT_EQ(jumps, (std::vector<int>{start, start + 60, start + 120}));
    EXPECT_EQ(w.SoundFrames(L"BF_sea_enemy_oct_land").size(), 2u);
  }
}

TEST(SeaSmile, FlightLandingAndSmile) {
  SwimWorld w(kHall);
  auto s = w.Place<BF_Enemy_SeaSmile>(L"BF_enemy_seasmile", 10, 10, true);
  w.Step();
  auto t = w.AddGlobalTarget(L"p1", s->x + 111.0f, s->y - 79.0f);
  w.Step();
  EXPECT_EQ(s->frame, 1);  // smiling: strictly within 112 and 80
  t->x = s->x + 112.0f;
  w.Step();
  EXPECT_EQ(s->frame, 0);
  t->x = s->x;
  w.Step();  // jumps
  EXPECT_TRUE(s->inverted);
  EXPECT_FALSE(s->landed);
  EXPECT_EQ(s->vy, -4.0f);
  EXPECT_EQ(s->animation, L"ls_seaslime_jump_ru");
  const float y = s->y;
  w.Step();
  EXPECT_EQ(s->y, y - 4.0f);
  for (int i = 0; i < 60 && !s->collision.blockedTop; ++i) w.Step();
  EXPECT_TRUE(s->landed);
  EXPECT_EQ(s->y, 25.0f);
  EXPECT_EQ(s->animation, L"ls_seaslime_stand_ru");
}

// Hit in flight it only blinks; hit on a surface it jumps at once, without a hurt sound.
TEST(SeaSmile, HitInFlightOnlyBlinksOnASurfaceJumps) {
  SwimWorld w(kHall);
  auto s = w.Place<BF_Enemy_SeaSmile>(L"BF_enemy_seasmile", 10, 10);
  w.Step();
  EXPECT_TRUE(Hit(*s, 1, 90.0f, 3.0f));
  EXPECT_EQ(s->vy, -4.0f);
  EXPECT_TRUE(s->inverted);
  EXPECT_EQ(s->jumpCooldown, 60);
  EXPECT_EQ(w.SoundFrames(L"BF_sea_enemy_oct_jump").size(), 1u);
  w.Run(3);
  ASSERT_FALSE(s->collision.blockedTop || s->collision.blockedBottom);
  EXPECT_TRUE(Hit(*s, 1, 90.0f, 3.0f));
  EXPECT_EQ(s->vy, -4.0f);
  EXPECT_TRUE(s->inverted);
  EXPECT_EQ(s->blinkTimer, 30);
  EXPECT_EQ(w.SoundFrames(L"BF_sea_enemy_oct_jump").size(), 1u);
  EXPECT_EQ(s->life, 5);
  EXPECT_EQ(Attack(*s).damage, 3);
}

// ---- Sea cucumber -----------------------------------------------------------------------------

TEST(SeaCucumber, KilledItStaysAsABodyAndRefusesHits) {
  SwimWorld w(kHall);
  auto s = w.Place<BF_Enemy_SeaCucumber>(L"BF_enemy_seacucumber", 10, 10, true);
  EXPECT_EQ(s->group, kGroupObject);
  EXPECT_EQ(Attack(*s).damage, 0);
  const float x = s->x, y = s->y;
  EXPECT_TRUE(Hit(*s, 5, 0.0f, 4.0f));
  EXPECT_EQ(w.SoundFrames(L"BF_sea_enemy_hurt0").size(), 1u);
  EXPECT_EQ(s->blinkTimer, 30);
  EXPECT_TRUE(Hit(*s, 7));
  EXPECT_EQ(s->life, 0);
  EXPECT_EQ(s->blinkTimer, 0);
  EXPECT_EQ(w.SoundFrames(L"BF_sea_destroy1").size(), 1u);
  w.Run(5);
  EXPECT_EQ(s->alive, 1);
  EXPECT_EQ(s->animation, L"ls_seacucumber_dead_r");
  EXPECT_EQ(s->sheet, L"BF_BrackenfellMod");
  EXPECT_EQ(s->x, x);
  EXPECT_EQ(s->y, y);
  EXPECT_TRUE(w.SpawnsOf<BF_Exp>().empty());
  EXPECT_TRUE(w.SpawnsOf<BF_Heart>().empty());
  EXPECT_FALSE(Hit(*s, 3));
  EXPECT_EQ(w.numbers.size(), 2u);
}

// ---- Bad input --------------------------------------------------------------------------------

// With the editor's table, and with no global-entity map, they run 600 frames; a target removed
// mid-run is skipped.
TEST(SeaCreatures, RunWithPreviewTableAndVanishingTargets) {
  const wchar_t* keys[] = {L"BF_enemy_octopus", L"BF_enemy_seasmile", L"BF_enemy_seacucumber"};
  for (bool preview : {true, false}) {
    for (const wchar_t* key : keys) {
      SCOPED_TRACE(win32::WideToUtf8(key));
      SwimWorld w(kHall);
      TargetsOnSides(w);
      if (preview) {
        w.UsePreviewTable();
      } else {
        w.table.GetGlobalEntityMap = nullptr;
      }
      auto e = w.Place(key, 10, 10);
      auto t = w.AddGlobalTarget(L"p1", e->x + 4.0f, 40.0f);
      for (int i = 0; i < 600; ++i) {
        if (i == 300) {
          t->alive = 0;
          t->hidden = 1;
          Globals().clear();
          w.RemoveTargets();
          t.reset();
        }
        if (i == 200) Hit(*e, 1);
        w.Step();
        ASSERT_TRUE(std::isfinite(e->x) && std::isfinite(e->y));
      }
    }
  }
}
