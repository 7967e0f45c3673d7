#include "game/stage/save_state.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <unordered_map>

#include "engine/audio/audio_system.h"
#include "engine/audio/music_player.h"
#include "engine/audio/organya_player.h"
#include "engine/resource/resource_errors.h"
#include "entity/framework/saved_values.h"
#include "game/save/save_document.h"
#include "game/save/save_slots.h"
#include "game/save/saved_value_store.h"
#include "game/stage/my_game.h"
#include "game/stage/stage_settings.h"
#include "platform/audio/audio_backend.h"
#include "platform/win32/files.h"
#include "platform/win32/message_box.h"
#include "platform/win32/text.h"

namespace shell {

namespace {

std::wstring* g_newGameStage = nullptr;

// A character that can be played: a player-group kind its plug-in knows (an unknown name falls
// back to "null").
bool IsPlayableCharacter(const std::shared_ptr<Entity>& e, const std::wstring& typeName) {
  return e && typeName != L"null" && e->load.name != L"null" && e->group == kGroupPlayer;
}

// Whether the new game's stage gives player 1 a character to play. A kind no plug-in knows (it
// would fall back to "null"), "null" or no character would start a game with nobody to play: the
// box names the kind. A stage that does not read is StartStage's to report.
bool NewGameHasACharacter(MyGame& game, std::wstring_view stage) {
  StageSettings s;
  if (ReadStageSettings(kSettingFileName, stage, &s) != StageReadResult::Ok) return true;
  const std::wstring& type = s.players[0].character;
  if (IsPlayableCharacter(game.CreateByName(type), type)) return true;
  std::fprintf(stderr, "new game refused: stage %s names no character to play\n",
               win32::WideToUtf8(std::wstring(stage)).c_str());
  win32::ShowMessageBox(
      win32::FormatWide(L"配置文件%ls中%ls的角色“%ls”不是可以操作的角色",
                        std::wstring(kSettingFileName).c_str(), std::wstring(stage).c_str(),
                        type.c_str()),
      L"读取配置文件设置失败", win32::MsgButtons::Ok, win32::MsgIcon::Error);
  return false;
}

SaveAudio ProcessAudio() {
  SaveAudio a;
  a.musicName = [] {
    const MusicPlayer* player = GetMusicPlayer();
    return player != nullptr ? player->current() : std::wstring();
  };
  a.musicPlaying = [] {
    const MusicPlayer* player = GetMusicPlayer();
    return player != nullptr && !player->current().empty() && !player->paused() &&
           audio_backend::MusicPlaying();
  };
  a.organyaName = [] { return GetOrganyaStatus().current; };
  a.organyaPlaying = [] {
    const OrganyaStatus status = GetOrganyaStatus();
    return status.tracker && !status.current.empty() && !status.paused;
  };
  a.playMusic = [](const std::wstring& name) {
    if (MusicPlayer* player = GetMusicPlayer()) player->Play(name, 0.0f);
  };
  a.playOrganya = [](const std::wstring& name) { PlayOrganyaSong(name, 0.0f); };
  return a;
}

}  // namespace

void FillSlotHalf(const std::shared_ptr<Entity>& character, const PlayerStatusPanel& panel,
                  SaveSlotHalf& half) {
  if (character) {
    character->GetSaveSlotPicture(half.sheet, half.animation, half.frame, half.hiddenLayers);
  }
  half.maxLife = panel.maxLife;
  half.life = panel.life;
  half.maxMeter = panel.maxMeter;
  half.meter = panel.meter;
  half.name = panel.uiName;
  for (int i = 0; i < kSkillBarSlots; ++i) half.skillIcons[i] = panel.skillIcon[static_cast<size_t>(i)];
  half.throwItems = panel.itemRow;
}

namespace {

std::wstring SlotFolder(std::wstring_view folder) {
  return folder.empty() ? std::wstring(kSaveFolder) : std::wstring(folder);
}

}  // namespace

SaveAudio& ActiveSaveAudio() {
  static SaveAudio audio = ProcessAudio();
  return audio;
}

void SetNewGameStageName(std::wstring* stageName) { g_newGameStage = stageName; }

bool WriteSaveFile(MyGame& game, std::wstring_view slot, std::wstring_view folder) {
  const std::wstring base = SlotFolder(folder);
  std::string text, error;
  if (!game.SaveState(text, &error)) {
    std::fprintf(stderr, "save refused: %s\n", error.c_str());
    win32::ShowMessageBox(
        win32::FormatWide(L"保存游戏到本地目录%ls失败",
                          (base + L"/" + std::wstring(slot) + L".sav").c_str()),
        L"文件写入失败", win32::MsgButtons::Ok, win32::MsgIcon::Warning);
    return false;
  }
  return WriteSaveSlot(slot, text, base);
}

LoadResult ReadSaveFile(MyGame& game, std::wstring_view slot, std::wstring_view folder) {
  const std::wstring base = SlotFolder(folder);
  std::string text, error;
  switch (ReadSaveSlot(slot, text, &error, base)) {
    case SaveReadStatus::Missing:
      return LoadResult::Missing;
    case SaveReadStatus::Damaged:
      break;
    case SaveReadStatus::Ok:
      if (game.LoadState(text, &error)) return LoadResult::Loaded;
      break;
  }
  const std::wstring path = base + L"/" + std::wstring(slot) + L".sav";
  std::fprintf(stderr, "save %s refused: %s\n", win32::WideToUtf8(path).c_str(), error.c_str());
  win32::ShowMessageBox(win32::FormatWide(L"读取存档%ls失败：%ls", path.c_str(),
                                          win32::Utf8ToWide(error).c_str()),
                        kResourceErrorCaption, win32::MsgButtons::Ok, win32::MsgIcon::Warning);
  return LoadResult::Refused;
}

GameStart StartGameFromSlot(MyGame& game, std::wstring_view slot, std::wstring_view stage,
                            bool newGameChosen, std::wstring_view folder) {
  if (!newGameChosen) {
    switch (ReadSaveFile(game, slot, folder)) {
      case LoadResult::Loaded:
        return GameStart::Continued;
      case LoadResult::Refused:
        return GameStart::NotStarted;
      case LoadResult::Missing:
        break;
    }
  }
  if (!NewGameHasACharacter(game, stage)) return GameStart::NotStarted;
  return game.StartStage(stage, StageMap::Required) ? GameStart::NewGame : GameStart::NotStarted;
}

}  // namespace shell

bool MyGame::SaveState(std::string& utf8Xml, std::string* error) {
  using shell::SavedValueStore;
  shell::SaveDocument doc;
  shell::SaveAudio& audio = shell::ActiveSaveAudio();
  SavedValueStore& store = SavedValueStore::Instance();

  doc.room = map.GetFileName();
  if (audio.musicName) doc.music = audio.musicName();
  doc.musicPlaying = audio.musicPlaying && audio.musicPlaying();
  if (audio.organyaName) doc.organya = audio.organyaName();
  doc.organyaPlaying = audio.organyaPlaying && audio.organyaPlaying();
  doc.flags.assign(flags.begin(), flags.end());

  // What saving changes in the game (empty slots named "Null", eids given to the player list) is
  // applied only once the document is known to be writable.
  for (const InventorySlot& item : items.slots) {
    const bool empty = item.id.empty() || item.count < 1;
    doc.items.push_back({empty ? std::wstring(L"Null") : item.id, item.count});
  }
  for (const ActiveMission& mission : items.activeMissions) doc.missions.push_back(mission.id);
  if (shell::g_newGameStage != nullptr) doc.gameName = *shell::g_newGameStage;
  doc.playerNum = playerCount != nullptr ? *playerCount : 0;
  doc.difficulty = services.DifficultyPointer != nullptr ? *services.DifficultyPointer : 0;
  doc.enablePlayer2AISwitch = enablePlayer2AISwitch != 0;

  const auto p1 = player1.lock();
  const auto p2 = player2.lock();
  std::vector<std::wstring> eids;
  std::unordered_map<std::wstring, int, WideStringHash> numbering;
  for (const auto& e : playerList) {
    store.Clear();
    e->SaveState();
    std::wstring eid = e->load.eid;
    if (e == p1) {
      eid = L"player1";
    } else if (e == p2) {
      eid = L"player2";
    } else if (eid == L"player1" || eid == L"player2") {
      eid.clear();  // a character a player switch left: the name is the player's now
    }
    if (eid.empty()) {
      eid = e->load.name + L"_" + std::to_wstring(numbering[e->load.name]++);
    }
    doc.globalEntities.push_back({e->load.name, eid, e->globalId, store.Snapshot()});
    eids.push_back(std::move(eid));
  }

  store.Clear();
  for (const auto& [mapLayer, entityLayer] : entities.Layers()) {
    for (const auto& e : entityLayer->objects) {
      if (e->load.Has(kFlagSave)) e->SaveState();
    }
  }
  doc.entitySections = store.Snapshot();

  shell::FillSlotHalf(p1, ui.player1Panel, doc.slot[0]);
  shell::FillSlotHalf(p2, ui.player2Panel, doc.slot[1]);

  std::string text;
  if (!shell::WriteSaveDocument(doc, text, error)) return false;
  for (InventorySlot& item : items.slots) {
    if (item.id.empty() || item.count < 1) item.id = L"Null";
  }
  for (size_t i = 0; i < playerList.size(); ++i) playerList[i]->load.eid = eids[i];
  utf8Xml = std::move(text);
  return true;
}

namespace {

// A saved number as its entity reads it; false when the text is not wholly one.
bool SavedNumber(const std::wstring& text, float& value) {
  if (text.empty()) return false;
  wchar_t* end = nullptr;
  value = std::wcstof(text.c_str(), &end);
  return end != nullptr && *end == L'\0' && std::isfinite(value);
}

}  // namespace

bool MyGame::LoadState(std::string_view utf8Xml, std::string* error) {
  using shell::SavedValueStore;
  shell::SaveDocument doc;
  if (!shell::ParseSaveDocument(utf8Xml, doc, error)) return false;
  shell::SaveAudio& audio = shell::ActiveSaveAudio();
  SavedValueStore& store = SavedValueStore::Instance();
  auto refuse = [error](const std::string& why) {
    if (error != nullptr) *error = why;
    return false;
  };

  // What the save asks for is checked before anything of the running game goes: a save that
  // could not be played is refused (its box names it) and the game stays as it was. The saved
  // room must be a room of play (not the title's, the pause menu's or another system stage's)
  // and must load (its box names the file and why).
  // A difficulty below 0 is what the slot list reads as no save ("continue" passes it by).
  if (doc.difficulty < 0) {
    return refuse("difficulty " + std::to_string(doc.difficulty) + " is below 0");
  }
  // Names that become paths (the room's map and scripts, the music, the slot's picture) are bare
  // names of their folder's files: a folder in one ("./pause_room", "../../etc/passwd") would
  // reach a file beside the name the checks below compare, or outside the data.
  const auto bare = [&refuse](const char* what, const std::wstring& name, bool mayBeEmpty) {
    if ((mayBeEmpty && name.empty()) || win32::IsBareName(name)) return true;
    return refuse(std::string(what) + " \"" + win32::WideToUtf8(name) +
                  "\" is not a bare file name (no folder, no \"..\")");
  };
  if (!bare("room", doc.room, false) || !bare("music", doc.music, true) ||
      !bare("song", doc.organya, true) || !bare("slot picture", doc.slot[0].sheet, true) ||
      !bare("slot picture", doc.slot[1].sheet, true)) {
    return false;
  }
  if (!IsPlayRoom(kSettingFileName, doc.room)) {
    return refuse("room \"" + win32::WideToUtf8(doc.room) + "\" is not a room to play in");
  }
  MapFile staged;
  if (!ReadMap(doc.room, staged)) {
    return refuse("room \"" + win32::WideToUtf8(doc.room) + "\" does not load");
  }
  // The player list's kinds: player 1 a playable character, player 2 one or "null" (absent), and
  // nothing of the list an enemy.
  std::vector<std::shared_ptr<Entity>> made;
  int first = -1, second = -1;
  for (size_t i = 0; i < doc.globalEntities.size(); ++i) {
    const shell::SavedGlobalEntity& saved = doc.globalEntities[i];
    made.push_back(CreateByName(saved.typeName));
    // One character per player: a second "player1" would stay in the room unplayed, and every
    // later save would write it again.
    if ((saved.eid == L"player1" && first >= 0) || (saved.eid == L"player2" && second >= 0)) {
      return refuse("the player list holds " + win32::WideToUtf8(saved.eid) + " twice");
    }
    if (saved.eid == L"player1") first = int(i);
    if (saved.eid == L"player2") second = int(i);
    if (made.back() && made.back()->group == kGroupEnemy) {
      return refuse("the player list holds \"" + win32::WideToUtf8(saved.typeName) +
                    "\", which is no player");
    }
    // Besides the two characters the list holds the players' keyboard entities and the global
    // entities the scripts registered (by their id), which they make only as characters (a
    // guest, a partner); anything else (a chest, a menu, a character nobody plays) would stay in
    // the room, and every later save would write it again.
    const bool playerEid = saved.eid == L"player1" || saved.eid == L"player2";
    const std::string what = "the player list holds \"" + win32::WideToUtf8(saved.typeName) +
                             "\" (" + win32::WideToUtf8(saved.eid) + ")";
    if (!playerEid && !IsKeyboardKind(kSettingFileName, saved.typeName)) {
      if (saved.globalId.empty()) return refuse(what + ", which is no player, keyboard or global");
      if (!shell::IsPlayableCharacter(made.back(), saved.typeName)) {
        return refuse(what + " with the global id \"" + win32::WideToUtf8(saved.globalId) +
                      "\", which is no character");
      }
    }
    // A global id names one entity. (The id a stage gives a player's character may stay on the
    // character a script's player switch left behind: that save is the game's own.)
    if (!saved.globalId.empty()) {
      for (size_t j = 0; j < i; ++j) {
        if (doc.globalEntities[j].globalId == saved.globalId) {
          return refuse("the player list holds the global id \"" +
                        win32::WideToUtf8(saved.globalId) + "\" twice");
        }
      }
    }
    // A character's life and meter are whole numbers: another text would read as 0, and a
    // player brought back to life 1 by it was never saved so.
    if (shell::IsPlayableCharacter(made.back(), saved.typeName)) {
      for (const auto& [section, values] : saved.sections) {
        for (const wchar_t* key : {L"hp", L"hp_max", L"mp", L"mp_max"}) {
          const auto value = values.find(key);
          int whole = 0;
          if (value == values.end() || TryParseSavedInt(value->second.c_str(), whole)) continue;
          return refuse(what + ": its " + win32::WideToUtf8(key) + " \"" +
                        win32::WideToUtf8(value->second) + "\" is not a whole number");
        }
      }
    }
  }
  if (first < 0) return refuse("it has no player 1");
  const std::wstring& firstType = doc.globalEntities[size_t(first)].typeName;
  if (!shell::IsPlayableCharacter(made[size_t(first)], firstType)) {
    return refuse("player 1 \"" + win32::WideToUtf8(firstType) + "\" is not a character");
  }
  if (second >= 0) {
    const std::wstring& type = doc.globalEntities[size_t(second)].typeName;
    if (type != L"null" && !shell::IsPlayableCharacter(made[size_t(second)], type)) {
      return refuse("player 2 \"" + win32::WideToUtf8(type) + "\" is not a character");
    }
  }

  Reset();
  TakeMap(doc.room, std::move(staged));
  if (doc.musicPlaying && !doc.music.empty() && audio.playMusic) audio.playMusic(doc.music);
  if (doc.hasOrganya && doc.organyaPlaying && !doc.organya.empty() && audio.playOrganya) {
    audio.playOrganya(doc.organya);
  }
  flags.insert(doc.flags.begin(), doc.flags.end());

  if (items.slots.size() < static_cast<size_t>(kInventorySlots)) items.slots.resize(kInventorySlots);
  for (size_t k = 0; k < doc.items.size(); ++k) {
    if (doc.items[k].count <= 0) continue;
    if (k >= static_cast<size_t>(kInventorySlots)) break;
    items.slots[k].id = doc.items[k].id;
    items.slots[k].count = doc.items[k].count;
  }
  for (const std::wstring& mission : doc.missions) items.AddMission(mission);

  // The options as a new game sets them: a stage a new game may start (else the choice stands),
  // one or two players.
  if (shell::g_newGameStage != nullptr && IsPlayStage(kSettingFileName, doc.gameName)) {
    *shell::g_newGameStage = doc.gameName;
  }
  if (playerCount != nullptr) *playerCount = doc.playerNum == 2 ? 2 : 1;
  if (services.DifficultyPointer != nullptr) *services.DifficultyPointer = doc.difficulty;
  enablePlayer2AISwitch = doc.enablePlayer2AISwitch ? 1 : 0;

  for (size_t i = 0; i < doc.globalEntities.size(); ++i) {
    const shell::SavedGlobalEntity& saved = doc.globalEntities[i];
    std::shared_ptr<Entity> e = made[i];
    if (!e) continue;
    const bool player = int(i) == first || (int(i) == second && saved.typeName != L"null");
    e->load.eid = saved.eid;
    e->services = &services;
    e->OnAdded(e);
    const int freshMaxLife = e->maxLife, freshMaxMeter = e->maxMeter;
    shell::SavedSections sections = saved.sections;
    if (player) {
      // A restart point that is not clear for the character (outside the map or in rock) is
      // its place on arrival instead, mended below.
      for (auto& [section, values] : sections) {
        const auto rx = values.find(L"levelResetPos_x"), ry = values.find(L"levelResetPos_y");
        if (rx == values.end() || ry == values.end()) continue;
        float x = 0.0f, y = 0.0f;
        if (SavedNumber(rx->second, x) && SavedNumber(ry->second, y) && ClearSpotFor(*e, x, y)) {
          continue;
        }
        values.erase(rx);
        values.erase(ry);
      }
    }
    store.Clear();
    store.Fill(sections);
    e->LoadState();
    if (player) {
      // A character that could not play on: life within 1 and its maximum (a maximum below 1 is
      // the kind's own), its meter within 0 and its maximum, shown, and clear of rock inside
      // the map; player 1 played by the keys.
      if (e->maxLife < 1) e->maxLife = std::max(freshMaxLife, 1);
      e->life = std::clamp(e->life, 1, e->maxLife);
      if (e->maxMeter < 0) e->maxMeter = std::max(freshMaxMeter, 0);
      e->meter = std::clamp(e->meter, 0, e->maxMeter);
      e->hidden = 0;
      if (int(i) == first) e->aiEnabled = 0;  // player 1 is the player's own, never an AI's
      PlaceClear(*e);
      bool resetSaved = false;
      for (const auto& [section, values] : sections) {
        resetSaved = resetSaved || values.count(L"levelResetPos_x") != 0;
      }
      if (!resetSaved) e->Command(L"set_levelreset_pos", e->direction);
    }
    playerList.push_back(e);
    if (saved.eid == L"player1") {
      player1 = e;
      camera.SetTarget(player1, Camera::kDefaultDivisor);
    } else if (saved.eid == L"player2") {
      player2 = e;
      camera.SetSecondTarget(player2);
    }
    e->globalId = saved.globalId;
    globalEntities.insert_or_assign(saved.globalId, e);
  }

  store.Clear();
  store.Fill(doc.entitySections);
  for (MapLayer& layer : map.Layers()) {
    EntityLayer& entityLayer = entities.GetEntityLayer(layer);
    for (const auto& e : entityLayer.objects) {
      if (e->load.Has(kFlagSave) && !e->load.eid.empty()) e->LoadState();
    }
  }
  fade.shown = true;
  camera.Snap();
  if (events.DefinesEvent(kContinueEvent)) events.QueueEvent(kContinueEvent, L"tBoot");
  return true;
}
