// MiniScriptSystem: a small running game per player that runs item scripts for the item screens.
// It shares its owner's renderer, keyboard, controllers and view, takes a copy of the owner's
// service table and overwrites only the context words of its own members (entity manager, map
// layers, damage numbers, event runner, HUD, flag set, game); the map size, skip flags, player
// count, difficulty, save previews and screen flash stay the owner's. It starts the stage
// "SysNull" at once. Its own Draw (the message box), Update (event runner, then message box),
// Reset (only the event runner) and Resize (the message box's textures); nothing is saved.
// Owned by the owner's item system. Thread: game thread only.
#pragma once

#include "game/stage/my_game.h"

class MiniScriptSystem : public MyGame {
 public:
  void Draw(float fraction) override;
  void Update() override;
  void Reset() override;
  void Resize(int width, int height) override;
  bool SaveState(std::string&, std::string*) override { return false; }
  bool LoadState(std::string_view, std::string*) override { return false; }

  void Init(MyGame& owner);

  MyGame* owner = nullptr;
};
