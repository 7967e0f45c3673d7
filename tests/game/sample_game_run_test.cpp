// The sample game as a newcomer plays it, in the real program with scripted keys counted in
// updates: title, new game, the touch sign, the enemy room, death and the new start; the door
// examined with down held on; saving at the save sign and continuing from the title, also with
// the chest opened; a map test started in the enemy room; a new game whose first map does not
// load.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/image/image.h"
#include "tests/program_run.h"

namespace {

namespace fs = std::filesystem;

// Keys (scancodes): right 79, Z 29. A new game, then right past the touch sign at column 20, a
// jump over the step at columns 24 to 26, and a stop at the door at column 38 (update 460).
const std::string kNewGameToTheDoor =
    "clock updates\n"
    "20 down 29\n25 up 29\n"    // title: new game
    "50 down 79\n"              // right
    "270 down 29\n290 up 29\n"  // over the step
    "460 up 79\n";             // at the door

class SampleGameRun : public program_run::ProgramRunFixture {
 protected:
  // The run folder's data with a "save" folder of the test's own, so saves stay in the test.
  void SetUp() override {
    extra_ = fs::temp_directory_path() /
             ("tazzo_sample_" +
              std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
              std::to_string(::getpid()));
    fs::remove_all(extra_);
    fs::create_directories(extra_ / "save");
    FillExtra();
    extraData_ = extra_;
    ProgramRunFixture::SetUp();
    std::ofstream(dir_ / "config.xml") << "<Display scale=\"1\"/>";
    fs::create_directories(dir_ / "shots");
  }
  void TearDown() override {
    ProgramRunFixture::TearDown();
    fs::remove_all(extra_);
  }
  // Further files of the extra data folder `extra_`, which the run reads over the run folder's.
  virtual void FillExtra() {}
  void Play(const std::string& script, const std::string& args = "") {
    const program_run::RunResult r =
        Run(script, args,
            "TAZZO_TRACE=trace.json XDG_PICTURES_DIR='" + (dir_ / "shots").string() + "'");
    exitCode_ = r.exitCode;
    output_ = r.output;
    trace_ = ReadFile("trace.json");
    const size_t at = trace_.find("\"updates\"");
    if (at == std::string::npos) return;
    std::istringstream in(trace_.substr(at));
    std::string line;
    while (std::getline(in, line))
      if (line.find("{\"n\": ") != std::string::npos) updates_.push_back(line);
  }
  // How often the event was queued in the loop.
  int Queued(const std::string& event, const std::string& loop) const {
    int n = 0;
    std::istringstream in(trace_.substr(0, trace_.find("\"updates\"")));
    std::string line;
    while (std::getline(in, line)) {
      n += line.find("\"loop\": \"" + loop + "\"") != std::string::npos &&
           line.find("\"event\": \"" + event + "\", \"trigger\"") != std::string::npos;
    }
    return n;
  }
  // The first update at or after `from` whose line holds every part (updates_.size() if none).
  size_t First(size_t from, std::initializer_list<std::string> parts) const {
    for (size_t i = from; i < updates_.size(); ++i) {
      bool all = true;
      for (const std::string& part : parts) all = all && updates_[i].find(part) != std::string::npos;
      if (all) return i;
    }
    return updates_.size();
  }
  // How many times a box with this text opened (shown after an update where it was not).
  int BoxesOpened(const std::string& text) const {
    int n = 0;
    bool before = false;
    for (const std::string& line : updates_) {
      const bool now = line.find("\"box\": {\"shown\": true, \"text\": \"" + text) != std::string::npos;
      n += now && !before;
      before = now;
    }
    return n;
  }
  static double NumberAfter(const std::string& line, const std::string& key, size_t from = 0) {
    const size_t at = line.find(key, from);
    if (at == std::string::npos) return -1.0;
    return std::strtod(line.c_str() + at + key.size(), nullptr);
  }
  // The last screenshot of the run (an empty picture when there is none).
  image::DecodedImage Screenshot() const {
    std::vector<image::DecodedImage> shots = Screenshots();
    return shots.empty() ? image::DecodedImage{} : std::move(shots.back());
  }
  // Every screenshot of the run, in the order taken (their names are their times).
  std::vector<image::DecodedImage> Screenshots() const {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir_ / "shots")) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<image::DecodedImage> shots(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
      std::ifstream in(files[i], std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), {});
      std::string error;
      EXPECT_TRUE(image::DecodePicture(reinterpret_cast<const uint8_t*>(bytes.data()),
                                       bytes.size(), &shots[i], &error))
          << error;
    }
    return shots;
  }
  static const uint8_t* Pixel(const image::DecodedImage& p, int x, int y) {
    return &p.pixels[(size_t(y) * size_t(p.width) + size_t(x)) * 4];
  }

  fs::path extra_;
  int exitCode_ = -1;
  std::string output_, trace_;
  std::vector<std::string> updates_;
};

// Keys (scancodes): right 79, left 80, down 81, Z 29 (ok and jump), Escape 41, F2 59.
// New game; right past the touch sign at column 20 (one box, however long Quote stays on it),
// a jump over the step at columns 24 to 26, down at the door at column 38; in the enemy room a
// screenshot, then right into the enemies and standing among them until Quote's life runs out.
// The box says so for two seconds, the screen fades out and, with no save, the new game starts
// again.
TEST_F(SampleGameRun, NewGameTouchSignEnemyRoomDeathAndANewStart) {
  Play(
      kNewGameToTheDoor +
      "470 down 81\n475 up 81\n"     // through it
      "520 down 59\n521 up 59\n"     // the screenshot in the enemy room
      "540 down 79\n1040 up 79\n"    // right, into the enemies, then stand
      "6000 quit\n");
  ASSERT_EQ(exitCode_, 0) << output_;
  ASSERT_GT(updates_.size(), 5900u) << output_;
  EXPECT_NE(trace_.find("\"loops\": [\"Intro\", \"Title\", \"Game\""), std::string::npos);

  // The touch sign: queued once, one box, while Quote walked over it and on.
  EXPECT_EQ(Queued("TouchSign", "Game"), 1);
  EXPECT_EQ(BoxesOpened("A sign. Press down at the next sign."), 1);
  // Through the door into the enemy room.
  EXPECT_EQ(Queued("ToCritterRoom", "Game"), 1);
  const size_t entered = First(0, {"\"map\": \"enemy_room\""});
  ASSERT_LT(entered, 520u) << "the door never led to the enemy room";

  // The screenshot: the room is lit (the floor's row, screen y 84 + 168, is drawn, not black, but
  // for the tile grid's darker lines),
  // and the enemies in view (the camera at the room's left end) show their eyes: white pixels
  // round their places.
  const image::DecodedImage shot = Screenshot();
  ASSERT_EQ(shot.width, 640) << output_;
  ASSERT_EQ(shot.height, 360);
  int drawn = 0;
  for (int x = 0; x < 640; ++x) {
    const uint8_t* p = Pixel(shot, x, 84 + 168);
    drawn += p[0] + p[1] + p[2] > 30;
  }
  EXPECT_GT(drawn, 560) << "the enemy room is dark";
  const std::string& at = updates_[521];
  int inView = 0, withEyes = 0;
  for (size_t from = at.find("\"entities\""); (from = at.find("\"type\": \"BF_enemy_", from)) !=
                                              std::string::npos;
       ++from) {
    const double x = NumberAfter(at, "\"x\": ", from), y = NumberAfter(at, "\"y\": ", from);
    if (x < 16.0 || x > 624.0 || at.find("\"hidden\": 0", from) > at.find('}', from)) continue;
    ++inView;
    bool eye = false;
    for (int py = int(y) + 84 - 12; py < int(y) + 84 + 12 && !eye; ++py)
      for (int px = int(x) - 12; px < int(x) + 12 && !eye; ++px) {
        const uint8_t* p = Pixel(shot, px, py);
        eye = p[0] == 255 && p[1] == 255 && p[2] == 255;
      }
    withEyes += eye;
  }
  EXPECT_GT(inView, 8) << at;
  EXPECT_GE(withEyes * 3, inView * 2) << withEyes << " of " << inView << " enemies seen";

  // Death: the event, its box, and the new start in the sample room with full life.
  EXPECT_EQ(Queued("Died", "Game"), 1);
  const size_t died = First(entered, {"\"running\": \"Died\""});
  ASSERT_LT(died, updates_.size()) << "Quote did not die";
  EXPECT_EQ(BoxesOpened("Quote is down..."), 1);
  EXPECT_EQ(Queued("Start", "Game"), 2);
  const size_t again = First(died, {"\"map\": \"sample_room\""});
  ASSERT_LT(again, updates_.size()) << "the game did not start again";
  EXPECT_EQ(NumberAfter(updates_[again], "\"life\": ", updates_[again].find("\"slots\"")), 55.0)
      << updates_[again];
}

// The door examined with down held for 10 updates (about 150 ms): the press ran the door's
// event, so held on through the change of room it shows no check mark in the enemy room; a new
// press there, on the floor by the arrival spot with nothing to examine, shows one.
TEST_F(SampleGameRun, TheDoorEnteredWithDownHeldShowsNoMarkInTheNextRoom) {
  Play(
      kNewGameToTheDoor +
      "470 down 81\n480 up 81\n"     // through it, down held 10 updates
      "540 down 81\n543 up 81\n"     // a new press in the enemy room
      "600 quit\n");
  ASSERT_EQ(exitCode_, 0) << output_;
  ASSERT_GT(updates_.size(), 590u) << output_;
  EXPECT_EQ(Queued("ToCritterRoom", "Game"), 1);
  const size_t entered = First(0, {"\"map\": \"enemy_room\""});
  ASSERT_LT(entered, 480u) << "the door never led to the enemy room";
  for (size_t i = 460; i < 540; ++i) {
    EXPECT_NE(updates_[i].find("\"marks\": 0"), std::string::npos) << "a mark at update " << i;
  }
  EXPECT_LT(First(540, {"\"marks\": 1"}), 560u);
}

// The chest opened at column 14, the game saved at the save sign, then "quit to title" and
// "continue": the continued game shows the chest open from its first update (its facing is the
// open one, and its picture is the one the screen showed before the save), without examining it.
TEST_F(SampleGameRun, TheChestOpenedBeforeTheSaveIsOpenInTheContinuedGame) {
  Play(
      "clock updates\n"
      "20 down 29\n25 up 29\n"       // title: new game
      "50 down 79\n104 up 79\n"      // right, to the save sign
      "120 down 79\n186 up 79\n"     // on to the chest
      "200 down 81\n203 up 81\n"     // examine it: an empty capsule and the map
      "280 down 29\n310 up 29\n"     // typed faster
      "340 down 29\n343 up 29\n"     // closed
      "380 down 80\n446 up 80\n"     // left, back to the save sign
      "460 down 81\n463 up 81\n"     // examine it
      "570 down 29\n573 up 29\n"     // yes
      "680 down 29\n683 up 29\n"     // "Saved." closed
      "740 down 29\n743 up 29\n"
      "900 down 59\n901 up 59\n"     // a screenshot of the room saved
      "940 down 41\n941 up 41\n"     // the pause menu
      "960 down 81\n965 up 81\n"     // to "quit to title"
      "980 down 29\n981 up 29\n"
      "1040 down 81\n1045 up 81\n"   // the title: to "continue"
      "1060 down 29\n1065 up 29\n"
      "1120 down 59\n1121 up 59\n"   // a screenshot of the continued room
      "1150 quit\n");
  ASSERT_EQ(exitCode_, 0) << output_;
  EXPECT_EQ(BoxesOpened("An empty capsule and the map!\\u000aW shows the map."), 1);
  EXPECT_EQ(BoxesOpened("Saved."), 1);
  const size_t saved = First(0, {"\"box\": {\"shown\": true, \"text\": \"Saved.\""});
  size_t continued = First(saved, {"\"loop\": \"Title\""});
  continued = First(continued, {"\"loop\": \"Game\""});
  ASSERT_LT(continued, 1120u) << "continue did not start the game";
  const std::string chestOpen = "\"event\": \"OpenChest\", \"type\": \"BF_chest\"";
  for (size_t i : {size_t(899), continued, size_t(1119)}) {
    const size_t at = updates_[i].find(chestOpen);
    ASSERT_NE(at, std::string::npos) << updates_[i];
    EXPECT_EQ(NumberAfter(updates_[i], "\"lr\": ", at), 1.0) << i;
  }
  EXPECT_EQ(BoxesOpened("The chest is empty."), 0);
  // The chest's cell (column 14, row 9; the room stands 84 rows down the window) as it was
  // before the save.
  const std::vector<image::DecodedImage> shots = Screenshots();
  ASSERT_EQ(shots.size(), 2u) << output_;
  ASSERT_EQ(shots[0].width, 640);
  ASSERT_EQ(shots[1].width, 640);
  int differing = 0;
  for (int y = 84 + 9 * 16 - 8; y < 84 + 10 * 16; ++y) {
    for (int x = 14 * 16 - 8; x < 15 * 16 + 8; ++x) {
      const uint8_t* a = Pixel(shots[0], x, y);
      const uint8_t* b = Pixel(shots[1], x, y);
      differing += a[0] != b[0] || a[1] != b[1] || a[2] != b[2];
    }
  }
  EXPECT_EQ(differing, 0);
}

// The save sign at column 8: examined, "yes" saves ("Saved."); the pause menu's "quit to title",
// then "continue" on the title: the game goes on from the save, where Quote stood, with no new
// start event. While "Saved." waits for Z the keys are held: right, pressed then, does not move
// Quote. The play timer shows and counts in the new game and again, from 0, in the continued
// one; the map, found in the chest at column 14, lets W (scancode 26) open the overview and
// close it again.
TEST_F(SampleGameRun, TheSaveSignSavesAndTheTitleContinuesFromThere) {
  Play(
      "clock updates\n"
      "20 down 29\n25 up 29\n"      // title: new game
      "50 down 79\n104 up 79\n"     // right, to the save sign
      "120 down 81\n123 up 81\n"    // examine it
      "230 down 29\n233 up 29\n"    // the question typed: yes
      "270 down 79\n320 up 79\n"    // right, while "Saved." waits
      "340 down 29\n343 up 29\n"    // "Saved." typed: close
      "400 down 29\n403 up 29\n"
      "600 down 41\n601 up 41\n"    // Escape: the pause menu
      "620 down 81\n625 up 81\n"    // to "quit to title"
      "640 down 29\n641 up 29\n"    // choose it (released at once: the title takes a held Z)
      "700 down 81\n705 up 81\n"    // the title: to "continue"
      "720 down 29\n725 up 29\n"    // choose it
      "740 down 79\n806 up 79\n"    // right, to the chest at column 14
      "820 down 81\n823 up 81\n"    // examine it: an empty capsule and the map
      "900 down 29\n930 up 29\n"    // Z held: its box types faster
      "960 down 29\n963 up 29\n"    // typed: close
      "1000 down 26\n1003 up 26\n"  // W: the map overview
      "1040 down 26\n1043 up 26\n"  // W again: closed
      "1100 quit\n");
  ASSERT_EQ(exitCode_, 0) << output_;
  EXPECT_NE(trace_.find("\"loops\": [\"Intro\", \"Title\", \"Game\", \"PauseMenu\", \"Title\", "
                        "\"Game\"]"),
            std::string::npos)
      << trace_.substr(0, 300);
  EXPECT_EQ(Queued("SaveSign", "Game"), 1);
  EXPECT_EQ(BoxesOpened("Save the game here?"), 1);
  EXPECT_EQ(BoxesOpened("Saved."), 1);
  EXPECT_TRUE(fs::exists(extra_ / "save" / "save1.sav"));
  // Where Quote stood when the game was saved, and where the continued game puts him.
  const size_t saved = First(0, {"\"box\": {\"shown\": true, \"text\": \"Saved.\""});
  ASSERT_LT(saved, updates_.size());
  const double savedX = NumberAfter(updates_[saved], "\"BF_mychar_quote\", \"x\": ");
  EXPECT_GT(savedX, 8 * 16.0);
  EXPECT_LT(savedX, 9 * 16.0);
  size_t continued = First(saved, {"\"loop\": \"Title\""});
  continued = First(continued, {"\"loop\": \"Game\""});
  ASSERT_LT(continued, updates_.size()) << "continue did not start the game";
  EXPECT_GT(continued, 720u) << "the title started the game before \"continue\" was chosen";
  EXPECT_NE(updates_[continued].find("\"map\": \"sample_room\""), std::string::npos);
  EXPECT_EQ(NumberAfter(updates_[continued], "\"BF_mychar_quote\", \"x\": "), savedX)
      << updates_[continued];
  EXPECT_EQ(Queued("Start", "Game"), 1) << "the continued game started anew";

  // The keys are held while "Saved." waits: right, held from 270 to 320, leaves Quote where he
  // stood.
  ASSERT_LT(325u, continued);
  for (size_t i = 270; i <= 325; ++i) {
    ASSERT_NE(updates_[i].find("\"box\": {\"shown\": true, \"text\": \"Saved.\""),
              std::string::npos)
        << i << " " << updates_[i];
    EXPECT_NE(updates_[i].find("\"keysLocked\": 1"), std::string::npos) << updates_[i];
    EXPECT_EQ(NumberAfter(updates_[i], "\"BF_mychar_quote\", \"x\": "), savedX) << updates_[i];
  }
  // Closed, the keys are free again.
  const size_t closed =
      First(saved, {"\"box\": {\"shown\": false, \"text\": \"\", \"typed\": 0}, \"keysLocked\""});
  ASSERT_LT(closed, continued);
  EXPECT_NE(updates_[closed].find("\"keysLocked\": 0"), std::string::npos) << updates_[closed];

  // The timer: shown and running in the new game, counting one a step while no event is queued.
  const size_t started = First(0, {"\"loop\": \"Game\""});
  const std::string& early = updates_[started + 10];
  EXPECT_NE(early.find("\"timer\": {\"shown\": true, \"stopped\": false"), std::string::npos)
      << early;
  // In the continued game it starts again from 0 and counts 50 in the 50 updates from 750 to 800
  // (no event is queued there).
  for (size_t i : {continued, size_t(750), size_t(800)}) {
    EXPECT_NE(updates_[i].find("\"timer\": {\"shown\": true, \"stopped\": false"),
              std::string::npos)
        << updates_[i];
  }
  EXPECT_LE(NumberAfter(updates_[continued], "\"count\": "), 1.0) << updates_[continued];
  EXPECT_EQ(NumberAfter(updates_[800], "\"count\": ") - NumberAfter(updates_[750], "\"count\": "),
            50.0);

  // The map, found in the chest; W opens the overview, W again closes it.
  EXPECT_EQ(BoxesOpened("An empty capsule and the map!\\u000aW shows the map."), 1);
  EXPECT_NE(updates_[999].find(" MapSystem:1\""), std::string::npos) << updates_[999];
  EXPECT_NE(updates_[999].find("\"overview\": false"), std::string::npos);
  EXPECT_NE(updates_[1005].find("\"overview\": true"), std::string::npos) << updates_[1005];
  EXPECT_NE(updates_[1039].find("\"overview\": true"), std::string::npos);
  EXPECT_NE(updates_[1045].find("\"overview\": false"), std::string::npos) << updates_[1045];
}

// A save that cannot be written ("save" is a file, not a folder: the save fails for any user):
// the failure box, and the sign says the game was not saved instead of "Saved.".
TEST_F(SampleGameRun, TheSaveSignSaysWhenTheSaveFailed) {
  fs::remove_all(extra_ / "save");
  std::ofstream(extra_ / "save") << "not a folder";
  Play(
      "clock updates\n"
      "20 down 29\n25 up 29\n"      // title: new game
      "50 down 79\n104 up 79\n"     // right, to the save sign
      "120 down 81\n123 up 81\n"    // examine it
      "200 down 29\n203 up 29\n"    // the question typed: yes
      "300 down 29\n303 up 29\n"    // the answer typed: close
      "400 down 29\n403 up 29\n"
      "500 quit\n");
  ASSERT_EQ(exitCode_, 0) << output_;
  EXPECT_NE(output_.find("保存游戏到本地目录"), std::string::npos) << output_;
  EXPECT_EQ(BoxesOpened("Save the game here?"), 1);
  EXPECT_EQ(BoxesOpened("The game could not be saved."), 1);
  EXPECT_EQ(BoxesOpened("Saved."), 0);
  EXPECT_EQ(ReadFile((extra_ / "save").string()), "not a folder");
}

// A stop request (SIGTERM, SIGINT, SIGHUP, each as the game's own handlers take it) sent while
// the save at the sign is on a slow disk (its complete temporary held 2.5 s before the rename,
// longer than the 1.5 s the stop watcher gives an update): the save the player confirmed
// finishes and reads back with its room, no temporary stays, and the game ends with code 0 and
// its whole trace; stderr says that the write ran on and finished, not that an update ran on.
// (Whether the watcher met the write at all hangs on when the signal lands within the write's
// 2.5 s; if it did not, the game ended through its shutdown and says nothing of a write.)
// Temporaries an earlier run left beside the slot and the best-time record go at the start,
// before the save begins.
TEST_F(SampleGameRun, AStopRequestDuringASaveLetsTheSaveFinish) {
  std::ofstream(dir_ / "input.txt") << "clock updates\n"
                                       "20 down 29\n25 up 29\n"    // title: new game
                                       "50 down 79\n104 up 79\n"   // right, to the save sign
                                       "120 down 81\n123 up 81\n"  // examine it
                                       "230 down 29\n233 up 29\n"  // the question typed: yes
                                       "3000 quit\n";
  const fs::path save = extra_ / "save";
  const auto writing = [&save] {
    for (const auto& entry : fs::directory_iterator(save)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("save1.sav.tmp-", 0) == 0) return true;
    }
    return false;
  };
  const std::pair<int, const char*> signals[] = {
      {SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
  for (const auto& [sig, name] : signals) {
    SCOPED_TRACE(name);
    for (const auto& entry : fs::directory_iterator(save)) fs::remove(entry.path());
    for (const char* file : {"trace.json", "out.txt"}) fs::remove(dir_ / file);
    // Of another slot (a save of the slot removes its own) and of the best-time record.
    std::ofstream(save / "save2.sav.tmp-Stale1") << "half a save";
    std::ofstream(dir_ / "290.sav.tmp-Stale2") << "half a record";
    const SignalledRun run = RunAndSignal(
        sig, "TAZZO_TRACE=trace.json TAZZO_WRITE_PAUSE_MS=2500", "", writing);
    ASSERT_TRUE(run.reachedMark) << run.output;
    ASSERT_TRUE(run.exited) << "the game did not end on the signal\n" << run.output;
    ASSERT_TRUE(WIFEXITED(run.status)) << "ended by signal " << WTERMSIG(run.status) << "\n"
                                       << run.output;
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.output;
    EXPECT_EQ(run.output.find("an update ran on"), std::string::npos) << run.output;
    if (run.output.find("a file write ran on") != std::string::npos) {
      EXPECT_NE(run.output.find("tazzo: a file write ran on after the stop request: it finished, "
                                "then the game ended\n"),
                std::string::npos)
          << run.output;
    }
    EXPECT_NE(program_run::UnpackedSave(save / "save1.sav").find("<Room name=\"sample_room\""),
              std::string::npos)
        << "the confirmed save is lost\n" << run.output;
    EXPECT_FALSE(writing()) << "a temporary stays beside the slot";
    EXPECT_FALSE(fs::exists(save / "save2.sav.tmp-Stale1"));
    EXPECT_FALSE(fs::exists(dir_ / "290.sav.tmp-Stale2"));
    const std::string trace = ReadFile("trace.json");
    ASSERT_GE(trace.size(), 4u) << run.output;
    EXPECT_EQ(trace.substr(trace.size() - 4), "]\n}\n");
  }
}

// A map test in the enemy room on its right-end door: the light switch under Quote lights the
// room (the floor's row is drawn by the time of the screenshot).
TEST_F(SampleGameRun, AMapTestInTheEnemyRoomIsLit) {
  Play("clock updates\n40 down 59\n41 up 59\n60 quit\n",
       "MapTest enemy_room BF_mychar_quote 78 9");
  ASSERT_EQ(exitCode_, 0) << output_;
  EXPECT_EQ(Queued("RoomLight", "MapTest"), 1);
  const image::DecodedImage shot = Screenshot();
  ASSERT_EQ(shot.width, 640) << output_;
  int drawn = 0;
  for (int x = 0; x < 640; ++x) {
    const uint8_t* p = Pixel(shot, x, 84 + 168);
    drawn += p[0] + p[1] + p[2] > 30;
  }
  EXPECT_GT(drawn, 560) << "the enemy room is dark";
}

// The new game's first map, the sample room's, damaged: its packed file cut to its first half.
class DamagedFirstMapRun : public SampleGameRun {
 protected:
  void FillExtra() override {
    const char* runDir = std::getenv("TAZZO_RUN_DIR");
    ASSERT_NE(runDir, nullptr);
    std::ifstream in(fs::path(runDir) / "data" / "map" / "sample_room.pxm", std::ios::binary);
    const std::string packed((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(packed.size(), 16u);
    fs::create_directories(extra_ / "map");
    std::ofstream(extra_ / "map" / "sample_room.pxm", std::ios::binary)
        << packed.substr(0, packed.size() / 2);
  }
};

// Keys (scancodes): Z 29. "New game" on the title gives the loader's box and the title menu
// stays, the game not started: every update of the run from the title on is the title's, on its
// map, with no character; a second "new game" gives the box again.
TEST_F(DamagedFirstMapRun, ANewGameWhoseFirstMapDoesNotLoadStaysAtTheTitleMenu) {
  Play("clock updates\n20 down 29\n25 up 29\n150 down 29\n155 up 29\n300 quit\n");
  ASSERT_EQ(exitCode_, 0) << output_;
  ASSERT_GT(updates_.size(), 290u) << output_;
  const std::string box = "[载入资源错误] 地图文件./data/map/sample_room.pxm无法载入或丢失";
  size_t boxes = 0;
  for (size_t at = output_.find(box); at != std::string::npos; at = output_.find(box, at + 1)) {
    ++boxes;
  }
  EXPECT_EQ(boxes, 2u) << output_;
  for (size_t t = 30; t < updates_.size(); ++t) {
    const std::string& u = updates_[t];
    ASSERT_NE(u.find("\"loop\": \"Title\""), std::string::npos) << u;
    ASSERT_NE(u.find("\"map\": \"title_room\""), std::string::npos) << u;
    ASSERT_NE(u.find("\"player1\": \"null\""), std::string::npos) << u;
  }
  EXPECT_EQ(Queued("Start", "Game"), 0);
}

}  // namespace
