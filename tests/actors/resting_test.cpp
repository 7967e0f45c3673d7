// The resting and working actors: sleep marks, the typing frames, the knocked-down slide, the
// poses that move the actor, and Masro's one-time shift.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "entity/framework/effects/small_effects.h"
#include "entity/framework/pe_smog.h"
#include "entity/objects/actor_resting.h"
#include "platform/win32/crt_rand.h"
#include "tests/actors/actor_world.h"

namespace {

// The frames (world.frame at the spawn) of the sleep marks `actor` made.
std::vector<int> MarkFrames(const ActorWorld& world, const std::shared_ptr<Entity>& actor) {
  std::vector<int> out;
  for (const auto& s : world.spawns) {
    if (s.parent.lock() == actor && dynamic_cast<BF_PeZzz*>(s.child.get())) out.push_back(s.frame);
  }
  return out;
}

TEST(RestingActors, SleepMarksEveryHundredAndOneFrames) {
  ActorWorld world;
  auto colon = world.PlaceAs<BF_ColonAni>(At(L"BF_colon_animate", 5, 8));
  auto sitter = world.PlaceAs<BF_ColonAni>(At(L"BF_colon_animate", 9, 8));
  ASSERT_TRUE(colon && sitter);
  world.Run(4);
  colon->Command(L"sleep", 1);
  sitter->Command(L"sit", 0);
  const int start = world.frame;  // the frame of the first update asleep
  world.Run(404);
  // The 101st update asleep makes the first mark, then every 101st.
  EXPECT_EQ(MarkFrames(world, colon),
            (std::vector<int>{start + 100, start + 201, start + 302, start + 403}));
  EXPECT_TRUE(MarkFrames(world, sitter).empty());
  EXPECT_EQ(colon->animation, L"mc_colon_sleep_r");
  EXPECT_EQ(colon->vx, 0.0f);
  EXPECT_EQ(colon->y, 136.0f);
}

TEST(RestingActors, PosesThatMoveMoveEveryTime) {
  struct Case {
    const wchar_t* key;
    const wchar_t* command;
    float dx, dy;  // per time given
    const wchar_t* animation;
  };
  const Case cases[] = {
      {L"BF_colon_animate", L"lie", -9, -6, L"mc_colon_lie_l"},
      {L"BF_colon_animate", L"sleep_on_bed", -9, -6, L"mc_colon_sleep_l"},
      {L"BF_colon_animate", L"sit_on_chair", 0, -3, L"mc_colon_sit_l"},
      {L"BF_colon_animate", L"sit", 0, 0, L"mc_colon_sit_l"},
      {L"BF_mahin_animate", L"sit_on_chair", 0, -3, L"mc_mahin_sit_l"},
      {L"BF_mahin_animate", L"on_table", 0, -6, L"before"},
      {L"BF_mahin_animate", L"pluck", 0, 0, L"mc_mahin_pluck_l"},
      {L"BF_masro_animate", L"sleep", -9, -6, L"mc_masro_sleep_l"},
      {L"BF_kazuma_animate", L"computer", 0, 0, L"mc_kazuma_computer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(win32::WideToUtf8(std::wstring(c.key) + L" " + c.command));
    std::shared_ptr<Entity> e;
    BfEntityRegistry().Create(c.key, e);
    ASSERT_TRUE(e);
    e->x = 100.0f;
    e->y = 50.0f;
    e->animation = L"before";
    e->Command(c.command, 0);
    e->Command(c.command, 0);
    EXPECT_FLOAT_EQ(e->x, 100.0f + 2 * c.dx);
    EXPECT_FLOAT_EQ(e->y, 50.0f + 2 * c.dy);
    EXPECT_EQ(win32::WideToUtf8(e->animation), win32::WideToUtf8(c.animation));
  }
}

TEST(RestingActors, ColonIgnoresActionsFromTwoHundred) {
  auto colon = MakeByKey<BF_ColonAni>(L"BF_colon_animate");
  colon->SetAction(5, 1);
  colon->SetAction(200, 0);
  colon->SetAction(2147483647, 0);
  EXPECT_EQ(colon->direction, 1);
  EXPECT_EQ(colon->walk.currentAction, 5);
}

// Facing left, "down" slides from -4 px a frame, divided by 1.1 each frame, and stops exactly
// once |vx| is at most 0.001: 4 / 1.1^87 = 0.00100 is still above, 4 / 1.1^88 = 0.00091 not,
// so the 89th update sets 0.
TEST(RestingActors, MahinDownSlidesAndStopsExactly) {
  ActorWorld world;
  auto mahin = world.PlaceAs<BF_MahinAni>(At(L"BF_mahin_animate", 12, 8));  // x 200
  ASSERT_TRUE(mahin);
  world.Run(4);
  const size_t spawnsBefore = world.spawns.size();
  mahin->Command(L"down", 0);
  EXPECT_EQ(mahin->vx, -4.0f);
  EXPECT_EQ(mahin->animation, L"mc_mahin_lie_l");
  EXPECT_EQ(world.SoundFrames(L"BF_070_expl_small").size(), 1u);
  size_t smog = 0;
  for (size_t i = spawnsBefore; i < world.spawns.size(); ++i) {
    smog += dynamic_cast<PeSmog*>(world.spawns[i].child.get()) ? 1 : 0;
  }
  EXPECT_EQ(smog, 2u);
  float expected = -4.0f;
  float x = mahin->x;
  for (int k = 1; k <= 88; ++k) {
    world.Step();
    expected /= 1.1f;
    ASSERT_FLOAT_EQ(mahin->vx, expected) << k;
    x += expected;
    ASSERT_NEAR(mahin->x, x, 1e-3) << k;
  }
  world.Step();
  EXPECT_EQ(mahin->vx, 0.0f);
  EXPECT_NEAR(mahin->x, 200.0f - 40.0f, 0.05f);
  EXPECT_EQ(mahin->y, 136.0f);
}

TEST(RestingActors, MahinCryStartsAtTheGivenFrameAndWalksLookingUp) {
  auto mahin = MakeByKey<BF_MahinAni>(L"BF_mahin_animate");
  mahin->direction = 1;
  mahin->Command(L"cry", 2);
  EXPECT_EQ(mahin->animation, L"mc_mahin_cry_r");
  EXPECT_EQ(mahin->frame, 2);
  EXPECT_EQ(mahin->walk.currentAction, 5);
  mahin->lookDirection = -1;
  mahin->Command(L"walk", 0);
  EXPECT_EQ(mahin->animation, L"mc_mahin_move_lu");
  mahin->Command(L"drawBefore", 0);
  EXPECT_EQ(mahin->drawBefore, 1);
}

TEST(RestingActors, KazumaDancesOnAtItsWalkingSpeedWithoutGravity) {
  ActorWorld world;
  auto kazuma = world.PlaceAs<BF_KazumaAni>(At(L"BF_kazuma_animate", 5, 4));  // in the air
  ASSERT_TRUE(kazuma);
  kazuma->Command(L"walk", 1);
  world.Run(3);
  const float vy = kazuma->vy;
  ASSERT_GT(vy, 0.0f);
  kazuma->Command(L"dance", 1);
  const float x = kazuma->x, y = kazuma->y;
  world.Run(10);
  EXPECT_EQ(kazuma->animation, L"mc_kazuma_dance_r");
  EXPECT_FLOAT_EQ(kazuma->vx, 1.0f);
  EXPECT_FLOAT_EQ(kazuma->vy, vy);  // no gravity: the fall speed is kept
  EXPECT_FLOAT_EQ(kazuma->x, x + 10.0f);
  EXPECT_FLOAT_EQ(kazuma->y, y + 10.0f * vy);
}

// Typing: phase 1 alternates frames 0 and 1 every 3 frames; a short pause holds frame 1 for 41
// frames, a long one frame 2 for 81, then typing resumes.
TEST(RestingActors, TypingHoldsItsFramesForThePauses) {
  win32::CrtSrand(7);
  ActorWorld world;
  auto kazuma = world.PlaceAs<BF_KazumaAni>(At(L"BF_kazuma_animate", 5, 8));
  world.Run(3);
  kazuma->Command(L"computer", 0);
  std::vector<int> phases, frames;
  for (int i = 0; i < 6000; ++i) {
    world.Step();
    phases.push_back(kazuma->typing.typingPhase);
    frames.push_back(kazuma->frame);
  }
  int shortPauses = 0, longPauses = 0;
  size_t i = 0;
  while (i < phases.size()) {
    size_t j = i;
    while (j < phases.size() && phases[j] == phases[i]) ++j;
    const bool complete = i > 0 && j < phases.size();
    for (size_t k = i; k < j; ++k) {
      if (phases[i] == 2) {
        ASSERT_EQ(frames[k], 1);
      } else if (phases[i] == 3) {
        ASSERT_EQ(frames[k], 2);
      } else {
        ASSERT_LE(frames[k], 1);
      }
    }
    if (complete && phases[i] == 2) {
      EXPECT_EQ(j - i, 41u);
      ++shortPauses;
    }
    if (complete && phases[i] == 3 && phases[j] == 1) {
      EXPECT_EQ(j - i, 81u);
      ++longPauses;
    }
    i = j;
  }
  EXPECT_GT(shortPauses, 0);
  EXPECT_GT(longPauses, 0);
  EXPECT_EQ(kazuma->x, 88.0f);  // typing never moves it
}

// The placement's action 0 is "computer": a placed Masro types from its first frame, moved by
// (4, 16) once; neither a later "computer" nor one after "sleep" moves it again.
TEST(RestingActors, MasroShiftsOnceOnItsFirstComputerOnly) {
  ActorWorld world;
  auto masro = world.PlaceAs<BF_MasroAni>(At(L"BF_masro_animate", 5, 5));  // (88, 88)
  ASSERT_TRUE(masro);
  EXPECT_FALSE(masro->collision.collidesWithTiles);
  EXPECT_EQ(masro->collision.boxTop, 8.0f);
  EXPECT_EQ(masro->animation, L"mc_masro_computer");
  world.Step();
  EXPECT_EQ(masro->x, 92.0f);
  EXPECT_EQ(masro->y, 104.0f);
  masro->Command(L"computer", 0);
  world.Run(50);
  EXPECT_EQ(masro->x, 92.0f);
  EXPECT_EQ(masro->y, 104.0f);  // no gravity, no second shift
  masro->Command(L"sleep", 1);
  EXPECT_EQ(masro->x, 83.0f);
  EXPECT_EQ(masro->y, 98.0f);
  EXPECT_EQ(masro->animation, L"mc_masro_sleep_r");
  masro->Command(L"computer", 1);
  world.Run(50);
  EXPECT_EQ(masro->x, 83.0f);
  EXPECT_EQ(masro->y, 98.0f);
  masro->Command(L"normal", 0);
  EXPECT_EQ(masro->direction, 1);  // ignored
}

}  // namespace
