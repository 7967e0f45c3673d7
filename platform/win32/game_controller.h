// Game controllers (SDL game-controller API). A handle is an SDL_GameController*, owned by whoever
// opened it and closed with CloseController. Buttons and axes use SDL's game-controller numbering.
// Thread: main thread only.
#pragma once

#include <cstdint>
#include <string>

namespace win32 {

using ControllerHandle = void*;

int JoystickCount();
void EnableJoystickEvents();
// Null when the joystick at `index` is not a game controller or does not open.
ControllerHandle OpenController(int index);
void CloseController(ControllerHandle handle);
// The open controller assigned to a player index, or null.
ControllerHandle ControllerForPlayerIndex(int playerIndex);

bool ControllerButtonDown(ControllerHandle handle, int button);
// Raw position -32768..32767; 0 for an unknown axis.
int16_t ControllerAxisValue(ControllerHandle handle, int axis);

std::wstring ControllerName(ControllerHandle handle);
std::wstring ControllerButtonName(int button);
std::wstring ControllerAxisName(int axis);

// Text input is not used by the game.
void StopTextInput();

}  // namespace win32
