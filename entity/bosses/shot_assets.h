// The sample data that the enemies' shots of plain_shots.h, hopping_shots.h and
// bouncing_shots.h name: the animations of the sheet "BF_BrackenfellMod" with the frames and
// sprite layers the classes rely on, and the sounds they request. The sample sheet and the sound
// table are checked against these lists.
#pragma once

struct ShotAnimation {
  const wchar_t* name;
  int minFrames;  // frames every layer needs (the frames the class writes itself, or its loop)
  int layers;
};

inline constexpr ShotAnimation kShotAnimations[] = {
    {L"am_critterpurple", 1, 1},     {L"am_gaudi_r", 1, 1},
    {L"am_gaudi_l", 1, 1},           {L"am_firewhirrr_l", 1, 1},
    {L"am_firewhirrr_r", 1, 1},      {L"am_firewhirrr_u", 1, 1},
    {L"am_firewhirrr_d", 1, 1},      {L"am_lava", 1, 1},
    {L"am_buyobuyo", 2, 1},          {L"am_buyobuyo_bounce", 2, 1},
    {L"am_missile_r", 2, 1},         {L"am_missile_l", 2, 1},
    {L"am_gaudi_armoured_r", 1, 1},  {L"am_gaudi_armoured_l", 1, 1},
    {L"am_grenade", 3, 1},           {L"am_skeleton_projectile", 4, 1},
};

inline constexpr const wchar_t* kShotSounds[] = {
    L"BF_021_bubble",        L"BF_070_expl_small",      L"BF_053_enemy_hurt_small",
    L"BF_051_enemy_hurt",    L"BF_071_little_crash",    L"BF_044_missile_hit",
    L"BF_031_shot_bounce",   L"BF_054_enemy_hurt_cool", L"BF_110",
};
