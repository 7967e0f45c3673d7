// The process heap, set for the programs' pattern of use: many objects of a few hundred bytes to
// a few hundred kilobytes made and dropped every few frames (a room's entities, a trap's blades,
// a packed file's compressor). By default the C library hands the top of the heap back to the
// system as soon as 128 KB lie free there, and serves blocks from 128 KB up with mappings of
// their own; then every wave of frees and the next wave of allocations paid for fresh pages of
// the system, often more than the work itself. KeepHeapForReuse keeps up to 64 MB of freed heap
// for reuse and serves blocks below 32 MB from the heap. Call it once, first thing in a program.
#pragma once

#include <cstddef>

namespace win32 {

void KeepHeapForReuse();

// Grows the heap by `bytes` at once (keep it below 64 MB, the free heap KeepHeapForReuse keeps) and
// asks the system to back that stretch with large pages, so that the many first touches of a
// program's start-up fault in 2 MB at a time; the blocks allocated next are cut from it. Only what
// is touched is taken from the system. Call it right after KeepHeapForReuse, on the main thread;
// where the system offers no large pages the heap works as before.
void ReserveLargePageHeap(size_t bytes);

}  // namespace win32
