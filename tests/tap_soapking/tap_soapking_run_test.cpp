// The real program on the sample data, headless, with scripted keys and its JSON trace: the hall's
// door at column 22 leads to the Tap's arena, whose arrival drops the Tap in and starts its fight;
// the arena's door at column 43 leads to the SoapKing's hall, whose arrival walks him in, binds
// the boss bar and starts his fight; F2 pictures of the arena show the Tap's figure in its box
// through its fight and beaten; beaten on his floating floor and given "defeated" as he falls,
// the SoapKing lies on the floor.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/image/image.h"
#include "tests/room_run.h"

namespace {

using Update = program_run::TraceUpdate;

class TapSoapKingRun : public program_run::RoomRunFixture<> {};

// The arena's walls are its columns 0 and 45: the Tap's box (16 px each side of its x) stays
// within columns 1 to 44, x 16 to 720, in every update from `from` to `to` (its x in [32, 704]).
// Above the map's top (its box's top, y - 32, below 0) it is only where its attacks take it out
// of sight, at the sample's difficulty 0 with halved speeds: the scissors rain (the rise at 2 px
// an update from y 30 to -18, 25 updates; the rain's 1 + 30 + 20 * 7 + 50; the drop at 3 px from
// -16 until y 32, 16: about 262) and the rock rain (the leave at 2 px from y 30 to -2, 17; the
// rain's 1 + 480; the ride down on the press at 2 px from its y -32 until its y 120, the Tap's
// top at 0, 76: about 574); so in the first three attacks at most 850 updates. The number above.
size_t CheckTheTapsBox(const std::vector<program_run::TraceUpdate>& u, size_t from, size_t to) {
  size_t above = 0;
  for (size_t t = from; t < to && t < u.size(); ++t) {
    const double x = u[t].EntityNumber("Tap", "x"), y = u[t].EntityNumber("Tap", "y");
    EXPECT_GE(x - 16.0, 16.0) << "update " << t << " y " << y;
    EXPECT_LE(x + 16.0, 720.0) << "update " << t << " y " << y;
    EXPECT_LE(y + 8.0, 256.0) << "update " << t << ": below the floor";
    above += y - 32.0 < 0.0 ? 1 : 0;
  }
  EXPECT_LE(above, 850u) << "out of sight above the map";
  return above;
}

// The rooms with the striker plug-in of tap_striker_plugin.cpp among their data.
class TapStrikerRun : public TapSoapKingRun {
 protected:
  void SetUp() override {
    const char* extra = std::getenv("TAP_STRIKER_DATA");
    ASSERT_NE(extra, nullptr);
    extraData_ = extra;
    TapSoapKingRun::SetUp();
  }
};

// The arena with the striker of tap_striker_plugin.cpp (placed after the Tap, it beats the Tap
// 2700 updates after the arena's arrival), F2 pictures going to the folder "shots".
class TapPicturesRun : public TapStrikerRun {
 protected:
  void SetUp() override {
    TapStrikerRun::SetUp();
    if (HasFatalFailure()) return;
    std::filesystem::create_directories(dir_ / "shots");
    environment_ = "TAZZO_PLAYER_LIFE=50 XDG_PICTURES_DIR='" + (dir_ / "shots").string() + "'";
  }
  // The pictures in the order they were taken (their names are the local time to the
  // millisecond, every field zero-padded, so they sort as taken).
  std::vector<std::filesystem::path> Shots() const {
    std::vector<std::pair<std::string, std::filesystem::path>> shots;
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / "shots")) {
      shots.emplace_back(entry.path().stem().string(), entry.path());
    }
    std::sort(shots.begin(), shots.end());
    std::vector<std::filesystem::path> paths;
    for (auto& shot : shots) paths.push_back(shot.second);
    return paths;
  }
};

// Keys (scancodes): down 81 (examine).
// Quote examines the hall's door at column 22: the arena comes, Quote on tile (2, 15) (x 40,
// y 248). The Tap, placed at (30, 3) (x 488, y 56), is dropped in: it falls to the floor (its
// y 256 - 8 = 248) and lands with "BF_026_quake"; the bar shows its life (one line of its 400)
// from the arrival on; after "fight" its first attack, the paper slap, sends a wind shield
// ("BF_106"). Nobody hits it: its life stays 400. No message box comes.
TEST_F(TapSoapKingRun, TheHallDoorLeadsToTheTapWhichDropsInAndAttacks) {
  RunFrom("hall", 22, 9,
          "clock updates\n"
          "25 down 81\n28 up 81\n"
          "400 quit\n");
  ASSERT_EQ(exitCode_, 0) << output_;
  ASSERT_GT(updates_.size(), 390u) << output_;
  EXPECT_EQ(output_.find("资源错误"), std::string::npos) << output_;
  const std::vector<Update>& u = updates_;
  const size_t entered = FirstOn("tap_room");
  ASSERT_LT(entered, 60u) << "the door never led to the Tap's arena";
  EXPECT_EQ(u[entered].PlayerX(), 40.0);
  EXPECT_EQ(u[entered].PlayerY(), 248.0);
  ASSERT_TRUE(u[entered].Has("Tap")) << u[entered].line;
  EXPECT_EQ(u[entered].EntityNumber("Tap", "x"), 488.0);
  EXPECT_EQ(u[entered].EntityNumber("Tap", "maxLife"), 400.0);

  size_t bound = entered;
  while (bound < u.size() && u[bound].BossTarget() != "Tap") ++bound;
  ASSERT_LT(bound, entered + 5);
  EXPECT_EQ(u[bound].BossLine(), 400.0);

  size_t landed = entered;
  while (landed < u.size() && !u[landed].Sounded("BF_026_quake")) ++landed;
  ASSERT_LT(landed, u.size()) << "the Tap never landed";
  EXPECT_EQ(u[landed].EntityNumber("Tap", "y"), 248.0);
  EXPECT_LT(u[entered + 10].EntityNumber("Tap", "y"), 100.0);
  size_t attacked = landed;
  while (attacked < u.size() && !u[attacked].Sounded("BF_106")) ++attacked;
  EXPECT_LT(attacked, u.size()) << "no attack after the landing";
  for (size_t t = entered; t < u.size(); ++t) {
    ASSERT_EQ(u[t].EntityNumber("Tap", "life"), 400.0) << u[t].line;
  }
}

// Quote stays in the middle of the arena or walks on to its right corner (right, scancode 79,
// held) while the Tap plays its first three attacks, paper, scissors and rock (to update 3300;
// the chain bat may drag him about): the Tap's box stays within the arena's columns and it is
// out of sight above the map only in its rains (CheckTheTapsBox).
TEST_F(TapSoapKingRun, WhereverQuoteStandsTheTapsBoxStaysInTheArena) {
  const struct {
    const char* where;
    int walkUpdates;  // right held from update 40 on for this many updates
  } cases[] = {{"middle", 150}, {"right corner", 3000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    updates_.clear();
    environment_ = "TAZZO_PLAYER_LIFE=50";
    RunFrom("hall", 22, 9,
            "clock updates\n25 down 81\n28 up 81\n40 down 79\n" +
                std::to_string(40 + c.walkUpdates) + " up 79\n3360 quit\n");
    ASSERT_EQ(exitCode_, 0) << output_;
    ASSERT_GT(updates_.size(), 3350u) << output_;
    const size_t entered = FirstOn("tap_room");
    ASSERT_LT(entered, 60u);
    CheckTheTapsBox(updates_, entered, 3350);
  }
}

// Quote examines the arena's door at column 43: the SoapKing's hall comes. The king, placed at
// (46, 19) (x 744, y 312), walks in at 1 px a frame to the left; the bar is bound to him (one line
// of his 500); then the fight builds its first wall: 16 magic floor pieces, 8 frames apart, each
// appearing with "BF_012_block_destroy".
TEST_F(TapSoapKingRun, TheArenaDoorLeadsToTheSoapKingWhoWalksInAndBuildsHisWall) {
  RunFrom("tap_room", 43, 15,
          "clock updates\n"
          "25 down 81\n28 up 81\n"
          "400 quit\n");
  ASSERT_EQ(exitCode_, 0) << output_;
  ASSERT_GT(updates_.size(), 390u) << output_;
  EXPECT_EQ(output_.find("资源错误"), std::string::npos) << output_;
  const std::vector<Update>& u = updates_;
  const size_t entered = FirstOn("soapking_room");
  ASSERT_LT(entered, 80u) << "the door never led to the SoapKing's hall";
  ASSERT_TRUE(u[entered].Has("King")) << u[entered].line;
  EXPECT_EQ(u[entered].EntityNumber("King", "maxLife"), 500.0);

  // Walking in: 1 px to the left a frame, for a while.
  size_t walking = entered;
  while (walking + 1 < u.size() && u[walking + 1].EntityNumber("King", "x") ==
                                        u[walking].EntityNumber("King", "x")) {
    ++walking;
  }
  ASSERT_LT(walking + 41, u.size());
  for (size_t t = walking; t < walking + 40; ++t) {
    ASSERT_EQ(u[t + 1].EntityNumber("King", "x"), u[t].EntityNumber("King", "x") - 1.0)
        << u[t + 1].line;
  }

  size_t bound = entered;
  while (bound < u.size() && u[bound].BossTarget() != "King") ++bound;
  ASSERT_LT(bound, u.size()) << "the bar was never bound";
  EXPECT_EQ(u[bound].BossLine(), 500.0);

  std::vector<size_t> appeared;
  size_t pieces = 0;
  for (size_t t = bound; t < u.size(); ++t) {
    const size_t now = u[t].Count("BF_boss_soapking_magicfloor");
    if (now > pieces) {
      appeared.push_back(t);
      EXPECT_TRUE(u[t].Sounded("BF_012_block_destroy")) << u[t].line;
    }
    pieces = now;
  }
  ASSERT_GE(appeared.size(), 16u);
  for (size_t i = 1; i < 16; ++i) EXPECT_EQ(appeared[i] - appeared[i - 1], 8u) << i;
}

// The Tap's figure: its sheet draws every pose, beaten too, at its hit box's size (32 x 40: from
// 16 left to 16 right of its position, from 32 above to 8 below), a light steel body with a
// lighter handle, dark outlines. Quote enters the arena and stands at its left end (kept alive
// by TAZZO_PLAYER_LIFE) while the Tap plays its first three attacks, paper, scissors and rock
// (every pose of its sheet), and an F2 picture is taken every 5 updates; the striker beats it,
// Z closes the box that says so, and more pictures show it beaten. In every picture where the
// Tap's box lies within the map, the box holds at least 150 lit pixels (luminance 110 or more:
// its body alone fills 8 x 7 of its 16 x 16 design cells, 2 x 2.5 pixels each, 280 pixels of
// luminance 163; the room's dark ground and walls stay below 110, and the lights that pass over
// the Tap, its flash and its light tail, only brighten it). The camera is not in the trace: it
// shows columns 0 to 39 of the 46 at some x from 0 to 96 (it follows Quote, and the chain bat
// drags him right: it aims at most 128 px beside his x less 320, eased) and centres the 18 rows in
// the window's 22.5 (the map's y 0 at the window's y 36); quakes shake it by a few pixels. So
// the box is looked for at every such place, in the pictures where it is in the window at all of
// them; it is out of the window only beside it or above the map in a rain (its box in every
// update: CheckTheTapsBox).
TEST_F(TapPicturesRun, EveryPictureShowsTheTapsFigureInItsBoxBeatenToo) {
  // The striker beats the Tap 3300 updates after the arena's first (tests/tap_soapking/
  // CMakeLists.txt), when its first three attacks have been played (the rock attack's press comes
  // down about 200 updates before); beaten, it falls to the floor. The box that says so waits
  // for Z.
  constexpr int kClosed = 3600, kEnd = 3800;
  std::string keys = "clock updates\n25 down 81\n28 up 81\n";
  keys += std::to_string(kClosed - 40) + " down 29\n" + std::to_string(kClosed - 37) + " up 29\n";
  keys += std::to_string(kClosed - 25) + " down 29\n" + std::to_string(kClosed - 22) + " up 29\n";
  std::vector<int> shotUpdates;
  for (int t = 60; t <= kEnd; t += 5) {
    if (t >= kClosed - 50 && t < kClosed) continue;  // Z closes the box
    shotUpdates.push_back(t);
    keys += std::to_string(t) + " down 59\n" + std::to_string(t + 1) + " up 59\n";
  }
  keys += std::to_string(kEnd + 10) + " quit\n";
  RunFrom("hall", 22, 9, keys);
  ASSERT_EQ(exitCode_, 0) << output_;
  ASSERT_GT(updates_.size(), size_t(kEnd)) << output_;
  const std::vector<Update>& u = updates_;
  const std::vector<std::filesystem::path> shots = Shots();
  ASSERT_EQ(shots.size(), shotUpdates.size()) << output_;
  const size_t entered = FirstOn("tap_room");
  ASSERT_LT(entered, 60u);
  size_t beaten = u.size();
  for (size_t t = entered; t < u.size(); ++t) {
    if (u[t].EntityNumber("Tap", "life") == 0.0) {
      beaten = t;
      break;
    }
  }
  ASSERT_LT(beaten, size_t(kClosed - 150)) << "the striker never beat the Tap";
  EXPECT_GT(beaten, 3300u);
  CheckTheTapsBox(u, entered, beaten);

  int checked = 0, checkedBeaten = 0;
  for (size_t i = 0; i < shots.size(); ++i) {
    const size_t t = size_t(shotUpdates[i]);
    if (t < entered + 10) continue;  // the arena fades in
    if (t > beaten && t < size_t(kClosed)) continue;  // the box saying so covers the floor
    const double x = u[t].EntityNumber("Tap", "x"), y = u[t].EntityNumber("Tap", "y");
    ASSERT_FALSE(std::isnan(x)) << u[t].line;
    const int left = int(std::floor(x)) - 16, top = int(std::floor(y)) - 32 + 36;
    const double quote = u[t].PlayerX();
    const int cameraLow = std::clamp(int(quote) - 320 - 128, 0, 96);
    const int cameraHigh = std::clamp(int(quote) - 320 + 128, 0, 96);
    // Out of the window beside it (the window shows 640 of the map's 736 px), or out of sight
    // above the map in a rain (CheckTheTapsBox bounds those updates).
    if (left - cameraHigh < 0 || left + 32 - cameraLow > 640 || top < 36) continue;
    std::ifstream in(shots[i], std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    image::DecodedImage picture;
    std::string error;
    ASSERT_TRUE(image::DecodePicture(bytes.data(), bytes.size(), &picture, &error)) << error;
    ASSERT_EQ(picture.width, 640);
    auto lit = [&picture](int px, int py) {
      if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) return false;
      const uint8_t* p = &picture.pixels[(size_t(py) * size_t(picture.width) + size_t(px)) * 4];
      return (p[0] * 30 + p[1] * 59 + p[2] * 11) / 100 >= 110;
    };
    int best = 0;
    for (int cameraX = cameraLow - 4; cameraX <= cameraHigh + 4; ++cameraX) {
      for (int shake = -4; shake <= 4; ++shake) {
        int n = 0;
        for (int py = top + shake; py < top + shake + 40; ++py)
          for (int px = left - cameraX; px < left - cameraX + 32; ++px) n += lit(px, py) ? 1 : 0;
        best = std::max(best, n);
      }
    }
    EXPECT_GE(best, 150) << "update " << t << ": the Tap at (" << x << ", " << y << ")"
                         << (t > beaten ? ", beaten" : "") << " in " << shots[i].filename();
    ++checked;
    checkedBeaten += t > beaten ? 1 : 0;
  }
  EXPECT_GT(checked, 400);
  EXPECT_GE(checkedBeaten, 25);
}

// The SoapKing's hall with the striker of tap_striker_plugin.cpp (placed after the king, it beats
// him 900 updates after the hall's first, while his floating floor carries him high above the
// floor), and the room's script giving him "defeated" first thing in his death event.
class SoapKingStrikerRun : public TapStrikerRun {
 protected:
  void SetUp() override {
    TapStrikerRun::SetUp();
    if (HasFatalFailure()) return;
    const std::filesystem::path script = dir_ / "data" / "map" / "soapking_room.lua";
    std::ifstream in(std::filesystem::canonical(script));
    std::stringstream text;
    text << in.rdbuf();
    std::string lua = text.str();
    const std::string head = "function King()\n";
    const size_t at = lua.find(head);
    ASSERT_NE(at, std::string::npos);
    lua.insert(at + head.size(), "  ANP(\"King\", \"defeated\", 0)\n");
    std::filesystem::remove(script);
    std::ofstream(script) << lua;
    environment_ = "TAZZO_PLAYER_LIFE=50";  // Quote outlives the king's fight
  }
};

// Beaten on his floating floor, the king falls (state 100); the death event's "defeated" comes
// while he is still high in the air, and in that pose too he falls on (the state-100 gravity,
// 0.0625 an update up to 2.998) and lies on the floor: rows 20 and 21 are the floor (top y 320),
// his box reaches 8 px below his position, so he lies at y 312, where he stood when he walked in,
// and at the x where he was given the pose. A fall of 200 px takes under 120 updates.
TEST_F(SoapKingStrikerRun, TheBeatenKingGivenDefeatedInTheAirLiesOnTheFloor) {
  RunFrom("tap_room", 43, 15,
          "clock updates\n"
          "25 down 81\n28 up 81\n"
          "1500 quit\n");
  ASSERT_EQ(exitCode_, 0) << output_;
  ASSERT_GT(updates_.size(), 1490u) << output_;
  const std::vector<Update>& u = updates_;
  const size_t entered = FirstOn("soapking_room");
  ASSERT_LT(entered, 80u);
  EXPECT_EQ(u[entered].EntityNumber("King", "y"), 312.0);
  size_t beaten = entered;
  while (beaten < u.size() && u[beaten].EntityNumber("King", "life") != 0.0) ++beaten;
  ASSERT_LT(beaten + 300, u.size()) << "the striker never beat the king";
  size_t posed = beaten;
  while (posed < u.size() && u[posed].line.find("\"running\": \"King\"") == std::string::npos) {
    ++posed;
  }
  ASSERT_LT(posed, beaten + 10) << "the death event never ran";
  const double x = u[posed].EntityNumber("King", "x");
  EXPECT_LT(u[posed].EntityNumber("King", "y"), 312.0 - 100.0) << "not in the air";
  for (size_t t = posed + 120; t < u.size(); ++t) {
    ASSERT_EQ(u[t].EntityNumber("King", "y"), 312.0) << "update " << t;
    ASSERT_EQ(u[t].EntityNumber("King", "x"), x) << "update " << t;
  }
}

}  // namespace
