// Synthesised sound effects: a ".pxt" parameter text describes up to four channels, each an
// oscillator whose pitch and volume are modulated by further oscillators and shaped by a
// four-segment envelope. Channels render to 8-bit unsigned samples at 22050 per second and are
// mixed with saturation into one mono 8-bit WAVE image.
//
// Bad values never index out of range: model numbers outside 0..5 read as silence, envelope
// positions are clamped to 0..256, sizes to 0..kPxtMaxSamples. Thread: any (the wave tables are
// built once at start-up and only read afterwards).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kPxtModelCount = 6;
inline constexpr int kPxtSampleRate = 22050;
// About 30 seconds: far beyond any effect, small enough to never exhaust memory.
inline constexpr int32_t kPxtMaxSamples = kPxtSampleRate * 30;

struct PxtOscillator {
  int32_t model = 0;
  double freq = 0.0;
  int32_t top = 0;
  int32_t offset = 0;
};

struct PxtChannel {
  int32_t use = 0;   // 0: the channel is off
  int32_t size = 0;  // samples
  PxtOscillator main;
  PxtOscillator pitch;
  PxtOscillator pitch2;  // only from the "->" line
  PxtOscillator volume;
  int32_t initial = 0, ax = 0, ay = 0, bx = 0, by = 0, cx = 0, cy = 0;  // envelope
};

// Fills the six wave tables (sine, triangle, rising saw, falling saw, square, noise). Runs once
// from a static initialiser; calling it again rebuilds the same tables.
void MakePxtWaveTables();
// Entry `index` (0..255) of table `model`; 0 for a model outside 0..5.
int PxtWave(int model, int index);

// Parses a pxt text into four channels (zeroed first). False when the text is empty.
bool ParsePxtText(const std::string& text, PxtChannel channels[4]);
// Reads and parses "./data/wav/NAME.pxt"-style files; false when missing or empty.
bool ParsePxtFile(const std::wstring& path, PxtChannel channels[4]);

// Renders `channel` into out[0 .. size-1] (out must hold the clamped size). Always true.
bool RenderPxtChannel(const PxtChannel& channel, uint8_t* out);

// The number of sample bytes a sound of these channels has (the largest used, clamped size).
int32_t PxtSoundLength(const PxtChannel channels[4]);
// Mixes the used channels into a complete in-memory WAVE image (44-byte header + samples).
// Empty when usedCount <= 0 or no used channel has a positive size.
std::vector<uint8_t> BuildPxtWave(const PxtChannel channels[4], int usedCount);
// The channels marked used.
int CountUsedPxtChannels(const PxtChannel channels[4]);
