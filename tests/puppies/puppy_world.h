// The puppies' test stage: the props' stage (tests/props/props_world.h) plus a way to keep the
// puppies from blinking. A puppy draws one rand() per idle frame and blinks when it gives
// rand() % 121 == 10; QuietSeed finds a seed whose first draws never do, from the C runtime's
// own definition of rand() (state * 214013 + 2531011, bits 16..30).
#pragma once

#include <cstdint>
#include <limits>

#include "platform/win32/crt_rand.h"
#include "tests/props/props_world.h"

inline uint32_t QuietSeed(int draws) {
  for (uint32_t seed = 1;; ++seed) {
    uint32_t state = seed;
    bool quiet = true;
    for (int i = 0; i < draws && quiet; ++i) {
      state = state * 214013u + 2531011u;
      quiet = int((state >> 16) & 0x7fffu) % 121 != 10;
    }
    if (quiet) return seed;
  }
}

// Seeds the generator so that the next `draws` idle frames of one puppy bring no blink.
inline void NoBlinkFor(int draws) { win32::CrtSrand(QuietSeed(draws)); }

// The visible-nearest service answered as the nearest one (the test stage has no sight lines).
inline void OfferVisibleNearest(EnemyWorld& world) {
  world.table.FindNearestVisibleGlobalEntity = world.table.FindNearestGlobalEntity;
}

inline bool Finite(const Entity& e) {
  return std::isfinite(e.x) && std::isfinite(e.y) && std::isfinite(e.vx) && std::isfinite(e.vy);
}
