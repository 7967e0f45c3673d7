// A sprite-sheet picture for draw tests whose every texel names its own position: red and blue
// hold x (low and high byte), green holds y, alpha is opaque. A read-back pixel then tells which
// texel of the sheet was drawn there.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/image/image.h"

namespace test_sheets {

inline void WritePositionSheet(const std::filesystem::path& path, int width, int height) {
  image::DecodedImage picture;
  picture.width = width;
  picture.height = height;
  picture.pixels.resize(size_t(width) * size_t(height) * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &picture.pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
      p[0] = uint8_t(x & 255);
      p[1] = uint8_t(y);
      p[2] = uint8_t(x >> 8);
      p[3] = 255;
    }
  }
  std::vector<uint8_t> webp;
  ASSERT_TRUE(image::EncodeWebpLossless(picture, &webp));
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(webp.data()), std::streamsize(webp.size()));
}

}  // namespace test_sheets
