#include "game/ui/msgbox_glyph_atlas.h"

#include <algorithm>

bool MsgboxGlyphAtlas::Place(int32_t width, int32_t height, Cell* out) {
  if (!Fits(width, height) || out == nullptr) return false;
  // The gap follows each cell (right and below); a cell that touches the page's edge needs none.
  if (penX_ + width > size_) {
    // A new shelf below the current one.
    shelfY_ += shelfHeight_;
    shelfHeight_ = 0;
    penX_ = 0;
  }
  if (shelfY_ + height > size_) return false;
  out->x = penX_;
  out->y = shelfY_;
  penX_ += width + 1;
  shelfHeight_ = std::max(shelfHeight_, height + 1);
  return true;
}
