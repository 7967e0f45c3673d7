// The puppy that rides on a character's back, and the invisible mark it barks at.
//
// "BF_puppy_carried": never moves by itself. Each frame it looks for its holder: the first live,
// shown entity whose current animation name contains the placement argument (the global
// entities first, in their map's order, then the objects of its own entity layer; never itself)
// and sits on it: at the holder's position plus its carry offset, 4 px toward the holder's back
// and 10 px up, facing its way, the previous position set likewise so that the drawn puppy does
// not trail a frame behind. Taking it up and putting it down are the holder switching to and from
// such animations: a holder that hides or whose animation no longer contains the text is
// dropped at once, and the search looks again. With no holder it draws nothing. While
// a partner AI (BF_MyCharAi) drives the holder, that AI's icon is lifted 10 px; it goes back when
// the puppy has no holder or is destroyed. The search runs only with the global-entity map
// service and a non-empty argument; after a search that found nothing, the layer's objects are
// read again only when their count, a hidden candidate or a newly written name containing the
// text (AnimationWatch) may have brought a holder, so a puppy left without one costs a look at
// the few global entities a frame. It barks (pictures 2..4, "BF_105_puppy_bark") while it
// touches a bark mark or an entity whose placement's second argument is "realDoor", and blinks.
//
// "BF_puppybarkmark": nothing but a hit box. Its placement argument, four white-space separated
// integers, gives the box's extents left, right, up and down in pixels; any other argument keeps
// the 8 px box.
// Thread: game thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "entity/framework/entity.h"
#include "entity/framework/layer_view.h"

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
  // What the last search of the layer's objects that found nothing saw: the list's length, the
  // count of written names containing the text, and the hidden entities that showed it.
  struct EmptySearch {
    const EntityLayer* layer = nullptr;  // none: search again
    size_t size = 0;
    uint64_t writes = 0;
    std::vector<std::weak_ptr<Entity>> hidden;
  };

  void StepBarkAndBlink();
  std::shared_ptr<Entity> FindHolder();
  // True when the layer's objects cannot hold a new holder since the last empty search.
  bool NothingNewAmong(const EntityList& objects);
  void RideOn(Entity& carrier);

  std::wstring watchedText_;  // the argument, watched in AnimationWatch
  EmptySearch lastSearch_;
};

class BF_PuppyBarkMark : public Entity {
 public:
  BF_PuppyBarkMark() = default;
  void SetAction(int action, int newDirection) override;  // reads the box from the argument

  std::vector<int> numbers;
};
