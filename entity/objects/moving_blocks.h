// Solid level objects that move: the moving platforms that shuttle between two blocking ends of
// the map whenever a player is in their lane, and the lift block and big shutter that move only
// on script commands. They carry riders and crush characters through the collision pass alone
// (riders add their neighbours' velocities; a crushed character sends SetAction(200, ...) to the
// crusher, which every class here ignores). All group 0, sheet "BF_BrackenfellMod".
// Thread: game thread only.
#pragma once

#include <memory>
#include <string>

#include "entity/framework/entity.h"

// "BF_movingplatform_ud" (axis 0: rises to the far end, sinks back) and "BF_movingplatform_lr"
// (axis 1: moves left to the far end, back right). 32 x 32 px, placed by the top-left of its four
// tiles; the placement's arg names the animation (empty: not drawn, still solid). States: 10
// waiting at the start end, 11 moving to the far end, 20 waiting there, 21 moving back. Waiting
// platforms look for a visible global entity (not of type "null") in their lane; without the
// global map they wait for good.
class BF_MovingPlatform : public Entity {
 public:
  explicit BF_MovingPlatform(bool leftRight);
  void Update() override;
  // Action 0 places the platform (shift onto its tiles; "lr" 1 starts at the far end); actions
  // of 200 and above are notices and change nothing; others store the direction only.
  void SetAction(int action, int newDirection) override;

  int state = 0;
  int tripFrames = 0;

 private:
  bool PlayerInLane(bool atFarEnd) const;
  void Arrive(int nextState, float edge);

  bool leftRight_;
};

class BF_MovingPlatform_UD : public BF_MovingPlatform {
 public:
  BF_MovingPlatform_UD() : BF_MovingPlatform(false) {}
};

class BF_MovingPlatform_LR : public BF_MovingPlatform {
 public:
  BF_MovingPlatform_LR() : BF_MovingPlatform(true) {}
};

// "BF_liftblock": 16 x 16 px, drawn in the back pass. "up", "down", "left", "right" (value: frames
// to move, 0 or less until stopped) move it at 1 px per frame, each setting only its own axis;
// "normal", "stop" halt it. It passes through tiles.
class BF_LiftBlock : public Entity {
 public:
  BF_LiftBlock();
  void Update() override;
  void Command(const std::wstring& name, int value) override;

  int state = 0;
  int framesLeft = 0;
  float speed = 1.0f;
};

// "BF_shutter_big": 32 x 32 px, centred on its four tiles when added (that centre is its home).
// "up", "down", "left", "right" slide it 0.25 px per frame with a rumble; "normal", "stop" halt
// it; the "_immed" commands jump 32 px and "reset_pos" returns home, moving only the current
// position.
class BF_ShutterBig : public Entity {
 public:
  BF_ShutterBig();
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void Command(const std::wstring& name, int value) override;

  int state = 0;
  int tickCount = 0;
  float speed = 0.25f;
  float homeX = 0.0f;
  float homeY = 0.0f;
};
