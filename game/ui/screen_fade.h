// ScreenFade: the fade of one running game. `shown` is the stage's visibility (a stage's
// "fadeLight"); the stage is drawn while `shown` or `fadingIn` is set, and the event runner waits
// while either fade runs.
//
// Smallest form: the flags, the reset rule and the fade's course (the counter and where each
// pattern `kind` 0..6 ends, so a script's FAI or FAO goes on when its fade is over); no fade
// pattern is drawn yet. A fade in counts down from 15, a fade out up from 0; Step moves every
// kind one step, StepSweep the sweeping kinds 0..4 once more. Thread: game thread only.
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
  void Step();
  void StepSweep();
  void Draw() {}
  // The game's reset: not shown, no fade.
  void Reset() {
    shown = false;
    fadingIn = false;
    fadingOut = false;
    counter = 0;
    kind = 0;
  }
  // "FAI" and "FAO".
  void StartFadeIn(int32_t pattern);
  void StartFadeOut(int32_t pattern);
  bool StageVisible() const { return shown || fadingIn; }
  bool Running() const { return fadingIn || fadingOut; }
  // Where the counter of a fade in and of a fade out of `kind` ends, for the view's grid.
  int32_t FadeInEnd() const;
  int32_t FadeOutEnd() const;

  std::weak_ptr<Entity>* player1 = nullptr;
  bool shown = true;
  bool fadingIn = false;
  bool fadingOut = false;
  int32_t counter = 0;
  int32_t kind = 0;
  int steps = 0;

 private:
  void Advance(bool sweepOnly);
  // Columns and rows of the grid of tile-sized cells over the window.
  void Grid(int32_t* columns, int32_t* rows) const;
  MyDX11Renderer* renderer_ = nullptr;
  const EntityView* view_ = nullptr;
};
