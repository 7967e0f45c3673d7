// The sample sprite sheet's figures, as the build draws them ("figures" line of webpgen), and the
// "figures", "disc" and "text" lines of webpgen on small descriptions of their own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/image/image.h"

namespace fs = std::filesystem;

namespace {

struct Cell {
  int left = 0, top = 0, right = 0, bottom = 0;
};
struct Animation {
  std::string name;
  std::vector<std::vector<int>> layers;
};
struct Sheet {
  std::map<int, Cell> cells;
  std::vector<Animation> animations;
  const Animation* Find(const std::string& name) const {
    for (const Animation& a : animations)
      if (a.name == name) return &a;
    return nullptr;
  }
};

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Attribute(const std::string& tag, const std::string& name) {
  const std::string key = " " + name + "=\"";
  const size_t at = tag.find(key);
  if (at == std::string::npos) return "";
  const size_t from = at + key.size();
  return tag.substr(from, tag.find('"', from) - from);
}

Sheet ReadSheet(const std::string& text) {
  Sheet sheet;
  size_t at = 0;
  while ((at = text.find('<', at)) != std::string::npos) {
    const size_t end = text.find('>', at);
    const std::string tag = text.substr(at, end - at + 1);
    at = end;
    if (tag.rfind("<Rect ", 0) == 0) {
      sheet.cells[std::atoi(Attribute(tag, "id").c_str())] = {
          std::atoi(Attribute(tag, "left").c_str()), std::atoi(Attribute(tag, "top").c_str()),
          std::atoi(Attribute(tag, "right").c_str()), std::atoi(Attribute(tag, "bottom").c_str())};
    } else if (tag.rfind("<Animation ", 0) == 0) {
      sheet.animations.push_back({Attribute(tag, "Name"), {}});
    } else if (tag == "<Layer>") {
      sheet.animations.back().layers.emplace_back();
    } else if (tag.rfind("<Frame ", 0) == 0) {
      sheet.animations.back().layers.back().push_back(std::atoi(Attribute(tag, "id").c_str()));
    }
  }
  return sheet;
}

image::DecodedImage ReadPicture(const fs::path& path) {
  const std::string bytes = ReadAll(path);
  image::DecodedImage picture;
  std::string error;
  EXPECT_TRUE(image::DecodePicture(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                   &picture, &error))
      << path << ": " << error;
  return picture;
}

const uint8_t* Pixel(const image::DecodedImage& p, int x, int y) {
  return &p.pixels[(size_t(y) * size_t(p.width) + size_t(x)) * 4];
}

bool SameCells(const image::DecodedImage& p, const Cell& a, const Cell& b, bool mirrored) {
  const int w = a.right - a.left, h = a.bottom - a.top;
  if (w != b.right - b.left || h != b.bottom - b.top) return false;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int bx = mirrored ? b.left + w - 1 - x : b.left + x;
      if (std::memcmp(Pixel(p, a.left + x, a.top + y), Pixel(p, bx, b.top + y), 4) != 0)
        return false;
    }
  return true;
}

// The last word of an animation's name: "l", "lu", "ld" or "lc" faces left.
bool FacesLeft(const std::string& name) {
  const std::string last = name.substr(name.rfind('_') + 1);
  return last == "l" || last == "lu" || last == "ld" || last == "lc";
}

class SampleFigures : public testing::Test {
 protected:
  void SetUp() override {
    const char* run = std::getenv("TAZZO_RUN_DIR");
    const char* source = std::getenv("TAZZO_SOURCE_DIR");
    ASSERT_NE(run, nullptr);
    ASSERT_NE(source, nullptr);
    sheet_ = ReadSheet(ReadAll(fs::path(source) / "data/pid/BF_BrackenfellMod.pid.xml"));
    picture_ = ReadPicture(fs::path(run) / "data/pid/BF_BrackenfellMod.webp");
    ASSERT_GT(sheet_.animations.size(), 500u);
  }
  Sheet sheet_;
  image::DecodedImage picture_;
};

// Within every layer of every animation, each frame differs from the one before it (a frame that
// names the same picture again is the same picture, and is skipped).
TEST_F(SampleFigures, EveryAnimationsFramesDiffer) {
  int compared = 0;
  for (const Animation& a : sheet_.animations) {
    for (size_t layer = 0; layer < a.layers.size(); ++layer) {
      const std::vector<int>& frames = a.layers[layer];
      for (size_t f = 1; f < frames.size(); ++f) {
        if (frames[f] == frames[f - 1]) continue;
        ++compared;
        EXPECT_FALSE(SameCells(picture_, sheet_.cells[frames[f - 1]], sheet_.cells[frames[f]], false))
            << a.name << " layer " << layer << ": frames " << f - 1 << " and " << f << " (ids "
            << frames[f - 1] << ", " << frames[f] << ") are the same picture";
      }
    }
  }
  EXPECT_GT(compared, 500);
}

// Every playable character's left-facing animation is the mirror image of its right-facing one,
// frame by frame and layer by layer (a picture both facings name, as the Tap's eye looks, is
// one picture for both).
TEST_F(SampleFigures, EachCharactersTwoFacingsMirrorEachOther) {
  int pairs = 0;
  for (const Animation& left : sheet_.animations) {
    if (left.name.rfind("mc_", 0) != 0 || !FacesLeft(left.name)) continue;
    std::string rightName = left.name;
    rightName[left.name.rfind('_') + 1] = 'r';
    const Animation* right = sheet_.Find(rightName);
    if (right == nullptr) continue;
    ++pairs;
    ASSERT_EQ(left.layers.size(), right->layers.size()) << left.name;
    for (size_t layer = 0; layer < left.layers.size(); ++layer) {
      ASSERT_EQ(left.layers[layer].size(), right->layers[layer].size()) << left.name;
      for (size_t f = 0; f < left.layers[layer].size(); ++f) {
        if (left.layers[layer][f] == right->layers[layer][f]) continue;
        EXPECT_TRUE(SameCells(picture_, sheet_.cells[left.layers[layer][f]],
                              sheet_.cells[right->layers[layer][f]], true))
            << left.name << " layer " << layer << " frame " << f << " is not the mirror of "
            << rightName;
      }
    }
  }
  EXPECT_GT(pairs, 100);
}

// A right-facing character shows its eye: a white pixel with the dark pupil right of it, in the
// upper half of the cell (where the puppy has two layers, the first is its closed eyes, with
// none). Beaten ones lie with their eyes shut.
TEST_F(SampleFigures, RightFacingCharactersLookRight) {
  const uint8_t white[4] = {255, 255, 255, 255};
  const uint8_t pupil[4] = {16, 16, 24, 255};
  int checked = 0;
  for (const Animation& a : sheet_.animations) {
    const size_t facing = a.name.rfind('_');
    if (a.name.rfind("mc_", 0) != 0 || facing == std::string::npos ||
        a.name.substr(facing) != "_r" || a.layers.empty() ||
        a.name.find("defeated") != std::string::npos) {
      continue;
    }
    // The face is on the body's layer: a puppy's closed eyes, the soap king's crown and wand and
    // the Tap's eye looks are layers over it.
    const bool over = a.name.find("puppy") != std::string::npos ||
                      a.name.find("soapking") != std::string::npos ||
                      a.name.rfind("mc_tap_", 0) == 0;
    const size_t body = over ? a.layers.size() - 1 : 0;
    const std::vector<int>& frames = a.layers[body];
    for (int id : frames) {
      const Cell& c = sheet_.cells[id];
      bool eye = false;
      for (int y = c.top; y < c.top + (c.bottom - c.top) / 2 && !eye; ++y)
        for (int x = c.left; x + 1 < c.right && !eye; ++x)
          eye = std::memcmp(Pixel(picture_, x, y), white, 4) == 0 &&
                std::memcmp(Pixel(picture_, x + 1, y), pupil, 4) == 0;
      EXPECT_TRUE(eye) << a.name << " texture " << id;
      ++checked;
    }
  }
  EXPECT_GT(checked, 100);
}

class WebpgenFigures : public testing::Test {
 protected:
  void SetUp() override {
    const char* run = std::getenv("TAZZO_RUN_DIR");
    ASSERT_NE(run, nullptr);
    run_ = run;
    dir_ = fs::temp_directory_path() / ("tazzo_figures_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  int Run(const std::string& description, const std::string& sheet = "") {
    std::ofstream(dir_ / "in.txt") << description;
    if (!sheet.empty()) std::ofstream(dir_ / "sheet.pid.xml") << sheet;
    const std::string command = "cd '" + dir_.string() + "' && '" + run_.string() +
                                "/webpgen' in.txt out.webp 2>stderr.txt";
    const int rc = std::system(command.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  std::string Errors() { return ReadAll(dir_ / "stderr.txt"); }
  image::DecodedImage Out() { return ReadPicture(dir_ / "out.webp"); }
  fs::path run_, dir_;
};

// A sheet of four 16 x 16 cells: a character's two frames facing right (cells 1, 2), the same
// facing left (3, 4). The cells' fills give the colour; the figures replace them.
constexpr char kSmallSheet[] =
    "<Pid>\n"
    "  <Rect id=\"1\" left=\"0\" right=\"16\" top=\"0\" bottom=\"16\"/>\n"
    "  <Rect id=\"2\" left=\"16\" right=\"32\" top=\"0\" bottom=\"16\"/>\n"
    "  <Rect id=\"3\" left=\"32\" right=\"48\" top=\"0\" bottom=\"16\"/>\n"
    "  <Rect id=\"4\" left=\"48\" right=\"64\" top=\"0\" bottom=\"16\"/>\n"
    "</Pid>\n<Ani>\n"
    "  <Animation Name=\"mc_tester_move_r\"><Layer><Frame id=\"1\"/><Frame id=\"2\"/></Layer>"
    "</Animation>\n"
    "  <Animation Name=\"mc_tester_move_l\"><Layer><Frame id=\"3\"/><Frame id=\"4\"/></Layer>"
    "</Animation>\n</Ani>\n";

TEST_F(WebpgenFigures, FiguresReplaceTheCellsWithMirroredFacingsAndDifferentFrames) {
  ASSERT_EQ(Run("figures sheet.pid.xml\nsize 64 16\nfill 0 0 64 16 2050a0ff\n", kSmallSheet), 0)
      << Errors();
  const image::DecodedImage p = Out();
  ASSERT_EQ(p.width, 64);
  const Cell c1{0, 0, 16, 16}, c2{16, 0, 32, 16}, c3{32, 0, 48, 16}, c4{48, 0, 64, 16};
  EXPECT_FALSE(SameCells(p, c1, c2, false));
  EXPECT_TRUE(SameCells(p, c3, c1, true));
  EXPECT_TRUE(SameCells(p, c4, c2, true));
  EXPECT_FALSE(SameCells(p, c1, c1, true)) << "a figure is not its own mirror: it faces one way";
  // The corners of a cell are cleared; the body keeps the cell's colour.
  EXPECT_EQ(Pixel(p, 0, 0)[3], 0);
  int body = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) body += std::memcmp(Pixel(p, x, y), "\x20\x50\xa0\xff", 4) == 0;
  EXPECT_GT(body, 20);
}

TEST_F(WebpgenFigures, DiscAndTextDrawTheirPixels) {
  ASSERT_EQ(Run("size 16 8\ndisc 4 4 2 ff0000ff\ntext 8 1 00ff00ff 1 I\n"), 0) << Errors();
  const image::DecodedImage p = Out();
  // The disc: the pixel centres within 2 of (4, 4).
  EXPECT_EQ(std::memcmp(Pixel(p, 3, 3), "\xff\x00\x00\xff", 4), 0);
  EXPECT_EQ(std::memcmp(Pixel(p, 4, 2), "\xff\x00\x00\xff", 4), 0);  // (4.5, 2.5): 1.58 away
  EXPECT_EQ(Pixel(p, 5, 2)[3], 0);  // centre (5.5, 2.5) is 2.12 away
  EXPECT_EQ(Pixel(p, 2, 2)[3], 0);  // and (2.5, 2.5) too
  // "I": a bar of three on the top and bottom rows, one in the middle column between.
  for (int x = 8; x < 11; ++x) {
    EXPECT_EQ(std::memcmp(Pixel(p, x, 1), "\x00\xff\x00\xff", 4), 0) << x;
    EXPECT_EQ(std::memcmp(Pixel(p, x, 5), "\x00\xff\x00\xff", 4), 0) << x;
  }
  EXPECT_EQ(std::memcmp(Pixel(p, 9, 3), "\x00\xff\x00\xff", 4), 0);
  EXPECT_EQ(Pixel(p, 8, 3)[3], 0);
}

TEST_F(WebpgenFigures, BadLinesNameTheLineAndWriteNothing) {
  struct Case {
    const char* what;
    std::string description;
    std::string sheet;
    const char* message;
  } cases[] = {
      {"missing sheet", "size 16 16\nfigures none.pid.xml\n", "", "in.txt:2: cannot open the sheet"},
      {"undefined rectangle", "size 16 16\nfigures sheet.pid.xml\n",
       "<Animation Name=\"mc_a_r\"><Layer><Frame id=\"9\"/></Layer></Animation>",
       "in.txt:2: animation mc_a_r names the undefined rectangle 9"},
      {"two figures lines", "size 16 16\nfigures a\nfigures b\n", "", "in.txt:3: cannot read"},
      {"letter outside the font", "size 16 16\ntext 0 0 ffffffff 1 A#\n", "", "in.txt:2: cannot read"},
      {"text scale 0", "size 16 16\ntext 0 0 ffffffff 0 A\n", "", "in.txt:2: cannot read"},
      {"disc without radius", "size 16 16\ndisc 1 1 0 ffffffff\n", "", "in.txt:2: cannot read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(dir_ / "out.webp");
    EXPECT_EQ(Run(c.description, c.sheet), 1);
    EXPECT_NE(Errors().find(c.message), std::string::npos) << Errors();
    EXPECT_FALSE(fs::exists(dir_ / "out.webp"));
  }
}

}  // namespace
