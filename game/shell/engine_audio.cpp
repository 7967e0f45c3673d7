#include <string>

#include "engine/audio/audio_system.h"
#include "engine/audio/music_player.h"
#include "engine/audio/organya_player.h"
#include "engine/audio/own_mixer.h"
#include "engine/audio/sound_effects.h"
#include "game/shell/shell_audio.h"
#include "platform/audio/audio_backend.h"

namespace shell {

void EngineAudio::Open() {
  OpenSoundSystem();
  OpenTrackerMusic();
}

void EngineAudio::Shutdown() { ShutdownSoundSystem(); }

void EngineAudio::PauseAll() { PauseAllSound(); }

void EngineAudio::ResumeAll() { ResumeAllSound(); }

// The tracker's focus pause keeps exactly what the menu needs: the position, the stop, and on
// resume the seek, full song volume, an ended fade-out and ticking again.
void EngineAudio::StopMusicForMenu() {
  if (stoppedForMenu_) return;
  stoppedForMenu_ = true;
  PauseOrganyaForFocus();
}

void EngineAudio::ResumeMusicAfterMenu(bool windowInactive) {
  if (!stoppedForMenu_) return;
  stoppedForMenu_ = false;
  // While the window is inactive the focus pause holds the tracker; its resume continues it.
  if (!windowInactive) ResumeOrganyaAfterFocus();
}

void EngineAudio::PauseMusicForScreenChange() {
  if (MusicPlayer* player = GetMusicPlayer()) player->Pause();
  PauseOrganya(0.0f);
}

void EngineAudio::PauseStreamedMusic() {
  MusicPlayer* player = GetMusicPlayer();
  if (player != nullptr && audio_backend::MusicPlaying()) player->Pause();
}

void EngineAudio::Pump() { PumpAudio(); }

void EngineAudio::PlaySound(std::wstring_view soundName) {
  PlaySoundByName(std::wstring(soundName));
}

void EngineAudio::SetSoundVolume(int volume) {
  soundVolume_ = volume < 0 ? 0 : (volume > 128 ? 128 : volume);
}

void EngineAudio::SetMusicVolume(float volume, bool tracker) {
  if (MusicPlayer* player = GetMusicPlayer()) player->SetVolume(volume);
  if (tracker) ::SetMasterVolume(volume);
}

}  // namespace shell
