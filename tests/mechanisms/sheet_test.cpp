// Every picture the mechanisms show is in the sample sheet, with the frames their code selects.
#include <gtest/gtest.h>

#include "tests/sample_sheet.h"

namespace {

TEST(MechanismSheet, HoldsEveryAnimationWithItsFrames) {
  struct Row {
    const wchar_t* name;
    size_t frames;
  };
  const Row rows[] = {
      {L"ls_movingplatform", 1},  // the sample maps' platform picture (the placement arg)
      {L"ls_liftblock", 1},       {L"ls_shutter_big", 1},
      {L"ls_fan_down", 3},        {L"ls_fan_left", 3},
      {L"ls_fan_right", 3},       {L"ls_fan_up", 3},
      {L"ls_waterlevel", 1},      {L"ls_shockwave", 1},
      {L"ls_fallblock", 1},       {L"ls_fortblock", 6},  // cracks 0..4, and 5 at life 0
      {L"ls_fortblock_small", 6}, {L"ls_press", 3},
      {L"ls_bubblewall", 1},      {L"ls_bubblewall_unbreakable", 1},
      {L"ls_forcefield", 1},      {L"ls_deathtrap", 1},
      {L"ls_lavadrop", 1},        {L"ls_lavadrop_generator", 4},
      {L"ls_fallingspike", 1},    {L"ls_fallrock", 1},
  };
  PidData sheet;
  ASSERT_NO_FATAL_FAILURE(ReadSampleSheet(sheet));
  for (const Row& r : rows) {
    SCOPED_TRACE(win32::WideToUtf8(r.name));
    const auto it = sheet.animations.find(r.name);
    ASSERT_NE(it, sheet.animations.end());
    ASSERT_EQ(it->second.layers.size(), 1u);
    EXPECT_EQ(it->second.layers[0].size(), r.frames);
    for (const PidFrame& f : it->second.layers[0]) EXPECT_TRUE(sheet.rects.count(f.id)) << f.id;
  }
}

}  // namespace
