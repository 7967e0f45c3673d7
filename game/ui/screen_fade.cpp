/*
 * Turns a single step counter into the strip frame of each cell over the window. Starting a fade
 * sets the pattern, direction and counter; each step moves the counter towards an end computed
 * from the view's current grid, and reaching it switches the stage's visibility. Drawing derives
 * the cells afresh from the same counter and grid, so the end formulas and the frame formulas must
 * be changed together.
 */
#include "game/ui/screen_fade.h"

#include <algorithm>
#include <cmath>

#include "engine/render/my_dx11_renderer.h"
#include "engine/world/entity_res.h"
#include "entity/framework/entity.h"

namespace {

// Cells clamp to this frame, so a cell that is already covered stays covered while the counter
// runs on for the others.
constexpr int32_t kLastFrame = 15;

// A pattern number the fade has no table for behaves as the uniform pattern 5: otherwise its
// flags would never clear and the script waiting for it would never resume.
int32_t KnownPattern(int32_t pattern) { return pattern >= 0 && pattern <= 6 ? pattern : 5; }

// Clamped before the shift, so an alpha above 255 cannot lose its high bits and wrap to a faint
// value.
uint32_t WhiteWithAlpha(int32_t alpha) {
  return 0x00ffffffu | (uint32_t(std::clamp(alpha, 0, 255)) << 24);
}

}  // namespace

// One counter serves both ways: a fade that starts while the other way still runs (its event was
// not waiting for it: one cut short by a change of room) takes its place, or the two would move
// the counter back and forth for ever and no fade command would resume.
void ScreenFade::StartFadeIn(int32_t pattern) {
  // `shown` is left alone until the end is reached; meanwhile `fadingIn` keeps the stage visible
  // under the cells.
  kind = KnownPattern(pattern);
  counter = 15;
  fadingIn = true;
  fadingOut = false;
}

void ScreenFade::StartFadeOut(int32_t pattern) {
  kind = KnownPattern(pattern);
  counter = 0;
  fadingOut = true;
  fadingIn = false;
}

ScreenFade::Grid ScreenFade::GridOfView() const {
  EntityView fallback;
  const EntityView& v = view_ != nullptr ? *view_ : fallback;
  Grid g;
  g.s = v.scale;
  g.cw = v.tileWidth * v.scale;
  g.ch = v.tileHeight * v.scale;
  g.camX = std::floor(v.scale * v.cameraX);
  g.camY = std::floor(v.scale * v.cameraY);
  // One column more than the whole tiles that fit, to cover a partial tile at the edge: width 640
  // with cells of 32 gives 21. A cell size of zero gives one column instead of a division by zero.
  g.columns = g.cw > 0.0f ? int32_t(std::floor(v.width / g.cw + 1.0f)) : 1;
  g.rows = g.ch > 0.0f ? int32_t(std::floor(v.height / g.ch + 1.0f)) : 1;
  return g;
}

// For the sweeps and rings this is the first counter at which every cell's frame is negative, so
// nothing is left to draw. Kind 0 with 10 rows: the last row has frame counter + 9, which turns
// negative at -10. Kinds 1 and 2 need one step more because their formulas add the full column or
// row count.
int32_t ScreenFade::FadeInEnd() const {
  const Grid g = GridOfView();
  switch (kind) {
    case 0: return -g.rows;
    case 1: return -(g.columns + 1);
    case 2: return -(g.rows + 1);
    case 3: return -g.columns;
    case 4: return -std::max(g.columns, g.rows);
    default: return 0;
  }
}

// Far enough that the slowest cell has reached the covering frame before the stage is hidden. Kind
// 0 with 10 rows ends at 26, where row 0 stands at 26 - 10 = 16, past frame 15.
int32_t ScreenFade::FadeOutEnd() const {
  const Grid g = GridOfView();
  switch (kind) {
    case 0: case 2: return g.rows + 16;
    case 1: case 3: return g.columns + 16;
    case 4: return std::max(g.columns, g.rows) + 16;
    default: return 16;
  }
}

// The end is read from the view on every call and tested with an inequality, so a grid that
// shrinks in mid-fade still lets the fade finish. With `sweepOnly`, kinds 5 and 6 keep their
// counter and only the end test runs.
void ScreenFade::Advance(bool sweepOnly) {
  const bool steps = !sweepOnly || (kind >= 0 && kind <= 4);
  if (fadingIn) {
    const int32_t end = FadeInEnd();
    if (steps && counter > end) --counter;
    if (counter <= end) {
      shown = true;
      fadingIn = false;
    }
  }
  if (fadingOut) {
    const int32_t end = FadeOutEnd();
    if (steps && counter < end) ++counter;
    if (counter >= end) {
      shown = false;
      fadingOut = false;
    }
  }
}

void ScreenFade::Step() { Advance(false); }

void ScreenFade::StepSweep() { Advance(true); }

void ScreenFade::PatternCells(bool in, const Grid& g, std::vector<FadeQuad>& out) const {
  if (kind == 4) {
    RingCells(in, g, out);
    return;
  }
  const int32_t C = g.columns, R = g.rows;
  for (int32_t i = 0; i < R; ++i) {
    for (int32_t j = 0; j < C; ++j) {
      int32_t f = 0;
      uint32_t color = 0xffffffffu;
      // The row or column index delays each cell by one step against its neighbour. Kind 0 clears
      // from the top and covers from the bottom, kind 2 the reverse; kind 3 clears from the left
      // and covers from the right, kind 1 the reverse. Kind 0 fading out with 10 rows at counter
      // 5: row 9 has frame 4, row 5 frame 0, row 4 frame -1.
      switch (kind) {
        case 0: f = in ? counter + i : counter - R + i; break;
        case 1: f = in ? counter + C - j : counter - j; break;
        case 2: f = in ? counter + R - i : counter - i; break;
        case 3: f = in ? counter + j : counter - C + j; break;
        case 5: f = counter; break;
        default:  // 6: the covering frame, its alpha following the counter
          f = kLastFrame;
          // Counter 8 gives 2040 / 16 = 127, about half opaque.
          color = WhiteWithAlpha(counter * 255 / 16);
          break;
      }
      // Negative means not yet reached by a fade out, or already cleared by a fade in: the stage
      // shows through.
      if (f < 0) continue;
      const float sx = 16.0f * float(std::min(f, kLastFrame));
      const float left = float(j) * g.cw, top = float(i) * g.ch;
      out.push_back({{sx, sx + 16.0f, 0.0f, 16.0f, 1.0f},
                     {left, left + g.cw, top, top + g.ch, 1.0f},
                     color});
    }
  }
}

// Square rings of cells around player 1. A fade in opens from the player outwards, a fade out
// closes from the outermost ring inwards. Without a live player no cell is produced, but the
// counter still runs, so the fade ends as usual.
void ScreenFade::RingCells(bool in, const Grid& g, std::vector<FadeQuad>& out) const {
  const std::shared_ptr<Entity> player = player1 != nullptr ? player1->lock() : nullptr;
  if (!player) return;
  const int32_t M = std::max(g.columns, g.rows);
  const float cx = player->x - 8.0f, cy = player->y - 8.0f;
  auto add = [&](float px, float py, float sx) {
    // Ring positions are world units, unlike the window-based grid of the other patterns, so they
    // are scaled and shifted by the camera here.
    const float left = px * g.s - g.camX, top = py * g.s - g.camY;
    out.push_back({{sx, sx + 16.0f, 0.0f, 16.0f, 1.0f},
                   {left, left + g.cw, top, top + g.ch, 1.0f},
                   0xffffffffu});
  };
  for (int32_t r = 0; r < M; ++r) {
    const int32_t f = std::min(in ? counter + r : counter - M + r, kLastFrame);
    if (f < 0) continue;
    const float sx = 16.0f * float(f), d = 16.0f * float(r);
    for (int32_t k = -r; k <= r; ++k) {
      add(cx + 16.0f * float(k), cy - d, sx);
      add(cx + 16.0f * float(k), cy + d, sx);
    }
    for (int32_t k = -r; k <= r; ++k) {
      add(cx - d, cy + 16.0f * float(k), sx);
      add(cx + d, cy + 16.0f * float(k), sx);
    }
  }
}

void ScreenFade::Cells(std::vector<FadeQuad>& out) const {
  out.clear();
  if (!fadingIn && !fadingOut) return;
  const Grid g = GridOfView();
  if (fadingIn) PatternCells(true, g, out);
  if (fadingOut) PatternCells(false, g, out);
}

void ScreenFade::Draw() {
  if (renderer_ == nullptr || (!fadingIn && !fadingOut)) return;
  static const std::wstring kFadeSheet = L"fade";  // made once: a frame allocates nothing
  const CachedTexture* sheet = LoadCachedImage(*renderer_, L"./data/sys/%ls.webp", kFadeSheet, sheet_);
  if (sheet == nullptr) return;
  Cells(quads_);
  renderer_->BeginTexturedBatch(sheet->srv);
  for (const FadeQuad& q : quads_) renderer_->AddTexturedQuad(&q.source, &q.destination, q.color);
  renderer_->FlushTexturedBatch();
}
