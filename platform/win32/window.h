// The game window and the display it opens on. One SDL window; its native handle is the
// SDL_Window* that the renderer starts on and that owns the message boxes.
// Thread: main thread only (SDL video).
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace win32 {

// Starts every SDL subsystem (timer, audio, video, joystick, haptic, game controller, events,
// sensor). False with SDL's message when the video part could not start.
bool StartSdl(std::string* error = nullptr);

// Horizontal effective DPI of the display the game opens on (the first one); 96 when the
// platform does not report it.
float PrimaryDisplayDpi();

struct WindowRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const WindowRect&) const = default;
};

// Owns one SDL window; destroyed with the object.
class GameWindow {
 public:
  // A window centred on the display, `width` by `height` client pixels, shown; in desktop
  // fullscreen when `desktopFullscreen`. Null with SDL's message on failure.
  static std::unique_ptr<GameWindow> Create(std::string_view utf8Title, int width, int height,
                                            bool desktopFullscreen, std::string* error = nullptr);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // The SDL_Window* (for the renderer and the message-box owner).
  void* NativeHandle() const { return window_; }

  void ClientSize(int* width, int* height) const;
  void SetClientSize(int width, int height);
  void Position(int* x, int* y) const;
  void SetPosition(int x, int y);
  WindowRect Rect() const;
  // Where the client area may stand so that the whole window, its title bar and borders
  // included, lies inside the usable area of the display the window is on (the display without
  // its panels and docks). False when the platform cannot tell.
  bool UsableClientArea(WindowRect* area) const;
  // Desktop fullscreen or windowed.
  void SetFullscreen(bool desktopFullscreen);
  void SetTitle(std::string_view utf8Title);

 private:
  explicit GameWindow(void* window) : window_(window) {}
  void* window_;
};

}  // namespace win32
