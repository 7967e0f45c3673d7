// Every benchmark runs with the heap set as the game and the editor set theirs at start
// (platform/win32/heap.h), so that what it times is what the programs see.
#include "platform/win32/heap.h"

namespace {

[[maybe_unused]] const bool kHeapKept = [] {
  win32::KeepHeapForReuse();
  return true;
}();

}  // namespace
