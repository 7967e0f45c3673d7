#include "platform/win32/heap.h"

#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace win32 {
namespace {

constexpr int kTopPad = 1 << 20;

}  // namespace

void KeepHeapForReuse() {
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  mallopt(M_TOP_PAD, kTopPad);
}

// The reserve is made of blocks taken from the heap at once, marked for transparent huge pages and
// freed again: they join the heap's free top, which the next allocations are cut from. The kernel
// backs each 2 MB-aligned stretch of them with one large page on first touch where it has one to
// give, else with small pages as before. On virtual machines the first touch of a small page can
// cost tens of microseconds, and a start-up touches thousands of fresh heap pages (textures the
// driver zeroes, the shader compiler's first run, the scripts). Blocks stay below the mapping
// threshold (a mapped block would go back to the system when freed), and the reserve below the
// trim threshold, so it is never handed back.
void ReserveLargePageHeap(size_t bytes) {
  constexpr size_t kBlock = size_t(16) << 20;
  constexpr uintptr_t kLargePage = uintptr_t(2) << 20;
  std::vector<void*> blocks;
  uintptr_t low = UINTPTR_MAX, high = 0;
  for (size_t reserved = 0; reserved < bytes; reserved += kBlock) {
    const size_t size = std::min(kBlock, bytes - reserved);
    void* block = std::malloc(size);
    if (block == nullptr) break;
    blocks.push_back(block);
    low = std::min(low, reinterpret_cast<uintptr_t>(block));
    high = std::max(high, reinterpret_cast<uintptr_t>(block) + size);
  }
  // The blocks of a young heap lie end to end; whatever else the span covers is heap as well.
  const uintptr_t first = (low + kLargePage - 1) & ~(kLargePage - 1);
  const uintptr_t last = high & ~(kLargePage - 1);
  if (!blocks.empty() && last > first)
    madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) std::free(*it);
}

}  // namespace win32
