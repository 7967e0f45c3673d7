// pxtrender IN.pxt OUT.wav: renders a pxt sound description to an 8-bit mono WAVE file.
#include <cstdio>

#include "engine/audio/pxt_synth.h"
#include "platform/win32/files.h"
#include "platform/win32/text.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pxtrender IN.pxt OUT.wav\n");
    return 2;
  }
  PxtChannel channels[4];
  // Bad usage gives exit code 2, while every later failure gives 1.
  if (!ParsePxtFile(win32::Utf8ToWide(argv[1]), channels)) {
    std::fprintf(stderr, "pxtrender: %s: missing or empty\n", argv[1]);
    return 1;
  }
  // The result is a complete file image that is written out unchanged. An empty one stops the run
  // before the write, so a failed render never touches OUT.wav.
  const std::vector<uint8_t> wave = BuildPxtWave(channels, CountUsedPxtChannels(channels));
  if (wave.empty()) {
    std::fprintf(stderr, "pxtrender: %s: no used channel with samples\n", argv[1]);
    return 1;
  }
  std::string error;
  if (!win32::WriteFileReplacing(win32::Utf8ToWide(argv[2]), wave.data(), wave.size(), &error)) {
    std::fprintf(stderr, "pxtrender: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
