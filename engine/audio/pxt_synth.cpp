/*
 * Turns a parameter text into an in-memory WAVE image in three stages. Parsing walks the text with
 * one moving position and fills four channel records; rendering steps each channel's oscillators
 * through shared 256-entry tables and shapes the result with an envelope; building sums the
 * rendered channels around the midpoint 128. The tables are the only shared state and must be
 * filled before any rendering. Arithmetic runs in doubles or 64 bits and is narrowed at the end,
 * because the text may hold extreme numbers.
 */
#include "engine/audio/pxt_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/audio/wave_image.h"
#include "platform/win32/crt_rand.h"
#include "platform/win32/files.h"

namespace {

// Entries lie within -64..64, so the divisions by 64 below treat a full swing as 1.
int8_t g_waves[kPxtModelCount][256];

// A static initialiser in another source file may run before this one and would then render from
// zeroed tables.
struct WaveTablesAtStart {
  WaveTablesAtStart() { MakePxtWaveTables(); }
} g_makeWaveTables;

// Buffer lengths and render loops must use this same limit, or rendering would write past the
// buffer.
int32_t ClampSize(int32_t size) { return std::clamp(size, 0, kPxtMaxSamples); }

// trunc(p) & 255 for any double, including ones too large for an integer.
int PhaseIndex(double p) {
  if (!std::isfinite(p)) return 0;
  const double wrapped = std::fmod(std::trunc(p), 256.0);  // exact for integral values
  // The remainder keeps its sign, and the mask folds it into the table: -1.5 truncates to -1 and
  // gives 255, 300.7 gives 44.
  return static_cast<int>(static_cast<int64_t>(wrapped)) & 255;
}

// Saturates just inside the 64-bit range, since converting an out-of-range double to an integer is
// undefined.
int64_t TruncToInt(double v) {
  if (!std::isfinite(v)) return 0;
  if (v > 9.0e18) return INT64_MAX;
  if (v < -9.0e18) return INT64_MIN;
  return static_cast<int64_t>(v);
}

// Table entries to advance per sample, so that freq counts cycles over the whole sound, not per
// second: size 1000 and freq 10 give 2.56.
double Step(const PxtOscillator& o, int32_t size) {
  if (o.freq == 0.0 || !std::isfinite(o.freq) || size <= 0) return 0.0;
  return 256.0 / (static_cast<double>(size) / o.freq);
}

// Draws straight lines from initial through ay, by and cy down to 0. A segment whose end is not
// past its start runs no step, which also keeps its divisor positive. When positions are out of
// order, a later segment overwrites earlier entries.
void BuildEnvelope(const PxtChannel& c, int8_t envelope[256]) {
  std::memset(envelope, 0, 256);
  const int ax = std::clamp(c.ax, 0, 256);
  const int bx = std::clamp(c.bx, 0, 256);
  const int cx = std::clamp(c.cx, 0, 256);
  // Values beyond int8_t wrap rather than saturate: 200 is stored as -56.
  auto store = [&](int i, double v) { envelope[i] = static_cast<int8_t>(TruncToInt(v)); };
  double v = c.initial;
  for (int i = 0; i < ax; ++i) {
    store(i, v);
    // In doubles: the difference of two ints need not fit an int.
    v += (static_cast<double>(c.ay) - c.initial) / ax;
  }
  // The next segment starts from the value reached, not from ay: with ax 0 it is still initial,
  // and ay has no effect.
  const double p1 = v;
  for (int i = ax; i < bx; ++i) {
    store(i, v);
    v += (c.by - p1) / (bx - ax);
  }
  const double p2 = v;
  for (int i = bx; i < cx; ++i) {
    store(i, v);
    v += (c.cy - p2) / (cx - bx);
  }
  const double p3 = v;
  for (int i = cx; i < 256; ++i) {
    store(i, v);
    v += (0.0 - p3) / (256 - cx);
  }
}

// sscanf from `*pos`, advancing it past what matched. False when the line does not match.
template <typename... Args>
bool ScanAt(const char* text, size_t* pos, const char* format, int expected, Args*... args) {
  // %n is not counted in sscanf's result; a value still at -1 shows that scanning stopped before
  // reaching it.
  int consumed = -1;
  char withCount[128];
  std::snprintf(withCount, sizeof withCount, "%s%%n", format);
  const int n = std::sscanf(text + *pos, withCount, args..., &consumed);
  // A mismatch leaves the position untouched, which ParsePxtText relies on to tell an absent
  // channel from a broken one.
  if (n != expected || consumed < 0) return false;
  *pos += static_cast<size_t>(consumed);
  return true;
}

bool ScanInt(const char* text, size_t* pos, const char* format, int32_t* out) {
  int v = 0;
  if (!ScanAt(text, pos, format, 1, &v)) return false;
  *out = v;
  return true;
}

bool ScanFreq(const char* text, size_t* pos, const char* format, double* out) {
  // %f stores a float, so the value cannot be scanned straight into the double.
  float v = 0.0f;
  if (!ScanAt(text, pos, format, 1, &v)) return false;
  *out = v;
  return true;
}

// The lines must come in exactly this order; the first mismatch ends the chain, and fields already
// read stay set.
bool ParseChannel(const char* text, size_t* pos, PxtChannel& c) {
  return ScanInt(text, pos, "use  :%d\n", &c.use) && ScanInt(text, pos, "size :%d\n", &c.size) &&
         ScanInt(text, pos, "main_model   :%d\n", &c.main.model) &&
         ScanFreq(text, pos, "main_freq    :%f\n", &c.main.freq) &&
         ScanInt(text, pos, "main_top     :%d\n", &c.main.top) &&
         ScanInt(text, pos, "main_offset  :%d\n", &c.main.offset) &&
         ScanInt(text, pos, "pitch_model  :%d\n", &c.pitch.model) &&
         ScanFreq(text, pos, "pitch_freq   :%f\n", &c.pitch.freq) &&
         ScanInt(text, pos, "pitch_top    :%d\n", &c.pitch.top) &&
         ScanInt(text, pos, "pitch_offset :%d\n", &c.pitch.offset) &&
         ScanInt(text, pos, "volume_model :%d\n", &c.volume.model) &&
         ScanFreq(text, pos, "volume_freq  :%f\n", &c.volume.freq) &&
         ScanInt(text, pos, "volume_top   :%d\n", &c.volume.top) &&
         ScanInt(text, pos, "volume_offset:%d\n", &c.volume.offset) &&
         ScanInt(text, pos, "initialY:%d\n", &c.initial) &&
         ScanInt(text, pos, "ax      :%d\n", &c.ax) && ScanInt(text, pos, "ay      :%d\n", &c.ay) &&
         ScanInt(text, pos, "bx      :%d\n", &c.bx) && ScanInt(text, pos, "by      :%d\n", &c.by) &&
         ScanInt(text, pos, "cx      :%d\n", &c.cx) && ScanInt(text, pos, "cy      :%d\n\n", &c.cy);
}

// Searches the whole text by itself, so the line may stand anywhere; only the first one counts.
void ParseSecondPitchLine(const std::string& text, PxtChannel channels[4]) {
  size_t lineStart = 0;
  while (lineStart < text.size()) {
    if (text.compare(lineStart, 2, "->") == 0) {
      int m[4] = {}, t[4] = {}, o[4] = {};
      double f[4] = {};
      std::sscanf(text.c_str() + lineStart,
                  "-> {%d,%lf,%d,%d,%d,%lf,%d,%d,%d,%lf,%d,%d,%d,%lf,%d,%d", &m[0], &f[0], &t[0],
                  &o[0], &m[1], &f[1], &t[1], &o[1], &m[2], &f[2], &t[2], &o[2], &m[3], &f[3],
                  &t[3], &o[3]);
      // Fields the scan did not reach are 0, and a top of 0 adds no pitch change.
      for (int k = 0; k < 4; ++k) channels[k].pitch2 = PxtOscillator{m[k], f[k], t[k], o[k]};
      return;
    }
    const size_t next = text.find('\n', lineStart);
    if (next == std::string::npos) return;
    lineStart = next + 1;
  }
}

}  // namespace

void MakePxtWaveTables() {
  // The fixed seed makes the noise table, and so every noise sound, repeatable.
  win32::CrtRandom noise(0);
  for (int i = 0; i < 256; ++i) {
    // The constant is slightly below two pi, so truncation makes the peak 63, not 64.
    g_waves[0][i] = static_cast<int8_t>(std::trunc(std::sin(i * 6.283184 / 256) * 64));
    g_waves[1][i] = static_cast<int8_t>(i < 64 ? i : (i < 192 ? 128 - i : i - 256));
    g_waves[2][i] = static_cast<int8_t>(i / 2 - 64);
    g_waves[3][i] = static_cast<int8_t>(64 - i / 2);
    g_waves[4][i] = static_cast<int8_t>(i < 128 ? 64 : -64);
    g_waves[5][i] = static_cast<int8_t>(static_cast<int8_t>(noise.Next() & 0xFF) / 2);
  }
}

int PxtWave(int model, int index) {
  if (model < 0 || model >= kPxtModelCount) return 0;
  return g_waves[model][index & 255];
}

// True does not promise a sound: text without any channel lines leaves all four channels unused.
// After false, channels may be partly filled.
bool ParsePxtText(const std::string& text, PxtChannel channels[4]) {
  for (int k = 0; k < 4; ++k) channels[k] = PxtChannel{};
  if (text.empty()) return false;
  size_t pos = 0;
  for (int k = 0; k < 4; ++k) {
    const size_t channelStart = pos;
    if (ParseChannel(text.c_str(), &pos, channels[k])) continue;
    // A channel whose lines stop partway is a description cut short (or a file of another
    // kind that happens to begin like one): no sound, rather than one made of half a channel.
    if (pos != channelStart) return false;
    // Not even the first line matched, so the text just has fewer channels; the rest stay zeroed.
    break;
  }
  ParseSecondPitchLine(text, channels);
  return true;
}

bool ParsePxtFile(const std::wstring& path, PxtChannel channels[4]) {
  for (int k = 0; k < 4; ++k) channels[k] = PxtChannel{};
  std::vector<uint8_t> bytes;
  if (!win32::ReadWholeFile(path, bytes, nullptr, 1u << 20) || bytes.empty()) return false;
  return ParsePxtText(std::string(bytes.begin(), bytes.end()), channels);
}

bool RenderPxtChannel(const PxtChannel& c, uint8_t* out) {
  const int32_t size = ClampSize(c.size);
  int8_t envelope[256];
  BuildEnvelope(c, envelope);
  const double mainStep = Step(c.main, size);
  const double pitchStep = Step(c.pitch, size);
  const double pitch2Step = Step(c.pitch2, size);
  const double volumeStep = Step(c.volume, size);
  double mainPhase = c.main.offset;
  double pitchPhase = c.pitch.offset;
  double pitch2Phase = c.pitch2.offset;
  double volumePhase = c.volume.offset;
  for (int32_t j = 0; j < size; ++j) {
    // Volume swings around 64, which is unit gain: a top of 32 on the square wave gives 96 and 32.
    const double v =
        static_cast<double>(PxtWave(c.volume.model, PhaseIndex(volumePhase))) * c.volume.top / 64 +
        64;
    const double m = static_cast<double>(PxtWave(c.main.model, PhaseIndex(mainPhase))) *
                     c.main.top / 64;
    // Stretches the 256 envelope points over the sound: sample 500 of 1000 reads entry 128.
    const int env = envelope[static_cast<int64_t>(j) * 256 / size];
    // With v 64, m 32 and env 64 this gives 160. Results outside a byte wrap, so 300 becomes 44.
    out[j] = static_cast<uint8_t>(TruncToInt(v * m / 64 * env / 64 + 128) & 0xFF);
    // A table entry times a 32-bit top can exceed 32 bits.
    const int64_t products =
        static_cast<int64_t>(PxtWave(c.pitch2.model, PhaseIndex(pitch2Phase))) * c.pitch2.top +
        static_cast<int64_t>(PxtWave(c.pitch.model, PhaseIndex(pitchPhase))) * c.pitch.top;
    const double e = static_cast<double>(products) / 64;
    // Pitch bends unevenly: e of 32 doubles the step, while -32 only lowers it to 0.75.
    if (e >= 0)
      mainPhase += mainStep * (1 + 2 * e / 64);
    else
      mainPhase += mainStep * (1 - 0.5 * (-e) / 64);
    pitchPhase += pitchStep;
    pitch2Phase += pitch2Step;
    volumePhase += volumeStep;
  }
  return true;
}

int CountUsedPxtChannels(const PxtChannel channels[4]) {
  int n = 0;
  for (int k = 0; k < 4; ++k) n += channels[k].use != 0 ? 1 : 0;
  return n;
}

int32_t PxtSoundLength(const PxtChannel channels[4]) {
  int32_t length = 0;
  for (int k = 0; k < 4; ++k)
    if (channels[k].use != 0) length = std::max(length, ClampSize(channels[k].size));
  return length;
}

// usedCount only decides whether to build at all; the channels mixed are chosen by their use
// field.
std::vector<uint8_t> BuildPxtWave(const PxtChannel channels[4], int usedCount) {
  if (channels == nullptr || usedCount <= 0) return {};
  const int32_t length = PxtSoundLength(channels);
  if (length <= 0) return {};
  std::vector<uint8_t> mix(length, 128);
  // Reused without clearing, because only the samples just rendered are read back.
  std::vector<uint8_t> channel(length, 128);
  for (int k = 0; k < 4; ++k) {
    if (channels[k].use == 0) continue;
    RenderPxtChannel(channels[k], channel.data());
    const int32_t size = ClampSize(channels[k].size);
    for (int32_t j = 0; j < size; ++j) {
      // Both samples carry the 128 bias, so one is removed: 200 and 100 give 172, 250 and 250 clip
      // to 255. Clipping happens after each channel, so channel order can matter.
      const int s = mix[j] + channel[j];
      mix[j] = static_cast<uint8_t>(s <= 128 ? 0 : (s < 384 ? s - 128 : 255));
    }
  }
  return MakeWaveImage(1, 1, kPxtSampleRate, 8, mix);
}
