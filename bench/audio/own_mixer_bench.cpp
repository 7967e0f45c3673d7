// The own mixer's callback: 64 looping sounds and a tracker song, one 1,024-frame buffer per
// iteration, with the mixer's widest inner loops and with the baseline ones. "play_time_fraction"
// is the time a buffer takes to compute divided by the time it takes to play (1024 / 48000 s): it
// must stay a small fraction; "play_time_percent" is the same share in percent. The compute time
// is the process's CPU time, so that other programs sharing the core do not count in it.
#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <vector>

#include "engine/audio/organya_player.h"
#include "engine/audio/own_mixer.h"
#include "engine/script/data/config_script_state.h"

static void RunCallbacks(benchmark::State& state) {
  std::filesystem::current_path(TAZZO_RUN_DIR_PATH);
  RunSoundTableScript();
  OpenOfflineAudio(kOwnAudioRate);
  const bool tracker = LoadOrganyaWaveTable();
  if (tracker) PlayOrganyaSong(L"Theme", 0.0f);
  std::vector<uint8_t> wave(256);
  for (int i = 0; i < 256; ++i) wave[i] = static_cast<uint8_t>(i < 128 ? 192 : 64);
  std::vector<MixerSound*> sounds;
  for (int n = 0; n < static_cast<int>(state.range(0)); ++n) {
    MixerSound* s = CreateMixerSound(11025 + 997 * n, wave.data(), wave.size());
    SetMixerSoundVolume(s, -1500 - 20 * n);
    SetMixerSoundPan(s, (n % 13 - 6) * 200);
    PlayMixerSound(s, true);
    sounds.push_back(s);
  }
  std::vector<float> buffer(2 * kOwnAudioBufferFrames);
  const std::clock_t start = std::clock();
  for (auto _ : state) {
    OwnAudioCallback(buffer.data(), kOwnAudioBufferFrames);
    benchmark::DoNotOptimize(buffer.data());
  }
  const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  const double bufferSeconds = static_cast<double>(kOwnAudioBufferFrames) / OwnAudioOutputRate();
  const double share = seconds / (static_cast<double>(state.iterations()) * bufferSeconds);
  state.counters["play_time_fraction"] = share;
  state.counters["play_time_percent"] = 100.0 * share;
  state.counters["tracker"] = tracker ? 1 : 0;
  for (MixerSound* s : sounds) ReleaseMixerSound(s);
  ReleaseOrganya();
  CloseAudioDevice();
}

static void BM_OwnMixerCallback(benchmark::State& state) { RunCallbacks(state); }
BENCHMARK(BM_OwnMixerCallback)->Arg(0)->Arg(64);

// The same with the baseline form of the mixer's inner loops, which processors without AVX2 run.
static void BM_OwnMixerCallbackBaseline(benchmark::State& state) {
  const MixerLoops before = CurrentMixerLoops();
  UseMixerLoops(MixerLoops::kBaseline);
  RunCallbacks(state);
  UseMixerLoops(before);
}
BENCHMARK(BM_OwnMixerCallbackBaseline)->Arg(64);
