/*
 * Appends tags and little-endian fields in file order to one buffer reserved at its final size,
 * then the sample bytes unchanged.
 */
#include "engine/audio/wave_image.h"

namespace {
// Low byte first whatever the host's byte order: 0x1234 with bytes = 2 appends 0x34, 0x12.
void PutLe(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}
}  // namespace

std::vector<uint8_t> MakeWaveImage(uint16_t formatTag, uint16_t channels, uint32_t rate,
                                   uint16_t bits, const std::vector<uint8_t>& data,
                                   uint32_t fmtSize) {
  // Bytes of one sample frame over all channels: stereo at 16 bits gives 4.
  const uint32_t block = static_cast<uint32_t>(channels) * bits / 8;
  std::vector<uint8_t> out;
  out.reserve(28 + fmtSize + data.size());
  PutTag(out, "RIFF");
  // Counts everything after this field: fmtSize 16 with 100 data bytes gives 136.
  PutLe(out, static_cast<uint32_t>(4 + 8 + fmtSize + 8 + data.size()), 4);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutLe(out, fmtSize, 4);
  PutLe(out, formatTag, 2);
  PutLe(out, channels, 2);
  PutLe(out, rate, 4);
  PutLe(out, rate * block, 4);
  PutLe(out, block, 2);
  PutLe(out, bits, 2);
  for (uint32_t extra = 16; extra < fmtSize; ++extra) out.push_back(0);
  PutTag(out, "data");
  PutLe(out, static_cast<uint32_t>(data.size()), 4);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}
