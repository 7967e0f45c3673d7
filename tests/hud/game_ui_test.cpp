// The HUD's record, its per-update counters, the panel swap and slide, and safe reading of the
// item-row vectors that plug-ins write. Expected values are worked out from the HUD's rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"
#include "game/ui/game_ui.h"

namespace {

std::vector<std::wstring> g_sounds;
void RecordSound(const wchar_t* name) { g_sounds.emplace_back(name); }

TEST(PlayerStatusPanelRecord, Defaults) {
  const PlayerStatusPanel p;
  EXPECT_EQ(p.life, 50);
  EXPECT_EQ(p.maxLife, 50);
  EXPECT_EQ(p.meter, 50);
  EXPECT_EQ(p.maxMeter, 50);
  EXPECT_EQ(p.swapSlotA, -1);
  EXPECT_EQ(p.swapSlotB, -1);
  for (int i = 0; i < kSkillBarSlots; ++i) {
    const size_t k = static_cast<size_t>(i);
    EXPECT_EQ(p.skillIcon[k], -1);
    EXPECT_FLOAT_EQ(p.skillReady[k], 1.0f);
    EXPECT_FALSE(p.skillDisabled[k]);
    EXPECT_EQ(p.altSkillIcon[k], -1);
    EXPECT_FLOAT_EQ(p.altSkillReady[k], 1.0f);
  }
  EXPECT_TRUE(p.itemGainFrame.empty());  // filled only by the HUD's reset
  const PlayerStatusPanel r = GameUI::ResetPanel();
  EXPECT_EQ(r.itemGainFrame, std::vector<int32_t>(100, 29));
  EXPECT_EQ(r.itemLoseFrame, std::vector<int32_t>(100, 29));
  EXPECT_EQ(r.itemGainRestart, std::vector<bool>(100, false));
  EXPECT_EQ(r.itemLoseRestart, std::vector<bool>(100, false));
}

TEST(GameUiPanels, ServiceGivesOnlyPlayersZeroAndOne) {
  GameUI ui;
  EXPECT_EQ(GameUI::ServiceGetPlayerStatusPanel(&ui, 0), &ui.player1Panel);
  EXPECT_EQ(GameUI::ServiceGetPlayerStatusPanel(&ui, 1), &ui.player2Panel);
  EXPECT_EQ(GameUI::ServiceGetPlayerStatusPanel(&ui, 2), nullptr);
  EXPECT_EQ(GameUI::ServiceGetPlayerStatusPanel(&ui, -1), nullptr);
  EXPECT_EQ(GameUI::ServiceGetPlayerStatusPanel(nullptr, 0), nullptr);
}

TEST(GameUiPanels, SwapExchangesPlaysTheSoundAndSlidesInOverTenUpdates) {
  EngineServiceTable table{};
  table.PlaySoundByName = RecordSound;
  g_sounds.clear();
  GameUI ui;
  ui.Init(nullptr, nullptr, nullptr);
  ui.uiEntities.SetServices(&table);
  ui.hudVisible = true;
  ui.player1Panel.uiName = L"one";
  ui.player2Panel.uiName = L"two";
  ui.SwapPlayerStatus();
  EXPECT_EQ(ui.player1Panel.uiName, L"two");
  EXPECT_EQ(ui.player2Panel.uiName, L"one");
  EXPECT_EQ(g_sounds, std::vector<std::wstring>{L"BF_004_switchweapon"});

  ui.Update();  // the next frame: slide 100 -> 90
  ui.Draw(0.0f);
  EXPECT_FLOAT_EQ(ui.panelSlideX, -100.0f);
  ui.Draw(0.5f);
  EXPECT_FLOAT_EQ(ui.panelSlideX, -95.0f);
  for (int i = 1; i < 10; ++i) ui.Update();  // ten updates after the swap: slide 10 -> 0
  ui.Draw(1.0f);
  EXPECT_FLOAT_EQ(ui.panelSlideX, 0.0f);
  ui.Update();
  ui.Draw(0.0f);
  EXPECT_FLOAT_EQ(ui.panelSlideX, 0.0f);
  EXPECT_FLOAT_EQ(ui.slide, 0.0f);
}

TEST(GameUiPanels, HiddenHudDrawsNothingButStillUpdates) {
  GameUI ui;
  ui.Init(nullptr, nullptr, nullptr);
  ui.player1Panel.lifeBlink = 3;
  ui.SwapPlayerStatus();  // no service table: no sound, no crash
  ui.Update();
  ui.Draw(0.0f);
  EXPECT_EQ(ui.player2Panel.lifeBlink, 2);  // the counters run
  EXPECT_FLOAT_EQ(ui.slide, 90.0f);
  EXPECT_FLOAT_EQ(ui.panelSlideX, 0.0f);  // the draw did nothing at all
}

TEST(GameUiPanels, PlayerTwoIsPresentUnlessItsCharacterIsTheNullStandIn) {
  auto character = std::make_shared<Entity>();
  std::weak_ptr<Entity> player2 = character;
  GameUI ui;
  ui.Init(nullptr, nullptr, nullptr, &player2);
  struct Case {
    const wchar_t* type;
    bool present;
  };
  for (const Case& c : {Case{L"null", false}, Case{L"quote", true}, Case{L"null", false},
                        Case{L"curly", true}}) {
    character->load.name = c.type;
    ui.Update();
    EXPECT_EQ(ui.player2Present, c.present) << c.type;
  }
  character.reset();  // no character: the flag keeps its value
  ui.Update();
  EXPECT_TRUE(ui.player2Present);
}

TEST(GameUiPanels, BlinkCountersCountDownToZero) {
  GameUI ui;
  ui.player1Panel.lifeBlink = 2;
  ui.player1Panel.meterBlink = 30;
  ui.player2Panel.meterBlink = 1;
  ui.player2Panel.lifeBlink = -4;  // a plug-in's odd value is left alone
  ui.Update();
  ui.Update();
  ui.Update();
  EXPECT_EQ(ui.player1Panel.lifeBlink, 0);
  EXPECT_EQ(ui.player1Panel.meterBlink, 27);
  EXPECT_EQ(ui.player2Panel.meterBlink, 0);
  EXPECT_EQ(ui.player2Panel.lifeBlink, -4);
}

TEST(GameUiItemRow, RestartedAnimationsRunThroughTheirRows) {
  // Gain: rows 32, 42, 52, 62, 72 for six frames each; lose (gain at rest): 82 .. 122.
  PlayerStatusPanel p = GameUI::ResetPanel();
  p.itemRow = {3, -3};
  EXPECT_EQ(GameUI::ItemCellRow(p, 0, 3), 72);    // held, at rest
  EXPECT_EQ(GameUI::ItemCellRow(p, 1, -3), 122);  // empty place, at rest
  p.itemGainRestart[0] = true;
  p.itemLoseRestart[1] = true;
  const int gainRows[] = {32, 42, 52, 62, 72};
  const int loseRows[] = {82, 92, 102, 112, 122};
  for (int frame = 0; frame <= 30; ++frame) {
    GameUI::AdvanceItemRowFrames(p);
    const int stage = std::min(frame / 6, 4);
    EXPECT_EQ(GameUI::ItemCellRow(p, 0, 3), gainRows[stage]) << frame;
    EXPECT_EQ(GameUI::ItemCellRow(p, 1, -3), loseRows[stage]) << frame;
  }
  EXPECT_FALSE(p.itemGainRestart[0]);
  EXPECT_EQ(p.itemGainFrame[0], 29);
}

TEST(GameUiItemRow, VectorsOfOddSizesAreReadSafely) {
  PlayerStatusPanel p;  // never reset: all four vectors empty
  p.itemRow = {1, 0, 0, -2, 4};
  for (size_t cell = 0; cell < 3; ++cell) {
    EXPECT_EQ(GameUI::ItemCellRow(p, cell, 1), 72);  // a missing entry counts as at rest
    EXPECT_EQ(GameUI::ItemCellRow(p, cell, -1), 122);
  }
  p.itemGainRestart = {false, false, false, false, true};  // bits past the frame vector
  p.itemGainFrame = {5, -40};
  p.itemLoseRestart = {true};
  GameUI::AdvanceItemRowFrames(p);
  EXPECT_EQ(p.itemGainRestart[4], false);  // cleared, with no counter to restart
  EXPECT_EQ(p.itemGainFrame, (std::vector<int32_t>{6, -39}));
  EXPECT_EQ(GameUI::ItemCellRow(p, 1, 1), 32);  // a negative frame is clamped to 0
  EXPECT_EQ(GameUI::ItemCellRow(p, 0, 1), 42);
  EXPECT_FALSE(p.itemLoseRestart[0]);
}

TEST(GameUiBars, WidthsAreClampedToTheCell) {
  struct Case {
    int value, max, width;
  };
  const Case cases[] = {
      {25, 50, 34}, {50, 50, 68}, {0, 50, 0}, {60, 50, 68}, {-5, 50, 0},
      {5, 0, 68},  // a maximum below 1 counts as 1
      {2000000000, 2000000000, 68}, {1, 3, 22},
  };
  for (const Case& c : cases) EXPECT_EQ(GameUI::BarWidth(c.value, c.max), c.width) << c.value;
}

TEST(GameUiReset, EmptiesTheHudAndUnbindsTheBossBar) {
  GameUI ui;
  auto boss = std::make_shared<Entity>();
  boss->life = 10;
  ASSERT_TRUE(ui.bossLifeBar.SetTarget(boss, 5));
  ui.player1Panel.uiName = L"one";
  ui.player2Panel.life = 3;
  auto e = std::make_shared<Entity>();
  ui.uiEntityList.push_back(e);
  ui.Reset();
  EXPECT_FALSE(ui.bossLifeBar.Active());
  EXPECT_TRUE(ui.uiEntityList.empty());
  EXPECT_EQ(e->alive, 0);
  EXPECT_TRUE(ui.player1Panel.uiName.empty());
  EXPECT_EQ(ui.player2Panel.life, 50);
  EXPECT_EQ(ui.player1Panel.itemGainFrame.size(), 100u);
}

}  // namespace
