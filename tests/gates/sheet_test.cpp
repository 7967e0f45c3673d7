// Every picture the gates, triggers, movers and containers show is in the sample sheet, with the pictures
// their code selects.
#include <gtest/gtest.h>

#include "tests/sample_sheet.h"

namespace {

TEST(GatesSheet, HoldsEveryAnimationWithItsPictures) {
  struct Row {
    const wchar_t* name;
    size_t frames;
  };
  const Row rows[] = {
      {L"ls_largedoor_closed", 1},   {L"ls_largedoor_opening", 13},  // opened at picture 12
      {L"ls_largedoor_opened", 1},   {L"ls_fireplace", 1},
      {L"ls_torch", 1},              {L"ls_helicopter_stand_l", 1},
      {L"ls_helicopter_stand_r", 1}, {L"ls_helicopter_fly_l", 1},
      {L"ls_helicopter_fly_r", 1},   {L"pushcart_stand_l", 1},
      {L"pushcart_stand_r", 1},      {L"pushcart_move_l", 1},
      {L"pushcart_move_r", 1},       {L"ls_bubble_catcher", 1},
      {L"ls_bubble_catcher_toroko_l", 1}, {L"ls_bubble_catcher_toroko_r", 1},
      {L"ls_bubble_catcher_jack_l", 1},   {L"ls_bubble_catcher_jack_r", 1},
      {L"ls_bubble_catcher_santa_l", 1},  {L"ls_bubble_catcher_santa_r", 1},
      {L"ls_fishfeed", 2},  // full and empty
      {L"am_fishhook_90", 1},
      {L"ls_cage", 1},      {L"ls_fishtank", 1},
  };
  PidData sheet;
  ASSERT_NO_FATAL_FAILURE(ReadSampleSheet(sheet));
  for (const Row& r : rows) {
    SCOPED_TRACE(win32::WideToUtf8(r.name));
    const auto it = sheet.animations.find(r.name);
    ASSERT_NE(it, sheet.animations.end());
    ASSERT_GE(it->second.layers.size(), 1u);
    EXPECT_EQ(it->second.layers[0].size(), r.frames);
    for (const PidFrame& f : it->second.layers[0]) EXPECT_TRUE(sheet.rects.count(f.id)) << f.id;
  }
  // The opening door advances by itself: its pictures have a duration.
  EXPECT_GT(sheet.animations.at(L"ls_largedoor_opening").Speed, 0);
}

}  // namespace
