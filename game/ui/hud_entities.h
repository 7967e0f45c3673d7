// The HUD's own entities: the key prompts under the skill slots and the air bubbles that rise
// from a status panel while that player's character is under water. They live in the HUD's
// entity manager, never in a map layer; their positions are HUD units (the HUD's view has its
// camera at 0, 0, so an entity at (x, y) is drawn at window pixel (x·s, y·s)).
// Thread: game thread only.
#pragma once

#include <cstdint>
#include <string>

#include "entity/framework/entity.h"

inline constexpr int kHudKeyActions = 20;   // actions of the input word
inline constexpr int kHudFirstSkillKey = 14;  // skills 1..6 are actions 14..19

// Shows the key or controller input bound to one action of one player as the animation
// "keyboard_<name>" or "joystick_<name>" of the sheet "menu_key". It does not move; the HUD
// places it. The binding records are read through the service table with their fixed layout:
// 20 int32 scancodes; a controller handle followed by 20 {int32 kind, int32 index, int32}.
class UiGameKey : public Entity {
 public:
  UiGameKey();
  ~UiGameKey() override;
  // Reads the binding of `keyIndex` and rebuilds the animation name. Without a service table
  // nothing happens; a key index outside 0..19 keeps the last name. The name is asked for again
  // only when the binding read differs from the one the name was made from.
  void Update() override;

  int32_t playerIndex = 0;  // 0 = player 1, 1 = player 2
  int32_t keyIndex = 0;     // action 0..19 in input-word order
  std::wstring keyName;     // the last name read from the key configuration

 private:
  // The binding `keyName` and `animation` were made from: keyboard or controller, and the
  // binding's words (scancode, or controller input kind and index).
  bool madeValid_ = false;
  bool madeController_ = false;
  int32_t madeKey_[2] = {0, 0};
  int32_t madeIndex_ = -1;
};

// An air bubble: animation "bubble_size0".."bubble_size3" of the sheet "ui", rising at 0.2 to
// 0.5 units a frame (both drawn from the game's generator). It clears its alive flag once it
// starts an update left of or above the window by more than 16 units.
class UiBubble : public Entity {
 public:
  UiBubble();
  ~UiBubble() override;
  void Update() override;
};
