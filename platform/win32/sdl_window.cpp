#include <SDL.h>

#include "platform/win32/window.h"

namespace win32 {
namespace {

SDL_Window* Sdl(void* w) { return static_cast<SDL_Window*>(w); }

void SetError(std::string* error, const char* what) {
  if (error != nullptr) *error = std::string(what) + ": " + SDL_GetError();
}

}  // namespace

bool StartSdl(std::string* error) {
  // Each subsystem separately: a machine without audio or haptics still runs the game.
  SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS);
  const Uint32 optional[] = {SDL_INIT_AUDIO, SDL_INIT_JOYSTICK, SDL_INIT_HAPTIC,
                             SDL_INIT_GAMECONTROLLER, SDL_INIT_SENSOR};
  for (Uint32 flag : optional) SDL_InitSubSystem(flag);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    SetError(error, "SDL video");
    return false;
  }
  return true;
}

float PrimaryDisplayDpi() {
  float hdpi = 0.0f;
  if (SDL_GetDisplayDPI(0, nullptr, &hdpi, nullptr) != 0 || !(hdpi > 0.0f)) return 96.0f;
  return hdpi;
}

std::unique_ptr<GameWindow> GameWindow::Create(std::string_view utf8Title, int width, int height,
                                               bool desktopFullscreen, std::string* error) {
  // The renderer draws with OpenGL into this window. It draws each frame into a texture of its
  // own and only copies the finished frame to the window, so the window's framebuffer needs no
  // depth buffer (the drivers' default would make one of the window's size for nothing).
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_OPENGL;
  if (desktopFullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const std::string title(utf8Title);
  SDL_Window* w = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   width, height, flags);
  if (w == nullptr) {
    SetError(error, "SDL_CreateWindow");
    return nullptr;
  }
  return std::unique_ptr<GameWindow>(new GameWindow(w));
}

GameWindow::~GameWindow() { SDL_DestroyWindow(Sdl(window_)); }

void GameWindow::ClientSize(int* width, int* height) const {
  SDL_GetWindowSize(Sdl(window_), width, height);
}

void GameWindow::SetClientSize(int width, int height) {
  SDL_SetWindowSize(Sdl(window_), width, height);
}

void GameWindow::Position(int* x, int* y) const { SDL_GetWindowPosition(Sdl(window_), x, y); }

void GameWindow::SetPosition(int x, int y) { SDL_SetWindowPosition(Sdl(window_), x, y); }

WindowRect GameWindow::Rect() const {
  WindowRect r;
  Position(&r.x, &r.y);
  ClientSize(&r.width, &r.height);
  return r;
}

bool GameWindow::UsableClientArea(WindowRect* area) const {
  const int display = SDL_GetWindowDisplayIndex(Sdl(window_));
  SDL_Rect usable;
  if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0) return false;
  // Without a window manager's answer the frame counts as none.
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(Sdl(window_), &top, &left, &bottom, &right) != 0) {
    top = left = bottom = right = 0;
  }
  area->x = usable.x + left;
  area->y = usable.y + top;
  area->width = usable.w - left - right;
  area->height = usable.h - top - bottom;
  return area->width > 0 && area->height > 0;
}

void GameWindow::SetFullscreen(bool desktopFullscreen) {
  SDL_SetWindowFullscreen(Sdl(window_), desktopFullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void GameWindow::SetTitle(std::string_view utf8Title) {
  const std::string title(utf8Title);
  SDL_SetWindowTitle(Sdl(window_), title.c_str());
}

}  // namespace win32
