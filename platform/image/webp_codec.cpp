// WebP through libwebp: the demultiplexer finds the first frame of still and animated files.
#include <webp/decode.h>
#include <webp/demux.h>
#include <webp/encode.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/image/image.h"

namespace image {

bool DecodeWebpFirstFrame(const uint8_t* bytes, size_t size, DecodedImage* out) {
  if (!bytes || !out || size == 0) return false;
  WebPData data{bytes, size};
  std::unique_ptr<WebPDemuxer, void (*)(WebPDemuxer*)> demux(WebPDemux(&data), WebPDemuxDelete);
  if (!demux) return false;
  int canvasW = static_cast<int>(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH));
  int canvasH = static_cast<int>(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT));
  if (canvasW < 1 || canvasH < 1 || canvasW > kMaxPictureSide || canvasH > kMaxPictureSide)
    return false;

  DecodedImage canvas;
  canvas.width = canvasW;
  canvas.height = canvasH;
  canvas.pixels.assign(size_t(canvasW) * canvasH * 4, 0);

  WebPIterator frame;
  if (!WebPDemuxGetFrame(demux.get(), 1, &frame)) return false;
  std::unique_ptr<WebPIterator, void (*)(WebPIterator*)> frameGuard(&frame, WebPDemuxReleaseIterator);
  WebPBitstreamFeatures features;
  if (WebPGetFeatures(frame.fragment.bytes, frame.fragment.size, &features) != VP8_STATUS_OK)
    return false;

  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) return false;
  config.options.use_threads = 1;
  config.output.colorspace = MODE_RGBA;
  std::vector<uint8_t> rgba(size_t(frame.width) * frame.height * 4);
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = rgba.data();
  config.output.u.RGBA.stride = frame.width * 4;
  config.output.u.RGBA.size = rgba.size();
  if (WebPDecode(frame.fragment.bytes, frame.fragment.size, &config) != VP8_STATUS_OK) {
    WebPFreeDecBuffer(&config.output);
    return false;
  }
  WebPFreeDecBuffer(&config.output);
  // The frame lies inside the canvas by the format's rules; clip anyway.
  for (int y = 0; y < frame.height && frame.y_offset + y < canvasH; ++y) {
    int w = std::min(frame.width, canvasW - frame.x_offset);
    if (w <= 0) break;
    std::memcpy(&canvas.pixels[(size_t(frame.y_offset + y) * canvasW + frame.x_offset) * 4],
                &rgba[size_t(y) * frame.width * 4], size_t(w) * 4);
  }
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
