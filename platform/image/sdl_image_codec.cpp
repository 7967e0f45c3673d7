// Other picture formats and PNG writing through SDL2_image.
#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "platform/image/image.h"

namespace image {
namespace {

// An SDL_RWops that appends what is written to a vector (PNG encoding into memory).
struct VectorSink {
  // Not owned: the caller's vector, which must outlive the stream.
  std::vector<uint8_t>* bytes;
  // Offset of the next write; it may lie beyond the end of the vector.
  Sint64 pos = 0;
};
VectorSink& SinkOf(SDL_RWops* rw) { return *static_cast<VectorSink*>(rw->hidden.unknown.data1); }
Sint64 VectorSize(SDL_RWops* rw) { return static_cast<Sint64>(SinkOf(rw).bytes->size()); }
// Any `whence` other than SET or CUR counts from the end: with 10 bytes held, offset -4 from the
// end gives position 6. A target before the start returns -1 and leaves the position alone; one
// past the end is accepted.
Sint64 VectorSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  std::vector<uint8_t>* v = SinkOf(rw).bytes;
  Sint64& pos = SinkOf(rw).pos;
  Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? pos : Sint64(v->size());
  if (base + offset < 0) return -1;
  pos = base + offset;
  return pos;
}
// The stream is for writing only, so a read reports no objects.
size_t VectorRead(SDL_RWops*, void*, size_t, size_t) { return 0; }
size_t VectorWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
  std::vector<uint8_t>* v = SinkOf(rw).bytes;
  Sint64& pos = SinkOf(rw).pos;
  size_t bytes = size * count;
  // Grows only when the write passes the end; otherwise it overwrites in place. With 10 bytes
  // held, writing 8 at position 6 gives 14. After a seek past the end, resize fills the gap with
  // zeros.
  if (size_t(pos) + bytes > v->size()) v->resize(size_t(pos) + bytes);
  std::memcpy(v->data() + pos, data, bytes);
  pos += Sint64(bytes);
  // SDL expects the number of objects written, not of bytes.
  return count;
}
int VectorClose(SDL_RWops* rw) {
  // Frees only the SDL_RWops structure; the vector with the encoded bytes stays with the caller.
  SDL_FreeRW(rw);
  return 0;
}

}  // namespace

bool SurfaceToRgba(SDL_Surface* surface, DecodedImage* out, std::string* error) {
  if (!surface || !out) {
    if (error) *error = "no surface";
    return false;
  }
  // A surface already in this format is read directly, without a converted copy.
  SDL_Surface* rgba = surface->format->format == SDL_PIXELFORMAT_ABGR8888
                          ? surface
                          : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
  if (!rgba) {
    if (error) *error = SDL_GetError();
    return false;
  }
  // Filled aside and moved into `out` at the end, so a failed call leaves `out` as it was.
  DecodedImage picture;
  picture.width = rgba->w;
  picture.height = rgba->h;
  picture.pixels.resize(size_t(rgba->w) * rgba->h * 4);
  // An RLE-encoded surface has readable pixels only while locked. Rows are copied singly because
  // the surface's pitch may exceed width x 4, while the picture's rows are packed.
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(&picture.pixels[size_t(y) * rgba->w * 4],
                static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch, size_t(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  // Only the converted copy belongs to this function; the caller still owns `surface`.
  if (rgba != surface) SDL_FreeSurface(rgba);
  *out = std::move(picture);
  return true;
}

bool DecodePicture(const uint8_t* bytes, size_t size, DecodedImage* out, std::string* error) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
  // The 1 hands the stream to IMG_Load_RW, which closes it even when loading fails.
  SDL_Surface* surface = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!surface) {
    if (error) *error = IMG_GetError();
    return false;
  }
  bool ok = SurfaceToRgba(surface, out, error);
  SDL_FreeSurface(surface);
  return ok;
}

bool EncodePng(const DecodedImage& picture, std::vector<uint8_t>* png, std::string* error) {
  // The size must match exactly, since SDL will read width x height x 4 bytes straight from the
  // vector.
  if (!png || picture.width < 1 || picture.height < 1 ||
      picture.pixels.size() != size_t(picture.width) * picture.height * 4) {
    if (error) *error = "bad picture";
    return false;
  }
  // The surface borrows the picture's pixels without copying, so `picture` must outlive it. The
  // const_cast only satisfies the signature: saving reads the pixels.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(picture.pixels.data()), picture.width, picture.height, 32,
      picture.width * 4, SDL_PIXELFORMAT_ABGR8888);
  if (!surface) {
    if (error) *error = SDL_GetError();
    return false;
  }
  // Old contents go before encoding starts, so after a failed save the vector may be empty or hold
  // part of a PNG.
  png->clear();
  SDL_RWops* rw = SDL_AllocRW();
  rw->size = VectorSize;
  rw->seek = VectorSeek;
  rw->read = VectorRead;
  rw->write = VectorWrite;
  rw->close = VectorClose;
  rw->type = SDL_RWOPS_UNKNOWN;
  VectorSink sink{png};
  rw->hidden.unknown.data1 = &sink;
  // The 1 closes the stream through VectorClose, so `rw` must not be used afterwards. `sink` is on
  // the stack and lives past this call.
  int result = IMG_SavePNG_RW(surface, rw, 1);
  SDL_FreeSurface(surface);
  if (result != 0) {
    if (error) *error = IMG_GetError();
    return false;
  }
  return true;
}

}  // namespace image
