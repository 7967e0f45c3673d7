// The real program on the sample data, headless, with scripted keys and its JSON trace: a new
// game walks Quote into the sign, whose event gives an empty capsule, and the inventory screen
// opens, describes the item in player 1's item-script instance, moves its cursor, swaps two
// skill-bar slots through Quote and closes; the map found in the chest opens and closes the
// overview once per press of W while each drawn frame runs three updates.
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "tests/program_run.h"

namespace {

class ItemsRun : public program_run::ProgramRunFixture {
 protected:
  void SetUp() override {
    ProgramRunFixture::SetUp();
    // Jump on Space: Z is only ok here.
    std::ofstream(dir_ / "config.xml") << "<Display scale=\"1\"/><Player1_Keyboard jump=\"44\"/>";
  }
  // The update lines of the game loop (one JSON object a line).
  std::vector<std::string> GameUpdates(const std::string& script) {
    const program_run::RunResult r =
        ProgramRunFixture::Run(script, "", "TAZZO_TRACE=trace.json");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const std::string trace = ReadFile("trace.json");
    std::vector<std::string> lines;
    std::istringstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
      if (line.find("\"loop\": \"Game\"") != std::string::npos &&
          line.find("{\"n\": ") != std::string::npos) {
        lines.push_back(line);
      }
    }
    return lines;
  }
};

TEST_F(ItemsRun, SignGivesAnItemThatTheInventoryDescribes) {
  // Numbers count updates: a key pressed in the pump after update N is first seen by update
  // N + 2, whatever the machine's speed. The intro ends in its first update and the title menu
  // takes Z at once, so the new game starts by update 25. Quote stands at tile 3 (x 56) and
  // walks at most 1.486328125 px an update: the 272 px to the sign's tile (x 328) take about
  // 190 updates with the run-up, and right is held for 350 (he walks on past the sign; the
  // check sign and the door further right need the check key). The sign's message types out and
  // waits 90 updates: done long before the inventory key at 1000. The screen's keys lie 100
  // updates apart, each held for 5.
  const std::vector<std::string> updates = GameUpdates(
      "clock updates\n"
      "20 down 29\n25 up 29\n"        // title: new game
      "100 down 79\n450 up 79\n"      // walk right into the sign
      "1000 down 20\n1005 up 20\n"    // Q: the inventory opens
      "1300 down 79\n1305 up 79\n"    // right: the cursor moves to an empty slot
      "1400 down 82\n1405 up 82\n"    // up: the skill bar
      "1500 down 27\n1505 up 27\n"    // X: pick the skill up
      "1600 down 79\n1605 up 79\n"    // right
      "1700 down 27\n1705 up 27\n"    // X: drop it there: the two skills swap
      "1800 down 20\n1805 up 20\n"    // Q: it closes
      "1900 quit\n");
  ASSERT_FALSE(updates.empty());
  // On failure: the map event, the items and sub-instance 1 of every update that changed them.
  std::string changes;
  std::string previous;
  for (size_t i = 0; i < updates.size(); ++i) {
    const std::string& line = updates[i];
    const size_t queue = line.find("\"queue\"");
    const size_t items = line.find("\"items\"");
    if (queue == std::string::npos || items == std::string::npos) continue;
    const std::string now = line.substr(queue, line.find(']', queue) - queue) + " " +
                            line.substr(items, line.find("\"held\"", items) - items) +
                            line.substr(line.find("\"sub1\"", items));
    if (now != previous) changes += std::to_string(i) + ": " + now + "\n";
    previous = now;
  }
  // The first lines of each kind, in the order they must come.
  auto first = [&updates](size_t from, std::initializer_list<const char*> parts) {
    for (size_t i = from; i < updates.size(); ++i) {
      bool all = true;
      for (const char* part : parts) all = all && updates[i].find(part) != std::string::npos;
      if (all) return i;
    }
    return updates.size();
  };
  const size_t given = first(0, {"\"held\": [\"0 EmptyCapsule:1\"]"});
  ASSERT_LT(given, updates.size()) << changes;
  EXPECT_NE(updates[given].find("\"running\": \"TouchSign\""), std::string::npos);
  EXPECT_NE(updates[given].find("\"SignGift\""), std::string::npos);
  const size_t opened =
      first(given, {"\"open\": true", "\"sub1\": {\"running\": \"EmptyCapsuleText\", \"slot\": 0"});
  ASSERT_LT(opened, updates.size()) << changes;
  // Named apart from the life capsules lying in the rooms, which raise Quote's life when touched.
  const size_t described = first(opened, {"\"box\": {\"shown\": true, \"text\": \"An empty "
                                          "capsule. It holds no life.\"}}"});
  ASSERT_LT(described, updates.size()) << changes;
  const size_t moved = first(described, {"\"open\": true", "\"cursor1\": [1, 0]"});
  ASSERT_LT(moved, updates.size()) << changes;
  EXPECT_NE(updates[moved].find("\"sub1\": {\"running\": null, \"slot\": 0, \"box\": "
                                "{\"shown\": false"),
            std::string::npos)
      << updates[moved];
  // Up from column 1 is skill slot 1; the pick-up, the step right and the drop ask the character
  // to swap slots 2 and 1, which it serves at once (the request is no longer pending).
  const size_t onBar = first(moved, {"\"zone1\": 1", "\"skill1\": 1, \"skillGrab1\": -1"});
  ASSERT_LT(onBar, updates.size()) << changes;
  const size_t picked = first(onBar, {"\"skill1\": 1, \"skillGrab1\": 1"});
  ASSERT_LT(picked, updates.size()) << changes;
  const size_t stepped = first(picked, {"\"skill1\": 2, \"skillGrab1\": 1"});
  ASSERT_LT(stepped, updates.size()) << changes;
  const size_t swapped = first(stepped, {"\"skill1\": 2, \"skillGrab1\": -1"});
  ASSERT_LT(swapped, updates.size()) << changes;
  EXPECT_NE(updates[swapped].find("\"swap1\": [0, 2, 1]"), std::string::npos) << updates[swapped];
  EXPECT_NE(updates[swapped].find("\"sounds\": [\"YNJSelect\"]"), std::string::npos);
  const size_t closed = first(swapped, {"\"open\": false"});
  ASSERT_LT(closed, updates.size()) << changes;
  // The sign gives once; the world stands while the screen is open.
  for (size_t i = given; i < updates.size(); ++i) {
    EXPECT_NE(updates[i].find("\"held\": [\"0 EmptyCapsule:1\"]"), std::string::npos);
  }
  auto quoteX = [&updates](size_t i) {
    const std::string key = "\"BF_mychar_quote\", \"x\": ";
    return updates[i].substr(updates[i].find(key) + key.size(), 8);
  };
  EXPECT_EQ(quoteX(opened), quoteX(closed - 1));
}

// A map test at the sample room's chest with the debug marker and F4 held from the start: each
// drawn frame runs three updates on one reading of the keys. Quote examines the chest (down),
// its box is closed with Z, and W, tapped, held over many frames and tapped again, opens and
// closes the overview once per press.
TEST_F(ItemsRun, TheMapKeyActsOncePerPressAtThreeUpdatesAFrame) {
  std::ofstream(dir_ / "cheating") << "\n";
  const program_run::RunResult r = ProgramRunFixture::Run(
      "clock updates\n"
      "2 down 61\n"                   // F4: three updates a step
      "30 down 81\n33 up 81\n"       // down: the chest
      "240 down 29\n243 up 29\n"     // Z: its box closes
      "300 down 29\n303 up 29\n"
      "400 down 26\n401 up 26\n"     // W: open
      "500 down 26\n503 up 26\n"     // W: closed
      "600 down 26\n660 up 26\n"     // W held: open
      "700 down 26\n701 up 26\n"     // W: closed
      "800 quit\n",
      "MapTest sample_room BF_mychar_quote 14 9", "TAZZO_TRACE=trace.json");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::string trace = ReadFile("trace.json");
  std::istringstream in(trace.substr(trace.find("\"updates\"")));
  std::string line;
  std::vector<size_t> changes;
  size_t n = 0;
  for (std::string previous = "false"; std::getline(in, line);) {
    if (line.find("{\"n\": ") == std::string::npos) continue;
    const std::string now = line.find("\"overview\": true") != std::string::npos ? "true" : "false";
    if (now != previous) changes.push_back(n);
    previous = now;
    ++n;
  }
  ASSERT_GT(n, 790u);
  ASSERT_EQ(changes.size(), 4u) << r.output;
  // Each change follows its press within a frame or two of three updates.
  const size_t presses[] = {400, 500, 600, 700};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_GT(changes[i], presses[i]) << i;
    EXPECT_LT(changes[i], presses[i] + 9) << i;
  }
}

}  // namespace
