// The window and the event queue as the shell sees them: small interfaces with adapters over the
// platform layer, so the loops run against a fake window and scripted events in tests.
// Thread: main thread only.
#pragma once

#include <string_view>

#include "platform/win32/events.h"
#include "platform/win32/window.h"

namespace shell {

// The window operations the shell uses (the platform's window, or a test's).
class ShellWindow {
 public:
  virtual ~ShellWindow() = default;
  virtual void ClientSize(int* width, int* height) = 0;
  virtual void SetClientSize(int width, int height) = 0;
  virtual void Position(int* x, int* y) = 0;
  virtual void SetPosition(int x, int y) = 0;
  // The rectangle the client area may take with the whole window on the display's usable area;
  // false when it is not known (no bound then).
  virtual bool UsableClientArea(win32::WindowRect* area) = 0;
  virtual void SetFullscreen(bool desktopFullscreen) = 0;
  virtual void SetTitle(std::string_view utf8Title) = 0;
};

// The event queue (the platform's, or a test's).
class EventSource {
 public:
  virtual ~EventSource() = default;
  virtual bool Poll(win32::Event* event) = 0;
  virtual bool LeftButtonDown() = 0;
  virtual win32::WindowRect WindowRect() = 0;
};

// Adapters over the platform layer.
class PlatformWindow final : public ShellWindow {
 public:
  explicit PlatformWindow(win32::GameWindow& window) : window_(window) {}
  void ClientSize(int* w, int* h) override { window_.ClientSize(w, h); }
  void SetClientSize(int w, int h) override { window_.SetClientSize(w, h); }
  void Position(int* x, int* y) override { window_.Position(x, y); }
  void SetPosition(int x, int y) override { window_.SetPosition(x, y); }
  bool UsableClientArea(win32::WindowRect* a) override { return window_.UsableClientArea(a); }
  void SetFullscreen(bool on) override { window_.SetFullscreen(on); }
  void SetTitle(std::string_view t) override { window_.SetTitle(t); }

 private:
  win32::GameWindow& window_;
};

class PlatformEvents final : public EventSource {
 public:
  explicit PlatformEvents(win32::GameWindow* window) : window_(window) {}
  bool Poll(win32::Event* e) override { return win32::PollEvent(e); }
  bool LeftButtonDown() override { return win32::IsLeftMouseButtonDown(); }
  win32::WindowRect WindowRect() override { return window_ ? window_->Rect() : win32::WindowRect{}; }

 private:
  win32::GameWindow* window_;
};

}  // namespace shell
