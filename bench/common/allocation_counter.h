// Heap allocations counted for the benchmarks' "no allocation per frame" figures. Linking the
// target `bench_allocation_counter` replaces the program's global operator new / delete with ones
// over malloc / free that count every `operator new` (thread-safe) and its bytes. The GL driver's
// and other C libraries' own allocations (malloc) are not counted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace bench {

// Calls of operator new since the program started, and the bytes they asked for.
uint64_t AllocationCount();
uint64_t AllocatedBytes();
// Calls of operator new made by the calling thread since it started: one thread's own work, apart
// from what other threads (a background loader) allocate meanwhile.
uint64_t ThreadAllocationCount();

// Keeps the call stacks of the allocations made while recording is on, up to `capacity` of them
// (the recording itself allocates nothing). Meant for finding where a figure comes from.
void StartRecordingStacks(size_t capacity);
void StopRecordingStacks();
// The recorded stacks grouped by their frames, the most frequent first, `top` of them: one block
// a stack, its count then one frame a line (symbol names where the program exports them; link with
// ENABLE_EXPORTS for the program's own). Call with recording stopped.
std::string RecordedStacksReport(size_t top);

}  // namespace bench
