/*
 * Each call of the replaced operator new adds to two process-wide totals and a per-thread count,
 * then, while recording is on, lets Record store its return addresses in a buffer that
 * StartRecordingStacks allocated beforehand. Addresses become names only in RecordedStacksReport,
 * after grouping, so a stack seen many times is resolved once.
 */
#include "bench/common/allocation_counter.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <vector>

namespace {

constexpr int kStackDepth = 14;

std::atomic<uint64_t> g_allocations{0};
std::atomic<uint64_t> g_bytes{0};
thread_local uint64_t t_allocations = 0;

// The stack buffer is malloc'ed, so recording never reaches operator new itself; `t_inside`
// keeps backtrace's own first-call set-up from recording into itself.
struct Stack {
  void* frames[kStackDepth];
  int depth;
};
std::atomic<bool> g_recording{false};
Stack* g_stacks = nullptr;
size_t g_capacity = 0;
// Slots claimed, which runs past g_capacity once the buffer is full; readers must clamp it.
std::atomic<size_t> g_recorded{0};
thread_local bool t_inside = false;

[[gnu::noinline]] void Record() {
  if (t_inside) return;
  // The atomic increment gives each thread its own slot, so frames are written without a lock.
  const size_t slot = g_recorded.fetch_add(1);
  if (slot >= g_capacity) return;
  t_inside = true;
  g_stacks[slot].depth = backtrace(g_stacks[slot].frames, kStackDepth);
  t_inside = false;
}

// "name" where the object exports the symbol, else "object+0xoffset" (for addr2line -e object).
std::string FrameName(void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0) return "?";
  if (info.dli_sname == nullptr) {
    char text[64];
    std::snprintf(text, sizeof text, "+0x%zx",
                  size_t(static_cast<char*>(address) - static_cast<char*>(info.dli_fbase)));
    return std::string(info.dli_fname != nullptr ? info.dli_fname : "?") + text;
  }
  int status = 0;
  char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled != nullptr ? demangled : info.dli_sname;
  std::free(demangled);
  if (name.size() > 160) name = name.substr(0, 160) + "...";
  return name;
}

}  // namespace

namespace bench {

uint64_t AllocationCount() { return g_allocations.load(); }
uint64_t AllocatedBytes() { return g_bytes.load(); }
uint64_t ThreadAllocationCount() { return t_allocations; }

void StartRecordingStacks(size_t capacity) {
  std::free(g_stacks);
  g_stacks = static_cast<Stack*>(std::calloc(capacity ? capacity : 1, sizeof(Stack)));
  // A failed calloc leaves the capacity at 0, so Record drops every stack instead of writing
  // through null.
  g_capacity = g_stacks != nullptr ? capacity : 0;
  g_recorded = 0;
  // Set last, once buffer, capacity and count are ready for Record.
  g_recording = true;
}

void StopRecordingStacks() { g_recording = false; }

std::string RecordedStacksReport(size_t top) {
  const size_t n = std::min(g_recorded.load(), g_capacity);
  std::map<std::vector<void*>, size_t> counts;
  // Frames 0 and 1 are Record and operator new.
  for (size_t i = 0; i < n; ++i) {
    const Stack& s = g_stacks[i];
    // The min keeps the range valid for short stacks: depth 1 gives an empty key, depth 14 leaves
    // 12 frames.
    counts[std::vector<void*>(s.frames + std::min(2, s.depth), s.frames + s.depth)]++;
  }
  std::vector<std::pair<size_t, const std::vector<void*>*>> order;
  // Pointers to the map's keys avoid copying the stacks and stay valid because counts is not
  // changed afterwards.
  for (const auto& [frames, count] : counts) order.emplace_back(count, &frames);
  std::sort(order.begin(), order.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  std::string text = std::to_string(n) + " allocations recorded (" +
                     std::to_string(g_recorded.load()) + " made)\n";
  for (size_t i = 0; i < order.size() && i < top; ++i) {
    text += std::to_string(order[i].first) + " x\n";
    for (void* frame : *order[i].second) text += "    " + FrameName(frame) + "\n";
  }
  return text;
}

}  // namespace bench

// Not inlined: the compiler would otherwise pair malloc and free with new and delete and warn.
[[gnu::noinline]] void* operator new(size_t size) {
  // Counted before malloc, so a call that ends in bad_alloc is included. Array new arrives here
  // too, as its default form calls this one.
  ++g_allocations;
  ++t_allocations;
  g_bytes += size;
  if (g_recording.load(std::memory_order_relaxed)) Record();
  // malloc(0) may return null, which would look like a failure here, so zero bytes become one.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, size_t) noexcept { std::free(p); }
