/*
 * Fills function slots of the engine service table, mostly with thin adapters that guard against
 * null before calling the audio and text code. The table stores only function pointers, while the
 * controller adapters read one shared set of hooks at the moment they are called. The hooks may
 * therefore be set before or after the table is filled. Until then a controller lookup gives null
 * and a reopen does nothing.
 */
#include "game/stage/service_table.h"

#include <string>

#include "engine/audio/audio_system.h"
#include "engine/audio/music_player.h"
#include "engine/audio/sound_effects.h"
#include "engine/resource/compressed_text.h"
#include "engine/resource/entity_dll.h"
#include "engine/world/nav_grid.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"
#include "game/save/save_services.h"
#include "game/stage/game_services.h"

// The bodies live in their own namespace: the library is built in unity batches.
namespace service_table_bodies {
namespace {

// Each pointer starts null and is tested on its own before use, so a partly filled set works.
ControllerServiceHooks g_controllerHooks;

// 0-2, 69: the sound effects and streamed music.
void PlaySoundService(const wchar_t* name) {
  if (name != nullptr) ::PlaySoundByName(name);
}
int PlaySoundLoopedService(const wchar_t* name) {
  return name != nullptr ? ::PlaySoundLooped(name) : -1;
}
int StopSoundChannelService(int channel) {
  ::StopSoundChannel(channel);
  // Always 0, so the caller learns nothing about whether the channel was playing.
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
// 103-109
void DecodeCompressedTextService(const wchar_t* text, const uint8_t** bytes, uint64_t* size) {
  // Locals take the result so that either out pointer may be null; null text yields null bytes and
  // size 0.
  const uint8_t* data = nullptr;
  uint64_t length = 0;
  if (text != nullptr) ::DecodeCompressedText(text, &data, &length);
  if (bytes != nullptr) *bytes = data;
  if (size != nullptr) *size = length;
}

}  // namespace
}  // namespace service_table_bodies

void SetControllerServiceHooks(const ControllerServiceHooks& hooks) {
  // Replaces the whole set by copy: a member left null drops the earlier hook.
  service_table_bodies::g_controllerHooks = hooks;
}

void ReopenGameControllersService() {
  const ControllerServiceHooks& hooks = service_table_bodies::g_controllerHooks;
  // The players' bindings must never keep a handle that is about to be closed.
  if (hooks.setPlayerControllerHandle != nullptr) {
    hooks.setPlayerControllerHandle(0, nullptr);
    hooks.setPlayerControllerHandle(1, nullptr);
  }
  if (hooks.closeAll != nullptr) hooks.closeAll();
  if (hooks.openAll != nullptr) hooks.openAll();
  // Looked up only after openAll, since indexes may now name other controllers. If index 1 has
  // none, player 1's binding stays null.
  if (hooks.setPlayerControllerHandle != nullptr && hooks.controllerForPlayer != nullptr) {
    hooks.setPlayerControllerHandle(0, hooks.controllerForPlayer(0));
    hooks.setPlayerControllerHandle(1, hooks.controllerForPlayer(1));
  }
}

void FillServiceTable(EngineServiceTable& t) {
  using namespace service_table_bodies;
  t.PlaySoundByName = PlaySoundService;
  t.PlaySoundLooped = PlaySoundLoopedService;
  t.StopSoundChannel = StopSoundChannelService;
  t.ReopenGameControllers = ReopenGameControllersService;
  t.GetControllerForPlayer = GetControllerForPlayer;
  t.CreateEntityByName = ::CreateEntityByName;
  t.PauseMusic = PauseMusicService;
  t.FindPathCell = ::FindPathCell;
  t.IsSightBlocked = ::IsSightBlocked;
  t.DecodeCompressedText = DecodeCompressedTextService;
  // The slots whose bodies live with the running game's members, and the saves'.
  InstallGameServices(t);
  shell::InstallSaveServices(t);
}
