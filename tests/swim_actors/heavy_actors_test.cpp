// Puu, the soap walker and the soap king: the placement argument run once, the drop through
// solid entities and its landing, leaving off the top of the map, the shake, Chako thrown off,
// the wake, and placements with every kind of argument on the game's and the editor's tables.
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "entity/framework/effects/small_effects.h"
#include "entity/objects/swimming/heavy_actors.h"
#include "tests/actors/actor_world.h"
#include "tests/swim_actors/swim_world.h"

namespace {

// Open at the top (a leap leaves the map there); floor row 6, top edge y 96. A heavy actor
// placed on row 5 stands at y 88 (8 px below the position).
const std::vector<std::string> kYard = {
    "#..............#",  // 0
    "#..............#",  // 1
    "#..............#",  // 2
    "#..............#",  // 3
    "#..............#",  // 4
    "#..............#",  // 5
    "################",  // 6
};

// The argument given at placement runs during the placement itself, so the black tint is there
// before the first step, and runArgOnce is already false.
TEST(HeavyActors, PuuPlacedDarkIsBlackAtOnceAndOnlyOnce) {
  ActorWorld world(kYard);
  auto puu = world.PlaceAs<BF_PuuAni>(At(L"BF_puu_animate", 5, 5).Arg(L"dark"));
  ASSERT_TRUE(puu);
  EXPECT_EQ(puu->tintColor, 0xff000000u);
  EXPECT_FALSE(puu->runArgOnce);
  EXPECT_EQ(puu->animation, L"mc_puu_stand_l");
  // Puts the tint back to white by hand. If SetAction or Command ran the placement argument a
  // second time, the tint would turn black again and the check below would fail.
  puu->tintColor = 0xffffffffu;
  puu->SetAction(0, 1);
  puu->Command(L"normal", 0);
  EXPECT_EQ(puu->tintColor, 0xffffffffu);
  EXPECT_EQ(puu->currentAction, 0);
}

// Floor row 11, top edge y 176: a heavy actor rests on it at y 168.
const std::vector<std::string> kTallYard = {
    "#..............#", "#..............#", "#..............#", "#..............#",
    "#..............#", "#..............#", "#..............#", "#..............#",
    "#..............#", "#..............#", "#..............#", "################",
};

// Both requests end up as action 1 and differ in dropDelay: 1000 starts with 0, plain 1 with 60.
// While the delay runs Puu is not blocked by solids, and that decides which surface catches it.
// Action 2 is the landing, and action 0 the stand it returns to.
TEST(HeavyActors, PuuDropLandsWithFourPuffsTheQuakeSoundAndA30FrameQuake) {
  // From y 24 above a solid slab (top edge 44): the immediate drop (1000) lands on the slab;
  // the plain drop (1: 60 frames through solid entities, and tiles too, about 110 px by then)
  // passes it and lands on the floor.
  struct Case {
    int action;
    // Puu rests 8 px above a top edge: 44 - 8 = 36 on the slab, 176 - 8 = 168 on the floor.
    float restY;
  } cases[] = {{1000, 36.0f}, {1, 168.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    ActorWorld world(kTallYard);
    auto puu = world.Place<BF_PuuAni>(L"BF_puu_animate", 5, 1);  // (88, 24)
    world.AddCarrier(puu, 88.0f, 48.0f, 0.0f);
    world.Step();  // the slab is filed; Puu stands in the air meanwhile
    EXPECT_FLOAT_EQ(puu->y, 24.0f);
    puu->SetAction(c.action, 0);
    EXPECT_EQ(puu->currentAction, 1);
    EXPECT_EQ(puu->dropDelay, c.action == 1000 ? 0 : 60);
    int landed = -1;
    for (int i = 0; i < 200 && landed < 0; ++i) {
      // The frame number is read before the step, because sounds, quakes and spawns made during a
      // step are recorded under the number it started with.
      const int f = world.frame;
      world.Step();
      // The command is given in frame 1, so steps 0 to 59 are frames 1 to 60. Solids have to stay
      // off through the last of them, or the slab would catch Puu.
      if (c.action == 1 && i < 60) {
        ASSERT_EQ(puu->collision.blockedBySolids, 0) << i;
      }
      if (puu->currentAction == 2) landed = f;
    }
    // Still -1 if 200 steps passed without a landing. Stopping here keeps the frame comparisons
    // below meaningful.
    ASSERT_GE(landed, 0);
    if (c.action == 1) {
      EXPECT_GT(landed, 60);  // not before the delay ran out
    }
    EXPECT_FLOAT_EQ(puu->y, c.restY);
    EXPECT_EQ(puu->collision.blockedBySolids, 1);
    int puffs = 0;
    // Counts the puffs of the landing frame alone, so a puff made during the fall would not make
    // up for a missing one.
    for (const auto& s : world.SpawnsOf<BF_PeSmoke>()) puffs += s.frame == landed ? 1 : 0;
    EXPECT_EQ(puffs, 4);
    EXPECT_EQ(world.SoundFrames(L"BF_026_quake"), std::vector<int>{landed});
    ASSERT_EQ(world.quakes.size(), 1u);
    EXPECT_EQ(world.quakes[0].frames, 30);
    EXPECT_FALSE(world.quakes[0].strong);
    EXPECT_EQ(world.quakes[0].frame, landed);
    EXPECT_EQ(puu->animation, L"mc_puu_jump_l");  // the drop's picture to its last frame
    // The action changes in the landing step and the picture one step later, so the landing
    // picture shows from the next frame. The same lag appears at the end: action 0 comes first,
    // then the standing picture.
    world.Run(15);
    EXPECT_EQ(puu->currentAction, 2);
    EXPECT_EQ(puu->animation, L"mc_puu_landing_l");
    world.Step();  // 16 frames of landing
    EXPECT_EQ(puu->currentAction, 0);
    world.Step();
    EXPECT_EQ(puu->animation, L"mc_puu_stand_l");
  }
}

// Counted from the command, frames 1 to 30 hold the crouch on the ground and frame 31 already
// moves the actor up 4 px. The quake and its sound belong to the removal above the top edge, not
// to the take-off.
TEST(HeavyActors, LeaveCrouches30FramesThenLeapsOffTheTopWithAQuake) {
  struct Case {
    const wchar_t* key;
    const wchar_t* crouch;
    const wchar_t* leap;
  } cases[] = {{L"BF_puu_animate", L"mc_puu_landing_l", L"mc_puu_jump_l"},
               {L"BF_soapwalker_animate", L"mc_soapwalker_landing_l", L"mc_soapwalker_jump_l"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.key)));
    ActorWorld world(kYard);
    auto actor = world.Place(c.key, 5, 5);
    world.Step();
    EXPECT_FLOAT_EQ(actor->y, 88.0f);
    actor->Command(L"leave", 0);
    world.Run(30);
    EXPECT_FLOAT_EQ(actor->y, 88.0f);
    EXPECT_EQ(actor->animation, c.crouch);
    world.Step();
    EXPECT_EQ(actor->animation, c.leap);
    EXPECT_FLOAT_EQ(actor->y, 84.0f);
    // 88 - 4k: -4 after 23 rising frames; the 24th finds it above the top and removes it.
    world.Run(22);
    EXPECT_TRUE(actor->alive);
    EXPECT_FLOAT_EQ(actor->y, -4.0f);
    EXPECT_TRUE(world.quakes.empty());
    // This is the frame of the removal. The test's own pointer keeps the actor readable after it
    // has left the world, so alive can still be checked.
    const int f = world.frame;
    world.Step();
    EXPECT_FALSE(actor->alive);
    EXPECT_EQ(world.SoundFrames(L"BF_026_quake"), std::vector<int>{f});
    ASSERT_EQ(world.quakes.size(), 1u);
    EXPECT_EQ(world.quakes[0].frames, 30);
    EXPECT_FALSE(world.quakes[0].strong);
  }
}

// The swing has a period of four frames: two steps of 1 px to the right, two back to the left. It
// has no end of its own within the test and stops when another command replaces it.
TEST(HeavyActors, ShakingRunsUntilAnotherAction) {
  for (const wchar_t* key : {L"BF_puu_animate", L"BF_soapwalker_animate"}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(key)));
    ActorWorld world(kYard);
    auto actor = world.Place(key, 5, 5);
    world.Step();
    const float x0 = actor->x;
    actor->Command(L"shaking", 0);
    // From 2147483647: (countdown / 2) odd, odd, even, even, ...: right, right, left, left.
    const float offsets[] = {1, 2, 1, 0, 1, 2, 1, 0};
    for (float dx : offsets) {
      world.Step();
      EXPECT_FLOAT_EQ(actor->x - x0, dx);
    }
    // The command comes in frame 1, so the sound falls on the frames that move right: 1 and 2,
    // then 5 and 6. The frames moving left are silent.
    EXPECT_EQ(world.SoundFrames(L"BF_011_door"), (std::vector<int>{1, 2, 5, 6}));
    world.Run(1000);
    EXPECT_LE(std::fabs(actor->x - x0), 2.0f);
    // The first 8 frames gave 4 sounds. The next 1000 frames are 250 swings with 2 sounds in each,
    // which gives 500 more.
    EXPECT_EQ(world.SoundFrames(L"BF_011_door").size(), 4u + 500u);
    actor->Command(L"normal", 0);
    // Read after the command, because the shake may end up to 2 px away from the start. The actor
    // must stay where it stopped and is not moved back to x0.
    const float held = actor->x;
    world.Run(10);
    EXPECT_FLOAT_EQ(actor->x, held);
  }
}

// The command's value picks the frame of the picture. Value 3 merely poses the walker, while 7
// also sends it up at 4 px a frame with solids off, without the crouch that "leave" has.
TEST(HeavyActors, CatchChako7ThrowsTheWalkerOffTheMap) {
  ActorWorld world(kYard);
  auto walker = world.Place<BF_SoapWalkerAni>(L"BF_soapwalker_animate", 5, 5);
  world.Step();
  walker->Command(L"catch_chako", 3);
  EXPECT_EQ(walker->animation, L"mc_soapwalker_chako");
  EXPECT_EQ(walker->frame, 3);
  EXPECT_EQ(walker->vy, 0.0f);
  walker->Command(L"catch_chako", 7);
  EXPECT_EQ(walker->frame, 7);
  EXPECT_FLOAT_EQ(walker->vy, -4.0f);
  EXPECT_EQ(walker->collision.blockedBySolids, 0);
  world.Run(23);  // 88 - 4 x 23 = -4
  EXPECT_TRUE(walker->alive);
  // The 24th step finds the walker above the top and removes it, with the same single quake as
  // "leave".
  world.Step();
  EXPECT_FALSE(walker->alive);
  EXPECT_EQ(world.quakes.size(), 1u);
}

// Waking interrupts the shake and takes effect within the command: action, picture and facing are
// checked without a step in between. One step and three shaking frames came before, so the sound
// is recorded in frame 4.
TEST(HeavyActors, WakeBurstsEightPuffsAndStands) {
  ActorWorld world(kYard);
  auto puu = world.Place<BF_PuuAni>(L"BF_puu_animate", 5, 5);
  world.Step();
  puu->Command(L"shaking", 0);
  world.Run(3);
  puu->Command(L"wake", 1);
  EXPECT_EQ(puu->currentAction, 0);
  EXPECT_EQ(puu->action, 0);
  EXPECT_EQ(puu->animation, L"mc_puu_stand_r");
  EXPECT_EQ(world.SoundFrames(L"BF_012_block_destroy"), std::vector<int>{4});
  ASSERT_EQ(world.SpawnsOf<BF_PeSmoke>().size(), 8u);
  for (const auto& s : world.SpawnsOf<BF_PeSmoke>()) {
    // No step has run since the command, so Puu is still where the puffs were made. All eight
    // start at its own position, without scatter.
    EXPECT_FLOAT_EQ(s.x, puu->x);
    EXPECT_FLOAT_EQ(s.y, puu->y);
  }
}

// hiddenLayers lists what is not drawn, so showing a part takes its number out and hiding puts it
// back. Layer changes are visible at once, while the walker's picture with or without Chako needs
// a step to follow.
TEST(HeavyActors, LayersAndTheKingsPoses) {
  ActorWorld world(kYard);
  auto puu = world.Place<BF_PuuAni>(L"BF_puu_animate", 3, 5);
  auto walker = world.Place<BF_SoapWalkerAni>(L"BF_soapwalker_animate", 7, 5);
  auto king = world.Place<BF_SoapKingAni>(L"BF_soapking_animate", 11, 5, true);
  EXPECT_EQ(puu->hiddenLayers, (std::set<int>{1, 2}));
  puu->Command(L"show_tank", 0);
  puu->Command(L"show_brush", 0);
  EXPECT_TRUE(puu->hiddenLayers.empty());
  puu->Command(L"hide_tank", 0);
  EXPECT_EQ(puu->hiddenLayers, (std::set<int>{1}));
  EXPECT_EQ(walker->hiddenLayers, (std::set<int>{0, 1, 2, 3}));
  // The looks exclude each other: "look_up" uncovers layer 2, "look_top" covers it again and
  // uncovers 3, and "look_normal" hides both.
  walker->Command(L"look_up", 0);
  EXPECT_EQ(walker->hiddenLayers, (std::set<int>{0, 1, 3}));
  walker->Command(L"look_top", 0);
  EXPECT_EQ(walker->hiddenLayers, (std::set<int>{0, 1, 2}));
  walker->Command(L"look_normal", 0);
  EXPECT_EQ(walker->hiddenLayers, (std::set<int>{0, 1, 2, 3}));
  walker->Command(L"with_chako", 2);
  world.Step();
  EXPECT_EQ(walker->animation, L"mc_soapwalker_stand_chako");
  walker->Command(L"without_chako", 0);
  world.Step();
  EXPECT_EQ(walker->animation, L"mc_soapwalker_stand_l");

  EXPECT_EQ(king->animation, L"mc_soapking_stand_r");
  EXPECT_EQ(king->hiddenLayers, (std::set<int>{0, 1}));
  king->Command(L"walk", 0);
  world.Run(10);
  // It starts at the middle of column 11, 11 x 16 + 8 = 184, and walks left 1 px a frame for ten
  // frames to 174.
  EXPECT_FLOAT_EQ(king->x, 11 * 16 + 8 - 10.0f);
  EXPECT_FLOAT_EQ(king->y, 88.0f);
  king->Command(L"defeated", 0);
  EXPECT_EQ(king->animation, L"mc_soapking_defeated_l");
  EXPECT_TRUE(king->hiddenLayers.empty());
  king->Command(L"hide_wand", 0);
  EXPECT_EQ(king->hiddenLayers, (std::set<int>{1}));
  king->SetAction(1000, 1);  // no drop for the king: only the facing
  EXPECT_EQ(king->currentAction, 2);
  EXPECT_EQ(king->direction, 1);
}

// The words include an unknown one, an empty one and some that belong to another of the three
// actors. Loading must succeed for each of them, and positions must stay finite afterwards.
TEST(HeavyActors, EveryArgumentLoadsAndStepsOnBothTables) {
  const wchar_t* const args[] = {L"wake", L"defeated2", L"leave", L"normal", L"no_such_word",
                                 L"dark", L"shaking", L"catch_chako", L""};
  for (const bool canvas : {false, true}) {
    for (const wchar_t* key :
         {L"BF_puu_animate", L"BF_soapwalker_animate", L"BF_soapking_animate"}) {
      for (const wchar_t* arg : args) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(key) + L" " + arg) +
                     (canvas ? " canvas" : " game"));
        ActorWorld world(kYard);
        if (canvas) world.UseCanvasTable();
        // Row 4 is one row above the standing row, so the actor starts in the air at y 72.
        auto actor = world.PlaceAs<Entity>(At(key, 5, 4).Arg(arg));
        ASSERT_TRUE(actor);
        world.Run(100);
        // The extreme numbers are passed both as a command's value and as an action number, so
        // neither may be assumed to lie in a valid range.
        for (const int v : {INT_MIN, INT_MAX}) {
          actor->Command(L"walk", v);
          actor->SetAction(v, v);
          world.Run(5);
        }
        actor->Command(L"leave", 0);
        world.Run(200);
        // alive is not checked, because "leave", as argument or as command, may have removed the
        // actor by now. The commands above may therefore also reach a removed actor, which has to
        // cope with them.
        EXPECT_TRUE(std::isfinite(actor->x) && std::isfinite(actor->y));
      }
    }
  }
}

// Ten actors stand side by side in columns 1 to 10 and are stepped together. All get action 1000,
// which is Puu's immediate drop but means no more than a turn for the king.
TEST(HeavyActors, EveryCutSceneActorHereSteps600FramesOnTheEditorsTable) {
  ActorWorld world(kYard);
  world.UseCanvasTable();
  std::vector<std::shared_ptr<Entity>> actors;
  int column = 1;
  for (const wchar_t* key :
       {L"BF_puu_animate", L"BF_soapwalker_animate", L"BF_soapking_animate", L"BF_puppy_animate",
        L"BF_jack_animate", L"BF_santa_animate", L"BF_sue_animate", L"BF_toroko_animate",
        L"BF_chako_animate", L"BF_arowana_animate"}) {
    actors.push_back(world.Place(key, column, 4));
    column += 1;
  }
  for (auto& a : actors) a->SetAction(1000, 1);
  world.Run(600);
  for (auto& a : actors) EXPECT_TRUE(std::isfinite(a->x) && std::isfinite(a->y));
}

}  // namespace
