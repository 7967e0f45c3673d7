#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Runs orgrender in the runnable folder; its exit code.
int RunOrgrender(const std::string& arguments) {
  const std::string run = std::getenv("TAZZO_RUN_DIR");
  const std::string command = "cd '" + run + "' && ./orgrender " + arguments + " 2>/dev/null";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<char> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(Orgrender, RendersASongToA16BitStereoWave) {
  const auto out = std::filesystem::temp_directory_path() / "tazzo_orgrender_theme.wav";
  std::filesystem::remove(out);
  ASSERT_EQ(RunOrgrender("Theme '" + out.string() + "' --seconds 0.5"), 0);
  const std::vector<char> wave = ReadAll(out);
  ASSERT_EQ(wave.size(), 44u + 24000u * 4u);  // 0.5 s at 48 kHz, 4 bytes a frame
  EXPECT_EQ(std::string(wave.data(), 4), "RIFF");
  EXPECT_EQ(static_cast<unsigned char>(wave[22]), 2);    // channels
  EXPECT_EQ(static_cast<unsigned char>(wave[34]), 16);   // bits
  bool sound = false;
  for (size_t i = 44; i < wave.size() && !sound; ++i) sound = wave[i] != 0;
  EXPECT_TRUE(sound);
  // Offline rendering is deterministic.
  const auto again = std::filesystem::temp_directory_path() / "tazzo_orgrender_theme2.wav";
  ASSERT_EQ(RunOrgrender("Theme '" + again.string() + "' --seconds 0.5"), 0);
  EXPECT_EQ(ReadAll(again), wave);
  std::filesystem::remove(out);
  std::filesystem::remove(again);
}

TEST(Orgrender, SongThatDoesNotLoadFails) {
  const auto out = std::filesystem::temp_directory_path() / "tazzo_orgrender_missing.wav";
  EXPECT_NE(RunOrgrender("NoSuchSong '" + out.string() + "'"), 0);
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_EQ(RunOrgrender("Theme"), 2) << "usage";
}
