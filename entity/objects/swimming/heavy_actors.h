// The heavy cut-scene actors: Puu and the soap walker, which drop in from above and land with
// smoke, shake in place, wake in a burst of smoke and leave by leaping off the top of the map
// with a quake; and the soap king, which only stands, walks and shows its defeat.
//
// The placement argument runs once as a command when the actor is first told to stand (the
// stage's placement gives action 0 before the actor has a service table: what that command asks
// of the host then, sounds, puffs and quakes, is skipped). Actions of 1000 and more start a drop
// that passes through solid entities for (action - 1000) frames. Animation names end in "_l"
// facing left and "_r" otherwise. Thread: game thread only.
#pragma once

#include <memory>
#include <string>

#include "entity/framework/action_entity.h"

// "BF_puu_animate". Commands "normal" 0, "open_mouth" 3, "walk" 4, "leave" 5, "show_tank" 6,
// "hide_tank" 7, "back" 8, "show_brush" 9, "hide_brush" 10, "defeated" 11, "shaking" 12, "wake"
// 13, "gesture" 14 (SetAction with the value as the direction) and "dark" (drawn black).
// `action` (the ActionEntity counter) counts the landing, leaving and shaking frames.
class BF_PuuAni : public ActionEntity {
 public:
  BF_PuuAni();
  static std::shared_ptr<Entity> Create();
  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int action, int direction) override;

  int currentAction = 0;
  int dropDelay = 60;
  float walkSpeed = 1.0f;
  bool runArgOnce = true;
};

// "BF_soapwalker_animate". Commands "normal" 0, "walk" 2, "jump" 3, "big_jump" 4, "catch_chako"
// 5, "back" 6, "defeated" 7, "shaking" 8, "wake" 9, "leave" 10, "defeated2" 11; the eye layers 0
// to 3 by "look_normal", "look_bottom", "look_down", "look_up", "look_top"; "with_chako" (frame :=
// value) and "without_chako" choose the poses holding Chako. "catch_chako" 7 throws it up and
// off the map.
class BF_SoapWalkerAni : public ActionEntity {
 public:
  BF_SoapWalkerAni();
  static std::shared_ptr<Entity> Create();
  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int action, int direction) override;

  int currentAction = 0;
  int dropDelay = 60;
  float walkSpeed = 1.0f;
  bool skipMoveOnce = false;
  bool withChako = false;
  bool runArgOnce = true;
};

// "BF_soapking_animate". Commands "normal" 0, "walk" 1, "defeated" 2 (crown and wand shown),
// "show_crown" (layers 0 and 1 shown), "hide_wand" (layer 1 hidden). No gravity.
class BF_SoapKingAni : public Entity {
 public:
  BF_SoapKingAni();
  static std::shared_ptr<Entity> Create();
  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int action, int direction) override;

  int currentAction = 0;
  float walkSpeed = 1.0f;
  bool runArgOnce = true;
};
