#include "engine/audio/sound_effects.h"

#include <atomic>
#include <functional>
#include <set>
#include <unordered_map>

#include "engine/audio/sound_tables.h"
#include "platform/win32/text.h"

namespace {

constexpr int kCooldownFlushes = 5;
constexpr int kTrackedChannels = 256;

struct SoundEffectState {
  std::unordered_map<std::wstring, audio_backend::ChunkPtr> cache;
  std::set<std::wstring> requests;
  std::unordered_map<std::wstring, int32_t> cooldown;
  bool silence = false;
  SoundEffectCounters counters;
  // Tracked sound: its channel, the channel's end count when it started, and whether it had
  // already ended by then.
  int32_t trackedChannel = -1;
  uint32_t trackedEndsAtStart = 0;
  bool trackedEndedEarly = false;
};

SoundEffectState& Effects() {
  static SoundEffectState state;
  return state;
}

// Written only by the channel-finished hook (audio thread).
std::atomic<uint32_t> g_channelEnds[kTrackedChannels];

void OnChannelFinished(int channel) {
  if (channel >= 0 && channel < kTrackedChannels)
    g_channelEnds[channel].fetch_add(1, std::memory_order_release);
}

}  // namespace

audio_backend::ChunkPtr BuildPxtChunk(const PxtChannel channels[4], int usedCount) {
  const std::vector<uint8_t> image = BuildPxtWave(channels, usedCount);
  if (image.empty()) return nullptr;
  return audio_backend::LoadChunkFromMemory(image.data(), image.size());
}

audio_backend::Chunk* GetSoundChunk(const std::wstring& file) {
  auto& cache = Effects().cache;
  if (const auto it = cache.find(file); it != cache.end()) return it->second.get();
  // Without a mixer nothing can load; that is no reason to remember the sound as missing.
  if (!audio_backend::SoundMixerOpen()) return nullptr;
  audio_backend::ChunkPtr chunk;
  PxtChannel channels[4];
  if (ParsePxtFile(win32::FormatWide(L"./data/wav/%ls.pxt", file.c_str()), channels))
    chunk = BuildPxtChunk(channels, CountUsedPxtChannels(channels));
  if (!chunk)
    chunk = audio_backend::LoadChunkFromFile(
        win32::WideToUtf8(win32::FormatWide(L"./data/wav/%ls.wav", file.c_str())));
  audio_backend::Chunk* result = chunk.get();
  cache.emplace(file, std::move(chunk));
  return result;
}

void ReleaseSoundChunks() { Effects().cache.clear(); }

namespace {
std::function<void(const std::wstring&)>& RequestObserver() {
  static std::function<void(const std::wstring&)> observer;
  return observer;
}
}  // namespace

void SetSoundRequestObserver(std::function<void(const std::wstring&)> observer) {
  RequestObserver() = std::move(observer);
}

void PlaySoundByName(const std::wstring& soundName) {
  SoundEffectState& e = Effects();
  if (e.silence) return;
  if (RequestObserver()) RequestObserver()(soundName);
  const std::wstring* file = FindSoundFile(soundName);
  if (file == nullptr) return;
  if (e.cooldown.count(*file) != 0) {
    ++e.counters.refused;
    return;
  }
  e.requests.insert(*file);
  e.cooldown[*file] = kCooldownFlushes;
  ++e.counters.requests;
}

void FlushSoundQueue() {
  SoundEffectState& e = Effects();
  for (const std::wstring& file : e.requests) {
    if (audio_backend::PlayChunk(GetSoundChunk(file), 0) >= 0) ++e.counters.played;
  }
  e.requests.clear();
  for (auto it = e.cooldown.begin(); it != e.cooldown.end();) {
    if (it->second > 0) --it->second;
    it = it->second <= 0 ? e.cooldown.erase(it) : std::next(it);
  }
}

void SetSoundSilence(bool silent) { Effects().silence = silent; }
bool SoundSilence() { return Effects().silence; }

void ClearSoundRequests() {
  Effects().requests.clear();
  Effects().cooldown.clear();
}

int32_t PlaySoundLooped(const std::wstring& soundName) {
  const std::wstring* file = FindSoundFile(soundName);
  if (file == nullptr) return -1;
  return audio_backend::PlayChunk(GetSoundChunk(*file), -1);
}

void StopSoundChannel(int32_t channel) {
  if (channel < 0) return;
  audio_backend::HaltChannel(channel);
}

int32_t PlayTrackedSound(const std::wstring& soundName) {
  SoundEffectState& e = Effects();
  e.trackedChannel = -1;
  const std::wstring* file = FindSoundFile(soundName);
  if (file == nullptr) return -1;
  const int channel = audio_backend::PlayChunk(GetSoundChunk(*file), 0);
  if (channel < 0 || channel >= kTrackedChannels) return -1;
  // The chosen channel was free, so every end of an earlier sound on it has been counted before
  // the play. Ends counted after this snapshot are ours; a sound that ended before the snapshot
  // is seen by the channel no longer playing (only this thread starts sounds).
  e.trackedEndsAtStart = g_channelEnds[channel].load(std::memory_order_acquire);
  e.trackedEndedEarly = !audio_backend::ChannelPlaying(channel);
  e.trackedChannel = channel;
  return channel;
}

bool TrackedSoundPlaying() {
  const SoundEffectState& e = Effects();
  if (e.trackedChannel < 0 || e.trackedEndedEarly) return false;
  return g_channelEnds[e.trackedChannel].load(std::memory_order_acquire) == e.trackedEndsAtStart;
}

void InstallChannelFinishedHook() { audio_backend::SetChannelFinishedHook(OnChannelFinished); }

SoundEffectCounters GetSoundEffectCounters() { return Effects().counters; }
