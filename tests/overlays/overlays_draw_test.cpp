// What the overlays put in the window of a headless renderer: a damage number's sign cell first,
// then its digits, centred on its point, its alpha following `fade`, snapped to whole pixels;
// and a fade's cells from the strip.
#include <gtest/gtest.h>

#include "engine/world/entity_res.h"
#include "game/ui/damage_numbers.h"
#include "game/ui/screen_fade.h"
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

class OverlayDraw : public RenderTest {};

TEST_F(OverlayDraw, TheSignThenTheDigitsCentredOnThePointWithTheFadeAsAlpha) {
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

// A fade strip whose frame f is the solid colour (16f, 0, 100, 255).
image::DecodedImage FadeStrip() {
  image::DecodedImage picture;
  picture.width = 256;
  picture.height = 16;
  picture.pixels.resize(size_t(256 * 16 * 4));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 256; ++x) {
      uint8_t* p = &picture.pixels[size_t(y * 256 + x) * 4];
      p[0] = uint8_t(16 * (x / 16));
      p[1] = 0;
      p[2] = 100;
      p[3] = 255;
    }
  return picture;
}

TEST_F(OverlayDraw, AFadeCoversTheWindowWithItsFramesAndStopsAtItsEnd) {
  WriteWebp(ScratchFolder() / "data" / "sys" / "fade.webp", FadeStrip());
  EntityView view;  // scale 1: 16-pixel cells, 11 columns and 8 rows over 160 × 120
  view.width = float(kWidth);
  view.height = float(kHeight);
  ScreenFade fade;
  fade.Init(&Renderer(), &view, nullptr);
  fade.StartFadeIn(3);  // counter + j: column j shows frame min(15 + j, 15) at the start
  fade.Draw();
  std::vector<uint8_t> frame = Frame();
  for (auto [x, y] : {std::pair{0, 0}, std::pair{159, 119}, std::pair{80, 60}})
    EXPECT_TRUE(Near(PixelAt(frame, kWidth, x, y), {240, 0, 100, 255}, 1)) << x << "," << y;
  // Counter −3: columns 0..2 are clear, column 3 shows frame 0, column 5 frame 2.
  Renderer().Clear({0, 0, 0, 0});
  fade.counter = -3;
  fade.Draw();
  frame = Frame();
  EXPECT_EQ(PixelAt(frame, kWidth, 47, 10)[3], 0);
  EXPECT_TRUE(Near(PixelAt(frame, kWidth, 48, 10), {0, 0, 100, 255}, 1));
  EXPECT_TRUE(Near(PixelAt(frame, kWidth, 85, 100), {32, 0, 100, 255}, 1));
  // Once over, nothing is drawn.
  while (fade.Running()) fade.Step();
  Renderer().Clear({0, 0, 0, 0});
  fade.Draw();
  frame = Frame();
  EXPECT_EQ(PixelAt(frame, kWidth, 80, 60)[3], 0);
}

}  // namespace
