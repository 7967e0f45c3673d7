#include "game/ui/screen_fade.h"

#include <algorithm>
#include <cmath>

#include "engine/world/entity_res.h"

void ScreenFade::StartFadeIn(int32_t pattern) {
  kind = pattern;
  counter = 15;
  fadingIn = true;
}

void ScreenFade::StartFadeOut(int32_t pattern) {
  kind = pattern;
  counter = 0;
  fadingOut = true;
}

void ScreenFade::Grid(int32_t* columns, int32_t* rows) const {
  EntityView fallback;
  const EntityView& v = view_ != nullptr ? *view_ : fallback;
  const float cw = v.tileWidth * v.scale, ch = v.tileHeight * v.scale;
  *columns = cw > 0.0f ? int32_t(std::floor(v.width / cw + 1.0f)) : 1;
  *rows = ch > 0.0f ? int32_t(std::floor(v.height / ch + 1.0f)) : 1;
}

int32_t ScreenFade::FadeInEnd() const {
  int32_t c = 0, r = 0;
  Grid(&c, &r);
  switch (kind) {
    case 0: return -r;
    case 1: return -(c + 1);
    case 2: return -(r + 1);
    case 3: return -c;
    case 4: return -std::max(c, r);
    default: return 0;
  }
}

int32_t ScreenFade::FadeOutEnd() const {
  int32_t c = 0, r = 0;
  Grid(&c, &r);
  switch (kind) {
    case 0: case 2: return r + 16;
    case 1: case 3: return c + 16;
    case 4: return std::max(c, r) + 16;
    default: return 16;
  }
}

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

void ScreenFade::Step() {
  ++steps;
  Advance(false);
}

void ScreenFade::StepSweep() { Advance(true); }
