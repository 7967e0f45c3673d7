// Heap allocations counted for the benchmarks' "no allocation per frame" figures. Linking the
// target `bench_allocation_counter` replaces the program's global operator new / delete with ones
// over malloc / free that count every `operator new` (thread-safe). The GL driver's and other C
// libraries' own allocations are not counted.
#pragma once

#include <cstdint>

namespace bench {

// Calls of operator new since the program started.
uint64_t AllocationCount();

}  // namespace bench
