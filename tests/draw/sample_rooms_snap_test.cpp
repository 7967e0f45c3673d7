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
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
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
                         testing::Values("sample_room", "enemy_room", "party_room", "boss_room",
                                         "core_room", "puu_room"));

// A sprite sheet as its text source gives it: each animation's layers of rectangle ids, and the
// rectangles.
struct SnapSheet {
  struct Cell {
    int left = 0, right = 0, top = 0, bottom = 0;
  };
  std::map<int, Cell> cells;
  std::map<std::string, std::vector<std::vector<int>>> animations;
};

std::string SnapAttribute(const std::string& tag, const std::string& name) {
  const size_t at = tag.find(" " + name + "=\"");
  if (at == std::string::npos) return "";
  const size_t from = at + name.size() + 3;
  return tag.substr(from, tag.find('"', from) - from);
}

SnapSheet ReadSnapSheet(const fs::path& path) {
  SnapSheet sheet;
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  std::string animation;
  for (size_t at = s.find('<'); at != std::string::npos; at = s.find('<', at + 1)) {
    const std::string tag = s.substr(at, s.find('>', at) - at + 1);
    if (tag.rfind("<Rect ", 0) == 0) {
      sheet.cells[std::atoi(SnapAttribute(tag, "id").c_str())] = {
          std::atoi(SnapAttribute(tag, "left").c_str()), std::atoi(SnapAttribute(tag, "right").c_str()),
          std::atoi(SnapAttribute(tag, "top").c_str()), std::atoi(SnapAttribute(tag, "bottom").c_str())};
    } else if (tag.rfind("<Animation ", 0) == 0) {
      animation = SnapAttribute(tag, "Name");
      sheet.animations[animation];
    } else if (tag == "<Layer>") {
      sheet.animations[animation].emplace_back();
    } else if (tag.rfind("<Frame ", 0) == 0 && !sheet.animations[animation].empty()) {
      sheet.animations[animation].back().push_back(std::atoi(SnapAttribute(tag, "id").c_str()));
    }
  }
  return sheet;
}

// A cell holds a figure when it shows something (an opaque pixel) that is not one flat colour.
bool HoldsFigure(const image::DecodedImage& p, const SnapSheet::Cell& c) {
  std::set<uint32_t> colours;
  bool opaque = false;
  for (int y = c.top; y < c.bottom && y < p.height; ++y)
    for (int x = c.left; x < c.right && x < p.width; ++x) {
      const uint8_t* px = &p.pixels[(size_t(y) * size_t(p.width) + size_t(x)) * 4];
      opaque = opaque || px[3] == 255;
      if (px[3] != 0) colours.insert(uint32_t(px[0]) | uint32_t(px[1]) << 8 | uint32_t(px[2]) << 16);
    }
  return opaque && colours.size() >= 2;
}

// Every entity the sample rooms place, and every one they make in their first 300 frames (the
// world stepped as the game does, with the players' services), is drawn from its sheet: the
// animation it names is in the sheet, and the cell of its frame in every layer holds a figure of
// the sample sheet's picture, not a plain block or nothing.
TEST(SampleRoomFigures, EveryEntityOfTheSampleRoomsIsDrawnWithAFigure) {
  const char* pictures = std::getenv("TAZZO_PICTURES_DIR");
  ASSERT_NE(pictures, nullptr);
  const fs::path sources = fs::path(pictures) / ".." / ".." / ".." / "data" / "pid";
  std::map<std::string, SnapSheet> sheets;
  std::map<std::string, image::DecodedImage> sheetPictures;
  std::set<std::tuple<std::string, std::string, int>> checked;
  const char* rooms[] = {"sample_room", "enemy_room",     "party_room", "hall",
                         "actor_room",  "demon_room",     "mechanism_room", "gate_room",
                         "boss_room",   "core_room",      "puu_room",   "catch_room",
                         "tap_room",    "soapking_room",  "monsterx_room", "puppy_room"};
  for (const char* room : rooms) {
    SCOPED_TRACE(room);
    const fs::path trace =
        fs::temp_directory_path() / (std::string(room) + "_figures_" + std::to_string(::getpid()) + ".json");
    const std::string command = "./worldsim --map " + std::string(room) +
                                " --enemies --every-frame --frames 300 --trace '" + trace.string() +
                                "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(trace);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    fs::remove(trace);
    const std::string key = "\"animation\": \"";
    for (size_t at = s.find(key); at != std::string::npos; at = s.find(key, at + 1)) {
      const size_t from = at + key.size();
      const std::string animation = s.substr(from, s.find('"', from) - from);
      const size_t frameAt = s.find("\"frame\": ", from);
      const size_t sheetAt = s.find("\"sheet\": \"", from);
      ASSERT_NE(sheetAt, std::string::npos);
      const int frame = std::atoi(s.c_str() + frameAt + 9);
      const std::string sheetName = s.substr(sheetAt + 10, s.find('"', sheetAt + 10) - sheetAt - 10);
      if (sheetName.empty() || animation.empty()) continue;  // nothing of a sheet drawn
      const std::string type = s.substr(s.rfind("\"type\": \"", at) + 9,
                                        s.find('"', s.rfind("\"type\": \"", at) + 9) -
                                            s.rfind("\"type\": \"", at) - 9);
      if (!checked.insert({sheetName, animation, frame}).second) continue;
      if (!sheets.count(sheetName)) {
        sheets[sheetName] = ReadSnapSheet(sources / (sheetName + ".pid.xml"));
        const std::vector<uint8_t> bytes = ReadAll(fs::path("data/pid") / (sheetName + ".webp"));
        std::string error;
        ASSERT_TRUE(image::DecodePicture(bytes.data(), bytes.size(), &sheetPictures[sheetName], &error))
            << sheetName << ": " << error;
      }
      const SnapSheet& sheet = sheets[sheetName];
      const auto found = sheet.animations.find(animation);
      ASSERT_NE(found, sheet.animations.end())
          << type << " names the animation \"" << animation << "\", which " << sheetName << " lacks";
      // The figures are the sample sheet's; the light sheets are drawn as light.
      if (sheetName != "BF_BrackenfellMod") continue;
      for (const std::vector<int>& layer : found->second) {
        if (layer.empty()) continue;
        const int id = layer[size_t(frame) < layer.size() ? size_t(frame) : 0];
        EXPECT_TRUE(HoldsFigure(sheetPictures[sheetName], sheet.cells.at(id)))
            << type << ": " << animation << " frame " << frame << " (texture " << id
            << ") is drawn without a figure";
      }
    }
  }
  EXPECT_GT(checked.size(), 200u);
}

}  // namespace
