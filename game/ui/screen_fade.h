// ScreenFade: the fade of one running game. Two stage flags (the first, "stage lit", comes from a
// stage's "fadeLight"); the stage is drawn while either is set. Counters and an opacity (255 at
// rest). Smallest form: no fade runs yet; the flags and reset rule are kept.
// Thread: game thread only.
#pragma once

#include <memory>

class Entity;
class MyDX11Renderer;
struct EntityView;

class ScreenFade {
 public:
  void Init(MyDX11Renderer* renderer, const EntityView* view, std::weak_ptr<Entity>* player1) {
    renderer_ = renderer;
    view_ = view;
    player1_ = player1;
  }
  void Step() { ++steps; }
  void StepSweep() {}
  void Draw() {}
  // Both stage flags clear, counters 0, opacity 255.
  void Reset() {
    stageLit = false;
    stageShown = false;
    counter = 0;
    sweepCounter = 0;
    opacity = 255;
  }
  bool StageVisible() const { return stageLit || stageShown; }

  bool stageLit = true;
  bool stageShown = false;
  int counter = 0, sweepCounter = 0;
  int opacity = 255;
  int steps = 0;

 private:
  MyDX11Renderer* renderer_ = nullptr;
  const EntityView* view_ = nullptr;
  std::weak_ptr<Entity>* player1_ = nullptr;
};
