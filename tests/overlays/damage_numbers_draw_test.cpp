// What a damage number puts in the window of a headless renderer: the sign cell first, then the
// digits, centred on its point, its alpha following `fade`, and snapped to whole pixels.
#include <gtest/gtest.h>

#include "engine/world/entity_res.h"
#include "game/ui/damage_numbers.h"
#include "tests/render/render_fixture.h"

namespace {

// A sheet whose 8 × 8 cell (c, r) is the solid colour (20c, 30r, 200, 255).
image::DecodedImage CellSheet() {
  image::DecodedImage picture;
  picture.width = 96;
  picture.height = 64;
  picture.pixels.resize(size_t(96 * 64 * 4));
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 96; ++x) {
      uint8_t* p = &picture.pixels[size_t(y * 96 + x) * 4];
      p[0] = uint8_t(20 * (x / 8));
      p[1] = uint8_t(30 * (y / 8));
      p[2] = 200;
      p[3] = 255;
    }
  return picture;
}

class DamageNumbersDraw : public RenderTest {};

TEST_F(DamageNumbersDraw, TheSignThenTheDigitsCentredOnThePointWithTheFadeAsAlpha) {
  WriteWebp(ScratchFolder() / "data" / "sys" / "dmgnum.webp", CellSheet());
  EntityView view;
  view.scale = 2.0f;
  view.cameraX = 0.75f;  // ⌊2 · 0.75⌋ = 1 pixel
  view.width = float(kWidth);
  view.height = float(kHeight);
  DamageNumbers numbers;
  numbers.Init(&Renderer(), &view);
  // 7 of kind 1 at (40, 20): cells 16 pixels wide from (40 − 8) · 2 − 1 = 63, top 40.
  numbers.Add(7, 40.0f, 20.0f, 1, {});
  numbers.Draw(1.0f);
  std::vector<uint8_t> frame = Frame();
  const Rgba sign = {200, 150, 200, 255};  // cell (10, 5): x 80, row 8 · 1 + 32
  const Rgba seven = {140, 150, 200, 255};  // cell (7, 5)
  EXPECT_TRUE(Near(PixelAt(frame, kWidth, 63, 40), sign, 1));
  EXPECT_TRUE(Near(PixelAt(frame, kWidth, 78, 55), sign, 1));
  EXPECT_TRUE(Near(PixelAt(frame, kWidth, 79, 40), seven, 1));
  EXPECT_TRUE(Near(PixelAt(frame, kWidth, 94, 55), seven, 1));
  EXPECT_EQ(PixelAt(frame, kWidth, 62, 40)[3], 0);  // nothing left of the sign
  EXPECT_EQ(PixelAt(frame, kWidth, 95, 40)[3], 0);  // nor right of the last digit
  EXPECT_EQ(PixelAt(frame, kWidth, 70, 39)[3], 0);  // nor above

  // Halfway through its fade (30 of 60 steps): alpha 30 · 255 / 60 = 127 over black.
  Renderer().Clear({0, 0, 0, 1});
  numbers.first.front().fade = 30;
  numbers.first.front().show = 0;
  numbers.Draw(1.0f);
  frame = Frame();
  const Rgba half = PixelAt(frame, kWidth, 70, 48);
  EXPECT_NEAR(half[0], 200 * 127 / 255, 2);
  EXPECT_NEAR(half[2], 200 * 127 / 255, 2);
}

}  // namespace
