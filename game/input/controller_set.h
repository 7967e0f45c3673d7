// The open game controllers of the process and their start-up assignment to the players.
// Thread: main thread only.
#pragma once

#include <cstddef>
#include <unordered_set>

#include "game/input/game_config.h"

namespace shell {

// The open game controllers of the process.
class ControllerSet {
 public:
  struct HandleHash {
    size_t operator()(void* handle) const;  // FNV-1a over the pointer's bytes
  };

  ~ControllerSet() { CloseAll(); }
  // Opens every joystick index as a game controller, keeping each that opens.
  void OpenAll();
  void CloseAll();
  // CloseAll, enable joystick events, OpenAll.
  void Reopen();
  bool Contains(void* handle) const { return handles_.count(handle) != 0; }
  size_t Size() const { return handles_.size(); }

 private:
  std::unordered_set<void*, HandleHash> handles_;
};

// Start-up assignment: one controller gives player 1 the controller of player index 0; two or
// more give player 2 that of index 1 as well (a third is open but nobody's). Sets the "uses
// controller" flags. `forPlayerIndex` finds the controller of a player index.
using ControllerLookup = void* (*)(int playerIndex);
void AssignControllers(size_t controllerCount, GameConfig& config, ControllerLookup forPlayerIndex);

}  // namespace shell
