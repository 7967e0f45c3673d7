// What the land and swim movement states share: the input bits they read from a character's
// keys, the sibling-state lookup and the action-timer test. Internal to the state files.
// Thread: game thread only.
#pragma once

#include <cstdint>

#include "entity/framework/entity_state.h"
#include "entity/framework/my_char_entity.h"

namespace state_kit {

inline constexpr uint32_t kUp = 0x1;
inline constexpr uint32_t kDown = 0x2;
inline constexpr uint32_t kLeft = 0x4;
inline constexpr uint32_t kRight = 0x8;
inline constexpr uint32_t kJump = 0x40;
inline constexpr uint32_t kAttackOrSkill = 0xfc080;  // attack and skills 1 to 6
inline constexpr int kAnalogUp = 0;
inline constexpr int kAnalogDown = 1;
inline constexpr int kAnalogLeft = 2;
inline constexpr int kAnalogRight = 3;

// The first state of `kind` in the character's list, as the class that carries that kind.
template <class T>
T* StateOfKind(const MyCharEntity& c, int kind) {
  for (EntityState* s : c.states) {
    if (s->kind == kind) return static_cast<T*>(s);
  }
  return nullptr;
}

// Both action timers have run out: the character is free to change its pose or look.
inline bool TimersRunOut(const MyCharEntity& c) { return c.action < 1 && c.actionValue < 1; }

}  // namespace state_kit
