// The audio layer of the platform: everything the engine needs of SDL's audio and SDL_mixer, as
// plain functions and owning handles. No SDL type crosses this header.
//
// Two outputs:
//  - the own device: a raw float stereo stream whose samples the engine's software mixer computes
//    in a callback on SDL's audio thread (the tracker music);
//  - the sound mixer: 64 effect channels and one streamed-music slot, mixed by SDL_mixer.
// Thread: everything here is called on the game thread, except the callbacks, which run on SDL's
// audio thread. The own device's lock is recursive; it is held while its callback runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace audio_backend {

// ---- own output device -------------------------------------------------------------------------

// Fills `frames` stereo frames (2 floats each, interleaved L/R) at the granted rate.
using OwnDeviceCallback = void (*)(float* out, int frames);

struct OwnDeviceResult {
  bool ok = false;
  int rate = 0;       // granted samples per second
  std::string error;  // e.g. "'SDL_OpenAudioDevice' failed: ..." when !ok
};

// Starts SDL's audio subsystem and opens the default output at `wantedRate`, float32 stereo,
// `bufferFrames` frames a callback; SDL may change the rate. The device starts unpaused.
OwnDeviceResult OpenOwnDevice(int wantedRate, int bufferFrames, OwnDeviceCallback callback);
void CloseOwnDevice();
bool OwnDeviceOpen();
// The device lock (recursive). No-ops while no device is open.
void LockOwnDevice();
void UnlockOwnDevice();

// ---- sound mixer (effects and streamed music) --------------------------------------------------

struct MixerSettings {
  int rate = 44100;
  int channels = 2;
  int bufferFrames = 1024;
  int effectChannels = 64;
};
// Starts SDL audio and SDL_mixer (Ogg Vorbis and FLAC decoders) with 16-bit output and allocates
// the effect channels. False with a message when it fails; everything below then does nothing.
bool OpenSoundMixer(const MixerSettings& settings, std::string* error);
void CloseSoundMixer();
bool SoundMixerOpen();
int EffectChannelCount();

class Chunk;  // one decoded sound effect
struct ChunkDeleter {
  void operator()(Chunk* chunk) const;
};
using ChunkPtr = std::unique_ptr<Chunk, ChunkDeleter>;

// Decodes a WAVE image in memory (the bytes are copied). Null when it does not decode.
ChunkPtr LoadChunkFromMemory(const void* data, size_t size);
// Loads a WAVE file (UTF-8 path). Null when it does not open or decode.
ChunkPtr LoadChunkFromFile(const std::string& utf8Path);

// Length of the decoded sound in bytes of the mixer's output format (0 for null).
size_t ChunkByteLength(const Chunk* chunk);

// Plays on the first free channel; loops -1 = for ever, 0 = once. Returns the channel, or -1
// when no channel is free, the chunk is null or the mixer is closed.
int PlayChunk(Chunk* chunk, int loops);
// Halts a channel; negative channel numbers are ignored (SDL_mixer would halt every channel).
void HaltChannel(int channel);
bool ChannelPlaying(int channel);
// Master volume of every effect channel, 0..128 (above 128 counts as 128, below 0 changes
// nothing). Kept while no mixer is open and applied when one opens, so a run without audio reads
// back the volume it was given.
void SetEffectsMasterVolume(int volume);
int EffectsMasterVolume();
// Pauses or resumes every effect channel.
void PauseAllChannels();
void ResumeAllChannels();
// Called on SDL's audio thread whenever a channel ends (finished, or halted). One per process.
using ChannelFinishedHook = void (*)(int channel);
void SetChannelFinishedHook(ChannelFinishedHook hook);

class Music;  // one streamed piece
struct MusicDeleter {
  void operator()(Music* music) const;
};
using MusicPtr = std::unique_ptr<Music, MusicDeleter>;

// Opens a streamed piece (Ogg Vorbis, FLAC ...). Null when it does not open or decode.
MusicPtr LoadMusic(const std::string& utf8Path);
// Starts `music` (loops -1 = for ever, 1 = once), fading in over `fadeMs` when above 0.
// False when it did not start (null music, closed mixer).
bool PlayMusic(Music* music, int loops, int fadeMs);
void HaltMusic();
void PauseMusic();
void ResumeMusic();
bool MusicPaused();
// True while a piece plays (also while it is paused).
bool MusicPlaying();
void FadeOutMusic(int ms);
// Position of `music` in seconds (0 when unknown), and seeking of the playing piece.
double MusicPosition(Music* music);
void SetMusicPosition(double seconds);
// 0..128.
void SetMusicVolume(int volume);
int MusicVolume();
// Called on SDL's audio thread when the piece ends or is halted. One per process.
using MusicFinishedHook = void (*)();
void SetMusicFinishedHook(MusicFinishedHook hook);

}  // namespace audio_backend
