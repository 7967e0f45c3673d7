// Sweep "every field of a save": a save of the sample's new game is written by the game itself, its
// XML read back, and every field it holds (each element's name, each attribute, each text, each
// element and attribute left out, each character of the player list twice) given each hostile value
// of its kind: numbers out of range, negative, huge, not numbers; a character's place one tile into
// the floor, below, right of and before the map; the system rooms of setting.xml's system stages
// and a room that does not exist; a boss's kind, "null" and an unknown kind where a kind is named;
// on every field that holds a name, that name and the system rooms spelt as paths ("./pause_room",
// "../map/pause_room", "../../../../etc/passwd", absolute, with "\\"). Each member is continued
// from the title as the title's "continue" does, in one running game of the sample (plug-ins, maps,
// scripts) shared by every member.
// Invariant: the save is refused with a box naming it, the title stays, and "new game" then
// starts afresh; or the game plays on from it: after 120 updates player 1 is a character, alive,
// shown, inside the map and clear of rock, in a room of play (never a system room's file, however
// its name is spelt), the only character of the player list besides player 2, the music (if any)
// a file of the music folder, and no update of them ended his life. A failure names the member,
// the seed and the update.
#include <gtest/gtest.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/music_player.h"
#include "engine/render/my_dx11_renderer.h"
#include "engine/resource/entity_dll.h"
#include "engine/script/script_context.h"
#include "entity/framework/engine_service_table.h"
#include "game/save/save_services.h"
#include "game/save/save_slots.h"
#include "game/script/tsc_library.h"
#include "game/shell/shell_services.h"
#include "game/stage/my_game.h"
#include "game/stage/save_state.h"
#include "game/stage/service_table.h"
#include "game/stage/stage_settings.h"
#include "platform/win32/files.h"
#include "platform/win32/message_box.h"
#include "platform/win32/text.h"
#include "tests/sweep.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

constexpr int kFieldUpdates = 120;
constexpr wchar_t kFieldSlot[] = L"save1";
constexpr wchar_t kFieldNewGame[] = L"NewGameStage";  // the title menu's "new game" stage

// One field of the written save: the element (child indices from the document), and what of it.
struct SaveField {
  enum class Part { Name, Attribute, Text, Element } part = Part::Attribute;
  std::vector<int> at;        // child element indices from the document's top level
  std::string attribute;      // Part::Attribute
  std::string path;           // readable: Room@name, GlobalEntity/BF_mychar_quote/…@hp
  std::string kind;           // path with repeated children collapsed, for the strata
  std::string value;          // the element's name, attribute's value or text as written
};

// A hostile value: its label in member names and the text (or, for removal, nothing).
struct HostileValue {
  std::string label;
  std::string text;
  bool remove = false;
};

tinyxml2::XMLElement* FieldElement(tinyxml2::XMLDocument& doc, const std::vector<int>& at) {
  tinyxml2::XMLNode* node = &doc;
  for (int index : at) {
    tinyxml2::XMLElement* e = node->FirstChildElement();
    for (int i = 0; i < index && e != nullptr; ++i) e = e->NextSiblingElement();
    if (e == nullptr) return nullptr;
    node = e;
  }
  return node->ToElement();
}

// Every field of the document, walked in document order.
void CollectFields(const tinyxml2::XMLElement* e, std::vector<int>& at, const std::string& path,
                   const std::string& kind, std::vector<SaveField>& out) {
  const std::string here = path.empty() ? e->Name() : path + "/" + e->Name();
  // Children that repeat a list (item slots, flags, missions, the player list's keyboards)
  // share their kind; the player list's characters keep theirs.
  const std::string parent = kind.empty() ? "" : kind.substr(kind.rfind('/') + 1);
  const bool listed = parent == "Item" || parent == "FlagStr" || parent == "Mission";
  const std::string herek = kind.empty() ? e->Name() : kind + "/" + (listed ? "*" : e->Name());
  SaveField f;
  f.at = at;
  f.path = here;
  f.kind = herek;
  if (at.size() > 1) {
    f.part = SaveField::Part::Name;
    f.value = e->Name();
    out.push_back(f);
  }
  f.part = SaveField::Part::Element;
  out.push_back(f);
  if (e->GetText() != nullptr && e->FirstChildElement() == nullptr) {
    f.part = SaveField::Part::Text;
    f.path = here + "#text";
    f.kind = herek + "#text";
    f.value = e->GetText();
    out.push_back(f);
  }
  for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a != nullptr; a = a->Next()) {
    f.part = SaveField::Part::Attribute;
    f.attribute = a->Name();
    f.path = here + "@" + a->Name();
    f.kind = herek + "@" + a->Name();
    f.value = a->Value();
    out.push_back(f);
  }
  int index = 0;
  for (const tinyxml2::XMLElement* c = e->FirstChildElement(); c != nullptr;
       c = c->NextSiblingElement(), ++index) {
    at.push_back(index);
    CollectFields(c, at, here + "[" + std::to_string(index) + "]", herek, out);
    at.pop_back();
  }
}

std::string Mutated(const std::string& text, const SaveField& f, const HostileValue& v) {
  tinyxml2::XMLDocument doc;
  doc.Parse(text.c_str(), text.size());
  tinyxml2::XMLElement* e = FieldElement(doc, f.at);
  if (e == nullptr) return text;
  switch (f.part) {
    case SaveField::Part::Name:
      e->SetName(v.text.c_str());
      break;
    case SaveField::Part::Element:
      if (v.remove) {
        e->Parent()->DeleteChild(e);
      } else {
        e->Parent()->InsertAfterChild(e, e->DeepClone(&doc));  // the element twice
      }
      break;
    case SaveField::Part::Text:
      e->SetText(v.text.c_str());
      break;
    case SaveField::Part::Attribute:
      if (v.remove) {
        e->DeleteAttribute(f.attribute.c_str());
      } else {
        e->SetAttribute(f.attribute.c_str(), v.text.c_str());
      }
      break;
  }
  tinyxml2::XMLPrinter printer;
  doc.Print(&printer);
  return printer.CStr();
}

struct SweepMember {
  std::string name, kind, label;
  std::string text;  // the save's text
};

// The file a data folder's name opens, as the game hands it to the OS ("\\" read as "/") and the
// OS resolves it ("" when it resolves to nothing).
fs::path SaveFieldsFile(const char* folder, const std::wstring& name, const char* extension) {
  std::error_code error;
  const fs::path file = fs::weakly_canonical(
      fs::path("data") / folder / win32::NativePath(name + win32::Utf8ToWide(extension)), error);
  return error ? fs::path() : file;
}

// True when the name's file lies in the data folder `folder` itself.
bool SaveFieldsInFolder(const char* folder, const std::wstring& name, const char* extension) {
  std::error_code error;
  const fs::path home = fs::weakly_canonical(fs::path("data") / folder, error);
  return !error && SaveFieldsFile(folder, name, extension).parent_path() == home;
}

class SaveFieldsSweep : public ::testing::Test {
 protected:
  // Streamed music plays (on the dummy output), so a save's music is played as the game plays it.
  static void SetUpTestSuite() { OpenSoundSystem(); }

  void SetUp() override {
    saves_ = fs::temp_directory_path() / ("tazzo_save_fields_" + std::to_string(::getpid()));
    fs::remove_all(saves_);
    fs::create_directories(saves_);
    InstallTscLibrary();
    renderer_.InitHeadless(640, 360);
    LoadEntityPlugins();
    ClearServiceTable(table_);
    FillServiceTable(table_);
    InstallShellServices(table_);
    InstallSaveServices(table_);
    SetNewGameStageName(&stage_);
    view_.width = 640;
    view_.height = 360;
    game_.Init(&renderer_, nullptr, nullptr, &view_, table_);
    MainScriptContext = &game_.script;
  }
  void TearDown() override {
    MainScriptContext = nullptr;
    SetNewGameStageName(nullptr);
    fs::remove_all(saves_);
  }

  // The maps of the system stages, from setting.xml itself.
  static std::set<std::wstring> SystemRooms() {
    std::set<std::wstring> rooms;
    for (const wchar_t* stage : kSystemStages) {
      StageSettings s;
      if (ReadStageSettings(kSettingFileName, stage, &s) == StageReadResult::Ok) rooms.insert(s.map);
    }
    return rooms;
  }

  // A boss's kind: the first of the plug-ins' names that names one and makes an enemy.
  static std::string BossKind() {
    for (const auto& [file, dll] : LoadedEntityPlugins()) {
      const int count = dll->getEntityCount();
      for (int i = 0; i < count; ++i) {
        const std::wstring name = dll->getEntityName(i);
        if (name.find(L"boss_") == std::wstring::npos) continue;
        const std::shared_ptr<Entity> made = CreateEntityByName(name.c_str());
        if (made && made->group == kGroupEnemy) return win32::WideToUtf8(name);
      }
    }
    return "";
  }

  void ResetChoices() {
    stage_ = kFieldNewGame;
    if (MusicPlayer* music = GetMusicPlayer()) music->Play(L"", 0.0f);  // no piece before a member
    if (game_.services.DifficultyPointer != nullptr) *game_.services.DifficultyPointer = 0;
    if (game_.playerCount != nullptr) *game_.playerCount = 1;
  }

  // "" when player 1 plays on where the invariant wants him; else what is wrong.
  std::string Playable(const std::set<std::wstring>& systemRooms, int& update) {
    // The room's file, however its name is spelt: a file of the map folder, no system room's.
    const std::wstring room = game_.map.GetFileName();
    if (!SaveFieldsInFolder("map", room, ".pxm")) {
      return "the room \"" + win32::WideToUtf8(room) + "\" is no file of the map folder";
    }
    for (const std::wstring& system : systemRooms) {
      if (SaveFieldsFile("map", room, ".pxm") == SaveFieldsFile("map", system, ".pxm")) {
        return "player 1 is in the system room " + win32::WideToUtf8(system) + " (named \"" +
               win32::WideToUtf8(room) + "\")";
      }
    }
    if (const MusicPlayer* music = GetMusicPlayer();
        music != nullptr && !music->current().empty() &&
        !SaveFieldsInFolder("music", music->current(), ".ogg")) {
      return "the music \"" + win32::WideToUtf8(music->current()) +
             "\" is no file of the music folder";
    }
    // One character for each player: another in the player list would stand in the room unplayed.
    for (const auto& e : game_.playerList) {
      if (e->group != kGroupPlayer || e->load.name == L"null") continue;
      if (e != game_.player1.lock() && e != game_.player2.lock()) {
        return "the player list holds a character " + win32::WideToUtf8(e->load.name) +
               " that is neither player";
      }
    }
    for (update = 0; update <= kFieldUpdates; ++update) {
      if (update > 0) game_.Update();
      const std::shared_ptr<Entity> p1 = game_.player1.lock();
      if (!p1) return "no player 1";
      if (!p1->alive || p1->life <= 0) return "player 1's life ran out";
      if (update > 0) continue;
      // As the game takes the save: values a game in play has.
      if (p1->life > p1->maxLife) return "player 1's life is over its maximum";
      if (p1->meter < 0 || p1->meter > p1->maxMeter) return "player 1's meter is outside 0..maximum";
      const int* difficulty = game_.services.DifficultyPointer;
      if (difficulty != nullptr && *difficulty < 0) return "the difficulty is below 0";
      if (game_.playerCount != nullptr && (*game_.playerCount < 1 || *game_.playerCount > 2)) {
        return "the player count is " + std::to_string(*game_.playerCount);
      }
    }
    --update;
    const std::shared_ptr<Entity> p1 = game_.player1.lock();
    if (systemRooms.count(game_.map.GetFileName()) != 0) {
      return "player 1 is in the system room " + win32::WideToUtf8(game_.map.GetFileName());
    }
    if (p1->group != kGroupPlayer || p1->load.name == L"null") {
      return "player 1 is " + win32::WideToUtf8(p1->load.name) + ", no character";
    }
    if (p1->hidden) return "player 1 is hidden";
    if (!game_.ClearSpotFor(*p1, p1->x, p1->y)) {
      return "player 1 at (" + std::to_string(p1->x) + ", " + std::to_string(p1->y) +
             ") is outside the map or in rock";
    }
    return "";
  }

  fs::path saves_;
  std::wstring stage_ = kFieldNewGame;
  MyDX11Renderer renderer_;
  EngineServiceTable table_{};
  ViewInfo view_;
  MyGame game_;
};

TEST_F(SaveFieldsSweep, EveryFieldOfASaveIsRefusedOrPlaysOn) {
  win32::MessageBoxCapture boxes;
  const std::wstring folder = saves_.wstring();
  const std::set<std::wstring> systemRooms = SystemRooms();
  ASSERT_FALSE(systemRooms.empty());
  const std::string boss = BossKind();
  ASSERT_FALSE(boss.empty());

  // The save the game writes of its new game, a few steps in, holding an item and a mission and
  // playing a piece of the music folder (so that the save's music is played when continued).
  ResetChoices();
  ASSERT_TRUE(game_.StartStage(kFieldNewGame, StageMap::Required));
  for (int i = 0; i < 30; ++i) game_.Update();
  if (MusicPlayer* music = GetMusicPlayer()) {
    for (const auto& entry : fs::directory_iterator("data/music")) {
      const std::string stem = entry.path().stem().string();
      if (entry.path().extension() != ".ogg" || stem.find("_loop") != std::string::npos) continue;
      music->Play(win32::Utf8ToWide(stem), 0.0f);
      break;
    }
  }
  if (!game_.items.itemDefs.empty()) game_.items.AddItem(game_.items.itemDefs.begin()->first, 1);
  if (!game_.items.missionDefs.empty()) {
    game_.items.AddMission(game_.items.missionDefs.begin()->first);
  }
  std::string base, error;
  ASSERT_TRUE(game_.SaveState(base, &error)) << error;
  const std::shared_ptr<Entity> quote = game_.player1.lock();
  ASSERT_NE(quote, nullptr);
  const float mapRight = float(game_.map.MapW()) * 16.0f, mapBottom = float(game_.map.MapH()) * 16.0f;
  const float floorY = quote->y + 16.0f;

  tinyxml2::XMLDocument written;
  ASSERT_EQ(written.Parse(base.c_str(), base.size()), tinyxml2::XML_SUCCESS);
  std::vector<SaveField> fields;
  int top = 0;
  for (const tinyxml2::XMLElement* e = written.FirstChildElement(); e != nullptr;
       e = e->NextSiblingElement(), ++top) {
    std::vector<int> at{top};
    CollectFields(e, at, "", "", fields);
  }

  // The hostile values of each field.
  const std::vector<HostileValue> numbers = {
      {"-1", "-1"},          {"int-min", "-2147483648"}, {"int-max", "2147483647"},
      {"huge", "1e30"},      {"-huge", "-1e30"},         {"empty", ""},
      {"not-a-number", "x"}, {"removed", "", true}};
  // A field that holds a name (not a number, not a boolean): each name spelt as a path to
  // another file, to a system room's, out of the data and absolute.
  const auto holdsName = [](const SaveField& f) {
    if (f.part != SaveField::Part::Attribute && f.part != SaveField::Part::Text) return false;
    if (f.attribute == "name") return true;  // the room's, the music's, the song's
    if (f.value.empty() || f.value == "true" || f.value == "false") return false;
    return std::any_of(f.value.begin(), f.value.end(), [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    });
  };
  const auto pathSpellings = [&](const SaveField& f) {
    std::vector<HostileValue> v;
    if (!f.value.empty()) v.push_back({"dot-slash-itself", "./" + f.value});
    for (const std::wstring& room : systemRooms) {
      const std::string r = win32::WideToUtf8(room);
      v.push_back({"dot-slash-" + r, "./" + r});
      v.push_back({"up-and-into-map-" + r, "../map/" + r});
      v.push_back({"backslashes-" + r, "..\\map\\" + r});
    }
    v.push_back({"out-of-the-data", "../../../../etc/passwd"});
    v.push_back({"absolute", "/etc/passwd"});
    v.push_back({"dot-dot", ".."});
    return v;
  };
  auto valuesOf = [&](const SaveField& f) {
    std::vector<HostileValue> v;
    if (f.part == SaveField::Part::Element) {
      // A character of the player list may also stand in it twice.
      const bool character = f.kind.rfind("GlobalEntity/", 0) == 0 &&
                             std::count(f.kind.begin(), f.kind.end(), '/') == 1;
      if (character) {
        return std::vector<HostileValue>{{"element-removed", "", true}, {"element-twice", ""}};
      }
      return std::vector<HostileValue>{{"element-removed", "", true}};
    }
    if (f.part == SaveField::Part::Name) {
      const bool kind = f.kind.rfind("GlobalEntity/", 0) == 0 &&
                        std::count(f.kind.begin(), f.kind.end(), '/') == 1;
      if (kind) return std::vector<HostileValue>{{"boss", boss}, {"null", "null"}, {"unknown", "no_such_kind"}};
      return std::vector<HostileValue>{{"null", "null"}, {"unknown", "no_such_id"}};
    }
    v = numbers;
    if (holdsName(f)) {
      const std::vector<HostileValue> paths = pathSpellings(f);
      v.insert(v.end(), paths.begin(), paths.end());
    }
    if (f.path == "Room@name") {
      for (const std::wstring& room : systemRooms) v.push_back({"system-room-" + win32::WideToUtf8(room), win32::WideToUtf8(room)});
      v.push_back({"unknown-room", "no_such_room"});
    }
    if (f.attribute == "gameName") {
      for (const wchar_t* stage : kSystemStages) {
        v.push_back({"system-stage-" + win32::WideToUtf8(stage), win32::WideToUtf8(stage)});
      }
    }
    if (f.attribute == "PlayerIndex") {
      v.push_back({"player1", "player1"});
      v.push_back({"player2", "player2"});
    }
    const auto endsWith = [&](const char* tail) {
      const std::string t = tail;
      return f.attribute.size() >= t.size() &&
             f.attribute.compare(f.attribute.size() - t.size(), t.size(), t) == 0;
    };
    if (f.attribute == "x" || endsWith("_x")) {
      v.push_back({"right-of-the-map", std::to_string(mapRight + 40.0f)});
      v.push_back({"before-the-map", "-40"});
    }
    if (f.attribute == "y" || endsWith("_y")) {
      v.push_back({"into-the-floor", std::to_string(floorY)});
      v.push_back({"below-the-map", std::to_string(mapBottom + 40.0f)});
      v.push_back({"above-the-map", "-40"});
    }
    return v;
  };

  // Members, stratified: each round gives every field kind one value (the rounds turn through
  // its values), so the first members meet every kind and every kind's every value comes
  // before the second field of a kind.
  std::map<std::string, std::vector<const SaveField*>> byKind;
  std::vector<std::string> kinds;
  for (const SaveField& f : fields) {
    auto& list = byKind[f.kind];
    if (list.empty()) kinds.push_back(f.kind);
    list.push_back(&f);
  }
  const uint32_t seed = sweep::Seed(109);
  std::mt19937 random(seed);
  std::vector<SweepMember> strata, rest;
  size_t rounds = 0;
  for (const std::string& kind : kinds) rounds = std::max(rounds, valuesOf(*byKind[kind][0]).size());
  for (size_t round = 0; round < rounds; ++round) {
    for (size_t k = 0; k < kinds.size(); ++k) {
      const std::vector<HostileValue> values = valuesOf(*byKind[kinds[k]][0]);
      const size_t pick = (k + round) % values.size();
      if (round >= values.size()) continue;
      const SaveField& f = *byKind[kinds[k]][0];
      strata.push_back({f.path + "=" + values[pick].label, f.kind, values[pick].label,
                        Mutated(base, f, values[pick])});
    }
  }
  for (const std::string& kind : kinds) {
    const auto& list = byKind[kind];
    for (size_t i = 1; i < list.size(); ++i) {
      for (const HostileValue& v : valuesOf(*list[i])) {
        rest.push_back({list[i]->path + "=" + v.label, kind, v.label, Mutated(base, *list[i], v)});
      }
    }
  }
  std::shuffle(rest.begin(), rest.end(), random);
  std::vector<SweepMember> members = strata;
  members.insert(members.end(), rest.begin(), rest.end());

  sweep::Run run("SaveFieldsSweep.EveryFieldOfASaveIsRefusedOrPlaysOn");
  const size_t count = sweep::Only().empty()
                           ? std::min(sweep::Count(members.size(), kinds.size()), members.size())
                           : members.size();
  std::printf("save fields: %zu fields of %zu kinds, %zu members (%zu strata), running %zu, seed %u\n",
              fields.size(), kinds.size(), members.size(), strata.size(), count, seed);
  int failed = 0, refused = 0, ran = 0;
  for (size_t m = 0; m < count; ++m) {
    const SweepMember& member = members[m];
    if (!run.Take(member.name)) continue;
    ++ran;
    const std::string name = sweep::Member(member.name, seed);
    ResetChoices();
    ASSERT_TRUE(game_.StartStage(L"TitleStage", StageMap::Required)) << name;
    const std::wstring titleRoom = game_.map.GetFileName();
    ASSERT_TRUE(WriteSaveSlot(kFieldSlot, member.text, folder)) << name;
    boxes.Clear();
    std::string why;
    int update = 0;
    switch (StartGameFromSlot(game_, kFieldSlot, kFieldNewGame, false, folder)) {
      case GameStart::Continued:
        why = Playable(systemRooms, update);
        break;
      case GameStart::NewGame:
        why = "\"continue\" started a new game";
        break;
      case GameStart::NotStarted: {
        ++refused;
        bool named = false;
        for (const win32::MessageBoxRequest& box : boxes.Boxes()) {
          named = named || box.text.find(std::wstring(kFieldSlot) + L".sav") != std::wstring::npos;
        }
        if (!named) why = "refused without a box naming the save";
        if (why.empty() && game_.map.GetFileName() != titleRoom) why = "refused, and the title went";
        // "New game" then starts afresh, not from the refused save.
        if (why.empty() && StartGameFromSlot(game_, kFieldSlot, kFieldNewGame, true, folder) !=
                               GameStart::NewGame) {
          why = "refused, and \"new game\" did not start afresh";
        }
        if (why.empty()) {
          why = Playable(systemRooms, update);
          if (!why.empty()) why = "the new game after the refusal: " + why;
        }
        break;
      }
    }
    if (!why.empty()) {
      ++failed;
      run.Failed(member.name);
      ADD_FAILURE() << name << ", update " << update << ": " << why;
    }
  }
  std::printf("save fields: %d ran, %d refused, %d failed\n", ran, refused, failed);
  run.Finish();
}

// A save whose player list holds player 1 twice (the copy after him or before him), or an entity
// that is no player's character, keyboard or global entity of the scripts (the sample's chest,
// the title menu, a second Quote with neither player index nor global id), is refused with a box
// naming it, and the title stays: played, the entity would stand in the room unplayed and every
// later save would write it again.
TEST_F(SaveFieldsSweep, ASaveHoldingPlayer1TwiceIsRefused) {
  win32::MessageBoxCapture boxes;
  ResetChoices();
  ASSERT_TRUE(game_.StartStage(kFieldNewGame, StageMap::Required));
  std::string base, error;
  ASSERT_TRUE(game_.SaveState(base, &error)) << error;
  struct Case {
    const char* what;
    bool before;              // the added entry goes first (else right after player 1)
    const char* kind;         // the added entry's kind; null: a copy of player 1
    const char* playerIndex;  // the added entry's index (a copy of player 1: its own when null)
    const wchar_t* why;       // in the refusal's box
  } cases[] = {
      {"player 1 copied after him", false, nullptr, nullptr, L"player1 twice"},
      {"player 1 copied before him", true, nullptr, nullptr, L"player1 twice"},
      {"the chest", false, "BF_chest", "BF_chest_0", L"which is no player"},
      {"the title menu", true, "sys_title_menu", "sys_title_menu_0", L"which is no player"},
      {"a second Quote, unindexed", false, nullptr, "BF_mychar_quote_0", L"which is no player"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse(base.c_str(), base.size()), tinyxml2::XML_SUCCESS);
    tinyxml2::XMLElement* list = doc.FirstChildElement("GlobalEntity");
    ASSERT_NE(list, nullptr);
    tinyxml2::XMLElement* first = nullptr;
    for (tinyxml2::XMLElement* e = list->FirstChildElement(); e != nullptr && first == nullptr;
         e = e->NextSiblingElement()) {
      const char* index = e->Attribute("PlayerIndex");
      if (index != nullptr && std::string(index) == "player1") first = e;
    }
    ASSERT_NE(first, nullptr) << base;
    tinyxml2::XMLElement* added = c.kind != nullptr ? doc.NewElement(c.kind)
                                                    : first->DeepClone(&doc)->ToElement();
    if (c.playerIndex != nullptr) added->SetAttribute("PlayerIndex", c.playerIndex);
    added->SetAttribute("GlobalEntityID", "");
    if (c.before) {
      list->InsertFirstChild(added);
    } else {
      list->InsertAfterChild(first, added);
    }
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    ASSERT_TRUE(game_.StartStage(L"TitleStage", StageMap::Required));
    const std::wstring titleRoom = game_.map.GetFileName();
    ASSERT_TRUE(WriteSaveSlot(kFieldSlot, printer.CStr(), saves_.wstring()));
    boxes.Clear();
    EXPECT_EQ(StartGameFromSlot(game_, kFieldSlot, kFieldNewGame, false, saves_.wstring()),
              GameStart::NotStarted);
    bool named = false;
    for (const win32::MessageBoxRequest& box : boxes.Boxes()) {
      named = named || (box.text.find(std::wstring(kFieldSlot) + L".sav") != std::wstring::npos &&
                        box.text.find(c.why) != std::wstring::npos);
    }
    EXPECT_TRUE(named);
    EXPECT_EQ(game_.map.GetFileName(), titleRoom);
  }
}

// The same for a map test: every room of the game (the new game's and those its doors lead to) x a
// start tile
// right of, below, before and far outside the map, in rock, and a free one. Invariant: player 1
// starts and stays inside the map, clear of rock and alive, for 120 updates.
TEST_F(SaveFieldsSweep, AMapTestStartsInsideTheMapClearOfRock) {
  win32::MessageBoxCapture boxes;
  const std::set<std::wstring> systemRooms = SystemRooms();
  StageSettings mapTest;
  ASSERT_EQ(ReadStageSettings(kSettingFileName, L"MapTest", &mapTest), StageReadResult::Ok);
  const std::wstring character = mapTest.players[0].character;
  // The rooms of the game: the new game's, and every room the scripts' doors lead to (TRA).
  std::set<std::wstring> found;
  StageSettings newGame;
  ASSERT_EQ(ReadStageSettings(kSettingFileName, kFieldNewGame, &newGame), StageReadResult::Ok);
  found.insert(newGame.map);
  const std::regex door(R"re(TRA\(\s*"([^"]+)")re");
  for (const auto& entry : fs::directory_iterator("data/map")) {
    if (entry.path().extension() != ".lua") continue;
    std::ifstream in(entry.path());
    const std::string script((std::istreambuf_iterator<char>(in)), {});
    for (std::sregex_iterator it(script.begin(), script.end(), door), end; it != end; ++it) {
      found.insert(win32::Utf8ToWide((*it)[1].str()));
    }
  }
  std::vector<std::wstring> rooms;
  for (const std::wstring& room : found) {
    if (systemRooms.count(room) == 0) rooms.push_back(room);
  }
  ASSERT_FALSE(rooms.empty());
  enum class Tile { Right, Below, Before, Far, Rock, Free };
  const std::vector<std::pair<Tile, std::string>> tiles = {
      {Tile::Right, "right-of-the-map"}, {Tile::Below, "below-the-map"},
      {Tile::Before, "before-the-map"},  {Tile::Far, "far-outside"},
      {Tile::Rock, "in-rock"},           {Tile::Free, "free"}};
  // Stratified: each round gives every room one tile class, turning through them.
  struct MapMember {
    std::wstring room;
    Tile tile;
    std::string name;
  };
  std::vector<MapMember> members;
  for (size_t round = 0; round < tiles.size(); ++round) {
    for (size_t r = 0; r < rooms.size(); ++r) {
      const auto& [tile, label] = tiles[(r + round) % tiles.size()];
      members.push_back({rooms[r], tile, win32::WideToUtf8(rooms[r]) + "@" + label});
    }
  }
  const uint32_t seed = sweep::Seed(109);
  sweep::Run run("SaveFieldsSweep.AMapTestStartsInsideTheMapClearOfRock");
  const size_t count = sweep::Only().empty()
                           ? std::min(sweep::Count(members.size(), tiles.size()), members.size())
                           : members.size();
  std::printf("map test starts: %zu rooms, %zu members, running %zu\n", rooms.size(),
              members.size(), count);
  int failed = 0, ran = 0;
  for (size_t m = 0; m < count; ++m) {
    const MapMember& member = members[m];
    if (!run.Take(member.name)) continue;
    ++ran;
    const std::string name = sweep::Member(member.name, seed);
    // The room's size and a cell of rock in it, from a start on its first cell.
    if (!game_.StartMapTest(member.room, character, 0, 0)) {
      run.Skip(member.name, "the room's map does not load");
      continue;
    }
    const std::shared_ptr<Entity> probe = game_.player1.lock();
    ASSERT_NE(probe, nullptr) << name;
    const int columns = game_.map.MapW(), rows = game_.map.MapH();
    int x = 1, y = 1;
    switch (member.tile) {
      case Tile::Right: x = columns + 3, y = rows / 2; break;
      case Tile::Below: x = columns / 2, y = rows + 3; break;
      case Tile::Before: x = -5, y = -5; break;
      case Tile::Far: x = 100000, y = 100000; break;
      case Tile::Rock:
      case Tile::Free: {
        const bool wantClear = member.tile == Tile::Free;
        bool found = false;
        for (int r = rows - 1; r >= 0 && !found; --r) {
          for (int c = 0; c < columns && !found; ++c) {
            if (game_.ClearSpotFor(*probe, float(c * 16 + 8), float(r * 16 + 8)) == wantClear) {
              x = c, y = r, found = true;
            }
          }
        }
        if (!found) {
          run.Skip(member.name, wantClear ? "no clear cell in the room" : "no rock in the room");
          continue;
        }
        break;
      }
    }
    std::string why;
    int update = 0;
    if (!game_.StartMapTest(member.room, character, x, y)) {
      why = "the map test did not start";
    } else {
      for (; update <= kFieldUpdates && why.empty(); ++update) {
        if (update > 0) game_.Update();
        const std::shared_ptr<Entity> p1 = game_.player1.lock();
        if (!p1 || !p1->alive || p1->life <= 0) why = "player 1's life ran out";
      }
      --update;
      const std::shared_ptr<Entity> p1 = game_.player1.lock();
      if (why.empty() && !game_.ClearSpotFor(*p1, p1->x, p1->y)) {
        why = "player 1 at (" + std::to_string(p1->x) + ", " + std::to_string(p1->y) +
              ") is outside the map or in rock";
      }
    }
    if (!why.empty()) {
      ++failed;
      run.Failed(member.name);
      ADD_FAILURE() << name << " (tile " << x << ", " << y << "), update " << update << ": " << why;
    }
  }
  std::printf("map test starts: %d ran, %d failed\n", ran, failed);
  run.Finish();
}

}  // namespace
}  // namespace shell
