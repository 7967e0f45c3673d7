/*
 * Turns numbered drums into mixer sounds, reading each from a WAV file on first use and caching
 * the result. GetDrumSample looks the number up in DrumTable, ReadWaveFile loads the file, and
 * DecodeDrumWave checks it and reduces it to unsigned 8-bit mono at the file's own rate. A failure
 * travels back as a WaveReadResult, is shown in a message box and ends as a null sound. The cache
 * owns the sounds until ReleaseDrumSamples.
 */
#include "engine/audio/drum_samples.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "engine/audio/own_mixer.h"
#include "engine/audio/sound_tables.h"
#include "platform/win32/files.h"
#include "platform/win32/message_box.h"
#include "platform/win32/text.h"

namespace {

std::unordered_map<int32_t, MixerSound*>& DrumCache() {
  static std::unordered_map<int32_t, MixerSound*> cache;
  return cache;
}

uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// The declared size may run past the end of the form; FindChunk only ensures that the 8-byte
// header fits, so the caller must bound the data.
struct RiffChunk {
  size_t offset = 0;  // of the chunk's data
  size_t size = 0;    // as declared
  bool found = false;
};

// Finds a sub-chunk of the "WAVE" form between `begin` and `end` (chunks are padded to even sizes).
RiffChunk FindChunk(const std::vector<uint8_t>& image, size_t begin, size_t end, const char* id) {
  RiffChunk result;
  size_t pos = begin;
  while (pos + 8 <= end) {
    const uint32_t size = ReadU32(&image[pos + 4]);
    if (std::memcmp(&image[pos], id, 4) == 0) {
      result.offset = pos + 8;
      result.size = size;
      result.found = true;
      return result;
    }
    // Summed in 64 bits so that a huge declared size cannot wrap round and send the search
    // backwards. A chunk at 12 with size 5 gives 12 + 8 + 5 + 1 pad byte = 26.
    const uint64_t next = uint64_t{pos} + 8 + size + (size & 1);
    if (next > end) break;
    pos = static_cast<size_t>(next);
  }
  return result;
}

}  // namespace

WaveReadResult DecodeDrumWave(const std::vector<uint8_t>& image, std::vector<uint8_t>& samples,
                              uint32_t& rate) {
  // Cleared first, so every failure return leaves no samples and a rate of 0.
  samples.clear();
  rate = 0;
  if (image.size() < 12 || std::memcmp(image.data(), "RIFF", 4) != 0 ||
      std::memcmp(image.data() + 8, "WAVE", 4) != 0)
    return WaveReadResult::NotWave;
  // The RIFF size leaves out the first 8 bytes: a declared 36 ends the form at 44. The image size
  // caps it when the file is cut short.
  const size_t formEnd =
      static_cast<size_t>(std::min<uint64_t>(image.size(), uint64_t{ReadU32(&image[4])} + 8));
  const RiffChunk fmt = FindChunk(image, 12, formEnd, "fmt ");
  if (!fmt.found) return WaveReadResult::NoFormat;
  if (fmt.size < 16 || fmt.offset + 16 > formEnd) return WaveReadResult::ShortFormat;
  if (fmt.offset + fmt.size > formEnd) return WaveReadResult::BadFormatChunk;
  const uint8_t* f = &image[fmt.offset];
  const uint16_t tag = ReadU16(f);
  const uint16_t channels = ReadU16(f + 2);
  const uint32_t samplesPerSecond = ReadU32(f + 4);
  const uint16_t bits = ReadU16(f + 14);
  if (tag != 1) return WaveReadResult::NotPcm;
  if ((channels != 1 && channels != 2) || (bits != 8 && bits != 16) || samplesPerSecond == 0)
    return WaveReadResult::NoFormat;
  const RiffChunk data = FindChunk(image, 12, formEnd, "data");
  if (!data.found) return WaveReadResult::NoData;
  // Unlike the format chunk, a data chunk that runs past the form is cut to what is there, and a
  // trailing partial frame is dropped.
  const size_t available = std::min<size_t>(data.size, formEnd - data.offset);
  const size_t frameBytes = static_cast<size_t>(channels) * (bits / 8);
  const size_t frames = available / frameBytes;
  if (frames == 0) return WaveReadResult::NoData;
  samples.resize(frames);
  const uint8_t* p = &image[data.offset];
  for (size_t i = 0; i < frames; ++i, p += frameBytes) {
    int sum = 0;  // signed, 8-bit scale
    for (int c = 0; c < channels; ++c) {
      if (bits == 8) {
        sum += p[c] - 128;
      } else {
        // Keeps the high byte with its sign, so 16384 becomes 64, the same scale as an 8-bit
        // sample less 128.
        sum += static_cast<int16_t>(ReadU16(p + 2 * c)) >> 8;
      }
    }
    // Averages the channels and moves zero back to 128. Stereo 8-bit 200 and 100 give 72 - 28 =
    // 44, halved to 22, stored as 150; the average stays within -128..127, so the cast loses
    // nothing.
    samples[i] = static_cast<uint8_t>(sum / channels + 128);
  }
  rate = samplesPerSecond;
  return WaveReadResult::Ok;
}

std::wstring DrumWaveErrorText(WaveReadResult result, const std::wstring& path) {
  const wchar_t* format = L"%ls";
  switch (result) {
    case WaveReadResult::Ok: return L"";
    case WaveReadResult::NotOpened: format = L"加载鼓%ls失败"; break;
    case WaveReadResult::NotWave: format = L"%ls非WAV文件"; break;
    case WaveReadResult::NoFormat: format = L"%lsWAV文件格式错误"; break;
    case WaveReadResult::ShortFormat: format = L"%lsWAV文件没有波形格式数据"; break;
    case WaveReadResult::NotPcm: format = L"%lsWAV文件不是PCM格式"; break;
    case WaveReadResult::BadFormatChunk: format = L"%lsWAV文件不能Ascend"; break;
    case WaveReadResult::NoData: format = L"%lsWAV文件没有波形数据"; break;
  }
  return win32::FormatWide(format, path.c_str());
}

bool ReadWaveFile(const std::wstring& path, std::vector<uint8_t>& samples, uint32_t& rate) {
  std::vector<uint8_t> image;
  WaveReadResult result = WaveReadResult::NotOpened;
  if (win32::ReadWholeFile(path, image, nullptr, uint64_t{64} << 20))
    result = DecodeDrumWave(image, samples, rate);
  if (result == WaveReadResult::Ok) return true;
  samples.clear();
  win32::ShowMessageBox(DrumWaveErrorText(result, path), L"Organya模块错误", win32::MsgButtons::Ok,
                        win32::MsgIcon::Warning);
  return false;
}

MixerSound* GetDrumSample(int32_t n) {
  auto& cache = DrumCache();
  if (const auto it = cache.find(n); it != cache.end()) return it->second;
  // A number outside the table gives null without a message and is not cached.
  const auto named = DrumTable().find(n);
  if (named == DrumTable().end()) return nullptr;
  const std::wstring path = win32::FormatWide(L"./data/org/drum/%ls.wav", named->second.c_str());
  std::vector<uint8_t> samples;
  uint32_t rate = 0;
  MixerSound* sound = nullptr;
  if (ReadWaveFile(path, samples, rate)) sound = CreateMixerSound(rate, samples.data(), samples.size());
  // A failed load is cached as null too, so its message box is not repeated at every request for
  // that drum.
  cache.emplace(n, sound);
  return sound;
}

void PreloadDrumSamples() {
  for (const auto& [index, name] : DrumTable()) GetDrumSample(index);
}

void ReleaseDrumSamples() {
  // Pointers handed out by GetDrumSample must not be used after this; clearing the cache makes the
  // next request read the file again.
  for (auto& [index, sound] : DrumCache()) ReleaseMixerSound(sound);
  DrumCache().clear();
}
