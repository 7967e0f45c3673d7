// The C runtime's rand()/srand() of the original platform, so that every random sequence matches
// it: state = state * 214013 + 2531011 (mod 2^32), value = (state >> 16) & 0x7FFF.
//
// CrtRand/CrtSrand use one generator per module: this library is linked statically into the game,
// each plug-in and the editor, and each keeps its own state (plug-ins hide their symbols). Every
// process starts from state 1, as the runtime does. Thread: game thread only.
#pragma once

#include <cstdint>

namespace win32 {

inline constexpr int kCrtRandMax = 32767;

// A generator with its own state (used where a fixed start state is part of the behaviour).
class CrtRandom {
 public:
  explicit constexpr CrtRandom(uint32_t seed = 1) : state_(seed) {}
  constexpr void Seed(uint32_t seed) { state_ = seed; }
  constexpr int Next() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int>((state_ >> 16) & 0x7FFF);
  }
  constexpr uint32_t State() const { return state_; }

 private:
  uint32_t state_;
};

// The module's generator: 0 .. kCrtRandMax.
int CrtRand();
void CrtSrand(uint32_t seed);

}  // namespace win32
