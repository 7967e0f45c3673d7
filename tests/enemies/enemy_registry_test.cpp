// The enemy rows of the BF_Entity registry and the sample sheet's enemy animations.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/world/pid_data.h"
#include "entity/enemies/ants.h"
#include "entity/enemies/bats.h"
#include "entity/enemies/behemoth.h"
#include "entity/enemies/critters.h"
#include "entity/enemies/crows.h"
#include "entity/enemies/bombs.h"
#include "entity/enemies/golems.h"
#include "entity/enemies/grenade_man.h"
#include "entity/enemies/grave_keeper.h"
#include "entity/enemies/laser_trap.h"
#include "entity/enemies/mannan.h"
#include "entity/enemies/drifters.h"
#include "entity/enemies/fish.h"
#include "entity/enemies/free_swimmers.h"
#include "entity/enemies/fire.h"
#include "entity/enemies/fuzz.h"
#include "entity/enemies/gaudis.h"
#include "entity/enemies/jumpers.h"
#include "entity/enemies/night_spirit_bee.h"
#include "entity/enemies/pignons.h"
#include "entity/enemies/piranha.h"
#include "entity/enemies/polish.h"
#include "entity/enemies/sea_creatures.h"
#include "entity/enemies/skulls.h"
#include "entity/enemies/stumpy.h"
#include "entity/enemies/soaps.h"
#include "entity/enemies/sand_enemies.h"
#include "entity/enemies/roll_rocks.h"
#include "entity/enemies/enemy_animations.h"
#include "entity/framework/entity_registry.h"
#include "entity/plugin/bf_entity_tables.h"
#include "platform/win32/text.h"
#include "tests/enemies/enemy_world.h"
#include "tests/sample_sheet.h"

namespace {

// The keyed kinds of the enemy families, in their order.
const wchar_t* const kEnemyKeys[] = {
    L"BF_orangebell",
    L"BF_misery_bat",
    L"BF_testbat",
    L"BF_puububble_soapa",
    L"BF_puububble_soapb",
    L"BF_puububble_soapc",
    L"BF_enemy_chinfish",
    L"BF_enemy_bluefish",
    L"BF_enemy_redfish",
    L"BF_enemy_arowana",
    L"BF_enemy_pignon",
    L"BF_enemy_pignon2",
    L"BF_enemy_giantpignon",
    L"BF_enemy_giantpignon2",
    L"BF_enemy_bluebat",
    L"BF_enemy_blackbat_hover",
    L"BF_enemy_blackbat_hanging",
    L"BF_enemy_bluecritter",
    L"BF_enemy_critterflying",
    L"BF_enemy_powercritter",
    L"BF_enemy_gravekeeper",
    L"BF_enemy_jelly",
    L"BF_enemy_mannan",
    L"BF_enemy_frog",
    L"BF_enemy_puchi",
    L"BF_enemy_soapa",
    L"BF_enemy_soapb",
    L"BF_enemy_soapc",
    L"BF_enemy_greencritter",
    L"BF_enemy_greenbeetle",
    L"BF_enemy_behemoth",
    L"BF_enemy_stumpy",
    L"BF_enemy_redleech",
    L"BF_enemy_yellowleech",
    L"BF_enemy_crow",
    L"BF_enemy_ant",
    L"BF_enemy_bee",
    L"BF_enemy_firefly",
    L"BF_enemy_firesprite_red",
    L"BF_enemy_firesprite_blue",
    L"BF_enemy_skullhead",
    L"BF_enemy_skullstep",
    L"BF_enemy_skeleton",
    L"BF_enemy_crow_skullhead_catcher",
    L"BF_enemy_polish",
    L"BF_enemy_polish_baby",
    L"BF_enemy_sandcroc",
    L"BF_enemy_sandbeetle",
    L"BF_enemy_rollrock",
    L"BF_enemy_rollrockbase",
    L"BF_enemy_sunstonewall",
    L"BF_enemy_seacucumber",
    L"BF_enemy_octopus",
    L"BF_enemy_seasmile",
    L"BF_enemy_crab",
    L"BF_enemy_shrimp",
    L"BF_enemy_sanddragon",
    L"BF_enemy_starfish",
    L"BF_enemy_golemrock",
    L"BF_enemy_golempaper",
    L"BF_enemy_golemscissors",
    L"BF_enemy_gaudi",
    L"BF_enemy_gaudi_fly",
    L"BF_enemy_lavabat",
    L"BF_enemy_lavacritter",
    L"BF_enemy_nightspirit",
    L"BF_enemy_hoppy",
    L"BF_enemy_gaudi_armoured",
    L"BF_enemy_critterpurple",
    L"BF_enemy_firewhirrr",
    L"BF_enemy_buyobuyobase",
    L"BF_enemy_fuzzcore",
    L"BF_enemy_fuzz",
    L"BF_enemy_gaudi_missile",
    L"BF_enemy_counterbomb",
    L"BF_enemy_counterbomb_small",
    L"BF_enemy_trackingbomb",
    L"BF_enemy_grenademan",
    L"BF_enemy_lasertrap",
    L"BF_enemy_piranha",
};
// The tests below index this list with fixed numbers: the table check runs over 0 to 79 and the
// listing check reads entries 6 to 79 (6 + 74 = 80). Adding or removing a key stops the build
// here, so those numbers must be changed along with the list.
static_assert(std::size(kEnemyKeys) == 80);

// The cast succeeds for T and for any class derived from T, so a row proves that the object can be
// used as T, not that T is its exact class. A null pointer gives false. Each instantiation is a
// plain function of the same signature, which is why rows for unrelated classes can store it in
// one field type.
template <class T>
bool Is(const std::shared_ptr<Entity>& e) {
  return dynamic_cast<T*>(e.get()) != nullptr;
}

// Goes straight to the registry, with no world, layer or service table involved, so callers see an
// entity exactly as its creator left it. The result comes back through the reference argument and
// stays null if the registry fills in nothing. A caller that reads members should therefore assert
// on it first.
std::shared_ptr<Entity> Create(const wchar_t* key) {
  std::shared_ptr<Entity> e;
  BfEntityRegistry().Create(key, e);
  return e;
}

// The built keys of group 0 (checked in ObjectKeysAndSpecialTiles and BuiltKeysCreateTheirClasses).
const wchar_t* const kBuiltObjectKeys[] = {L"BF_misery_bat", L"BF_testbat", L"BF_orangebell",
                                           L"BF_enemy_firefly", L"BF_enemy_sunstonewall",
                                           L"BF_enemy_rollrockbase"};

// One row per built key; each family adds its classes here.
struct BuiltKey {
  // Rows are filled by position, so the order of these fields is part of the table: a field
  // inserted in the middle shifts the values of every row after that point. The key is also the
  // name that the coverage check at the end of BuiltKeysCreateTheirClasses looks for.
  const wchar_t* key;
  std::function<bool(const std::shared_ptr<Entity>&)> is;
  // The life value is checked twice, as the current and as the maximum life, with the ant as the
  // one exception. The gaudi's 15 must appear in both, while the ant has 5 and a maximum of 0.
  int life, exp;
  float box[4];  // left, top, right, bottom
  // Six flags in the order they are written in a row; the first five are compared with the
  // entity's collision data and the last with the entity itself. The gaudi's 1, 1, 0, 0, 0, 0
  // means that it collides with tiles and is blocked by solids, and that the other four are clear.
  uint8_t collidesWithTiles, blockedBySolids, solidToPlayers, solid, wholeTileWater, drawBefore;
  // Indices of animation layers that are not shown, which lets several kinds share one drawing.
  // Five critters use ls_critter_stand and each leaves a different one of layers 0 to 4 visible:
  // blue hides 1, 2, 3, 4 and shows 0, green shows 1, flying 2, purple 3 and lava 4. An empty set
  // hides nothing.
  std::set<int> hiddenLayers;
  // The animation expected after SetAction with direction 0; the next field is the one for
  // direction 1. Kinds drawn the same way for both directions repeat the name, as the golems and
  // the starfish do.
  const wchar_t* left;
  const wchar_t* right;
};

// The table is a local static, built on the first call and then shared by the two tests that walk
// it, so it must stay constant. It has 74 rows; together with the six names in kBuiltObjectKeys
// they cover the 80 enemy keys without overlap. A new kind needs a row here or a name there, or
// the coverage check fails.
const std::vector<BuiltKey>& BuiltKeys() {
  static const std::vector<BuiltKey> rows = {
      {L"BF_enemy_critterpurple",
       Is<BF_Enemy_CritterPurple>,
       10,
       4,
       {4, 4, 4, 5},
       1,
       1,
       1,
       0,
       1,
       1,
       {0, 1, 2, 4},
       L"ls_critter_stand_l",
       L"ls_critter_stand_r"},
      {L"BF_enemy_critterflying",
       Is<BF_Enemy_CritterFlying>,
       5,
       3,
       {6, 4, 6, 5},
       1,
       1,
       1,
       0,
       1,
       1,
       {0, 1, 3, 4},
       L"ls_critter_stand_l",
       L"ls_critter_stand_r"},
      {L"BF_enemy_powercritter",
       Is<BF_Enemy_PowerCritter>,
       16,
       7,
       {6, 4, 6, 5},
       1,
       1,
       1,
       0,
       1,
       1,
       {},
       L"ls_powercritter_l",
       L"ls_powercritter_r"},
      {L"BF_enemy_lavacritter",
       Is<BF_Enemy_LavaCritter>,
       6,
       1,
       {6, 4, 6, 5},
       1,
       1,
       1,
       0,
       1,
       1,
       {0, 1, 2, 3},
       L"ls_critter_stand_l",
       L"ls_critter_stand_r"},
      {L"BF_enemy_greencritter",
       Is<BF_Enemy_GreenCritter>,
       4,
       2,
       {6, 4, 6, 5},
       1,
       1,
       1,
       0,
       1,
       1,
       {0, 2, 3, 4},
       L"ls_critter_stand_l",
       L"ls_critter_stand_r"},
      {L"BF_enemy_bluecritter",
       Is<BF_Enemy_BlueCritter>,
       2,
       1,
       {6, 4, 6, 5},
       1,
       1,
       1,
       0,
       1,
       1,
       {1, 2, 3, 4},
       L"ls_critter_stand_l",
       L"ls_critter_stand_r"},
      // The walking, hopping and drifting enemies.
      // clang-format off
      {L"BF_enemy_gaudi", Is<BF_Enemy_Gaudi>, 15, 8, {8, 11, 8, 8}, 1, 1, 0, 0, 0, 0, {}, L"ls_gaudi_l", L"ls_gaudi_r"},
      {L"BF_enemy_gaudi_fly", Is<BF_Enemy_GaudiFly>, 15, 8, {8, 11, 8, 8}, 1, 1, 0, 0, 0, 0, {}, L"ls_gaudi_l", L"ls_gaudi_r"},
      {L"BF_enemy_gaudi_armoured", Is<BF_Enemy_GaudiArmoured>, 15, 15, {8, 11, 8, 8}, 1, 1, 0, 0, 0, 0, {}, L"ls_gaudi_armoured_l", L"ls_gaudi_armoured_r"},
      {L"BF_enemy_gaudi_missile", Is<BF_Enemy_GaudiMissile>, 15, 15, {8, 11, 8, 8}, 1, 1, 0, 0, 0, 0, {}, L"ls_gaudi_missile_l", L"ls_gaudi_missile_r"},
      {L"BF_enemy_fuzzcore", Is<BF_Enemy_FuzzCore>, 10, 7, {4, 4, 4, 4}, 0, 0, 0, 0, 0, 0, {}, L"ls_fuzzcore_l", L"ls_fuzzcore_r"},
      {L"BF_enemy_fuzz", Is<BF_Enemy_Fuzz>, 8, 1, {4, 4, 4, 4}, 0, 0, 0, 0, 0, 0, {}, L"ls_fuzz_l", L"ls_fuzz_r"},
      {L"BF_enemy_crab", Is<BF_Enemy_Crab>, 12, 5, {8, 6, 8, 8}, 1, 1, 1, 0, 0, 1, {}, L"ls_crab_stand_l", L"ls_crab_stand_r"},
      {L"BF_enemy_hoppy", Is<BF_Enemy_Hoppy>, 10, 1, {8, 6, 8, 6}, 1, 1, 0, 0, 0, 0, {}, L"ls_hoppy_l", L"ls_hoppy_r"},
      {L"BF_enemy_frog", Is<BF_Enemy_Frog>, 10, 9, {8, 11, 8, 8}, 1, 1, 1, 0, 0, 1, {}, L"ls_frog_l", L"ls_frog_r"},
      {L"BF_enemy_puchi", Is<BF_Enemy_Puchi>, 2, 2, {4, 4, 4, 5}, 1, 1, 1, 0, 1, 1, {}, L"ls_puchi_l", L"ls_puchi_r"},
      {L"BF_enemy_redleech", Is<BF_Enemy_RedLeech>, 4, 4, {8, 8, 8, 8}, 1, 1, 0, 0, 0, 0, {0}, L"ls_leech_swim_ld", L"ls_leech_swim_rd"},
      {L"BF_enemy_yellowleech", Is<BF_Enemy_YellowLeech>, 2, 2, {8, 8, 8, 8}, 1, 1, 0, 0, 0, 0, {1}, L"ls_leech_swim_ld", L"ls_leech_swim_rd"},
      {L"BF_enemy_greenbeetle", Is<BF_Enemy_GreenBeetleH>, 4, 2, {6, 6, 6, 6}, 1, 1, 1, 0, 0, 1, {1}, L"ls_beetle_l", L"ls_beetle_r"},
      {L"BF_enemy_polish", Is<BF_Enemy_Polish>, 20, 12, {12, 12, 12, 12}, 1, 1, 0, 0, 0, 0, {}, L"ls_polish_l", L"ls_polish_r"},
      {L"BF_enemy_polish_baby", Is<BF_Enemy_PolishBaby>, 2, 2, {5, 5, 5, 5}, 1, 1, 0, 0, 0, 0, {}, L"ls_polishbaby", L"ls_polishbaby"},
      {L"BF_enemy_pignon", Is<BF_Enemy_Pignon>, 2, 1, {6, 5, 6, 5}, 1, 1, 1, 0, 1, 1, {}, L"ls_pignon_stand_l", L"ls_pignon_stand_r"},
      {L"BF_enemy_pignon2", Is<BF_Enemy_Pignon2>, 2, 1, {6, 5, 6, 5}, 1, 1, 1, 0, 1, 1, {}, L"ls_pignon_stand_l", L"ls_pignon_stand_r"},
      {L"BF_enemy_giantpignon", Is<BF_Enemy_GiantPignon>, 12, 2, {8, 8, 8, 8}, 1, 1, 1, 0, 0, 1, {}, L"ls_giantpignon_stand_l", L"ls_giantpignon_stand_r"},
      {L"BF_enemy_giantpignon2", Is<BF_Enemy_GiantPignon2>, 12, 2, {8, 8, 8, 8}, 1, 1, 1, 0, 0, 1, {}, L"ls_giantpignon_stand_l", L"ls_giantpignon_stand_r"},
      {L"BF_enemy_stumpy", Is<BF_Enemy_Stumpy>, 4, 2, {6, 6, 6, 6}, 1, 1, 0, 0, 0, 0, {}, L"ls_stumpy_l", L"ls_stumpy_r"},
      // The swimming fish (the arowana shows the two layers of its swimming pose).
      {L"BF_enemy_bluefish", Is<BF_Enemy_Bluefish>, 2, 0, {4, 6, 4, 6}, 1, 1, 0, 0, 1, 0, {}, L"ls_bluefish_swim_l", L"ls_bluefish_swim_r"},
      {L"BF_enemy_chinfish", Is<BF_Enemy_Chinfish>, 2, 0, {4, 6, 4, 6}, 1, 1, 0, 0, 1, 0, {}, L"ls_chinfish_swim_l", L"ls_chinfish_swim_r"},
      {L"BF_enemy_redfish", Is<BF_Enemy_Redfish>, 2, 0, {4, 6, 4, 6}, 1, 1, 0, 0, 1, 0, {}, L"ls_redfish_swim_l", L"ls_redfish_swim_r"},
      {L"BF_enemy_arowana", Is<BF_Enemy_Arowana>, 50, 20, {24, 8, 24, 8}, 1, 1, 0, 0, 1, 0, {0, 1, 2, 3, 5, 6, 7, 9}, L"ls_arowana_swim_l", L"ls_arowana_swim_r"},
      // The sea creatures of floors and ceilings (the sea cucumber is an object of group 0).
      {L"BF_enemy_octopus", Is<BF_Enemy_Octopus>, 7, 2, {10, 9, 10, 9}, 1, 1, 0, 0, 0, 1, {}, L"ls_octopus_move_ld", L"ls_octopus_move_rd"},
      {L"BF_enemy_seasmile", Is<BF_Enemy_SeaSmile>, 7, 2, {10, 9, 10, 9}, 1, 1, 0, 0, 0, 1, {}, L"ls_seaslime_stand_ld", L"ls_seaslime_stand_rd"},
      {L"BF_enemy_seacucumber", Is<BF_Enemy_SeaCucumber>, 12, 0, {12, 6, 12, 8}, 0, 0, 0, 0, 0, 1, {}, L"ls_seacucumber_stand_l", L"ls_seacucumber_stand_r"},
      // Shrimp, starfish and jelly.
      {L"BF_enemy_shrimp", Is<BF_Enemy_Shrimp>, 9, 5, {8, 6, 8, 8}, 1, 1, 1, 0, 0, 1, {}, L"ls_shrimp_sleep_l", L"ls_shrimp_sleep_r"},
      {L"BF_enemy_starfish", Is<BF_Enemy_Starfish>, 2, 2, {6, 6, 6, 6}, 1, 1, 0, 0, 0, 0, {}, L"ls_starfish_wink", L"ls_starfish_wink"},
      {L"BF_enemy_jelly", Is<BF_Enemy_Jelly>, 4, 2, {6, 6, 6, 6}, 1, 1, 0, 0, 0, 0, {}, L"ls_jelly_l", L"ls_jelly_r"},
      {L"BF_enemy_piranha", Is<BF_Enemy_Piranha>, 32, 9, {19, 8, 19, 8}, 1, 0, 0, 0, 0, 0, {1}, L"ls_piranha_l", L"ls_piranha_r"},
      // Bats.
      {L"BF_enemy_blackbat_hanging", Is<BF_Enemy_BlackBat_Hanging>, 4, 3, {4, 7, 4, 4}, 1, 1, 0, 0, 0, 0, {0, 2, 3}, L"ls_bat_sleep_l", L"ls_bat_sleep_r"},
      {L"BF_enemy_blackbat_hover", Is<BF_Enemy_BlackBat_Hover>, 4, 3, {4, 7, 4, 4}, 1, 1, 0, 0, 0, 0, {0, 2, 3}, L"ls_bat_fly_l", L"ls_bat_fly_r"},
      {L"BF_enemy_bluebat", Is<BF_Enemy_BlueBat>, 1, 1, {4, 7, 4, 4}, 1, 1, 0, 0, 0, 0, {1, 2, 3}, L"ls_bat_fly_l", L"ls_bat_fly_r"},
      {L"BF_enemy_lavabat", Is<BF_Enemy_LavaBat>, 1, 1, {4, 7, 4, 4}, 1, 1, 0, 0, 0, 0, {0, 1, 3}, L"ls_bat_fly_l", L"ls_bat_fly_r"},
      // Fire enemies.
      {L"BF_enemy_firewhirrr", Is<BF_Enemy_FireWhirrr>, 50, 20, {4, 12, 4, 12}, 1, 1, 1, 1, 0, 0, {}, L"ls_firewhirrr_l", L"ls_firewhirrr_r"},
      {L"BF_enemy_firesprite_blue", Is<BF_Enemy_FireSpriteBlue>, 11, 5, {7, 8, 7, 8}, 1, 1, 0, 0, 0, 0, {}, L"ls_firesprite_blue_l", L"ls_firesprite_blue_r"},
      {L"BF_enemy_firesprite_red", Is<BF_Enemy_FireSpriteRed>, 11, 5, {7, 8, 7, 8}, 1, 1, 0, 0, 0, 0, {}, L"ls_firesprite_red_l", L"ls_firesprite_red_r"},
      // Night spirit and bee.
      {L"BF_enemy_nightspirit", Is<BF_Enemy_NightSpirit>, 64, 22, {8, 16, 8, 16}, 1, 1, 0, 0, 0, 0, {}, L"ls_nightspirit_l", L"ls_nightspirit_r"},
      {L"BF_enemy_bee", Is<BF_Enemy_Bee>, 4, 2, {6, 6, 6, 6}, 1, 1, 0, 0, 0, 0, {}, L"ls_bee_l", L"ls_bee_r"},
      // Skulls.
      {L"BF_enemy_skullhead", Is<BF_Enemy_Skullhead>, 20, 10, {14, 8, 14, 4}, 1, 1, 0, 0, 0, 0, {}, L"ls_skullhead_l", L"ls_skullhead_r"},
      {L"BF_enemy_skullstep", Is<BF_Enemy_Skullstep>, 20, 10, {14, 8, 14, 4}, 1, 1, 0, 0, 0, 0, {}, L"ls_skullhead_l", L"ls_skullhead_r"},
      {L"BF_enemy_skeleton", Is<BF_Enemy_Skeleton>, 40, 20, {8, 13, 8, 8}, 1, 1, 0, 0, 0, 0, {}, L"ls_skeleton_l", L"ls_skeleton_r"},
      // Crows.
      {L"BF_enemy_crow", Is<BF_Enemy_Crow>, 20, 9, {8, 8, 8, 8}, 1, 1, 0, 0, 0, 0, {}, L"ls_crow_l", L"ls_crow_r"},
      {L"BF_enemy_crow_skullhead_catcher", Is<BF_Enemy_Crow_SkullheadCatcher>, 20, 9, {8, 8, 8, 8}, 1, 1, 0, 0, 0, 0, {}, L"ls_crow_l", L"ls_crow_r"},
      // Crawlers (the ant leaves its maximum life at 0).
      {L"BF_enemy_ant", Is<BF_Enemy_Ant>, 5, 3, {6, 0, 6, 8}, 1, 1, 0, 0, 0, 0, {}, L"ls_ant_walk0_l", L"ls_ant_walk0_r"},
      {L"BF_enemy_behemoth", Is<BF_Enemy_Behemoth>, 20, 9, {11, 14, 11, 8}, 1, 1, 1, 0, 0, 1, {}, L"ls_behemoth_l", L"ls_behemoth_r"},
      // Golems: one animation for both facings.
      {L"BF_enemy_golempaper", Is<BF_Enemy_GolemPaper>, 60, 19, {8, 32, 8, 8}, 1, 1, 0, 0, 0, 1, {}, L"ls_golem_paper", L"ls_golem_paper"},
      {L"BF_enemy_golemscissors", Is<BF_Enemy_GolemScissors>, 70, 19, {8, 32, 8, 8}, 1, 1, 0, 0, 0, 1, {}, L"ls_golem_scissors", L"ls_golem_scissors"},
      {L"BF_enemy_golemrock", Is<BF_Enemy_GolemRock>, 120, 19, {8, 32, 8, 8}, 1, 1, 0, 0, 0, 1, {}, L"ls_golem_rock", L"ls_golem_rock"},
      // Counter and tracking bombs (the big ones: one animation for both facings).
      {L"BF_enemy_counterbomb", Is<BF_Enemy_CounterBomb>, 127, 7, {10, 10, 10, 10}, 0, 0, 0, 0, 0, 1, {1}, L"ls_counterbomb", L"ls_counterbomb"},
      {L"BF_enemy_counterbomb_small", Is<BF_Enemy_CounterBombSmall>, 20, 5, {7, 8, 7, 8}, 1, 1, 0, 0, 0, 0, {1}, L"ls_counterbomb_small_l", L"ls_counterbomb_small_r"},
      {L"BF_enemy_trackingbomb", Is<BF_Enemy_TrackingBomb>, 127, 7, {10, 10, 10, 10}, 0, 0, 0, 0, 0, 1, {0}, L"ls_counterbomb", L"ls_counterbomb"},
      // Grenade man and buyobuyo base (facing up is direction 0).
      {L"BF_enemy_grenademan", Is<BF_Enemy_GrenadeMan>, 64, 9, {8, 18, 8, 12}, 1, 1, 0, 0, 0, 1, {}, L"ls_grenademan_l", L"ls_grenademan_r"},
      {L"BF_enemy_buyobuyobase", Is<BF_Enemy_BuyoBuyoBase>, 60, 9, {4, 12, 4, 12}, 0, 0, 0, 0, 0, 0, {}, L"ls_buyobuyobase_d", L"ls_buyobuyobase_u"},
      // Mannan.
      {L"BF_enemy_mannan", Is<BF_Enemy_Mannan>, 10, 2, {4, 16, 4, 8}, 0, 0, 0, 0, 0, 1, {}, L"ls_mannan_l", L"ls_mannan_r"},
      // Grave keeper.
      {L"BF_enemy_gravekeeper", Is<BF_Enemy_GraveKeeper>, 20, 4, {4, 12, 4, 8}, 1, 1, 0, 0, 0, 0, {}, L"ls_gravekeeper_l", L"ls_gravekeeper_r"},
      // Laser trap: one animation whatever its facing; no tile collision.
      {L"BF_enemy_lasertrap", Is<BF_Enemy_LaserTrap>, 20, 9, {8, 8, 8, 8}, 0, 0, 0, 0, 0, 0, {}, L"ls_lasertrap_dark", L"ls_lasertrap_dark"},
      // Soaps and bubbles, sand enemies, the rolling rock.
      {L"BF_enemy_soapa", Is<BF_Enemy_SoapA>, 2, 1, {6, 5, 6, 5}, 1, 1, 1, 0, 1, 1, {}, L"ls_soapA_stand_l", L"ls_soapA_stand_r"},
      {L"BF_enemy_soapb", Is<BF_Enemy_SoapB>, 5, 2, {6, 5, 6, 5}, 1, 1, 1, 0, 1, 1, {}, L"ls_soapB_stand_l", L"ls_soapB_stand_r"},
      {L"BF_enemy_soapc", Is<BF_Enemy_SoapC>, 5, 3, {6, 5, 6, 5}, 1, 1, 1, 0, 1, 1, {}, L"ls_soapC_jump_l", L"ls_soapC_jump_r"},
      {L"BF_puububble_soapa", Is<BF_PuuBubble_SoapA>, 1, 0, {8, 8, 8, 8}, 1, 0, 0, 0, 0, 0, {}, L"ls_puububble_soapA", L"ls_puububble_soapA"},
      {L"BF_puububble_soapb", Is<BF_PuuBubble_SoapB>, 1, 0, {8, 8, 8, 8}, 1, 0, 0, 0, 0, 0, {}, L"ls_puububble_soapB", L"ls_puububble_soapB"},
      {L"BF_puububble_soapc", Is<BF_PuuBubble_SoapC>, 1, 0, {8, 8, 8, 8}, 1, 0, 0, 0, 0, 0, {}, L"ls_puububble_soapC", L"ls_puububble_soapC"},
      {L"BF_enemy_sanddragon", Is<BF_Enemy_SandDragon>, 15, 10, {6, 6, 6, 6}, 1, 0, 1, 0, 0, 1, {}, L"ls_sanddragon_ld", L"ls_sanddragon_rd"},
      {L"BF_enemy_sandbeetle", Is<BF_Enemy_SandBeetle>, 4, 2, {6, 6, 6, 6}, 1, 1, 1, 0, 0, 1, {0}, L"ls_beetle_l", L"ls_beetle_r"},
      {L"BF_enemy_sandcroc", Is<BF_Enemy_Sandcroc>, 30, 9, {7, 24, 7, 8}, 1, 1, 0, 0, 0, 0, {}, L"ls_sandcroc_l", L"ls_sandcroc_r"},
      {L"BF_enemy_rollrock", Is<BF_Enemy_RollRock>, 2, 0, {7, 7, 7, 7}, 1, 1, 0, 0, 0, 0, {}, L"ls_rollrock_l", L"ls_rollrock_r"},
      // clang-format on
  };
  return rows;
}

}  // namespace

TEST(EnemyRegistry, TheEightyKeysInOrderAndTheListingUnchanged) {
  std::vector<std::wstring> tableOrder;
  // The outer loop walks the creator table, so matches are collected in the table's order and not
  // in that of kEnemyKeys. Rows with other keys are passed over and may stand between enemy rows.
  // A key registered twice is collected twice and one that is absent is not collected, which the
  // size check and the comparison by position then report.
  for (const EntityCreatorEntry& row : EntityCreatorTable) {
    for (const wchar_t* key : kEnemyKeys) {
      if (std::wstring(row.key) == key) tableOrder.push_back(key);
    }
  }
  // This has to be a fatal check: the loop after it reads 80 entries, and a shorter vector would
  // be read past its end.
  ASSERT_EQ(tableOrder.size(), 80u);
  for (size_t i = 0; i < 80; ++i) EXPECT_EQ(tableOrder[i], kEnemyKeys[i]) << i;

  size_t header = 0;
  // The bound is tested before the name is read, so a listing without the enemy heading ends the
  // search at kEntityNameCount instead of running off the array. The assertion that follows then
  // fails, since the count plus 74 is not below the count.
  while (header < kEntityNameCount &&
         std::wstring(EntityNameList[header]) != L"-------Enemy------") {
    ++header;
  }
  // The last name read below is at header + 1 + 73, which is header + 74, so that index must
  // exist. With the heading at 10, for example, entries 11 to 84 are read and the listing must
  // hold at least 85 names.
  ASSERT_LT(header + 74, size_t(kEntityNameCount));
  // The listing has no entries under this heading for the first six keys (the bell, two bats and
  // three bubbles), so the comparison starts at kEnemyKeys[6]. The entry right after the heading
  // must be BF_enemy_chinfish and the 74th BF_enemy_piranha.
  for (size_t i = 0; i < 74; ++i)
    EXPECT_EQ(std::wstring(EntityNameList[header + 1 + i]), kEnemyKeys[6 + i]);
}

// Every built key makes its class with its defaults and shows its facing animations; every key
// of the enemy list is one of them or a built object key.
TEST(EnemyRegistry, BuiltKeysCreateTheirClasses) {
  // Collects the name of each row as it is checked, so that the end of the test can compare the
  // covered keys with the whole enemy list.
  std::set<std::wstring> built;
  for (const BuiltKey& k : BuiltKeys()) {
    // The checks in this loop are the same for each row, so the key is attached to their failure
    // messages. It is converted because the keys are wide strings and the trace takes narrow text.
    SCOPED_TRACE(win32::WideToUtf8(k.key));
    built.insert(k.key);
    const std::shared_ptr<Entity> e = Create(k.key);
    // The lines below read through the pointer, so a null must stop here. A fatal failure leaves
    // the whole test, so later rows and the coverage check are not reached until the failing key
    // is mended.
    ASSERT_TRUE(e);
    EXPECT_TRUE(k.is(e));
    EXPECT_EQ(e->weak_from_this().lock(), e);  // made in shared ownership
    // The sea cucumber belongs to the object group yet stays in this table, because it has the
    // ordinary re-arm and hit memory values of 60 checked below. The object rows of
    // ObjectKeysAndSpecialTiles demand -1 for both and would reject it.
    EXPECT_EQ(e->group,
              std::wstring(k.key) == L"BF_enemy_seacucumber" ? kGroupObject : kGroupEnemy);
    EXPECT_EQ(e->sheet, L"BF_BrackenfellMod");
    EXPECT_EQ(e->life, k.life);
    EXPECT_EQ(e->maxLife, std::wstring(k.key) == L"BF_enemy_ant" ? 0 : k.life);
    EXPECT_EQ(e->exp, k.exp);
    const EntityCollision& c = e->collision;
    // The box values are floats compared exactly. That works because the expected values are small
    // whole numbers, which a float holds without rounding; a fractional size would need a
    // tolerance or a float literal in the row.
    EXPECT_EQ(c.boxLeft, k.box[0]);
    EXPECT_EQ(c.boxTop, k.box[1]);
    EXPECT_EQ(c.boxRight, k.box[2]);
    EXPECT_EQ(c.boxBottom, k.box[3]);
    EXPECT_EQ(c.collidesWithTiles, k.collidesWithTiles);
    EXPECT_EQ(c.blockedBySolids, k.blockedBySolids);
    EXPECT_EQ(c.solidToPlayers, k.solidToPlayers);
    EXPECT_EQ(c.solid, k.solid);
    EXPECT_EQ(c.wholeTileWater, k.wholeTileWater);
    EXPECT_EQ(e->drawBefore, k.drawBefore);
    EXPECT_EQ(e->hiddenLayers, k.hiddenLayers);
    // The big bombs' attack is armed only by their explosion, the grave keeper's by its strike.
    const bool bigBomb = std::wstring(k.key) == L"BF_enemy_counterbomb" ||
                         std::wstring(k.key) == L"BF_enemy_trackingbomb";
    // Three outcomes follow from these two conditions. Most kinds start armed (1) with a re-arm
    // time of 60. The two big bombs start unarmed (0) with -1. The grave keeper has -1 as well but
    // starts armed, so neither value can be worked out from the other. The small counter bomb
    // counts as an ordinary kind.
    const bool armedByAction = bigBomb || std::wstring(k.key) == L"BF_enemy_gravekeeper";
    EXPECT_EQ(e->attackRearmFrames, armedByAction ? -1 : 60);
    EXPECT_EQ(e->attackArmed, bigBomb ? 0 : 1);
    EXPECT_EQ(e->hitMemoryFrames, 60);
    // Creation leaves the service table unset, and this is checked before the SetAction calls so
    // that they are known to run without one. A SetAction that reached through the table without
    // testing it for null would break here.
    EXPECT_EQ(e->services, nullptr);
    e->SetAction(0, 0);
    EXPECT_EQ(e->direction, 0);
    EXPECT_EQ(e->animation, k.left);
    // The same entity is turned round, not a fresh one, so this also shows that a second call
    // replaces the animation set by the first. For kinds with one drawing for both directions,
    // only the direction tells the two calls apart.
    e->SetAction(0, 1);
    EXPECT_EQ(e->direction, 1);
    EXPECT_EQ(e->animation, k.right);
  }
  // These keys have no row in BuiltKeys, so their names are added by hand before the coverage
  // check. A set holds a name at most once, so the count below is 1 for a covered key and 0 for a
  // forgotten one.
  for (const wchar_t* key : kBuiltObjectKeys) built.insert(key);
  for (const wchar_t* key : kEnemyKeys) EXPECT_EQ(built.count(key), 1u) << win32::WideToUtf8(key);
}

// A map placement with "lr" faces right, with its right-facing animation, before it has a table.
TEST(EnemyRegistry, PlacedWithLrFacesRight) {
  for (const BuiltKey& k : BuiltKeys()) {
    SCOPED_TRACE(win32::WideToUtf8(k.key));
    // The world is made anew for each key and destroyed at the end of the loop body, as only one
    // may exist at a time. The grid is 8 cells by 3 with a solid bottom row. Column 3, row 1 puts
    // the entity at 3 * 16 + 8 = 56 and 1 * 16 + 8 = 24, 8 px above the ground that starts at 32.
    // No frame is stepped, so the animation is the one that placement chose.
    EnemyWorld w({"........", "........", "########"});
    EXPECT_EQ(w.Place(k.key, 3, 1, true)->animation, k.right);
    // A second entity is made directly from the registry because the placed one has already been
    // through the world. This one never meets the world's table, which the null check below
    // confirms.
    const std::shared_ptr<Entity> e = Create(k.key);
    e->SetAction(0, 1);  // as placement does, before the services are set
    EXPECT_EQ(e->services, nullptr);
    EXPECT_EQ(e->direction, 1);
    EXPECT_EQ(e->animation, k.right);
  }
}

// The sample sheet holds every animation the enemies name, with the frames and colour layers
// the code relies on.
TEST(EnemySheet, SampleSheetHoldsEveryEnemyAnimation) {
  PidData sheet;
  // A fatal assertion inside a helper only returns from that helper. The wrapper makes it end this
  // test too, so the loop does not go on to report each animation as absent from a sheet that was
  // not read.
  ASSERT_NO_FATAL_FAILURE(ReadSampleSheet(sheet));
  for (const EnemyAnimation& want : kEnemyAnimations) {
    const std::string name = win32::WideToUtf8(want.name);
    auto it = sheet.animations.find(want.name);
    // Fatal because the iterator is read on the next line; an end iterator must not be
    // dereferenced.
    ASSERT_NE(it, sheet.animations.end()) << name;
    // The number of layers must match exactly while the number of frames is only a minimum. Kinds
    // pick their colours by hiding layers by index, so an added or dropped layer could change what
    // stays visible, whereas extra frames are accepted.
    EXPECT_EQ(int(it->second.layers.size()), want.layers) << name;
    for (const auto& layer : it->second.layers) {
      EXPECT_GE(int(layer.size()), want.minFrames) << name;
      // Frames refer to their picture by id, so an animation can be present and still have nothing
      // to draw. Each frame of each layer is looked up among the sheet's rectangles.
      for (const PidFrame& frame : layer) EXPECT_TRUE(sheet.rects.count(frame.id)) << name;
    }
  }
}

// The harmless keyed objects of the enemy families (group 0, no contact re-arm or hit memory),
// and the special-tile flag of the flying enemies (the firefly's is clear).
TEST(EnemyRegistry, ObjectKeysAndSpecialTiles) {
  struct Row {
    const wchar_t* key;
    std::function<bool(const std::shared_ptr<Entity>&)> is;
    // Written as a number: 0 for the harmless objects and 2 for the enemies. The value also
    // decides whether the re-arm and hit memory checks at the end of the loop apply.
    int group;
    int life, exp;
    float box[4];  // left, top, right, bottom
    // Compared with the collision field altTileAttributes, which BuiltKeys does not cover. That is
    // why three ordinary enemies, the hanging black bat, the lava bat and the fire whirrr, appear
    // here as well as there. The flag is clear for the test bat, the firefly and the sunstone wall
    // and set for the other five rows.
    uint8_t specialTilesSolid;
    std::set<int> hiddenLayers;
    const wchar_t* left;  // SetAction's animation facing left; null: none set
  } rows[] = {
      {L"BF_misery_bat", Is<BF_MiseryBat>, 0, 0, 0, {4, 7, 4, 4}, 1, {0, 1, 2}, L"ls_bat_wake_l"},
      {L"BF_testbat", Is<BF_TestBat>, 0, 0, 0, {4, 7, 4, 4}, 0, {1, 2, 3}, nullptr},
      {L"BF_orangebell", Is<BF_OrangeBell>, 0, 0, 0, {10, 10, 10, 10}, 1, {}, L"ls_orangebell_l"},
      {L"BF_enemy_firefly", Is<BF_Enemy_Firefly>, 0, 4, 4, {6, 6, 6, 6}, 0, {}, L"ls_firefly_light"},
      {L"BF_enemy_blackbat_hanging", Is<BF_Enemy_BlackBat_Hanging>, 2, 4, 3, {4, 7, 4, 4}, 1, {0, 2, 3}, L"ls_bat_sleep_l"},
      {L"BF_enemy_lavabat", Is<BF_Enemy_LavaBat>, 2, 1, 1, {4, 7, 4, 4}, 1, {0, 1, 3}, L"ls_bat_fly_l"},
      {L"BF_enemy_firewhirrr", Is<BF_Enemy_FireWhirrr>, 2, 50, 20, {4, 12, 4, 12}, 1, {}, L"ls_firewhirrr_l"},
      {L"BF_enemy_sunstonewall", Is<BF_Enemy_SunstoneWall>, 0, 101, 20, {16, 16, 16, 16}, 0, {}, L"ls_sunstonewall"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(win32::WideToUtf8(r.key));
    const std::shared_ptr<Entity> e = Create(r.key);
    ASSERT_TRUE(e);
    EXPECT_TRUE(r.is(e));
    EXPECT_EQ(e->weak_from_this().lock(), e);
    EXPECT_EQ(e->group, r.group);
    EXPECT_EQ(e->sheet, L"BF_BrackenfellMod");
    EXPECT_EQ(e->collision.boxLeft, r.box[0]);
    EXPECT_EQ(e->collision.boxTop, r.box[1]);
    EXPECT_EQ(e->collision.boxRight, r.box[2]);
    EXPECT_EQ(e->collision.boxBottom, r.box[3]);
    EXPECT_EQ(e->life, r.life);
    EXPECT_EQ(e->maxLife, r.life);
    EXPECT_EQ(e->exp, r.exp);
    // Not a column of the table: each kind listed here, harmless or not, must collide with tiles
    // and be blocked by solids.
    EXPECT_EQ(e->collision.collidesWithTiles, 1);
    EXPECT_EQ(e->collision.blockedBySolids, 1);
    EXPECT_EQ(e->collision.altTileAttributes, r.specialTilesSolid);
    EXPECT_EQ(e->hiddenLayers, r.hiddenLayers);
    // Only the harmless objects are held to -1. The three enemies in this table have 60 for both
    // values, which BuiltKeysCreateTheirClasses checks, so running these lines for them would
    // fail.
    if (r.group == 0) {
      EXPECT_EQ(e->attackRearmFrames, -1);
      EXPECT_EQ(e->hitMemoryFrames, -1);
    }
    e->SetAction(0, 0);
    // A string must not be compared with a null pointer, so the test bat's null is replaced by an
    // empty string first. Only direction 0 is tried here; the right-facing animations of the three
    // enemies are checked through BuiltKeys.
    EXPECT_EQ(e->animation, r.left ? r.left : L"");
  }
}
