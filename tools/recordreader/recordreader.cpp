// recordreader: the editor's side of the recording hand-back, for running Record mode by hand.
// Polls the block "Lumadex_Record" every 15 ms, takes the words, acknowledges them (the game then
// exits) and prints them, then the packed base64 text an entity's third argument stores.
//
//   recordreader [--polls N]     give up after N polls (default: wait for ever)
// Exit code: 0 when a recording was taken, 1 when none came, 2 for a damaged block or bad usage.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/resource/compressed_text.h"
#include "engine/resource/record_handback.h"
#include "platform/win32/text.h"

int main(int argc, char** argv) {
  long polls = -1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--polls") == 0 && i + 1 < argc) {
      char* end = nullptr;
      polls = std::strtol(argv[++i], &end, 10);
      if (end == argv[i] || *end != '\0' || polls < 1) {
        std::fprintf(stderr, "recordreader: --polls needs a positive number\n");
        return 2;
      }
    } else {
      std::fprintf(stderr, "usage: recordreader [--polls N]\n");
      return 2;
    }
  }
  std::vector<uint32_t> words;
  for (long n = 0; polls < 0 || n < polls; ++n) {
    std::string error;
    switch (TakeRecording(words, &error)) {
      case RecordTakeResult::Taken: {
        std::printf("count %zu\n", words.size() * 4);
        for (uint32_t word : words) std::printf("%08x\n", word);
        const std::wstring packed = EncodeCompressedText(words.data(), words.size() * 4);
        std::printf("base64 %s\n", win32::WideToUtf8(packed).c_str());
        return 0;
      }
      case RecordTakeResult::Damaged:
        std::fprintf(stderr, "recordreader: %s\n", error.c_str());
        return 2;
      case RecordTakeResult::NotReady:
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        break;
    }
  }
  std::fprintf(stderr, "recordreader: no recording\n");
  return 1;
}
