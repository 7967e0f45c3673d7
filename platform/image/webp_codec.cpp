// WebP through libwebp: the demultiplexer finds the first frame of still and animated files.
#include <webp/decode.h>
#include <webp/demux.h>
#include <webp/encode.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "platform/image/image.h"

namespace image {
namespace {

uint32_t ReadLe(const uint8_t* p, int bytes) {
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | p[i];
  return value;
}

// The size the first animation frame's header claims. The demuxer reports the size of the
// frame's bitstream instead, so a header that disagrees with its bitstream is found only here.
// False when the file holds no frame header.
bool FirstFrameHeaderSize(const uint8_t* bytes, size_t size, int* width, int* height) {
  size_t at = 12;  // past "RIFF", the file size and "WEBP"
  while (at + 8 <= size) {
    const uint32_t length = ReadLe(bytes + at + 4, 4);
    if (std::memcmp(bytes + at, "ANMF", 4) == 0) {
      if (length < 16 || size - at - 8 < 16) return false;
      *width = int(ReadLe(bytes + at + 8 + 6, 3)) + 1;
      *height = int(ReadLe(bytes + at + 8 + 9, 3)) + 1;
      return true;
    }
    at += 8 + size_t(length) + (length & 1);
  }
  return false;
}

}  // namespace

bool DecodeWebpFirstFrame(const uint8_t* bytes, size_t size, DecodedImage* out) {
  if (!bytes || !out || size == 0) return false;
  // Everything the headers claim is checked before the canvas is allocated: a few hundred bytes
  // may claim a canvas of a gigabyte.
  WebPData data{bytes, size};
  std::unique_ptr<WebPDemuxer, void (*)(WebPDemuxer*)> demux(WebPDemux(&data), WebPDemuxDelete);
  if (!demux) return false;
  const uint32_t canvasW = WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH);
  const uint32_t canvasH = WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT);
  if (canvasW < 1 || canvasH < 1 || canvasW > uint32_t(kMaxPictureSide) ||
      canvasH > uint32_t(kMaxPictureSide))
    return false;

  WebPIterator frame;
  if (!WebPDemuxGetFrame(demux.get(), 1, &frame)) return false;
  std::unique_ptr<WebPIterator, void (*)(WebPIterator*)> frameGuard(&frame, WebPDemuxReleaseIterator);
  // The bitstream's own header must agree with the frame the container places, and the frame
  // must lie wholly on the canvas: libwebp writes it straight into the canvas rows.
  WebPBitstreamFeatures features;
  if (WebPGetFeatures(frame.fragment.bytes, frame.fragment.size, &features) != VP8_STATUS_OK)
    return false;
  if (features.width != frame.width || features.height != frame.height || frame.width < 1 ||
      frame.height < 1 || frame.x_offset < 0 || frame.y_offset < 0 ||
      int64_t(frame.x_offset) + frame.width > int64_t(canvasW) ||
      int64_t(frame.y_offset) + frame.height > int64_t(canvasH))
    return false;
  if (WebPDemuxGetI(demux.get(), WEBP_FF_FORMAT_FLAGS) & ANIMATION_FLAG) {
    int claimedW = 0, claimedH = 0;
    if (!FirstFrameHeaderSize(bytes, size, &claimedW, &claimedH) || claimedW != frame.width ||
        claimedH != frame.height)
      return false;
  }

  DecodedImage canvas;
  canvas.width = int32_t(canvasW);
  canvas.height = int32_t(canvasH);
  try {
    canvas.pixels.assign(size_t(canvasW) * canvasH * 4, 0);
  } catch (const std::bad_alloc&) {
    return false;  // the caller reports a picture that does not decode
  }

  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) return false;
  config.options.use_threads = 1;
  config.output.colorspace = MODE_RGBA;
  const size_t stride = size_t(canvasW) * 4;
  const size_t origin = size_t(frame.y_offset) * stride + size_t(frame.x_offset) * 4;
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = canvas.pixels.data() + origin;
  config.output.u.RGBA.stride = int(stride);
  config.output.u.RGBA.size = canvas.pixels.size() - origin;
  // libwebp's own buffers failing to allocate come back as a status like any other failure.
  const VP8StatusCode status = WebPDecode(frame.fragment.bytes, frame.fragment.size, &config);
  WebPFreeDecBuffer(&config.output);
  if (status != VP8_STATUS_OK) return false;
  *out = std::move(canvas);
  return true;
}

bool WebpCanvasSize(const uint8_t* bytes, size_t size, int32_t* width, int32_t* height) {
  if (!bytes || size == 0) return false;
  WebPData data{bytes, size};
  std::unique_ptr<WebPDemuxer, void (*)(WebPDemuxer*)> demux(WebPDemux(&data), WebPDemuxDelete);
  if (!demux) return false;
  if (width) *width = int32_t(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH));
  if (height) *height = int32_t(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT));
  return true;
}

bool EncodeWebpLossless(const DecodedImage& picture, std::vector<uint8_t>* webp) {
  if (!webp || picture.width < 1 || picture.height < 1 ||
      picture.pixels.size() != size_t(picture.width) * picture.height * 4)
    return false;
  uint8_t* output = nullptr;
  size_t size = WebPEncodeLosslessRGBA(picture.pixels.data(), picture.width, picture.height,
                                       picture.width * 4, &output);
  if (size == 0 || !output) return false;
  webp->assign(output, output + size);
  WebPFree(output);
  return true;
}

}  // namespace image
