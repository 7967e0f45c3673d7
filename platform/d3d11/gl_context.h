// The process's one GL context (private to the layer).
#pragma once

#include <string>

struct SDL_Window;

namespace d3d11::gl {

// Makes sure the process context exists and is current. The first call decides its kind: on a
// window, an SDL context made on that window (it must have SDL_WINDOW_OPENGL); without one, an EGL
// surfaceless context. Later calls with a window make the context current on it; a window cannot
// be served by a surfaceless context (false, with the reason in `error`).
bool EnsureContext(SDL_Window* window, std::string* error);
// Makes the context current for drawing to `window` (or with no drawable when null).
void MakeCurrent(SDL_Window* window);
uint64_t ErrorCount();

}  // namespace d3d11::gl
