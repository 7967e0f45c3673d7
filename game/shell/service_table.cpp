#include "game/shell/service_table.h"

#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/music_player.h"
#include "engine/audio/sound_effects.h"
#include "engine/resource/compressed_text.h"
#include "engine/resource/entity_dll.h"
#include "engine/world/entity_res.h"
#include "engine/world/nav_grid.h"
#include "game/shell/game_services.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"
#include "platform/win32/files.h"

// Stand-ins live in their own namespace: the shell library is built as one unit.
namespace service_table_stand_ins {
namespace {

ControllerServiceHooks g_controllerHooks;

// Values the stand-ins keep so that a setter and its getter agree.
struct StandInState {
  int musicVolume = 10;
  int soundVolume = 10;
  int lastPage = 0;
  int lastIndex = 0;
  std::wstring language;
  std::map<std::wstring, std::map<std::wstring, std::wstring>> savedValues;
};
StandInState& State() {
  static StandInState state;
  return state;
}

int ClampVolume(int volume) { return volume < 0 ? 0 : (volume > 10 ? 10 : volume); }
const std::weak_ptr<Entity> kNoEntity;

// 0-2, 69: the sound effects and streamed music.
void PlaySoundService(const wchar_t* name) {
  if (name != nullptr) ::PlaySoundByName(name);
}
int PlaySoundLoopedService(const wchar_t* name) {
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
// 3-12
bool IsFullscreen() { return false; }
void SetFullscreen(bool) {}
bool IsDebugInfoShown() { return false; }
void SetDebugInfoShown(bool) {}
void EnlargeWindow() {}
void ShrinkWindow() {}
int GetMusicVolume() { return State().musicVolume; }
int SetMusicVolume(int volume) { return State().musicVolume = ClampVolume(volume); }
int GetSoundVolume() { return State().soundVolume; }
int SetSoundVolume(int volume) { return State().soundVolume = ClampVolume(volume); }
// 14-35
void GetKeyName(std::wstring* out, int) {
  if (out != nullptr) out->clear();
}
void GetControllerInputName(std::wstring* out, const ControllerBinding*) {
  if (out != nullptr) *out = L"unknow key";
}
void GetControllerName(std::wstring*, void*) {}
void ResetKeyboardState() {}
bool GetPressedKey(int*) { return false; }
bool GetPressedControllerInput(void*, ControllerBinding*) { return false; }
bool IsKeyDown(int) { return false; }
void ResetBindings() {}
KeyboardBindings* NoKeyboardBindings() { return nullptr; }
ControllerBindings* NoControllerBindings() { return nullptr; }
void* GetControllerForPlayer(int playerIndex) {
  return g_controllerHooks.controllerForPlayer != nullptr
             ? g_controllerHooks.controllerForPlayer(playerIndex)
             : nullptr;
}
bool NotUsingController() { return false; }
void SetUsingController(bool) {}
void LoadConfig() {}
void SaveConfig() {}
// 37-49
std::weak_ptr<Entity> NoEntityOf(void*) { return kNoEntity; }
EntityLayerMap* GetEntityTable(void*) { return nullptr; }
void GetViewInfo(void*, float* width, float* height, float* scale, float* cameraX,
                 float* cameraY) {
  if (width != nullptr) *width = 640.0f;
  if (height != nullptr) *height = 360.0f;
  if (scale != nullptr) *scale = 1.0f;
  if (cameraX != nullptr) *cameraX = 0.0f;
  if (cameraY != nullptr) *cameraY = 0.0f;
}
void GetMouseWorldPosition(void*, float* x, float* y) {
  if (x != nullptr) *x = 0.0f;
  if (y != nullptr) *y = 0.0f;
}
bool IsPointInView(void*, float, float) { return false; }
void QueryEntitiesTouching(void*, std::weak_ptr<Entity>, EntityLayer*) {}
MapLayer* FindMapLayer(void*, const wchar_t*) { return nullptr; }
void GetMapSize(void*, int* width, int* height) {
  if (width != nullptr) *width = 0;
  if (height != nullptr) *height = 0;
}
// 50-58
void StartNewGame(const wchar_t*, int, int) {}
void SelectSaveSlot(const wchar_t*) {}
int DeleteSaveSlot(const wchar_t*) { return 1; }  // nothing was deleted
void ReadSaveSlotRoom(std::wstring* out, const wchar_t*) {
  if (out != nullptr) out->clear();
}
int ReadSaveSlotDifficulty(const wchar_t*) { return -1; }
void SetSavedValue(const wchar_t* section, const wchar_t* key, const wchar_t* value) {
  if (section == nullptr || key == nullptr) return;
  State().savedValues[section][key] = value != nullptr ? value : L"";
}
const wchar_t* GetSavedValue(const wchar_t* section, const wchar_t* key,
                             const wchar_t* defaultValue) {
  if (section == nullptr || key == nullptr) return defaultValue;
  const auto& values = State().savedValues;
  const auto sectionIt = values.find(section);
  if (sectionIt == values.end()) return defaultValue;
  const auto keyIt = sectionIt->second.find(key);
  return keyIt == sectionIt->second.end() ? defaultValue : keyIt->second.c_str();
}
void SetPauseFlag(int) {}
// 60-77
void AddDamageNumber(void*, int, float, float, int, std::weak_ptr<Entity>) {}
void QueueEvent(void*, const wchar_t*, const wchar_t*) {}
bool NoFlagOf(void*) { return false; }
PlayerStatusPanel* GetPlayerStatusPanel(void*, int) { return nullptr; }
void TakeScreenshot() {}
void QuitGame() {}
const wchar_t* GetLanguage() { return State().language.c_str(); }
void SetLanguage(const wchar_t* name) { State().language = name != nullptr ? name : L""; }
void ListLanguages(std::vector<std::wstring>* out) {
  if (out == nullptr) return;
  for (const std::wstring& name :
       win32::ListDirectory(std::wstring(win32::kDataRoot) + L"language/", L"*", true)) {
    if (name != L"." && name != L"..") out->push_back(name);
  }
}
void ReloadLanguageResources() {}
void SetLastPlaySlot(int page, int index) {
  State().lastPage = page;
  State().lastIndex = index;
}
void GetLastPlaySlot(int* page, int* index) {
  if (page != nullptr) *page = State().lastPage;
  if (index != nullptr) *index = State().lastIndex;
}
// 80-100
void SetPlayerEntity(void*, std::weak_ptr<Entity>) {}
void RegisterGlobalEntity(void*, std::shared_ptr<Entity>, const wchar_t*) {}
std::weak_ptr<Entity> FindGlobalEntity(void*, const wchar_t*) { return kNoEntity; }
GlobalEntityMap* GetGlobalEntityMap(void*) { return nullptr; }
int GetPlayerIndex(void*, std::weak_ptr<Entity>) { return -1; }
std::weak_ptr<Entity> NearestOf(void*, float, float) { return kNoEntity; }
std::weak_ptr<Entity> NearestOnSideOf(void*, float, float, int) { return kNoEntity; }
void SetCameraQuake(void*, int, bool) {}
void SetCameraFocus(void*, std::weak_ptr<Entity>, float) {}
void ReleaseCameraFocus(void*, std::weak_ptr<Entity>) {}
int GetItemCount(void*, const wchar_t*) { return 0; }
int ChangeItem(void*, const wchar_t*, int) { return 0; }
// 103-110
void DecodeCompressedTextService(const wchar_t* text, const uint8_t** bytes, uint64_t* size) {
  const uint8_t* data = nullptr;
  uint64_t length = 0;
  if (text != nullptr) ::DecodeCompressedText(text, &data, &length);
  if (bytes != nullptr) *bytes = data;
  if (size != nullptr) *size = length;
}
void SetSavePreviewFlag(void*, bool) {}
void ContextOnly(void*) {}
void AddSavePreview(void*, const wchar_t*, std::weak_ptr<Entity>, std::weak_ptr<Entity>) {}
void StartScreenFlash(void*, int) {}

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
  if (hooks.setPlayerControllerHandle != nullptr && hooks.controllerForPlayer != nullptr) {
    hooks.setPlayerControllerHandle(0, hooks.controllerForPlayer(0));
    hooks.setPlayerControllerHandle(1, hooks.controllerForPlayer(1));
  }
}

void FillServiceTable(EngineServiceTable& t) {
  using namespace service_table_stand_ins;
  t.PlaySoundByName = PlaySoundService;
  t.PlaySoundLooped = PlaySoundLoopedService;
  t.StopSoundChannel = StopSoundChannelService;
  t.IsFullscreen = IsFullscreen;
  t.SetFullscreen = SetFullscreen;
  t.IsDebugInfoShown = IsDebugInfoShown;
  t.SetDebugInfoShown = SetDebugInfoShown;
  t.EnlargeWindow = EnlargeWindow;
  t.ShrinkWindow = ShrinkWindow;
  t.GetMusicVolume = GetMusicVolume;
  t.SetMusicVolume = SetMusicVolume;
  t.GetSoundVolume = GetSoundVolume;
  t.SetSoundVolume = SetSoundVolume;
  t.ReopenGameControllers = ReopenGameControllersService;
  t.GetKeyName = GetKeyName;
  t.GetControllerInputName = GetControllerInputName;
  t.GetControllerName = GetControllerName;
  t.ResetKeyboardState = ResetKeyboardState;
  t.GetPressedKey = GetPressedKey;
  t.GetPressedControllerInput = GetPressedControllerInput;
  t.IsKeyDown = IsKeyDown;
  t.ResetPlayer1KeyboardBindings = ResetBindings;
  t.ResetPlayer1ControllerBindings = ResetBindings;
  t.ResetPlayer2KeyboardBindings = ResetBindings;
  t.ResetPlayer2ControllerBindings = ResetBindings;
  t.GetPlayer1KeyboardBindings = NoKeyboardBindings;
  t.GetPlayer1ControllerBindings = NoControllerBindings;
  t.GetPlayer2KeyboardBindings = NoKeyboardBindings;
  t.GetPlayer2ControllerBindings = NoControllerBindings;
  t.GetControllerForPlayer = GetControllerForPlayer;
  t.IsPlayer1UsingController = NotUsingController;
  t.IsPlayer2UsingController = NotUsingController;
  t.SetPlayer1UsingController = SetUsingController;
  t.SetPlayer2UsingController = SetUsingController;
  t.LoadConfig = LoadConfig;
  t.SaveConfig = SaveConfig;
  t.GetPlayer1Entity = NoEntityOf;
  t.GetPlayer1InputEntity = NoEntityOf;
  t.GetPlayer2Entity = NoEntityOf;
  t.GetPlayer2InputEntity = NoEntityOf;
  t.GetEntityTable = GetEntityTable;
  t.GetViewInfo = GetViewInfo;
  t.GetMouseWorldPosition = GetMouseWorldPosition;
  t.IsPointInView = IsPointInView;
  t.QueryEntitiesTouching = QueryEntitiesTouching;
  t.FindMapLayer = FindMapLayer;
  t.GetMapSize = GetMapSize;
  t.StartNewGame = StartNewGame;
  t.SelectSaveSlot = SelectSaveSlot;
  t.DeleteSaveSlot = DeleteSaveSlot;
  t.ReadSaveSlotRoom = ReadSaveSlotRoom;
  t.ReadSaveSlotDifficulty = ReadSaveSlotDifficulty;
  t.SetSavedValue = SetSavedValue;
  t.GetSavedValue = GetSavedValue;
  t.ResumeFromPauseMenu = SetPauseFlag;
  t.QuitToTitle = SetPauseFlag;
  t.AddDamageNumber = AddDamageNumber;
  t.CreateEntityByName = ::CreateEntityByName;
  t.SpawnEntity = EntityRes::ServiceSpawnEntity;
  t.QueueEvent = QueueEvent;
  t.IsPlayerInputLocked = NoFlagOf;
  t.HasQueuedEvents = NoFlagOf;
  t.GetPlayerStatusPanel = GetPlayerStatusPanel;
  t.PauseMusic = PauseMusicService;
  t.TakeScreenshot = TakeScreenshot;
  t.QuitGame = QuitGame;
  t.GetLanguage = GetLanguage;
  t.SetLanguage = SetLanguage;
  t.ListLanguages = ListLanguages;
  t.ReloadLanguageResources = ReloadLanguageResources;
  t.SetLastPlaySlot = SetLastPlaySlot;
  t.GetLastPlaySlot = GetLastPlaySlot;
  t.FindPathCell = ::FindPathCell;
  t.IsSightBlocked = ::IsSightBlocked;
  t.SetPlayer1Entity = SetPlayerEntity;
  t.SetPlayer2Entity = SetPlayerEntity;
  t.RegisterGlobalEntity = RegisterGlobalEntity;
  t.FindGlobalEntity = FindGlobalEntity;
  t.GetGlobalEntityMap = GetGlobalEntityMap;
  t.GetPlayerIndex = GetPlayerIndex;
  t.FindNearestGlobalEntity = NearestOf;
  t.FindNearestGlobalEntityOnSide = NearestOnSideOf;
  t.FindNearestVisibleGlobalEntity = NearestOf;
  t.FindNearestVisibleGlobalEntityOnSide = NearestOnSideOf;
  t.SetCameraQuake = SetCameraQuake;
  t.SetCameraFocus = SetCameraFocus;
  t.ReleaseCameraFocus = ReleaseCameraFocus;
  t.IsBossLifeBarActive = NoFlagOf;
  t.GetEventPlayerEntity = NoEntityOf;
  t.GetItemCount = GetItemCount;
  t.AddItem = ChangeItem;
  t.RemoveItem = ChangeItem;
  t.DecodeCompressedText = DecodeCompressedTextService;
  t.SetSavePreviewFlag = SetSavePreviewFlag;
  t.ClearSavePreviews = ContextOnly;
  t.AddSavePreview = AddSavePreview;
  t.ResetSavePreviews = ContextOnly;
  t.StartScreenFlash = StartScreenFlash;
  // The slots whose bodies live with the running game's members.
  InstallGameServices(t);
}
