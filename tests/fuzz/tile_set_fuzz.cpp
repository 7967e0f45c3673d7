// Tile sets: a packed tile set read as the game's tile-set cache reads it, with and without the
// picture that fixes its tile numbering.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/world/pxa_data.h"
#include "tests/fuzz/fuzz_support.h"

TAZZO_FUZZ_PACKED_INPUTS(32 * 1024)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<uint8_t> picture = fuzz::ReadSampleFile("pxa/sample.webp");
  fuzz::WriteScratchFile("data/pxa/fuzz.pxa", data, size);
  fuzz::WriteScratchFile("data/pxa/fuzz.webp", picture.data(), size % 2 == 0 ? picture.size() : 0);
  fuzz::InScratchFolder([] {
    PxaData tiles;
    PxaCache::ReadFile(tiles, L"fuzz");
    if (tiles.grid.size() != size_t(tiles.gridWidth) * size_t(tiles.gridHeight))
      fuzz::Fail("the tile grid does not match its sides");
    for (int32_t index : {-1, 0, 1, 65535, tiles.gridWidth * tiles.gridHeight}) tiles.AttributeOf(index);
  });
  return 0;
}
