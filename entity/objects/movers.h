// Objects that event scripts move: the camera point (an invisible point the game camera can be
// told to follow, glided in four directions), the helicopter (flies, hovers, lands and leaves
// with a looping rotor sound; can carry players), the pushcart (a wide moving floor), the bubble
// catcher (homes in on a named target, then drifts away), the fish hook (sinks in air, swims in
// water, seeks the player of the last check event on command) and the fish feed (full or empty
// by its placement). None acts on its own: every change comes from Command or SetAction. All
// group 0, drawn from "BF_BrackenfellMod" except the camera point. Thread: game thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "entity/framework/common_states.h"
#include "entity/framework/entity.h"
#include "entity/framework/looped_sound.h"

// "BF_camera": "up", "down", "left", "right" move it at `speed` (each setting only its own axis),
// "normal", "stop" halt it, "set_speed" sets the speed; SetAction with an action other than 0
// sets the speed too. It passes through everything and calls no camera service itself.
class BF_Camera : public Entity {
 public:
  BF_Camera() = default;
  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int action, int newDirection) override;

  int moveState = 0;
  float speed = 0.5f;
};

// "BF_helicopter": heliState 0 stand, 1 fly, 2 manned (players stand on it), 3 unmanned,
// 4 hover (circles the point of the command at most 0.15625 px per frame on each axis),
// 5 landing (sinks 0.5 px per frame; 120 frames after touching down it stands with the rotor
// off, unless a later command other than manning or unmanning came first), 6 leave (flies;
// after 120 frames rises, up to 0.25 px per frame). The rotor ("BF_058")
// loops from the first "fly" until the stand pose or the helicopter's end; "mute" keeps it silent.
class BF_Helicopter : public Entity {
 public:
  BF_Helicopter();
  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int action, int value) override;

  int heliState = 0;
  LoopedSound rotor;
  uint8_t rotorOn = 0;
  float hoverX = 0.0f;
  float hoverY = 0.0f;
  uint8_t landingPending = 0;
  int standTimer = 0;
  uint8_t muted = 0;
  int leaveTimer = 0;

 private:
  void Touchdown();
};

// "BF_pushcart": a 96-px-wide, 4-px-thick solid floor (8 px left to 88 px right of its centre).
// "move" rolls it at 1 px per frame (value 1 right, 0 left) through tiles, carrying riders;
// "normal", "stop" halt it.
class BF_Pushcart : public Entity {
 public:
  BF_Pushcart();
  void Command(const std::wstring& name, int value) override;
  void SetAction(int action, int value) override;
};

// "BF_bubble_catcher": drawn over the whole stage. "set_target" makes the next command's name the
// target: the first global entity of that type key, else the first object of the first main
// layer with that event name. Homing (mode 0) it flies at the target at 2.15625 px per frame;
// "turn" (mode 1) makes it drift up and to the side of the value. "caught_toroko", "caught_jack",
// "caught_santa" show the caught character; "normal", "empty" the empty bubble;
// "top_draw_false" draws it with its layer.
class BF_Bubble_Catcher : public Entity {
 public:
  BF_Bubble_Catcher();
  void Update() override;
  void Command(const std::wstring& name, int value) override;

  uint8_t awaitingTarget = 0;
  std::weak_ptr<Entity> target;
  int catcherMode = 0;

 private:
  void FindTarget(const std::wstring& name);
};

// "BF_fishhook": falls under the standard gravity in air; in water it steers like a swimming
// character by its input word. "move_to_check_event_player" (state 1) makes it press toward the
// player of the last check event until within 2 px on both axes, then stop (state 0, "normal").
// Entering water from the air splashes.
class BF_FishHook : public Entity {
 public:
  BF_FishHook();
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int action, int value) override;

  EntityStateGravity gravity;
  int hookState = 0;
  uint8_t wasInAir = 0;
  float swimSpeed = 1.49609375f;
  float swimAccel = 0.375f;

 private:
  void Steer();
};

// "BF_fishfeed": picture 1 (empty) when placed with "lr", else picture 0.
class BF_FishFeed : public Entity {
 public:
  BF_FishFeed();
  void SetAction(int action, int value) override;
};
