#include <SDL.h>

#include <cstring>
#include <deque>

#include "platform/win32/events.h"
#include "platform/win32/stop_signals.h"
#include "platform/win32/text.h"

namespace win32 {
namespace {

struct KeyboardMirror {
  uint8_t merged[kScancodeCount] = {};
  uint8_t injected[kScancodeCount] = {};
  std::deque<Event> injectedEvents;
  bool stopDelivered = false;  // a stop request was handed out as a Quit event
};

KeyboardMirror& Mirror() {
  static KeyboardMirror mirror;
  return mirror;
}

void RefreshKeyStates() {
  KeyboardMirror& m = Mirror();
  int count = 0;
  const Uint8* sdl = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetKeyboardState(&count) : nullptr;
  if (count > kScancodeCount) count = kScancodeCount;
  for (int i = 0; i < kScancodeCount; ++i) {
    const uint8_t system = (sdl != nullptr && i < count) ? sdl[i] : 0;
    m.merged[i] = (system != 0 || m.injected[i] != 0) ? 1 : 0;
  }
}

bool Translate(const SDL_Event& e, Event* out) {
  switch (e.type) {
    case SDL_QUIT:
      out->kind = EventKind::Quit;
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      out->kind = e.type == SDL_KEYDOWN ? EventKind::KeyDown : EventKind::KeyUp;
      out->scancode = static_cast<int>(e.key.keysym.scancode);
      out->repeat = e.key.repeat != 0;
      return true;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED: out->kind = EventKind::Minimized; return true;
        case SDL_WINDOWEVENT_RESTORED: out->kind = EventKind::Restored; return true;
        case SDL_WINDOWEVENT_FOCUS_LOST: out->kind = EventKind::FocusLost; return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED: out->kind = EventKind::FocusGained; return true;
        default: return false;
      }
    default:
      return false;
  }
}

}  // namespace

bool PollEvent(Event* event) {
  KeyboardMirror& m = Mirror();
  *event = Event{};
  bool found = false;
  if (StopRequested() && !m.stopDelivered) {
    // A stop signal ends the program as a closed window does; once, so a loop that keeps
    // polling still drains the queue.
    m.stopDelivered = true;
    NoteStopTaken();
    event->kind = EventKind::Quit;
    found = true;
  } else if (!m.injectedEvents.empty()) {
    *event = m.injectedEvents.front();
    m.injectedEvents.pop_front();
    found = true;
  } else if (SDL_WasInit(SDL_INIT_EVENTS)) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (Translate(e, event)) {
        found = true;
        break;
      }
    }
  }
  if (!found) {
    // Everything is handed out: the system's state is the events' state.
    RefreshKeyStates();
  } else if ((event->kind == EventKind::KeyDown || event->kind == EventKind::KeyUp) &&
             event->scancode >= 0 && event->scancode < kScancodeCount) {
    // The system's array already holds every event it has queued, later ones too: a key tapped
    // within one pump would read as up at its own key-down. The array follows the events handed
    // out instead.
    m.merged[event->scancode] = event->kind == EventKind::KeyDown ? 1 : 0;
  }
  return found;
}

const uint8_t* KeyStateArray() { return Mirror().merged; }

void ResetKeyStates() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ResetKeyboard();
  std::memset(Mirror().injected, 0, kScancodeCount);
  RefreshKeyStates();
}

void InjectKeyEvent(int scancode, bool down) {
  if (scancode < 0 || scancode >= kScancodeCount) return;
  KeyboardMirror& m = Mirror();
  const bool repeat = down && m.injected[scancode] != 0;
  m.injected[scancode] = down ? 1 : 0;
  Event e;
  e.kind = down ? EventKind::KeyDown : EventKind::KeyUp;
  e.scancode = scancode;
  e.repeat = repeat;
  m.injectedEvents.push_back(e);
}

void InjectQuitEvent() { Mirror().injectedEvents.push_back(Event{EventKind::Quit, 0, false}); }

std::wstring ScancodeName(int scancode) {
  if (scancode < 0 || scancode >= kScancodeCount) return std::wstring();
  return Utf8ToWide(SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode)));
}

void MousePosition(int* x, int* y) { SDL_GetMouseState(x, y); }

bool IsLeftMouseButtonDown() {
  return (SDL_GetGlobalMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0;
}

}  // namespace win32
