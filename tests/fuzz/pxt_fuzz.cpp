// Synthesised sounds (".pxt"): any text parses into four channels whose sizes stay within the
// cap; short sounds are rendered and mixed as the sound table does.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/pxt_synth.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  PxtChannel channels[4];
  if (!ParsePxtText(text, channels)) return 0;
  const int32_t length = PxtSoundLength(channels);
  if (length < 0 || length > kPxtMaxSamples) fuzz::Fail("a sound length outside 0..the cap");
  // Rendering is linear in the length: a second of sound covers every path.
  if (length > kPxtSampleRate) return 0;
  const std::vector<uint8_t> wave = BuildPxtWave(channels, CountUsedPxtChannels(channels));
  if (!wave.empty() && wave.size() != 44u + size_t(length)) fuzz::Fail("a wave of the wrong size");
  return 0;
}
