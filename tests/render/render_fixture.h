// One headless renderer per test program (one GL context), working in a scratch folder that
// holds a copy of the system shaders under ./data/shader/.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/my_dx11_renderer.h"
#include "platform/image/image.h"

namespace fs = std::filesystem;

// Sets up what the render tests share: a scratch working folder, small picture files, pixel checks
// and one renderer. The first test's SetUp calls Renderer(), which calls ScratchFolder() before
// starting the renderer, so relative paths in tests land in the scratch folder. Tests then draw,
// read the pixels back through Frame(), and compare them using PixelAt and Near. The renderer
// lives across tests, so SetUp resets only its target, contents and blend state; a test that
// changes anything else must restore it.
inline fs::path ScratchFolder() {
  static fs::path folder = [] {
    fs::path p = fs::temp_directory_path() / ("tazzo_render_" + std::to_string(::getpid()));
    fs::remove_all(p);
    fs::create_directories(p / "data" / "shader");
    const char* source = std::getenv("TAZZO_SOURCE_DIR");
    fs::path shaders = fs::path(source ? source : ".") / "data" / "shader";
    for (const auto& entry : fs::directory_iterator(shaders))
      fs::copy_file(entry.path(), p / "data" / "shader" / entry.path().filename());
    // Must follow the copy: without TAZZO_SOURCE_DIR the shader source is relative to the starting
    // directory.
    fs::current_path(p);
    // Compiled shaders are kept in the scratch folder's own cache, fresh for every run.
    setenv("XDG_CACHE_HOME", (p / "cache").c_str(), 1);
    // The handler is registered before folder finishes initialising, so at exit folder is
    // destroyed first and the handler cannot use it.
    static const std::string* kept = new std::string(p.string());  // outlives the exit handler
    std::atexit([] {
      // The error_code overloads keep a failed cleanup from throwing out of the exit handler.
      std::error_code ec;
      fs::current_path(fs::temp_directory_path(), ec);
      fs::remove_all(*kept, ec);
    });
    return p;
  }();
  return folder;
}

inline void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A width x height picture whose texel (x, y) is (10x, 20y, 7x+13y, 255).
inline image::DecodedImage GradientPicture(int width, int height) {
  image::DecodedImage picture;
  picture.width = width;
  picture.height = height;
  picture.pixels.resize(size_t(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &picture.pixels[(size_t(y) * width + x) * 4];
      // Channels wrap modulo 256 in larger pictures: x = 26 gives 260, stored as 4.
      p[0] = uint8_t(10 * x);
      p[1] = uint8_t(20 * y);
      p[2] = uint8_t(7 * x + 13 * y);
      p[3] = 255;
    }
  return picture;
}

inline void WriteWebp(const fs::path& path, const image::DecodedImage& picture) {
  std::vector<uint8_t> webp;
  // A failed assertion returns from this helper only; the calling test carries on without the
  // file.
  ASSERT_TRUE(image::EncodeWebpLossless(picture, &webp));
  WriteBytes(path, webp);
}

using Rgba = std::array<int, 4>;

inline Rgba PixelAt(const std::vector<uint8_t>& pixels, int width, int x, int y) {
  // Rows are tightly packed, four bytes a texel: width 160 and (1, 2) give offset (320 + 1) * 4 =
  // 1284.
  const uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

inline ::testing::AssertionResult Near(const Rgba& actual, const Rgba& expected, int tolerance) {
  for (int i = 0; i < 4; ++i)
    if (std::abs(actual[i] - expected[i]) > tolerance)
      return ::testing::AssertionFailure()
             << "got (" << actual[0] << "," << actual[1] << "," << actual[2] << "," << actual[3]
             << ") want (" << expected[0] << "," << expected[1] << "," << expected[2] << ","
             << expected[3] << ") +-" << tolerance;
  return ::testing::AssertionSuccess();
}

class RenderTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kWidth = 160, kHeight = 120;
  static MyDX11Renderer& Renderer() {
    static MyDX11Renderer* renderer = [] {
      ScratchFolder();
      auto* r = new MyDX11Renderer;
      r->InitHeadless(kWidth, kHeight);
      return r;
    }();
    return *renderer;
  }
  void SetUp() override {
    MyDX11Renderer& r = Renderer();
    // Comes before Clear, so that the back buffer is cleared and not a target left by an earlier
    // test.
    r.currentTarget = nullptr;
    r.Clear({0, 0, 0, 0});
    r.context->OMSetBlendState(r.straightAlphaBlend);
  }
  std::vector<uint8_t> Frame() { return Renderer().ReadFramePixels(); }
};
