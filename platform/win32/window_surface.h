// WindowSurface: what a renderer needs of a window it draws into when the window is not an SDL
// window (the editor's dialogs): its client size and a place to show a finished frame.
//
// The editor's window layer implements it; `HWND` of the editor is a pointer to one.
// Thread: the user-interface thread.
#pragma once

#include <cstdint>

namespace win32 {

class WindowSurface {
 public:
  virtual ~WindowSurface() = default;
  // Client area in pixels (0 x 0 while the window has no area).
  virtual void GetClientSize(uint32_t* width, uint32_t* height) const = 0;
  // Shows a frame: RGBA bytes, rows top to bottom, width x height. The bytes are copied.
  virtual void ShowFrame(const uint8_t* rgba, uint32_t width, uint32_t height) = 0;
};

}  // namespace win32
