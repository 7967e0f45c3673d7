// Drum samples (WAVE files): any bytes are refused with a reason or decoded into 8-bit samples.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/drum_samples.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> image(data, data + size);
  std::vector<uint8_t> samples;
  uint32_t rate = 0;
  const WaveReadResult result = DecodeDrumWave(image, samples, rate);
  if (result != WaveReadResult::Ok && !samples.empty()) fuzz::Fail("a refused wave left samples");
  if (samples.size() > size) fuzz::Fail("more samples than the file has bytes");
  return 0;
}
