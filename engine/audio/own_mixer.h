// The own software mixer: a list of sound buffers of signed 8-bit mono samples, each with its
// own rate, volume and pan, resampled by linear interpolation into a float stereo stream. It runs
// on its own output device (the tracker music), and its callback also drives the tracker: the
// tick function is called every "tick interval" milliseconds of output, exactly between frames.
//
// Thread: the device callback runs on SDL's audio thread with the device lock held. Every change
// to a sound, the list, the tick interval, the tick function, the master volume or the fade
// factor is made under that lock (OwnAudioLock; recursive, so the tick may call these too). The
// callback never allocates, never touches files, never shows a box.
//
// Offline use (tools, tests): OpenOfflineAudio sets an output rate without a device; the caller
// then produces output by calling OwnAudioCallback itself.
#pragma once

#include <cstdint>

// Bytes a sound's buffer holds past its last sample: the first guards the interpolation (a copy of
// the first sample while looping, else 0), the others are 0 and let the mixer read 16 bytes at once
// from any sample on.
inline constexpr int kMixerSampleSlack = 16;

struct MixerSound {
  int8_t* samples = nullptr;  // frames + kMixerSampleSlack bytes, owned
  uint64_t frames = 0;
  double position = 0.0;  // in samples
  double advance = 0.0;   // samples per output frame = frequency / output rate
  uint8_t playing = 0;
  uint8_t looping = 0;
  uint32_t frequency = 0;  // samples per second
  float volume = 0.0f;     // 10^(v / 2000) x master x fade for the last volume v set
  float panLeft = 1.0f, panRight = 1.0f;
  float leftGain = 0.0f, rightGain = 0.0f;  // volume x pan: the factors applied when mixing
  int32_t lastVolume = 0;                   // hundredths of a decibel, as last set
  MixerSound* next = nullptr;
};

inline constexpr int kOwnAudioRate = 48000;
inline constexpr int kOwnAudioBufferFrames = 1024;

// Opens the own device (48000 Hz asked, float stereo, 1024 frames). On failure reports SDL's
// error on stderr (no box) and returns false; play goes on without tracker music.
bool OpenAudioDevice();
// Makes the mixer ready at `rate` without a device (offline rendering).
void OpenOfflineAudio(int rate);
// Stops the device (if any); the mixer is not ready afterwards. Sounds must be released first.
void CloseAudioDevice();
// True once OpenAudioDevice or OpenOfflineAudio succeeded ("own audio ready").
bool OwnAudioReady();
int OwnAudioOutputRate();

// The device lock, held for the scope.
class OwnAudioLock {
 public:
  OwnAudioLock();
  ~OwnAudioLock();
  OwnAudioLock(const OwnAudioLock&) = delete;
  OwnAudioLock& operator=(const OwnAudioLock&) = delete;
};

// Makes a buffer from unsigned 8-bit samples (each minus 128 becomes the signed sample), at
// `frequency`, volume 0 dB, pan centre, not playing; links it at the head of the list. Null when
// count is 0 or memory runs out.
MixerSound* CreateMixerSound(uint32_t frequency, const uint8_t* unsignedSamples, uint64_t count);
// The same from signed samples taken as they are.
MixerSound* CreateMixerSoundSigned(uint32_t frequency, const int8_t* samples, uint64_t count);
void ReleaseMixerSound(MixerSound* sound);

// v in hundredths of a decibel: >= 0 counts as 0, below -9999 as -10000. Null: nothing.
void SetMixerSoundVolume(MixerSound* sound, int32_t v);
// p in hundredths of a decibel: positive lowers the left side, negative the right.
void SetMixerSoundPan(MixerSound* sound, int32_t p);
void PlayMixerSound(MixerSound* sound, bool loop);
void StopMixerSound(MixerSound* sound);  // position kept
void RewindMixerSound(MixerSound* sound);
void SetMixerSoundFrequency(MixerSound* sound, uint32_t frequency);

// Adds every playing sound into `out` (count stereo frames).
void MixSounds(float* out, int count);
// The device callback: n stereo frames, zeroed, then mixed, with the tick run on time.
void OwnAudioCallback(float* out, int frames);

// Tick interval in milliseconds (0: no tracker running) and the tick function.
void SetTickInterval(uint32_t ms);
uint32_t TickInterval();
using TickFunction = void (*)();
void SetTickFunction(TickFunction tick);

// Master volume (the music volume setting 0..1) and the fade factor (1 at start). Both apply
// from the next volume setting of each sound on.
void SetMasterVolume(float volume);
float MasterVolume();
void SetFadeFactor(float factor);
float FadeFactor();

// The mixer's inner loops come in two forms that give the same samples: the baseline one, which
// every processor the build targets runs, and an AVX2 one, used from start-up on where the
// processor has it. Tests select each in turn. UseMixerLoops returns false (and changes nothing)
// when the processor lacks the form; takes the device lock.
enum class MixerLoops { kBaseline, kAvx2 };
bool UseMixerLoops(MixerLoops form);
MixerLoops CurrentMixerLoops();

// Per-callback counts for the overlay and the benchmarks.
struct OwnMixerCounters {
  uint64_t callbacks = 0;
  uint64_t ticks = 0;
  int liveSounds = 0;
};
OwnMixerCounters GetOwnMixerCounters();
