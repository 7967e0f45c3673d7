// Sprite sheets: a packed sheet read as the game's sheet cache reads it, its animations then
// stepped as entities step them.
#include <cstddef>
#include <cstdint>

#include "engine/world/pid_data.h"
#include "tests/fuzz/fuzz_support.h"

TAZZO_FUZZ_PACKED_INPUTS(64 * 1024)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteScratchFile("data/pid/fuzz.pid", data, size);
  fuzz::InScratchFolder([] {
    PidCache sheets;
    PidData sheet;
    sheets.ReadFile(sheet, L"fuzz");
    for (const auto& [name, animation] : sheet.animations) {
      int32_t frame = 0;
      float timer = 0.0f;
      for (int step = 0; step < 4; ++step) {
        StepAnimationFrame(animation, frame, timer, 1.0f);
        if (frame < 0 || (animation.FrameCount() > 0 && size_t(frame) >= animation.FrameCount()))
          fuzz::Fail("an animation stepped outside its frames");
      }
    }
  });
  return 0;
}
