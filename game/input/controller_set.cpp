/*
 * Keeps the set of open controller handles and copies the first two players' handles into the
 * configuration.
 */
#include "game/input/controller_set.h"

#include <cstdint>
#include <cstring>

#include "platform/win32/game_controller.h"

namespace shell {

size_t ControllerSet::HandleHash::operator()(void* handle) const {
  unsigned char bytes[sizeof(handle)];
  std::memcpy(bytes, &handle, sizeof(handle));
  uint64_t h = 14695981039346656037ull;
  for (unsigned char b : bytes) {
    h ^= b;
    h *= 1099511628211ull;
  }
  return static_cast<size_t>(h);
}

void ControllerSet::OpenAll() {
  const int count = win32::JoystickCount();
  for (int i = 0; i < count; ++i) {
    // An index that does not open is skipped, so Size() can be smaller than the joystick count.
    if (void* h = win32::OpenController(i)) handles_.insert(h);
  }
}

void ControllerSet::CloseAll() {
  for (void* h : handles_) win32::CloseController(h);
  handles_.clear();
}

// Closes the held handles first, so the set afterwards contains only those from the new pass.
void ControllerSet::Reopen() {
  CloseAll();
  win32::EnableJoystickEvents();
  OpenAll();
}

// Only sets, never clears: with no controller the configuration stays as it was, and with one
// player 2's fields are untouched.
void AssignControllers(size_t controllerCount, GameConfig& config, ControllerLookup forPlayerIndex) {
  if (controllerCount >= 1) {
    config.player1Controller.handle = forPlayerIndex(0);
    config.player1UsesController = 1;
  }
  if (controllerCount >= 2) {
    config.player2Controller.handle = forPlayerIndex(1);
    config.player2UsesController = 1;
  }
}

}  // namespace shell
