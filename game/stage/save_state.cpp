#include "game/stage/save_state.h"

#include <cstdio>
#include <unordered_map>

#include "engine/audio/audio_system.h"
#include "engine/audio/music_player.h"
#include "engine/audio/organya_player.h"
#include "engine/resource/resource_errors.h"
#include "game/save/save_document.h"
#include "game/save/save_slots.h"
#include "game/save/saved_value_store.h"
#include "game/stage/my_game.h"
#include "platform/audio/audio_backend.h"
#include "platform/win32/message_box.h"
#include "platform/win32/text.h"

namespace shell {

namespace {

std::wstring* g_newGameStage = nullptr;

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

bool MyGame::LoadState(std::string_view utf8Xml, std::string* error) {
  using shell::SavedValueStore;
  shell::SaveDocument doc;
  if (!shell::ParseSaveDocument(utf8Xml, doc, error)) return false;
  shell::SaveAudio& audio = shell::ActiveSaveAudio();
  SavedValueStore& store = SavedValueStore::Instance();

  // The saved room is read before anything of the running game goes: a room that does not load
  // (its box names the file and why) refuses the save, and the game stays as it was.
  MapFile staged;
  if (!ReadMap(doc.room, staged)) {
    if (error != nullptr) *error = "room \"" + win32::WideToUtf8(doc.room) + "\" does not load";
    return false;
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

  if (shell::g_newGameStage != nullptr) *shell::g_newGameStage = doc.gameName;
  if (playerCount != nullptr) *playerCount = doc.playerNum;
  if (services.DifficultyPointer != nullptr) *services.DifficultyPointer = doc.difficulty;
  enablePlayer2AISwitch = doc.enablePlayer2AISwitch ? 1 : 0;

  for (const shell::SavedGlobalEntity& saved : doc.globalEntities) {
    store.Clear();
    store.Fill(saved.sections);
    std::shared_ptr<Entity> e = CreateByName(saved.typeName);
    if (!e) continue;
    e->load.eid = saved.eid;
    e->services = &services;
    e->OnAdded(e);
    e->LoadState();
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
