// The keyboard record shared by both running games: the platform's key-state array (one byte per
// scancode, non-zero = down) and one latch byte per scancode. A latched key counts as up for play
// until it has been seen released; the hot keys latch the keys they react to.
// Thread: main thread only.
#pragma once

#include <cstdint>

namespace shell {

inline constexpr int kKeyCount = 512;

struct KeyboardState {
  const uint8_t* keys = nullptr;  // kKeyCount bytes owned by the platform layer (or a test)
  uint8_t latch[kKeyCount] = {};

  static bool ValidScancode(int scancode) { return scancode >= 0 && scancode < kKeyCount; }

  // Raw state, latches ignored. False for scancodes outside 0..511.
  bool IsDown(int scancode) const {
    return ValidScancode(scancode) && keys != nullptr && keys[scancode] != 0;
  }

  // The pressed-key rule of play: a latched key is not pressed, and its latch clears once the
  // key is up.
  bool IsPressed(int scancode) {
    if (!ValidScancode(scancode)) return false;
    if (latch[scancode] != 0) {
      if (!IsDown(scancode)) latch[scancode] = 0;
      return false;
    }
    return IsDown(scancode);
  }

  void Latch(int scancode) {
    if (ValidScancode(scancode)) latch[scancode] = 1;
  }
};

}  // namespace shell
