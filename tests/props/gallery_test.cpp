// The props gallery stepped for 600 frames: every picture a prop shows is in its sheet (the sample
// "BF_BrackenfellMod", "light" or "BF_Credit"), with the frames the prop selects; every class of the props
// steps 600 frames on the editor canvas's slots and on the sparse preview table, with the
// commands scripts send them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/world/pid_data.h"
#include "entity/objects/disco_lights.h"
#include "entity/objects/teleporter_large.h"
#include "tests/props/props_world.h"
#include "tests/sample_sheet.h"

namespace {

// A sheet of the sample data folder by name.
void ReadDataSheet(const std::string& name, PidData& sheet) {
  const char* root = std::getenv("TAZZO_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  std::ifstream in(std::string(root) + "/data/pid/" + name + ".pid.xml");
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  sheet.ParseXml(win32::Utf8ToWide(text.str()));
}

class Gallery : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ReadGallery(gallery_));
    ASSERT_NO_FATAL_FAILURE(ReadSampleSheet(props_));
    ASSERT_NO_FATAL_FAILURE(ReadDataSheet("light", lights_));
    ASSERT_NO_FATAL_FAILURE(ReadDataSheet("BF_Credit", credits_));
  }

  // Every shown entity's picture exists; a prop that sets its frame itself stays within it.
  void ExpectPicturesExist(PropsWorld& world, int frame) {
    EntityLayer& l = world.Layer();
    for (const auto* list : {&l.objects, &l.enemies, &l.effects}) {
      for (const auto& e : *list) {
        if (!e->alive || e->sheet.empty() || e->animation.empty()) continue;
        const PidData* sheet = e->sheet == L"light"               ? &lights_
                               : e->sheet == L"BF_Credit"         ? &credits_
                               : e->sheet == L"BF_BrackenfellMod" ? &props_
                                                                  : nullptr;
        ASSERT_NE(sheet, nullptr) << win32::WideToUtf8(e->load.name + L" " + e->sheet);
        auto it = sheet->animations.find(e->animation);
        ASSERT_NE(it, sheet->animations.end())
            << win32::WideToUtf8(e->load.name + L" " + e->animation) << " at frame " << frame;
        if (it->second.Speed == 0 && e->frame != 0) {
          EXPECT_LT(size_t(e->frame), it->second.FrameCount())
              << win32::WideToUtf8(e->animation) << " at frame " << frame;
        }
      }
    }
  }

  GalleryMap gallery_;
  PidData props_;
  PidData lights_;
  PidData credits_;
};

TEST_F(Gallery, SixHundredFramesShowOnlyPicturesOfTheSheets) {
  PropsWorld world(gallery_.rows);
  win32::CrtSrand(1);
  std::set<std::wstring> keys;
  for (const Placement& p : gallery_.placements) {
    ASSERT_TRUE(world.PlaceRecord(p)) << win32::WideToUtf8(p.key);
    keys.insert(p.key);
  }
  EXPECT_EQ(keys.size(), 68u);
  // The large teleporter's heads and the tables get their looks in turn.
  for (const auto& e : world.Layer().objects) {
    if (e->load.name == L"BF_teleporter_large_head") e->Command(e->direction ? L"special" : L"empty", 0);
    if (e->load.name == L"BF_table") e->Command(L"noodle_stacked_eat_up", 0);
  }
  for (int frame = 1; frame <= 600; ++frame) {
    world.Step();
    ASSERT_NO_FATAL_FAILURE(ExpectPicturesExist(world, frame));
  }
  // Doors placed with "lr" are not drawn; the "simpAni" sign shows the bed.
  int hiddenDoors = 0, simpAni = 0;
  for (const auto& e : world.Layer().objects) {
    if (e->load.name.starts_with(L"BF_door") && e->load.flags[kFlagLr]) {
      EXPECT_EQ(e->sheet, L"");
      ++hiddenDoors;
    }
    if (e->load.flags[kFlagSimpAni]) {
      EXPECT_EQ(e->animation, L"ls_bed");
      ++simpAni;
    }
  }
  EXPECT_EQ(hiddenDoors, 5);
  EXPECT_EQ(simpAni, 1);
  EXPECT_EQ(world.LoopsRunning().size(), 3u);  // the head in "special", two stream noises
}

TEST_F(Gallery, EveryClassStepsOnTheEditorsTables) {
  for (bool canvas : {true, false}) {
    SCOPED_TRACE(canvas ? "canvas slots" : "sparse preview table");
    PropsWorld world(gallery_.rows);
    if (canvas) {
      world.UseCanvasTable();
    } else {
      world.UsePreviewTable();
    }
    for (const Placement& p : gallery_.placements) ASSERT_TRUE(world.PlaceRecord(p));
    for (const auto& e : world.Layer().objects) {
      e->Command(L"special", 0);
      e->Command(L"saved", 0);
      e->Command(L"light_on", 0);
      e->Command(L"hide_bulb", 0);
    }
    world.Run(300);
    for (const auto& e : world.Layer().objects) {
      e->SetAction(1, 0);
      e->SetAction(0, 1);
    }
    world.Run(300);
    // Every placement is still there but the locks, which fade out once opened.
    size_t locks = 0;
    for (const Placement& p : gallery_.placements) locks += std::wstring(p.key) == L"BF_lock";
    EXPECT_EQ(locks, 2u);
    EXPECT_EQ(world.Layer().objects.size(), gallery_.placements.size() - locks);
    EXPECT_LT(world.LiveCount(), 1000u);
    EXPECT_LE(world.LoopsRunning().size(), canvas ? 4u : 0u);
  }
}

}  // namespace
