// The swimming actors' movements: sitting and beds, floating, swimming to a target, the big jump
// in both forms, jumping into the water with its sound and splash, gravity switched off, the
// accelerating run and the knock-down slide, the fish without gravity, the members' own commands,
// Jack's wandering and his fall when hit.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/swim_actors/swim_world.h"

namespace {

TEST(SwimActorMoves, ChairsLift3AndBedsMoveUp6Left9EveryTime) {
  struct Case {
    const wchar_t* key;
    const wchar_t* command;
    float x, y;  // after the command twice, from (56, 72)
  } cases[] = {
      {L"BF_jack_animate", L"sit_on_chair", 56.0f, 66.0f},
      {L"BF_santa_animate", L"sit_on_chair", 56.0f, 66.0f},
      {L"BF_sue_animate", L"sleep_on_bed", 38.0f, 60.0f},
      {L"BF_toroko_animate", L"sleep_on_bed", 38.0f, 60.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.key)));
    SwimWorld world;
    auto actor = world.Place<SwimActor>(c.key, 3, 4);
    world.Step();
    EXPECT_FLOAT_EQ(actor->y, 72.0f);
    actor->Command(c.command, 0);
    actor->Command(c.command, 0);
    EXPECT_FLOAT_EQ(actor->x, c.x);
    EXPECT_FLOAT_EQ(actor->y, c.y);
    world.Run(20);  // held there: no fall
    EXPECT_FLOAT_EQ(actor->x, c.x);
    EXPECT_FLOAT_EQ(actor->y, c.y);
  }
}

TEST(SwimActorMoves, FloatWhileFloatingOnlyTurnsAndDriftsAboutItsPoint) {
  SwimWorld world;
  auto jack = world.Place<SwimActor>(L"BF_jack_animate", 10, 6);  // (168, 104), in the water
  jack->Command(L"transform_fish", 0);
  jack->Command(L"float", 0);
  EXPECT_EQ(jack->currentAction, 9);
  EXPECT_EQ(jack->animation, L"mc_jackfish_swim_l");
  const float targetY = jack->floatTargetY;
  EXPECT_GE(targetY, 96.0f);
  EXPECT_LE(targetY, 112.0f);
  EXPECT_FLOAT_EQ(jack->floatTargetX, 168.0f);
  EXPECT_FLOAT_EQ(jack->vy, 0.5f);
  world.Run(3);
  const float vy = jack->vy;
  jack->Command(L"float", 1);
  EXPECT_EQ(jack->direction, 1);
  EXPECT_EQ(jack->animation, L"mc_jackfish_swim_r");
  EXPECT_EQ(jack->floatTargetY, targetY);
  EXPECT_EQ(jack->vy, vy);
  EXPECT_EQ(jack->currentAction, 9);
  // 1/64 a frame toward the point: it swings about it (start 8 px off at most, 0.5 px/frame
  // reaching 8 px further) without falling.
  for (int i = 0; i < 300; ++i) {
    world.Step();
    ASSERT_LE(std::fabs(jack->y - targetY), 17.0f) << i;
    ASSERT_EQ(jack->vx, 0.0f);
  }
  EXPECT_FLOAT_EQ(jack->x, 168.0f);
}

TEST(SwimActorMoves, SwimTargetMovesAtWalkSpeedAndStopsWithin12) {
  SwimWorld world;
  auto jack = world.Place<SwimActor>(L"BF_jack_animate", 8, 6);  // (136, 104)
  auto buoy = world.AddTarget(136.0f + 36.0f, 104.0f - 27.0f);   // 45 px away
  buoy->load.name = L"buoy";
  world.UseGlobalMap();
  jack->walkSpeed = 2.0f;
  jack->Command(L"transform_fish", 0);
  jack->Command(L"set_target", 0);
  jack->Command(L"buoy", 0);
  jack->Command(L"swim_target", 0);
  world.Step();
  EXPECT_NEAR(jack->vx, 1.6f, 1e-5);
  EXPECT_NEAR(jack->vy, -1.2f, 1e-5);
  EXPECT_NEAR(jack->x, 137.6f, 1e-4);
  EXPECT_NEAR(jack->y, 102.8f, 1e-4);
  EXPECT_EQ(jack->direction, 1);
  EXPECT_EQ(jack->animation, L"mc_jackfish_swim_r");
  // 45 - 2n: 13 px before the 17th move, 11 after it; then it stops.
  world.Run(16);
  EXPECT_NEAR(jack->x, 136.0f + 17 * 1.6f, 1e-3);
  world.Run(40);
  EXPECT_NEAR(jack->x, 136.0f + 27.2f, 1e-3);
  EXPECT_NEAR(jack->y, 104.0f - 20.4f, 1e-3);
  EXPECT_EQ(jack->vx, 0.0f);
  EXPECT_EQ(jack->vy, 0.0f);
  // The target moves to its left: the fish turns and follows at 2 px a frame.
  buoy->x = 100.0f;
  buoy->y = jack->y;
  world.Step();
  EXPECT_EQ(jack->direction, 0);
  EXPECT_NEAR(jack->vx, -2.0f, 1e-5);
  EXPECT_EQ(jack->animation, L"mc_jackfish_swim_l");
}

TEST(SwimActorMoves, SwimTargetWithTheTargetGoneKeepsTheLastVelocity) {
  SwimWorld world;
  auto jack = world.Place<SwimActor>(L"BF_jack_animate", 8, 6);
  auto buoy = world.AddTarget(200.0f, 104.0f);
  buoy->load.name = L"buoy";
  world.UseGlobalMap();
  jack->Command(L"transform_fish", 0);
  jack->Command(L"set_target", 0);
  jack->Command(L"buoy", 0);
  jack->Command(L"swim_target", 0);
  world.Run(5);
  EXPECT_NEAR(jack->x, 141.0f, 1e-4);
  buoy->alive = 0;
  world.Run(5);
  EXPECT_NEAR(jack->x, 146.0f, 1e-4);
  EXPECT_FLOAT_EQ(jack->vx, 1.0f);
  // Without any target at all nothing changes either.
  auto sue = world.Place<SwimActor>(L"BF_sue_animate", 12, 6);
  sue->Command(L"transform_fish", 0);
  sue->Command(L"swim", 1);
  sue->Command(L"swim_target", 1);
  world.Run(3);
  EXPECT_FLOAT_EQ(sue->vx, 1.0f);
}

TEST(SwimActorMoves, FishBigJumpLandsInTheLandFormWithTwoPuffs) {
  SwimWorld world;
  auto jack = world.Place<SwimActor>(L"BF_jack_animate", 3, 4);
  jack->Command(L"transform_fish", 1);
  world.Run(10);
  EXPECT_FLOAT_EQ(jack->y, 76.0f);  // the fish's box reaches 4 px down
  jack->Command(L"big_jump", 1);
  EXPECT_TRUE(jack->bigJumpActive);
  EXPECT_GE(jack->vy, -7.0f);
  EXPECT_LE(jack->vy, -6.0f);
  EXPECT_FLOAT_EQ(jack->vx, 1.5f);
  int landed = -1;
  for (int i = 0; i < 600 && landed < 0; ++i) {
    const int f = world.frame;
    world.Step();
    if (!jack->bigJumpActive) landed = f;
  }
  ASSERT_GE(landed, 0);
  EXPECT_FALSE(jack->fishForm);
  EXPECT_EQ(jack->currentAction, 0);
  EXPECT_EQ(jack->animation, L"mc_jack_stand_r");
  EXPECT_EQ(jack->vx, 0.0f);
  EXPECT_EQ(jack->animationSpeed, 1.0f);
  // Two landing puffs and the three of the change of form.
  EXPECT_EQ(world.SmogIn(landed), 5);
  EXPECT_EQ(world.SmogTotal(), 3 + 5);
}

// Every member's fish leaps from where it rests, on land (y 76) or on the pool's floor (row 8: y
// 140), instead of landing on the leap's first frame; a command that ends the leap while it
// rises (gravity at 0.4) leaves gravity at its full weight.
TEST(SwimActorMoves, FishBigJumpFromTheGroundRisesAndALaterCommandRestoresGravity) {
  struct Place {
    int column, row;
    float restY;
  };
  for (const wchar_t* key : kSwimKeys) {
    for (const Place& p : {Place{3, 4, 76.0f}, Place{12, 8, 140.0f}}) {
      SCOPED_TRACE(testing::PrintToString(std::wstring(key)) + " " + std::to_string(p.column));
      SwimWorld world;
      auto actor = world.Place<SwimActor>(key, p.column, p.row);
      actor->Command(L"transform_fish", 1);
      world.Run(30);
      ASSERT_FLOAT_EQ(actor->y, p.restY);
      ASSERT_EQ(actor->collision.blockedBottom, 1);
      actor->Command(L"big_jump", 1);
      world.Step();
      EXPECT_LT(actor->y, p.restY);
      EXPECT_TRUE(actor->fishForm);
      EXPECT_TRUE(actor->bigJumpActive);
      world.Run(2);
      EXPECT_LT(actor->vy, 0.0f);
      EXPECT_FLOAT_EQ(actor->gravity.scale, 0.4f);
      actor->Command(L"swim", 1);
      world.Step();
      EXPECT_FLOAT_EQ(actor->gravity.scale, 1.0f);
    }
  }
}

// A pool in the top rows of a room without a ceiling (60 x 10 tiles): water at columns 1 to 5 of
// rows 0 and 1 over a floor at row 2 (top edge y 32), where a fish rests at y 28; the room's
// floor is row 9 (top edge y 144).
const std::vector<std::string> kOpenTopPool = [] {
  std::vector<std::string> rows(10, "#" + std::string(58, '.') + "#");
  rows[0] = rows[1] = "#~~~~~" + std::string(53, '.') + "#";
  rows[2] = "######" + std::string(53, '.') + "#";
  rows[9] = std::string(60, '#');
  return rows;
}();

// The strongest big jump (vy -7 at gravity x 0.4: 7^2 / (2 x 0.05625) = 435 px) from row 1 rises
// to y 28 - 435 = -407, beyond a screen (360 px) above the map; every member comes down again,
// 1.5 px a frame sideways, lands on the room's floor in the land form and stands there (y
// 144 - 8). Leaping to the left, over the pool, it crosses the room's left side (x 0) well above
// the top, where no wall stands: turned back there, it comes down over the room all the same,
// never beside the map.
TEST(SwimActorMoves, FishBigJumpOutOfAnOpenTopComesBackAndLands) {
  for (const int direction : {1, 0}) {
    for (const wchar_t* key : kSwimKeys) {
      SCOPED_TRACE(testing::PrintToString(std::wstring(key)) + " " + std::to_string(direction));
      PropsWorld world(kOpenTopPool);
      auto actor = world.Place<SwimActor>(key, 3, 1);
      ASSERT_TRUE(actor);
      actor->Command(L"transform_fish", direction);
      world.Run(30);
      ASSERT_FLOAT_EQ(actor->y, 28.0f);
      actor->Command(L"big_jump", direction);
      ASSERT_TRUE(actor->bigJumpActive);
      ASSERT_EQ(actor->vx > 0.0f, direction == 1);
      actor->vy = -7.0f;
      float highest = actor->y, leftmost = actor->x, highestAtTheSide = 0.0f;
      int frames = 0;
      while (actor->alive && actor->bigJumpActive && frames < 1000) {
        world.Step();
        highest = std::fmin(highest, actor->y);
        leftmost = std::fmin(leftmost, actor->x);
        if (actor->x < 16.0f) highestAtTheSide = std::fmin(highestAtTheSide, actor->y);
        ++frames;
      }
      if (direction == 1) {
        EXPECT_LT(highest, -360.0f);
      } else {
        EXPECT_GE(leftmost, 0.0f);
        EXPECT_LT(highestAtTheSide, -100.0f) << "the leap never came to the side above the top";
      }
      ASSERT_TRUE(actor->alive);
      EXPECT_FALSE(actor->bigJumpActive);
      EXPECT_FALSE(actor->fishForm);
      world.Run(10);
      EXPECT_FLOAT_EQ(actor->y, 136.0f);
      EXPECT_GT(actor->x, 96.0f);
      EXPECT_LT(actor->x, 944.0f);
    }
  }
}

TEST(SwimActorMoves, LandBigJumpOnlyJumps) {
  SwimWorld world;
  auto jack = world.Place<SwimActor>(L"BF_jack_animate", 3, 4);
  world.Step();
  jack->Command(L"big_jump", 1);
  EXPECT_LE(jack->vy, -6.0f);
  world.Step();
  EXPECT_LT(jack->y, 72.0f);
  world.Run(400);
  EXPECT_EQ(jack->collision.blockedBottom, 1);  // down again, on the pool's floor
  EXPECT_TRUE(jack->bigJumpActive);
  EXPECT_EQ(jack->currentAction, 13);
  EXPECT_FALSE(jack->fishForm);
  EXPECT_EQ(world.SmogTotal(), 0);
}

TEST(SwimActorMoves, JumpToWaterSoundsAndSplashesOnlyAsAFish) {
  for (const bool fish : {true, false}) {
    SCOPED_TRACE(fish ? "fish" : "land");
    SwimWorld world;
    auto jack = world.Place<SwimActor>(L"BF_jack_animate", 5, 4, true);  // (88, 72) at the edge
    if (fish) jack->Command(L"transform_fish", 1);
    world.Run(10);
    const int f = world.frame;
    jack->Command(L"jump_to_water", 1);
    EXPECT_EQ(world.SoundFrames(L"BF_fishjump"), std::vector<int>{f});  // asked by the script
    EXPECT_FLOAT_EQ(jack->vy, -2.0f);
    EXPECT_FLOAT_EQ(jack->vx, 1.0f);
    world.Run(120);
    EXPECT_GT(jack->x, 96.0f);
    EXPECT_GT(jack->y, 84.0f);
    EXPECT_EQ(jack->collision.inWater, 1);
    EXPECT_EQ(world.SpawnedNamed(L"pe_splash"), fish ? 1 : 0);
  }
}

TEST(SwimActorMoves, NoGravityHoldsTheActorAndGravityReturns) {
  SwimWorld world;
  auto jack = world.Place<SwimActor>(L"BF_jack_animate", 3, 1);  // (56, 24) in the air
  jack->Command(L"no_gravity", 0);
  EXPECT_EQ(jack->vy, 0.0f);
  world.Run(30);
  EXPECT_FLOAT_EQ(jack->y, 24.0f);
  jack->Command(L"no_gravity", 1);
  world.Run(60);
  EXPECT_FLOAT_EQ(jack->y, 72.0f);
}

TEST(SwimActorMoves, TorokosRunSpeedsUpBy1Over32To2) {
  SwimWorld world;
  auto toroko = world.Place<SwimActor>(L"BF_toroko_animate", 1, 4);
  world.Step();
  toroko->Command(L"run", 1);
  EXPECT_EQ(toroko->animation, L"mc_toroko_run_r");
  world.Run(10);
  EXPECT_FLOAT_EQ(toroko->vx, 0.3125f);
  world.Run(60);
  EXPECT_FLOAT_EQ(toroko->vx, 2.0f);
}

TEST(SwimActorMoves, SuesKnockDownSlidesToALie) {
  SwimWorld world;
  auto sue = world.Place<SwimActor>(L"BF_sue_animate", 1, 4);  // (24, 72), facing left
  world.Step();
  sue->Command(L"hurt_down", 0);
  EXPECT_EQ(world.SoundFrames(L"BF_050_tolvane_squeak"), std::vector<int>{1});
  EXPECT_FLOAT_EQ(sue->vx, 2.0f);
  EXPECT_FLOAT_EQ(sue->vy, -2.0f);
  EXPECT_EQ(sue->animation, L"mc_sue_hurt_l");
  world.Run(90);
  EXPECT_EQ(sue->animation, L"mc_sue_lie_l");
  EXPECT_LT(std::fabs(sue->vx), 0.05f);
  EXPECT_FLOAT_EQ(sue->y, 72.0f);
  EXPECT_LT(sue->x, 91.0f);
}

}  // namespace

namespace {

TEST(SwimActorMoves, FishWithGravityOffFallsExceptToroko) {
  for (const wchar_t* key : kSwimKeys) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(key)));
    SwimWorld world;
    auto actor = world.Place<SwimActor>(key, 3, 1);  // (56, 24) in the air
    actor->Command(L"transform_fish", 0);
    actor->Command(L"no_gravity", 0);
    world.Run(60);
    const bool toroko = std::wstring(key) == L"BF_toroko_animate";
    EXPECT_FLOAT_EQ(actor->y, toroko ? 24.0f : 76.0f);
  }
}

TEST(SwimActorMoves, MembersOwnCommands) {
  SwimWorld world;
  auto toroko = world.Place<SwimActor>(L"BF_toroko_animate", 1, 4);
  auto chako = world.Place<SwimActor>(L"BF_chako_animate", 3, 4);
  auto santa = world.Place<SwimActor>(L"BF_santa_animate", 5, 4);
  world.Step();
  // Toroko's "big_jump": a hop on land, the big jump as a fish.
  toroko->Command(L"big_jump", 1);
  EXPECT_FLOAT_EQ(toroko->vy, -3.5f);
  EXPECT_EQ(toroko->currentAction, 0);
  toroko->Command(L"transform_fish", 1);
  toroko->Command(L"big_jump", 1);
  EXPECT_EQ(toroko->currentAction, 12);
  EXPECT_LE(toroko->vy, -6.0f);
  EXPECT_TRUE(toroko->bigJumpActive);
  // Chako pushes at a quarter of its walk speed, hops, and chooses its draw pass.
  chako->Command(L"push", 1);
  EXPECT_EQ(chako->currentAction, 10);
  EXPECT_FLOAT_EQ(chako->vx, 0.25f);
  EXPECT_EQ(chako->animation, L"mc_chako_push_r");
  chako->Command(L"jump", 0);
  EXPECT_FLOAT_EQ(chako->vy, -1.5f);
  EXPECT_EQ(chako->currentAction, 10);
  chako->Command(L"drawBefore", 1);
  EXPECT_EQ(chako->drawBefore, 1);
  chako->Command(L"drawBefore", 2);
  EXPECT_EQ(chako->drawBefore, 0);
  // Santa's glow stick keeps the velocity.
  santa->vx = 0.75f;
  santa->Command(L"glowstick", 0);
  EXPECT_EQ(santa->animation, L"mc_santa_glowstick_l");
  EXPECT_FLOAT_EQ(santa->vx, 0.75f);
  EXPECT_EQ(santa->currentAction, 13);
}

TEST(SwimActorMoves, JackWandersTurningEvery60FramesAndLiesWhenHit) {
  SwimWorld world;
  auto jack = world.Place<SwimActor>(L"BF_jack_animate", 2, 4);  // (40, 72)
  world.Step();
  jack->Command(L"wander", 1);
  world.Run(59);
  EXPECT_EQ(jack->direction, 1);
  EXPECT_FLOAT_EQ(jack->x, 40.0f + 59 * 0.5f);
  EXPECT_EQ(jack->animation, L"mc_jack_move_r");
  EXPECT_EQ(jack->animationSpeed, 0.5f);
  world.Step();
  EXPECT_EQ(jack->direction, 0);
  EXPECT_FLOAT_EQ(jack->x, 40.0f + 59 * 0.5f - 0.5f);
  EXPECT_EQ(jack->animation, L"mc_jack_move_l");

  jack->Command(L"be_hit", 1);
  EXPECT_EQ(jack->animationSpeed, 1.0f);
  EXPECT_EQ(jack->animation, L"mc_jack_hurt_r");
  EXPECT_FLOAT_EQ(jack->vx, 1.0f);
  EXPECT_FLOAT_EQ(jack->vy, -1.5f);
  // It stood when hit: the next frame finds it blocked below and lies down.
  world.Step();
  EXPECT_EQ(jack->currentAction, 16);
  EXPECT_EQ(jack->animation, L"mc_jack_lie_r");
  world.Step();
  EXPECT_FLOAT_EQ(jack->vx, 1.0f / 1.05f);
  world.Run(300);
  EXPECT_LE(std::fabs(jack->vx), 0.001f);
}

}  // namespace
