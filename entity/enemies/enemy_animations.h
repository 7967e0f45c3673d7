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
};
inline constexpr size_t kEnemyAnimationCount =
    sizeof(kEnemyAnimations) / sizeof(kEnemyAnimations[0]);
