// The puppy that rides on a character's back, and the invisible mark it barks at.
//
// "BF_puppy_carried": never moves by itself. Each frame it looks for its holder: the first live,
// shown entity whose current animation name contains the placement argument (the global
// entities first, in their map's order, then the objects of its own entity layer; never itself)
// and sits on it: at the holder's position plus its carry offset, 4 px toward the holder's back
// and 10 px up, facing its way, the previous position set likewise so that the drawn puppy does
// not trail a frame behind. Taking it up and putting it down are the holder switching to and from
// such animations. With no holder it draws nothing. A holder that hides is dropped at once. While
// a partner AI (BF_MyCharAi) drives the holder, that AI's icon is lifted 10 px; it goes back when
// the puppy has no holder or is destroyed. The search runs only with the global-entity map
// service and a non-empty argument. It barks (pictures 2..4, "BF_105_puppy_bark") while it
// touches a bark mark or an entity whose placement's second argument is "realDoor", and blinks.
//
// "BF_puppybarkmark": nothing but a hit box. Its placement argument, four white-space separated
// integers, gives the box's extents left, right, up and down in pixels; any other argument keeps
// the 8 px box.
// Thread: game thread only.
#pragma once

#include <memory>
#include <vector>

#include "entity/framework/entity.h"

class BF_PuppyCarried : public Entity {
 public:
  BF_PuppyCarried();
  ~BF_PuppyCarried() override;  // sets a lifted icon back
  void Update() override;

  int currentAction = 0;  // 0 start, 1 idle, 2 blink
  int blinkTimer = 0;
  int stepTimer = 0;
  std::weak_ptr<Entity> holder;
  std::weak_ptr<Entity> partnerIcon;

 private:
  void StepBarkAndBlink();
  std::shared_ptr<Entity> FindHolder() const;
  void RideOn(Entity& carrier);
};

class BF_PuppyBarkMark : public Entity {
 public:
  BF_PuppyBarkMark() = default;
  void SetAction(int action, int newDirection) override;  // reads the box from the argument

  std::vector<int> numbers;
};
