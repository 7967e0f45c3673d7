#include "engine/audio/own_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "engine/audio/mix_loops.h"
#include "platform/audio/audio_backend.h"

namespace {

struct OwnMixerState {
  bool ready = false;
  int rate = kOwnAudioRate;
  MixerSound* head = nullptr;
  float masterVolume = 1.0f;
  float fadeFactor = 1.0f;
  uint32_t tickInterval = 0;
  uint32_t framesUntilTick = 0;
  TickFunction tick = nullptr;
  OwnMixerCounters counters;
};

OwnMixerState g_own;

// The inner loops: the baseline form from the first instant (constant initialisation), the widest
// form this processor runs from start-up on.
MixerLoops g_form = MixerLoops::kBaseline;
mix_loops::Loops g_loops = {mix_loops::PositionsBaseline, mix_loops::AccumulateBaseline};
bool UseWidestLoops() {
  const mix_loops::Loops avx2 = mix_loops::MixLoopsFor(MixerLoops::kAvx2);
  if (avx2.positions == nullptr) return false;
  g_form = MixerLoops::kAvx2;
  g_loops = avx2;
  return true;
}
[[maybe_unused]] const bool g_widest = UseWidestLoops();

float DecibelGain(int32_t hundredths) {
  return static_cast<float>(std::pow(10.0, hundredths / 2000.0));
}

void UpdateGains(MixerSound* sound) {
  sound->leftGain = sound->volume * sound->panLeft;
  sound->rightGain = sound->volume * sound->panRight;
}

void ApplyVolume(MixerSound* sound) {
  sound->volume = DecibelGain(sound->lastVolume) * g_own.masterVolume * g_own.fadeFactor;
  UpdateGains(sound);
}

}  // namespace

OwnAudioLock::OwnAudioLock() { audio_backend::LockOwnDevice(); }
OwnAudioLock::~OwnAudioLock() { audio_backend::UnlockOwnDevice(); }

bool OpenAudioDevice() {
  const audio_backend::OwnDeviceResult result =
      audio_backend::OpenOwnDevice(kOwnAudioRate, kOwnAudioBufferFrames, OwnAudioCallback);
  if (!result.ok) {
    // Nothing is fatal about it and nobody need answer it: the game plays on without the
    // tracker, so a machine without a sound device starts without a box.
    std::fprintf(stderr, "audio: no tracker music: %s\n", result.error.c_str());
    std::fflush(stderr);
    return false;
  }
  OwnAudioLock lock;
  g_own.rate = result.rate;
  g_own.ready = true;
  return true;
}

void OpenOfflineAudio(int rate) {
  OwnAudioLock lock;
  g_own.rate = rate > 0 ? rate : kOwnAudioRate;
  g_own.ready = true;
}

void CloseAudioDevice() {
  audio_backend::CloseOwnDevice();
  g_own.ready = false;
  g_own.tickInterval = 0;
  g_own.framesUntilTick = 0;
  g_own.tick = nullptr;
}

bool OwnAudioReady() { return g_own.ready; }
int OwnAudioOutputRate() { return g_own.rate; }

MixerSound* CreateMixerSoundSigned(uint32_t frequency, const int8_t* samples, uint64_t count) {
  if (count == 0 || samples == nullptr) return nullptr;
  MixerSound* sound = new (std::nothrow) MixerSound;
  if (sound == nullptr) return nullptr;
  sound->samples = new (std::nothrow) int8_t[count + kMixerSampleSlack];
  if (sound->samples == nullptr) {
    delete sound;
    return nullptr;
  }
  std::memcpy(sound->samples, samples, count);
  std::memset(sound->samples + count, 0, kMixerSampleSlack);
  sound->frames = count;
  sound->frequency = frequency;
  OwnAudioLock lock;
  sound->advance = static_cast<double>(frequency) / g_own.rate;
  sound->lastVolume = 0;
  ApplyVolume(sound);
  sound->next = g_own.head;
  g_own.head = sound;
  ++g_own.counters.liveSounds;
  return sound;
}

MixerSound* CreateMixerSound(uint32_t frequency, const uint8_t* unsignedSamples, uint64_t count) {
  if (count == 0 || unsignedSamples == nullptr) return nullptr;
  int8_t* converted = new (std::nothrow) int8_t[count];
  if (converted == nullptr) return nullptr;
  for (uint64_t i = 0; i < count; ++i) converted[i] = static_cast<int8_t>(unsignedSamples[i] - 128);
  MixerSound* sound = CreateMixerSoundSigned(frequency, converted, count);
  delete[] converted;
  return sound;
}

void ReleaseMixerSound(MixerSound* sound) {
  if (sound == nullptr) return;
  {
    OwnAudioLock lock;
    for (MixerSound** link = &g_own.head; *link != nullptr; link = &(*link)->next) {
      if (*link == sound) {
        *link = sound->next;
        --g_own.counters.liveSounds;
        break;
      }
    }
  }
  delete[] sound->samples;
  delete sound;
}

void SetMixerSoundVolume(MixerSound* sound, int32_t v) {
  if (sound == nullptr) return;
  if (v >= 0) v = 0;
  if (v < -9999) v = -10000;
  OwnAudioLock lock;
  sound->lastVolume = v;
  ApplyVolume(sound);
}

void SetMixerSoundPan(MixerSound* sound, int32_t p) {
  if (sound == nullptr) return;
  OwnAudioLock lock;
  sound->panLeft = p >= 1 ? DecibelGain(-p < -10000 ? -10000 : -p) : 1.0f;
  sound->panRight = p < 0 ? DecibelGain(p < -10000 ? -10000 : p) : 1.0f;
  UpdateGains(sound);
}

void PlayMixerSound(MixerSound* sound, bool loop) {
  if (sound == nullptr) return;
  OwnAudioLock lock;
  sound->playing = 1;
  sound->looping = loop ? 1 : 0;
  sound->samples[sound->frames] = loop ? sound->samples[0] : 0;
}

void StopMixerSound(MixerSound* sound) {
  if (sound == nullptr) return;
  OwnAudioLock lock;
  sound->playing = 0;
}

void RewindMixerSound(MixerSound* sound) {
  if (sound == nullptr) return;
  OwnAudioLock lock;
  sound->position = 0.0;
}

void SetMixerSoundFrequency(MixerSound* sound, uint32_t frequency) {
  if (sound == nullptr) return;
  OwnAudioLock lock;
  sound->frequency = frequency;
  sound->advance = static_cast<double>(frequency) / g_own.rate;
}

namespace {

// Frames one pass of MixSound works on: its scratch arrays stay in the first-level cache.
constexpr int kChunk = kOwnAudioBufferFrames;

// True when gain / 128 is exact and not subnormal, so that multiplying by it is multiplying by
// the gain and dividing by 128 (zero included).
bool ExactlyScaled(float gain, float scaled) {
  return gain == 0.0f || (scaled * 128.0f == gain && std::fabs(scaled) >= std::numeric_limits<float>::min());
}

// The position after a loop end: fmod(position, frames), which for a position below twice the
// loop's length is the difference (exact then, as both lie within a factor of two).
double Wrap(double position, double frames) {
  return position < 2.0 * frames ? position - frames : std::fmod(position, frames);
}

// Adds one playing sound into `out` (count stereo frames), in two passes over chunks of frames:
// the sample positions (integer part and fraction, as the per-frame addition gives them), then
// the two samples each frame interpolates, interpolation and accumulation.
//
// The accumulation works on samples scaled by 128 (whole numbers) and gains divided by 128:
// every scaling by a power of two is exact while nothing becomes subnormal, so
//   s0 + (s1 - s0) * f  ==  (S0 + (S1 - S0) * f) / 128   and   s * g  ==  (s * 128) * (g / 128)
// bit for bit, with S = 128 s the stored samples; gains too small for an exact division take
// the direct form.
void MixSound(MixerSound* sound, float* out, int count) {
  alignas(32) uint32_t index[kChunk + mix_loops::kSlack];
  alignas(32) float fraction[kChunk + mix_loops::kSlack];
  const mix_loops::Loops loops = g_loops;
  const double frames = static_cast<double>(sound->frames);
  const double advance = sound->advance;
  const int8_t* samples = sound->samples;
  const float left = sound->leftGain;
  const float right = sound->rightGain;
  const float left128 = left / 128.0f;
  const float right128 = right / 128.0f;
  const bool scaled = ExactlyScaled(left, left128) && ExactlyScaled(right, right128);
  double position = sound->position;
  bool playing = true;
  for (int done = 0; done < count && playing;) {
    const int chunk = std::min(kChunk, count - done);
    int mixed = 0;
    while (mixed < chunk) {
      const mix_loops::Advanced walked =
          loops.positions(position, advance, frames, chunk - mixed, index + mixed, fraction + mixed);
      mixed += walked.frames;
      position = walked.next;
      if (position >= frames) {
        if (sound->looping) {
          position = Wrap(position, frames);
        } else {
          playing = false;
          position = 0.0;
          break;
        }
      }
    }
    float* o = out + 2 * done;
    if (scaled) {
      loops.accumulate(samples, index, fraction, mixed, left128, right128, o);
    } else {
      for (int f = 0; f < mixed; ++f) {
        const float s0 = static_cast<float>(samples[index[f]]) / 128.0f;
        const float s1 = static_cast<float>(samples[index[f] + 1]) / 128.0f;
        const float s = s0 + (s1 - s0) * fraction[f];
        o[2 * f] += s * left;
        o[2 * f + 1] += s * right;
      }
    }
    done += mixed;
  }
  if (!playing) sound->playing = 0;
  sound->position = position;
}

// The frame-by-frame form, for buffers of 2^28 samples or more.
void MixSoundPlain(MixerSound* sound, float* out, int count) {
  const double frames = static_cast<double>(sound->frames);
  const float left = sound->leftGain;
  const float right = sound->rightGain;
  const int8_t* samples = sound->samples;
  double position = sound->position;
  for (int f = 0; f < count; ++f) {
    const uint64_t i = static_cast<uint64_t>(position);
    const float s0 = samples[i] / 128.0f;
    const float s1 = samples[i + 1] / 128.0f;
    const float s = s0 + (s1 - s0) * static_cast<float>(position - static_cast<double>(i));
    out[2 * f] += s * left;
    out[2 * f + 1] += s * right;
    position += sound->advance;
    if (position >= frames) {
      if (sound->looping) {
        position = std::fmod(position, frames);
      } else {
        sound->playing = 0;
        position = 0.0;
        break;
      }
    }
  }
  sound->position = position;
}

}  // namespace

void MixSounds(float* out, int count) {
  for (MixerSound* sound = g_own.head; sound != nullptr; sound = sound->next) {
    if (!sound->playing || count <= 0) continue;
    if (sound->frames < (uint64_t{1} << 28))
      MixSound(sound, out, count);
    else
      MixSoundPlain(sound, out, count);
  }
}

void OwnAudioCallback(float* out, int frames) {
  ++g_own.counters.callbacks;
  std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(frames));
  if (g_own.tickInterval == 0) {
    MixSounds(out, frames);
    return;
  }
  int done = 0;
  while (done < frames) {
    if (g_own.framesUntilTick == 0) {
      g_own.framesUntilTick =
          static_cast<uint32_t>(uint64_t{g_own.tickInterval} * static_cast<uint64_t>(g_own.rate) / 1000);
      ++g_own.counters.ticks;
      if (g_own.tick != nullptr) g_own.tick();
      // A tick that stopped the tracker leaves the rest to plain mixing.
      if (g_own.tickInterval == 0 || g_own.framesUntilTick == 0) {
        MixSounds(out + 2 * done, frames - done);
        return;
      }
    }
    const int run = static_cast<int>(
        std::min<uint64_t>(g_own.framesUntilTick, static_cast<uint64_t>(frames - done)));
    MixSounds(out + 2 * done, run);
    g_own.framesUntilTick -= static_cast<uint32_t>(run);
    done += run;
  }
}

void SetTickInterval(uint32_t ms) {
  OwnAudioLock lock;
  g_own.tickInterval = ms;
  if (ms == 0) g_own.framesUntilTick = 0;
}

uint32_t TickInterval() { return g_own.tickInterval; }

void SetTickFunction(TickFunction tick) {
  OwnAudioLock lock;
  g_own.tick = tick;
}

void SetMasterVolume(float volume) {
  OwnAudioLock lock;
  g_own.masterVolume = volume;
}
float MasterVolume() { return g_own.masterVolume; }

void SetFadeFactor(float factor) {
  OwnAudioLock lock;
  g_own.fadeFactor = factor;
}
float FadeFactor() { return g_own.fadeFactor; }

bool UseMixerLoops(MixerLoops form) {
  const mix_loops::Loops loops = mix_loops::MixLoopsFor(form);
  if (loops.positions == nullptr) return false;
  OwnAudioLock lock;
  g_form = form;
  g_loops = loops;
  return true;
}

MixerLoops CurrentMixerLoops() { return g_form; }

OwnMixerCounters GetOwnMixerCounters() {
  OwnAudioLock lock;
  return g_own.counters;
}
