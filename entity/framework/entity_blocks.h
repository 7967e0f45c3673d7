// Entity blocks: how an entity's object and counts (one allocation, as std::make_shared makes
// them) are placed. Every entity the plug-in code makes goes through MakeEntity.
//
// By default MakeEntity is std::make_shared and the process allocator places the block. With
// TAZZO_ENTITY_BLOCKS=reuse in the environment (read once) the blocks come from free lists kept
// per block size instead: a freed entity block goes to the next entity whose block has its size,
// the last freed first, whatever else the process allocates meanwhile. A run laid out this way
// hands an entity's address to a later entity at the same points every time; the repeat-run test
// compares it with a run that never hands one out again (TAZZO_ENTITY_BLOCKS=keep, see
// EntityRes::KeepEntityBlock), so that nothing the game decides may follow an address. The free
// lists keep their blocks until the process ends.
//
// Thread: any (the free lists are locked). Each module (the plug-in, each host that links the
// framework) keeps its own lists, and a block goes back to the lists of the module that made it.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "entity/framework/entity.h"

namespace entity_blocks {

// True when TAZZO_ENTITY_BLOCKS is "reuse".
inline bool Reusing() {
  static const bool on = [] {
    const char* setting = std::getenv("TAZZO_ENTITY_BLOCKS");
    return setting != nullptr && std::strcmp(setting, "reuse") == 0;
  }();
  return on;
}

struct FreeLists {
  std::mutex lock;
  std::unordered_map<std::size_t, std::vector<void*>> bySize;
};

// Never destroyed: entities may be freed while the process ends.
inline FreeLists& Lists() {
  static FreeLists* lists = new FreeLists;
  return *lists;
}

// The last freed block of `bytes` bytes, or a new one.
inline void* Take(std::size_t bytes) {
  FreeLists& lists = Lists();
  {
    const std::lock_guard<std::mutex> hold(lists.lock);
    auto found = lists.bySize.find(bytes);
    if (found != lists.bySize.end() && !found->second.empty()) {
      void* block = found->second.back();
      found->second.pop_back();
      return block;
    }
  }
  return ::operator new(bytes);
}

// Files the block under its size for the next Take of that size.
inline void Give(void* block, std::size_t bytes) {
  FreeLists& lists = Lists();
  const std::lock_guard<std::mutex> hold(lists.lock);
  lists.bySize[bytes].push_back(block);
}

// The allocator std::allocate_shared is given under the setting.
template <class T>
struct Allocator {
  using value_type = T;
  Allocator() = default;
  template <class U>
  Allocator(const Allocator<U>&) {}
  T* allocate(std::size_t n) {
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    return static_cast<T*>(Take(n * sizeof(T)));
  }
  void deallocate(T* block, std::size_t n) { Give(block, n * sizeof(T)); }
  template <class U>
  bool operator==(const Allocator<U>&) const {
    return true;
  }
};

}  // namespace entity_blocks

// A new entity of type T (T derives from Entity), made from `args` as std::make_shared would.
template <class T, class... Args>
std::shared_ptr<T> MakeEntity(Args&&... args) {
  static_assert(std::is_base_of_v<Entity, T>);
  if (entity_blocks::Reusing()) {
    return std::allocate_shared<T>(entity_blocks::Allocator<T>(), std::forward<Args>(args)...);
  }
  return std::make_shared<T>(std::forward<Args>(args)...);
}
