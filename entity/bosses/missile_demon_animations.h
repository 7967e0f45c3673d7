// The animations of the sheet "BF_BrackenfellMod" that the fish missiles, the turrets, the red
// demon with its fireball, the night spirit's shot and the magic bubble name, with the frames and
// sprite layers they rely on. `codeFrames`: the class writes `frame` itself, so the animation must
// not advance on its own (speed 0). The sample sheet is checked against this table.
#pragma once

#include <cstddef>

struct MissileDemonAnimation {
  const wchar_t* name;
  int minFrames;  // frames every layer needs
  int layers;     // sprite layers the class shows or hides
  bool codeFrames;
};

inline constexpr MissileDemonAnimation kMissileDemonAnimations[] = {
    {L"am_fishmissile_base_l", 1, 1, true},
    {L"am_fishmissile_base_r", 1, 1, true},
    {L"am_pawcore", 4, 2, true},            // the instance's frame; layer 1 blinks for layer 0
    {L"am_ fishmissile", 8, 1, true},       // eight headings, 45 degrees apart
    {L"am_fishmissile_big", 8, 1, true},
    {L"ls_reddemon_l", 9, 1, true},         // frames 0 .. 8 chosen by the fight's states
    {L"ls_reddemon_r", 9, 1, true},
    {L"am_reddemon", 3, 1, true},
    {L"am_nightspirit_l", 3, 1, true},
    {L"am_nightspirit_r", 3, 1, true},
    {L"ls_magic_bubble", 1, 1, false},
};
inline constexpr size_t kMissileDemonAnimationCount =
    sizeof(kMissileDemonAnimations) / sizeof(kMissileDemonAnimations[0]);
