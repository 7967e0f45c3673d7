// ScreenFade: the fade of one running game. A grid of tile-sized cells over the window, each
// showing one frame of the 16-frame strip of the sheet "fade" (frame 0 the lightest, 15 fully
// covering), fades the stage in or out along one of seven patterns `kind` 0..6.
//
// `shown` is the stage's visibility (a stage's "fadeLight"); the game draws the stage and the
// damage numbers while `shown` or `fadingIn` is set, and the event runner resumes no event while
// either fade runs. A fade in counts down from 15, a fade out up from 0; Step moves every kind
// one step, StepSweep the sweeping kinds 0..4 once more, and each tests the pattern's end after
// its step. A pattern outside 0..6 is taken as 5 (all cells at once), so a waiting script always
// resumes. Units: window pixels; the view gives scale, camera, window and tile size.
// Ownership: the renderer, the view and player 1's reference are the game's.
// Thread: game thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/picture_cache.h"
#include "engine/render/renderer_types.h"

class Entity;
class MyDX11Renderer;
struct EntityView;

// One drawn cell: the frame's source rectangle on the sheet (texels), its place in the window
// and its colour (opaque white, or white with the alpha of pattern 6).
struct FadeQuad {
  DrawRect source;
  DrawRect destination;
  uint32_t color = 0xffffffffu;
};

class ScreenFade {
 public:
  void Init(MyDX11Renderer* renderer, const EntityView* view, std::weak_ptr<Entity>* player) {
    renderer_ = renderer;
    view_ = view;
    player1 = player;
  }
  void Step();
  void StepSweep();
  // One textured batch on "./data/sys/fade.webp" (nothing when the sheet is missing).
  void Draw();
  // The cells Draw shows this frame, in its order: the fade-in pattern while `fadingIn`, then
  // the fade-out pattern while `fadingOut`; rows outside, columns inside; rings from the centre.
  void Cells(std::vector<FadeQuad>& out) const;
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

 private:
  struct Grid {
    float s = 1.0f, cw = 16.0f, ch = 16.0f, camX = 0.0f, camY = 0.0f;
    int32_t columns = 1, rows = 1;
  };
  void Advance(bool sweepOnly);
  Grid GridOfView() const;
  // The cells of one pattern; `in` selects the fade-in table, else the fade-out one.
  void PatternCells(bool in, const Grid& g, std::vector<FadeQuad>& out) const;
  void RingCells(bool in, const Grid& g, std::vector<FadeQuad>& out) const;
  MyDX11Renderer* renderer_ = nullptr;
  const EntityView* view_ = nullptr;
  PictureCache sheet_;
  std::vector<FadeQuad> quads_;  // kept between frames to draw without allocating
};
