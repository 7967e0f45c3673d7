// The real program on the sample data, headless, with scripted keys and its JSON trace: the hall
// behind the party room's right-end door, and behind the hall's door the red demon's room, whose
// arrival binds the boss bar to the demon and starts its fight; and doors whose room does not
// load, which leave the room they are in as it was. Then every file a start reads (a door, a new
// game, a continue, the pause menu, a map test), damaged in turn.
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <random>
#include <regex>
#include <map>
#include <array>
#include <algorithm>
#include <set>
#include <vector>

#include "engine/resource/entity_dll.h"
#include "engine/resource/packed_data.h"
#include "engine/world/tile_attributes.h"
#include "engine/resource/save_file.h"
#include "tests/doors.h"
#include "tests/room_run.h"
#include "tests/sweep.h"
#include "entity/framework/entity.h"

namespace {

using Update = program_run::TraceUpdate;

// After a door to the red demon's room that is refused (Quote examined it on the hall's tile
// (6, 9): x 104, y 152), from update 30 on the game is in the hall with Quote where he stood,
// alive, and no "Died" event was queued.
void ExpectQuoteStayedAtTheDoorAlive(const std::string& trace, const std::vector<Update>& u) {
  EXPECT_EQ(trace.find("\"event\": \"Died\""), std::string::npos) << "Quote died";
  for (size_t t = 30; t < u.size(); ++t) {
    ASSERT_TRUE(u[t].OnMap("hall")) << u[t].line;
    ASSERT_EQ(u[t].PlayerX(), 16.0 * 6 + 8) << u[t].line;
    ASSERT_EQ(u[t].PlayerY(), 16.0 * 9 + 8) << u[t].line;
    ASSERT_GT(u[t].PlayerLife(), 0.0) << u[t].line;
  }
}

class DemonRoomRun : public program_run::RoomRunFixture<> {};

namespace fs = std::filesystem;

// A room with one of its files changed: `file` of the sample's "data/map", read whole
// and given to `change`, is written into an extra data folder that the run reads over the sample.
class ChangedRoomRun : public program_run::RoomRunFixture<> {
 protected:
  ChangedRoomRun(const char* file, std::string (*change)(const std::string&))
      : file_(file), change_(change) {}
  void SetUp() override {
    const char* runDir = std::getenv("TAZZO_RUN_DIR");
    ASSERT_NE(runDir, nullptr);
    extra_ = fs::temp_directory_path() /
             ("tazzo_room_" + std::string(file_) + "_" + std::to_string(::getpid()));
    fs::remove_all(extra_);
    fs::create_directories(extra_ / "map");
    std::ifstream in(fs::path(runDir) / "data" / "map" / file_, std::ios::binary);
    ASSERT_TRUE(in);
    std::stringstream whole;
    whole << in.rdbuf();
    ASSERT_GT(whole.str().size(), 16u);
    std::ofstream(extra_ / "map" / file_, std::ios::binary) << change_(whole.str());
    extraData_ = extra_;
    RoomRunFixture::SetUp();
  }
  void TearDown() override {
    RoomRunFixture::TearDown();
    fs::remove_all(extra_);
  }
  // Keys: X (27, shoot) down for 4 updates every 12 updates from `from` to before `until`.
  static std::string ShotKeys(int from, int until) {
    std::string keys;
    for (int t = from; t < until; t += 12) {
      keys += std::to_string(t) + " down 27\n" + std::to_string(t + 4) + " up 27\n";
    }
    return keys;
  }
  // A run from tile (column, row) of `map` with `keys` (after "clock updates") and "quit" at
  // update `quit`: it ends normally with its updates traced, and the loader's box names the
  // changed map file.
  void RunPastTheBox(const std::string& map, int column, int row, const std::string& keys,
                     size_t quit) {
    RunFrom(map, column, row, "clock updates\n" + keys + std::to_string(quit) + " quit\n");
    ASSERT_EQ(exitCode_, 0) << output_;
    ASSERT_GT(updates_.size(), quit - 10) << output_;
    const std::string box =
        "[载入资源错误] 地图文件./data/map/" + std::string(file_) + "无法载入或丢失";
    ASSERT_NE(output_.find(box), std::string::npos) << output_;
  }
  // The update in which `event` was first queued (npos when never).
  size_t QueuedAt(const std::string& event) const {
    const size_t at = trace_.find("\"event\": \"" + event + "\", \"trigger\": ");
    if (at == std::string::npos) return std::string::npos;
    return size_t(program_run::NumberAfter(trace_, "{\"n\": ", trace_.rfind("{\"n\": ", at)));
  }
  const char* file_;
  std::string (*change_)(const std::string&);
  fs::path extra_;
};

// A damaged packed map: its first half.
std::string CutInHalf(const std::string& packed) { return packed.substr(0, packed.size() / 2); }

// The room as the sample has it, with a shortcut to the win: the room's own script, its arrival
// event followed by a wait of 60 updates and KIL of the demon, whose death then raises the room's
// own "Demon" event. Everything else (the shooters, their shots, the win's event) is the sample's.
class DemonRoomWonRun : public ChangedRoomRun {
 protected:
  DemonRoomWonRun()
      : ChangedRoomRun("demon_room.lua", [](const std::string& script) {
          return script +
                 "\nlocal sampleArrive = Arrive\n"
                 "function Arrive()\n  sampleArrive()\n  WAI(60)\n"
                 "  KIL(\"BF_boss_reddemon\")\nend\n";
        }) {}
};

// The red demon's room damaged: its packed map cut to its first half.
class DamagedDemonRoomRun : public ChangedRoomRun {
 protected:
  DamagedDemonRoomRun() : ChangedRoomRun("demon_room.pxm", CutInHalf) {}
};

// Keys (scancodes): right 79, left 80, down 81 (examine).
// Quote examines the hall's door at column 6: the demon's room comes, Quote on tile (2, 15)
// (x 40, y 248). Its arrival event binds the boss bar to the demon (event "Demon", one line of
// its 500) and sends it "fight": the demon, placed on the floor at y 244 (4 px up on adding),
// fires (the room then hears "BF_039_em_fire") and leaps (its y rises more than 100 px in the
// jump that follows the standing volley), and its life stays 500 of 500 while nobody hits it.
TEST_F(DemonRoomRun, TheHallDoorLeadsToTheDemonWhoseFightStartsWithTheBarBound) {
  RunFrom("hall", 6, 9,
          "clock updates\n"
          "25 down 81\n28 up 81\n"  // examine the door, once the light switch lit the hall
          "280 quit\n");
  ASSERT_EQ(exitCode_, 0) << output_;
  ASSERT_GT(updates_.size(), 270u) << output_;
  EXPECT_NE(trace_.find("\"event\": \"ToDemonRoom\", \"trigger\": \"tCheck\""), std::string::npos);
  const std::vector<Update>& u = updates_;
  const size_t entered = FirstOn("demon_room");
  ASSERT_LT(entered, 60u) << "the door never led to the demon's room";
  EXPECT_NE(u[entered - 1].Map().find("hall"), std::string::npos);
  EXPECT_EQ(u[entered].PlayerX(), 16.0 * 2 + 8) << u[entered].line;
  EXPECT_EQ(u[entered].PlayerY(), 16.0 * 15 + 8) << u[entered].line;
  ASSERT_TRUE(u[entered].Has("Demon")) << u[entered].line;
  EXPECT_EQ(u[entered].EntityNumber("Demon", "maxLife"), 500.0);

  // The bar is bound from the arrival event on.
  size_t bound = entered;
  while (bound < u.size() && u[bound].BossTarget() != "Demon") ++bound;
  ASSERT_LT(bound, entered + 5) << u[entered].line;
  EXPECT_EQ(u[bound].BossLine(), 500.0) << u[bound].line;
  for (size_t t = bound; t < u.size(); ++t) {
    ASSERT_EQ(u[t].BossTarget(), "Demon") << u[t].line;
  }

  // The fight runs: fire is heard and the demon leaps from the floor.
  const double floorY = 16.0 * 15 + 8 - 4;
  bool fired = false;
  double highest = floorY;
  for (size_t t = bound; t < u.size(); ++t) {
    ASSERT_TRUE(u[t].Has("Demon")) << u[t].line;
    fired = fired || u[t].Sounded("BF_039_em_fire");
    highest = std::fmin(highest, u[t].EntityNumber("Demon", "y"));
    EXPECT_EQ(u[t].EntityNumber("Demon", "life"), 500.0) << u[t].line;
  }
  EXPECT_TRUE(fired);
  EXPECT_LT(highest, floorY - 100.0);
}

// The party room's right-end door leads to the hall, Quote on tile (2, 9); the spot at the hall's
// left end leads back onto that door (x 616), where the guests stand again.
TEST_F(DemonRoomRun, ThePartyRoomDoorLeadsToTheHallAndBack) {
  RunFrom("party_room", 38, 9,
          "clock updates\n"
          "25 down 81\n28 up 81\n"    // into the hall, once the light switch lit the room
          "70 down 80\n82 up 80\n"    // left onto the spot at column 1
          "90 down 81\n93 up 81\n"    // examine it
          "160 quit\n");
  ASSERT_EQ(exitCode_, 0) << output_;
  ASSERT_GT(updates_.size(), 150u) << output_;
  const std::vector<Update>& u = updates_;
  EXPECT_NE(trace_.find("\"event\": \"ToHall\", \"trigger\": \"tCheck\""), std::string::npos);
  const size_t hall = FirstOn("hall");
  ASSERT_LT(hall, 60u) << "the door never led to the hall";
  EXPECT_EQ(u[hall].PlayerX(), 16.0 * 2 + 8) << u[hall].line;
  EXPECT_EQ(u[hall].PlayerY(), 16.0 * 9 + 8) << u[hall].line;
  EXPECT_FALSE(u[hall].Global("king")) << "the guests stay in the party room";
  EXPECT_NE(trace_.find("\"event\": \"ToPartyRoom\", \"trigger\": \"tCheck\""), std::string::npos);
  const size_t back = FirstOn("party_room", hall);
  ASSERT_LT(back, u.size()) << "the spot never led back";
  EXPECT_EQ(u[back].PlayerX(), 16.0 * 38 + 8) << u[back].line;
  EXPECT_TRUE(u.back().Global("king")) << u.back().line;
}

// Keys (scancodes): left 80, down 81 (examine).
// Quote starts on the hall's life capsule, on tile (7, 9): its touch takes his most life from 55
// to 100 and fills it, and the capsule goes. He walks left to the spot at column 1, which leads to
// the party room, and back through its right-end door: the hall comes again, Quote on tile (2, 9),
// and the taken capsule (its event "LifeCapsuleFound") is not placed again; his most life stays
// 100.
TEST_F(DemonRoomRun, ATakenLifeCapsuleIsGoneWhenQuoteComesBack) {
  RunFrom("hall", 7, 9,
          "clock updates\n"
          "30 down 80\n110 up 80\n"   // left to the spot at column 1
          "115 down 81\n118 up 81\n"  // examine it: the party room
          "200 down 81\n203 up 81\n"  // examine its right-end door: the hall again
          "300 quit\n");
  ASSERT_EQ(exitCode_, 0) << output_;
  ASSERT_GT(updates_.size(), 290u) << output_;
  const std::vector<Update>& u = updates_;
  EXPECT_NE(trace_.find("\"event\": \"LifeCapsuleFound\", \"trigger\": \"tTouch\""),
            std::string::npos);
  EXPECT_TRUE(u[2].Has("LifeCapsuleFound")) << u[2].line;
  EXPECT_FALSE(u[30].Has("LifeCapsuleFound")) << "touched, it goes: " << u[30].line;
  EXPECT_EQ(u[30].PlayerLife(), 100.0) << u[30].line;
  const size_t party = FirstOn("party_room");
  ASSERT_LT(party, u.size()) << "the spot never led to the party room";
  const size_t back = FirstOn("hall", party);
  ASSERT_LT(back, u.size()) << "the party room's door never led back";
  EXPECT_EQ(u[back].PlayerX(), 16.0 * 2 + 8) << u[back].line;
  for (size_t t = back; t < u.size(); ++t) {
    ASSERT_FALSE(u[t].Has("LifeCapsuleFound")) << "the taken capsule is back: " << u[t].line;
    ASSERT_EQ(program_run::NumberAfter(u[t].line, "\"maxLife\": ", u[t].line.find("\"slots\": [")),
              100.0)
        << u[t].line;
  }
}

// A won fight stays won: when the demon is down the room's shooters (the gaudis, the buyobuyo
// base, the grenade man, the night spirit, the two paw cores and the fish-missile launcher, all
// placed with the event "Shooter") leave at once, and in the 600 updates after the win nothing
// hurts Quote: his life stays what it was when the win's box opened, while he reads it, closes it
// with Z and walks right through the room.
TEST_F(DemonRoomWonRun, WhenTheDemonIsDownTheShootersLeaveAndNothingHurtsQuote) {
  RunFrom("hall", 6, 9,
          "clock updates\n"
          "25 down 81\n28 up 81\n"      // examine the door, once the light switch lit the hall
          "300 down 29\n303 up 29\n"    // Z: the win's box closes
          "320 down 79\n700 up 79\n"    // right, through the room
          "900 quit\n");
  ASSERT_EQ(exitCode_, 0) << output_;
  const std::vector<Update>& u = updates_;
  auto shooters = [](const Update& update) {
    size_t n = 0;
    for (size_t at = update.line.find("{\"event\": \"Shooter\", "); at != std::string::npos;
         at = update.line.find("{\"event\": \"Shooter\", ", at + 1)) {
      ++n;
    }
    return n;
  };
  const size_t entered = FirstOn("demon_room");
  ASSERT_LT(entered, 60u) << "the door never led to the demon's room";
  EXPECT_EQ(shooters(u[entered]), 9u) << u[entered].line;
  size_t won = entered;
  while (won < u.size() && u[won].line.find("\"running\": \"Demon\"") == std::string::npos) ++won;
  ASSERT_LT(won, 280u) << "the demon was not beaten";
  ASSERT_LE(won + 600, u.size());
  const double life = u[won].PlayerLife();
  ASSERT_GT(life, 0.0) << u[won].line;
  bool boxShown = false, walked = false;
  for (size_t t = won; t < won + 600; ++t) {
    ASSERT_EQ(u[t].PlayerLife(), life) << t - won << " updates after the win: " << u[t].line;
    if (t >= won + 2) {
      ASSERT_EQ(shooters(u[t]), 0u) << u[t].line;
    }
    boxShown = boxShown ||
               u[t].line.find("\"text\": \"The red demon is down:\\u000athe fight is won!\"") !=
                   std::string::npos;
    walked = walked || u[t].PlayerX() > 16.0 * 20;
  }
  EXPECT_TRUE(boxShown);
  EXPECT_TRUE(walked) << "Quote never walked into the room";
}

// Quote examines the hall's door at column 6 on its tile (6, 9): x 104, y 152. The red demon's
// room does not load: its box says so, the game stays in the hall and Quote stays where he
// stood, alive, for the 600 updates that follow.
TEST_F(DamagedDemonRoomRun, ADoorToAMapThatDoesNotLoadLeavesQuoteWhereHeStood) {
  RunFrom("hall", 6, 9, "clock updates\n25 down 81\n28 up 81\n640 quit\n");
  ASSERT_EQ(exitCode_, 0) << output_;
  ASSERT_GT(updates_.size(), 630u) << output_;
  EXPECT_NE(output_.find("[载入资源错误] 地图文件./data/map/demon_room.pxm无法载入或丢失"),
            std::string::npos)
      << output_;
  EXPECT_NE(trace_.find("\"event\": \"ToDemonRoom\", \"trigger\": \"tCheck\""), std::string::npos);
  ExpectQuoteStayedAtTheDoorAlive(trace_, updates_);
}

// A red demon's room whose map reads well but is no room to play: `xml` is its whole text.
struct UnplayableRoom {
  const char* name;
  const wchar_t* xml;
  const char* reason;  // what the loader's box says after the file's name
};

std::ostream& operator<<(std::ostream& out, const UnplayableRoom& room) { return out << room.name; }

class UnplayableDemonRoomRun : public program_run::RoomRunFixture<>,
                               public ::testing::WithParamInterface<UnplayableRoom> {
 protected:
  void SetUp() override {
    extra_ = fs::temp_directory_path() / ("tazzo_unplayable_" + std::string(GetParam().name) + "_" +
                                          std::to_string(::getpid()));
    fs::remove_all(extra_);
    fs::create_directories(extra_ / "map");
    std::string error;
    ASSERT_EQ(PackedXmlFile::Write((extra_ / "map" / "demon_room.pxm").wstring(), GetParam().xml,
                                   &error),
              PackedStatus::Ok)
        << error;
    extraData_ = extra_;
    RoomRunFixture::SetUp();
  }
  void TearDown() override {
    RoomRunFixture::TearDown();
    fs::remove_all(extra_);
  }
  fs::path extra_;
};

// Quote examines the hall's door at column 6 on its tile (6, 9): x 104, y 152. The red demon's
// room reads but could not be played (the program would end, Quote would stand frozen in an
// empty room or drop out of it): the loader's box names the file and the reason, the game stays
// in the hall and Quote where he stood, alive, for the 270 updates that follow.
TEST_P(UnplayableDemonRoomRun, TheDoorShowsTheBoxAndQuoteStaysInTheHall) {
  RunFrom("hall", 6, 9, "clock updates\n25 down 81\n28 up 81\n300 quit\n");
  ASSERT_EQ(exitCode_, 0) << output_;
  ASSERT_GT(updates_.size(), 290u) << output_;
  EXPECT_NE(output_.find("[载入资源错误] 地图文件./data/map/demon_room.pxm无法载入或丢失：" +
                         std::string(GetParam().reason)),
            std::string::npos)
      << output_;
  EXPECT_NE(trace_.find("\"event\": \"ToDemonRoom\", \"trigger\": \"tCheck\""), std::string::npos);
  ExpectQuoteStayedAtTheDoorAlive(trace_, updates_);
}

// The demon's room's floor (row 16) and its place on tile (2, 15), where the door puts Quote.
#define DEMON_FLOOR                                                                          \
  L"<ID pxmX=\"0\" pxmY=\"16\" pxaX=\"4\" pxaY=\"2\"/><ID pxmX=\"1\" pxmY=\"16\" pxaX=\"4\" "         \
  L"pxaY=\"2\"/><ID pxmX=\"2\" pxmY=\"16\" pxaX=\"4\" pxaY=\"2\"/><ID pxmX=\"3\" pxmY=\"16\" pxaX=\"4\" " \
  L"pxaY=\"2\"/><ENT name=\"BF_boss_reddemon\" x=\"20\" y=\"15\"/>"
#define DEMON_MAIN(attributes) \
  L"<Layer Visiable=\"true\" Name=\"main\" LayerType=\"0\" Order=\"100\" " attributes L">" DEMON_FLOOR L"</Layer>"

INSTANTIATE_TEST_SUITE_P(
    Rooms, UnplayableDemonRoomRun,
    ::testing::Values(
        UnplayableRoom{"NoMainLayer",
                       L"<Pxm MapName=\"DemonRoom\" MapW=\"60\" MapH=\"18\"><Layer Visiable=\"true\" "
                       L"Name=\"back\" PxaName=\"sample\" LayerType=\"1\" Order=\"150\">" DEMON_FLOOR
                       L"</Layer></Pxm>",
                       "该房间没有设置主层"},
        UnplayableRoom{"NoLayers", L"<Pxm MapName=\"DemonRoom\" MapW=\"60\" MapH=\"18\"/>",
                       "地图没有图层"},
        UnplayableRoom{"ZeroSize",
                       L"<Pxm MapName=\"DemonRoom\" MapW=\"0\" MapH=\"0\">" DEMON_MAIN(
                           L"PxaName=\"sample\"") L"</Pxm>",
                       "地图的宽度或高度（MapW、MapH）不是正数"},
        UnplayableRoom{"NegativeWidth",
                       L"<Pxm MapName=\"DemonRoom\" MapW=\"-60\" MapH=\"18\">" DEMON_MAIN(
                           L"PxaName=\"sample\"") L"</Pxm>",
                       "地图的宽度或高度（MapW、MapH）不是正数"},
        UnplayableRoom{"ZeroHeight",
                       L"<Pxm MapName=\"DemonRoom\" MapW=\"60\" MapH=\"0\">" DEMON_MAIN(
                           L"PxaName=\"sample\"") L"</Pxm>",
                       "地图的宽度或高度（MapW、MapH）不是正数"},
        UnplayableRoom{"MissingTileSet",
                       L"<Pxm MapName=\"DemonRoom\" MapW=\"60\" MapH=\"18\">" DEMON_MAIN(
                           L"PxaName=\"no_such_tiles\"") L"</Pxm>",
                       "主层main的图块集no_such_tiles无法载入"}),
    [](const ::testing::TestParamInfo<UnplayableRoom>& info) { return std::string(info.param.name); });

#undef DEMON_MAIN
#undef DEMON_FLOOR

// The red demon's room with scripts that its start reads ahead of the room: the room's top-level
// code appends a line to "loads.txt" in the run folder, reads what commands answer, and its
// arrival is made by a helper of "global.lua" from the sample's; `tail` is added at its end.
class RehearsedDemonRoomRun : public program_run::RoomRunFixture<> {
 protected:
  void Write(const std::string& tail) {
    const char* runDir = std::getenv("TAZZO_RUN_DIR");
    ASSERT_NE(runDir, nullptr);
    extra_ = fs::temp_directory_path() / ("tazzo_rehearsed_" + std::to_string(::getpid()));
    fs::remove_all(extra_);
    fs::create_directories(extra_ / "map");
    const auto read = [&](const char* file) {
      std::ifstream in(fs::path(runDir) / "data" / file, std::ios::binary);
      std::stringstream whole;
      whole << in.rdbuf();
      return whole.str();
    };
    std::ofstream(extra_ / "global.lua", std::ios::binary)
        << read("global.lua")
        << "\nfunction ArrivalOf(event)\n  return function() event() end\nend\n";
    std::ofstream(extra_ / "map" / "demon_room.lua", std::ios::binary)
        << "local log = io.open(\"loads.txt\", \"a\")\nlog:write(\"load\\n\")\nlog:close()\n"
           "local lit = tostring(FLJ(\"Lit\")) .. \"\"\n"
        << read("map/demon_room.lua") << "\nArrive = ArrivalOf(Arrive)\n" << tail;
    extraData_ = extra_;
    RoomRunFixture::SetUp();
  }
  void SetUp() override {}
  void TearDown() override {
    RoomRunFixture::TearDown();
    fs::remove_all(extra_);
  }
  // Quote examines the hall's door at column 6: the demon's room comes, its arrival (the
  // helper's) binds the boss bar to the demon, no box is shown, and the room's top-level code
  // ran once, in the room's own state.
  void TakeTheDoor() {
    RunFrom("hall", 6, 9, "clock updates\n25 down 81\n28 up 81\n120 quit\n");
    ASSERT_EQ(exitCode_, 0) << output_;
    EXPECT_EQ(output_.find("[载入资源错误]"), std::string::npos) << output_;
    const size_t entered = FirstOn("demon_room");
    ASSERT_LT(entered, 60u) << "the door never led to the demon's room\n" << output_;
    size_t bound = entered;
    while (bound < updates_.size() && updates_[bound].BossTarget() != "Demon") ++bound;
    EXPECT_LT(bound, entered + 5) << "the arrival did not run";
    EXPECT_EQ(ReadFile("loads.txt"), "load\n");
  }
  fs::path extra_;
};

TEST_F(RehearsedDemonRoomRun, AnArrivalMadeByAHelperStartsAndTheTopRunsOnce) {
  Write("");
  if (HasFatalFailure()) return;
  TakeTheDoor();
}

// A loop at the top that ends in the room's own state (the flag is not set) but not where every
// command answers anything: the read ahead stops it after its steps and lets the room's load judge.
TEST_F(RehearsedDemonRoomRun, ALoopTheReadAheadCannotEndLetsTheRoomStart) {
  Write("while FLJ(\"NoSuchFlag\") do end\n");
  if (HasFatalFailure()) return;
  TakeTheDoor();
}

// The sample with the pictures of the tile set "sample" and of the characters' sprite sheet
// damaged (their other files whole): the hall and the red demon's room read and play, drawn
// without those pictures.
class DamagedPicturesRun : public program_run::RoomRunFixture<> {
 protected:
  void SetUp() override {
    extra_ = fs::temp_directory_path() / ("tazzo_damaged_pictures_" + std::to_string(::getpid()));
    fs::remove_all(extra_);
    fs::create_directories(extra_ / "pxa");
    fs::create_directories(extra_ / "pid");
    std::ofstream(extra_ / "pxa" / "sample.webp", std::ios::binary) << "RIFF\x10\0\0\0WEBPVP8 damaged";
    std::ofstream(extra_ / "pid" / "BF_BrackenfellMod.webp", std::ios::binary) << "not a picture";
    extraData_ = extra_;
    RoomRunFixture::SetUp();
  }
  void TearDown() override {
    RoomRunFixture::TearDown();
    fs::remove_all(extra_);
  }
  size_t Boxes(const std::string& caption) const {
    size_t n = 0;
    for (size_t at = output_.find(caption); at != std::string::npos;
         at = output_.find(caption, at + 1)) {
      ++n;
    }
    return n;
  }
  fs::path extra_;
};

// Keys (scancodes): down 81 (examine). Every frame draws the room's tiles and Quote: a picture
// that does not load is named in one box, not in one box a frame (each box would stop the game
// until it is answered); the door to the demon's room asks for the tile set anew and brings no
// box again. Quote arrives and plays on, alive.
TEST_F(DamagedPicturesRun, APictureThatDoesNotLoadIsNamedOnceNotEveryFrame) {
  RunFrom("hall", 6, 9, "clock updates\n25 down 81\n28 up 81\n200 quit\n");
  ASSERT_EQ(exitCode_, 0) << output_;
  EXPECT_EQ(Boxes("[加载纹理./data/pxa/sample.webp失败]"), 1u) << output_.substr(0, 2000);
  EXPECT_EQ(Boxes("[加载纹理./data/pid/BF_BrackenfellMod.webp失败]"), 1u) << output_.substr(0, 2000);
  const size_t entered = FirstOn("demon_room");
  ASSERT_LT(entered + 100, updates_.size()) << "the door never led to the demon's room";
  EXPECT_GT(updates_.back().PlayerLife(), 0.0) << updates_.back().line;
}

// The control core's room as the sample has it, but its door to Puu and Tala's room kills Malco
// (KIL) as its event starts: his death event, the room's own "Malco", is queued while the door's
// event fades the screen out. The room's Malco event is wrapped to raise the flag
// "MalcoDownInCore" first: only this room's script defines it.
class MalcoDownAtTheDoorRun : public ChangedRoomRun {
 protected:
  MalcoDownAtTheDoorRun()
      : ChangedRoomRun("core_room.lua", [](const std::string& script) {
          return script +
                 "\nlocal sampleMalco = Malco\n"
                 "function Malco()\n  FLP(\"MalcoDownInCore\")\n  sampleMalco()\nend\n"
                 "local sampleToPuuRoom = ToPuuRoom\n"
                 "function ToPuuRoom()\n  KIL(\"BF_boss_malco\")\n  sampleToPuuRoom()\nend\n";
        }) {}
};

// Keys (scancodes): down 81 (examine).
// Quote examines the core room's door at column 4 (tile (4, 12)): Malco falls during the door's
// fade and Puu and Tala's room comes. His event ran in the core room's script before the change
// (its flag is up on arrival) and no script error is shown; Quote plays on in the new room,
// alive, for the 150 updates that follow.
TEST_F(MalcoDownAtTheDoorRun, HisDeathEventRunsInTheCoreRoomNotInTheNextOne) {
  RunFrom("core_room", 4, 12, "clock updates\n25 down 81\n28 up 81\n220 quit\n");
  ASSERT_EQ(exitCode_, 0) << output_;
  EXPECT_EQ(output_.find("脚本发生错误"), std::string::npos) << output_;
  const size_t door = QueuedAt("ToPuuRoom");
  const size_t malco = QueuedAt("Malco");
  ASSERT_NE(door, std::string::npos) << "the door's event never ran";
  ASSERT_NE(malco, std::string::npos) << "Malco's death was never raised";
  const size_t entered = FirstOn("puu_room");
  ASSERT_LT(entered + 150, updates_.size()) << "the door never led to Puu and Tala's room";
  // Queued after the door's event started, before the change.
  EXPECT_GT(malco, door);
  EXPECT_LT(malco, entered);
  for (size_t t = entered; t < updates_.size(); ++t) {
    const Update& u = updates_[t];
    ASSERT_TRUE(u.OnMap("puu_room")) << u.line;
    ASSERT_NE(u.line.find("\"MalcoDownInCore\""), std::string::npos) << u.line;
    ASSERT_GT(u.PlayerLife(), 0.0) << u.line;
  }
}

// The core room's door kills Malco as its event starts, and his event starts a fade out of its
// own: cut short when the room is left (nothing waits in a room that goes), it still runs when
// Puu and Tala's room's arrival fades in.
class MalcoFadesAtTheDoorRun : public ChangedRoomRun {
 protected:
  MalcoFadesAtTheDoorRun()
      : ChangedRoomRun("core_room.lua", [](const std::string& script) {
          return script +
                 "\nfunction Malco()\n  FAO(5)\nend\n"
                 "local sampleToPuuRoom = ToPuuRoom\n"
                 "function ToPuuRoom()\n  KIL(\"BF_boss_malco\")\n  sampleToPuuRoom()\nend\n";
        }) {}
};

// Keys (scancodes): down 81 (examine). The arrival's fade in (15 updates) ends and its event with
// it, in the room's first 20 updates: the game plays on (the play timer counts every update
// after), not frozen with the fade going neither way.
TEST_F(MalcoFadesAtTheDoorRun, TheArrivalFadesInOverTheOldRoomsFadeOut) {
  RunFrom("core_room", 4, 12, "clock updates\n25 down 81\n28 up 81\n180 quit\n");
  ASSERT_EQ(exitCode_, 0) << output_;
  ASSERT_NE(QueuedAt("Malco"), std::string::npos) << "Malco's death was never raised";
  const size_t entered = FirstOn("puu_room");
  ASSERT_LT(entered + 100, updates_.size()) << "the door never led to Puu and Tala's room";
  const Update& settled = updates_[entered + 20];
  EXPECT_NE(settled.line.find("\"running\": null"), std::string::npos) << settled.line;
  const double timer = program_run::NumberAfter(settled.line, "\"count\": ",
                                                settled.line.find("\"timer\""));
  const Update& last = updates_.back();
  EXPECT_GT(program_run::NumberAfter(last.line, "\"count\": ", last.line.find("\"timer\"")),
            timer + 1)
      << last.line;
}

// The sample room damaged: its packed map cut to its first half.
class DamagedSampleRoomRun : public ChangedRoomRun {
 protected:
  DamagedSampleRoomRun() : ChangedRoomRun("sample_room.pxm", CutInHalf) {}
};

// The enemies of an update's main layer, by type.
std::multiset<std::string> EnemyTypes(const Update& u) {
  std::multiset<std::string> out;
  for (size_t at = u.line.find("\"type\": \"BF_enemy_"); at != std::string::npos;
       at = u.line.find("\"type\": \"BF_enemy_", at + 1)) {
    out.insert(program_run::TextAfter(u.line, "\"type\": \"", at));
  }
  return out;
}

// Keys (scancodes): right 79, left 80, down 81 (examine), X 27 (shoot).
// In the enemy room Quote steps right from tile (3, 9) and shoots right for about 340 updates
// (the blue critter and the soap in his line fall), walks back left to the spot at column 1 and
// examines it: the sample room does not load. Its box is shown and the room stays as it was:
// the same enemies as in the update before the door's event, none of those he shot placed again
// in the 100 updates that follow, and Quote where he stood.
TEST_F(DamagedSampleRoomRun, AFailedDoorKeepsTheEnemiesQuoteShotDown) {
  ASSERT_NO_FATAL_FAILURE(RunPastTheBox(
      "enemy_room", 3, 9,
      "35 down 79\n50 up 79\n" + ShotKeys(60, 400) +
          "420 down 80\n470 up 80\n490 down 81\n493 up 81\n",
      600));
  const std::vector<Update>& u = updates_;
  // Queued in update n, the event runs at the start of update n + 1.
  const size_t door = QueuedAt("ToSampleRoom") + 1;
  ASSERT_LT(door, u.size() - 100) << "the spot's event never ran";
  const std::multiset<std::string> placed = EnemyTypes(u[0]);
  const std::multiset<std::string> before = EnemyTypes(u[door - 1]);
  std::vector<std::string> shot;
  for (const std::string& type : placed) {
    if (before.count(type) < placed.count(type)) shot.push_back(type);
  }
  ASSERT_GE(shot.size(), 2u) << u[door - 1].line;
  EXPECT_EQ(EnemyTypes(u[door]), before) << u[door].line;
  for (size_t t = door; t < door + 100; ++t) {
    ASSERT_TRUE(u[t].OnMap("enemy_room")) << u[t].line;
    for (const std::string& type : shot) {
      ASSERT_EQ(EnemyTypes(u[t]).count(type), before.count(type)) << type << ": " << u[t].line;
    }
    ASSERT_EQ(u[t].PlayerX(), u[door - 1].PlayerX()) << u[t].line;
  }
}

// The control core's room damaged: its packed map cut to its first half.
class DamagedCoreRoomRun : public ChangedRoomRun {
 protected:
  DamagedCoreRoomRun() : ChangedRoomRun("core_room.pxm", CutInHalf) {}
};

// Keys (scancodes): right 79, down 81 (examine), X 27 (shoot).
// Through the hall's door at column 14 into the arowana's pool: its arrival fences the fish in
// between columns 2 and 38 and binds the boss bar to it. Quote walks onto the ledge's door at
// column 4 and shoots right while the fish, thrown back from its first crash, passes before him
// (4 a hit of its 100); then he examines the door: the screen fades out and the core's room does
// not load. After the box Quote stands where he stood and the fight goes on as it was, for the 700
// updates that follow: the fish with the life it had, the bar bound to it, within its fence
// (column 38, x 608), and still swimming its charges along the pool.
TEST_F(DamagedCoreRoomRun, AFailedDoorMidFightKeepsTheArowanaItsLifeFenceAndBar) {
  ASSERT_NO_FATAL_FAILURE(RunPastTheBox(
      "hall", 14, 9,
      "25 down 81\n28 up 81\n70 down 79\n96 up 79\n" + ShotKeys(110, 200) +
          "250 down 81\n253 up 81\n",
      1100));
  const std::vector<Update>& u = updates_;
  // The door's event fades the screen out, then asks for the room: the update after its last
  // running one is where the change failed.
  size_t after = QueuedAt("ToCoreRoom") + 1;
  ASSERT_LT(after, u.size());
  while (after < u.size() && u[after].line.find("\"running\": \"ToCoreRoom\"") != std::string::npos) {
    ++after;
  }
  ASSERT_LT(after + 700, u.size()) << "the door's event never ended";
  const Update& before = u[after - 1];
  const double life = before.EntityNumber("Fish", "life");
  ASSERT_LT(life, 100.0) << before.line;
  ASSERT_GT(life, 0.0) << before.line;
  ASSERT_EQ(before.BossTarget(), "Fish") << before.line;
  double leftmost = before.EntityNumber("Fish", "px");
  double rightmost = leftmost;
  for (size_t t = after; t < after + 700; ++t) {
    ASSERT_TRUE(u[t].OnMap("boss_room")) << u[t].line;
    ASSERT_EQ(u[t].EntityNumber("Fish", "life"), life) << u[t].line;
    ASSERT_EQ(u[t].BossTarget(), "Fish") << u[t].line;
    ASSERT_EQ(u[t].BossLine(), before.BossLine()) << u[t].line;
    // Where the update started it: a step may carry it past the fence, which puts it back at
    // the start of the next one.
    const double x = u[t].EntityNumber("Fish", "px");
    ASSERT_LE(x, 16.0 * 38) << u[t].line;
    leftmost = std::fmin(leftmost, x);
    rightmost = std::fmax(rightmost, x);
  }
  EXPECT_EQ(u[after].PlayerX(), before.PlayerX()) << u[after].line;
  // A charge crosses most of the pool's water (columns 14 to 38).
  EXPECT_GT(rightmost - leftmost, 16.0 * 12) << "the fish stopped swimming";
}

// Every file a start reads. Each way into a room or a screen is taken by the real program twice
// on the whole sample: with the files it opens noted (TAZZO_FILE_LOG), once stopping just before
// the way in and once through it; the files of the second run that the first did not read are
// the way's files. Each is then damaged in turn (gone, empty, cut in half, not of its kind, and a
// map whose room could not be played) and the way taken again. Invariant: a box names the file,
// and the game stays where it was and plays: Quote walks in the room he stood in, the title's menu
// takes its keys (to "quit"), the pause key leaves play going on; a map test, which
// has nowhere to stay, ends with exit code 1 instead of playing a broken room (as the title at the
// program's start does).
enum class StillPlays { QuoteWalks, TitleMenuQuits, ProgramEnds };

struct WayIn {
  const char* name;
  std::string args;      // the run's command line; `baseArgs` for the run that stops before
  std::string baseArgs;
  bool withSave;         // slot "save1" holds a save of the demon's room
  std::string before;    // keys (after "clock updates") up to the way in
  std::string take;      // the way in
  std::string after;     // keys that show the game still plays
  size_t quit;           // the update of "quit"
  size_t settled;        // from this update on the game is where a refused way leaves it
  std::string loop, map;  // there: the trace's loop and map
  StillPlays plays;
  size_t walkFrom, walkTo;  // QuoteWalks: updates before and after the walk of `after`
  int exitCode;             // ProgramEnds: the exit code
  size_t walkMid = 0;       // QuoteWalks: when not 0, `after` walks both ways, turning here
  // The file is damaged while the game runs, by the event that kills Quote (a death restart):
  // the way's files are the ones read after his death.
  bool atDeath = false;
};

std::ostream& operator<<(std::ostream& out, const WayIn& way) { return out << way.name; }

// Keys (scancodes): right 79, left 80, down 81 (examine, and down in menus), up 82, Z 29,
// Escape 41. The title's menu (new game, continue, quit; the cursor wraps) chooses "quit" from
// its first line with down, down, Z; from "continue" (where it stays when a damaged save offers
// none) that is "new game", refused again, after which the title starts anew on its first line
// and up, Z quits.
const std::string kTitleQuit =
    "100 down 81\n103 up 81\n110 down 81\n113 up 81\n120 down 29\n123 up 29\n"
    "200 down 82\n203 up 82\n210 down 29\n213 up 29\n";
// The same for a continue, without choosing "new game" (which starts afresh when the save is
// refused): the title starts anew on its first line after the game refused the save, so down, Z
// is "continue", refused again, after which up, Z quits.
const std::string kTitleQuitFromContinue =
    "100 down 81\n103 up 81\n110 down 29\n113 up 29\n"
    "200 down 82\n203 up 82\n210 down 29\n213 up 29\n";
// The same from update 400 on.
const std::string kTitleQuitLater =
    "400 down 81\n403 up 81\n410 down 81\n413 up 81\n420 down 29\n423 up 29\n"
    "500 down 82\n503 up 82\n510 down 29\n513 up 29\n";

const WayIn kWaysIn[] = {
    // The hall's door at column 6 to the red demon's room; refused, Quote walks left in the hall.
    {"Door", "MapTest hall BF_mychar_quote 6 9", "MapTest hall BF_mychar_quote 6 9", false, "",
     "25 down 81\n28 up 81\n", "60 down 80\n90 up 80\n", 130, 30, "MapTest", "hall",
     StillPlays::QuoteWalks, 55, 100, 0},
    // The title's "new game" (no save): the new game's stage; refused, the title stays and its
    // menu quits.
    {"NewGame", "", "", false, "", "20 down 29\n25 up 29\n", kTitleQuit, 300, 30, "Title",
     "title_room", StillPlays::TitleMenuQuits, 0, 0, 0},
    // The title's "continue" of a save in the demon's room.
    {"Continue", "", "", true, "", "20 down 81\n23 up 81\n30 down 29\n35 up 29\n",
     kTitleQuitFromContinue, 300, 40, "Title", "title_room", StillPlays::TitleMenuQuits, 0, 0, 0},
    // Escape in the new game: the pause menu's stage; refused, play goes on in the sample room.
    {"PauseMenu", "", "", false, "20 down 29\n25 up 29\n", "80 down 41\n81 up 41\n",
     "110 down 79\n140 up 79\n", 170, 40, "Game", "sample_room", StillPlays::QuoteWalks, 105,
     145, 0},
    // A map test of the demon's room (the run before it: one of the hall).
    {"MapTest", "MapTest demon_room BF_mychar_quote 2 15", "MapTest hall BF_mychar_quote 6 9",
     false, "", "", "", 60, 0, "MapTest", "", StillPlays::ProgramEnds, 0, 0, 1},
    // The title at the start of the program: with no game to stay in, the program ends.
    {"Title", "", "", false, "", "", "", 60, 0, "Title", "", StillPlays::ProgramEnds, 0, 0, 1},
    // The new game's first room, whose start is made to kill Quote 30 updates in: the death
    // restarts the game (no save: a new game); refused, the title comes and its menu quits.
    {"DeathRestart", "", "", false, "", "20 down 29\n25 up 29\n", kTitleQuitLater, 700, 330,
     "Title", "title_room", StillPlays::TitleMenuQuits, 0, 0, 0, 0, true},
};

// The sample room's start, for a death restart: after the sample's, a wait, a mark in the
// file-read log, the damage the test prepared ("damage.txt" names the file, "damaged.bin" holds
// its new bytes; without them the file goes), and Quote's death.
const char kDyingStart[] = R"(
local sampleStart = Start
function Start()
  sampleStart()
  WAI(30)
  local log = os.getenv("TAZZO_FILE_LOG")
  if log then
    local f = io.open(log, "a")
    f:write("--death\n")
    f:close()
  end
  local named = io.open("damage.txt")
  if named then
    local target = named:read("l")
    named:close()
    os.remove(target)
    os.rename("damaged.bin", target)
  end
  Died()
end
)";

// A save in the demon's room: Quote (player 1) and the keyboard entities of the new game.
const char kDemonRoomSave[] =
    "<Room name=\"demon_room\"/>\n<Option gameName=\"NewGameStage\" playerNum=\"1\" "
    "difficulty=\"0\"/>\n<GlobalEntity>\n  <BF_mychar_quote PlayerIndex=\"player1\" "
    "GlobalEntityID=\"player1\"/>\n  <sys_keyboard PlayerIndex=\"sys_keyboard_0\" "
    "GlobalEntityID=\"\"/>\n</GlobalEntity>\n";

// One damage of a file: its new bytes (`gone`: the file is removed).
struct Damage {
  const char* name;
  bool gone;
  std::string (*bytes)(const std::string& whole);
};

const Damage kDamages[] = {
    {"gone", true, nullptr},
    {"empty", false, [](const std::string&) { return std::string(); }},
    {"cut", false, [](const std::string& whole) { return whole.substr(0, whole.size() / 2); }},
    {"not of its kind", false,
     [](const std::string&) { return std::string("\x7f\x01 (not a file of its kind\n", 27); }},
};

// The kinds of file without which a start cannot stand: maps, scripts, tile sets, the stages'
// settings and saves. Pictures, sprite sheets and sounds are not among them: a room plays on
// without one, its box naming it once.
bool StartReads(const std::string& file) {
  const std::string kind = fs::path(file).extension().string();
  return kind == ".pxm" || kind == ".lua" || kind == ".pxa" || kind == ".xml" || kind == ".sav";
}

// The damages that may leave a file of the kind: a script cut between two of its functions, or
// emptied, is still a script (a room with fewer events or none; where the start runs an event
// the script no longer defines, the refused starts below take it), a save that is gone is no
// save (the title offers no "continue"), not a damaged one, and a game may do without the
// shared script.
bool Damages(const std::string& file, const Damage& damage) {
  const std::string kind = fs::path(file).extension().string();
  if (kind == ".lua" && (std::string(damage.name) == "cut" || std::string(damage.name) == "empty")) {
    return false;
  }
  if (kind == ".sav" && damage.gone) return false;
  // The shared script gone: the rooms run without its definitions, the load's box naming it.
  if (file == "data/global.lua" && damage.gone) return false;
  return true;
}

// How many boxes name the file: its path as the program writes it ("./data/..."), or for the
// stages' settings, their name; with `reasons`, only the boxes that also give one of them.
size_t BoxesNaming(const std::string& output, const std::string& file,
                   const std::vector<std::string>& reasons = {}) {
  const std::string path = file == "data/setting.xml" ? "setting.xml" : "./" + file;
  size_t n = 0;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("[", 0) != 0 || line.find(path) == std::string::npos) continue;
    n += reasons.empty() || std::any_of(reasons.begin(), reasons.end(), [&](const std::string& r) {
           return line.find(r) != std::string::npos;
         });
  }
  return n;
}

// The damage as the file's reader words it in its box (any of the texts will do): gone, not
// found; an empty, cut or foreign packed file (map, tile set, save) by what its container lacks;
// the stages' settings by the XML reader's error; a script by Lua's syntax error; a room without
// a main layer (`damage` null) as such. Empty when the damage has no word of its own here.
std::vector<std::string> ReasonsOf(const std::string& file, const Damage* damage) {
  if (damage == nullptr) return {"该房间没有设置主层"};
  const std::string kind = fs::path(file).extension().string();
  const std::string what = damage->name;
  if (damage->gone) return {"cannot open", "No such file", "找不到"};
  if (kind == ".pxm" || kind == ".pxa" || kind == ".sav") {
    if (what == "empty") return {"packed data shorter than its 8-byte header"};
    if (what == "cut") return {"packed data does not inflate"};
    if (what == "not of its kind") return {"no zlib stream follows the 8-byte header"};
  }
  if (kind == ".xml") {
    if (what == "empty") return {"XML_ERROR_EMPTY_DOCUMENT"};
    if (what == "cut" || what == "not of its kind") return {"XML_ERROR_PARSING"};
  }
  if (kind == ".lua" && what == "not of its kind") return {"unexpected symbol"};
  return {};
}

// A way in taken with one file of the scratch data changed (`damage` null: a map whose room could
// not be played, with no main layer), and the invariant checked on the run.
class StartFilesRun : public program_run::ProgramRunFixture {
 protected:
  virtual const WayIn& Way() const = 0;
  void SetUp() override {
    ProgramRunFixture::SetUp();
    if (HasFatalFailure()) return;
    std::ofstream(dir_ / "config.xml") << "<Display scale=\"1\"/>";
    if (Way().atDeath) {
      const fs::path start = dir_ / "data" / "map" / "sample_room.lua";
      Materialize(start);
      const std::string sample = ReadFile("data/map/sample_room.lua");
      fs::remove(start);
      std::ofstream(start, std::ios::binary) << sample << kDyingStart;
    }
    if (Way().withSave) {
      Materialize(dir_ / "data" / "save" / "x");
      ASSERT_TRUE(WriteSaveFileText((dir_ / "data" / "save" / "save1.sav").wstring(),
                                    kDemonRoomSave));
    }
  }

  // Makes every folder from the scratch "data" down to `file`'s a real one (of links), so that
  // `file` can be changed without touching the run folder's data.
  void Materialize(const fs::path& file) {
    fs::path at = dir_;
    for (const fs::path& part : file.parent_path().lexically_relative(dir_)) {
      at /= part;
      if (fs::is_symlink(at)) {
        const fs::path linked = fs::read_symlink(at);
        fs::remove(at);
        MergeLinks(linked, at);
      } else if (!fs::exists(at)) {
        fs::create_directories(at);
      }
    }
  }

  bool noStartStands_ = false;  // set by a sweep for a member that leaves no start standing

  struct Run {
    int exitCode = -1;
    std::string output;
    std::vector<std::string> updates;
    std::set<std::string> files;  // read under "data/", as "data/..." paths
    std::set<std::string> afterDeath;  // of them, those read after the mark of Quote's death
  };
  Run Take(const std::string& keys, const std::string& args) {
    fs::remove(dir_ / "files.log");
    fs::remove(dir_ / "trace.json");
    const program_run::RunResult r = ProgramRunFixture::Run(
        "clock updates\n" + keys, args, "TAZZO_TRACE=trace.json TAZZO_FILE_LOG=files.log");
    Run run;
    run.exitCode = r.exitCode;
    run.output = r.output;
    std::istringstream log(ReadFile("files.log"));
    bool dead = false;
    for (std::string line; std::getline(log, line);) {
      dead = dead || line == "--death";
      if (line.rfind("./", 0) == 0) line.erase(0, 2);
      // The sample's files and the test's save; not what the run itself wrote.
      if (line.rfind("data/", 0) != 0 || !fs::is_regular_file(dir_ / line)) continue;
      if (fs::is_regular_file(fs::path(std::getenv("TAZZO_RUN_DIR")) / line) ||
          line.rfind("data/save/", 0) == 0) {
        run.files.insert(line);
        if (dead) run.afterDeath.insert(line);
      }
    }
    std::istringstream trace(ReadFile("trace.json"));
    for (std::string line; std::getline(trace, line);) {
      if (line.find("{\"n\": ") != std::string::npos &&
          line.find("\"loop\": ") != std::string::npos &&
          line.find("\"map\": ") != std::string::npos) {
        run.updates.push_back(line);
      }
    }
    return run;
  }
  std::string Keys(bool takeIt) const {
    const WayIn& way = Way();
    return way.before + (takeIt ? way.take + way.after : std::string()) +
           std::to_string(way.quit) + " quit\n";
  }

  // `named`: the path the box is to name, when not the file's.
  void TakeDamaged(const std::string& file, const Damage* damage, const std::string& name,
                   const std::string& named = "") {
    const WayIn& way = Way();
    const fs::path path = dir_ / file;
    Materialize(path);
    const bool linked = fs::is_symlink(path);
    const fs::path original = linked ? fs::read_symlink(path) : fs::path();
    std::ifstream in(path, std::ios::binary);
    std::stringstream whole;
    whole << in.rdbuf();
    in.close();
    // At death: the file stays as it is, its damage waits beside it for the dying event.
    const fs::path written = way.atDeath ? dir_ / "damaged.bin" : path;
    if (way.atDeath) {
      std::ofstream(dir_ / "damage.txt") << file << "\n";
    } else {
      fs::remove(path);
    }
    if (damage == nullptr) {
      ASSERT_EQ(PackedXmlFile::Write(written.wstring(),
                                     L"<Pxm MapName=\"Broken\" MapW=\"20\" MapH=\"20\"><Layer "
                                     L"Visiable=\"true\" Name=\"back\" LayerType=\"1\" "
                                     L"Order=\"150\"/></Pxm>"),
                PackedStatus::Ok);
    } else if (!damage->gone) {
      std::ofstream(written, std::ios::binary) << damage->bytes(whole.str());
    }
    // A save that does not read is refused by the title's "continue" (its box names the file)
    // and the title starts anew on its first line, "new game", which then starts afresh: Z.
    const bool refusedSave = way.withSave && fs::path(file).extension() == ".sav";
    const Run run =
        Take(refusedSave ? way.before + way.take + "120 down 29\n123 up 29\n" +
                               std::to_string(way.quit) + " quit\n"
                         : Keys(true),
             way.args);
    fs::remove(dir_ / "damage.txt");
    fs::remove(dir_ / "damaged.bin");
    fs::remove(path);
    if (linked) {
      fs::create_symlink(original, path);
    } else {
      std::ofstream(path, std::ios::binary) << whole.str();
    }

    EXPECT_GE(BoxesNaming(run.output, named.empty() ? file : named), 1u)
        << name << ": no box names the file\n" << run.output;
    if (const std::vector<std::string> reasons = ReasonsOf(file, damage);
        named.empty() && !reasons.empty()) {
      EXPECT_GE(BoxesNaming(run.output, file, reasons), 1u)
          << name << ": no box names the file with its damage (\"" << reasons.front()
          << "\")\n" << run.output;
    }
    if (refusedSave) {
      ASSERT_FALSE(run.updates.empty()) << name << "\n" << run.output;
      EXPECT_NE(run.updates.back().find("\"loop\": \"Game\""), std::string::npos)
          << name << ": \"new game\" did not start afresh\n" << run.updates.back();
      EXPECT_NE(run.updates.back().find("\"stage\": \"NewGameStage\""), std::string::npos)
          << name << ": \"new game\" did not start afresh\n" << run.updates.back();
      return;
    }
    if (noStartStands_) {
      // A death restart whose file the title reads as well: no start stands, and the dead game
      // is none to go back to: the program ends, before the title's keys, as a failed run.
      EXPECT_EQ(run.exitCode, 1) << name << "\n" << run.output;
      EXPECT_LT(run.updates.size(), way.settled) << name << ": the program went on\n"
                                                 << run.updates.back();
      return;
    }
    if (way.plays == StillPlays::ProgramEnds) {
      // Nothing of the loop the start would have begun was played.
      EXPECT_EQ(run.exitCode, way.exitCode) << name << "\n" << run.output;
      for (const std::string& line : run.updates) {
        ASSERT_EQ(line.find("\"loop\": \"" + way.loop + "\""), std::string::npos)
            << name << ": it played on\n" << line;
      }
      return;
    }
    ASSERT_GT(run.updates.size(), way.settled) << name << "\n" << run.output;
    for (size_t t = way.settled; t < run.updates.size(); ++t) {
      const Update update{run.updates[t]};
      const bool stayed = update.OnMap(way.map) &&
                          update.line.find("\"loop\": \"" + way.loop + "\"") != std::string::npos;
      ASSERT_TRUE(stayed) << name << ", update " << t << ": the game left where it was\n"
                          << update.line;
    }
    if (way.plays == StillPlays::TitleMenuQuits) {
      EXPECT_EQ(run.exitCode, 0) << name << "\n" << run.output;
      EXPECT_LT(run.updates.size(), way.quit - 20)
          << name << ": the title's menu did not quit\n" << run.output;
    } else {
      ASSERT_GT(run.updates.size(), way.walkTo) << name << "\n" << run.output;
      const Update from{run.updates[way.walkFrom]}, to{run.updates[way.walkTo]};
      if (way.walkMid != 0) {
        // One way may be a wall (a door at a room's end): either walk will do.
        const Update mid{run.updates[way.walkMid]};
        EXPECT_TRUE(from.PlayerX() != mid.PlayerX() || mid.PlayerX() != to.PlayerX())
            << name << ", updates " << way.walkFrom << " to " << way.walkTo
            << ": Quote did not walk";
        return;
      }
      EXPECT_NE(from.PlayerX(), to.PlayerX())
          << name << ", updates " << way.walkFrom << " to " << way.walkTo << ": Quote did not walk";
    }
  }
};

class EveryFileAStartReads : public StartFilesRun, public ::testing::WithParamInterface<WayIn> {
 protected:
  const WayIn& Way() const override { return GetParam(); }
};

std::vector<WayIn> WaysIntoTheGame();

TEST_P(EveryFileAStartReads, ABoxNamesTheFileAndTheGameStaysWhereItWasPlaying) {
  const WayIn& way = GetParam();
  const uint32_t seed = sweep::Seed(103);
  // A member replayed alone is run by its way's case; the other ways' cases have nothing to do,
  // unless no way's members are named so (then every case fails, naming the name).
  if (const std::string only = sweep::Only(); !only.empty()) {
    const std::vector<WayIn> ways = WaysIntoTheGame();
    const auto named = [&only](const WayIn& w) {
      return only.rfind(std::string(w.name) + " with ", 0) == 0;
    };
    if (!named(way) && std::any_of(ways.begin(), ways.end(), named)) {
      GTEST_SKIP() << "another way's member is replayed: " << only;
    }
  }
  sweep::Run sweepRun(std::string("every file a start reads: ") + way.name);
  // The way's files: read through the way in, not by the run that stops before it.
  const Run base = Take(Keys(false), way.baseArgs);
  const Run through = Take(Keys(true), way.args);
  ASSERT_TRUE(way.plays == StillPlays::ProgramEnds || !through.updates.empty()) << through.output;
  struct Member {
    std::string file;
    const Damage* damage;  // null: an unplayable room
  };
  std::vector<Member> members;
  for (const std::string& file : through.files) {
    if (way.atDeath ? through.afterDeath.count(file) == 0 : base.files.count(file) != 0) continue;
    if (!StartReads(file)) continue;
    for (const Damage& damage : kDamages) {
      if (Damages(file, damage)) members.push_back({file, &damage});
    }
    if (file.size() > 4 && file.compare(file.size() - 4, 4, ".pxm") == 0) {
      members.push_back({file, nullptr});
    }
  }
  ASSERT_FALSE(members.empty()) << "the way in read no file of its own";
  if (std::getenv("TAZZO_SWEEP_LIST") != nullptr) {
    for (const std::string& file : through.files) {
      if (base.files.count(file) == 0 && StartReads(file)) {
        std::printf("%s file %s\n", way.name, file.c_str());
      }
    }
  }
  std::shuffle(members.begin(), members.end(), std::mt19937(seed));
  const size_t count = std::min(members.size(), sweep::Count(8, 3));
  for (size_t m = 0; m < count; ++m) {
    const Member& member = members[m];
    // A death restart's file that the title reads too (the run before the way read it).
    noStartStands_ = way.atDeath && base.files.count(member.file) != 0;
    const std::string name = std::string(way.name) + " with " + member.file + " " +
                             (member.damage ? member.damage->name : "unplayable");
    const auto watch = sweepRun.TakeWatched(name);
    if (watch == nullptr) continue;
    TakeDamaged(member.file, member.damage, sweep::Member(name, seed));
  }
  sweepRun.Finish();
  std::printf("%s: %zu of %zu members, seed %u\n", way.name, count, members.size(), seed);
}

// Every way but the title at the program's start (its files are every run's).
std::vector<WayIn> WaysIntoTheGame() {
  std::vector<WayIn> ways;
  for (const WayIn& way : kWaysIn) {
    if (std::string(way.name) != "Title") ways.push_back(way);
  }
  return ways;
}

INSTANTIATE_TEST_SUITE_P(Ways, EveryFileAStartReads, ::testing::ValuesIn(WaysIntoTheGame()),
                         [](const ::testing::TestParamInfo<WayIn>& info) {
                           return std::string(info.param.name);
                         });


// Every door of the sample: each map change ("TRA") a room's script makes, from the room it is in
// to the one it names. Quote starts a map test of the room on the tile where the other room's own
// door back puts him (beside this door), and takes the door as the undamaged run finds it taken:
// by examining where he stands, or after a walk right or left (onto its spot, or up to it). The files the door reads that the
// run without it did not are damaged in turn, one damage a door drawn by the seed; the door is
// refused with a box naming the file, and Quote walks on in the room he stood in.
struct SampleDoor {
  std::string from, to;
  std::string column, row;  // in `from`: where `to`'s door back puts Quote
};

std::vector<SampleDoor> SampleDoors() {
  const char* runDir = std::getenv("TAZZO_RUN_DIR");
  std::map<std::string, std::vector<std::array<std::string, 3>>> changes;  // room: to, column, row
  const fs::path data = fs::path(runDir) / "data";
  const doors::Reading reading = doors::Read(data / "map", data / "global.lua");
  for (const std::string& problem : reading.problems) ADD_FAILURE() << problem;
  for (const doors::Door& door : reading.doors) {
    changes[door.from].push_back({door.to, std::to_string(door.x), std::to_string(door.y)});
  }
  std::vector<SampleDoor> doors;
  for (const auto& [room, targets] : changes) {
    for (const auto& target : targets) {
      auto back = changes.find(target[0]);
      if (back == changes.end()) continue;
      for (const auto& spot : back->second) {
        if (spot[0] == room) {
          doors.push_back({room, target[0], spot[1], spot[2]});
          break;
        }
      }
    }
  }
  return doors;
}

class EveryDoorOfTheSample : public StartFilesRun {
 protected:
  const WayIn& Way() const override { return way_; }
  WayIn way_{};
  std::string name_;
};

TEST_F(EveryDoorOfTheSample, ABoxNamesTheFileAndQuoteStaysInTheRoomHeStoodIn) {
  const uint32_t seed = sweep::Seed(103);
  std::vector<SampleDoor> doors = SampleDoors();
  ASSERT_GT(doors.size(), 1u) << "no door found in the sample's scripts";
  std::mt19937 draw(seed);
  std::shuffle(doors.begin(), doors.end(), draw);
  const size_t count = std::min(doors.size(), sweep::Count(4, 2));
  sweep::Run sweepRun("every door of the sample");
  // Examine (down) where he stands, or walk right or left (onto a door's spot) and examine; then
  // left and right again to show Quote walks.
  const char* takes[] = {"25 down 81\n28 up 81\n", "25 down 79\n60 up 79\n65 down 81\n68 up 81\n",
                         "25 down 80\n60 up 80\n65 down 81\n68 up 81\n"};
  for (size_t d = 0; d < count; ++d) {
    const SampleDoor& door = doors[d];
    name_ = door.from + " to " + door.to;
    // A member replayed alone: only its door is taken.
    if (const std::string only = sweep::Only();
        !only.empty() && only.rfind(name_ + " with ", 0) != 0) {
      continue;
    }
    [&] {
    std::unique_ptr<sweep::Run::Watch> doorWatch =
        std::make_unique<sweep::Run::Watch>(&sweepRun, name_);
    const std::string args = "MapTest " + door.from + " BF_mychar_quote " + door.column + " " +
                             door.row;
    way_ = WayIn{name_.c_str(), args, args, false, "", "",
                 "100 down 80\n115 up 80\n120 down 79\n150 up 79\n", 170, 0, "MapTest",
                 door.from, StillPlays::QuoteWalks, 98, 155, 0, 118};
    Run through;
    for (const char* take : takes) {
      way_.take = take;
      through = Take(Keys(true), args);
      const bool arrived = std::any_of(through.updates.begin(), through.updates.end(),
                                       [&](const std::string& u) { return Update{u}.OnMap(door.to); });
      if (arrived) break;
      way_.take.clear();
    }
    ASSERT_FALSE(way_.take.empty()) << sweep::Member(name_, seed) << ": the door was not found";
    const Run base = Take(Keys(false), args);
    std::vector<std::pair<std::string, const Damage*>> members;
    for (const std::string& file : through.files) {
      if (base.files.count(file) != 0 || !StartReads(file)) continue;
      for (const Damage& damage : kDamages) {
        if (Damages(file, damage)) members.emplace_back(file, &damage);
      }
      if (fs::path(file).extension() == ".pxm") members.emplace_back(file, nullptr);
    }
    ASSERT_FALSE(members.empty()) << sweep::Member(name_, seed) << ": the door read no file";
    // Drawn from the seed and the door's place, so that a door replayed alone draws the same.
    std::mt19937 pick(seed * 2654435761u + uint32_t(d));
    const auto& [file, damage] = members[pick() % members.size()];
    const std::string member = name_ + " with " + file + " " + (damage ? damage->name : "unplayable");
    doorWatch.reset();
    const auto watch = sweepRun.TakeWatched(member);
    if (watch == nullptr) return;
    std::printf("door %s\n", member.c_str());
    TakeDamaged(file, damage, sweep::Member(member, seed));
    }();
  }
  sweepRun.Finish();
  std::printf("doors: %zu of %zu, seed %u\n", count, doors.size(), seed);
}

// The starts that took the game where it could not play, each once in the real program: the box
// names the file and the game is where it was.
struct RefusedStart {
  const char* name;
  size_t way;   // of kWaysIn
  const char* file;
  int damage;   // of kDamages; -1: a map whose room could not be played
  const char* named;                          // the path the box names, when not the file's
  std::string (*change)(const std::string&);  // the file's new bytes instead of the damage
};

std::ostream& operator<<(std::ostream& out, const RefusedStart& start) { return out << start.name; }

class RefusedStartRun : public StartFilesRun, public ::testing::WithParamInterface<RefusedStart> {
 protected:
  const WayIn& Way() const override { return kWaysIn[GetParam().way]; }
};

TEST_P(RefusedStartRun, TheBoxNamesTheFileAndTheGameIsWhereItWas) {
  const RefusedStart& start = GetParam();
  const Damage changed{"changed", false, start.change};
  const Damage* damage = start.change != nullptr ? &changed
                         : start.damage >= 0     ? &kDamages[start.damage]
                                                 : nullptr;
  TakeDamaged(start.file, damage, start.name, start.named != nullptr ? start.named : "");
}

// The pause menu's stage without its map.
std::string PauseMenuNamesNoMap(const std::string& xml) {
  std::string out = xml;
  const std::string named = "<PauseMenu map=\"pause_room\"";
  const size_t at = out.find(named);
  if (at != std::string::npos) out.replace(at, named.size(), "<PauseMenu");
  return out;
}

// A room's script that calls, at its top, a function nobody defines: it fails there, before
// anything after it (the arrival, the spots) is defined.
std::string CallsWhatDoesNotExist(const std::string& script) { return "NoSuchCommand()\n" + script; }

// Ways: 0 door, 1 new game, 2 continue, 3 pause menu, 5 the title at the start.
// Damages: 0 gone, 1 empty, 2 cut, 3 not of its kind.
INSTANTIATE_TEST_SUITE_P(
    Starts, RefusedStartRun,
    ::testing::Values(
        RefusedStart{"DoorToARoomWithoutItsScript", 0, "data/map/demon_room.lua", 0, nullptr,
                     nullptr},
        RefusedStart{"DoorToARoomWhoseScriptDoesNotParse", 0, "data/map/demon_room.lua", 3,
                     nullptr, nullptr},
        RefusedStart{"DoorToARoomWithoutItsArrival", 0, "data/map/demon_room.lua", 1, nullptr,
                     nullptr},
        RefusedStart{"DoorToARoomWhoseScriptFailsBeforeItsArrival", 0, "data/map/demon_room.lua",
                     0, nullptr, CallsWhatDoesNotExist},
        RefusedStart{"PauseMenuWhoseScriptFails", 3, "data/map/pause_room.lua", 0, nullptr,
                     CallsWhatDoesNotExist},
        RefusedStart{"ContinueOfASaveWhoseRoomScriptFails", 2, "data/map/demon_room.lua", 0,
                     nullptr, CallsWhatDoesNotExist},
        RefusedStart{"PauseMenuWithoutItsMap", 3, "data/map/pause_room.pxm", 0, nullptr, nullptr},
        RefusedStart{"PauseMenuWithAnUnplayableMap", 3, "data/map/pause_room.pxm", -1, nullptr,
                     nullptr},
        RefusedStart{"PauseMenuThatNamesNoMap", 3, "data/setting.xml", 0, "data/map/.pxm",
                     PauseMenuNamesNoMap},
        RefusedStart{"TitleRoomWithoutAMainLayer", 5, "data/map/title_room.pxm", -1, nullptr,
                     nullptr},
        RefusedStart{"NewGameWhoseRoomDoesNotRead", 1, "data/map/sample_room.pxm", 2, nullptr,
                     nullptr},
        RefusedStart{"ContinueOfASaveWhoseRoomDoesNotRead", 2, "data/map/demon_room.pxm", 2,
                     nullptr, nullptr}),
    [](const ::testing::TestParamInfo<RefusedStart>& info) { return std::string(info.param.name); });


// Every file of the built data folder, listed from the folder itself, x every damage (gone,
// empty, cut in half, not of its kind), each met by the way that first opens it. The ways are
// found from the data: the program's start to the title, a new game played (walking, jumping,
// shooting, the pause menu) whose first room plays every song, piece and sound the data folder
// holds, the same with the pieces' ".ogg" files away (their ".flac" twins play), the item
// screens, the red demon's fight taken through the hall's door, the first sign of the sample
// whose event shows a face in the message box, and a map test of every room of the sample.
// Each way is taken whole once with the files it opens noted (TAZZO_FILE_LOG); a file's way is
// the first that opens it. A file no way opens fails the sweep by its name, unless the game
// does not use it (the editor's files, the songs' sources) or cannot reach it here (the
// tracker's files under a one-device audio driver): those are skipped, named and counted apart.
// A picture is met where it is first drawn, a sound or song where it is first played.
// Invariant: exactly one box names the file (a picture drawn every frame, or in several caches,
// is named once), and the game plays on to the end of the way, or ends with a non-zero exit
// code after the box (never exit code 0 for a start that failed, never a crash).
struct DataWay {
  DataWay(std::string name_, std::string args_, std::string keys_, size_t playsTo_,
          bool withoutOgg_ = false, std::string start_ = "")
      : name(std::move(name_)), args(std::move(args_)), keys(std::move(keys_)),
        playsTo(playsTo_), withoutOgg(withoutOgg_), start(std::move(start_)) {}
  std::string name;
  std::string args;
  std::string keys;  // after "clock updates"
  size_t playsTo;    // a run that plays on makes at least this many updates
  bool withoutOgg;          // the pieces' ".ogg" files that have a ".flac" twin are away
  std::string start;        // added to the new game's first room's start
};

// Keys (scancodes): right 79, left 80, down 81, up 82, Z 29 (jump, confirm), X 27 (shoot),
// Escape 41 (pause menu), Q 20 (inventory), W 26 (map).
// "new game", then a walk right with shots (no confirm: a new game refused leaves the title
// on "new game", which would take it again), and the pause menu opened and closed (Escape),
// after which the room's figures are drawn again.
const char kDataNewGameKeys[] =
    "20 down 29\n25 up 29\n60 down 79\n80 down 27\n120 up 27\n130 up 79\n140 down 41\n"
    "142 up 41\n170 down 41\n172 up 41\n230 quit\n";

// The text of a packed file of the data folder as UTF-8 (ASCII kept, the rest dropped: the
// sweep reads names and numbers only); empty when it does not read.
std::string DataFileXml(const fs::path& path) {
  std::wstring xml;
  if (PackedXmlFile::Read(path.wstring(), xml) != PackedStatus::Ok) return "";
  std::string text;
  for (const wchar_t c : xml) {
    if (c < 0x80) text += static_cast<char>(c);
  }
  return text;
}

// The text of a room's script ("" when it does not read).
std::string DataRoomScript(const fs::path& map) {
  fs::path scriptPath = map;
  std::ifstream in(scriptPath.replace_extension(".lua"), std::ios::binary);
  std::stringstream whole;
  whole << in.rdbuf();
  return whole.str();
}

// The body of a script's function, from "function <name>(" to its first "end" at a line's start
// ("" when the script has none).
std::string DataFunctionBody(const std::string& script, const std::string& function) {
  const size_t at = script.find("function " + function + "(");
  if (at == std::string::npos) return "";
  const size_t bodyEnd = script.find("\nend", at);
  return script.substr(at, bodyEnd == std::string::npos ? std::string::npos : bodyEnd - at);
}

// The sample's rooms (".pxm" of data/map), by name.
std::vector<fs::path> DataRoomMaps(const fs::path& data) {
  std::vector<fs::path> maps;
  for (const auto& entry : fs::directory_iterator(data / "map")) {
    if (entry.path().extension() == ".pxm") maps.push_back(entry.path());
  }
  std::sort(maps.begin(), maps.end());
  return maps;
}

// "<room> BF_mychar_quote <x> <y>": a map test on the first entity of the sample's rooms (by
// room name, then in its map) whose event's function in the room's script matches `calls`;
// empty when none does. Down on it examines it (an entity touched speaks at once).
std::string DataEntityWhoseEventCalls(const fs::path& data, const std::regex& calls) {
  const std::regex entity("<ENT\\b[^>]*>");
  const auto attribute = [](const std::string& tag, const char* name) {
    std::smatch m;
    return std::regex_search(tag, m, std::regex(std::string("\\b") + name + "=\"([^\"]*)\""))
               ? m[1].str()
               : std::string();
  };
  for (const fs::path& map : DataRoomMaps(data)) {
    const std::string script = DataRoomScript(map);
    const std::string xml = DataFileXml(map);
    for (std::sregex_iterator it(xml.begin(), xml.end(), entity), end; it != end; ++it) {
      const std::string tag = it->str(), event = attribute(tag, "event");
      if (event.empty()) continue;
      const std::string body = DataFunctionBody(script, event);
      if (body.empty() || !std::regex_search(body, calls)) continue;
      return map.stem().string() + " BF_mychar_quote " + attribute(tag, "x") + " " +
             attribute(tag, "y");
    }
  }
  return "";
}

// The first sign of the sample whose event shows a face: its function calls FAC with a face's
// name.
std::vector<DataWay> FaceWays(const fs::path& data) {
  const std::string at =
      DataEntityWhoseEventCalls(data, std::regex("FAC\\(\\s*[\"'][^\"']+[\"']"));
  if (at.empty()) return {};
  return {{"Face", "MapTest " + at, "25 down 81\n28 up 81\n150 quit\n", 140}};
}

// The AI partner's icon: the door into the room whose arrival makes a character player 1's AI
// partner (its script's function calling AGP, the event a door's TRA names), walked through
// from a map test on the door (down examines it), then a while in that room.
std::vector<DataWay> PartnerWays(const fs::path& data) {
  for (const fs::path& map : DataRoomMaps(data)) {
    const std::string script = DataRoomScript(map);
    const std::regex function("function ([A-Za-z_][A-Za-z0-9_]*)\\(");
    for (std::sregex_iterator it(script.begin(), script.end(), function), end; it != end; ++it) {
      const std::string name = (*it)[1].str();
      if (DataFunctionBody(script, name).find("AGP(") == std::string::npos) continue;
      const std::string door = "TRA\\(\\s*[\"']" + map.stem().string() + "[\"']\\s*,\\s*[\"']" +
                               name + "[\"']";
      const std::string at = DataEntityWhoseEventCalls(data, std::regex(door));
      if (at.empty()) continue;
      return {{"PartnerJoins", "MapTest " + at, "25 down 81\n28 up 81\n160 quit\n", 150}};
    }
  }
  return {};
}

// Every kind of figure the plug-ins of the data folder make, as `entityprobe` lists them from
// the plug-ins the game loads ("    <n> <kind>" lines; the "-----Ai-----" separators are none).
std::vector<std::string> FigureKinds(const fs::path& runDir) {
  const std::string command = "cd '" + runDir.string() + "' && ./entityprobe 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string listed;
  if (pipe != nullptr) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) listed += buffer;
    pclose(pipe);
  }
  const std::regex kind("^ +[0-9]+ ([A-Za-z_][A-Za-z0-9_]*)$");
  std::istringstream lines(listed);
  std::vector<std::string> kinds;
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_match(line, m, kind)) kinds.push_back(m[1].str());
  }
  return kinds;
}

// The kinds the plug-ins of the data folder make as player figures (a map test's character is
// one: the game makes it player 1), each made once here as the game makes it.
std::set<std::string> DataPlayerKinds(const fs::path& data) {
  ResetEntityPluginTable();
  LoadEntityPluginsFrom((data / "entity").wstring() + L"/");
  std::set<std::string> kinds;
  for (const auto& [library, dll] : LoadedEntityPlugins()) {
    for (int i = 0; i < dll->getEntityCount(); ++i) {
      const wchar_t* name = dll->getEntityName(i);
      if (name == nullptr) continue;
      std::shared_ptr<Entity> made;
      dll->gameCreateEntity(name, made);
      if (made == nullptr || made->group != kGroupPlayer) continue;
      kinds.insert(std::string(name, name + std::wcslen(name)));
    }
  }
  ResetEntityPluginTable();
  return kinds;
}

// Each playable character (a player figure of the plug-ins, or a kind named "BF_mychar_...") in
// a map test of the new game's first room, every skill key (A, S, D, F, G, H), then shoot and
// jump, each pressed twice.
std::vector<DataWay> CharacterWays(const std::vector<std::string>& kinds,
                                   const std::set<std::string>& players) {
  std::string keys;
  size_t t = 30;
  for (const int key : {4, 22, 7, 9, 10, 11, 27, 29}) {
    for (int twice = 0; twice < 2; ++twice, t += 12) {
      keys += std::to_string(t) + " down " + std::to_string(key) + "\n" + std::to_string(t + 3) +
              " up " + std::to_string(key) + "\n";
    }
  }
  std::vector<DataWay> ways;
  for (const std::string& kind : kinds) {
    if (kind.rfind("BF_mychar_", 0) != 0 && players.count(kind) == 0) continue;
    ways.emplace_back("Character:" + kind, "MapTest sample_room " + kind + " 12 9",
                      keys + std::to_string(t + 30) + " quit\n", t + 25);
  }
  return ways;
}

// "<room> <x> <y>": the first cell of the sample's rooms (by room name, then row by row) of the
// main layer whose tile and the tile above it are water (the tile set's attribute of a tile
// classed as water, as the game classes it): a character started there stays under water.
// Empty when no room has such a pool.
std::string DataPoolCell(const fs::path& data) {
  const std::regex layer("<Layer\\b[^>]*\\bPxaName=\"([^\"]*)\"[^>]*\\bLayerType=\"0\"[^>]*>"
                         "([\\s\\S]*?)</Layer>");
  const std::regex cell("<ID pxmX=\"([0-9]+)\" pxmY=\"([0-9]+)\" pxaX=\"([0-9]+)\" pxaY=\"([0-9]+)\"");
  const std::regex attribute("<ID x=\"([0-9]+)\" y=\"([0-9]+)\" pxa=\"([0-9]+)\"");
  for (const fs::path& map : DataRoomMaps(data)) {
    const std::string xml = DataFileXml(map);
    std::smatch main;
    if (!std::regex_search(xml, main, layer)) continue;
    const std::string tiles = DataFileXml(data / "pxa" / (main[1].str() + ".pxa"));
    std::set<std::pair<int, int>> water;  // tile set cells classed as water
    for (std::sregex_iterator it(tiles.begin(), tiles.end(), attribute), end; it != end; ++it) {
      if (GetTileClass(std::stoi((*it)[3].str())).kind == TileKind::Water) {
        water.insert({std::stoi((*it)[1].str()), std::stoi((*it)[2].str())});
      }
    }
    const std::string body = main[2].str();
    std::set<std::pair<int, int>> wet;  // (row, column) of the map's water cells
    for (std::sregex_iterator it(body.begin(), body.end(), cell), end; it != end; ++it) {
      if (water.count({std::stoi((*it)[3].str()), std::stoi((*it)[4].str())}) != 0) {
        wet.insert({std::stoi((*it)[2].str()), std::stoi((*it)[1].str())});
      }
    }
    for (const auto& [row, column] : wet) {
      if (wet.count({row + 1, column}) != 0) {
        return map.stem().string() + " " + std::to_string(column) + " " + std::to_string(row + 1);
      }
    }
  }
  return "";
}

// Each playable character started in the first pool of the sample, a while under water (a
// character that counts its air shows the air bubbles). Taken until one of them opens a file
// no way before it opened.
std::vector<DataWay> UnderWaterWays(const fs::path& data, const std::vector<DataWay>& characters) {
  const std::string pool = DataPoolCell(data);
  if (pool.empty()) return {};
  const size_t space = pool.find(' ');
  std::vector<DataWay> ways;
  for (const DataWay& character : characters) {
    const std::string kind = character.name.substr(character.name.find(':') + 1);
    ways.emplace_back("UnderWater:" + kind,
                      "MapTest " + pool.substr(0, space) + " " + kind + pool.substr(space),
                      "120 quit\n", 115);
  }
  return ways;
}

// The figures no room of the sample shows: every kind the plug-ins make, made one after another
// in the new game's first room, two updates apart, in front of Quote, who shoots.
DataWay FiguresWay(const std::vector<std::string>& figures) {
  std::string start = "\nlocal figuresStart = Start\nfunction Start()\n  figuresStart()\n";
  for (const std::string& figure : figures) {
    start += "  SNP(\"" + figure + "\", 12, 8, 0)\n  WAI(2)\n";
  }
  start += "end\n";
  const size_t kinds = figures.size();
  size_t t = 0;
  std::string keys = "20 down 29\n25 up 29\n";
  const size_t quit = 60 + 2 * kinds + 60;
  for (t = 60; t + 8 < quit; t += 12) {
    keys += std::to_string(t) + " down 27\n" + std::to_string(t + 4) + " up 27\n";
  }
  return DataWay("Figures", "", keys + std::to_string(quit) + " quit\n", quit - 5, false,
                 kinds == 0 ? std::string() : start);
}

// The ways, in the order a file's first way is looked for.
std::vector<DataWay> DataWays(const fs::path& data) {
  std::vector<DataWay> ways = {
      // The title, whose menu quits (down, down, Z from "new game").
      {"Start", "", kTitleQuit, 110},
      {"NewGame", "", kDataNewGameKeys, 225},
      {"NewGameWithoutOgg", "", kDataNewGameKeys, 225, true},
      // "new game", the inventory opened and closed, then the map.
      {"ItemScreens", "",
       "20 down 29\n25 up 29\n60 down 20\n62 up 20\n100 down 20\n102 up 20\n130 down 26\n"
       "132 up 26\n170 down 26\n172 up 26\n200 quit\n",
       195},
      // The hall's door to the red demon, whose fight starts on arrival (the boss bar), with
      // shots at him.
      {"DemonFight", "MapTest hall BF_mychar_quote 6 9",
       "25 down 81\n28 up 81\n60 down 27\n120 up 27\n125 down 27\n190 up 27\n200 quit\n", 195},
  };
  for (DataWay& way : FaceWays(data)) ways.push_back(std::move(way));
  for (DataWay& way : PartnerWays(data)) ways.push_back(std::move(way));
  const std::vector<std::string> kinds = FigureKinds(data.parent_path());
  ways.push_back(FiguresWay(kinds));
  const std::vector<DataWay> characters = CharacterWays(kinds, DataPlayerKinds(data));
  for (const DataWay& way : characters) ways.push_back(way);
  // A map test of every room of the sample.
  std::vector<std::string> rooms;
  for (const auto& entry : fs::directory_iterator(data / "map")) {
    if (entry.path().extension() == ".pxm") rooms.push_back(entry.path().stem().string());
  }
  std::sort(rooms.begin(), rooms.end());
  for (const std::string& room : rooms) {
    ways.push_back({"Room:" + room, "MapTest " + room + " BF_mychar_quote 2 2", "60 quit\n", 55});
  }
  for (DataWay& way : UnderWaterWays(data, characters)) ways.push_back(std::move(way));
  return ways;
}

// The files no way opens through the file log, by their folder: the plug-ins are taken at the
// start; sounds and music when played, which the new game's first room does (a piece's ".flac"
// where its ".ogg" is away). The tracker's files only where it plays: an audio driver of one
// device (the tests' "dummy") leaves it no device beside the mixer's, and then nothing reads
// them. SIZE_MAX: by the file log.
size_t WayByFolder(const std::vector<DataWay>& ways, const std::string& file, bool trackerPlays) {
  const auto named = [&](const std::string& name) {
    for (size_t w = 0; w < ways.size(); ++w) {
      if (ways[w].name == name) return w;
    }
    return size_t(SIZE_MAX);
  };
  if (file.rfind("data/entity/", 0) == 0) return named("Start");
  const std::string kind = fs::path(file).extension().string();
  if (file.rfind("data/wav/", 0) == 0 || (file.rfind("data/music/", 0) == 0 && kind == ".ogg")) {
    return named("NewGame");
  }
  if (file.rfind("data/music/", 0) == 0 && kind == ".flac") return named("NewGameWithoutOgg");
  if (trackerPlays && file.rfind("data/org/", 0) == 0 &&
      file.find(".song.txt") == std::string::npos) {
    return named("NewGame");
  }
  return SIZE_MAX;
}

// Why a file no way opens is not looked for (empty: it is, and its not being opened fails).
std::string WhyNoWayOpens(const std::string& file, bool trackerPlays) {
  if (file.rfind("data/font/", 0) == 0) return "the editor's font; the game draws none of it";
  if (file.rfind("data/tool/", 0) == 0) return "an editor's tool script; the game runs none";
  if (file == "data/png/null_face.webp") {
    return "the character editor's picture of a missing face; the game shows none";
  }
  if (file.size() > 9 && file.compare(file.size() - 9, 9, ".song.txt") == 0) {
    return "a song's source, made into its \".org\"; the game reads the \".org\"";
  }
  if (!trackerPlays && file.rfind("data/org/", 0) == 0) {
    return "the tracker's file: a one-device audio driver leaves the tracker no device";
  }
  return "";
}

// Pictures, sounds and music: the game goes on without each, so the sweep damages several of
// them (one a folder and kind) in one run of their way.
bool PlaysOnWithout(const std::string& file) {
  const std::string kind = fs::path(file).extension().string();
  return kind == ".webp" || kind == ".pxt" || kind == ".wav" || kind == ".ogg" ||
         kind == ".flac" || kind == ".org";
}

// A damage that leaves the data playable as it is meant: a streamed piece gone while its other
// format is whole is no fault (the piece is ".ogg" or ".flac").
// A plug-in gone is no file the program can name: it loads the plug-ins the folder holds, and
// the kinds that one made are named where they are missing.
bool DamagesDataFile(const std::string& file, const Damage& damage) {
  if (!Damages(file, damage)) return false;
  if (damage.gone && file.rfind("data/entity/", 0) == 0) return false;
  const fs::path path(file);
  if (damage.gone && path.parent_path() == "data/music") {
    fs::path twin = path;
    twin.replace_extension(path.extension() == ".ogg" ? ".flac" : ".ogg");
    if (fs::exists(fs::path(std::getenv("TAZZO_RUN_DIR")) / twin)) return false;
  }
  return true;
}

// "folder/.kind": the stratum of a file.
std::string Stratum(const std::string& file) {
  const fs::path path(file);
  return path.parent_path().string() + "/" + path.extension().string();
}

// The new game's first room, after its own start, plays every song, piece and sound of the data
// folder (names from the folder's files; a sound file is played by the sound name of the same
// name, as the sample's sound table names them).
std::string PlaysEverySong(const fs::path& data) {
  std::set<std::string> org, music, sounds;
  for (const auto& entry : fs::directory_iterator(data / "org")) {
    if (entry.path().extension() == ".org") org.insert(entry.path().stem().string());
  }
  for (const auto& entry : fs::directory_iterator(data / "music")) {
    std::string name = entry.path().stem().string();
    if (name.size() > 5 && name.compare(name.size() - 5, 5, "_loop") == 0) continue;
    music.insert(name);
  }
  for (const auto& entry : fs::directory_iterator(data / "wav")) {
    sounds.insert(entry.path().stem().string());
  }
  std::string script = "\nlocal sampleStart = Start\nfunction Start()\n  sampleStart()\n  WAI(10)\n";
  for (const std::string& name : org) script += "  CMU(\"" + name + "\")\n  WAI(2)\n";
  for (const std::string& name : music) script += "  CMU2(\"" + name + "\")\n  WAI(2)\n";
  for (const std::string& name : sounds) script += "  SOU(\"" + name + "\")\n";
  return script + "end\n";
}

struct DataMember {
  std::string file;
  const Damage* damage;
  size_t way;
  std::string wayName;
  std::string Name() const { return wayName + " with " + file + " " + damage->name; }
};

class EveryFileOfTheData : public StartFilesRun {
 protected:
  const WayIn& Way() const override { return way_; }
  void SetUp() override {
    StartFilesRun::SetUp();
    if (HasFatalFailure()) return;
    // The game at its own window scale, as a user starts it: figures are drawn from the scaled
    // pictures, whose cache the pause menu empties, so a picture is asked for again after it.
    fs::remove(dir_ / "config.xml");
    const fs::path start = dir_ / "data" / "map" / "sample_room.lua";
    Materialize(start);
    const std::string sample = ReadFile("data/map/sample_room.lua");
    fs::remove(start);
    std::ofstream(start, std::ios::binary)
        << sample << PlaysEverySong(fs::path(std::getenv("TAZZO_RUN_DIR")) / "data");
    ways_ = DataWays(fs::path(std::getenv("TAZZO_RUN_DIR")) / "data");
  }

  // The way taken once, with the pieces' ".ogg" files away and the first room's start added to
  // when the way says so.
  Run TakeDataWay(const DataWay& way) {
    const fs::path start = dir_ / "data" / "map" / "sample_room.lua";
    const std::string startScript = ReadFile("data/map/sample_room.lua");
    if (!way.start.empty()) std::ofstream(start, std::ios::binary) << startScript << way.start;
    std::vector<fs::path> away;
    if (way.withoutOgg) {
      for (const auto& entry :
           fs::directory_iterator(fs::path(std::getenv("TAZZO_RUN_DIR")) / "data" / "music")) {
        fs::path twin = entry.path();
        if (entry.path().extension() != ".ogg" || !fs::exists(twin.replace_extension(".flac"))) {
          continue;
        }
        const fs::path path = dir_ / "data" / "music" / entry.path().filename();
        Materialize(path);
        if (fs::is_symlink(path)) fs::rename(path, path.string() + ".away");
        away.push_back(path);
      }
    }
    const Run run = Take(way.keys, way.args);
    for (const fs::path& path : away) fs::rename(path.string() + ".away", path);
    if (!way.start.empty()) std::ofstream(start, std::ios::binary) << startScript;
    return run;
  }

  // The way taken once with the members' files damaged together; each member checked alone.
  void TakeWithDamaged(const std::vector<DataMember>& members, uint32_t seed,
                       sweep::Run& record) {
    const DataWay& way = ways_[members.front().way];
    struct Kept {
      fs::path path, linked;
      std::string bytes;
    };
    std::vector<Kept> kept;
    for (const DataMember& member : members) {
      const fs::path path = dir_ / member.file;
      Materialize(path);
      Kept k{path, fs::is_symlink(path) ? fs::read_symlink(path) : fs::path(), ""};
      std::ifstream in(path, std::ios::binary);
      std::stringstream whole;
      whole << in.rdbuf();
      k.bytes = whole.str();
      in.close();
      fs::remove(path);
      if (!member.damage->gone) {
        std::ofstream(path, std::ios::binary) << member.damage->bytes(k.bytes);
      }
      kept.push_back(std::move(k));
    }
    const Run run = TakeDataWay(way);
    for (const Kept& k : kept) {
      fs::remove(k.path);
      if (!k.linked.empty()) {
        fs::create_symlink(k.linked, k.path);
      } else {
        std::ofstream(k.path, std::ios::binary) << k.bytes;
      }
    }
    const bool crashed = run.exitCode < 0 || run.output.find("Sanitizer") != std::string::npos ||
                         run.output.find("runtime error") != std::string::npos;
    const bool playedOn = run.exitCode == 0 && run.updates.size() >= way.playsTo;
    for (const DataMember& member : members) {
      const std::string name = sweep::Member(member.Name(), seed);
      // A start that cannot stand may name its file in the boxes that lead to the end (a
      // shader's compiler report and the end's own box); a file the game goes on without is
      // named once. Files a start reads were named at least once by the start sweeps above.
      const size_t boxes = BoxesNaming(run.output, member.file);
      const bool once = playedOn && !StartReads(member.file);
      const bool named = once ? boxes == 1 : boxes >= 1;
      const bool ended = !crashed && (playedOn || run.exitCode > 0);
      EXPECT_TRUE(named) << name << ": " << boxes << " boxes name the file\n"
                         << run.output.substr(0, 3000);
      EXPECT_TRUE(ended) << name << ": exit code " << run.exitCode << " after "
                         << run.updates.size() << " updates (the way plays " << way.playsTo
                         << ")\n" << run.output.substr(0, 3000);
      if (!named || !ended) record.Failed(member.Name());
    }
  }

  std::vector<DataWay> ways_;
  WayIn way_{"", "", "", false, "", "", "", 0, 0, "", "", StillPlays::ProgramEnds, 0, 0, 0};
};

TEST_F(EveryFileOfTheData, OneBoxNamesTheFileAndTheGamePlaysOnOrEndsWithAFailure) {
  const uint32_t seed = sweep::Seed(109);
  const fs::path runDir = std::getenv("TAZZO_RUN_DIR");
  sweep::Run record("EveryFileOfTheData");
  ASSERT_TRUE(std::any_of(ways_.begin(), ways_.end(),
                          [](const DataWay& way) { return way.name == "Face"; }))
      << "no sign of the sample shows a face";
  ASSERT_TRUE(std::any_of(ways_.begin(), ways_.end(), [](const DataWay& way) {
    return way.name == "Figures" && !way.start.empty();
  })) << "entityprobe listed no kind of figure";
  // Each way taken whole once, with the files it opens noted.
  std::vector<std::set<std::string>> read;
  bool trackerPlays = true;
  bool underWaterShown = false;
  for (const DataWay& way : ways_) {
    if (way.name.rfind("UnderWater:", 0) == 0 && underWaterShown) {
      std::printf("%s: not taken (an earlier character under water opened what water shows)\n",
                  way.name.c_str());
      read.emplace_back();
      continue;
    }
    const Run run = TakeDataWay(way);
    // A kind named like a character that a map test cannot play (a helper of one) is no way.
    if ((way.name.rfind("Character:", 0) == 0 || way.name.rfind("UnderWater:", 0) == 0) &&
        (run.exitCode != 0 || run.updates.size() < way.playsTo)) {
      std::printf("%s: no way (exit code %d after %zu updates)\n", way.name.c_str(), run.exitCode,
                  run.updates.size());
      read.emplace_back();
      continue;
    }
    ASSERT_EQ(run.exitCode, 0) << way.name << "\n" << run.output;
    ASSERT_GE(run.updates.size(), way.playsTo) << way.name << "\n" << run.output;
    // A room may show boxes of its own on the whole data (a test's map whose figures are a test
    // plug-in's): its files are still met by it, each named in a box of its own when damaged.
    if (way.name.rfind("Room:", 0) == 0 || way.name.rfind("Character:", 0) == 0 ||
        way.name.rfind("UnderWater:", 0) == 0) {
      if (run.output.find("\n[") != std::string::npos) {
        std::printf("%s: boxes on the whole data\n", way.name.c_str());
      }
    } else {
      ASSERT_EQ(run.output.find("\n["), std::string::npos)
          << way.name << ": a box on the whole data\n" << run.output;
    }
    if (way.name.rfind("UnderWater:", 0) == 0) {
      underWaterShown = std::any_of(run.files.begin(), run.files.end(), [&](const std::string& f) {
        return std::none_of(read.begin(), read.end(),
                            [&](const std::set<std::string>& r) { return r.count(f) != 0; });
      });
    }
    read.push_back(run.files);
    trackerPlays = trackerPlays && run.output.find("no tracker music") == std::string::npos;
  }
  // Every file of the built data folder, each with the first way that opens it.
  std::vector<DataMember> members;
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(runDir / "data")) {
    if (entry.is_regular_file()) {
      files.push_back(entry.path().lexically_relative(runDir).generic_string());
    }
  }
  std::sort(files.begin(), files.end());
  size_t unmet = 0;
  for (const std::string& file : files) {
    size_t way = WayByFolder(ways_, file, trackerPlays);
    for (size_t w = 0; way == SIZE_MAX && w < read.size(); ++w) {
      if (read[w].count(file) != 0) way = w;
    }
    if (way == SIZE_MAX) {
      // A member of its own, whatever the count: a file no way opens is never met.
      const std::string name = file + " opened by no way";
      if (!record.Take(name)) continue;
      ++unmet;
      if (const std::string why = WhyNoWayOpens(file, trackerPlays); !why.empty()) {
        record.Skip(name, why);
      } else {
        ADD_FAILURE() << sweep::Member(name, seed) << ": no way of the game opens the file";
        record.Failed(name);
      }
      continue;
    }
    for (const Damage& damage : kDamages) {
      if (DamagesDataFile(file, damage)) members.push_back({file, &damage, way, ways_[way].name});
    }
  }
  ASSERT_FALSE(members.empty());

  // The order taken: rounds in which every folder and kind comes once, with the damages turning
  // from round to round, so the first rounds hold every folder/kind x damage; the rest after.
  std::mt19937 draw(seed);
  std::shuffle(members.begin(), members.end(), draw);
  std::map<std::string, std::vector<const DataMember*>> strata;
  for (const DataMember& member : members) strata[Stratum(member.file)].push_back(&member);
  std::vector<const DataMember*> order;
  std::set<const DataMember*> taken;
  for (size_t round = 0; round < std::size(kDamages); ++round) {
    size_t s = 0;
    for (const auto& [stratum, inStratum] : strata) {
      const Damage& damage = kDamages[(s++ + round) % std::size(kDamages)];
      for (const DataMember* member : inStratum) {
        if (member->damage == &damage) {
          order.push_back(member);
          taken.insert(member);
          break;
        }
      }
    }
  }
  const size_t stratified = order.size();
  for (const DataMember& member : members) {
    if (taken.count(&member) == 0) order.push_back(&member);
  }
  // A member replayed alone is taken wherever it stands in the order.
  const size_t count = sweep::Only().empty()
                           ? std::min(order.size(), sweep::Count(stratified, 8))
                           : order.size();
  order.resize(count);
  // One run for the members of a way and damage that the game goes on without, one for each
  // other member.
  std::map<std::pair<size_t, const Damage*>, std::vector<DataMember>> shared;
  size_t runs = 0;
  for (const DataMember* member : order) {
    if (!record.Take(member->Name())) continue;
    if (PlaysOnWithout(member->file)) {
      shared[{member->way, member->damage}].push_back(*member);
    } else {
      TakeWithDamaged({*member}, seed, record);
      ++runs;
    }
  }
  for (const auto& [key, group] : shared) TakeWithDamaged(group, seed, record);
  std::printf("data files: %zu of %zu members (%zu folders/kinds, %zu stratified) in %zu runs, "
              "%zu files opened by no way, %zu ways, seed %u\n",
              count, members.size(), strata.size(), stratified, runs + shared.size(), unmet,
              ways_.size(), seed);
  record.Finish();
}

}  // namespace
