/*
 * Wraps SDL's joystick and game controller calls behind an opaque handle, so callers need no SDL
 * types. A handle comes from opening a device index or from a player index, and is cast back for
 * each query. Null handles and out-of-range numbers read as released, centred or unnamed.
 */
#include <SDL.h>

#include "platform/win32/game_controller.h"
#include "platform/win32/text.h"

namespace win32 {
namespace {

SDL_GameController* Pad(ControllerHandle h) { return static_cast<SDL_GameController*>(h); }

// SDL returns null for a name it does not have; that becomes an empty string.
std::wstring Wide(const char* utf8) { return utf8 == nullptr ? std::wstring() : Utf8ToWide(utf8); }

}  // namespace

// SDL reports failure as a negative number; zero lets a loop over the devices simply not run.
int JoystickCount() {
  const int n = SDL_NumJoysticks();
  return n < 0 ? 0 : n;
}

void EnableJoystickEvents() { SDL_JoystickEventState(SDL_ENABLE); }

ControllerHandle OpenController(int index) { return SDL_GameControllerOpen(index); }

void CloseController(ControllerHandle handle) {
  if (handle != nullptr) SDL_GameControllerClose(Pad(handle));
}

ControllerHandle ControllerForPlayerIndex(int playerIndex) {
  return SDL_GameControllerFromPlayerIndex(playerIndex);
}

// The range is checked before the cast, so a number from outside, such as a stored binding, never
// becomes an invalid enum value.
bool ControllerButtonDown(ControllerHandle handle, int button) {
  if (handle == nullptr || button < 0 || button >= SDL_CONTROLLER_BUTTON_MAX) return false;
  return SDL_GameControllerGetButton(Pad(handle), static_cast<SDL_GameControllerButton>(button)) != 0;
}

int16_t ControllerAxisValue(ControllerHandle handle, int axis) {
  if (handle == nullptr || axis < 0 || axis >= SDL_CONTROLLER_AXIS_MAX) return 0;
  return SDL_GameControllerGetAxis(Pad(handle), static_cast<SDL_GameControllerAxis>(axis));
}

std::wstring ControllerName(ControllerHandle handle) {
  return handle == nullptr ? std::wstring() : Wide(SDL_GameControllerName(Pad(handle)));
}

std::wstring ControllerButtonName(int button) {
  return Wide(SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button)));
}

std::wstring ControllerAxisName(int axis) {
  return Wide(SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(axis)));
}

void StopTextInput() { SDL_StopTextInput(); }

}  // namespace win32
