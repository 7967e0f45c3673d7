// The entities' placement arguments: one kind of the plug-in's table, chosen by the input's first
// two bytes, placed in a small stage beside a player stand-in with the rest of the input as its
// arguments (arg, arg2 and arg3, split at the first two zero bytes; read as UTF-8) and its
// position and facing from the third and fourth bytes, then stepped 60 frames. The sanitizers
// and the fuzzer's time limit catch what an argument out of range does to it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/crt_rand.h"
#include "platform/win32/text.h"
#include "tests/enemies/enemy_world.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// A stage of 24 x 12 cells: walls and a floor, a pool and open sky.
const std::vector<std::string>& PlacementRows() {
  static const std::vector<std::string> rows = {
      "........................", "........................", "#......................#",
      "#......................#", "#......................#", "#......................#",
      "#..........~~~~~.......#", "#..........~~~~~.......#", "#..........~~~~~.......#",
      "#..........~~~~~.......#", "########################", "########################",
  };
  return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ScratchFolder();  // silent boxes
  if (size < 4) return 0;
  const size_t kind = ((size_t(data[0]) << 8) | data[1]) % kEntityCreatorCount;
  const int column = 1 + data[2] % 22, row = 1 + data[3] % 9;
  const bool lr = (data[3] & 0x80) != 0;
  std::string args[3];
  size_t part = 0;
  for (size_t i = 4; i < size; ++i) {
    if (data[i] == 0 && part < 2) {
      ++part;
    } else {
      args[part] += char(data[i]);
    }
  }
  win32::CrtSrand(1);
  EnemyWorld world(PlacementRows());
  world.plainForUnknownKeys = true;
  world.UseGlobalMap();
  world.AddTarget(4 * 16 + 8, 9 * 16 + 8);
  EntityLoad record;
  record.name = EntityCreatorTable[kind].key;
  record.x = column;
  record.y = row;
  record.flags[kFlagLr] = lr ? 1 : 0;
  record.arg = win32::Utf8ToWide(args[0]);
  record.arg2 = win32::Utf8ToWide(args[1]);
  record.arg3 = win32::Utf8ToWide(args[2]);
  world.res.CreateEntityFromRecord(record, &world.layer, &world.res.GetEntityLayer(world.layer));
  world.Run(60);
  return 0;
}
