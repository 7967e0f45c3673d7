// Saving and loading the running game: round trips through a fresh game, damaged saves that must
// leave the game as it was, and the slot list's view of the saves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/resource/entity_dll.h"
#include "engine/resource/packed_data.h"
#include "entity/framework/engine_service_table.h"
#include "game/save/save_services.h"
#include "game/save/save_slots.h"
#include "game/script/tsc_library.h"
#include "game/shell/shell_services.h"
#include "game/stage/my_game.h"
#include "game/stage/save_state.h"
#include "game/stage/service_table.h"
#include "platform/win32/files.h"
#include "platform/win32/message_box.h"
#include "platform/win32/text.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

// Keeps one value under its eid, as plug-in entities do through the service table.
class KeeperEntity : public Entity {
 public:
  explicit KeeperEntity(int group) : Entity(group) {}
  void SaveState() override {
    if (load.eid.empty()) return;
    services->SetSavedValue(load.eid.c_str(), L"kept", std::to_wstring(kept).c_str());
  }
  void LoadState() override {
    kept = std::stoi(services->GetSavedValue(load.eid.c_str(), L"kept", L"0"));
  }
  void GetSaveSlotPicture(std::wstring& sheet, std::wstring& animation, int& frame,
                          std::set<int>& hidden) override {
    sheet = L"hero";
    animation = L"stand";
    frame = 2;
    hidden = {1, 3};
  }
  int kept = 0;
};

void CreateTestEntity(const wchar_t* type, std::shared_ptr<Entity>& out) {
  const std::wstring name = type;
  if (name == L"null") out = std::make_shared<Entity>();
  // The pets are the scripts' global characters (guests, partners), the chest no character.
  if (name == L"test_hero" || name == L"test_pet") out = std::make_shared<KeeperEntity>(kGroupPlayer);
  if (name == L"test_chest") out = std::make_shared<KeeperEntity>(0);
}
int TestEntityCount() { return 4; }
const wchar_t* TestEntityName(int i) {
  static const wchar_t* const names[] = {L"null", L"test_hero", L"test_pet", L"test_chest"};
  return i >= 0 && i < 4 ? names[i] : L"";
}

// Music as the save sees it.
struct FakeMusic {
  std::wstring music, organya;
  bool musicPlaying = false, organyaPlaying = false;
};
FakeMusic g_music;

constexpr char kRoom[] =
    "<Pxm MapName=\"SaveRoom\" MapW=\"8\" MapH=\"6\">"
    "<Layer Visiable=\"true\" Name=\"main\" PxaName=\"\" LayerType=\"0\" Order=\"100\">"
    "<ENT name=\"test_chest\" x=\"2\" y=\"2\" eid=\"chest\" save=\"true\"/>"
    "<ENT name=\"test_chest\" x=\"3\" y=\"2\" eid=\"\" save=\"true\"/>"
    "</Layer></Pxm>";

class SaveStateTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The global script registers the items and missions, as a game's does after every reset.
    InstallTscLibrary();
    ResetEntityPluginTable();
    AddEntityPlugin(L"test", CreateTestEntity, TestEntityCount, TestEntityName);
    SaveAudio& audio = ActiveSaveAudio();
    audio.musicName = [] { return g_music.music; };
    audio.musicPlaying = [] { return g_music.musicPlaying; };
    audio.organyaName = [] { return g_music.organya; };
    audio.organyaPlaying = [] { return g_music.organyaPlaying; };
    audio.playMusic = [](const std::wstring& n) { g_music.music = n, g_music.musicPlaying = true; };
    audio.playOrganya = [](const std::wstring& n) {
      g_music.organya = n, g_music.organyaPlaying = true;
    };
  }
  void SetUp() override {
    home_ = fs::current_path();
    dir_ = home_ / ("save_state_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "data" / "map");
    fs::current_path(dir_);
    std::ofstream(dir_ / "data" / "global.lua")
        << "RGI('BF_Item_key', 'icon_key', 'KeyText', 'KeyUse', false)\n"
           "RGI('道具', 'icon_tool', 'ToolText', 'ToolUse', true)\n"
           "RGM('BF_Mission_rescue', 'icon_rescue', 'Rescue', 'RescueText', 'RescueCheck')\n";
    ASSERT_EQ(PackedXmlFile::Write(L"./data/map/save_room.pxm",
                                   std::wstring(kRoom, kRoom + sizeof kRoom - 1)),
              PackedStatus::Ok);
    std::ofstream(dir_ / "data" / "map" / "save_room.lua") << "-- the room has no events\n";
    ClearServiceTable(table_);
    FillServiceTable(table_);
    InstallShellServices(table_);
    InstallSaveServices(table_);
    SetNewGameStageName(&stage_);
    g_music = {};
  }
  void TearDown() override {
    SetNewGameStageName(nullptr);
    fs::current_path(home_);
    fs::remove_all(dir_);
  }

  std::unique_ptr<MyGame> NewGame() {
    auto game = std::make_unique<MyGame>();
    game->Init(nullptr, nullptr, nullptr, nullptr, table_);
    game->items.itemDefs[L"BF_Item_key"] = {};
    game->items.itemDefs[L"道具"] = {};
    game->items.missionDefs[L"BF_Mission_rescue"] = {};
    return game;
  }
  // A game in play: a room with two save-marked objects, flags, items, a mission, music, a
  // second global entity and the new-game choice.
  std::unique_ptr<MyGame> PlayedGame() {
    auto game = NewGame();
    game->StartMapTest(L"save_room", L"test_hero", 1, 4);
    auto hero = std::static_pointer_cast<KeeperEntity>(game->player1.lock());
    hero->kept = 7;
    for (const wchar_t* id : {L"pet", L"pet2"}) {
      auto pet = std::make_shared<KeeperEntity>(kGroupPlayer);
      pet->load.name = L"test_pet";
      pet->services = &game->services;
      pet->globalId = id;
      pet->kept = 3;
      pet->OnAdded(pet);
      game->playerList.push_back(pet);
      game->globalEntities.insert_or_assign(id, pet);
    }
    for (const auto& e : MainObjects(*game)) static_cast<KeeperEntity&>(*e).kept = 5;
    game->flags.insert(L"metKing");
    game->flags.insert(L"门已开");
    game->items.AddItem(L"BF_Item_key", 2);
    game->items.AddItem(L"道具", 1);
    game->items.AddMission(L"BF_Mission_rescue");
    game->enablePlayer2AISwitch = 0;
    *table_.DifficultyPointer = 2;
    stage_ = L"NewGameStage";
    g_music = {L"theme", L"Org-02", true, true};
    return game;
  }
  static EntityList& MainObjects(MyGame& game) {
    return game.entities.GetEntityLayer(game.map.Layers().front()).objects;
  }
  static std::string Save(MyGame& game) {
    std::string text, error;
    EXPECT_TRUE(game.SaveState(text, &error)) << error;
    return text;
  }

  fs::path home_, dir_;
  EngineServiceTable table_{};
  std::wstring stage_;
};

TEST_F(SaveStateTest, SaveLoadSaveGivesTheSameSave) {
  auto played = PlayedGame();
  const std::string first = Save(*played);
  // The first save names the player list and the empty item slots; from then on saves repeat.
  const std::string second = Save(*played);
  EXPECT_NE(second.find("PlayerIndex=\"test_pet_0\" GlobalEntityID=\"pet\""), std::string::npos);
  EXPECT_NE(second.find("PlayerIndex=\"test_pet_1\" GlobalEntityID=\"pet2\""), std::string::npos);
  EXPECT_NE(second.find("<player1 kept=\"7\"/>"), std::string::npos) << second;
  EXPECT_NE(second.find("<chest kept=\"5\"/>"), std::string::npos) << second;
  EXPECT_EQ(played->items.slots[5].id, L"Null");

  g_music = {};
  stage_.clear();
  *table_.DifficultyPointer = 0;
  auto fresh = NewGame();
  std::string error;
  ASSERT_TRUE(fresh->LoadState(second, &error)) << error;
  EXPECT_EQ(fresh->map.MapName(), L"SaveRoom");
  EXPECT_EQ(g_music.music, L"theme");
  EXPECT_EQ(g_music.organya, L"Org-02");
  EXPECT_EQ(stage_, L"NewGameStage");
  EXPECT_EQ(*table_.DifficultyPointer, 2);
  EXPECT_EQ(fresh->items.ItemCount(L"道具"), 1);
  EXPECT_EQ(fresh->flags.count(L"门已开"), 1u);
  auto hero = std::static_pointer_cast<KeeperEntity>(fresh->player1.lock());
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->kept, 7);
  EXPECT_EQ(fresh->globalEntities.count(L"pet"), 1u);
  // Only the save-marked object with an eid loads its values.
  const EntityList& objects = MainObjects(*fresh);
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(static_cast<KeeperEntity&>(*objects.front()).kept, 5);
  EXPECT_EQ(static_cast<KeeperEntity&>(*objects.back()).kept, 0);

  EXPECT_EQ(Save(*fresh), second);
}

// A script's player switch (SPL) leaves the old character in the player list: the saves written
// after it, before and after a load, read back with the new character as player 1.
TEST_F(SaveStateTest, SavesAfterAPlayerSwitchReadBack) {
  auto played = PlayedGame();
  // As the sample's stages do, player 1's character has a global id.
  const auto hero = played->player1.lock();
  hero->globalId = L"hero";
  played->globalEntities.insert_or_assign(L"hero", hero);
  std::string error;
  auto game = NewGame();
  ASSERT_TRUE(game->LoadState(Save(*played), &error)) << error;
  game->player1 = game->globalEntities.at(L"pet").lock();
  for (int round = 0; round < 2; ++round) {
    const std::string text = Save(*game);
    EXPECT_EQ(text.find("PlayerIndex=\"player1\"", text.find("PlayerIndex=\"player1\"") + 1), std::string::npos)
        << "player1 named twice:\n" << text;
    game = NewGame();
    ASSERT_TRUE(game->LoadState(text, &error)) << "round " << round << ": " << error;
    EXPECT_EQ(game->player1.lock(), game->globalEntities.at(L"pet").lock()) << "round " << round;
  }
}

// A loaded game queues the room's "Continue" (trigger "tBoot"), where the room's script shows
// its objects as the saved flags say; only where the room's script defines it as a function.
TEST_F(SaveStateTest, ALoadQueuesContinueWhereTheRoomsScriptDefinesIt) {
  auto played = PlayedGame();
  const std::string text = Save(*played);
  for (const char* script : {"", "Continue = 1\n", "function Continue() end\n"}) {
    std::ofstream(dir_ / "data" / "map" / "save_room.lua") << script;
    auto fresh = NewGame();
    std::string error;
    ASSERT_TRUE(fresh->LoadState(text, &error)) << error;
    std::vector<std::wstring> queued;
    for (const QueuedEvent& e : fresh->events.queue) queued.push_back(e.name + L"/" + e.trigger);
    const bool defined = std::string(script).find("function") != std::string::npos;
    EXPECT_EQ(queued, defined ? std::vector<std::wstring>{L"Continue/tBoot"}
                              : std::vector<std::wstring>{})
        << script;
  }
}

TEST_F(SaveStateTest, ItemsBeyondTheGridStopTheReadingAndNoOrganyaStartsNone) {
  std::string text = "<Room name=\"save_room\"/><Music name=\"theme\" playing=\"false\"/><Item>";
  for (int k = 0; k < 30; ++k) text += "<BF_Item_key num=\"" + std::to_string(k + 1) + "\"/>";
  text += "</Item><GlobalEntity><test_hero PlayerIndex=\"player1\"/></GlobalEntity>";
  auto game = NewGame();
  std::string error;
  ASSERT_TRUE(game->LoadState(text, &error)) << error;
  ASSERT_EQ(game->items.slots.size(), 27u);
  EXPECT_EQ(game->items.slots[26].count, 27);
  EXPECT_EQ(g_music.music, L"");
  EXPECT_EQ(g_music.organya, L"");
}

TEST_F(SaveStateTest, UnsaveableIdRefusesTheSaveAndKeepsTheSlotFile) {
  auto played = PlayedGame();
  // The slot halves carry the HUD panels' life, meter and skill icons.
  PlayerStatusPanel& panel = played->ui.player1Panel;
  panel.life = 25;
  panel.maxLife = 40;
  panel.meter = 3;
  panel.maxMeter = 9;
  panel.skillIcon = {4, -1, 7, -1, -1, 2};
  ASSERT_TRUE(WriteSaveFile(*played, L"slot1", L"./data/save"));
  std::string before;
  ASSERT_EQ(ReadSaveSlot(L"slot1", before, nullptr, L"./data/save"), SaveReadStatus::Ok);

  played->items.itemDefs[L"bad id"] = {};
  played->items.AddItem(L"bad id", 1);
  played->items.slots[7] = InventorySlot{};  // would become "Null" if the save went ahead
  win32::MessageBoxCapture boxes;
  EXPECT_FALSE(WriteSaveFile(*played, L"slot1", L"./data/save"));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].caption, L"文件写入失败");
  EXPECT_TRUE(played->items.slots[7].id.empty());
  std::string after;
  ASSERT_EQ(ReadSaveSlot(L"slot1", after, nullptr, L"./data/save"), SaveReadStatus::Ok);
  EXPECT_EQ(after, before);
}

TEST_F(SaveStateTest, DamagedSavesAreRefusedAndTheRunningGameIsUntouched) {
  auto played = PlayedGame();
  const std::string good = Save(*played);
  const std::string reference = Save(*played);
  auto replaced = [&good](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  // The player list: a global id on what is no character, a second holder of a global id, the
  // id the stage gives player 1's character on another entity, a life or meter that is no whole
  // number.
  const std::string pet = "PlayerIndex=\"test_pet_0\" GlobalEntityID=\"pet\"";
  const std::string hero = "<test_hero PlayerIndex=\"player1\" GlobalEntityID=\"\"/>";
  const auto heroWith = [&hero](const std::string& values) {
    return hero.substr(0, hero.size() - 2) + "><player1 " + values + "/></test_hero>";
  };
  const struct {
    const char* what;
    std::string text;
    const char* why;  // in the refusal ("": any)
  } texts[] = {
      {"truncated", good.substr(0, good.size() - 40), ""},
      {"not XML", "\x01\x02 no save here", ""},
      {"non-numeric count", replaced("num=\"2\"", "num=\"two\""), ""},
      {"no room", replaced("<Room name=\"save_room\"/>", ""), ""},
      {"a chest with a global id",
       replaced("<test_pet " + pet, "<test_chest PlayerIndex=\"chest_0\" GlobalEntityID=\"pet\""),
       "\"test_chest\" (chest_0) with the global id \"pet\", which is no character"},
      {"a global id twice", replaced("GlobalEntityID=\"pet2\"", "GlobalEntityID=\"pet\""),
       "the global id \"pet\" twice"},
      {"a life that is no number", replaced(hero, heroWith("hp=\"nan\"")),
       "\"test_hero\" (player1): its hp \"nan\" is not a whole number"},
      {"a greatest meter that is no number", replaced(hero, heroWith("mp_max=\"1e3\"")),
       "\"test_hero\" (player1): its mp_max \"1e3\" is not a whole number"},
  };
  // The stages give player 1's character the global id "hero".
  std::ofstream(dir_ / "data" / "setting.xml")
      << "<NewGame map=\"save_room\" mychar_player1=\"test_hero\" "
         "mychar_player1_globalEntityID=\"hero\" mychar_player1_keyboard=\"null\" "
         "mychar_player2=\"null\" mychar_player2_keyboard=\"null\"/>";
  for (const auto& [what, text, why] : texts) {
    SCOPED_TRACE(what);
    std::string error;
    EXPECT_FALSE(played->LoadState(text, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_NE(error.find(why), std::string::npos) << error;
    EXPECT_EQ(Save(*played), reference);
  }
  fs::remove(dir_ / "data" / "setting.xml");

  // Damaged files: a truncated stream, a huge length field, and an empty payload (eight zero
  // bytes), whose empty text is no save.
  ASSERT_TRUE(WriteSaveSlot(L"bad", good, L"./data/save"));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(win32::ReadWholeFile(L"./data/save/bad.sav", bytes));
  std::vector<uint8_t> huge = bytes;
  huge[6] = 0xFF;
  const std::vector<uint8_t> files[] = {
      std::vector<uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 2), huge,
      std::vector<uint8_t>(8, 0)};
  for (const auto& file : files) {
    ASSERT_TRUE(win32::WriteFileReplacing(L"./data/save/bad.sav", file.data(), file.size()));
    win32::MessageBoxCapture boxes;
    EXPECT_EQ(ReadSaveFile(*played, L"bad", L"./data/save"), LoadResult::Refused);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, L"载入资源错误");
    EXPECT_EQ(Save(*played), reference);
  }
  EXPECT_EQ(ReadSaveFile(*played, L"none", L"./data/save"), LoadResult::Missing);

  // A save whose room does not read: its box names the file and why, the save is refused (its own
  // box) and the running game is untouched, the room it plays included.
  ASSERT_TRUE(WriteSaveSlot(L"room", good, L"./data/save"));
  struct RoomDamage {
    const char* what;
    const char* file;
    std::string bytes;  // "" with `gone`
    bool gone;
    const wchar_t* box;  // how the room's box starts
  };
  const RoomDamage rooms[] = {
      {"map gone", "save_room.pxm", "", true, L"地图文件./data/map/save_room.pxm无法载入或丢失"},
      {"map cut", "save_room.pxm", "\x40\x00\x00", false,
       L"地图文件./data/map/save_room.pxm无法载入或丢失"},
      {"script gone", "save_room.lua", "", true,
       L"脚本文件./data/map/save_room.lua无法载入或丢失"},
      {"script not parseable", "save_room.lua", "function (", false,
       L"脚本文件./data/map/save_room.lua无法载入或丢失"},
  };
  for (const RoomDamage& room : rooms) {
    SCOPED_TRACE(room.what);
    const fs::path file = dir_ / "data" / "map" / room.file;
    const fs::path kept = dir_ / "kept";
    fs::rename(file, kept);
    if (!room.gone) std::ofstream(file, std::ios::binary) << room.bytes;
    win32::MessageBoxCapture boxes;
    EXPECT_EQ(ReadSaveFile(*played, L"room", L"./data/save"), LoadResult::Refused);
    fs::remove(file);
    fs::rename(kept, file);
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].text.rfind(room.box, 0), 0u) << win32::WideToUtf8(boxes.Boxes()[0].text);
    EXPECT_EQ(boxes.Boxes()[1].text.rfind(L"读取存档./data/save/room.sav失败", 0), 0u)
        << win32::WideToUtf8(boxes.Boxes()[1].text);
    EXPECT_EQ(played->map.GetFileName(), L"save_room");
    EXPECT_EQ(Save(*played), reference);
  }
}

// A new game whose stage gives player 1 no character to play (a kind no plug-in knows, "null", a
// kind that is no player's) does not start: its box names the kind and the game stays where it
// was. A playable character starts.
TEST_F(SaveStateTest, ANewGameNamingNoCharacterShowsTheBoxAndStaysWhereItWas) {
  auto played = PlayedGame();
  Save(*played);  // gives the player list its eids
  const std::string reference = Save(*played);
  struct Case {
    const char* character;
    bool starts;
  } cases[] = {{"no_such_kind", false}, {"null", false}, {"test_chest", false}, {"test_hero", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.character);
    std::ofstream(dir_ / "data" / "setting.xml")
        << "<NewGame map=\"save_room\" mychar_player1=\"" << c.character
        << "\" mychar_player1_keyboard=\"null\" mychar_player2=\"null\" "
           "mychar_player2_keyboard=\"null\"/>";
    win32::MessageBoxCapture boxes;
    const GameStart start = StartGameFromSlot(*played, L"none", L"NewGame", true, L"./data/save");
    if (c.starts) {
      EXPECT_EQ(start, GameStart::NewGame);
      EXPECT_EQ(boxes.Count(), 0u);
      continue;
    }
    EXPECT_EQ(start, GameStart::NotStarted);
    // The last box (an unknown kind's creation says first that no plug-in knows it).
    ASSERT_GE(boxes.Count(), 1u);
    const win32::MessageBoxRequest last = boxes.Boxes().back();
    EXPECT_EQ(last.caption, L"读取配置文件设置失败");
    EXPECT_NE(last.text.find(L"“" + win32::Utf8ToWide(c.character) + L"”"), std::wstring::npos)
        << win32::WideToUtf8(last.text);
    EXPECT_EQ(Save(*played), reference);
  }
}

// "New game" on a slot that holds a save starts the new game's stage and reads nothing of the
// save (one the player cannot survive would otherwise hold him: dying on arrival, restarted from
// it); the save stays in the slot until the new game saves, and "continue" still takes it.
TEST_F(SaveStateTest, ANewGameOnASlotHoldingASaveStartsAfreshAndTheSaveStays) {
  auto played = PlayedGame();
  Save(*played);  // gives the player list its eids
  ASSERT_TRUE(WriteSaveSlot(L"kept", Save(*played), L"./data/save"));
  std::vector<uint8_t> before, after;
  ASSERT_TRUE(win32::ReadWholeFile(L"./data/save/kept.sav", before));
  std::ofstream(dir_ / "data" / "setting.xml")
      << "<NewGame map=\"save_room\" mychar_player1=\"test_hero\" "
         "mychar_player1_keyboard=\"null\" mychar_player2=\"null\" "
         "mychar_player2_keyboard=\"null\"/>";
  struct Case {
    bool newGameChosen;
    GameStart start;
    size_t metKing;  // the saved flag
    int kept;        // the saved hero's value
  } cases[] = {{true, GameStart::NewGame, 0u, 0}, {false, GameStart::Continued, 1u, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.newGameChosen ? "new game" : "continue");
    auto game = NewGame();
    win32::MessageBoxCapture boxes;
    EXPECT_EQ(StartGameFromSlot(*game, L"kept", L"NewGame", c.newGameChosen, L"./data/save"),
              c.start);
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(game->flags.count(L"metKing"), c.metKing);
    auto hero = std::static_pointer_cast<KeeperEntity>(game->player1.lock());
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->kept, c.kept);
    ASSERT_TRUE(win32::ReadWholeFile(L"./data/save/kept.sav", after));
    EXPECT_TRUE(after == before);
  }
}

TEST_F(SaveStateTest, SlotListShowsRoomDifficultyAndPictures) {
  auto played = PlayedGame();
  // The slot halves carry the HUD panels' life, meter and skill icons.
  PlayerStatusPanel& panel = played->ui.player1Panel;
  panel.life = 25;
  panel.maxLife = 40;
  panel.meter = 3;
  panel.maxMeter = 9;
  panel.skillIcon = {4, -1, 7, -1, -1, 2};
  ASSERT_TRUE(WriteSaveFile(*played, L"slot1", L"./data/save"));
  std::wstring room;
  ReadSaveSlotRoom(room, L"slot1", L"./data/save");
  EXPECT_EQ(room, L"SaveRoom");
  EXPECT_EQ(ReadSaveSlotDifficulty(L"slot1", L"./data/save"), 2);
  const SaveSlotRecord record = ReadSaveSlotRecord(L"slot1", L"./data/save");
  ASSERT_FALSE(record.missing);
  EXPECT_EQ(record.halves[0].sheet, L"hero");
  EXPECT_EQ(record.halves[0].hiddenLayers, (std::set<int>{1, 3}));
  EXPECT_EQ(record.halves[0].life, 25);
  EXPECT_EQ(record.halves[0].maxLife, 40);
  EXPECT_EQ(record.halves[0].meter, 3);
  EXPECT_EQ(record.halves[0].maxMeter, 9);
  EXPECT_EQ(record.halves[0].skillIcons, (std::array<int, 6>{4, -1, 7, -1, -1, 2}));
  EXPECT_EQ(record.halves[1].sheet, L"");  // player 2 is the "null" stand-in

  // The room's map is gone: the loader says so and the name is that of no map.
  fs::remove("./data/map/save_room.pxm");
  win32::MessageBoxCapture boxes;
  room = L"unchanged";
  ReadSaveSlotRoom(room, L"slot1", L"./data/save");
  EXPECT_EQ(room, L"");
  EXPECT_EQ(boxes.Count(), 1u);
}

}  // namespace
}  // namespace shell
