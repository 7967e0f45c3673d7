// The sample rooms as stagesnap draws them (their tiles, props and placed entities, the camera at
// each map's top-left corner, scale 1), against the checked-in pictures of tests/draw/data/.
// With TAZZO_UPDATE_PICTURES set in the environment the checked-in pictures are replaced by the
// ones drawn (then look at them before committing).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/image/image.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

// The largest difference of any channel of any pixel; -1 when the sizes differ.
int WorstDifference(const image::DecodedImage& a, const image::DecodedImage& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  int worst = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i)
    worst = std::max(worst, std::abs(int(a.pixels[i]) - int(b.pixels[i])));
  return worst;
}

class SampleRoomSnap : public testing::TestWithParam<const char*> {};

TEST_P(SampleRoomSnap, MatchesItsPicture) {
  const std::string map = GetParam();
  const fs::path out =
      fs::temp_directory_path() / (map + "_snap_" + std::to_string(::getpid()) + ".png");
  // Run in the runnable folder (the test's working folder), as stagesnap reads ./data/.
  const std::string command = "./stagesnap --map " + map + " --out '" + out.string() + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[512];
  std::string output;
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  ASSERT_EQ(pclose(pipe), 0) << output;
  const std::vector<uint8_t> got = ReadAll(out);
  fs::remove(out);
  const char* pictures = std::getenv("TAZZO_PICTURES_DIR");
  ASSERT_NE(pictures, nullptr);
  const fs::path reference = fs::path(pictures) / (map + ".png");
  if (std::getenv("TAZZO_UPDATE_PICTURES") != nullptr) {
    std::ofstream(reference, std::ios::binary)
        .write(reinterpret_cast<const char*>(got.data()), std::streamsize(got.size()));
  }
  const std::vector<uint8_t> want = ReadAll(reference);
  image::DecodedImage a, b;
  std::string error;
  ASSERT_TRUE(image::DecodePicture(got.data(), got.size(), &a, &error)) << error;
  ASSERT_TRUE(image::DecodePicture(want.data(), want.size(), &b, &error)) << reference << error;
  EXPECT_EQ(a.width, 640);
  EXPECT_EQ(a.height, 360);
  EXPECT_LE(WorstDifference(a, b), 3) << "llvmpipe blending may differ by a step or two, no more";
}

INSTANTIATE_TEST_SUITE_P(Rooms, SampleRoomSnap,
                         testing::Values("sample_room", "enemy_room", "party_room"));

}  // namespace
