// Picture decoding without GL: animated WebP first frames, damaged WebP files, PNG round trips.
#include <sys/resource.h>
#include <sys/wait.h>
#include <webp/mux.h>

#include <cstring>
#include <functional>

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

// Offset of the payload of the first `fourcc` chunk, looking inside animation frames too.
size_t ChunkPayload(const std::vector<uint8_t>& file, const char* fourcc) {
  size_t at = 12;  // past "RIFF", the file size and "WEBP"
  while (at + 8 <= file.size()) {
    const uint32_t size = uint32_t(file[at + 4]) | uint32_t(file[at + 5]) << 8 |
                          uint32_t(file[at + 6]) << 16 | uint32_t(file[at + 7]) << 24;
    if (std::memcmp(&file[at], fourcc, 4) == 0) return at + 8;
    at += std::memcmp(&file[at], "ANMF", 4) == 0 ? 8 + 16 : 8 + size + (size & 1);
  }
  ADD_FAILURE() << "no " << fourcc << " chunk";
  return 0;
}

void Put24(std::vector<uint8_t>* file, size_t at, uint32_t value) {
  for (int i = 0; i < 3; ++i) (*file)[at + i] = uint8_t(value >> (8 * i));
}

// Rewrites the picture size a lossless bitstream's header claims (14 bits a side, minus one).
void ClaimLosslessSize(std::vector<uint8_t>* file, uint32_t width, uint32_t height) {
  const size_t at = ChunkPayload(*file, "VP8L") + 1;  // past the signature byte
  uint32_t bits = uint32_t((*file)[at]) | uint32_t((*file)[at + 1]) << 8 |
                  uint32_t((*file)[at + 2]) << 16 | uint32_t((*file)[at + 3]) << 24;
  bits = (bits & 0xF0000000u) | (width - 1) | (height - 1) << 14;
  for (int i = 0; i < 4; ++i) (*file)[at + i] = uint8_t(bits >> (8 * i));
}

// A still lossless picture in the extended layout (a small EXIF chunk makes the muxer write the
// VP8X header that carries a canvas size).
std::vector<uint8_t> ExtendedStillWebp(const image::DecodedImage& picture) {
  std::vector<uint8_t> bitstream;
  EXPECT_TRUE(image::EncodeWebpLossless(picture, &bitstream));
  WebPMux* mux = WebPMuxNew();
  const WebPData image{bitstream.data(), bitstream.size()};
  EXPECT_EQ(WebPMuxSetImage(mux, &image, 1), WEBP_MUX_OK);
  const uint8_t exif[] = {'M', 'M', 0, 42};
  const WebPData exifData{exif, sizeof exif};
  EXPECT_EQ(WebPMuxSetChunk(mux, "EXIF", &exifData, 1), WEBP_MUX_OK);
  WebPData assembled;
  WebPDataInit(&assembled);
  EXPECT_EQ(WebPMuxAssemble(mux, &assembled), WEBP_MUX_OK);
  std::vector<uint8_t> bytes(assembled.bytes, assembled.bytes + assembled.size);
  WebPDataClear(&assembled);
  WebPMuxDelete(mux);
  return bytes;
}

// A simple-layout lossless file whose bitstream loses its last `cut` bytes, the chunk and file
// sizes rewritten to match, so only the bitstream itself is short.
std::vector<uint8_t> TruncatedBitstream(const image::DecodedImage& picture, size_t cut) {
  std::vector<uint8_t> file;
  EXPECT_TRUE(image::EncodeWebpLossless(picture, &file));
  const size_t payload = ChunkPayload(file, "VP8L");
  const size_t length = size_t(file[payload - 4]) | size_t(file[payload - 3]) << 8 |
                        size_t(file[payload - 2]) << 16 | size_t(file[payload - 1]) << 24;
  EXPECT_GT(length, cut + 5);
  const size_t kept = length - cut;
  file.resize(payload + kept + (kept & 1), 0);
  for (int i = 0; i < 4; ++i) {
    file[payload - 4 + i] = uint8_t(kept >> (8 * i));
    file[4 + i] = uint8_t((file.size() - 8) >> (8 * i));
  }
  return file;
}

// A 2 x 2 picture of one colour: every code of its lossless bitstream is a single symbol, so the
// same few bytes decode at any size the header claims.
const Rgba kSolid = {40, 80, 120, 255};
image::DecodedImage SolidPicture() {
  image::DecodedImage picture;
  picture.width = picture.height = 2;
  for (int i = 0; i < 4; ++i)
    for (int c : kSolid) picture.pixels.push_back(uint8_t(c));
  return picture;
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

TEST(WebpDecoding, DamagedFilesAreRefusedOrDecodedAsTheirHeadersSay) {
  const image::DecodedImage frame = GradientPicture(3, 2);
  // The animated file's first frame is 3 x 2 at (4, 2) on a 10 x 8 canvas; its frame header holds
  // the offsets halved, then the size minus one, 24 bits each.
  auto anmf = [&](size_t field, uint32_t value) {
    std::vector<uint8_t> file = AnimatedWebp(10, 8, frame, 4, 2);
    Put24(&file, ChunkPayload(file, "ANMF") + field, value);
    return file;
  };
  auto solid = [](uint32_t width, uint32_t height) {
    std::vector<uint8_t> file;
    EXPECT_TRUE(image::EncodeWebpLossless(SolidPicture(), &file));
    ClaimLosslessSize(&file, width, height);
    return file;
  };
  std::vector<uint8_t> simple;
  ASSERT_TRUE(image::EncodeWebpLossless(GradientPicture(16, 16), &simple));
  struct Case {
    const char* name;
    std::function<std::vector<uint8_t>()> make;
    bool accepted;
    int width, height;
  };
  const Case cases[] = {
      {"animated frame smaller than its canvas", [&] { return AnimatedWebp(10, 8, frame, 4, 2); },
       true, 10, 8},
      {"animated frame reaching the canvas's far corner",
       [&] { return AnimatedWebp(10, 8, frame, 6, 6); }, true, 10, 8},
      {"frame offset past the right edge", [&] { return anmf(0, 8 / 2); }, false, 0, 0},
      {"frame offset past the bottom edge", [&] { return anmf(3, 8 / 2); }, false, 0, 0},
      {"frame offset far outside the canvas", [&] { return anmf(0, 0x7FFFFF); }, false, 0, 0},
      {"frame header claiming a narrower frame than its bitstream", [&] { return anmf(6, 1); },
       false, 0, 0},
      {"frame header claiming a wider frame than its bitstream", [&] { return anmf(6, 5); }, false,
       0, 0},
      {"still picture in the extended layout", [&] { return ExtendedStillWebp(frame); }, true, 3,
       2},
      {"still picture on a canvas larger than itself",
       [&] {
         std::vector<uint8_t> file = ExtendedStillWebp(frame);
         const size_t vp8x = ChunkPayload(file, "VP8X");
         Put24(&file, vp8x + 4, 10 - 1);
         Put24(&file, vp8x + 7, 8 - 1);
         return file;
       },
       false, 0, 0},
      {"file cut by one byte",
       [&] { return std::vector<uint8_t>(simple.begin(), simple.end() - 1); }, false, 0, 0},
      {"file cut in half",
       [&] { return std::vector<uint8_t>(simple.begin(), simple.begin() + simple.size() / 2); },
       false, 0, 0},
      {"file cut inside the bitstream header",
       [&] { return std::vector<uint8_t>(simple.begin(), simple.begin() + 23); }, false, 0, 0},
      {"bitstream four bytes short", [&] { return TruncatedBitstream(GradientPicture(16, 16), 4); },
       false, 0, 0},
      {"huge canvas claimed over a tiny bitstream",
       [&] {
         std::vector<uint8_t> file = simple;
         ClaimLosslessSize(&file, 4096, 4096);
         return file;
       },
       false, 0, 0},
      {"one colour at a size larger than encoded", [&] { return solid(64, 48); }, true, 64, 48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> file = c.make();
    image::DecodedImage out;
    out.width = -1;  // a refusal leaves the output alone
    ASSERT_EQ(image::DecodeWebpFirstFrame(file.data(), file.size(), &out), c.accepted);
    if (!c.accepted) {
      EXPECT_EQ(out.width, -1);
      continue;
    }
    EXPECT_EQ(out.width, c.width);
    EXPECT_EQ(out.height, c.height);
    EXPECT_EQ(out.pixels.size(), size_t(c.width) * c.height * 4);
  }
}

TEST(WebpDecoding, OneColourClaimingALargerSizeFillsIt) {
  std::vector<uint8_t> file;
  ASSERT_TRUE(image::EncodeWebpLossless(SolidPicture(), &file));
  ClaimLosslessSize(&file, 37, 5);
  image::DecodedImage out;
  ASSERT_TRUE(image::DecodeWebpFirstFrame(file.data(), file.size(), &out));
  ASSERT_EQ(out.width, 37);
  ASSERT_EQ(out.height, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 37; ++x) ASSERT_TRUE(Near(PixelAt(out.pixels, 37, x, y), kSolid, 0));
}

// Decodes `file` in a child process whose address space may grow by at most `budget` bytes, so
// the peak of every buffer the decoder holds at once is bounded. The exit status: 0 decoded a
// width x height picture of kSolid, 1 refused, anything else a fault (4 an exception).
int DecodeWithinBudget(const std::vector<uint8_t>& file, size_t budget, int width, int height) {
  const pid_t child = ::fork();
  if (child == 0) {
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
      std::fclose(statm);
    }
    if (pages <= 0) ::_exit(3);
    const rlim_t limit = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + budget;
    const rlimit cap{limit, limit};
    if (::setrlimit(RLIMIT_AS, &cap) != 0) ::_exit(3);
    image::DecodedImage out;
    try {  // the child never returns into the test runner
      if (!image::DecodeWebpFirstFrame(file.data(), file.size(), &out)) ::_exit(1);
    } catch (...) {
      ::_exit(4);
    }
    if (out.width != width || out.height != height) ::_exit(2);
    for (size_t i = 0; i < out.pixels.size(); i += 4)
      if (Rgba{out.pixels[i], out.pixels[i + 1], out.pixels[i + 2], out.pixels[i + 3]} != kSolid)
        ::_exit(2);
    ::_exit(0);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(WebpDecoding, HugeCanvasOverATinyBitstreamNeedsNoSecondPictureBuffer) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' allocators abort instead of failing under an address-space cap";
#else
  // A few bytes decode to a 4096 x 4096 picture (64 MiB). libwebp's own buffers for one colour
  // are small, so the decode fits in one and a half canvases; a second picture buffer would not.
  // With no room for the canvas the decode is refused cleanly (no exception, no abort).
  constexpr int kSide = 4096;
  constexpr size_t kCanvas = size_t(kSide) * kSide * 4;
  std::vector<uint8_t> file;
  ASSERT_TRUE(image::EncodeWebpLossless(SolidPicture(), &file));
  ClaimLosslessSize(&file, kSide, kSide);
  EXPECT_LT(file.size(), 200u);
  EXPECT_EQ(DecodeWithinBudget(file, kCanvas * 3 / 2, kSide, kSide), 0);
  EXPECT_EQ(DecodeWithinBudget(file, kCanvas / 2, kSide, kSide), 1);
#endif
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
