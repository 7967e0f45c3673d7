// The HUD, the message box with its face and its yes/no choice, and the two pages of the item
// screens, as the real program shows them in the sample game (scripted keys counted in updates,
// F2 screenshots at scale 1), against the checked-in pictures of tests/game/data/screens/. With
// TAZZO_UPDATE_PICTURES set in the environment the checked-in pictures are replaced by the ones
// taken (then look at them before committing).
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/image/image.h"
#include "tests/program_run.h"

namespace {

namespace fs = std::filesystem;

class SampleScreens : public program_run::ProgramRunFixture {
 protected:
  void SetUp() override {
    // A save folder of the test's own: nothing of a run lands in the shared data.
    extra_ = fs::temp_directory_path() / ("tazzo_screens_" + std::to_string(::getpid()));
    fs::remove_all(extra_);
    fs::create_directories(extra_ / "save");
    extraData_ = extra_;
    ProgramRunFixture::SetUp();
    std::ofstream(dir_ / "config.xml") << "<Display scale=\"1\"/>";
    fs::create_directories(dir_ / "shots");
  }
  void TearDown() override {
    ProgramRunFixture::TearDown();
    fs::remove_all(extra_);
  }
  // The screenshots in the order they were taken (their names are the local time to the
  // millisecond, every field zero-padded, so they sort as taken).
  std::vector<fs::path> Shots() const {
    std::vector<std::pair<std::string, fs::path>> shots;
    for (const auto& entry : fs::directory_iterator(dir_ / "shots")) {
      shots.emplace_back(entry.path().stem().string(), entry.path());
    }
    std::sort(shots.begin(), shots.end());
    std::vector<fs::path> paths;
    for (auto& shot : shots) paths.push_back(shot.second);
    return paths;
  }
  fs::path extra_;
};

std::vector<uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

// Keys (scancodes): Z 29 (ok and jump), right 79, down 81, Q 20 (items), V 25 (page forward),
// F2 59. A new game; the HUD once the room has faded in; right onto the touch sign, whose box
// (Quote's face, "down" in yellow) is typed out by update 470; the item screens once it has gone:
// the empty capsule the sign gave, in slot 0 under the cursor, described in the box below, and
// the missions page, empty; then over the step to the sign at column 32, whose question shows
// the yes/no choice.
TEST_F(SampleScreens, HudMessageBoxItemScreensAndChoiceMatchTheirPictures) {
  const program_run::RunResult r = Run(
      "clock updates\n"
      "20 down 29\n25 up 29\n"      // title: new game
      "60 down 59\n61 up 59\n"      // the HUD
      "100 down 79\n290 up 79\n"    // onto the touch sign
      "470 down 59\n471 up 59\n"    // its box
      "560 down 20\n565 up 20\n"    // the item screens
      "780 down 59\n781 up 59\n"    // items page, the capsule described
      "800 down 25\n802 up 25\n"    // the missions page
      "830 down 59\n831 up 59\n"
      "860 down 20\n865 up 20\n"    // closed
      "900 down 79\n910 down 29\n930 up 29\n1025 up 79\n"  // over the step to column 32
      "1040 down 81\n1043 up 81\n"  // the question
      "1210 down 59\n1211 up 59\n"  // the choice
      "1240 quit\n",
      "", "XDG_PICTURES_DIR='" + (dir_ / "shots").string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const char* names[] = {"hud", "message_box", "inventory_items", "inventory_missions", "yes_no"};
  const std::vector<fs::path> shots = Shots();
  ASSERT_EQ(shots.size(), std::size(names)) << r.output;
  const char* pictures = std::getenv("TAZZO_SOURCE_DIR");
  ASSERT_NE(pictures, nullptr);
  for (size_t i = 0; i < shots.size(); ++i) {
    SCOPED_TRACE(names[i]);
    const fs::path reference =
        fs::path(pictures) / "tests/game/data/screens" / (std::string(names[i]) + ".png");
    const std::vector<uint8_t> got = ReadAll(shots[i]);
    if (std::getenv("TAZZO_UPDATE_PICTURES") != nullptr) {
      std::ofstream(reference, std::ios::binary)
          .write(reinterpret_cast<const char*>(got.data()), std::streamsize(got.size()));
    }
    const std::vector<uint8_t> want = ReadAll(reference);
    image::DecodedImage a, b;
    std::string error;
    ASSERT_TRUE(image::DecodePicture(got.data(), got.size(), &a, &error)) << error;
    ASSERT_TRUE(image::DecodePicture(want.data(), want.size(), &b, &error)) << reference << error;
    ASSERT_EQ(a.width, 640);
    ASSERT_EQ(a.height, 360);
    ASSERT_EQ(b.width, a.width);
    ASSERT_EQ(b.height, a.height);
    int worst = 0;
    size_t at = 0;
    for (size_t k = 0; k < a.pixels.size(); ++k) {
      const int d = std::abs(int(a.pixels[k]) - int(b.pixels[k]));
      if (d > worst) {
        worst = d;
        at = k / 4;
      }
    }
    EXPECT_LE(worst, 3) << "llvmpipe blending may differ by a step or two, no more; first worst at ("
                        << at % 640 << ", " << at / 640 << ")";
  }
}

// The sample game's two items as the item screen shows them: in a new game Quote walks right to
// the chest (column 14) and examines it, which gives the empty capsule and the map; Z closes the
// box; Q opens the items page: the capsule in slot 0 (x 176, y 152, 32 x 32), the map in slot 1 (x 208). Each is drawn
// as what it is, so their pictures differ in shape, not only in colour: the pixels of each
// icon's 16 x 16 middle that stand out from its cell's ground (a corner inside the cell's rim)
// make masks that differ in at least 40 of the 256 places.
TEST_F(SampleScreens, TheLifeCapsuleAndTheMapHavePicturesOfTheirOwnShape) {
  const program_run::RunResult r = Run(
      "clock updates\n"
      "20 down 29\n25 up 29\n"      // title: new game
      "100 down 79\n215 up 79\n"    // right to the chest
      "240 down 81\n243 up 81\n"    // examine it
      "560 down 29\n563 up 29\n"    // the box, typed out, closes
      "600 down 20\n605 up 20\n"    // the item screens
      "820 down 59\n821 up 59\n"
      "850 quit\n",
      "",
      "XDG_PICTURES_DIR='" + (dir_ / "shots").string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::vector<fs::path> shots = Shots();
  ASSERT_EQ(shots.size(), 1u) << r.output;
  const std::vector<uint8_t> bytes = ReadAll(shots[0]);
  image::DecodedImage a;
  std::string error;
  ASSERT_TRUE(image::DecodePicture(bytes.data(), bytes.size(), &a, &error)) << error;
  ASSERT_EQ(a.width, 640);
  auto pixel = [&a](int x, int y) { return &a.pixels[(size_t(y) * 640 + size_t(x)) * 4]; };
  // The item screen is open: player 1's cursor frames slot 0 in light yellow.
  const uint8_t* cursor = pixel(177, 160);
  ASSERT_TRUE(cursor[0] >= 240 && cursor[1] >= 224 && cursor[2] >= 150 && cursor[2] <= 180)
      << int(cursor[0]) << " " << int(cursor[1]) << " " << int(cursor[2]);
  auto mask = [&](int cellX) {
    const uint8_t* ground = pixel(cellX + 4, 152 + 4);
    std::vector<bool> m;
    for (int y = 160; y < 176; ++y)
      for (int x = cellX + 8; x < cellX + 24; ++x) {
        const uint8_t* p = pixel(x, y);
        m.push_back(std::abs(p[0] - ground[0]) + std::abs(p[1] - ground[1]) +
                        std::abs(p[2] - ground[2]) > 48);
      }
    return m;
  };
  const std::vector<bool> capsule = mask(176), map = mask(208);
  const auto count = [](const std::vector<bool>& m) { return std::count(m.begin(), m.end(), true); };
  EXPECT_GT(count(capsule), 60) << "the capsule is drawn";
  EXPECT_GT(count(map), 60) << "the map is drawn";
  int differ = 0;
  for (size_t i = 0; i < capsule.size(); ++i) differ += capsule[i] != map[i] ? 1 : 0;
  EXPECT_GE(differ, 40);
}

}  // namespace
