// Every actor on the editor's service tables (the canvas's exact slots and the sparse preview
// table): placed with and without arguments, driven by its commands and by extreme numbers, it
// steps 600 frames without a crash and stays finite.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "tests/actors/actor_world.h"

namespace {

// The position in this list decides an actor's argument, direction and tile in the test below, so
// inserting a key changes the setup of the ones after it.
const wchar_t* const kActorKeys[] = {
    L"BF_curly_animate",      L"BF_quote_animate",         L"BF_king_animate",
    L"BF_sakamoto_sue_animate", L"BF_bluerobot_animate",   L"BF_itoh_animate",
    L"BF_colon_animate",      L"BF_mahin_animate",         L"BF_kazuma_animate",
    L"BF_masro_animate",      L"BF_gaudi_armoured_animate", L"BF_mrg_animate",
    L"BF_chaba_animate",      L"BF_gunsmith_animate",      L"BF_igor_animate",
    L"BF_megane_animate",     L"BF_pastrychef_animate",    L"BF_frog_animate",
    L"BF_jenka_animate",      L"BF_tap_animate",           L"BF_redhead_animate",
    L"BF_ironhead_animate",   L"BF_bill",                  L"BF_misery_float_animate",
    L"BF_misery_stand_animate", L"BF_balrog_animate",      L"BF_monsterx_animate",
    L"BF_malco_animate",      L"BF_skydragon_animate",     L"BF_professor_booster_animate",
};

// Each command goes to every actor in this order, and the world is not reset in between, so an
// actor meets a command in the state the earlier ones left.
const wchar_t* const kCommands[] = {
    L"walk", L"normal", L"back", L"lie", L"sleep", L"sit_on_bed", L"fall_on_bed", L"struggle",
    L"computer", L"down", L"show_sword", L"smoke", L"transform_fish", L"in_counter",
    L"set_target", L"player1", L"fly_target", L"flash", L"magic", L"shock", L"happy",
    L"float_leave", L"teleport_in", L"die", L"swim", L"run", L"defeated", L"back_jump",
};

TEST(ActorTables, EveryActorStepsOnTheEditorsTables) {
  for (bool canvas : {true, false}) {
    SCOPED_TRACE(canvas ? "canvas slots" : "sparse preview table");
    ActorWorld world;
    if (canvas) {
      world.UseCanvasTable();
    } else {
      world.UsePreviewTable();
    }
    world.AddTarget(100.0f, 130.0f);
    // Holding the pointers keeps each actor valid for the later commands and checks, even if the
    // world lets go of it.
    std::vector<std::shared_ptr<Entity>> actors;
    int i = 0;
    for (const wchar_t* key : kActorKeys) {
      const wchar_t* arg = (i % 3 == 0) ? L"in_counter" : (i % 3 == 1) ? L"normal" : L"";
      // Columns run from 1 to 17 and rows from 2 to 7, inside the walls and above the floor on row
      // 9. The last key, i = 29, lands on column 13, row 7, with an empty argument.
      auto e = world.PlaceRecord(At(key, 1 + (i % 17), 2 + (i % 6)).Lr(i % 2 == 0).Arg(arg));
      ASSERT_TRUE(e) << win32::WideToUtf8(key);
      actors.push_back(e);
      ++i;
    }
    world.Run(100);
    for (const wchar_t* command : kCommands) {
      for (const auto& e : actors) e->Command(command, 1);
      world.Run(15);
    }
    // No frame runs between these four calls, so each actor takes them as one burst, and the
    // frames after it step whatever state results.
    for (const auto& e : actors) {
      e->Command(L"walk", INT_MIN);
      e->SetAction(1030, INT_MAX);
      e->SetAction(10, 0);
      e->SetAction(200, 1);
    }
    world.Run(80);  // 600 frames in all: 100 + 28 commands x 15 + 80
    for (const auto& e : actors) {
      EXPECT_TRUE(std::isfinite(e->x) && std::isfinite(e->y)) << win32::WideToUtf8(e->load.name);
    }
    // Bounds what the actors may leave alive: endless spawning could pass the position checks
    // above.
    EXPECT_LT(world.LiveCount(), 3000u);
  }
}

}  // namespace
