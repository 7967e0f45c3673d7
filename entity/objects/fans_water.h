// Fans that push the players in a 96-px lane in front of them once switched on, and the water
// level, a column of water that scripts raise and lower. Group 0, sheet "BF_BrackenfellMod".
// Fans find the players through the host's global entity map: where the host has none (the
// editor's canvas) nobody is pushed.
// Thread: game thread only.
#pragma once

#include <memory>
#include <string>

#include "entity/framework/entity.h"

// The side a fan blows toward.
enum class FanSide { kDown, kLeft, kRight, kUp };

// A solid 16 x 16 px block drawn in the back pass. Off until its direction is 1 ("lr" 1 at
// placement, or any SetAction with direction 1 from a script); then on for good: its picture
// cycles through frames 0..2, every player (not of type "null", hidden ones too) strictly inside
// the lane gets 0.265625 px per frame added to its speed, and now and then a water particle
// drifts along the lane.
class BF_Fan : public Entity {
 public:
  explicit BF_Fan(FanSide side);
  void Update() override;

  int fanState = 0;
  int animTick = 0;

 private:
  bool InLane(const Entity& e) const;

  FanSide side_;
};

class BF_Fan_Down : public BF_Fan {
 public:
  BF_Fan_Down() : BF_Fan(FanSide::kDown) {}
};
class BF_Fan_Left : public BF_Fan {
 public:
  BF_Fan_Left() : BF_Fan(FanSide::kLeft) {}
};
class BF_Fan_Right : public BF_Fan {
 public:
  BF_Fan_Right() : BF_Fan(FanSide::kRight) {}
};
class BF_Fan_Up : public BF_Fan {
 public:
  BF_Fan_Up() : BF_Fan(FanSide::kUp) {}
};

// "BF_waterlevel": a body of water 16 px wide from its surface (8 px above its centre) down to
// 8 px below where it was placed; "up" and "down" move the surface 1 px per frame through tiles,
// "stop" halts it. A surface lowered below its placement leaves a body of no height.
class BF_WaterLevel : public Entity {
 public:
  BF_WaterLevel();
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void Command(const std::wstring& name, int value) override;

  int levelState = 0;
  float homeY = 0.0f;
};
