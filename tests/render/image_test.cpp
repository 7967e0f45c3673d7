// Picture decoding without GL: animated WebP first frames, PNG round trips.
#include <webp/mux.h>

#include "render_fixture.h"

namespace {

// An animated WebP of a `canvasW` x `canvasH` canvas whose first frame is `frame` at (x, y)
// (offsets must be even in WebP), followed by a second full-canvas frame.
std::vector<uint8_t> AnimatedWebp(int canvasW, int canvasH, const image::DecodedImage& frame, int x,
                                  int y) {
  std::vector<uint8_t> first, second;
  EXPECT_TRUE(image::EncodeWebpLossless(frame, &first));
  image::DecodedImage full = GradientPicture(canvasW, canvasH);
  EXPECT_TRUE(image::EncodeWebpLossless(full, &second));
  WebPMux* mux = WebPMuxNew();
  WebPMuxAnimParams params{0, 0};
  WebPMuxSetAnimationParams(mux, &params);
  WebPMuxFrameInfo info{};
  info.bitstream = {first.data(), first.size()};
  info.x_offset = x;
  info.y_offset = y;
  info.duration = 100;
  info.id = WEBP_CHUNK_ANMF;
  info.dispose_method = WEBP_MUX_DISPOSE_NONE;
  info.blend_method = WEBP_MUX_NO_BLEND;
  EXPECT_EQ(WebPMuxPushFrame(mux, &info, 1), WEBP_MUX_OK);
  info.bitstream = {second.data(), second.size()};
  info.x_offset = info.y_offset = 0;
  EXPECT_EQ(WebPMuxPushFrame(mux, &info, 1), WEBP_MUX_OK);
  EXPECT_EQ(WebPMuxSetCanvasSize(mux, canvasW, canvasH), WEBP_MUX_OK);
  WebPData assembled;
  WebPDataInit(&assembled);
  EXPECT_EQ(WebPMuxAssemble(mux, &assembled), WEBP_MUX_OK);
  std::vector<uint8_t> bytes(assembled.bytes, assembled.bytes + assembled.size);
  WebPDataClear(&assembled);
  WebPMuxDelete(mux);
  return bytes;
}

}  // namespace

TEST(WebpDecoding, AnimatedFileGivesFirstFrameAtItsOffsetOnTransparentCanvas) {
  image::DecodedImage frame = GradientPicture(3, 2);
  std::vector<uint8_t> webp = AnimatedWebp(10, 8, frame, 4, 2);
  image::DecodedImage out;
  ASSERT_TRUE(image::DecodeWebpFirstFrame(webp.data(), webp.size(), &out));
  ASSERT_EQ(out.width, 10);
  ASSERT_EQ(out.height, 8);
  EXPECT_TRUE(Near(PixelAt(out.pixels, 10, 4, 2), PixelAt(frame.pixels, 3, 0, 0), 0));
  EXPECT_TRUE(Near(PixelAt(out.pixels, 10, 6, 3), PixelAt(frame.pixels, 3, 2, 1), 0));
  EXPECT_TRUE(Near(PixelAt(out.pixels, 10, 0, 0), {0, 0, 0, 0}, 0));
  EXPECT_TRUE(Near(PixelAt(out.pixels, 10, 7, 2), {0, 0, 0, 0}, 0));
  int32_t w = 0, h = 0;
  EXPECT_TRUE(image::WebpCanvasSize(webp.data(), webp.size(), &w, &h));
  EXPECT_EQ(w, 10);
  EXPECT_EQ(h, 8);
}

TEST(WebpDecoding, RejectsDataThatIsNotWebp) {
  image::DecodedImage out;
  const uint8_t junk[] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P'};
  EXPECT_FALSE(image::DecodeWebpFirstFrame(junk, sizeof junk, &out));
  EXPECT_FALSE(image::DecodeWebpFirstFrame(nullptr, 0, &out));
  std::vector<uint8_t> webp;
  ASSERT_TRUE(image::EncodeWebpLossless(GradientPicture(3, 2), &webp));
  ASSERT_TRUE(image::DecodeWebpFirstFrame(webp.data(), webp.size(), &out));
  EXPECT_EQ(out.pixels, GradientPicture(3, 2).pixels);
}

TEST(WebpDecoding, RefusesCanvasLargerThanAnyTexture) {
  // A few hundred bytes may claim a canvas of gigabytes: one 2 x 2 frame on it.
  std::vector<uint8_t> small;
  ASSERT_TRUE(image::EncodeWebpLossless(GradientPicture(2, 2), &small));
  struct Case {
    int width, height;
    bool accepted;
  };
  const Case cases[] = {{image::kMaxPictureSide, 2, true},
                        {image::kMaxPictureSide + 1, 2, false},
                        {2, image::kMaxPictureSide + 1, false},
                        {1 << 24, 255, false}};
  for (const Case& c : cases) {
    WebPMux* mux = WebPMuxNew();
    WebPMuxAnimParams params{0, 0};
    WebPMuxSetAnimationParams(mux, &params);
    WebPMuxFrameInfo info{};
    info.bitstream = {small.data(), small.size()};
    info.duration = 100;
    info.id = WEBP_CHUNK_ANMF;
    ASSERT_EQ(WebPMuxPushFrame(mux, &info, 1), WEBP_MUX_OK);
    ASSERT_EQ(WebPMuxSetCanvasSize(mux, c.width, c.height), WEBP_MUX_OK);
    WebPData assembled;
    WebPDataInit(&assembled);
    ASSERT_EQ(WebPMuxAssemble(mux, &assembled), WEBP_MUX_OK);
    image::DecodedImage out;
    EXPECT_EQ(image::DecodeWebpFirstFrame(assembled.bytes, assembled.size, &out), c.accepted)
        << c.width << " x " << c.height;
    EXPECT_EQ(out.width, c.accepted ? c.width : 0);
    WebPDataClear(&assembled);
    WebPMuxDelete(mux);
  }
}

TEST(PictureCodec, PngRoundTripKeepsStraightAlpha) {
  image::DecodedImage picture = GradientPicture(5, 3);
  picture.pixels[3] = 7;  // a nearly transparent texel keeps its colour
  std::vector<uint8_t> png;
  ASSERT_TRUE(image::EncodePng(picture, &png, nullptr));
  image::DecodedImage back;
  ASSERT_TRUE(image::DecodePicture(png.data(), png.size(), &back, nullptr));
  EXPECT_EQ(back.width, 5);
  EXPECT_EQ(back.pixels, picture.pixels);
  std::string error;
  const uint8_t junk[] = {1, 2, 3};
  EXPECT_FALSE(image::DecodePicture(junk, sizeof junk, &back, &error));
  EXPECT_FALSE(error.empty());
}
