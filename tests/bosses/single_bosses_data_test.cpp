// The registry rows of the single-body bosses and their parts, the sample data their classes
// name (animations of "BF_BrackenfellMod" with their layers, sounds of the sound table with their
// descriptions), and every one of them placed together under the editor's sparse table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "entity/bosses/bf_boss_arowana.h"
#include "entity/bosses/bf_boss_controlcore.h"
#include "entity/bosses/bf_boss_demonflower.h"
#include "entity/bosses/bf_boss_grouphpbar.h"
#include "entity/bosses/bf_boss_malco.h"
#include "entity/bosses/bf_boss_tala.h"
#include "entity/bosses/bf_puububble_empty.h"
#include "entity/fights/bf_boss_honeycomb.h"
#include "entity/fights/bf_boss_ironhead.h"
#include "entity/fights/bf_boss_puu.h"
#include "entity/plugin/bf_entity_tables.h"
#include "platform/win32/crt_rand.h"
#include "platform/win32/text.h"
#include "tests/enemies/enemy_world.h"
#include "tests/sample_sheet.h"

namespace {

// The pointer starts out null and is filled only by the registry, whose own result is not looked
// at here. A key that made nothing therefore shows up as a null entity, which the callers have to
// test before using it.
std::shared_ptr<Entity> Create(const wchar_t* key) {
  std::shared_ptr<Entity> e;
  BfEntityRegistry().Create(key, e);
  return e;
}

// Paths are taken from TAZZO_SOURCE_DIR when it is set, otherwise from the working directory, so
// "data/soundTable.lua" becomes "./data/soundTable.lua". Without the variable the test has to be
// started from the source root.
std::string SourceFile(const std::string& relative) {
  const char* root = std::getenv("TAZZO_SOURCE_DIR");
  return std::string(root != nullptr ? root : ".") + "/" + relative;
}

// A null entity gives false rather than a crash, since dynamic_cast of a null pointer yields null.
// A class derived from T passes as well, so this proves "is a T", not "is exactly T".
template <class T>
bool Is(const std::shared_ptr<Entity>& e) {
  return dynamic_cast<T*>(e.get()) != nullptr;
}

}  // namespace

// Each row is checked on an entity fresh from the registry, with no world and no placement, so
// group and life are the values it has straight after creation.
TEST(SingleBossesRegistry, KeysMakeTheirClasses) {
  const struct {
    const wchar_t* key;
    // Every instance of Is has this same signature, so a plain function pointer lets rows for
    // unrelated classes share one array.
    bool (*is)(const std::shared_ptr<Entity>&);
    int group, life;
  } rows[] = {
      {L"BF_boss_arowana", Is<BF_Boss_Arowana>, kGroupEnemy, 100},
      {L"BF_boss_puu", Is<BF_Boss_Puu>, kGroupEnemy, 300},
      {L"BF_boss_tala", Is<BF_Boss_Tala>, kGroupEnemy, 200},
      {L"BF_boss_grouphpbbar", Is<BF_Boss_GroupHpBar>, kGroupObject, 100},
      {L"BF_puububble_empty", Is<BF_PuuBubble_Empty>, kGroupEnemy, 1},
      {L"BF_boss_ironhead", Is<BF_Boss_Ironhead>, kGroupEnemy, 300},
      {L"BF_boss_controlcore", Is<BF_Boss_ControlCore>, kGroupObject, 400},
      {L"BF_boss_demonflower", Is<BF_Boss_DemonFlower>, kGroupEnemy, 100},
      {L"BF_boss_honeycomb", Is<BF_Boss_Honeycomb>, kGroupEnemy, 100},
      {L"BF_am_demonflower_seed", Is<BF_AmDemonFlowerSeed>, kGroupEnemy, 2},
      {L"BF_boss_malco", Is<BF_Boss_Malco>, kGroupEnemy, 40},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(win32::WideToUtf8(r.key));
    const std::shared_ptr<Entity> e = Create(r.key);
    // Fatal on purpose: it also fails for a null entity, and the lines below dereference it.
    ASSERT_TRUE(r.is(e));
    EXPECT_EQ(e->group, r.group);
    EXPECT_EQ(e->life, r.life);
    EXPECT_EQ(e->load.name, r.key);
  }
}

TEST(SingleBossesSheet, SampleSheetHoldsEveryAnimationTheyName) {
  PidData sheet;
  // A fatal assertion inside a helper only leaves the helper. The wrapper ends this test too, so
  // the lookups below never run on a half-read sheet.
  ASSERT_NO_FATAL_FAILURE(ReadSampleSheet(sheet));
  const struct {
    const wchar_t* name;
    // A minimum, not an exact count: an animation with more layers than listed still passes.
    int layers;
  } wanted[] = {
      {L"ls_arowana_swim_l", 10}, {L"ls_arowana_swim_r", 10}, {L"ls_arowana_jump_l", 10},
      {L"ls_arowana_jump_r", 10}, {L"ls_arowana_waterjump", 10},
      {L"mc_puu_stand_l", 3}, {L"mc_puu_stand_r", 3}, {L"mc_puu_openmouth_l", 3},
      {L"mc_puu_openmouth_r", 3}, {L"mc_puu_move_l", 3}, {L"mc_puu_move_r", 3},
      {L"mc_puu_jump_l", 3}, {L"mc_puu_jump_r", 3}, {L"mc_puu_landing_l", 3},
      {L"mc_puu_landing_r", 3}, {L"mc_puu_caught_l", 3}, {L"mc_puu_caught_r", 3},
      {L"mc_puu_defeated_l", 3}, {L"mc_puu_defeated_r", 3}, {L"ls_puububble_empty", 1},
      {L"mc_soapwalker_stand_l", 5}, {L"mc_soapwalker_stand_r", 5},
      {L"mc_soapwalker_move_l", 5}, {L"mc_soapwalker_move_r", 5},
      {L"mc_soapwalker_jump_l", 5}, {L"mc_soapwalker_jump_r", 5},
      {L"mc_soapwalker_defeated_l", 5}, {L"mc_soapwalker_defeated_r", 5},
      {L"am_tala_l", 1}, {L"am_tala_r", 1}, {L"mc_ironhead_l", 1}, {L"mc_ironhead_r", 1},
      {L"ls_demonflower_close", 3}, {L"ls_demonflower_open", 3}, {L"ls_demonflower_hurt", 3},
      {L"ls_demonflower_destroy", 3}, {L"ls_honeycomb_close", 3}, {L"ls_honeycomb_open", 3},
      {L"ls_honeycomb_hurt", 3}, {L"ls_honeycomb_destroy", 3}, {L"am_demonflowerseed", 1},
      {L"ls_malco_stand_l", 1}, {L"ls_malco_stand_r", 1}, {L"ls_malco_move_l", 1},
      {L"ls_malco_move_r", 1}, {L"am_photon", 1},
  };
  for (const auto& want : wanted) {
    const std::string name = win32::WideToUtf8(want.name);
    auto it = sheet.animations.find(want.name);
    // Has to be fatal, because the iterator is dereferenced on the next line. The layer checks
    // after it are not, so one run reports all the faulty layers of an animation.
    ASSERT_NE(it, sheet.animations.end()) << name;
    EXPECT_GE(int(it->second.layers.size()), want.layers) << name;
    for (const auto& layer : it->second.layers) {
      EXPECT_FALSE(layer.empty()) << name;
      // A picture is only an id here; its rectangle is stored separately in the sheet, so an id
      // without an entry in rects would have nothing to draw.
      for (const PidFrame& frame : layer) EXPECT_TRUE(sheet.rects.count(frame.id)) << name;
    }
  }
  // The blink of Malco's stand pose and the photon's three pictures are chosen by code.
  EXPECT_GE(sheet.animations.at(L"ls_malco_stand_l").layers[0].size(), 2u);
  // at() throws for a missing name, but these names are all in the table above, whose loop has
  // already stopped the test if one was absent.
  EXPECT_GE(sheet.animations.at(L"am_photon").layers[0].size(), 3u);
  EXPECT_GE(sheet.animations.at(L"am_tala_r").layers[0].size(), 3u);
}

TEST(SingleBossesSheet, SoundTableHoldsEverySoundTheyPlay) {
  std::ifstream in(SourceFile("data/soundTable.lua"));
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  for (const char* name :
       {"BF_012_block_destroy", "BF_021_bubble", "BF_035_explosion1", "BF_039_em_fire",
        "BF_046_ironh_shot_fly", "BF_051_enemy_hurt", "BF_052_enemy_hurt_big",
        "BF_054_enemy_hurt_cool", "BF_055_enemy_squeak2", "BF_071_little_crash",
        "BF_072_big_crash", "BF_115_core_thrust", "BF_sea_destroy1", "BF_sea_enemy_hurt1"}) {
    // The match is on exact text, with the name standing as both key and description:
    // AddSoundTable("BF_021_bubble", "BF_021_bubble"). A row with other spacing or a different
    // description counts as missing.
    const std::string row = std::string("AddSoundTable(\"") + name + "\", \"" + name + "\")";
    EXPECT_NE(text.str().find(row), std::string::npos) << name;
    // Either form of the sound is enough, a .pxt or a .wav of the same name.
    const bool hasFile =
        std::filesystem::exists(SourceFile(std::string("data/wav/") + name + ".pxt")) ||
        std::filesystem::exists(SourceFile(std::string("data/wav/") + name + ".wav"));
    EXPECT_TRUE(hasFile) << name;
  }
}

// Every boss and part placed together under the editor's sparse table (no global map, quake,
// difficulty, numbers or events) and stepped 600 frames: nothing breaks, nobody leaves the map's
// reach through a missing service, and "boot" still works through the entity table.
TEST(SingleBossesBadInput, AllPlacedUnderTheSparseTable) {
  std::vector<std::string> rows(24, "#~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~...................#");
  // The border takes its width from a middle row, so the map stays rectangular if that row is
  // edited.
  rows.front() = rows.back() = std::string(rows[1].size(), '#');
  EnemyWorld w(rows);
  // The table is switched before anything is placed, so no boss is ever set up with the full set
  // of services.
  w.UsePreviewTable();
  // A fixed seed makes the random choices repeat from run to run.
  win32::CrtSrand(2);
  w.AddTarget(500, 300);
  // The order matters: the core and the ironhead are fetched below by position, as placed[6] and
  // placed[1]. A key inserted before them shifts those indices.
  const wchar_t* keys[] = {L"BF_boss_arowana",     L"BF_boss_ironhead",   L"BF_boss_puu",
                           L"BF_boss_tala",        L"BF_boss_malco",      L"BF_boss_grouphpbbar",
                           L"BF_boss_controlcore", L"BF_boss_demonflower", L"BF_boss_honeycomb",
                           L"BF_am_demonflower_seed", L"BF_puububble_empty"};
  std::vector<std::shared_ptr<Entity>> placed;
  // Eleven keys at 5 cells apart fill columns 3, 8, ... 53, all in row 12.
  int column = 3;
  for (const wchar_t* key : keys) {
    placed.push_back(w.Place(key, column, 12));
    ASSERT_TRUE(placed.back()) << win32::WideToUtf8(key);
    column += 5;
  }
  // This single step and the 599 after "boot" make up the 600 frames.
  w.Step();
  auto core = std::dynamic_pointer_cast<BF_Boss_ControlCore>(placed[6]);
  core->Command(L"boot", 0);
  EXPECT_TRUE(core->fightActive);
  w.Run(599);
  // These lists record what reaches the test world's services. With the sparse table they have to
  // stay empty through the whole run, even with the core's fight started.
  EXPECT_TRUE(w.quakes.empty());
  EXPECT_TRUE(w.numbers.empty());
  EXPECT_TRUE(w.events.empty());
  auto ironhead = std::dynamic_pointer_cast<BF_Boss_Ironhead>(placed[1]);
  EXPECT_EQ(ironhead->fightState, BF_Boss_Ironhead::kChoose) << "no global map: no target";
}
