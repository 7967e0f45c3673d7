/*
 * Forwards the shell's audio calls to the engine's sound functions. Music takes two paths: the
 * tracker song is reached through free functions, the streamed music through the player from
 * GetMusicPlayer, which is tested for null before each use.
 */
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/audio/music_player.h"
#include "engine/audio/organya_player.h"
#include "engine/audio/sound_effects.h"
#include "game/shell/shell_audio.h"
#include "platform/audio/audio_backend.h"

namespace shell {

void EngineAudio::OpenMixer() { OpenSoundSystem(); }

void EngineAudio::OpenTracker() { OpenTrackerMusic(); }

void EngineAudio::Shutdown() { ShutdownSoundSystem(); }

void EngineAudio::PauseAll() { PauseAllSound(); }

void EngineAudio::ResumeAll() { ResumeAllSound(); }

void EngineAudio::StopMusicForMenu() { StopOrganyaForMenu(); }

// While the window is inactive the tracker knows it and leaves the song to the focus resume.
void EngineAudio::ResumeMusicAfterMenu(bool) { ContinueOrganyaAfterMenu(); }

// Pauses both kinds of music; a missing streamed player does not keep the tracker from pausing.
void EngineAudio::PauseMusicForScreenChange() {
  if (MusicPlayer* player = GetMusicPlayer()) player->Pause();
  PauseOrganya(0.0f);
}

void EngineAudio::PauseStreamedMusic() {
  MusicPlayer* player = GetMusicPlayer();
  // An idle player gets no Pause call, and the tracker song is left alone.
  if (player != nullptr && audio_backend::MusicPlaying()) player->Pause();
}

void EngineAudio::Pump() { PumpAudio(); }

void EngineAudio::PlaySound(std::wstring_view soundName) {
  PlaySoundByName(std::wstring(soundName));
}

int EngineAudio::SoundVolume() { return SoundMasterVolume(); }

void EngineAudio::SetSoundVolume(int volume) { SetSoundMasterVolume(volume); }

// The flag picks one path, so the other kind keeps its volume; without a player a streamed volume
// is dropped.
void EngineAudio::SetMusicVolume(float volume, bool tracker) {
  if (tracker) {
    ApplyMusicVolume(volume);
  } else if (MusicPlayer* player = GetMusicPlayer()) {
    player->SetVolume(volume);
  }
}

}  // namespace shell
