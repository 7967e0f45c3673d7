// Pictures: WebP decoding (libwebp demux), other formats through SDL2_image, PNG and WebP
// writing, SDL surfaces as RGBA pixels. Pixels are always R, G, B, A bytes, rows top to bottom,
// not premultiplied. Thread: any (no shared state).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Surface;

namespace image {

// The largest picture side we decode: the largest texture the drawing layer makes. A header that
// claims more is refused before anything is allocated (WebP allows canvases of 2^24 pixels a side).
inline constexpr int32_t kMaxPictureSide = 16384;

struct DecodedImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> pixels;  // width x height x 4
};

// The first frame of a still or animated WebP, decoded straight into its place on a transparent
// canvas of the canvas size. False (`out` untouched) for data that is not WebP, a canvas below
// 1 x 1 or with a side above kMaxPictureSide, a frame not wholly on the canvas or whose header
// and bitstream disagree on its size, a frame that does not decode, or too little memory.
bool DecodeWebpFirstFrame(const uint8_t* bytes, size_t size, DecodedImage* out);

// The canvas size of WebP data without decoding it. False for data that is not WebP.
bool WebpCanvasSize(const uint8_t* bytes, size_t size, int32_t* width, int32_t* height);

// Any picture SDL2_image reads (PNG, BMP, JPEG, ...), converted to RGBA. False with a message.
bool DecodePicture(const uint8_t* bytes, size_t size, DecodedImage* out, std::string* error);

// Copies a surface's pixels as RGBA (converting other pixel formats). False with a message.
bool SurfaceToRgba(SDL_Surface* surface, DecodedImage* out, std::string* error);

// PNG bytes of RGBA pixels (SDL2_image's encoder).
bool EncodePng(const DecodedImage& picture, std::vector<uint8_t>* png, std::string* error);

// Lossless WebP bytes of RGBA pixels (libwebp's encoder), for our own asset tools and tests.
bool EncodeWebpLossless(const DecodedImage& picture, std::vector<uint8_t>* webp);

}  // namespace image
