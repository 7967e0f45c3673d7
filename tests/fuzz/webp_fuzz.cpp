// WebP pictures (tile sets, sprite sheets, interface pictures): any bytes are refused or decoded
// into a canvas of the size the header gives.
#include <cstddef>
#include <cstdint>

#include "platform/image/image.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int32_t width = 0, height = 0;
  const bool sized = image::WebpCanvasSize(data, size, &width, &height);
  // A few bytes of lossless data may truly decode to a canvas of the largest side: 1 GiB of
  // pixels, and as much again in the lossless decoder's own picture buffer, which is over the
  // run's memory cap and takes seconds a file. The decoder's peak for such files is bounded by
  // the image tests; here canvases above 2048 x 2048 are sized, not decoded.
  if (sized && int64_t(width) * height > int64_t(2048) * 2048) return 0;
  image::DecodedImage picture;
  if (!image::DecodeWebpFirstFrame(data, size, &picture)) return 0;
  if (!sized || picture.width != width || picture.height != height)
    fuzz::Fail("the decoded canvas differs from the header's");
  if (picture.pixels.size() != size_t(picture.width) * size_t(picture.height) * 4)
    fuzz::Fail("the pixels do not fill the canvas");
  return 0;
}
