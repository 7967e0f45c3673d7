/*
 * Joins two outputs behind free functions: the backend's mixer, for effects and streamed music,
 * and the own device, for the tracker. Most functions only forward; the state kept here is the
 * player and two pause flags. Until OpenSoundSystem has succeeded there is no player, and the
 * music calls skip it.
 */
#include "engine/audio/audio_system.h"

#include <cstdio>
#include <memory>
#include <string>

#include "engine/audio/drum_samples.h"
#include "engine/audio/music_player.h"
#include "engine/audio/organya_player.h"
#include "engine/audio/own_mixer.h"
#include "engine/audio/sound_effects.h"
#include "platform/audio/audio_backend.h"

namespace {
std::unique_ptr<MusicPlayer> g_player;
bool g_allPaused = false;
// Set when PauseAllSound itself paused streamed music, so music that was already paused before it
// stays paused after ResumeAllSound.
bool g_musicPausedByUs = false;
}  // namespace

bool OpenSoundSystem() {
  std::string error;
  if (!audio_backend::OpenSoundMixer(audio_backend::MixerSettings{}, &error)) {
    std::fprintf(stderr, "audio: %s\n", error.c_str());
    return false;
  }
  if (!g_player) g_player = std::make_unique<MusicPlayer>();
  InstallChannelFinishedHook();
  return true;
}

// The wave table is not loaded when the device fails to open.
bool OpenTrackerMusic() { return OpenAudioDevice() && LoadOrganyaWaveTable(); }

void ShutdownSoundSystem() {
  StopSoundPreparation();
  ReleaseOrganya();
  ReleaseDrumSamples();
  CloseAudioDevice();
  g_player.reset();
  ReleaseSoundChunks();
  audio_backend::CloseSoundMixer();
  g_allPaused = false;
  g_musicPausedByUs = false;
}

MusicPlayer* GetMusicPlayer() { return g_player.get(); }

void ApplyMusicVolume(float volume) {
  if (g_player) g_player->SetVolume(volume);
  SetMasterVolume(volume);
}

void SetSoundMasterVolume(int volume) { audio_backend::SetEffectsMasterVolume(volume); }
int SoundMasterVolume() { return audio_backend::EffectsMasterVolume(); }

void PauseMusicFade(float fadeSeconds) {
  if (g_player) g_player->PauseWithFade(fadeSeconds);
}

void ResumeMusic(float fadeSeconds) {
  if (g_player) g_player->ResumeRemembered(fadeSeconds);
}

void PumpAudio() {
  UpdateMusicFade();
  FlushSoundQueue();
  // Not pumped during a full pause, while the fade step and the sound queue above still run.
  if (g_player && !g_allPaused) g_player->Pump();
}

void PauseAllSound() {
  if (g_allPaused) return;
  g_allPaused = true;
  audio_backend::PauseAllChannels();
  // Must be asked before PauseMusic, which would change the answer.
  g_musicPausedByUs = audio_backend::MusicPlaying() && !audio_backend::MusicPaused();
  if (g_musicPausedByUs) audio_backend::PauseMusic();
  PauseOrganyaForFocus();
}

void ResumeAllSound() {
  if (!g_allPaused) return;
  g_allPaused = false;
  audio_backend::ResumeAllChannels();
  if (g_musicPausedByUs) audio_backend::ResumeMusic();
  g_musicPausedByUs = false;
  ResumeOrganyaAfterFocus();
}
