// The sample rooms as stagesnap draws them (their tiles, props and placed entities, the camera at
// each map's top-left corner, scale 1), against the checked-in pictures of tests/draw/data/.
// With TAZZO_UPDATE_PICTURES set in the environment the checked-in pictures are replaced by the
// ones drawn (then look at them before committing).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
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
#include "tests/sweep.h"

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

// ---- Every figure drawn where it stands ------------------------------------------------------
//
// Members: every frame of every animation each figure of a room is drawn with. The figures are
// every entity the sample's rooms place (every data/map/*.pxm.xml) and every one they make, on
// the main layer; stagesnap --figures --new-frames draws each alone whenever its drawer draws it
// with an animation and frame it has not drawn it with before in the run (the frame read from the
// drawer's own counters), and at frame 0 and every 60 frames, its drawn pixels measured against
// its box and the room's rock. Each room runs twice: alone, and in its fight: Quote placed three
// columns left of the room's boss, or at its way back when it has none (QuoteCell), the enemies
// aiming at him, the room's bosses told to fight and beaten 130 frames before the run's end
// (stagesnap --player, --beat), so that what jumps at him, what he makes throw and what lies
// beaten is measured too. After the run (--poses) Quote is put through every frame of every
// animation of his sheet (his walk, jump, aim up and down, swim, ...: every "mc_quote..." one),
// and in CI every other figure of a type of its own that draws a sprite as it stands through
// those of its family it did not show ("ls_bat..." of a bat): a pose no play reached is looked
// at too. The run's length is the sweep's count: 420 frames alone and 240 in the fight in CI,
// 120 and 120 in the sanitizer build (which poses Quote only). A member is named "<room> <type>
// <animation> <frame>" (the room with "+Quote" in the fight run); TAZZO_SWEEP_MEMBER=<that name>
// runs its room's run alone and checks that member.
// Besides the invariants of each report (FigureStandsWhereItIsDrawn), each frame is drawn where
// its animation's other frames are drawn on the box, and a frame of an animation of one frame is
// centred across within its box (DrawnAsItsOtherFrames), and lies on its box where the sample
// draws it, as checked in (DrawnAtItsPlace, tests/draw/data/sight_places.txt): a frame moved a
// tile (16 px) any way fails either way, not only the way its picture's inset in its box makes it
// stick out, whatever the size of its box.

struct Figure {
  std::string room, type, eid, sheet, animation, line;
  long update = 0, life = 0, frame = -1;
  bool posed = false, placed = false, resting = false, boss = false, player = false, shows = false;
  double x = 0, y = 0, feet = 0, head = 0, ground = 0, ceiling = 0;
  double box[4] = {}, drawn[4] = {};
  long pixels = 0, inRock = 0, outside = 0;
};

constexpr double kNoSurface = -100000.0;

std::string FigureText(const std::string& line, const std::string& key) {
  const std::string tag = "\"" + key + "\": \"";
  const size_t at = line.find(tag);
  if (at == std::string::npos) return "";
  const size_t from = at + tag.size();
  return line.substr(from, line.find('"', from) - from);
}

double FigureNumber(const std::string& line, const std::string& key, int index = -1) {
  const std::string tag = "\"" + key + "\": ";
  size_t at = line.find(tag);
  if (at == std::string::npos) return 0;
  at += tag.size();
  if (index >= 0) {
    ++at;  // '['
    for (int i = 0; i < index; ++i) at = line.find(',', at) + 1;
  }
  return std::strtod(line.c_str() + at, nullptr);
}

// Where Quote stands in a room's fight: three columns left of the room's boss (the first entity
// of the map's main layer placed with the death trigger whose type is a "BF_boss_" one, at column
// 4 or more), else at the room's way back (the first one that runs a "To..." event on the check
// trigger); false when there is neither.
bool QuoteCell(const fs::path& map, int* column, int* row) {
  std::ifstream in(map);
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  size_t at = s.find("LayerType=\"0\"");
  if (at == std::string::npos) return false;
  const size_t end = s.find("</Layer>", at);
  const auto attribute = [](const std::string& e, const std::string& key) {
    const std::string tag = " " + key + "=\"";
    const size_t from = e.find(tag);
    if (from == std::string::npos) return std::string();
    const size_t begin = from + tag.size();
    return e.substr(begin, e.find('"', begin) - begin);
  };
  bool found = false;
  for (size_t e0 = s.find("<ENT ", at); e0 < end; e0 = s.find("<ENT ", e0 + 1)) {
    const std::string e = s.substr(e0, s.find("/>", e0) - e0);
    const int x = std::atoi(attribute(e, "x").c_str()), y = std::atoi(attribute(e, "y").c_str());
    const bool boss =
        attribute(e, "tDeath") == "true" && attribute(e, "name").rfind("BF_boss_", 0) == 0;
    if (boss && x >= 4) {
      *column = x - 3;
      *row = y;
      return true;
    }
    if (!found && attribute(e, "tCheck") == "true" && attribute(e, "event").rfind("To", 0) == 0) {
      *column = x;
      *row = y;
      found = true;
    }
  }
  return found;
}

struct SightRun {
  uint32_t seed = 0;
  size_t samples = 0, fightSamples = 0;
  std::vector<Figure> figures;
  std::string failure;  // a room whose run failed
};

// One stagesnap run per room, shared by the sweep's tests.
const SightRun& Sight() {
  static SightRun run = [] {
    SightRun r;
    r.seed = sweep::Seed(104);
    r.samples = std::max<size_t>(sweep::Count(8, 3), 1);
    // Every figure is posed in CI; only Quote in the sanitizer build.
    const std::string poses = sweep::SanitizerBuild() ? "players" : "all";
    const long frames = long(r.samples - 1) * 60;
    const char* source = std::getenv("TAZZO_SOURCE_DIR");
    if (source == nullptr) {
      r.failure = "TAZZO_SOURCE_DIR is not set";
      return r;
    }
    std::vector<std::string> rooms;
    for (const auto& entry : fs::directory_iterator(fs::path(source) / "data" / "map")) {
      const std::string name = entry.path().filename().string();
      const size_t end = name.find(".pxm.xml");
      if (end != std::string::npos && end + 8 == name.size()) rooms.push_back(name.substr(0, end));
    }
    std::sort(rooms.begin(), rooms.end());
    r.fightSamples = std::max<size_t>(sweep::Count(5, 3), 2);
    const long fightFrames = long(r.fightSamples - 1) * 60;
    std::vector<std::pair<std::string, std::string>> runs;  // member room name, command
    for (const std::string& room : rooms) {
      runs.emplace_back(room, "./stagesnap --map " + room + " --figures " + std::to_string(frames) +
                                  " --every 60 --new-frames 1 --poses " + poses + " --seed " +
                                  std::to_string(r.seed) + " 2>/dev/null");
    }
    for (const std::string& room : rooms) {
      int column = 0, row = 0;
      const fs::path map = fs::path(source) / "data" / "map" / (room + ".pxm.xml");
      if (!QuoteCell(map, &column, &row)) continue;
      runs.emplace_back(room + "+Quote",
                        "./stagesnap --map " + room + " --player " + std::to_string(column) + "," +
                            std::to_string(row) + " --beat " +
                            std::to_string(std::max(0L, fightFrames - 130)) + " --figures " +
                            std::to_string(fightFrames) + " --every 60 --new-frames 1 --poses " +
                            poses + " --seed " + std::to_string(r.seed) + " 2>/dev/null");
    }
    // A member replayed alone runs its room's run, the first word of its name.
    const std::string only = sweep::Only();
    const std::string onlyRoom = only.substr(0, only.find(' '));
    for (const auto& [room, command] : runs) {
      if (!onlyRoom.empty() && room != onlyRoom) continue;
      FILE* pipe = popen(command.c_str(), "r");
      if (pipe == nullptr) {
        r.failure += command + " did not start\n";
        continue;
      }
      std::string line;
      char buffer[4096];
      while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        line += buffer;
        if (line.empty() || line.back() != '\n') continue;
        Figure f;
        f.room = room;
        f.line = line.substr(0, line.size() - 1);
        f.type = FigureText(line, "type");
        f.eid = FigureText(line, "eid");
        f.sheet = FigureText(line, "sheet");
        f.animation = FigureText(line, "animation");
        f.update = long(FigureNumber(line, "update"));
        f.frame = long(FigureNumber(line, "frame"));
        f.posed = FigureNumber(line, "posed") != 0;
        f.placed = FigureNumber(line, "placed") != 0;
        f.resting = FigureNumber(line, "resting") != 0;
        f.boss = FigureNumber(line, "boss") != 0;
        f.player = FigureNumber(line, "player") != 0;
        f.shows = FigureNumber(line, "shows") != 0;
        f.life = long(FigureNumber(line, "life"));
        f.x = FigureNumber(line, "x");
        f.y = FigureNumber(line, "y");
        f.feet = FigureNumber(line, "feet");
        f.head = FigureNumber(line, "head");
        f.ground = FigureNumber(line, "ground");
        f.ceiling = FigureNumber(line, "ceiling");
        for (int i = 0; i < 4; ++i) {
          f.box[i] = FigureNumber(line, "box", i);
          f.drawn[i] = FigureNumber(line, "drawn", i);
        }
        f.pixels = long(FigureNumber(line, "pixels"));
        f.inRock = long(FigureNumber(line, "inRock"));
        f.outside = long(FigureNumber(line, "outside"));
        r.figures.push_back(f);
        line.clear();
      }
      if (pclose(pipe) != 0) r.failure += command + " failed\n";
    }
    return r;
  }();
  return run;
}

// The member a report belongs to: its room's run, its type, animation and frame.
std::string SightMemberName(const Figure& f) {
  return f.room + " " + f.type + " " + f.animation + " " + std::to_string(f.frame);
}

std::string MemberOf(const Figure& f, uint32_t seed) {
  return sweep::Member(SightMemberName(f), seed) + (f.posed ? ", posed" : "") + ", update " +
         std::to_string(f.update) + (f.eid.empty() ? "" : ", eid \"" + f.eid + "\"") + ": " + f.line;
}

// A figure is what shows a picture of its sheet (not an event spot, a trigger or a controller).
bool IsFigure(const Figure& f) { return !f.sheet.empty() && !f.animation.empty(); }

// A shot ("am_"), a figure that flies through rock and out of the room by design and stands on
// nothing: it is drawn over its box and seen like any figure, and neither rests nor keeps out of
// rock.
bool IsShot(const Figure& f) { return f.animation.rfind("am_", 0) == 0; }

TEST(SampleRoomSight, TheSweepRanEveryRoom) {
  const SightRun& run = Sight();
  EXPECT_EQ(run.failure, "");
  if (!sweep::Only().empty()) GTEST_SKIP() << "one member replayed alone";
  std::set<std::string> rooms;
  size_t figures = 0;
  for (const Figure& f : run.figures) {
    rooms.insert(f.room);
    figures += IsFigure(f) ? 1 : 0;
  }
  size_t fights = 0, quotes = 0, beaten = 0;
  for (const std::string& room : rooms) fights += room.find("+Quote") != std::string::npos ? 1 : 0;
  // Quote's poses (animation and frame) drawn, by his own steps and put through them.
  std::set<std::pair<std::string, long>> quotePoses;
  // Frames past the first drawn by a figure's own steps, not posed: animations seen moving.
  std::set<std::pair<std::string, long>> laterFrames;
  for (const Figure& f : run.figures) {
    quotes += f.player && f.pixels > 0 ? 1 : 0;
    beaten += f.boss && f.life <= 0 && f.pixels > 0 && f.resting &&
                      f.animation.find("defeat") != std::string::npos ? 1 : 0;
    if (f.player && f.pixels > 0) quotePoses.insert({f.animation, f.frame});
    if (IsFigure(f) && !f.posed && f.frame > 0) laterFrames.insert({f.animation, f.frame});
  }
  // Every room with a figure in it has figures compared with their boxes.
  std::set<std::string> roomsWithFigures, roomsCompared;
  for (const Figure& f : run.figures) {
    if (!IsFigure(f)) continue;
    roomsWithFigures.insert(f.room);
    if (f.pixels > 0) roomsCompared.insert(f.room);
  }
  EXPECT_EQ(roomsCompared, roomsWithFigures);
  EXPECT_TRUE(roomsCompared.count("mechanism_room") && roomsCompared.count("mechanism_room+Quote"));
  EXPECT_GE(rooms.size() - fights, 15u);
  EXPECT_GE(fights, 14u);
  EXPECT_GT(figures, 100u);
  EXPECT_GT(quotes, 14u);
  EXPECT_GT(beaten, 0u);
  // His sheet's 39 animations of "mc_quote" (stand, walk, jump and back in every facing, swim,
  // lie, ...) of one to four frames each.
  EXPECT_GE(quotePoses.size(), 80u);
  EXPECT_TRUE(quotePoses.count({"mc_quote_move_r", 2}) && quotePoses.count({"mc_quote_jump_lu", 0}));
  // A bat's wings beat through their frames 0 to 2 in play (its sheet's frame 3 is posed).
  EXPECT_TRUE(laterFrames.count({"ls_bat_fly_l", 2}) || laterFrames.count({"ls_bat_fly_r", 2}));
  std::printf("sight sweep: seed %u, %zu frames a room alone and %zu in its fight, %zu rooms, %zu "
              "fights, %zu figure reports (Quote %zu times in %zu poses, a beaten boss %zu times)\n",
              run.seed, (run.samples - 1) * 60, (run.fightSamples - 1) * 60, rooms.size() - fights,
              fights, figures, quotes, quotePoses.size(), beaten);
}

// How far apart a picture and its box may lie, on one axis: one of the two spans lies within the
// other widened by this much on both sides. A figure's picture and the box it is hit and stands
// by are one thing to whoever plays: a flame drawn over its stand, a flower's head over its
// stalk reach up to 9 px past a box, and a whole tile (16 px) apart is a figure drawn beside
// the place where it is touched, not on it.
constexpr double kPictureToBox = 10.0;

// The pixels one span [a0, a1) needs the other [b0, b1) widened by so that one of them lies
// within the other.
double SpanApart(double a0, double a1, double b0, double b1) {
  const double bInA = std::max({a0 - b0, b1 - a1, 0.0});
  const double aInB = std::max({b0 - a0, a1 - b1, 0.0});
  return std::min(bInA, aInB);
}

// Where a figure's picture lies on its box, on one axis (0: across, 1: up and down): the centre
// of its drawn pixels less the centre of its box.
double PictureOffset(const Figure& f, int axis) {
  return (f.drawn[axis] + f.drawn[axis + 2]) / 2.0 - (f.box[axis] + f.box[axis + 2]) / 2.0;
}

// The animation a report shows, by its room's run and figure.
std::string AnimationOf(const Figure& f) { return f.room + " " + f.type + " " + f.animation; }

// How far one frame's picture may lie from where its animation's other frames lie on the box, on
// each axis: the frames of one animation are drawn on one spot (a walk's bob, a wing's beat and
// the half pixel of an odd size move a picture's centre by up to 1.5 px in the sample), and a
// frame drawn a tile (16 px) away from its fellows is drawn beside the figure.
constexpr double kFrameToFrames = 4.0;

// The middle of some numbers (the lower middle of an even count); 0 for none.
double Middle(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::nth_element(values.begin(), values.begin() + long(values.size() - 1) / 2, values.end());
  return values[(values.size() - 1) / 2];
}

// A member's picture lies where the rest of its animation lies: for an animation of several
// frames, the middle of this frame's offsets (PictureOffset) lies within kFrameToFrames of the
// middle of the other frames' on each axis. An animation of one frame has no fellows: its
// picture's centre lies across within its box (the sample's single frames are drawn over their
// boxes' middles, within 1 px; one drawn 16 px aside from a box narrower than 32 px is beside
// it). `frames`: the animation's frames and their offsets. False when one fails (each told).
bool DrawnAsItsOtherFrames(const std::vector<const Figure*>& of,
                           const std::map<long, std::array<double, 2>>& frames, uint32_t seed) {
  const Figure& first = *of.front();
  const auto own = frames.find(first.frame);
  if (own == frames.end()) return true;  // drew no pixel: nothing to place
  if (frames.size() == 1) {
    for (const Figure* f : of) {
      if (f->pixels == 0) continue;
      const double centre = (f->drawn[0] + f->drawn[2]) / 2.0;
      if (centre >= f->box[0] && centre <= f->box[2]) continue;
      ADD_FAILURE() << "its picture's centre lies " << PictureOffset(*f, 0)
                    << " px across from its box's, outside the box: " << MemberOf(*f, seed);
      return false;
    }
    return true;
  }
  bool good = true;
  for (int axis = 0; axis < 2; ++axis) {
    std::vector<double> others;
    for (const auto& [frame, offset] : frames) {
      if (frame != first.frame) others.push_back(offset[size_t(axis)]);
    }
    const double apart = own->second[size_t(axis)] - Middle(others);
    if (std::abs(apart) <= kFrameToFrames) continue;
    ADD_FAILURE() << "its picture lies " << apart << " px " << (axis == 0 ? "across" : "up and down")
                  << " from where its animation's other frames lie on the box: "
                  << MemberOf(first, seed);
    good = false;
  }
  return good;
}

// The checked-in places of the one-frame animations' pictures (tests/draw/data/sight_places.txt):
// a frame with no fellows to be held against is held against where the sample draws it on its
// box, so that a picture moved in its sheet any way is seen, whatever its box. One line a
// figure's type, animation and frame (tab apart), with the centre of its drawn pixels less the
// centre of its box, across and up and down (the middle over the rooms it is drawn in). With
// TAZZO_UPDATE_SIGHT set in the environment the places seen replace theirs in the file (the rest
// stay); look at the difference before committing it.
using SightPlaces = std::map<std::string, std::array<double, 2>>;

std::string SightPlaceKey(const Figure& f) {
  return f.type + "\t" + f.animation + "\t" + std::to_string(f.frame);
}

fs::path SightPlacesFile() {
  const char* pictures = std::getenv("TAZZO_PICTURES_DIR");
  return fs::path(pictures != nullptr ? pictures : ".") / "sight_places.txt";
}

SightPlaces ReadSightPlaces() {
  SightPlaces places;
  std::ifstream in(SightPlacesFile());
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t third = line.find('\t', line.find('\t', line.find('\t') + 1) + 1);
    if (third == std::string::npos) continue;
    char* end = nullptr;
    const double across = std::strtod(line.c_str() + third + 1, &end);
    places[line.substr(0, third)] = {across, std::strtod(end, nullptr)};
  }
  return places;
}

void WriteSightPlaces(const SightPlaces& places) {
  std::ofstream out(SightPlacesFile());
  out << "# Where the sample draws each one-frame animation's picture on its figure's box: type,\n"
         "# animation, frame, and the centre of the drawn pixels less the centre of the box, across\n"
         "# and up and down (px). Written by sample_rooms_snap_test with TAZZO_UPDATE_SIGHT=1.\n";
  for (const auto& [key, offset] : places) {
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "\t%.1f\t%.1f\n", offset[0], offset[1]);
    out << key << numbers;
  }
}

// How far a one-frame animation's picture may lie from its checked-in place, on each axis: the
// same figure stands on other ground or under another tint in another room by a pixel or so, and
// a picture moved a tile (16 px) in its sheet is drawn beside where it was.
constexpr double kFrameToPlace = 4.0;

// True when the sweep runs at its CI seed and count, those the checked-in places were taken at:
// at another seed or count (the sanitizer build's among them) an animation may show one frame
// only where the CI run shows several, and has no checked-in place.
bool AtThePlacesSettings() {
  return std::getenv("TAZZO_SWEEP_SEED") == nullptr && std::getenv("TAZZO_SWEEP_COUNT") == nullptr &&
         !sweep::SanitizerBuild();
}

// A member of a one-frame animation lies where the sample draws it: `place`, the middle of its
// reports' offsets, within kFrameToPlace of the checked-in one. One with no checked-in place
// fails at the places' settings (a figure new to the sample: look at it, then update the file)
// and is told, not held, at others. False when it fails (told).
bool DrawnAtItsPlace(const Figure& f, const std::array<double, 2>& place, const SightPlaces& places,
                     uint32_t seed) {
  const auto found = places.find(SightPlaceKey(f));
  if (found == places.end()) {
    if (!AtThePlacesSettings()) {
      std::printf("  not held against a checked-in place (none for it): %s\n",
                  SightMemberName(f).c_str());
      return true;
    }
    ADD_FAILURE() << "a one-frame animation with no checked-in place in " << SightPlacesFile()
                  << " (look at it drawn, then run with TAZZO_UPDATE_SIGHT=1): "
                  << MemberOf(f, seed);
    return false;
  }
  bool good = true;
  for (int axis = 0; axis < 2; ++axis) {
    const double apart = place[size_t(axis)] - found->second[size_t(axis)];
    if (std::abs(apart) <= kFrameToPlace) continue;
    ADD_FAILURE() << "its picture lies " << apart << " px "
                  << (axis == 0 ? "across" : "up and down")
                  << " from where the sample draws it on its box: " << MemberOf(f, seed);
    good = false;
  }
  return good;
}

// The invariants of one report of a figure; false when one fails (each failure told).
bool FigureStandsWhereItIsDrawn(const Figure& f, uint32_t seed) {
  bool good = true;
  const auto expect = [&good](bool holds) {
    good = good && holds;
    return holds;
  };
  // Seen: one that asks to be drawn (its frame gives a sprite under a tint that is not clear, or
  // it has pen geometry) draws pixels in the frame centred on it. One that shows nothing by its
  // own state (an empty frame, its animation layers hidden, a clear tint) is meant to be unseen.
  if (f.shows) {
    EXPECT_TRUE(expect(f.pixels > 0)) << "drawn nowhere near itself: " << MemberOf(f, seed);
  }
  if (f.pixels == 0) return good;
  // Drawn over its box, sideways as well as up and down: its drawn pixels' extent and its hit box
  // lie one around the other within kPictureToBox pixels on each axis.
  const double sideways = SpanApart(f.drawn[0], f.drawn[2], f.box[0], f.box[2]);
  const double upright = SpanApart(f.drawn[1], f.drawn[3], f.box[1], f.box[3]);
  EXPECT_TRUE(expect(sideways <= kPictureToBox))
      << "drawn " << sideways << " px beside its box: " << MemberOf(f, seed);
  EXPECT_TRUE(expect(upright <= kPictureToBox))
      << "drawn " << upright << " px above or below its box: " << MemberOf(f, seed);
  // A beaten boss lying in its beaten pose is drawn across the whole width of its box (its
  // picture's sides within 3 pixels of the box's): whoever stands by its box stands by its
  // picture, not inside it.
  if (f.boss && f.life <= 0 && f.resting && f.animation.find("defeat") != std::string::npos) {
    EXPECT_TRUE(expect(std::abs(f.drawn[0] - f.box[0]) <= 3.0))
        << "its picture's left side apart from its box's: " << MemberOf(f, seed);
    EXPECT_TRUE(expect(std::abs(f.drawn[2] - f.box[2]) <= 3.0))
        << "its picture's right side apart from its box's: " << MemberOf(f, seed);
  }
  if (IsShot(f)) return good;
  // Each placed figure shows enough of itself to be seen: at least 40 drawn pixels (a 6 x 7
  // patch), not a mark of a few pixels. Glows are small by design.
  if (f.placed && f.animation.find("light") == std::string::npos) {
    EXPECT_TRUE(expect(f.pixels >= 40)) << "too little of it is drawn: " << MemberOf(f, seed);
  }
  // A figure that stands is drawn with its feet on what it stands on: one resting on rock (its
  // last collision pass stopped it from below, the surface 0 to 8 pixels under its feet) has its
  // lowest drawn row within 7 pixels of that surface. A part whose hit box lies wholly above its
  // position's cell stands by that cell (its picture within 10 pixels of the ground under the
  // cell), and one whose box lies wholly below it hangs by it: the picture reaches down to the
  // ground under the cell, or up to the cell's top.
  // (A figure whose box has just shrunk, a form changed, keeps the flag of the pass made with its
  // former box: it rests on that rock only while its box's bottom is 0 to 8 pixels above it.)
  const bool onGround = f.ground != kNoSurface && f.ground - f.feet >= -3 && f.ground - f.feet <= 8;
  const bool boxOnGround = f.ground - f.box[3] >= -3 && f.ground - f.box[3] <= 8;
  const bool standsByCell = f.box[3] < f.y - 8, hangsByCell = f.box[1] > f.y + 8;
  if (onGround && ((f.resting && boxOnGround) || standsByCell)) {
    EXPECT_TRUE(expect(std::abs(f.drawn[3] - f.ground) <= (f.resting ? 7.0 : 10.0)))
        << "drawn apart from its ground: " << MemberOf(f, seed);
  }
  if (hangsByCell) {
    EXPECT_TRUE(expect(std::abs(f.drawn[1] - (f.y - 8)) <= 7.0))
        << "drawn apart from where it hangs: " << MemberOf(f, seed);
  }
  // Not drawn inside rock or outside its room: at most half of its drawn pixels lie on rock, and
  // at most a quarter outside the room's rectangle. A night spirit materialises 240 px above or
  // below where it waits, in a room lower than that into its rock or past its edge, and floats
  // out of it as it follows its target: there for its first updates by its kind.
  if (f.type == "BF_enemy_nightspirit") return good;
  EXPECT_TRUE(expect(f.inRock * 2 <= f.pixels)) << "drawn inside rock: " << MemberOf(f, seed);
  EXPECT_TRUE(expect(f.outside * 4 <= f.pixels)) << "drawn outside its room: " << MemberOf(f, seed);
  return good;
}

// Every frame of every animation of every figure, each time it was measured, holds every
// invariant of FigureStandsWhereItIsDrawn. A member that shows nothing by its own state in every
// report of it (an empty frame, hidden layers, a clear tint) is skipped, named.
TEST(SampleRoomSight, EachFrameOfEachFigureIsDrawnWhereItStands) {
  const SightRun& run = Sight();
  EXPECT_EQ(run.failure, "");
  std::map<std::string, std::vector<const Figure*>> members;
  std::vector<std::string> order;
  for (const Figure& f : run.figures) {
    if (!IsFigure(f)) continue;
    auto [it, fresh] = members.emplace(SightMemberName(f), std::vector<const Figure*>{});
    if (fresh) order.push_back(it->first);
    it->second.push_back(&f);
  }
  // Each animation's frames (by room, type and animation), with where each frame's picture lies
  // on its box: the middle of its reports' offsets, across and up and down.
  std::map<std::string, std::map<long, std::array<double, 2>>> animations;
  for (const std::string& name : order) {
    std::vector<double> across, upright;
    for (const Figure* f : members.at(name)) {
      if (f->pixels == 0) continue;
      across.push_back(PictureOffset(*f, 0));
      upright.push_back(PictureOffset(*f, 1));
    }
    const Figure& f = *members.at(name).front();
    if (!across.empty()) animations[AnimationOf(f)][f.frame] = {Middle(across), Middle(upright)};
  }
  // The one-frame animations' places: checked in, and (TAZZO_UPDATE_SIGHT) as drawn now.
  SightPlaces places = ReadSightPlaces();
  std::map<std::string, std::vector<std::array<double, 2>>> seenPlaces;
  for (const std::string& name : order) {
    const Figure& f = *members.at(name).front();
    const auto frames = animations.find(AnimationOf(f));
    if (frames != animations.end() && frames->second.size() == 1 && frames->second.count(f.frame)) {
      seenPlaces[SightPlaceKey(f)].push_back(frames->second.at(f.frame));
    }
  }
  // Written only from a whole run at the places' settings, so that it holds what CI checks.
  if (std::getenv("TAZZO_UPDATE_SIGHT") != nullptr) {
    ASSERT_TRUE(AtThePlacesSettings() && sweep::Only().empty())
        << "TAZZO_UPDATE_SIGHT takes the whole sweep at its CI seed and count";
    for (const auto& [key, seen] : seenPlaces) {
      std::vector<double> across, upright;
      for (const auto& offset : seen) {
        across.push_back(offset[0]);
        upright.push_back(offset[1]);
      }
      places[key] = {Middle(across), Middle(upright)};
    }
    WriteSightPlaces(places);
  }
  sweep::Run sweepRun("SampleRoomSight");
  size_t reports = 0;
  for (const std::string& name : order) {
    if (!sweepRun.Take(name)) continue;
    const std::vector<const Figure*>& of = members.at(name);
    const bool seen = std::any_of(of.begin(), of.end(),
                                  [](const Figure* f) { return f->shows || f->pixels > 0; });
    if (!seen) {
      sweepRun.Skip(name, "shows nothing by its own state");
      continue;
    }
    bool good = true;
    for (const Figure* f : of) good = FigureStandsWhereItIsDrawn(*f, run.seed) && good;
    const auto& frames = animations.at(AnimationOf(*of.front()));
    good = DrawnAsItsOtherFrames(of, frames, run.seed) && good;
    if (frames.size() == 1 && frames.count(of.front()->frame)) {
      good = DrawnAtItsPlace(*of.front(), frames.at(of.front()->frame), places, run.seed) && good;
    }
    reports += of.size();
    if (!good) sweepRun.Failed(name);
  }
  std::printf("sight sweep: %zu reports of %zu members\n", reports, sweepRun.Checked());
}

}  // namespace
