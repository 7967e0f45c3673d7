// Software prefetch of entity fields for the passes that visit many entities in a known order
// (the list step, the dead sweep, the hit exchange): a pass names an entity a few visits ahead
// by address and fetches the lines it is going to read there, so that the misses of several
// entities overlap instead of following one another.
//
// The address ahead is a hint only: it may name an entity that is gone. Nothing is read through
// it; the offsets of the fields are taken from a live entity (they are the same in every one).
//
// Every function that only fetches is forced inline: the compiler takes a function whose only
// statements are prefetches for one without effect and drops the calls to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "entity/framework/entity.h"

// How many visits ahead a pass fetches: enough for the fetches to arrive before the visit, few
// enough that they stay in the cache meanwhile.
inline constexpr size_t kEntityFetchAhead = 6;

// The address of `field` of `live` moved to the entity at `ahead`.
[[gnu::always_inline]] inline const void* SameFieldOf(const Entity& live, const void* field, const Entity* ahead) {
  return reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(ahead) +
                                       (reinterpret_cast<uintptr_t>(field) -
                                        reinterpret_cast<uintptr_t>(&live)));
}

// Fetches the lines of the field of `live` at `ahead`: its first and its last byte's (a field
// may straddle two lines; where an entity starts within a line varies).
template <class T>
[[gnu::always_inline]] inline void FetchField(const Entity& live, const T& field, const Entity* ahead) {
  const char* first = reinterpret_cast<const char*>(&field);
  __builtin_prefetch(SameFieldOf(live, first, ahead));
  __builtin_prefetch(SameFieldOf(live, first + sizeof(T) - 1, ahead));
}

// Fetches a list element at the address of its value (a shared pointer to an entity): its links
// and its pointer, which may straddle two lines.
[[gnu::always_inline]] inline void FetchLink(const void* value) {
  const char* at = static_cast<const char*>(value);
  __builtin_prefetch(at - 2 * sizeof(void*));
  __builtin_prefetch(at + sizeof(std::shared_ptr<Entity>) - 1);
}
