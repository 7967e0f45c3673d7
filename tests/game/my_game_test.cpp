// The running game: the order of a frame's steps and draws, held worlds, stage starts, resets and
// the sub-instances' service words.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "game/input/game_config.h"
#include "game/stage/stage_settings.h"
#include "platform/win32/text.h"
#include "game_fixture.h"

namespace game_test {
namespace {

using Steps = std::vector<std::string>;

const Steps kFullUpdate = {
    "ItemSystem::Update", "EventRunner::Step",   "GameMsgbox::Update",
    "StageDrawer::Step",  "Camera::Update",      "MyGame::StepWorld",
    "MyGame::CheckPlayerTriggers", "DamageNumbers::Update", "GameUI::Update",
    "ScreenFade::Step",   "ScreenFlash::Step",   "MyGame::UpdatePartners"};

struct UpdateCase {
  const char* name;
  bool itemScreenOpen, overviewOpen, frozen, eventQueued, timerRuns;
  Steps expected;
};

TEST_F(GameFixture, UpdateRunsItsStepsInOrderAndHoldsTheWorld) {
  const UpdateCase cases[] = {
      {"plain", false, false, false, false, false, kFullUpdate},
      {"timer runs", false, false, false, false, true,
       {"ItemSystem::Update", "EventRunner::Step", "GameMsgbox::Update", "StageDrawer::Step",
        "Camera::Update", "MyGame::StepWorld", "MyGame::CheckPlayerTriggers",
        "DamageNumbers::Update", "PlayTimer::Count", "GameUI::Update", "ScreenFade::Step",
        "ScreenFlash::Step", "MyGame::UpdatePartners"}},
      // An item screen holds the world; runner and message box still run.
      {"item screen", true, false, false, false, true,
       {"ItemSystem::Update", "EventRunner::Step", "GameMsgbox::Update", "GameUI::Update",
        "ScreenFade::Step", "ScreenFlash::Step", "MyGame::UpdatePartners"}},
      // The overview stops the item system, the runner and the message box as well.
      {"overview", false, true, false, false, true,
       {"GameUI::Update", "ScreenFade::Step", "ScreenFlash::Step", "MyGame::UpdatePartners"}},
      {"frozen", false, false, true, false, false,
       {"ItemSystem::Update", "EventRunner::Step", "GameMsgbox::Update", "GameUI::Update",
        "ScreenFade::Step", "ScreenFlash::Step", "MyGame::UpdatePartners"}},
      // Two events: the runner ends one, the other stays queued (no HUD, no timer).
      {"event queued", false, false, false, true, true,
       {"ItemSystem::Update", "EventRunner::Step", "GameMsgbox::Update", "StageDrawer::Step",
        "Camera::Update", "MyGame::StepWorld", "MyGame::CheckPlayerTriggers",
        "DamageNumbers::Update", "ScreenFade::Step", "ScreenFlash::Step",
        "MyGame::UpdatePartners"}},
  };
  for (const UpdateCase& c : cases) {
    SCOPED_TRACE(c.name);
    Steps log;
    game->callLog = &log;
    game->items.open = c.itemScreenOpen;
    game->mapSystem.open = c.overviewOpen;
    game->events.Clear();
    game->events.freezeWorld = c.frozen;
    if (c.eventQueued) {
      game->events.QueueEvent(L"first", L"tBoot");
      game->events.QueueEvent(L"second", L"tBoot");
    }
    game->playTimer.stopped = !c.timerRuns;
    const int frames = game->playTimer.count;
    game->Update();
    EXPECT_EQ(log, c.expected);
    EXPECT_EQ(game->playTimer.count, c.timerRuns && !c.eventQueued && !c.itemScreenOpen &&
                                              !c.overviewOpen && !c.frozen
                                          ? frames + 1
                                          : frames);
  }
}

TEST_F(GameFixture, DrawRunsItsStepsInOrderAndAHeldWorldKeepsItsFraction) {
  Steps log;
  game->callLog = &log;
  game->Draw(0.25f);
  const Steps expected = {"Interpolate",     "Camera",          "StageDrawer::Draw",
                          "DamageNumbers::Draw", "SaveSlotPreview::Update",
                          "ScreenFade::Draw", "DrawLevel1",
                          "RoomNameBanner",  "PlayTimer::Draw", "GameUI::Draw",
                          "ItemSystem::Draw", "MapSystem::Draw", "GameMsgbox::Draw"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(game->drawFraction, 0.25f);

  // Frozen by a script: the world keeps the last fraction; HUD and banner are not drawn.
  log.clear();
  game->events.freezeWorld = true;
  game->Draw(0.75f);
  EXPECT_EQ(game->drawFraction, 0.25f);
  EXPECT_EQ(std::count(log.begin(), log.end(), "GameUI::Draw"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "RoomNameBanner"), 0);

  // The overview: neither the item screens nor the message box are drawn.
  log.clear();
  game->events.freezeWorld = false;
  game->mapSystem.open = true;
  game->Draw(0.5f);
  EXPECT_EQ(std::count(log.begin(), log.end(), "GameMsgbox::Draw"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "ItemSystem::Draw"), 0);
  EXPECT_EQ(log.back(), "MapSystem::Draw");
}

TEST_F(GameFixture, RoomNameBannerFadesInHoldsAndFadesOutByDrawnFrames) {
  RoomNameBanner& b = game->banner;
  b.fadingIn = true;
  struct Mark {
    int draws;  // drawn frames so far
    int alpha;
    bool fadingIn, holding, fadingOut;
  };
  // Step 2: 255 is reached on draw 128 and found on draw 129, which starts the hold; 180 held
  // frames later the fade-out starts; 128 frames later the alpha is 0, and the next draw ends it.
  const Mark marks[] = {{1, 2, true, false, false},     {127, 254, true, false, false},
                        {128, 255, true, false, false}, {129, 255, false, true, false},
                        {308, 255, false, true, false}, {309, 255, false, false, true},
                        {310, 253, false, false, true}, {437, 0, false, false, true},
                        {438, 0, false, false, false}};
  int draws = 0;
  for (const Mark& m : marks) {
    while (draws < m.draws) {
      game->Draw(1.0f);
      ++draws;
    }
    EXPECT_EQ(b.alpha, m.alpha) << m.draws;
    EXPECT_EQ(b.fadingIn, m.fadingIn) << m.draws;
    EXPECT_EQ(b.holding, m.holding) << m.draws;
    EXPECT_EQ(b.fadingOut, m.fadingOut) << m.draws;
  }
  // A frozen world does not count.
  b.fadingIn = true;
  game->events.freezeWorld = 1;
  game->Draw(1.0f);
  EXPECT_EQ(b.alpha, 0);
}

TEST_F(GameFixture, PlayTimerCountsFromTheFrameCountBeforeCounting) {
  struct Case {
    int frames, minutes, seconds, tenths;
  };
  const Case cases[] = {{0, 0, 0, 0}, {6, 0, 0, 1}, {59, 0, 0, 9}, {60, 0, 1, 0},
                        {3599, 0, 59, 9}, {3600, 1, 0, 0}, {36061, 10, 1, 0}};
  for (const Case& c : cases) {
    game->playTimer.count = c.frames;
    game->playTimer.Count();
    EXPECT_EQ(game->playTimer.minutes, c.minutes) << c.frames;
    EXPECT_EQ(game->playTimer.seconds, c.seconds) << c.frames;
    EXPECT_EQ(game->playTimer.tenths, c.tenths) << c.frames;
    EXPECT_EQ(game->playTimer.count, c.frames + 1);
  }
}

TEST_F(GameFixture, StageStartBuildsThePlayersFromTheSettings) {
  game->StartStage(L"Plain");
  EXPECT_EQ(game->stageName, L"Plain");
  auto p1 = game->player1.lock();
  auto p2 = game->player2.lock();
  auto k1 = game->player1Input.lock();
  auto k2 = game->player2Input.lock();
  ASSERT_TRUE(p1 && p2 && k1 && k2);
  EXPECT_EQ(p1->load.name, L"hero");
  EXPECT_EQ(p1->x, 8.0f);  // tile (0, 0): its centre
  EXPECT_EQ(p1->y, 8.0f);
  EXPECT_EQ(p1->direction, 1);
  EXPECT_EQ(p1->globalId, L"g1");
  EXPECT_EQ(game->globalEntities.at(L"g1").lock(), p1);
  EXPECT_EQ(p2->x, 56.0f);
  EXPECT_EQ(p2->y, 40.0f);
  EXPECT_EQ(p2->hidden, 1);
  EXPECT_EQ(k2->x, 56.0f);  // player 2's keyboard entity stands with player 2
  EXPECT_EQ(k2->hidden, 0);
  EXPECT_EQ(p1->services, &game->services);
  EXPECT_EQ(p1->spawned, 1);
  // Player list order: both characters, then both keyboard entities; ok consumed.
  ASSERT_EQ(game->playerList.size(), 4u);
  EXPECT_EQ(game->playerList[0], p1);
  EXPECT_EQ(game->playerList[1], p2);
  EXPECT_EQ(game->playerList[2], k1);
  EXPECT_EQ(game->playerList[3], k2);
  for (const auto& e : game->playerList) EXPECT_EQ(e->heldBits & 0x10u, 0x10u);
  // "startEvent" queues with the trigger kind "tBoot"; "fadeLight" false leaves it dark.
  ASSERT_EQ(game->events.queue.size(), 1u);
  EXPECT_EQ(game->events.queue[0].name, L"Begin");
  EXPECT_EQ(game->events.queue[0].trigger, L"tBoot");
  EXPECT_FALSE(game->fade.shown);

  // Starting again removes the previous players before new ones are made.
  game->StartStage(L"Plain");
  EXPECT_EQ(p1->alive, 0);
  EXPECT_EQ(k1->alive, 0);
  EXPECT_NE(game->player1.lock(), p1);
  EXPECT_EQ(game->playerList.size(), 4u);
}

TEST_F(GameFixture, StageFailuresKeepTheWorldAndSaySo) {
  game->StartStage(L"Plain");
  auto p1 = game->player1.lock();
  boxes.Clear();
  game->StartStage(L"Nowhere");
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, L"配置文件找不到Nowhere元素");
  EXPECT_EQ(boxes.Boxes()[0].caption, L"读取配置文件设置失败");
  std::filesystem::remove("data/setting.xml");
  game->StartStage(L"Plain");
  ASSERT_EQ(boxes.Count(), 2u);
  // A missing file is named with its reason.
  EXPECT_EQ(boxes.Boxes()[1].text,
            L"无法读取setting.xml文件：./data/setting.xml: No such file or directory");
  EXPECT_EQ(boxes.Boxes()[1].caption, L"载入配置文件失败");
  // A file that is not XML: its reason, not a missing stage.
  std::ofstream("data/setting.xml") << "<Plain map=\"room\"/>\n<Title map=\"";
  game->StartStage(L"Plain");
  ASSERT_EQ(boxes.Count(), 3u);
  EXPECT_EQ(boxes.Boxes()[2].text.rfind(L"无法读取setting.xml文件：line 2: XML_ERROR_", 0), 0u);
  EXPECT_EQ(boxes.Boxes()[2].caption, L"载入配置文件失败");
  // A stage that needs its map, whose map does not load (this one names none): the loader's box.
  std::ofstream("data/setting.xml") << kFixtureStages;
  EXPECT_FALSE(game->StartStage(L"Plain", StageMap::Required));
  ASSERT_EQ(boxes.Count(), 4u);
  EXPECT_EQ(boxes.Boxes()[3].text.rfind(L"地图文件./data/map/.pxm无法载入或丢失", 0), 0u);
  // No failure reset the instance.
  EXPECT_EQ(game->player1.lock(), p1);
  EXPECT_EQ(p1->alive, 1);
  EXPECT_EQ(game->stageName, L"Plain");
}

TEST(StageSettings, AttributesAndDefaults) {
  StageSettings s;
  ASSERT_EQ(ParseStageSettings(kFixtureStages, L"Bare", &s), StageReadResult::Ok);
  EXPECT_TRUE(s.map.empty());
  EXPECT_FALSE(s.startEvent);
  EXPECT_FALSE(s.fadeLight);
  EXPECT_TRUE(s.players[0].character.empty());
  EXPECT_EQ(s.players[1].x, 0);
  EXPECT_FALSE(s.players[1].hide);
  // Exact, case-sensitive element names; the first match wins.
  EXPECT_EQ(ParseStageSettings(kFixtureStages, L"bare", &s), StageReadResult::StageMissing);
  EXPECT_EQ(ParseStageSettings("<A map=\"one\"/><A map=\"two\"/>", L"A", &s),
            StageReadResult::Ok);
  EXPECT_EQ(s.map, L"one");
  // Text that is not XML (cut, zeroed) is damage, with the parser's line and error.
  std::string error;
  EXPECT_EQ(ParseStageSettings("<A map=\"one\"/>\n<B map=\"", L"A", &s, &error),
            StageReadResult::FileDamaged);
  EXPECT_EQ(error.rfind("line 2: XML_ERROR_", 0), 0u) << error;
  EXPECT_EQ(ParseStageSettings(std::string(64, '\0'), L"A", &s, &error),
            StageReadResult::FileDamaged);
  EXPECT_EQ(error, "XML_ERROR_EMPTY_DOCUMENT");
  EXPECT_EQ(ReadStageSettings(L"/nonexistent/setting.xml", L"A", &s),
            StageReadResult::FileUnreadable);
  EXPECT_EQ(CheckStageSettingsFile(L"/nonexistent/setting.xml"), StageReadResult::FileUnreadable);
}

// The check the normal game makes at its start: the file reads, is XML and holds every stage
// asked for; the first one missing is named, and each failure's box says why.
TEST_F(GameFixture, StageFileCheckNamesTheFirstMissingStageOrTheReason) {
  struct Case {
    const char* what;
    const char* text;  // setting.xml ("": none)
    StageReadResult result;
    const wchar_t* missing;
    const wchar_t* box;  // the start of its box ("": no box)
  };
  const Case cases[] = {
      {"all stages", "<B/><A map=\"x\"/><C/>", StageReadResult::Ok, L"", L""},
      {"no stage at all", "<!-- nothing -->", StageReadResult::StageMissing, L"A",
       L"配置文件找不到A元素"},
      {"the second missing", "<A/><Other/>", StageReadResult::StageMissing, L"B",
       L"配置文件找不到B元素"},
      {"not XML", "<A/><B", StageReadResult::FileDamaged, L"", L"无法读取setting.xml文件：line 1: "},
      {"no file", "", StageReadResult::FileUnreadable, L"",
       L"无法读取setting.xml文件：./data/setting.xml: No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove("data/setting.xml");
    if (*c.text != '\0') std::ofstream("data/setting.xml") << c.text;
    std::wstring missing;
    std::string error;
    const StageReadResult read =
        CheckStageSettingsFile(kSettingFileName, {L"A", L"B"}, &missing, &error);
    EXPECT_EQ(read, c.result);
    EXPECT_EQ(missing, c.missing);
    if (read == StageReadResult::Ok) continue;
    const StageFailureBox box = DescribeStageFailure(read, missing, error);
    EXPECT_EQ(box.text.rfind(c.box, 0), 0u) << win32::WideToUtf8(box.text);
  }
}

TEST_F(GameFixture, MapTestPlacesPlayerOneAndANullPlayerTwo) {
  playerCount = 2;
  // A map that does not load starts nothing: its box, and no player is made.
  EXPECT_FALSE(game->StartMapTest(L"no_such_map", L"hero", 3, 4));
  EXPECT_EQ(game->player1.lock(), nullptr);
  EXPECT_EQ(playerCount, 2);
  std::filesystem::create_directories("data/map");
  ASSERT_EQ(PackedXmlFile::Write(L"./data/map/room.pxm",
                                 L"<Pxm MapName=\"Room\" MapW=\"8\" MapH=\"8\"><Layer "
                                 L"Visiable=\"true\" Name=\"main\" LayerType=\"0\" "
                                 L"Order=\"100\"/></Pxm>"),
            PackedStatus::Ok);
  std::ofstream("data/map/room.lua") << "function Arrive() end\n";
  ASSERT_TRUE(game->StartMapTest(L"room", L"hero", 3, 4));
  auto p1 = game->player1.lock();
  auto p2 = game->player2.lock();
  ASSERT_TRUE(p1 && p2);
  EXPECT_EQ(p1->load.name, L"hero");
  EXPECT_EQ(p2->load.name, L"null");
  EXPECT_EQ(p1->x, 56.0f);
  EXPECT_EQ(p1->y, 72.0f);
  EXPECT_EQ(p2->x, 56.0f);
  EXPECT_EQ(playerCount, 1);
  EXPECT_EQ(game->globalEntities.at(L"player1").lock(), p1);
  EXPECT_EQ(game->globalEntities.at(L"player2").lock(), p2);
  EXPECT_TRUE(p1->globalId.empty());
  ASSERT_EQ(game->playerList.size(), 2u);
  // Player 2 counts as absent.
  EXPECT_EQ(game->services.GetPlayerIndex(game->services.GameContext, p2), 1);
}

TEST_F(GameFixture, ResetEmptiesFlagsButKeepsSkipFlags) {
  game->StartStage(L"Plain");
  game->flags.insert(L"door");
  game->skipFlags.insert(L"intro_seen");
  game->damageNumbers.Add(5, 0, 0, 0, {});
  int reloads = 0;
  game->loadConfig = [&reloads] { ++reloads; };
  game->Reset();
  EXPECT_TRUE(game->flags.empty());
  EXPECT_EQ(game->skipFlags.count(L"intro_seen"), 1u);
  EXPECT_TRUE(game->playerList.empty());
  EXPECT_TRUE(game->globalEntities.empty());
  EXPECT_TRUE(game->player1.expired());
  EXPECT_TRUE(game->damageNumbers.first.empty());
  EXPECT_FALSE(game->fade.shown);
  EXPECT_EQ(reloads, 1);
}

TEST_F(GameFixture, ContextWordsAndSubInstances) {
  const EngineServiceTable& s = game->services;
  EXPECT_EQ(s.EntityResContext, &game->entities);
  EXPECT_EQ(s.LayerLookupContext, &game->map);
  EXPECT_EQ(s.MapSizeContext, &game->map);
  EXPECT_EQ(s.EventRunnerContext, &game->events);
  EXPECT_EQ(s.GameUiContext, &game->ui);
  EXPECT_EQ(s.GameContext, game.get());
  EXPECT_EQ(s.PlayerCountPointer, &playerCount);
  for (MyGame* sub : game->items.SubGames()) {
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->stageName, L"SysNull");
    const EngineServiceTable& t = sub->services;
    EXPECT_EQ(t.EntityResContext, &sub->entities);
    EXPECT_EQ(t.EventRunnerContext, &sub->events);
    EXPECT_EQ(t.GameContext, sub);
    // The map size and the skip flags stay the owner's.
    EXPECT_EQ(t.MapSizeContext, &game->map);
    EXPECT_EQ(t.SkipFlagSetContext, &game->skipFlags);
    EXPECT_EQ(t.PlayerCountPointer, &playerCount);
  }
  EXPECT_NE(game->items.subGame1, game->items.subGame2);
}

TEST_F(GameFixture, CreditsInstanceRunsInItsOwnViewUntilReplacedOrReset) {
  game->StartCredits(L"Plain");
  ASSERT_NE(game->credits, nullptr);
  MyGame& credits = *game->credits;
  EXPECT_EQ(credits.stageName, L"Plain");
  EXPECT_EQ(credits.view, &game->creditsView);
  EXPECT_EQ(credits.services.GameContext, &credits);
  view.cameraX = 50.0f;
  const uint64_t updates = credits.counters.updates;
  game->Update();
  EXPECT_EQ(credits.counters.updates, updates + 1);
  EXPECT_EQ(game->creditsView.cameraX, 0.0f);
  game->StartCredits(L"");
  EXPECT_EQ(game->credits, nullptr);
  game->StartCredits(L"Plain");
  game->Reset();
  EXPECT_EQ(game->credits, nullptr);
}

// The overlay's lines after "FPS": player 1's position truncated toward zero, then the counts of
// objects, players, enemies ("Projectile") and effects ("Particle") over every entity layer.
TEST_F(GameFixture, DebugOverlayLinesCountEveryList) {
  MapLayer& main = AddMainLayer(20, 10);
  MapLayer& back = game->map.Layers().emplace_back();
  auto fill = [](EntityList& list, int n) {
    for (int i = 0; i < n; ++i) list.push_back(std::make_shared<Entity>());
  };
  EntityLayer& a = game->entities.Layers().Insert(&main);
  fill(a.objects, 2);
  fill(a.enemies, 1);
  fill(a.effects, 3);
  EntityLayer& b = game->entities.Layers().Insert(&back);
  fill(b.objects, 1);
  EXPECT_EQ(game->DebugOverlayLines(), L"Entity:3 Player:0 Projectile:1 Particle:3 All:7\n");
  game->player1 = AddPlayer(L"hero", 12.9f, -3.7f);
  AddPlayer(L"friend", 0.0f, 0.0f);
  EXPECT_EQ(game->DebugOverlayLines(),
            L"Pos:12 -3\nEntity:3 Player:2 Projectile:1 Particle:3 All:9\n");
}

TEST_F(GameFixture, BindingReferencesFollowKeyOrder) {
  shell::GameConfig config;
  game->BindInputConfig(config);
  EXPECT_EQ(game->keyBindingRefs[0], &config.player1Keys.keys[0]);
  EXPECT_EQ(game->keyBindingRefs[19], &config.player1Keys.keys[19]);
  EXPECT_EQ(game->keyBindingRefs[20], &config.player2Keys.keys[0]);
  EXPECT_EQ(game->controllerBindingRefs[20], &config.player2Controller.bindings[0]);
  EXPECT_EQ(game->items.subGame2->keyBindingRefs[39], &config.player2Keys.keys[19]);
  EXPECT_EQ(game->language, &config.language);
  // The bit accessors serve both players: query and setter of one action.
  uint32_t word = 0;
  game->inputBitSetters[shell::kActionJump](word, true);
  EXPECT_TRUE(game->inputBitQueries[shell::kActionJump](word));
  EXPECT_FALSE(game->inputBitQueries[shell::kActionOk](word));
}

}  // namespace
}  // namespace game_test
