// The animations of the sheet "BF_BrackenfellMod" that the enemy classes name, with the frames
// and colour layers the code relies on (a frame chosen by the code must exist in every layer; a
// colour variant hides every layer but its own). The sample sheet is checked against this table;
// each enemy family adds its rows.
#pragma once

#include <cstddef>

struct EnemyAnimation {
  const wchar_t* name;
  int minFrames;  // frames every layer needs
  int layers;     // colour layers the variants show or hide
};

inline constexpr EnemyAnimation kEnemyAnimations[] = {
    // Critters: the pose is the frame (stand 0, crouch 1; the hopping ones keep 2 while in the
    // air, on either animation); five colour layers.
    {L"ls_critter_stand_l", 3, 5}, {L"ls_critter_stand_r", 3, 5}, {L"ls_critter_jump_l", 3, 5},
    {L"ls_critter_jump_r", 3, 5},  {L"ls_critter_fly_l", 3, 5},   {L"ls_critter_fly_r", 3, 5},
    {L"ls_powercritter_l", 6, 1},  {L"ls_powercritter_r", 6, 1},
    // Gaudis: the walker's and flier's frames 0 .. 20 (the dying frames 9 .. 11 serve all four);
    // the hoppers' living poses 0 .. 3.
    {L"ls_gaudi_l", 21, 1}, {L"ls_gaudi_r", 21, 1},
    {L"ls_gaudi_armoured_l", 4, 1}, {L"ls_gaudi_armoured_r", 4, 1},
    {L"ls_gaudi_missile_l", 4, 1}, {L"ls_gaudi_missile_r", 4, 1},
    // Fuzz and core: two frames.
    {L"ls_fuzz_l", 2, 1}, {L"ls_fuzz_r", 2, 1}, {L"ls_fuzzcore_l", 2, 1}, {L"ls_fuzzcore_r", 2, 1},
    // Crab, hoppy (poses 0 .. 3), frog and puchi (0, 1 croaking, 2 leaping).
    {L"ls_crab_stand_l", 1, 1}, {L"ls_crab_stand_r", 1, 1},
    {L"ls_crab_jump_l", 1, 1}, {L"ls_crab_jump_r", 1, 1},
    {L"ls_hoppy_l", 4, 1}, {L"ls_hoppy_r", 4, 1},
    {L"ls_frog_l", 3, 1}, {L"ls_frog_r", 3, 1}, {L"ls_puchi_l", 3, 1}, {L"ls_puchi_r", 3, 1},
    // Leeches (red, yellow) and beetles (green, sand: frame 0 resting, 1 and 2 the wings).
    {L"ls_leech_swim_ld", 1, 2}, {L"ls_leech_swim_rd", 1, 2},
    {L"ls_leech_swim_lu", 1, 2}, {L"ls_leech_swim_ru", 1, 2},
    {L"ls_leech_hurt_l", 1, 2}, {L"ls_leech_hurt_r", 1, 2},
    {L"ls_beetle_l", 3, 2}, {L"ls_beetle_r", 3, 2},
    // Polish and baby: two frames.
    {L"ls_polish_l", 2, 1}, {L"ls_polish_r", 2, 1}, {L"ls_polishbaby", 2, 1},
    // Pignons.
    {L"ls_pignon_stand_l", 1, 1}, {L"ls_pignon_stand_r", 1, 1},
    {L"ls_pignon_move_l", 1, 1}, {L"ls_pignon_move_r", 1, 1},
    {L"ls_pignon_hurt_l", 1, 1}, {L"ls_pignon_hurt_r", 1, 1},
    {L"ls_giantpignon_stand_l", 1, 1}, {L"ls_giantpignon_stand_r", 1, 1},
    {L"ls_giantpignon_move_l", 1, 1}, {L"ls_giantpignon_move_r", 1, 1},
    {L"ls_giantpignon_hurt_l", 1, 1}, {L"ls_giantpignon_hurt_r", 1, 1},
    // Stumpy: two wing frames.
    {L"ls_stumpy_l", 2, 1}, {L"ls_stumpy_r", 2, 1},
    // Swimming fish (frames follow the speed); the arowana's ten layers are its three poses.
    {L"ls_bluefish_swim_l", 1, 1}, {L"ls_bluefish_swim_r", 1, 1},
    {L"ls_bluefish_hurt_l", 1, 1}, {L"ls_bluefish_hurt_r", 1, 1},
    {L"ls_chinfish_swim_l", 1, 1}, {L"ls_chinfish_swim_r", 1, 1},
    {L"ls_chinfish_hurt_l", 1, 1}, {L"ls_chinfish_hurt_r", 1, 1},
    {L"ls_redfish_swim_l", 1, 1}, {L"ls_redfish_swim_r", 1, 1},
    {L"ls_redfish_hurt_l", 1, 1}, {L"ls_redfish_hurt_r", 1, 1},
    {L"ls_arowana_swim_l", 1, 10}, {L"ls_arowana_swim_r", 1, 10},
    // Octopus (walking, shooting; "u" on the ceiling) and its blade, removed at vanish frame 3;
    // sea smile (frame 1 smiling) and sea cucumber.
    {L"ls_octopus_move_ld", 1, 1}, {L"ls_octopus_move_rd", 1, 1},
    {L"ls_octopus_move_lu", 1, 1}, {L"ls_octopus_move_ru", 1, 1},
    {L"ls_octopus_shot_ld", 1, 1}, {L"ls_octopus_shot_rd", 1, 1},
    {L"ls_octopus_shot_lu", 1, 1}, {L"ls_octopus_shot_ru", 1, 1},
    {L"am_octopus", 1, 1}, {L"pe_octopusshot_disappear", 4, 1},
    {L"ls_seaslime_stand_ld", 2, 1}, {L"ls_seaslime_stand_rd", 2, 1},
    {L"ls_seaslime_stand_lu", 2, 1}, {L"ls_seaslime_stand_ru", 2, 1},
    {L"ls_seaslime_jump_ld", 1, 1}, {L"ls_seaslime_jump_rd", 1, 1},
    {L"ls_seaslime_jump_lu", 1, 1}, {L"ls_seaslime_jump_ru", 1, 1},
    {L"ls_seacucumber_stand_l", 1, 1}, {L"ls_seacucumber_stand_r", 1, 1},
    {L"ls_seacucumber_dead_l", 1, 1}, {L"ls_seacucumber_dead_r", 1, 1},
    // Shrimp; starfish (wink frame 1 winking); jelly (frames 0 .. 3 set by the class).
    {L"ls_shrimp_sleep_l", 1, 1}, {L"ls_shrimp_sleep_r", 1, 1},
    {L"ls_shrimp_wake_l", 1, 1}, {L"ls_shrimp_wake_r", 1, 1},
    {L"ls_shrimp_swim_l", 1, 1}, {L"ls_shrimp_swim_r", 1, 1},
    {L"ls_starfish_wink", 2, 1}, {L"ls_starfish_rotate_l", 1, 1}, {L"ls_starfish_rotate_r", 1, 1},
    {L"ls_jelly_l", 4, 1}, {L"ls_jelly_r", 4, 1},
    // Piranha: layer 1 while the target was close at the last dash.
    {L"ls_piranha_l", 1, 2}, {L"ls_piranha_r", 1, 2},
    // Bats (four colour layers: blue, black, lava, misery; the hovering bat may show fly frame 3
    // for one update after a dive) and the orange bell.
    {L"ls_bat_sleep_l", 2, 4}, {L"ls_bat_sleep_r", 2, 4}, {L"ls_bat_fly_l", 4, 4},
    {L"ls_bat_fly_r", 4, 4},   {L"ls_bat_bite_l", 1, 4},  {L"ls_bat_bite_r", 1, 4},
    {L"ls_bat_wake_l", 1, 4},  {L"ls_bat_wake_r", 1, 4},
    {L"ls_orangebell_l", 3, 1}, {L"ls_orangebell_r", 3, 1},
    // Fire whirrr (two frames; "_u"/"_d" mounted sideways), fire sprites (three frames, the first
    // chosen at random), the small sprites' directions and the firefly.
    {L"ls_firewhirrr_l", 2, 1}, {L"ls_firewhirrr_r", 2, 1},
    {L"ls_firewhirrr_u", 2, 1}, {L"ls_firewhirrr_d", 2, 1},
    {L"ls_firesprite_blue_l", 3, 1}, {L"ls_firesprite_blue_r", 3, 1},
    {L"ls_firesprite_red_l", 3, 1}, {L"ls_firesprite_red_r", 3, 1},
    {L"ls_firesprite_blue_small_l1", 1, 1}, {L"ls_firesprite_blue_small_l2", 1, 1}, {L"ls_firesprite_blue_small_r2", 1, 1},
    {L"ls_firesprite_blue_small_r3", 1, 1}, {L"ls_firesprite_blue_small_l4", 1, 1}, {L"ls_firesprite_blue_small_r6", 1, 1},
    {L"ls_firesprite_blue_small_l7", 1, 1}, {L"ls_firesprite_blue_small_l8", 1, 1}, {L"ls_firesprite_blue_small_r8", 1, 1},
    {L"ls_firesprite_blue_small_r9", 1, 1}, {L"ls_firesprite_red_small_l1", 1, 1}, {L"ls_firesprite_red_small_l2", 1, 1},
    {L"ls_firesprite_red_small_r2", 1, 1}, {L"ls_firesprite_red_small_r3", 1, 1}, {L"ls_firesprite_red_small_l4", 1, 1},
    {L"ls_firesprite_red_small_r6", 1, 1}, {L"ls_firesprite_red_small_l7", 1, 1}, {L"ls_firesprite_red_small_l8", 1, 1},
    {L"ls_firesprite_red_small_r8", 1, 1}, {L"ls_firesprite_red_small_r9", 1, 1},
    {L"ls_firefly_light", 1, 1},
    // Night spirit: 0 hidden, 1 .. 3 appearing, 4 .. 6 drifting, 7 .. 9 shooting; bee: two frames.
    {L"ls_nightspirit_l", 10, 1}, {L"ls_nightspirit_r", 10, 1},
    {L"ls_bee_l", 2, 1}, {L"ls_bee_r", 2, 1},
    // Skulls: the skullhead's and skullstep's two poses, the leg's two, the skeleton's two.
    {L"ls_skullhead_l", 2, 1}, {L"ls_skullhead_r", 2, 1},
    {L"ls_skullstep_leg_l", 2, 1}, {L"ls_skullstep_leg_r", 2, 1},
    {L"ls_skeleton_l", 2, 1}, {L"ls_skeleton_r", 2, 1},
    // Crows: wing frames 0 and 1, 2 while hurt.
    {L"ls_crow_l", 3, 1}, {L"ls_crow_r", 3, 1},
    // Ant crawler: walk per orientation (floor, wall behind, ceiling, wall ahead), fall, struggle.
    {L"ls_ant_walk0_l", 2, 1}, {L"ls_ant_walk0_r", 2, 1}, {L"ls_ant_walk1_l", 2, 1},
    {L"ls_ant_walk1_r", 2, 1}, {L"ls_ant_walk2_l", 2, 1}, {L"ls_ant_walk2_r", 2, 1},
    {L"ls_ant_walk3_l", 2, 1}, {L"ls_ant_walk3_r", 2, 1}, {L"ls_ant_fall_l", 1, 1},
    {L"ls_ant_fall_r", 1, 1}, {L"ls_ant_struggle_l", 2, 1}, {L"ls_ant_struggle_r", 2, 1},
    // Behemoth: walk frames 0 .. 3, brake 4, charge 5 and 6.
    {L"ls_behemoth_l", 7, 1}, {L"ls_behemoth_r", 7, 1},
    // Golems: 0 standing, 1 the defeated body, 2 the dormant pose (the scissors golem keeps its
    // frame across the jumping animations); the blade shows the jumping ones.
    {L"ls_golem_paper", 3, 1}, {L"ls_golem_scissors", 3, 1}, {L"ls_golem_rock", 3, 1},
    {L"ls_golem_scissors_u", 3, 1}, {L"ls_golem_scissors_d", 3, 1},
    // Counter and tracking bombs: layer 0 the tracking kind, 1 the counter kind; the small ones
    // start on a random frame 0 .. 2.
    {L"ls_counterbomb", 1, 2}, {L"ls_counterbomb_small_l", 3, 2},
    {L"ls_counterbomb_small_r", 3, 2},
    // Grenade man: 0 and 1 standing, 2 crouching and landing, 3 rising, 4 and 5 falling; buyobuyo
    // base: 0 and 1 charging, 2 the wreck.
    {L"ls_grenademan_l", 6, 1}, {L"ls_grenademan_r", 6, 1},
    {L"ls_buyobuyobase_d", 3, 1}, {L"ls_buyobuyobase_u", 3, 1},
    // Mannan: 0 standing, 1 flinching, 2 and 3 dying; its blade: three frames in turn.
    {L"ls_mannan_l", 4, 1}, {L"ls_mannan_r", 4, 1}, {L"am_mannan_l", 3, 1}, {L"am_mannan_r", 3, 1},
    // Grave keeper: 0 watching, 1 to 3 walking, 4 wind-up, 5 strike, 6 recovery; sunstone wall.
    {L"ls_gravekeeper_l", 7, 1}, {L"ls_gravekeeper_r", 7, 1}, {L"ls_sunstonewall", 1, 1},
    // Laser trap: dark, aiming, firing.
    {L"ls_lasertrap_dark", 1, 1}, {L"ls_lasertrap_flash", 1, 1}, {L"ls_lasertrap_atk", 1, 1},
    // Soaps: A and B stand, move and jump; C only jumps (0 rising, 1 falling); the bubbles.
    {L"ls_soapA_stand_l", 1, 1}, {L"ls_soapA_stand_r", 1, 1}, {L"ls_soapA_move_l", 1, 1},
    {L"ls_soapA_move_r", 1, 1}, {L"ls_soapA_jump_l", 1, 1}, {L"ls_soapA_jump_r", 1, 1},
    {L"ls_soapB_stand_l", 1, 1}, {L"ls_soapB_stand_r", 1, 1}, {L"ls_soapB_move_l", 1, 1},
    {L"ls_soapB_move_r", 1, 1}, {L"ls_soapB_jump_l", 1, 1}, {L"ls_soapB_jump_r", 1, 1},
    {L"ls_soapC_jump_l", 2, 1}, {L"ls_soapC_jump_r", 2, 1},
    {L"ls_puububble_soapA", 1, 1}, {L"ls_puububble_soapB", 1, 1}, {L"ls_puububble_soapC", 1, 1},
    // Sand dragon: 0 buried or idle, 1 rising, 2 firing ("u" hanging from a ceiling); its sand
    // spray; its shot, removed at vanish frame 2. Sandcroc: the bite 0 .. 4. Rolling rock.
    {L"ls_sanddragon_ld", 3, 1}, {L"ls_sanddragon_rd", 3, 1}, {L"ls_sanddragon_lu", 3, 1},
    {L"ls_sanddragon_ru", 3, 1}, {L"ls_sanddragon_sand", 1, 1}, {L"am_sanddragon", 1, 1},
    {L"am_sanddragonshot_disappear", 3, 1},
    {L"ls_sandcroc_l", 5, 1}, {L"ls_sandcroc_r", 5, 1},
    {L"ls_rollrock_l", 1, 1}, {L"ls_rollrock_r", 1, 1},
};
inline constexpr size_t kEnemyAnimationCount =
    sizeof(kEnemyAnimations) / sizeof(kEnemyAnimations[0]);
