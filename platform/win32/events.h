// The window's event queue and the keyboard state it keeps.
// The key-state array holds one byte per SDL scancode (kScancodeCount of them, non-zero = down).
// It follows the key events in the order PollEvent hands them out, so that the code handling an
// event sees the keys as they were at that event (a key pressed and released again within one
// pump is down at its key-down), and once the queue is empty it is the system's state. Keys
// injected with InjectKeyEvent (the scripted-input test hook) are merged into it when their
// events are handed out, before the system's.
// Thread: main thread only.
#pragma once

#include <cstdint>
#include <string>

namespace win32 {

inline constexpr int kScancodeCount = 512;

enum class EventKind {
  Quit,           // the window was closed
  Minimized,
  Restored,
  FocusLost,
  FocusGained,
  MoveSizeStart,  // the user started to drag or size the window by its frame
  KeyDown,        // `scancode`, `repeat` for auto-repeats
  KeyUp,
};

struct Event {
  EventKind kind = EventKind::Quit;
  int scancode = 0;
  bool repeat = false;
};

// Takes the next pending event; false when the queue is empty. A pending stop request
// (stop_signals.h) comes first, once, as a Quit event.
bool PollEvent(Event* event);

// The key-state array (kScancodeCount bytes); stays valid for the whole run.
const uint8_t* KeyStateArray();
// Forgets every key held down (the system's and injected ones).
void ResetKeyStates();

// Test hook: a key press or release as if it came from the keyboard.
void InjectKeyEvent(int scancode, bool down);
// Test hook: a close of the window.
void InjectQuitEvent();

// The key's name (UTF-8 from SDL, as a wide string); empty for an unknown scancode.
std::wstring ScancodeName(int scancode);

// True while the left mouse button is down anywhere on the desktop.
bool IsLeftMouseButtonDown();

// The mouse position in the focused window's client pixels.
void MousePosition(int* x, int* y);

}  // namespace win32
