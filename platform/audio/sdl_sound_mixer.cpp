// Effect channels and streamed music over SDL_mixer.
#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/audio/audio_backend.h"

namespace audio_backend {

// Sole owner of an SDL_mixer chunk, hiding its type from the header. Copying is deleted because
// two owners would free it twice. Freeing also stops channels that still play the chunk.
class Chunk {
 public:
  explicit Chunk(Mix_Chunk* chunk) : chunk_(chunk) {}
  ~Chunk() { Mix_FreeChunk(chunk_); }
  Chunk(const Chunk&) = delete;
  Chunk& operator=(const Chunk&) = delete;
  Mix_Chunk* get() const { return chunk_; }

 private:
  Mix_Chunk* chunk_;
};

// Sole owner of a streamed piece, like Chunk; freeing it halts the piece first if it is the one
// playing.
class Music {
 public:
  explicit Music(Mix_Music* music) : music_(music) {}
  ~Music() { Mix_FreeMusic(music_); }
  Music(const Music&) = delete;
  Music& operator=(const Music&) = delete;
  Mix_Music* get() const { return music_; }

 private:
  Mix_Music* music_;
};

// The deleters are defined here because the header only declares Chunk and Music, and deleting
// needs the complete types to run their destructors.
void ChunkDeleter::operator()(Chunk* chunk) const { delete chunk; }
void MusicDeleter::operator()(Music* music) const { delete music; }

namespace {
bool g_mixerOpen = false;
// The number SDL_mixer granted, 0 while closed; ChannelPlaying uses it as its upper bound.
int g_effectChannels = 0;
// The effects' master volume as last set, also while no mixer is open: a run whose audio did not
// start keeps (and saves) the setting it read.
int g_masterVolume = MIX_MAX_VOLUME;
}  // namespace

// A second call while open succeeds without applying the new settings; close first to change them.
// A failure undoes the earlier steps, so a later call can try again.
bool OpenSoundMixer(const MixerSettings& settings, std::string* error) {
  if (g_mixerOpen) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = std::string("SDL audio: ") + SDL_GetError();
    return false;
  }
  Mix_Init(MIX_INIT_OGG | MIX_INIT_FLAC);
  if (Mix_OpenAudio(settings.rate, AUDIO_S16LSB, settings.channels, settings.bufferFrames) != 0) {
    if (error) *error = std::string("Mix_OpenAudio: ") + Mix_GetError();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  g_effectChannels = Mix_AllocateChannels(settings.effectChannels);
  Mix_MasterVolume(g_masterVolume);
  g_mixerOpen = true;
  return true;
}

void CloseSoundMixer() {
  if (!g_mixerOpen) return;
  // The hooks go first, because halting below would otherwise call them during the shutdown. They
  // are not restored by a later open and must be set again.
  Mix_HookMusicFinished(nullptr);
  Mix_ChannelFinished(nullptr);
  Mix_HaltMusic();
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_mixerOpen = false;
  g_effectChannels = 0;
}

bool SoundMixerOpen() { return g_mixerOpen; }
int EffectChannelCount() { return g_effectChannels; }

ChunkPtr LoadChunkFromMemory(const void* data, size_t size) {
  if (!g_mixerOpen || data == nullptr || size == 0) return nullptr;
  // The reader refers to the caller's bytes without copying; decoding finishes before this
  // function returns, so they need not outlive the call.
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  if (rw == nullptr) return nullptr;
  Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);  // closes the reader
  return chunk != nullptr ? ChunkPtr(new Chunk(chunk)) : nullptr;
}

ChunkPtr LoadChunkFromFile(const std::string& utf8Path) {
  if (!g_mixerOpen) return nullptr;
  Mix_Chunk* chunk = Mix_LoadWAV(utf8Path.c_str());
  return chunk != nullptr ? ChunkPtr(new Chunk(chunk)) : nullptr;
}

// One second of 16-bit stereo at 44100 is 44100 * 2 * 2 = 176400 bytes.
size_t ChunkByteLength(const Chunk* chunk) { return chunk != nullptr ? chunk->get()->alen : 0; }

// `loops` counts extra repeats, so 1 plays twice; PlayMusic counts differently, with 1 for once.
int PlayChunk(Chunk* chunk, int loops) {
  if (!g_mixerOpen || chunk == nullptr) return -1;
  return Mix_PlayChannel(-1, chunk->get(), loops);
}

void HaltChannel(int channel) {
  if (!g_mixerOpen || channel < 0) return;
  Mix_HaltChannel(channel);
}

bool ChannelPlaying(int channel) {
  // A negative number must not reach Mix_Playing, which takes -1 as a question about all channels
  // together.
  if (!g_mixerOpen || channel < 0 || channel >= g_effectChannels) return false;
  return Mix_Playing(channel) != 0;
}

void SetEffectsMasterVolume(int volume) {
  if (volume < 0) return;  // as Mix_MasterVolume: a query, no change
  g_masterVolume = volume > MIX_MAX_VOLUME ? MIX_MAX_VOLUME : volume;
  if (g_mixerOpen) Mix_MasterVolume(g_masterVolume);
}

int EffectsMasterVolume() { return g_masterVolume; }

void PauseAllChannels() {
  if (g_mixerOpen) Mix_Pause(-1);
}

void ResumeAllChannels() {
  if (g_mixerOpen) Mix_Resume(-1);
}

// Has no effect while the mixer is closed, so set it after opening. The hook runs on the audio
// thread and must not call SDL_mixer functions.
void SetChannelFinishedHook(ChannelFinishedHook hook) {
  if (g_mixerOpen) Mix_ChannelFinished(hook);
}

MusicPtr LoadMusic(const std::string& utf8Path) {
  if (!g_mixerOpen) return nullptr;
  Mix_Music* music = Mix_LoadMUS(utf8Path.c_str());
  return music != nullptr ? MusicPtr(new Music(music)) : nullptr;
}

bool PlayMusic(Music* music, int loops, int fadeMs) {
  if (!g_mixerOpen || music == nullptr) return false;
  // If an earlier piece is still fading out, SDL_mixer waits for that to finish, so this call can
  // block the game thread.
  const int rc = fadeMs > 0 ? Mix_FadeInMusic(music->get(), loops, fadeMs)
                            : Mix_PlayMusic(music->get(), loops);
  return rc == 0;
}

void HaltMusic() {
  if (g_mixerOpen) Mix_HaltMusic();
}
void PauseMusic() {
  if (g_mixerOpen) Mix_PauseMusic();
}
void ResumeMusic() {
  if (g_mixerOpen) Mix_ResumeMusic();
}
// SDL_mixer keeps reporting "paused" after a paused piece was halted: only a piece that is
// still there counts.
bool MusicPaused() { return g_mixerOpen && Mix_PausedMusic() != 0 && Mix_PlayingMusic() != 0; }
bool MusicPlaying() { return g_mixerOpen && Mix_PlayingMusic() != 0; }
// Returns at once; MusicPlaying stays true until the fade has ended.
void FadeOutMusic(int ms) {
  if (g_mixerOpen) Mix_FadeOutMusic(ms);
}

double MusicPosition(Music* music) {
  if (!g_mixerOpen || music == nullptr) return 0.0;
  const double position = Mix_GetMusicPosition(music->get());
  // SDL_mixer reports -1 when the format cannot tell its position; that becomes 0.
  return position > 0.0 ? position : 0.0;
}

void SetMusicPosition(double seconds) {
  if (g_mixerOpen) Mix_SetMusicPosition(seconds);
}

// Unlike the effects volume, a value given while the mixer is closed is not kept. A negative value
// only queries and changes nothing.
void SetMusicVolume(int volume) {
  if (g_mixerOpen) Mix_VolumeMusic(volume);
}

// -1 asks for the volume without changing it.
int MusicVolume() { return g_mixerOpen ? Mix_VolumeMusic(-1) : 0; }

// Like the channel hook, it is only taken while the mixer is open, and closing removes it.
void SetMusicFinishedHook(MusicFinishedHook hook) {
  if (g_mixerOpen) Mix_HookMusicFinished(hook);
}

}  // namespace audio_backend
