// The real program on the sample data, headless, with scripted keys and its JSON trace: the hall's
// door at column 26 leads to MonsterX's room, whose arrival event binds the boss bar to MonsterX
// and starts its fight; the spot at the arena's left end leads back.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/room_run.h"

namespace {

using Update = program_run::TraceUpdate;

class MonsterXRoomRun : public program_run::RoomRunFixture<> {};

}  // namespace

// Quote examines the hall's door at column 26: MonsterX's room comes, Quote on tile (20, 20) (x
// 328, y 328), the arena's middle. MonsterX is placed with 1000 life; the arrival event binds the
// bar to it and, once the room has faded in and 90 updates more have passed, sends "fight": the first attack's first paw appears from a side
// of the arena "10 30 5 20" at y (20 - 1) * 16 = 304, x 10 * 16 = 160 or 30 * 16 = 480. Its eyes,
// placed at x 296 and 360, y 200, are there from the start. A side paw's box is 48 px wide and 64
// high: at the left wall it covers x 136 to 184, at the right 456 to 504; it fades in for 30
// updates, then sweeps the floor at 12 px an update.
TEST_F(MonsterXRoomRun, TheHallDoorLeadsToMonsterXWhoseFightStarts) {
  RunFrom("hall", 26, 9,
          "clock updates\n"
          "25 down 81\n28 up 81\n"  // examine the door, once the light switch lit the hall
          "260 quit\n");
  ASSERT_EQ(exitCode_, 0) << output_;
  ASSERT_GT(updates_.size(), 250u) << output_;
  EXPECT_NE(trace_.find("\"event\": \"ToMonsterXRoom\", \"trigger\": \"tCheck\""),
            std::string::npos);
  const std::vector<Update>& u = updates_;
  const size_t entered = FirstOn("monsterx_room");
  ASSERT_LT(entered, 60u) << "the door never led to MonsterX's room";
  EXPECT_EQ(u[entered].PlayerX(), 16.0 * 20 + 8) << u[entered].line;
  EXPECT_EQ(u[entered].PlayerY(), 16.0 * 20 + 8) << u[entered].line;
  ASSERT_TRUE(u[entered].Has("MonsterX")) << u[entered].line;
  EXPECT_EQ(u[entered].EntityNumber("MonsterX", "maxLife"), 1000.0);
  EXPECT_TRUE(u[entered].HasUnnamedAt(296.0, 200.0)) << u[entered].line;
  EXPECT_TRUE(u[entered].HasUnnamedAt(360.0, 200.0)) << u[entered].line;

  size_t bound = entered;
  while (bound < u.size() && u[bound].BossTarget() != "MonsterX") ++bound;
  ASSERT_LT(bound, entered + 5) << u[entered].line;
  size_t paw = bound;
  while (paw < u.size() && !u[paw].HasUnnamedAt(160.0, 304.0) &&
         !u[paw].HasUnnamedAt(480.0, 304.0)) {
    ++paw;
  }
  // The room fades in (FAI 5, some 20 updates) before the 90-update wait.
  EXPECT_GE(paw, bound + 90) << "a paw before the fight's start";
  ASSERT_LT(paw, bound + 130) << "no paw from the arena's sides";
  // Standing still where he arrived, Quote is first hit when a paw has come across the arena to
  // him: not in his first two seconds in the room (120 updates).
  size_t hit = entered;
  while (hit < u.size() && u[hit].PlayerLife() == u[entered].PlayerLife()) ++hit;
  EXPECT_GE(hit, entered + 120) << "hit " << hit - entered << " updates after he arrived: "
                                << (hit < u.size() ? u[hit].line : "");
  for (size_t t = bound; t < u.size(); ++t) {
    EXPECT_EQ(u[t].EntityNumber("MonsterX", "life"), 1000.0) << u[t].line;
  }
}

namespace {

size_t CountOf(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The update's message box is up and says `what`.
bool BoxSays(const Update& u, const std::string& what) {
  const size_t box = u.line.find("\"box\": {\"shown\": true, \"text\": ");
  return box != std::string::npos && u.line.find(what, box) < u.line.find("\"typed\": ", box);
}

// A live missile launcher or paw core of MonsterX's attack 1 is in the update's arena.
bool LauncherOut(const Update& u) {
  for (const char* type : {"bf_am_fishmissilebase", "bf_am_pawcore"}) {
    const std::string key = std::string("\"type\": \"") + type + "\"";
    for (size_t at = u.line.find(key); at != std::string::npos; at = u.line.find(key, at + 1)) {
      if (program_run::NumberAfter(u.line, "\"alive\": ", at) == 1.0) return true;
    }
  }
  return false;
}

// The room with the test striker placed beside MonsterX (its map and plug-in in the extra data
// folder); the room's own script.
class MonsterXRoomStrikerRun : public MonsterXRoomRun {
 protected:
  void SetUp() override {
    const char* extra = std::getenv("MONSTERX_STRIKER_DATA");
    ASSERT_NE(extra, nullptr);
    extraData_ = extra;
    MonsterXRoomRun::SetUp();
  }
};

}  // namespace

// The striker takes MonsterX to 500 life as soon as "fight" has started it: MonsterX queues
// "MonsterXHalfLife" with "tBoot" and the room's event sets its flag and says so (Z closes the
// message); then, its attack queue emptied, MonsterX queues "MonsterXFormEnd" ("tBoot"), whose
// event sends "second_form"; the striker's finishing blow follows, life reaches 0 and the game
// raises "MonsterX" with "tDeath" once, whose event says the fight is won. Each event comes once.
TEST_F(MonsterXRoomStrikerRun, TheRoomsEventsRunEachOnce) {
  std::string keys = "clock updates\n25 down 81\n28 up 81\n";  // into the room
  for (int t = 200; t < 800; t += 40) {
    keys += std::to_string(t) + " down 29\n" + std::to_string(t + 3) + " up 29\n";
  }
  RunFrom("hall", 26, 9, keys + "820 quit\n");
  ASSERT_EQ(exitCode_, 0) << output_;
  ASSERT_GT(updates_.size(), 810u) << output_;
  EXPECT_EQ(CountOf(trace_, "\"event\": \"MonsterXHalfLife\", \"trigger\": \"tBoot\""), 1u);
  EXPECT_EQ(CountOf(trace_, "\"event\": \"MonsterXFormEnd\", \"trigger\": \"tBoot\""), 1u);
  EXPECT_EQ(CountOf(trace_, "\"event\": \"MonsterX\", \"trigger\": \"tDeath\""), 1u);
  const size_t half = trace_.find("\"event\": \"MonsterXHalfLife\", \"trigger\"");
  const size_t formEnd = trace_.find("\"event\": \"MonsterXFormEnd\", \"trigger\"");
  const size_t death = trace_.find("\"event\": \"MonsterX\", \"trigger\": \"tDeath\"");
  EXPECT_LT(half, formEnd);
  EXPECT_LT(formEnd, death);
  EXPECT_EQ(CountOf(trace_, "\"event\": \"MonsterX\", \"trigger\""), 1u) << "no other trigger";
  const Update& last = updates_.back();
  EXPECT_NE(last.line.find("\"flags\": ["), std::string::npos);
  EXPECT_NE(last.line.find("\"MonsterXHalfLife\"", last.line.find("\"flags\": [")),
            std::string::npos)
      << "the half-life event's flag";
  EXPECT_EQ(last.EntityNumber("MonsterX", "life"), 0.0) << last.line;
  // The messages of the half-life and death events were shown.
  EXPECT_NE(trace_.find("half its life is gone"), std::string::npos);
  EXPECT_NE(trace_.find("the fight is won"), std::string::npos);
}

// MonsterX won in every order (the striker's MONSTERX_STRIKER_ORDER), and in a room whose script
// leaves out "MonsterXHalfLifeLaunchers" (the sample's script without that function). With the
// launchers and paw cores of attack 1 shot first, the half-life hit finds none out: the room
// queues "MonsterXHalfLife" alone, whose box says half its life is gone and its last attacks run
// out, and no box tells the player to shoot launchers. With the half-life hit first, while they
// are out, the body queues "MonsterXHalfLifeLaunchers" (trigger "tBoot") too; it runs when the
// half-life box has closed, about 480 updates later. With them still out then (shot 800 updates
// after the hit) its box says to shoot them; with them shot while the half-life box is up (120
// updates after the hit) it shows no box, neither in the second form nor once the player has
// closed the won fight's box with Z (the newest event, the win's, runs before it). Where the
// script lacks it nothing is queued for it and no script error comes. In every run the second
// form follows and is beaten: the game raises "MonsterX" ("tDeath"). The launchers box is up
// only in updates that begin with a launcher or paw core out (one out in the update before): it
// shows at once and goes when the last is down.
TEST_F(MonsterXRoomStrikerRun, TheMessagesSayWhatIsTrueInEitherOrder) {
  const struct {
    const char* order;
    bool withoutLaunchersEvent;
    size_t launchersEvents;
    bool launchersBox;
    bool closeWinBox;  // Z closes the won fight's box
  } cases[] = {{"launchers", false, 0, false, false},
               {"halflife", false, 1, true, false},
               {"duringbox", false, 1, false, true},
               {"halflife", true, 0, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.order) + (c.withoutLaunchersEvent ? ", no launchers event" : ""));
    updates_.clear();
    // Quote stands by, kept alive (TAZZO_PLAYER_LIFE) while the boxes are read.
    environment_ = std::string("TAZZO_PLAYER_LIFE=50 MONSTERX_STRIKER_ORDER=") + c.order;
    const std::filesystem::path script = dir_ / "data" / "map" / "monsterx_room.lua";
    if (c.withoutLaunchersEvent) {
      std::ifstream in(std::filesystem::canonical(script));
      std::stringstream text;
      text << in.rdbuf();
      std::string lua = text.str();
      const size_t from = lua.find("function MonsterXHalfLifeLaunchers()");
      ASSERT_NE(from, std::string::npos);
      lua.erase(from, lua.find("\nend\n", from) + 5 - from);
      std::filesystem::remove(script);
      std::ofstream(script) << lua;
    }
    RunFrom("hall", 26, 9,
            std::string("clock updates\n25 down 81\n28 up 81\n") +
                (c.closeWinBox ? "2110 down 29\n2113 up 29\n2150 down 29\n2153 up 29\n" : "") +
                "3600 quit\n");
    ASSERT_EQ(exitCode_, 0) << output_;
    ASSERT_GT(updates_.size(), 3590u) << output_;
    EXPECT_EQ(output_.find("脚本发生错误"), std::string::npos) << output_;  // a script error's box
    EXPECT_EQ(CountOf(trace_, "\"event\": \"MonsterXHalfLife\", \"trigger\": \"tBoot\""), 1u);
    EXPECT_EQ(CountOf(trace_, "\"event\": \"MonsterXHalfLifeLaunchers\", \"trigger\""),
              c.launchersEvents);
    EXPECT_EQ(CountOf(trace_, "\"event\": \"MonsterXFormEnd\", \"trigger\": \"tBoot\""), 1u);
    EXPECT_EQ(CountOf(trace_, "\"event\": \"MonsterX\", \"trigger\": \"tDeath\""), 1u);
    EXPECT_EQ(trace_.find("\"running\": \"Died\""), std::string::npos) << "Quote lives";
    // Every event queued has run by the end: only the won fight's box may still wait for a key.
    EXPECT_NE(updates_.back().line.find(c.closeWinBox ? "\"queue\": []"
                                                      : "\"queue\": [\"MonsterX\"]"),
              std::string::npos)
        << updates_.back().line.substr(0, 600);
    EXPECT_NE(trace_.find("half its life is gone"), std::string::npos);
    EXPECT_EQ(trace_.find("Shoot its launchers") != std::string::npos, c.launchersBox);
    size_t boxUpdates = 0;
    for (size_t t = 1; t < updates_.size(); ++t) {
      if (!BoxSays(updates_[t], "Shoot its launchers")) continue;
      ++boxUpdates;
      EXPECT_TRUE(LauncherOut(updates_[t - 1])) << "update " << t << ": none out";
    }
    EXPECT_EQ(boxUpdates > 0, c.launchersBox);
    EXPECT_EQ(updates_.back().EntityNumber("MonsterX", "life"), 0.0);
  }
}
