// The animations of the sheet "BF_BrackenfellMod" that the effects and pick-ups name, with the
// frames and sprite layers they rely on. An animation shorter than this never reaches the frame
// at which its effect ends; the sample sheet is checked against this table.
#pragma once

#include <cstddef>

struct EffectAnimation {
  const wchar_t* name;
  int minFrames;  // frames every layer needs
  int layers;     // sprite layers the effect shows or hides
};

inline constexpr EffectAnimation kEffectAnimations[] = {
    {L"pe_smoke_white", 8, 1},      {L"pe_smoke_gold", 8, 1},
    {L"pe_smoke_water", 8, 1},      {L"pe_flash", 2, 1},
    {L"pe_dizzy", 1, 1},            {L"pe_level_up", 2, 1},
    {L"pe_level_down", 2, 1},       {L"pe_photon", 4, 1},
    {L"pe_sweat_l", 3, 1},          {L"pe_sweat_r", 3, 1},
    {L"pe_water_particles", 5, 1},  {L"pe_zzz", 7, 1},
    {L"pe_gunshot_hit", 5, 1},      {L"pe_gunshot_spark", 5, 1},
    {L"pe_little_star", 1, 1},      {L"pe_booster", 8, 1},
    {L"pe_countdown", 10, 1},       {L"pe_hurt", 7, 1},
    {L"pe_out_of_ammo", 2, 1},      {L"pe_saved", 1, 1},
    {L"pe_bubblebeam_hit", 6, 1},   {L"pe_bubblebeam_spark", 4, 2},
    {L"pe_bubble_brust", 4, 1},     {L"pe_lava", 5, 1},
    {L"pe_waterfall", 4, 1},        {L"pe_bubble", 4, 2},
    {L"pe_rebirth_particles", 5, 1}, {L"ls_exp_small", 6, 1},
    {L"ls_exp_medium", 6, 1},       {L"ls_exp_large", 6, 1},
    {L"ls_heart_small", 3, 1},      {L"ls_heart_large", 3, 1},
    {L"ls_lifecapsule", 2, 1},      {L"ls_expcapsule", 2, 1},
    {L"ls_exptohealth", 2, 1},      {L"ls_levelreset", 2, 1},
};
inline constexpr size_t kEffectAnimationCount = sizeof(kEffectAnimations) / sizeof(kEffectAnimations[0]);
