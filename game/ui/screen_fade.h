// ScreenFade: the fade of one running game. `shown` is the stage's visibility (a stage's
// "fadeLight"); the stage is drawn while `shown` or `fadingIn` is set, and the event runner waits
// while either fade runs. Smallest form: the flags, the reset rule and the steps; no fade
// pattern is drawn yet. Thread: game thread only.
#pragma once

#include <cstdint>
#include <memory>

class Entity;
class MyDX11Renderer;
struct EntityView;

class ScreenFade {
 public:
  void Init(MyDX11Renderer* renderer, const EntityView* view, std::weak_ptr<Entity>* player) {
    renderer_ = renderer;
    view_ = view;
    player1 = player;
  }
  void Step() { ++steps; }
  void StepSweep() {}
  void Draw() {}
  // The game's reset: not shown, no fade.
  void Reset() {
    shown = false;
    fadingIn = false;
    fadingOut = false;
    counter = 0;
    kind = 0;
  }
  bool StageVisible() const { return shown || fadingIn; }
  bool Running() const { return fadingIn || fadingOut; }

  std::weak_ptr<Entity>* player1 = nullptr;
  bool shown = true;
  bool fadingIn = false;
  bool fadingOut = false;
  int32_t counter = 0;
  int32_t kind = 0;
  int steps = 0;

 private:
  MyDX11Renderer* renderer_ = nullptr;
  const EntityView* view_ = nullptr;
};
