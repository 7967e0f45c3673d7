// Drum samples of the tracker: WAVE files "./data/org/drum/%s.wav" named by the drum table,
// turned into own-mixer sound buffers and cached by drum number for the whole run.
//
// Loading happens on the game thread only (when a song loads, or all at once after the sound
// table ran): the tracker's tick never loads a file or shows a box, it only uses buffers that
// were looked up before the song started. A sample that does not read is reported once (boxes
// captioned "Organya模块错误") and remembered as null: its drum track stays silent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MixerSound;

enum class WaveReadResult {
  Ok,
  NotOpened,       // "加载鼓%s失败"
  NotWave,         // "%s非WAV文件"
  NoFormat,        // "%sWAV文件格式错误" (no "fmt " chunk, or a layout we cannot convert)
  ShortFormat,     // "%sWAV文件没有波形格式数据"
  NotPcm,          // "%sWAV文件不是PCM格式"
  BadFormatChunk,  // "%sWAV文件不能Ascend" (the "fmt " chunk runs past the file)
  NoData,          // "%sWAV文件没有波形数据"
};

// Decodes a WAVE image into unsigned 8-bit mono samples: 8-bit and 16-bit PCM, mono or stereo
// (channels averaged), with a 16- or 18-byte "fmt " chunk. `rate` is the samples per second.
WaveReadResult DecodeDrumWave(const std::vector<uint8_t>& image, std::vector<uint8_t>& samples,
                              uint32_t& rate);
// The box text of a failure, formatted with the path.
std::wstring DrumWaveErrorText(WaveReadResult result, const std::wstring& path);

// Reads a drum file; on failure shows its box and returns false with no samples.
bool ReadWaveFile(const std::wstring& path, std::vector<uint8_t>& samples, uint32_t& rate);

// The buffer of drum number n: from the cache, else loaded now (game thread) and entered, null
// included. A number without a drum-table entry gives null and is not entered.
MixerSound* GetDrumSample(int32_t n);
// Loads every drum of the drum table that is not cached yet.
void PreloadDrumSamples();
// Frees every cached buffer (the tracker must not be ticking).
void ReleaseDrumSamples();
