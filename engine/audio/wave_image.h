// Writing WAVE images: the canonical RIFF layout of PCM samples, for the data tools, offline
// rendering and tests. Thread: any.
#pragma once

#include <cstdint>
#include <vector>

// A "RIFF"/"WAVE" image with one "fmt " chunk of `fmtSize` bytes (16, or 18 with a zero extra
// size) and one "data" chunk holding `data` as given.
std::vector<uint8_t> MakeWaveImage(uint16_t formatTag, uint16_t channels, uint32_t rate,
                                   uint16_t bits, const std::vector<uint8_t>& data,
                                   uint32_t fmtSize = 16);
