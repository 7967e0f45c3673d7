// The cut-scene actors whose actions are small timed sequences: Misery floating (hovers, drops,
// casts a lightning spell, teleports in, flies off), Misery standing (idles, casts, floats away,
// holds a banknote) and Balrog (idles, walks with heavy steps, is shocked, leaps off through the
// ceiling with a camera quake, crashes down). A script starts a sequence by command or action
// number; the actor runs it frame by frame and settles by itself. None uses a gravity state.
// Thread: game thread only.
#pragma once

#include <memory>
#include <string>

#include "entity/framework/entity.h"
#include "entity/framework/teleport_state.h"

// The counters the two Misery actors share.
struct MiseryState {
  int currentAction = 0;
  int effectTimer = 0;
  int eyesTimer = 0;
};

// "BF_misery_float_animate". Commands "normal" (0: hovers about the height where it was given),
// "charge" (50: the charging picture, frozen in place), "teleport_in" (60: dissolves in over 100
// frames). Actions 13 (drop to the ground), 20 (fly off upward, removed above y -8) and 25 (the
// spell: lightning and a 20-frame flash on its 30th frame, standing after it) are reached by
// number.
class BF_MiseryFloatingAni : public Entity {
 public:
  BF_MiseryFloatingAni();
  static std::shared_ptr<Entity> Create();
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int action, int direction) override;

  MiseryState misery;
  float homeY = 0.0f;
  BF_QuoteTeleport teleport;
};

// "BF_misery_stand_animate". Commands "normal" (0: idles and blinks), "float_leave" (20),
// "magic_powerful" (25: the spell, then idle), "magic" (30: a short cast, then idle), "bill"
// (200: holds a banknote). It passes through tiles.
class BF_MiseryStandAni : public Entity {
 public:
  BF_MiseryStandAni();
  static std::shared_ptr<Entity> Create();
  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int action, int direction) override;

  MiseryState misery;
};

// "BF_balrog_animate". Commands "normal" (0: idles and blinks), "walk" (60: heavy steps with a
// thud on two frames of each 16-frame cycle), "back" (50), "shock" (80), "happy" (30),
// "in_counter" / "leave_counter" (2 px up into the back pass, and back), "drawBefore". Actions
// 10 (crouch 31 frames, then leap off upward through the ceiling, quaking while above the map)
// and 20 (crash down, shake, crouch, leap again) by number. A placement argument runs once as a
// command at the first SetAction.
class BF_BalrogAni : public Entity {
 public:
  BF_BalrogAni();
  static std::shared_ptr<Entity> Create();
  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int action, int direction) override;

  int currentAction = 0;
  int actionTimer = 0;
  int shakeTimer = 0;
  int stepTimer = 0;
};
