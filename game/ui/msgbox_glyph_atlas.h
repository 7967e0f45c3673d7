// MsgboxGlyphAtlas: the free space of one square page of glyph pictures, filled in shelves (rows
// of cells as tall as their tallest cell, left to right, then the next shelf below), so that the
// glyphs a message box types share one texture and a run of them is drawn by one batch.
// Cells keep a gap of one texel to their neighbours. Nothing is ever freed alone: a full page is
// emptied as a whole (Clear) by its owner, after drawing what still uses it.
// Pure bookkeeping: no texture, no renderer. Thread: any, one owner.
#pragma once

#include <cstdint>

class MsgboxGlyphAtlas {
 public:
  explicit MsgboxGlyphAtlas(int32_t size = 1024) : size_(size) {}

  struct Cell {
    int32_t x = 0, y = 0;  // top-left texel
  };
  int32_t Size() const { return size_; }
  // Whether a picture of width x height can ever have a cell (an empty page holds it).
  bool Fits(int32_t width, int32_t height) const {
    return width > 0 && height > 0 && width <= size_ && height <= size_;
  }
  // A cell for a picture of width x height; false when the page has no room left for it (or it
  // never fits). Cells handed out never overlap, also counting the gap.
  bool Place(int32_t width, int32_t height, Cell* out);
  // Every cell free again.
  void Clear() { shelfY_ = shelfHeight_ = penX_ = 0; }

 private:
  int32_t size_;
  int32_t shelfY_ = 0, shelfHeight_ = 0, penX_ = 0;
};
