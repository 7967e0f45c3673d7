// EGL surfaceless context for headless processes, SDL's context for windowed ones. Both give a
// GL 4.3 core context; libepoxy resolves entry points for either.
#include "platform/d3d11/gl_context.h"

#include <SDL.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <atomic>
#include <cstdio>

namespace d3d11::gl {
namespace {

enum class Kind { None, Egl, Sdl };

struct ProcessContext {
  Kind kind = Kind::None;
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext eglContext = EGL_NO_CONTEXT;
  SDL_GLContext sdlContext = nullptr;
  SDL_Window* firstWindow = nullptr;
};

ProcessContext& Context() {
  static ProcessContext context;
  return context;
}

// Atomic because debug output is not made synchronous here, so the driver may run the callback on
// a thread of its own.
std::atomic<uint64_t> g_glErrors{0};

// Counts and prints messages of the error type only; performance hints and other notices are
// dropped.
void GLAPIENTRY OnGlDebugMessage(GLenum, GLenum type, GLuint, GLenum severity, GLsizei,
                                 const GLchar* message, const void*) {
  if (type == GL_DEBUG_TYPE_ERROR) {
    ++g_glErrors;
    std::fprintf(stderr, "GL error: %s\n", message);
  }
  (void)severity;
}

void InstallDebugOutput() {
  glEnable(GL_DEBUG_OUTPUT);
  glDebugMessageCallback(OnGlDebugMessage, nullptr);
}

// `c.kind` is set only after the last step, so a failure on the way leaves it None and the next
// EnsureContext tries again.
bool MakeEglContext(ProcessContext& c, std::string* error) {
  auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getPlatformDisplay) {
    if (error) *error = "EGL has no eglGetPlatformDisplayEXT";
    return false;
  }
  // The surfaceless platform needs no display server; the context is later made current without a
  // surface, since drawing goes to framebuffer objects.
  c.display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  EGLint major = 0, minor = 0;
  if (c.display == EGL_NO_DISPLAY || !eglInitialize(c.display, &major, &minor)) {
    if (error) *error = "no surfaceless EGL display";
    return false;
  }
  // Must come before eglCreateContext: EGL's current API is OpenGL ES until another is bound.
  if (!eglBindAPI(EGL_OPENGL_API)) {
    if (error) *error = "EGL cannot bind OpenGL";
    return false;
  }
  const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 4, EGL_CONTEXT_MINOR_VERSION, 3,
                               EGL_CONTEXT_OPENGL_PROFILE_MASK,
                               EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  c.eglContext = eglCreateContext(c.display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
  if (c.eglContext == EGL_NO_CONTEXT ||
      !eglMakeCurrent(c.display, EGL_NO_SURFACE, EGL_NO_SURFACE, c.eglContext)) {
    if (error) *error = "no OpenGL 4.3 core context (EGL)";
    return false;
  }
  c.kind = Kind::Egl;
  return true;
}

bool MakeSdlContext(ProcessContext& c, SDL_Window* window, std::string* error) {
  // SDL reads these attributes while making the context, so they are set before
  // SDL_GL_CreateContext, which also leaves the new context current on `window`.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  c.sdlContext = SDL_GL_CreateContext(window);
  if (!c.sdlContext) {
    if (error) *error = std::string("no OpenGL 4.3 core context: ") + SDL_GetError();
    return false;
  }
  c.kind = Kind::Sdl;
  // The drawable that MakeCurrent falls back to when it is given no window.
  c.firstWindow = window;
  return true;
}

}  // namespace

bool EnsureContext(SDL_Window* window, std::string* error) {
  ProcessContext& c = Context();
  if (c.kind == Kind::None) {
    bool made = window ? MakeSdlContext(c, window, error) : MakeEglContext(c, error);
    if (!made) return false;
    // epoxy_gl_version asks the current context, which both makers leave current, and returns ten
    // times the major version plus the minor, so 4.3 gives 43.
    if (epoxy_gl_version() < 43) {
      if (error) *error = "the OpenGL context is older than 4.3";
      c.kind = Kind::None;
      return false;
    }
    InstallDebugOutput();
    return true;
  }
  if (window && c.kind == Kind::Egl) {
    if (error) *error = "a window cannot share the process's headless context";
    return false;
  }
  // Reached with a window on an SDL context, or without one on either kind.
  MakeCurrent(window);
  return true;
}

void MakeCurrent(SDL_Window* window) {
  ProcessContext& c = Context();
  if (c.kind == Kind::Sdl) {
    SDL_Window* target = window ? window : c.firstWindow;
    // Window and context are both compared, so that repeated calls, such as one per present, skip
    // a needless rebind. An EGL context needs nothing here, as it stays current from its creation.
    if (SDL_GL_GetCurrentWindow() != target || SDL_GL_GetCurrentContext() != c.sdlContext)
      SDL_GL_MakeCurrent(target, c.sdlContext);
  }
}

uint64_t ErrorCount() { return g_glErrors.load(); }

}  // namespace d3d11::gl
