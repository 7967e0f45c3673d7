// The cut-scene arowana: every command turns it, swimming on through its target, the big jump's
// one quake landing, two dash trails and the stop, the teleport dissolve, the smoke that keeps
// the action, the faces, and the dizzy effect that follows it and goes with it.
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "entity/framework/effects/small_effects.h"
#include "entity/framework/pe_light_tail.h"
#include "entity/objects/swimming/arowana_actor.h"
#include "tests/swim_actors/swim_world.h"

namespace {

// An arowana placed on row 4 of the pool room stands on the land at y 72 (8 px below).
std::shared_ptr<BF_ArowanaAni> PlaceArowana(SwimWorld& world, int column = 3, int row = 4) {
  return world.Place<BF_ArowanaAni>(L"BF_arowana_animate", column, row);
}

std::shared_ptr<Entity> Dizzy(SwimWorld& world) {
  const auto spawned = world.SpawnsOf<BF_PeDizzy>();
  return spawned.empty() ? nullptr : spawned.back().child;
}

TEST(ArowanaActor, EveryCommandTurnsItToItsValue) {
  const wchar_t* const commands[] = {
      L"normal", L"dizzy", L"fallen", L"wake", L"stand", L"makeSmoke", L"jump", L"angry",
      L"silk_ribbon", L"leisurely", L"wink", L"sleep", L"play_dead", L"ignoreMovePlatform",
      L"no_gravity", L"jump_to_water", L"walk", L"float", L"swim", L"swim2", L"swim_target",
      L"swim_back", L"dash", L"stop", L"float_around", L"big_jump", L"teleport_out",
      L"no_such_command", L"", L"set_target"};
  SwimWorld world;
  auto fish = PlaceArowana(world);
  ASSERT_TRUE(fish);
  for (const wchar_t* command : commands) {
    for (const int value : {1, 0, 5}) {
      SCOPED_TRACE(testing::PrintToString(std::wstring(command)) + " " + std::to_string(value));
      fish->targetName.pending = false;
      fish->Command(command, value);
      EXPECT_EQ(fish->direction, value);
    }
  }
  // While a target is being named nothing turns.
  fish->targetName.pending = false;
  fish->Command(L"set_target", 1);
  fish->Command(L"normal", 0);
  EXPECT_EQ(fish->direction, 1);
}

TEST(ArowanaActor, CommandsSetTheirActionsAndFaces) {
  struct Case {
    const wchar_t* command;
    int action;
    int face;
    bool dizzy;
  } cases[] = {
      {L"dizzy", 0, 2, true},   {L"normal", 0, 0, false}, {L"fallen", 1, 0, true},
      {L"wake", 1, 0, false},   {L"stand", 2, 0, false},  {L"angry", 2, 3, false},
      {L"sleep", 5, 4, false},  {L"wink", 4, 4, false},   {L"play_dead", 6, 4, false},
      {L"swim_target", 11, 4, false}, {L"teleport_out", 15, 5, false},
  };
  SwimWorld world;
  auto fish = PlaceArowana(world);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.command)));
    fish->Command(c.command, 1);
    EXPECT_EQ(fish->currentAction, c.action);
    EXPECT_EQ(fish->faceMode, c.face);
    EXPECT_EQ(fish->dizzyShown, c.dizzy);
  }
}

TEST(ArowanaActor, FacesAndRibbonAreLayers) {
  SwimWorld world;
  auto fish = PlaceArowana(world);
  const std::set<int> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  auto shown = [&] {
    std::set<int> s;
    for (int l : all) {
      if (!fish->hiddenLayers.count(l)) s.insert(l);
    }
    return s;
  };
  EXPECT_EQ(shown(), (std::set<int>{4, 8}));
  fish->Command(L"dizzy", 0);
  world.Step();
  EXPECT_EQ(shown(), (std::set<int>{2, 9}));
  fish->Command(L"angry", 0);
  fish->Command(L"silk_ribbon", 0);
  world.Step();
  EXPECT_EQ(shown(), (std::set<int>{0, 1, 7, 9}));
  fish->Command(L"sleep", 0);
  world.Step();
  EXPECT_EQ(shown(), (std::set<int>{5, 7, 8}));
}

TEST(ArowanaActor, SwimTargetRunsOnThroughTheTarget) {
  SwimWorld world;
  auto fish = PlaceArowana(world, 10, 6);  // (168, 104) in the water
  auto buoy = world.AddTarget(168.0f + 10.5f, 104.0f);
  buoy->load.name = L"buoy";
  world.UseGlobalMap();
  fish->Command(L"set_target", 0);
  fish->Command(L"buoy", 0);
  EXPECT_EQ(fish->target.lock(), buoy);
  fish->Command(L"swim_target", 0);
  world.Run(10);
  EXPECT_FLOAT_EQ(fish->x, 178.0f);
  EXPECT_FLOAT_EQ(fish->vx, 1.0f);  // 0.5 px away: still full speed
  world.Step();
  EXPECT_FLOAT_EQ(fish->x, 179.0f);  // through it
  EXPECT_EQ(fish->direction, 1);
  world.Step();
  EXPECT_FLOAT_EQ(fish->vx, -1.0f);  // and back
  EXPECT_EQ(fish->direction, 0);
  EXPECT_EQ(fish->animation, L"ls_arowana_swim_l");
  EXPECT_FLOAT_EQ(fish->y, 104.0f);
}

TEST(ArowanaActor, BigJumpQuakesOnItsFirstLandingOnly) {
  SwimWorld world;
  auto fish = PlaceArowana(world);
  world.Step();
  fish->Command(L"big_jump", 1);
  EXPECT_FLOAT_EQ(fish->vy, -6.0f);
  EXPECT_FLOAT_EQ(fish->vx, 1.0f);
  EXPECT_EQ(fish->collision.blockedBySolids, 0);
  int landed = -1;
  for (int i = 0; i < 600 && landed < 0; ++i) {
    const int f = world.frame;
    world.Step();
    if (!fish->landingPending) landed = f;
  }
  ASSERT_GE(landed, 0);
  ASSERT_EQ(world.quakes.size(), 1u);
  EXPECT_EQ(world.quakes[0].frame, landed);
  EXPECT_EQ(world.quakes[0].frames, 30);
  EXPECT_FALSE(world.quakes[0].strong);
  EXPECT_EQ(world.SoundFrames(L"BF_026_quake"), std::vector<int>{landed});
  EXPECT_EQ(world.SmogIn(landed), 2);
  EXPECT_EQ(fish->currentAction, 2);
  EXPECT_EQ(fish->collision.blockedBySolids, 1);
  EXPECT_EQ(fish->animation, L"ls_arowana_jump_r");
  world.Step();
  EXPECT_EQ(fish->animation, L"ls_arowana_stand_r");
  // Thrown up again in the leaping action without a new jump: it lands without a quake.
  fish->SetAction(14, 1);
  fish->vy = -3.0f;
  world.Run(200);
  EXPECT_EQ(world.quakes.size(), 1u);
  EXPECT_EQ(world.SmogTotal(), 2);
}

// From the ground (y 72) the big jump rises: no landing, no quake on its first frames. Ended by
// "normal" while it rises, the fish falls at full weight again.
TEST(ArowanaActor, BigJumpFromTheGroundRisesAndAnInterruptionRestoresGravity) {
  SwimWorld world;
  auto fish = PlaceArowana(world);
  world.Run(2);
  ASSERT_EQ(fish->collision.blockedBottom, 1);
  fish->Command(L"big_jump", 1);
  world.Run(3);
  EXPECT_LT(fish->y, 72.0f);
  EXPECT_LT(fish->vy, 0.0f);
  EXPECT_TRUE(fish->landingPending);
  EXPECT_TRUE(world.quakes.empty());
  EXPECT_FLOAT_EQ(fish->gravity.scale, 0.4f);
  fish->Command(L"normal", 1);
  world.Step();
  EXPECT_FLOAT_EQ(fish->gravity.scale, 1.0f);
}

// "jump_to_water" with no command after it: from the land (3, 4) the leap passes over the edge
// into the pool and the fish comes to rest on the pool's floor (top edge y 144, 8 px below it:
// y 136), solid again, its 24 px inside the wall at x 304; it never leaves the room. Made to swim
// at once after the leap (no solids yet) it passes the walls and stops at the room's sides.
TEST(ArowanaActor, JumpToWaterEndsOnThePoolFloorAndTheFishStaysInTheMap) {
  SwimWorld world;
  auto fish = PlaceArowana(world);
  world.Run(2);
  fish->Command(L"jump_to_water", 1);
  world.Run(300);
  EXPECT_FLOAT_EQ(fish->y, 136.0f);
  EXPECT_LE(fish->x, 304.0f - 24.0f);
  EXPECT_EQ(fish->collision.blockedBySolids, 1);

  SwimWorld other;
  auto swimmer = PlaceArowana(other, 12, 2);
  swimmer->Command(L"jump_to_water", 1);
  swimmer->Command(L"swim2", 1);
  other.Run(300);
  EXPECT_FLOAT_EQ(swimmer->x, 320.0f - 24.0f);
  swimmer->Command(L"swim2", 0);
  other.Run(300);
  EXPECT_FLOAT_EQ(swimmer->x, 24.0f);
}

TEST(ArowanaActor, JumpQuakesWhereItLandsAndNotAgain) {
  SwimWorld world;
  auto fish = PlaceArowana(world);
  world.Step();
  fish->Command(L"jump", 0);
  world.Run(100);
  EXPECT_EQ(world.quakes.size(), 1u);
  EXPECT_EQ(fish->currentAction, 3);
  EXPECT_FLOAT_EQ(fish->y, 72.0f);
}

TEST(ArowanaActor, DashTwiceMakesTwoTrailsAndStopReleasesTheNewer) {
  SwimWorld world;
  auto fish = PlaceArowana(world, 12, 2);  // (200, 40), room on both sides; no gravity here
  fish->Command(L"swim", 1);
  fish->Command(L"dash", 1);
  EXPECT_EQ(fish->vx, 0.0f);
  world.Run(4);
  EXPECT_FLOAT_EQ(fish->vx, 1.0f);  // 0.25 a frame
  fish->Command(L"dash", 0);
  world.Run(30);
  EXPECT_FLOAT_EQ(fish->vx, -4.5f);  // held at 4.5
  const auto trails = world.SpawnsOf<PeLightTail>();
  ASSERT_EQ(trails.size(), 2u);
  auto older = std::static_pointer_cast<PeLightTail>(trails[0].child);
  auto newer = std::static_pointer_cast<PeLightTail>(trails[1].child);
  EXPECT_EQ(fish->lightTail.lock(), newer);
  fish->Command(L"stop", 0);
  EXPECT_EQ(fish->currentAction, 10);
  EXPECT_EQ(fish->vx, 0.0f);
  EXPECT_EQ(newer->detached, 1);
  EXPECT_EQ(older->detached, 0);
}

TEST(ArowanaActor, TeleportOutFadesOver100FramesAndStays) {
  SwimWorld world;
  auto fish = PlaceArowana(world);
  world.Step();
  fish->Command(L"teleport_out", 1);
  EXPECT_EQ(fish->currentAction, 15);
  EXPECT_EQ(fish->faceMode, 5);
  // Each frame draws with the progress it starts with, then lowers it by 0.01: 1.0 (no overlay
  // yet), 0.99, ..., 0.01, and 0 in the 101st frame.
  world.Step();
  EXPECT_EQ(fish->customShader, 0);
  EXPECT_NEAR(fish->teleport.visibility, 0.99f, 1e-4);
  world.Step();
  ASSERT_FALSE(fish->shaderConstants.empty());
  EXPECT_NEAR(fish->shaderConstants[0], 0.99f, 1e-4);
  EXPECT_EQ(fish->customShader, 1);
  EXPECT_EQ(fish->pixelShader, L"teleport");
  world.Run(49);
  EXPECT_NEAR(fish->shaderConstants[0], 0.5f, 1e-3);
  world.Run(49);
  EXPECT_NEAR(fish->shaderConstants[0], 0.01f, 1e-3);
  world.Run(1);
  EXPECT_NEAR(fish->shaderConstants[0], 0.0f, 1e-3);
  world.Run(20);
  EXPECT_EQ(fish->teleport.visibility, 0.0f);
  EXPECT_EQ(fish->shaderConstants[0], 0.0f);
  EXPECT_TRUE(fish->alive);
  EXPECT_FLOAT_EQ(fish->y, 72.0f);  // no gravity, but it stood already
}

TEST(ArowanaActor, MakeSmokeKeepsTheAction) {
  SwimWorld world;
  auto fish = PlaceArowana(world);
  fish->Command(L"sleep", 0);
  fish->Command(L"makeSmoke", 1);
  EXPECT_EQ(fish->currentAction, 5);
  EXPECT_EQ(world.SoundFrames(L"BF_071_little_crash"), std::vector<int>{0});
  EXPECT_EQ(world.SpawnsOf<BF_PeSmoke>().size(), 8u);
}

TEST(ArowanaActor, TheDizzyEffectFollowsItAndGoesWithIt) {
  SwimWorld world;
  auto fish = PlaceArowana(world);
  auto dizzy = Dizzy(world);
  ASSERT_TRUE(dizzy);
  world.Step();
  EXPECT_EQ(dizzy->hidden, 1);  // shown only when dizzy or fallen
  for (const wchar_t* command : {L"dizzy", L"fallen"}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(command)));
    fish->Command(L"normal", 1);
    world.Step();
    EXPECT_EQ(dizzy->hidden, 1);
    fish->Command(command, 1);
    world.Step();
    EXPECT_EQ(dizzy->hidden, 0);
    fish->x += 20.0f;  // it follows: 16 px ahead and up
    world.Run(2);
    EXPECT_FLOAT_EQ(dizzy->x, fish->x + 16.0f);
    EXPECT_FLOAT_EQ(dizzy->y, fish->y - 16.0f);
  }
  fish->Remove();
  EXPECT_FALSE(dizzy->alive);
  EXPECT_FALSE(fish->alive);
}

TEST(ArowanaActor, ExtremeValuesAndTheEditorsTable) {
  for (const bool canvas : {false, true}) {
    SwimWorld world;
    if (canvas) world.UseCanvasTable();
    auto fish = PlaceArowana(world);
    for (const int value : {INT_MIN, INT_MAX}) {
      for (const wchar_t* command :
           {L"dash", L"swim2", L"float", L"float_around", L"big_jump", L"jump_to_water",
            L"sleep", L"teleport_out", L"swim_back", L"stop", L"jump"}) {
        fish->Command(command, value);
        world.Run(20);
        ASSERT_TRUE(FiniteActor(*fish));
      }
      fish->SetAction(value, value);
      world.Run(600);
      EXPECT_TRUE(FiniteActor(*fish));
    }
  }
}

}  // namespace
