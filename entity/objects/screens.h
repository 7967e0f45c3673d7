// Display props with a little logic: the terminal (asleep until somebody stands in front of it
// or a script says "wake_up", then beeping once and flickering for good), Tala's computer (one of
// three screen layers by script) and the MonsterX room's large screen (a picture by script;
// "defeated" smokes it 100 frames and blows it up). All group 0, no collision, never moving.
// Thread: game thread only.
#pragma once

#include <memory>
#include <string>

#include "entity/framework/entity.h"

// "BF_terminal": wakes for a global entity less than 8 px beside it, above its position by less
// than 16 px and below by less than 8 px.
class BF_Terminal : public Entity {
 public:
  BF_Terminal();
  void Update() override;
  void Command(const std::wstring& name, int value) override;  // "wake_up"
  void SetAction(int action, int newDirection) override;      // the picture by direction

  int terminalMode = 0;  // 0 asleep, 1 awake
};

// "BF_talacomputer": "off", "no_link", "linked", "special" (actions 0 to 3) show no screen
// layer, layer 0, 1 or 2.
class BF_TalaComputer : public Entity {
 public:
  BF_TalaComputer();
  void Command(const std::wstring& name, int value) override;
  void SetAction(int action, int newDirection) override;
};

// "BF_monsterxscreen": action n shows picture n; "defeated" disarms it and starts 100 frames of
// smoke (one puff a frame, a hurt sound at every eighth), then the explosion and its removal.
class BF_MonsterXScreen : public Entity {
 public:
  BF_MonsterXScreen();
  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int action, int newDirection) override;

  int explodeTimer = 0;
};
