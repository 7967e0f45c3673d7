// The keyboard record shared by both running games: the platform's key-state array (one byte per
// scancode, non-zero = down), one latch byte per scancode and one press mark per scancode.
//
// A latched key counts as up for play until it has been seen released; the hot keys latch the
// keys they react to.
//
// The key-state array tells only how a key is at the moment it is read, once a drawn frame; a key
// pressed and released between two reads (a tap shorter than a frame: a slow machine draws a
// frame in 90 ms) would never be seen. The event pump therefore marks every key that goes down
// (a key-down event, not an auto-repeat), and a marked key counts as pressed, and as pressed
// anew, until the press has reached the world: the input pass turns the marks it saw into marks
// read (PressesRead), and the first world step after that ends them (StepTaken). A press thus
// reaches the input words once, and at least one step sees it, also when a frame runs no step
// at all. A hot key that takes a press (Latch) ends its mark, so that the press never reaches
// play.
// Thread: main thread only.
#pragma once

#include <cstdint>

namespace shell {

inline constexpr int kKeyCount = 512;

// What a read of one key gives.
struct KeyReading {
  bool pressed = false;  // counts as pressed for play
  bool anew = false;     // marked: a press the world has not had yet, so any press before it
                         // was released in between
};

struct KeyboardState {
  const uint8_t* keys = nullptr;  // kKeyCount bytes owned by the platform layer (or a test)
  uint8_t latch[kKeyCount] = {};
  uint8_t pressMark[kKeyCount] = {};  // kPressNew | kPressRead bits

  static constexpr uint8_t kPressNew = 1;   // went down; no input pass has seen it yet
  static constexpr uint8_t kPressRead = 2;  // an input pass saw it; no world step since

  static bool ValidScancode(int scancode) { return scancode >= 0 && scancode < kKeyCount; }

  // Raw state, latches and marks ignored. False for scancodes outside 0..511.
  bool IsDown(int scancode) const {
    return ValidScancode(scancode) && keys != nullptr && keys[scancode] != 0;
  }

  // The pressed-key rule of play: a latched key is not pressed, and its latch clears once the
  // key is up or has gone down again since; otherwise a key is pressed while down or marked.
  KeyReading Read(int scancode) {
    if (!ValidScancode(scancode)) return {};
    const bool marked = pressMark[scancode] != 0;
    if (latch[scancode] != 0) {
      if (!marked) {
        if (!IsDown(scancode)) latch[scancode] = 0;
        return {};
      }
      latch[scancode] = 0;
    }
    return {marked || IsDown(scancode), marked};
  }
  bool IsPressed(int scancode) { return Read(scancode).pressed; }

  // A hot key took the key's press.
  void Latch(int scancode) {
    if (!ValidScancode(scancode)) return;
    latch[scancode] = 1;
    pressMark[scancode] = 0;
  }

  // The event pump saw the key go down (not an auto-repeat).
  void NoteKeyDown(int scancode) {
    if (ValidScancode(scancode)) pressMark[scancode] |= kPressNew;
  }
  // End of an input pass: the presses it saw are now in the input words.
  void PressesRead() {
    for (uint8_t& m : pressMark) m = m != 0 ? kPressRead : 0;
  }
  // A world step ran: the presses the input words held have reached it.
  void StepTaken() {
    for (uint8_t& m : pressMark) m &= static_cast<uint8_t>(~kPressRead);
  }
  // Every key forgotten (the key-state array was reset).
  void ForgetPresses() {
    for (uint8_t& m : pressMark) m = 0;
  }
};

}  // namespace shell
