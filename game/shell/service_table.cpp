/*
 * Fills an engine service table with function pointers for sound, controllers, saved values, save
 * slots, path search and compressed text, then lets InstallGameServices set the slots that need a
 * running game. Most wrappers add a null check and a fixed answer before they forward to the
 * engine. Saved values live in one map shared by the setter and the getter, and controller calls
 * go through the hooks that SetControllerServiceHooks copied. The hooks are read at each call, so
 * they can be set before or after the table is filled.
 */
#include "game/shell/service_table.h"

#include <map>
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/audio/music_player.h"
#include "engine/audio/sound_effects.h"
#include "engine/resource/compressed_text.h"
#include "engine/resource/entity_dll.h"
#include "engine/world/nav_grid.h"
#include "game/shell/game_services.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"

// Stand-ins live in their own namespace: the shell library is built as one unit.
namespace service_table_stand_ins {
namespace {

// Each hook may be null, so every use tests it first.
ControllerServiceHooks g_controllerHooks;

// Saved values the stand-ins keep so that a setter and its getter agree.
std::map<std::wstring, std::map<std::wstring, std::wstring>>& SavedValues() {
  // Built on first use and kept for the whole process. The code here writes it to no file, so the
  // values end with the process.
  static std::map<std::wstring, std::map<std::wstring, std::wstring>> values;
  return values;
}

// 0-2, 69: the sound effects and streamed music.
void PlaySoundService(const wchar_t* name) {
  if (name != nullptr) ::PlaySoundByName(name);
}
int PlaySoundLoopedService(const wchar_t* name) {
  // -1 is the answer for a null name, so no channel number is made up.
  return name != nullptr ? ::PlaySoundLooped(name) : -1;
}
int StopSoundChannelService(int channel) {
  ::StopSoundChannel(channel);
  return 0;
}
bool PauseMusicService() {
  MusicPlayer* player = GetMusicPlayer();
  return player != nullptr && player->Pause() != 0;
}
// 30
void* GetControllerForPlayer(int playerIndex) {
  return g_controllerHooks.controllerForPlayer != nullptr
             ? g_controllerHooks.controllerForPlayer(playerIndex)
             : nullptr;
}
// 52-56
int DeleteSaveSlot(const wchar_t*) { return 1; }  // nothing was deleted
void ReadSaveSlotRoom(std::wstring* out, const wchar_t*) {
  if (out != nullptr) out->clear();
}
int ReadSaveSlotDifficulty(const wchar_t*) { return -1; }
void SetSavedValue(const wchar_t* section, const wchar_t* key, const wchar_t* value) {
  if (section == nullptr || key == nullptr) return;
  // A null value still creates the entry, so a later GetSavedValue returns the stored text and not
  // its default.
  SavedValues()[section][key] = value != nullptr ? value : L"";
}
// A hit returns a pointer into the stored string. It holds until the same section and key are set
// again; a caller that needs the text longer must copy it. A miss returns the caller's own default
// pointer.
const wchar_t* GetSavedValue(const wchar_t* section, const wchar_t* key,
                             const wchar_t* defaultValue) {
  if (section == nullptr || key == nullptr) return defaultValue;
  // find is used because operator[] would add an empty section for each failed lookup.
  const auto& values = SavedValues();
  const auto sectionIt = values.find(section);
  if (sectionIt == values.end()) return defaultValue;
  const auto keyIt = sectionIt->second.find(key);
  return keyIt == sectionIt->second.end() ? defaultValue : keyIt->second.c_str();
}
// 103-109
void DecodeCompressedTextService(const wchar_t* text, const uint8_t** bytes, uint64_t* size) {
  // The locals give both outputs a defined value: a null text yields a null pointer and length 0.
  // Either output may be left out.
  const uint8_t* data = nullptr;
  uint64_t length = 0;
  if (text != nullptr) ::DecodeCompressedText(text, &data, &length);
  if (bytes != nullptr) *bytes = data;
  if (size != nullptr) *size = length;
}
void SetSavePreviewFlag(void*, bool) {}
void ContextOnly(void*) {}
void AddSavePreview(void*, const wchar_t*, std::weak_ptr<Entity>, std::weak_ptr<Entity>) {}

}  // namespace
}  // namespace service_table_stand_ins

void SetControllerServiceHooks(const ControllerServiceHooks& hooks) {
  service_table_stand_ins::g_controllerHooks = hooks;
}

void ReopenGameControllersService() {
  const ControllerServiceHooks& hooks = service_table_stand_ins::g_controllerHooks;
  // The players' bindings must never keep a handle that is about to be closed.
  if (hooks.setPlayerControllerHandle != nullptr) {
    hooks.setPlayerControllerHandle(0, nullptr);
    hooks.setPlayerControllerHandle(1, nullptr);
  }
  if (hooks.closeAll != nullptr) hooks.closeAll();
  if (hooks.openAll != nullptr) hooks.openAll();
  // Both hooks are needed here; without controllerForPlayer the two handles stay null after the
  // reopening.
  if (hooks.setPlayerControllerHandle != nullptr && hooks.controllerForPlayer != nullptr) {
    hooks.setPlayerControllerHandle(0, hooks.controllerForPlayer(0));
    hooks.setPlayerControllerHandle(1, hooks.controllerForPlayer(1));
  }
}

// Plain assignments, so a later install wins: InstallShellServices also sets ReopenGameControllers
// and GetControllerForPlayer.
void FillServiceTable(EngineServiceTable& t) {
  using namespace service_table_stand_ins;
  t.PlaySoundByName = PlaySoundService;
  t.PlaySoundLooped = PlaySoundLoopedService;
  t.StopSoundChannel = StopSoundChannelService;
  t.ReopenGameControllers = ReopenGameControllersService;
  t.GetControllerForPlayer = GetControllerForPlayer;
  t.DeleteSaveSlot = DeleteSaveSlot;
  t.ReadSaveSlotRoom = ReadSaveSlotRoom;
  t.ReadSaveSlotDifficulty = ReadSaveSlotDifficulty;
  t.SetSavedValue = SetSavedValue;
  t.GetSavedValue = GetSavedValue;
  t.CreateEntityByName = ::CreateEntityByName;
  t.PauseMusic = PauseMusicService;
  t.FindPathCell = ::FindPathCell;
  t.IsSightBlocked = ::IsSightBlocked;
  t.DecodeCompressedText = DecodeCompressedTextService;
  t.SetSavePreviewFlag = SetSavePreviewFlag;
  t.ClearSavePreviews = ContextOnly;
  t.AddSavePreview = AddSavePreview;
  t.ResetSavePreviews = ContextOnly;
  // The slots whose bodies live with the running game's members.
  InstallGameServices(t);
}
