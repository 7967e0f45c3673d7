#include "engine/audio/sound_effects.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/audio/sound_tables.h"
#include "platform/win32/text.h"

namespace {

constexpr int kCooldownFlushes = 5;
constexpr int kTrackedChannels = 256;

// A file in its cool-down, with the flushes left.
struct CoolingFile {
  std::wstring file;
  int32_t flushes = 0;
};

// The requests and cool-downs live in slots that are kept when emptied: a frame's requests copy
// their names into strings that already hold room for them, so steady play allocates nothing.
struct SoundEffectState {
  std::unordered_map<std::wstring, audio_backend::ChunkPtr> cache;
  std::vector<std::wstring> requests;  // the first `requestCount` are this frame's, all distinct
  size_t requestCount = 0;
  std::vector<CoolingFile> cooldown;   // the first `coolingCount` are in their cool-down
  size_t coolingCount = 0;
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

namespace {

// The next free slot of `slots` (grown when all `used` are taken), holding a copy of `text`.
std::wstring& TakeSlot(std::vector<std::wstring>& slots, size_t& used, const std::wstring& text) {
  if (used == slots.size()) slots.emplace_back();
  std::wstring& slot = slots[used++];
  slot.assign(text);
  return slot;
}

}  // namespace

void PlaySoundByName(std::wstring_view soundName) {
  SoundEffectState& e = Effects();
  if (e.silence) return;
  if (RequestObserver()) RequestObserver()(std::wstring(soundName));
  const std::wstring* file = FindSoundFile(soundName);
  if (file == nullptr) return;
  const auto coolingEnd = e.cooldown.begin() + std::ptrdiff_t(e.coolingCount);
  if (std::find_if(e.cooldown.begin(), coolingEnd,
                   [file](const CoolingFile& c) { return c.file == *file; }) != coolingEnd) {
    ++e.counters.refused;
    return;
  }
  // A file outside its cool-down is not among this frame's requests either: a request starts it.
  TakeSlot(e.requests, e.requestCount, *file);
  if (e.coolingCount == e.cooldown.size()) e.cooldown.emplace_back();
  CoolingFile& cooling = e.cooldown[e.coolingCount++];
  cooling.file.assign(*file);
  cooling.flushes = kCooldownFlushes;
  ++e.counters.requests;
}

void FlushSoundQueue() {
  SoundEffectState& e = Effects();
  // In name order, as they always were played (sorting swaps strings, it does not copy them).
  const auto requestsEnd = e.requests.begin() + std::ptrdiff_t(e.requestCount);
  std::sort(e.requests.begin(), requestsEnd);
  for (auto it = e.requests.begin(); it != requestsEnd; ++it) {
    if (audio_backend::PlayChunk(GetSoundChunk(*it), 0) >= 0) ++e.counters.played;
  }
  e.requestCount = 0;
  for (size_t i = 0; i < e.coolingCount;) {
    CoolingFile& c = e.cooldown[i];
    if (c.flushes > 0) --c.flushes;
    if (c.flushes <= 0) {
      // The last cooling slot takes this one's place; the emptied slot keeps its string's room.
      std::swap(c, e.cooldown[--e.coolingCount]);
    } else {
      ++i;
    }
  }
}

void SetSoundSilence(bool silent) { Effects().silence = silent; }
bool SoundSilence() { return Effects().silence; }

void ClearSoundRequests() {
  Effects().requestCount = 0;
  Effects().coolingCount = 0;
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

bool PrepareSound(const std::wstring& soundName) {
  const std::wstring* file = FindSoundFile(soundName);
  return file != nullptr && GetSoundChunk(*file) != nullptr;
}

bool TrackedSoundPlaying() {
  const SoundEffectState& e = Effects();
  if (e.trackedChannel < 0 || e.trackedEndedEarly) return false;
  return g_channelEnds[e.trackedChannel].load(std::memory_order_acquire) == e.trackedEndsAtStart;
}

void InstallChannelFinishedHook() { audio_backend::SetChannelFinishedHook(OnChannelFinished); }

SoundEffectCounters GetSoundEffectCounters() { return Effects().counters; }
