// The sample data Quote needs: every animation name its states and scripted actions can set is
// in the sample sheet (a missing one would ask the sheet's Yes/No box), and every sound it
// requests is in the sound table with its sound file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "platform/win32/text.h"
#include "quote_test_host.h"
#include "tests/sample_sheet.h"

namespace {

// Every name the code sets, found by running each state and scripted pose in both forms, both
// facings and every vertical facing.
std::set<std::wstring> CollectAnimationNames() {
  std::set<std::wstring> names;
  QuoteTestHost host;
  auto q = host.MakeQuote();
  auto target = std::make_shared<Entity>();
  q->target = target;
  auto add = [&] {
    if (!q->animation.empty()) names.insert(q->animation);
  };
  for (int fish : {0, 1}) {
    for (int direction : {0, 1}) {
      for (int look : {-1, 0, 1}) {
        q->fishForm = static_cast<uint8_t>(fish);
        q->direction = direction;
        q->lookDirection = look;
        for (EntityState* s : std::initializer_list<EntityState*>{
                 &q->stand, &q->move, &q->air, &q->faceToBack, &q->hurt}) {
          s->Step();
          add();
        }
        for (float vy : {-1.0f, 1.0f}) {
          q->vy = vy;
          q->air.Step();
          add();
        }
        for (int action : {2, 5}) {
          q->SetAction(action, direction);
          add();
        }
        q->SetAction(204, look);
        add();
        for (int action : {4, 5, 6, 7}) {
          q->SetAction(action, direction);
          q->Update();
          add();
        }
        for (float above : {0.0f, 20.0f}) {
          target->y = q->y - above;
          q->SetAction(9, direction);
          q->Update();
          add();
        }
        q->SetAction(0, direction);
      }
    }
  }
  std::wstring sheet, animation;
  int frame = 0;
  std::set<int> hidden;
  q->GetSaveSlotPicture(sheet, animation, frame, hidden);
  names.insert(animation);
  names.insert(BF_PeAirTankBubble().animation);
  return names;
}

std::string SourceFile(const std::string& relative) {
  const char* root = std::getenv("TAZZO_SOURCE_DIR");
  return root == nullptr ? std::string() : std::string(root) + "/" + relative;
}

}  // namespace

TEST(QuoteData, SampleSheetHoldsEveryAnimationName) {
  PidData sheet;
  ASSERT_NO_FATAL_FAILURE(ReadSampleSheet(sheet));
  const std::set<std::wstring> names = CollectAnimationNames();
  // Six stand, move and jump names, two back names, the fish form's six stand and six swim names,
  // two back and two hurt names, and the bubble.
  EXPECT_EQ(names.size(), 37u);
  for (const std::wstring& name : names) {
    auto it = sheet.animations.find(name);
    ASSERT_NE(it, sheet.animations.end()) << win32::WideToUtf8(name);
    for (const auto& layer : it->second.layers) {
      EXPECT_FALSE(layer.empty()) << win32::WideToUtf8(name);
      for (const PidFrame& f : layer) EXPECT_TRUE(sheet.rects.count(f.id)) << win32::WideToUtf8(name);
    }
  }
  // The splash Quote's water state spawns draws from the same sheet.
  EXPECT_TRUE(sheet.animations.count(L"pe_splash"));
  // The walk shows four images (the step sound plays on images 1 and 3).
  EXPECT_EQ(sheet.animations.at(L"mc_quote_move_r").layers[0].size(), 4u);
}

TEST(QuoteData, SoundTableNamesEverySoundWithItsFile) {
  std::set<std::wstring> sounds;
  {
    QuoteTestHost host;
    auto q = host.MakeQuote();
    QuoteTestHost::Frame(*q, 0);
    QuoteTestHost::Frame(*q, 0x40);                  // jump
    q->collision.blockedBottom = 0;
    q->collision.blockedTop = 1;
    QuoteTestHost::Frame(*q, 0);                     // head bump
    q->collision.blockedBottom = 1;
    q->collision.blockedTop = 0;
    for (int image : {0, 1}) {                       // land, step
      q->frame = image;
      QuoteTestHost::Frame(*q, 0x8);
    }
    q->Command(L"jump_to_water", 1);
    q->Command(L"normal", 1);
    q->Command(L"transform_fish", 0);
    q->collision.inWater = 1;
    QuoteTestHost::Frame(*q, 0);
    QuoteTestHost::Frame(*q, 0x40);                  // fish stroke
    auto exp = std::make_shared<Entity>();
    exp->load.name = L"BF_exp";
    q->OnCollect(exp);
    auto heart = std::make_shared<Entity>();
    heart->load.name = L"BF_heart";
    q->OnCollect(heart);
    int dealt = 0;
    q->TakeDamage(std::weak_ptr<Entity>(), 1, 0.0f, false, 0, 0.0f, 0.0f, dealt);
    q->invincible.counter = 0;
    q->TakeDamage(std::weak_ptr<Entity>(), 100, 0.0f, false, 0, 0.0f, 0.0f, dealt);
    sounds.insert(host.sounds.begin(), host.sounds.end());
  }
  EXPECT_EQ(sounds.size(), 9u);
  std::ifstream in(SourceFile("data/soundTable.lua"));
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  for (const std::wstring& wide : sounds) {
    const std::string name = win32::WideToUtf8(wide);
    const std::string row = "AddSoundTable(\"" + name + "\", \"" + name + "\")";
    EXPECT_NE(text.str().find(row), std::string::npos) << name;
    const bool hasFile = std::filesystem::exists(SourceFile("data/wav/" + name + ".pxt")) ||
                         std::filesystem::exists(SourceFile("data/wav/" + name + ".wav"));
    EXPECT_TRUE(hasFile) << name;
  }
}
