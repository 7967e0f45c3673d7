// The real program on the sample data, headless, with scripted keys and a JSON trace: a map test
// in the sample room, and the whole path from the intro to the pause menu and back.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/program_run.h"

namespace {

struct GameRunResult {
  int exitCode = -1;
  std::string output;
  std::string trace;
};

class GameRun : public program_run::ProgramRunFixture {
 protected:
  void SetUp() override {
    ProgramRunFixture::SetUp();
    std::ofstream(dir_ / "config.xml") << "<Display scale=\"1\"/>";
  }
  // A run with its JSON trace.
  GameRunResult Run(const std::string& script, const std::string& args = "") {
    const program_run::RunResult r = ProgramRunFixture::Run(script, args, "TAZZO_TRACE=trace.json");
    return {r.exitCode, r.output, ReadFile("trace.json")};
  }

  // The update lines of the trace (one JSON object a line).
  static std::vector<std::string> UpdateLines(const std::string& trace) {
    std::vector<std::string> lines;
    std::istringstream in(trace.substr(trace.find("\"updates\"")));
    std::string line;
    while (std::getline(in, line)) {
      if (line.find("{\"n\": ") != std::string::npos) lines.push_back(line);
    }
    return lines;
  }
  // The number after `key` in `line` (NaN when absent).
  static double NumberAfter(const std::string& line, const std::string& key) {
    const size_t at = line.find(key);
    if (at == std::string::npos) return 0.0 / 0.0;
    return std::strtod(line.c_str() + at + key.size(), nullptr);
  }
};

// Keys (scancodes): right 79, down 81, Z 29 (ok and jump), Escape 41.
TEST_F(GameRun, MapTestWalksIntoATouchTriggerAndEndsOnQuit) {
  // Right held from update 3 until the window closes at update 100: at 1.5 px an update the
  // walker passes x 320 (24 px on) by update 21.
  const GameRunResult r =
      Run("clock updates\n3 down 79\n100 quit\n", "MapTest sample_room sys_walker 18 9");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.trace.find("\"loops\": [\"MapTest\"]"), std::string::npos) << r.trace.substr(0, 400);
  const std::vector<std::string> updates = UpdateLines(r.trace);
  ASSERT_GT(updates.size(), 20u) << r.output;
  // The player starts on the centre of tile (18, 9), standing on the floor.
  const std::string& first = updates.front();
  EXPECT_NE(first.find("\"playerList\": [{\"type\": \"sys_walker\", \"x\": 296, \"y\": 152}, "
                       "{\"type\": \"null\", \"x\": 296, \"y\": 152}]"),
            std::string::npos)
      << first;
  EXPECT_NE(first.find("\"player1\": \"sys_walker\", \"player2\": \"null\""), std::string::npos);
  EXPECT_NE(first.find("\"player1\""), std::string::npos);
  EXPECT_NE(first.find("\"globals\": ["), std::string::npos);
  EXPECT_NE(first.find("\"player2\", \"player1\"") == std::string::npos
                ? first.find("\"player1\", \"player2\"")
                : first.find("\"player2\", \"player1\""),
            std::string::npos)
      << first;
  // It walks right and stays on the floor.
  const std::string& last = updates.back();
  EXPECT_GT(NumberAfter(last, "\"sys_walker\", \"x\": "), 320.0) << last;
  EXPECT_NE(last.find("\"y\": 152}"), std::string::npos) << last;
  // Touching the sign at tile 20 queued its event.
  EXPECT_NE(r.trace.find("\"loop\": \"MapTest\", \"stage\": \"MapTest\", \"event\": "
                         "\"TouchSign\", \"trigger\": \"tTouch\""),
            std::string::npos)
      << r.trace.substr(0, 600);
  bool seenQueued = false;
  for (const std::string& line : updates) {
    seenQueued = seenQueued || line.find("\"queue\": [\"TouchSign\"]") != std::string::npos;
  }
  EXPECT_TRUE(seenQueued);
}

// A script that counts updates: the quit after update 100 ends the run with exactly 100
// updates, and right, pressed in the pump after update 10 and released after update 20, is in
// the input word of updates 12 to 21 (a turn reads the keys after its update): 10 steps of
// 1.5 px from x 296, short of the sign at tile 20.
TEST_F(GameRun, ClockUpdatesCountsTheStepsOfTheLoop) {
  const GameRunResult r = Run("clock updates\n10 down 79\n20 up 79\n100 quit\n",
                              "MapTest sample_room sys_walker 18 9");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::vector<std::string> updates = UpdateLines(r.trace);
  ASSERT_EQ(updates.size(), 100u) << r.output;
  for (size_t i = 0; i < updates.size(); ++i) {
    const bool right = (static_cast<long>(NumberAfter(updates[i], "\"input\": ")) & 0x8) != 0;
    EXPECT_EQ(right, i + 1 >= 12 && i + 1 <= 21) << "update " << i + 1 << ": " << updates[i];
  }
  EXPECT_EQ(NumberAfter(updates.back(), "\"sys_walker\", \"x\": "), 311.0) << updates.back();
  EXPECT_EQ(r.trace.find("\"event\": \"TouchSign\", \"trigger\""), std::string::npos);
}

TEST_F(GameRun, WholePathFromIntroToPauseMenuAndBackToTheTitle) {
  // Jump on Space: Z is only ok here, so a held Z never chooses on the next screen.
  std::ofstream(dir_ / "config.xml") << "<Display scale=\"1\"/><Player1_Keyboard jump=\"44\"/>";
  const GameRunResult r = Run(
      "clock updates\n"             // numbers count updates
      "20 down 29\n25 up 29\n"      // title: new game
      "50 down 79\n70 up 79\n"      // walk right
      "80 down 41\n81 up 41\n"      // Escape: the pause menu over the frozen game
      "100 down 81\n105 up 81\n"    // to "quit to title"
      "120 down 29\n125 up 29\n"    // choose it
      "160 quit\n");                // close the window on the title
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.trace.find("\"loops\": [\"Intro\", \"Title\", \"Game\", \"PauseMenu\", \"Title\"]"),
            std::string::npos)
      << r.trace.substr(0, 400);
  // The new game runs the start stage with Quote; the pause menu runs in its own instance.
  const std::vector<std::string> updates = UpdateLines(r.trace);
  double walkerXBeforePause = -1.0;
  bool sawPause = false;
  for (const std::string& line : updates) {
    if (line.find("\"loop\": \"Game\"") != std::string::npos) {
      EXPECT_NE(line.find("\"stage\": \"NewGameStage\""), std::string::npos) << line;
      walkerXBeforePause = NumberAfter(line, "\"BF_mychar_quote\", \"x\": ");
    }
    if (line.find("\"loop\": \"PauseMenu\"") != std::string::npos) {
      sawPause = true;
      EXPECT_NE(line.find("\"stage\": \"PauseMenu\""), std::string::npos) << line;
    }
  }
  EXPECT_TRUE(sawPause);
  EXPECT_GT(walkerXBeforePause, 56.0);  // Quote walked from tile (3, 9)
  EXPECT_NE(r.trace.find("\"event\": \"Start\", \"trigger\": \"tBoot\""), std::string::npos);
}

// Z is both ok and jump (the default keys). A press acts once: held from the pause menu's "quit
// to title" it does not choose a line of the title (no new game starts); held from the title's
// "new game" into the game, Quote does not jump until Z is pressed anew.
TEST_F(GameRun, AHeldConfirmKeyActsOnceAcrossTheTitle) {
  const GameRunResult r = Run(
      "clock updates\n"
      "20 down 29\n60 up 29\n"     // title: new game, Z held 40 updates into the game
      "70 down 29\n72 up 29\n"     // a new press: Quote jumps
      "120 down 41\n121 up 41\n"   // Escape: the pause menu
      "140 down 81\n145 up 81\n"   // to "quit to title"
      "160 down 29\n260 up 29\n"   // chosen, and Z held on over the title
      "300 quit\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.trace.find("\"loops\": [\"Intro\", \"Title\", \"Game\", \"PauseMenu\", \"Title\"]"),
            std::string::npos)
      << r.trace.substr(0, 400);
  const std::vector<std::string> updates = UpdateLines(r.trace);
  ASSERT_EQ(updates.size(), 300u) << r.output;
  bool sawGame = false, jumped = false, backOnTitle = false;
  for (size_t i = 0; i < updates.size(); ++i) {
    const std::string& line = updates[i];
    const bool game = line.find("\"loop\": \"Game\"") != std::string::npos;
    if (game && i + 1 <= 60) {
      // The press that chose "new game" is still down: Quote stands.
      sawGame = true;
      EXPECT_NE(line.find("{\"type\": \"BF_mychar_quote\", \"x\": 56, \"y\": 152}"),
                std::string::npos)
          << "update " << i + 1 << ": " << line;
    }
    if (game && i + 1 > 72 && i + 1 < 110) {
      jumped = jumped || NumberAfter(line, "\"BF_mychar_quote\", \"x\": 56, \"y\": ") < 140.0;
    }
    if (i + 1 > 200) {
      // Z held on the title for 100 updates: the title stays.
      backOnTitle = true;
      EXPECT_NE(line.find("\"loop\": \"Title\", \"stage\": \"TitleStage\""), std::string::npos)
          << "update " << i + 1 << ": " << line;
    }
  }
  EXPECT_TRUE(sawGame);
  EXPECT_TRUE(jumped);
  EXPECT_TRUE(backOnTitle);
}

// A window scale of 40 in config.xml: the default scale with a line on stderr, and the game
// runs.
TEST_F(GameRun, AScaleOutOfRangeFallsBackAndTheGameRuns) {
  std::ofstream(dir_ / "config.xml") << "<Display scale=\"40\"/>";
  const GameRunResult r = Run("clock updates\n30 quit\n", "MapTest sample_room sys_walker 18 9");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("config.xml: Display scale=\"40\" is not a window scale in 1..12: using 4"),
            std::string::npos)
      << r.output;
  EXPECT_EQ(UpdateLines(r.trace).size(), 30u) << r.output;
}

}  // namespace
