// The game's filling of the engine service table (entity/framework/engine_service_table.h).
//
// FillServiceTable writes the function slots that do not belong to the shell, each with the
// game's real service, and leaves the 13 context words alone; each running game then takes a
// copy with its own context words (MyGame::Init). The slots of the running game's members come
// from InstallGameServices (game_services.h), the save slots and previews from
// InstallSaveServices (save_services.h), the sound slots from the audio library, spawning from
// the entity manager. The shell's slots (window, volumes, input devices, bindings,
// configuration, screen flow, languages) are InstallShellServices' (shell_services.h) and stay
// empty until it runs. Services with nothing behind their context word answer "nothing there".
// Thread: game thread only.
#pragma once

#include <memory>

struct EngineServiceTable;
class Entity;
class EntityLayer;

void FillServiceTable(EngineServiceTable& table);

// The game's controller set, as the input code provides it. ReopenGameControllers closes every
// controller, reopens them, and then gives each player the controller its index now names, so no
// player's bindings keep a handle that was closed.
struct ControllerServiceHooks {
  void (*closeAll)() = nullptr;  // closes every open controller, empties the set
  void (*openAll)() = nullptr;   // opens every joystick that opens as a controller
  void* (*controllerForPlayer)(int playerIndex) = nullptr;  // null when none
  // Writes the handle kept in that player's controller bindings.
  void (*setPlayerControllerHandle)(int playerIndex, void* handle) = nullptr;
};
void SetControllerServiceHooks(const ControllerServiceHooks& hooks);

// The service slot bodies that are complete here (also used by hosts that fill tables of their
// own, such as the editor's canvas).
void ReopenGameControllersService();
