// Kanpa's sample data: every animation name his code sets is in the sample sheet with frames on
// its cells, and every sound he and his skills request is in the sound table with its file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "kanpa_test_host.h"
#include "platform/win32/text.h"
#include "test_fish.h"
#include "tests/sample_sheet.h"

namespace {

std::string SourceFile(const std::string& relative) {
  const char* root = std::getenv("TAZZO_SOURCE_DIR");
  return root == nullptr ? std::string() : std::string(root) + "/" + relative;
}

// Runs Kanpa through his scripted poses, his cast and steering, a catch with a good press, the
// grappling hook's hold and rope jump, the stomp at each level, a hit, a death and a crystal;
// collects the animation names set and the sounds requested.
void Exercise(std::set<std::wstring>& names, std::set<std::wstring>& sounds) {
  for (int facing : {0, 1}) {
    for (int action = 0; action <= 12; ++action) {
      KanpaTestHost host;
      auto k = host.MakeKanpa();
      k->SetAction(action, facing);
      names.insert(k->animation);
      KanpaTestHost::Frame(*k, 0);
      names.insert(k->animation);
      sounds.insert(host.sounds.begin(), host.sounds.end());
    }
    for (int look : {-1, 0, 1}) {
      KanpaTestHost host;
      auto k = host.MakeKanpa();
      k->direction = facing;
      k->lookDirection = look;
      k->SetJumpAnimation(0);
      names.insert(k->animation);
    }
  }
  {
    KanpaTestHost host;
    auto k = host.MakeKanpa();
    KanpaTestHost::Frame(*k, 0x4000);
    names.insert(k->animation);
    auto hook = host.SpawnedOf<BF_KanpaFishingBlade>().at(0);
    names.insert(hook->animation);
    for (uint32_t keys : {0x1u, 0x2u, 0x4u, 0x8u, 0x5u, 0x9u, 0x6u, 0xAu}) {
      k->inputBits = keys;
      hook->collision.inWater = 1;
      hook->Update();
      names.insert(hook->animation);
    }
    auto fish = std::make_shared<TestFish>();
    fish->x = hook->x;
    fish->y = hook->y;
    int d = 0, a = 0;
    float angle = 0.0f, b = 0.0f, c = 0.0f;
    bool flag = false;
    hook->GetAttack(fish, d, angle, flag, a, b, c);
    auto bar = host.SpawnedOf<BF_KanpaFishingBladeHitbox>().at(0);
    bar->cursor = bar->windowStart;
    bar->cursorSpeed = 0.0f;
    k->inputBits = 0x40;
    bar->Update();
    hook->collision.inWater = 1;
    hook->Update();
    sounds.insert(host.sounds.begin(), host.sounds.end());
  }
  for (int moveMode : {0, 1}) {
    KanpaTestHost host;
    auto k = host.MakeKanpa();
    k->moveMode = moveMode;
    k->Command(L"grappling_hook", moveMode);
    KanpaTestHost::Frame(*k, 0x8000);
    names.insert(k->animation);
    auto hook = host.SpawnedOf<BF_KanpaGrapplingHookBlade>().at(0);
    names.insert(hook->animation);
    hook->collision.blockedTop = 1;
    hook->Update();
    k->heldBits = 0;
    k->y = hook->y + 60.0f;
    k->collision.blockedBottom = 0;
    KanpaTestHost::Frame(*k, 0x40);
    sounds.insert(host.sounds.begin(), host.sounds.end());
  }
  for (int meter : {0, 5, 10}) {
    KanpaTestHost host;
    auto k = host.MakeKanpa();
    k->meter = meter;
    BF_KanpaStepOnBlade plate(k, [](Entity&) { return false; });
    names.insert(plate.animation);
    plate.Update();
    names.insert(plate.animation);
  }
  {
    KanpaTestHost host;
    auto k = host.MakeKanpa();
    auto plate = std::make_shared<BF_KanpaStepOnBlade>(k, [](Entity&) { return false; });
    plate->services = &host.table;
    plate->OnHitAt(k, 0.0f, 0.0f, 0);
    k->meter = 4;
    auto crystal = ExpCrystal(1);
    k->OnCollect(crystal);
    auto heart = std::make_shared<Entity>();
    heart->load.name = L"BF_heart";
    k->OnCollect(heart);
    int dealt = 0;
    k->TakeDamage({}, 1, 0.0f, false, 0, 0.0f, 0.0f, dealt);
    host.MakeKanpa()->TakeDamage({}, 5, 0.0f, false, 0, 0.0f, 0.0f, dealt);
    sounds.insert(host.sounds.begin(), host.sounds.end());
  }
  names.erase(L"");
}

}  // namespace

TEST(KanpaData, SampleSheetAndSoundTableHoldEveryName) {
  std::set<std::wstring> names, sounds;
  Exercise(names, sounds);
  // Stand (4), move (2), jump (6), back, sit, push, lie, down, cheer and hooked (2 each), the
  // hook-throwing pose, eight hook angles and three stomp levels.
  EXPECT_EQ(names.size(), 38u);
  PidData sheet;
  ASSERT_NO_FATAL_FAILURE(ReadSampleSheet(sheet));
  for (const std::wstring& name : names) {
    auto it = sheet.animations.find(name);
    ASSERT_NE(it, sheet.animations.end()) << win32::WideToUtf8(name);
    for (const auto& layer : it->second.layers) {
      EXPECT_FALSE(layer.empty()) << win32::WideToUtf8(name);
      for (const PidFrame& f : layer) EXPECT_TRUE(sheet.rects.count(f.id)) << win32::WideToUtf8(name);
    }
  }
  // The seated pose shows its second image while fishing; the cut-scene pose several.
  EXPECT_GE(sheet.animations.at(L"mc_kanpa_sit_r").layers[0].size(), 2u);
  EXPECT_GE(sheet.animations.at(L"mc_kanpa_hookani").layers[0].size(), 2u);

  std::ifstream in(SourceFile("data/soundTable.lua"));
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  for (const wchar_t* expected :
       {L"BF_050_tolvane_squeak", L"BF_017_quote_die", L"BF_027_level_up", L"BF_014_get_xp",
        L"BF_020_health_refill", L"BF_018_menu_select", L"BF_012_block_destroy", L"jumpNormal",
        L"BF_031_shot_bounce", L"BF_070_expl_small"}) {
    EXPECT_TRUE(sounds.count(expected)) << win32::WideToUtf8(expected);
  }
  for (const std::wstring& wide : sounds) {
    const std::string name = win32::WideToUtf8(wide);
    const std::string row = "AddSoundTable(\"" + name + "\", \"" + name + "\")";
    EXPECT_NE(text.str().find(row), std::string::npos) << name;
    const bool hasFile = std::filesystem::exists(SourceFile("data/wav/" + name + ".pxt")) ||
                         std::filesystem::exists(SourceFile("data/wav/" + name + ".wav"));
    EXPECT_TRUE(hasFile) << name;
  }
}
