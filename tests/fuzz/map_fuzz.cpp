// Map files: a packed map read through the game's map reader from a real file.
#include <cstddef>
#include <cstdint>

#include "engine/world/map_file.h"
#include "tests/fuzz/fuzz_support.h"

TAZZO_FUZZ_PACKED_INPUTS(64 * 1024)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteScratchFile("data/map/fuzz.pxm", data, size);
  fuzz::InScratchFolder([] {
    MapFile map;
    // Tile sets of 16 columns, as the sample tile sets have; unknown names have none.
    ReadMapFile(L"./data/map/fuzz.pxm", map,
                [](const std::wstring& name) { return name == L"sample" ? 16 : 0; });
  });
  return 0;
}
