#include "engine/audio/sound_effects.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/audio/sound_tables.h"
#include "engine/audio/wave_image.h"
#include "platform/win32/files.h"
#include "platform/win32/message_box.h"
#include "platform/win32/process.h"
#include "platform/win32/text.h"

namespace {

constexpr int kCooldownFlushes = 5;
constexpr int kTrackedChannels = 256;

// A file in its cool-down, with the flushes left.
struct CoolingFile {
  std::wstring file;
  int32_t flushes = 0;
};

// A cached file: its chunk (null for a missing sound) once `state` is kSlotReady. Whoever moves
// `state` from kSlotPending to kSlotBuilding (the game thread or the preparation's thread) builds
// the chunk, stores it, then publishes kSlotReady; nobody else touches `chunk` before that.
// `own` is the game thread's alone: the chunk it built for a file it found the preparation's
// thread building. The game thread never waits for that low-priority thread, which a busy machine
// can hold back for a long time; every later play of the file takes `own` too.
enum SlotState : int { kSlotPending, kSlotBuilding, kSlotReady };
struct SoundSlot {
  audio_backend::ChunkPtr chunk;
  std::atomic<int> state{kSlotReady};
  audio_backend::ChunkPtr own;
  bool ownBuilt = false;  // `own` holds what the game thread built (a missing sound: null)
  bool named = false;     // a null chunk's box was shown (game thread)
};
using SoundCache = std::unordered_map<std::wstring, SoundSlot>;
using CacheEntry = SoundCache::value_type;

// The preparation's thread works through `jobs` (entries of the cache: a node's key and value
// keep their place while the map grows) until done or told to stop.
struct Preparation {
  std::thread thread;
  std::atomic<bool> stop{false};
  std::vector<CacheEntry*> jobs;
  std::atomic<uint64_t> prepared{0};
};

void StopPreparation(Preparation& p) {
  if (p.thread.joinable()) {
    p.stop.store(true, std::memory_order_relaxed);
    p.thread.join();
  }
  p.jobs.clear();
}

// The requests and cool-downs live in slots that are kept when emptied: a frame's requests copy
// their names into strings that already hold room for them, so steady play allocates nothing.
struct SoundEffectState {
  // The preparation's thread holds pointers into `cache`: it is joined before the cache goes.
  ~SoundEffectState() { StopPreparation(preparation); }
  SoundCache cache;
  Preparation preparation;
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

namespace {

// What a file gives: a built chunk (null when the sound is missing or damaged), or, off the game
// thread, "declined" for a ".wav" that is no RIFF image (SDL_mixer decodes those with its music
// decoders, which are left to the game thread) or that does not read whole.
constexpr uint64_t kLargestPreparedWav = uint64_t(64) << 20;
struct LoadedSound {
  audio_backend::ChunkPtr chunk;
  bool declined = false;
};

// Safe on any thread while the mixer is open: the synthesis reads only tables made at start-up,
// and a RIFF image goes through SDL's WAVE reader and converter, which keep no state of their own
// once the game thread has converted a first sound (see WarmUpConversion).
LoadedSound LoadSoundFile(const std::wstring& file, bool gameThread) {
  LoadedSound result;
  PxtChannel channels[4];
  if (ParsePxtFile(win32::FormatWide(L"./data/wav/%ls.pxt", file.c_str()), channels))
    result.chunk = BuildPxtChunk(channels, CountUsedPxtChannels(channels));
  if (result.chunk) return result;
  const std::wstring wav = win32::FormatWide(L"./data/wav/%ls.wav", file.c_str());
  if (gameThread) {
    result.chunk = audio_backend::LoadChunkFromFile(win32::WideToUtf8(wav));
    return result;
  }
  if (!win32::FileExists(wav)) return result;  // missing
  std::vector<uint8_t> bytes;
  const bool read = win32::ReadWholeFile(wav, bytes, nullptr, kLargestPreparedWav);
  if (!read || bytes.size() < 4 || std::memcmp(bytes.data(), "RIFF", 4) != 0) {
    result.declined = true;
    return result;
  }
  result.chunk = audio_backend::LoadChunkFromMemory(bytes.data(), bytes.size());
  return result;
}

// SDL picks its sample converters on the first conversion, without a lock: the game thread makes
// one (8-bit mono at 22050 Hz, as every synthesised sound is) before another thread can.
void WarmUpConversion() {
  static bool done = false;
  if (done) return;
  done = true;
  const std::vector<uint8_t> image = MakeWaveImage(1, 1, kPxtSampleRate, 8, {128, 128});
  audio_backend::LoadChunkFromMemory(image.data(), image.size());
}

void RunPreparation(Preparation& p) {
  win32::LowerThisThreadPriority();
  for (CacheEntry* entry : p.jobs) {
    if (p.stop.load(std::memory_order_relaxed)) return;
    SoundSlot& slot = entry->second;
    int expected = kSlotPending;
    if (!slot.state.compare_exchange_strong(expected, kSlotBuilding, std::memory_order_acq_rel))
      continue;  // the game thread has built it
    LoadedSound loaded = LoadSoundFile(entry->first, false);
    if (loaded.declined) {
      slot.state.store(kSlotPending, std::memory_order_release);
    } else {
      slot.chunk = std::move(loaded.chunk);
      slot.state.store(kSlotReady, std::memory_order_release);
      p.prepared.fetch_add(1, std::memory_order_relaxed);
    }
  }
}

}  // namespace

namespace {

// A sound the table names that gave no chunk: one box for the run naming the file that failed
// (the description when there is one, else the recording), then the sound plays as silence.
audio_backend::Chunk* NameIfMissing(const std::wstring& file, SoundSlot& slot,
                                    audio_backend::Chunk* chunk) {
  if (chunk != nullptr || slot.named) return chunk;
  slot.named = true;
  const std::wstring pxt = win32::FormatWide(L"./data/wav/%ls.pxt", file.c_str());
  const std::wstring wav = win32::FormatWide(L"./data/wav/%ls.wav", file.c_str());
  const bool pxtThere = win32::FileExists(pxt);
  const std::wstring& path = pxtThere || !win32::FileExists(wav) ? pxt : wav;
  const bool there = win32::FileExists(path);
  win32::ShowMessageBox(
      there ? win32::FormatWide(L"%ls不是可用的音效文件", path.c_str())
            : win32::FormatWide(L"无法读取文件%ls", path.c_str()),
      win32::FormatWide(L"加载音效%ls失败", path.c_str()), win32::MsgButtons::Ok,
      win32::MsgIcon::Warning);
  return nullptr;
}

audio_backend::Chunk* FindSoundChunk(const std::wstring& file) {
  SoundEffectState& e = Effects();
  auto it = e.cache.find(file);
  if (it == e.cache.end()) {
    // Without a mixer nothing can load; that is no reason to remember the sound as missing.
    if (!audio_backend::SoundMixerOpen()) return nullptr;
    it = e.cache.try_emplace(file).first;
    it->second.state.store(kSlotPending, std::memory_order_relaxed);
  }
  SoundSlot& slot = it->second;
  if (slot.ownBuilt) return slot.own.get();
  int state = slot.state.load(std::memory_order_acquire);
  if (state == kSlotReady) return slot.chunk.get();
  if (!audio_backend::SoundMixerOpen()) return nullptr;
  ++e.counters.built;
  if (state == kSlotPending &&
      slot.state.compare_exchange_strong(state, kSlotBuilding, std::memory_order_acq_rel)) {
    slot.chunk = LoadSoundFile(it->first, true).chunk;
    slot.state.store(kSlotReady, std::memory_order_release);
    return slot.chunk.get();
  }
  // The preparation's thread is building it: build the game thread's own instead of waiting.
  ++e.counters.builtTwice;
  slot.own = LoadSoundFile(it->first, true).chunk;
  slot.ownBuilt = true;
  return slot.own.get();
}

}  // namespace

audio_backend::Chunk* GetSoundChunk(const std::wstring& file) {
  audio_backend::Chunk* chunk = FindSoundChunk(file);
  if (chunk != nullptr || !audio_backend::SoundMixerOpen()) return chunk;
  auto it = Effects().cache.find(file);
  return it == Effects().cache.end() ? nullptr : NameIfMissing(file, it->second, chunk);
}

void ReleaseSoundChunks() {
  StopSoundPreparation();
  Effects().cache.clear();
}

void StartSoundPreparation() {
  StopSoundPreparation();
  if (!audio_backend::SoundMixerOpen()) return;
  SoundEffectState& e = Effects();
  std::vector<const std::wstring*> files;
  files.reserve(SoundTable().size());
  for (const auto& [name, file] : SoundTable()) files.push_back(&file);
  std::sort(files.begin(), files.end(),
            [](const std::wstring* a, const std::wstring* b) { return *a < *b; });
  files.erase(std::unique(files.begin(), files.end(),
                          [](const std::wstring* a, const std::wstring* b) { return *a == *b; }),
              files.end());
  // Every file can be requested, and be cooling, at once: the slots never grow while playing.
  size_t longest = 0;
  for (const std::wstring* file : files) longest = std::max(longest, file->size());
  if (e.requests.size() < files.size()) e.requests.resize(files.size());
  for (std::wstring& slot : e.requests) slot.reserve(longest);
  if (e.cooldown.size() < files.size()) e.cooldown.resize(files.size());
  for (CoolingFile& slot : e.cooldown) slot.file.reserve(longest);

  Preparation& p = e.preparation;
  p.jobs.clear();
  p.jobs.reserve(files.size());
  for (const std::wstring* file : files) {
    const auto [it, added] = e.cache.try_emplace(*file);
    if (added) it->second.state.store(kSlotPending, std::memory_order_relaxed);
    if (it->second.state.load(std::memory_order_relaxed) == kSlotPending) p.jobs.push_back(&*it);
  }
  if (p.jobs.empty()) return;
  WarmUpConversion();
  p.stop.store(false, std::memory_order_relaxed);
  try {
    p.thread = std::thread(RunPreparation, std::ref(p));
  } catch (const std::system_error&) {
    // No thread to be had: each sound is built on its first use, as without a preparation.
  }
}

void StopSoundPreparation() { StopPreparation(Effects().preparation); }

void FinishSoundPreparation() {
  Preparation& p = Effects().preparation;
  if (p.thread.joinable()) p.thread.join();
  p.jobs.clear();
}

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

SoundEffectCounters GetSoundEffectCounters() {
  SoundEffectCounters counters = Effects().counters;
  counters.prepared = Effects().preparation.prepared.load(std::memory_order_relaxed);
  return counters;
}
