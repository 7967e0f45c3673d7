#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/organya_song.h"

namespace {

// Output names of this process only: test runs of other checkouts share the temporary folder.
std::string UniqueStem() { return "tazzo_orgrender_theme_" + std::to_string(getpid()); }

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
  const auto out = std::filesystem::temp_directory_path() / (UniqueStem() + ".wav");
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
  const auto again = std::filesystem::temp_directory_path() / (UniqueStem() + "_2.wav");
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

// Songs with damaged or extreme headers, rendered without --seconds in a folder of their own: the
// length is the end position times the wait, and an end before the start is an empty song.
TEST(Orgrender, DamagedSongsRenderTheirLengthOrFailWithAMessage) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("tazzo_orgrender_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "data/org");
  fs::create_symlink(fs::path(std::getenv("TAZZO_RUN_DIR")) / "data/org/Wave.dat",
                     dir / "data/org/Wave.dat");
  auto song = [](uint16_t wait, int32_t end) {
    OrgSong s;
    s.wait = wait;
    s.endPosition = end;
    s.tracks[0].notes.push_back({0, 48, 4, 100, 6});
    return EncodeOrganyaSong(s);
  };
  const std::vector<uint8_t> whole = song(100, 16);
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    int exit;
    long dataBytes;       // of the written wave; -1: no wave written
    const char* message;  // part of the error line
  };
  const Case cases[] = {
      // 16 ticks of 100 ms: 1.6 s of 48000 frames of 4 bytes.
      {"sixteen ticks", whole, 0, 76800 * 4, nullptr},
      {"end before the start", song(100, -1), 0, 0, nullptr},
      {"most negative end", song(100, INT32_MIN), 0, 0, nullptr},
      {"end at the start", song(100, 0), 0, 0, nullptr},
      {"no wait", song(0, 16), 0, 0, nullptr},
      {"truncated notes", std::vector<uint8_t>(whole.begin(), whole.end() - 3), 1, -1,
       "shorter than its note counts"},
      {"unknown magic", std::vector<uint8_t>{'O', 'r', 'g', '-', '9', '9'}, 1, -1, "unknown magic"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(dir / "data/org/Damaged.org", std::ios::binary)
        .write(reinterpret_cast<const char*>(c.file.data()), std::streamsize(c.file.size()));
    fs::remove(dir / "out.wav");
    const std::string command = "cd '" + dir.string() + "' && '" + std::getenv("TAZZO_RUN_DIR") +
                                "/orgrender' Damaged out.wav 2>stderr.txt";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.exit);
    if (c.dataBytes < 0) {
      EXPECT_FALSE(fs::exists(dir / "out.wav"));
    } else {
      EXPECT_EQ(long(fs::file_size(dir / "out.wav")), 44 + c.dataBytes);
    }
    if (c.message != nullptr) {
      const std::vector<char> text = ReadAll(dir / "stderr.txt");
      EXPECT_NE(std::string(text.begin(), text.end()).find(c.message), std::string::npos);
    }
  }
  fs::remove_all(dir);
}
