// The real program on the sample data, headless, with scripted keys and its JSON trace: Quote
// examines the hall's door at column 30 and the cut-scene room's arrival event plays its scene:
// King and Curly walk in and stop, the sky dragon flies to King, Kanpa's hook fastens on Balrog
// and vanishes, and a banknote falls.
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/program_run.h"

namespace {

using program_run::NumberAfter;

struct Seen {
  bool found = false;
  double x = 0.0, y = 0.0;
};

// One update line of the trace.
struct Update {
  std::string line;

  bool OnActorRoom() const { return line.find("\"map\": \"actor_room\"") != std::string::npos; }
  // The main layer's entity of event `event` and type `type` ("" for any event).
  Seen Entity(const std::string& event, const std::string& type) const {
    Seen s;
    const std::string key = event.empty()
                                ? "\"type\": \"" + type + "\", "
                                : "{\"event\": \"" + event + "\", \"type\": \"" + type + "\", ";
    const size_t at = line.find(key);
    if (at == std::string::npos) return s;
    s.found = true;
    s.x = NumberAfter(line, "\"x\": ", at);
    s.y = NumberAfter(line, "\"y\": ", at);
    return s;
  }
};

class ActorRoomRun : public program_run::ProgramRunFixture {
 protected:
  void SetUp() override {
    ProgramRunFixture::SetUp();
    std::ofstream(dir_ / "config.xml") << "<Display scale=\"1\"/>";
  }
  void RunFromHall(const std::string& keys) {
    const program_run::RunResult r =
        Run(keys, "MapTest hall BF_mychar_quote 30 9", "TAZZO_TRACE=trace.json");
    exitCode_ = r.exitCode;
    output_ = r.output;
    const std::string trace = ReadFile("trace.json");
    const size_t updatesAt = trace.find("\"updates\"");
    if (updatesAt == std::string::npos) return;
    std::istringstream in(trace.substr(updatesAt));
    std::string line;
    while (std::getline(in, line)) {
      if (line.find("{\"n\": ") != std::string::npos) updates_.push_back({line});
    }
  }
  int exitCode_ = -1;
  std::string output_;
  std::vector<Update> updates_;
};

// Keys (scancodes): down 81 examines the door. King is made on tile (3, 9), at x 56, and walks
// right at 1 px a frame until "normal" 60 frames later; the dragon, made on tile (34, 3), flies
// at 2 px a frame to within 12 px of him; the hook, thrown from Kanpa on tile (33, 9), sits 29 px
// left of and 8 px above Balrog once fastened, then vanishes.
TEST_F(ActorRoomRun, TheArrivalSceneWalksFliesHooksAndDropsTheNote) {
  RunFromHall("clock updates\n25 down 81\n28 up 81\n440 quit\n");
  ASSERT_EQ(exitCode_, 0) << output_;
  ASSERT_GT(updates_.size(), 400u) << output_;
  size_t first = 0;
  while (first < updates_.size() && !updates_[first].OnActorRoom()) ++first;
  ASSERT_LT(first, updates_.size());

  // King: made, walks right, stops after 60 frames and stays.
  size_t kingFrom = first;
  while (kingFrom < updates_.size() && !updates_[kingFrom].Entity("King", "BF_king_animate").found)
    ++kingFrom;
  ASSERT_LT(kingFrom + 120, updates_.size());
  const Seen kingStart = updates_[kingFrom].Entity("King", "BF_king_animate");
  EXPECT_EQ(kingStart.x, 56.0);
  const Seen kingWalking = updates_[kingFrom + 30].Entity("King", "BF_king_animate");
  EXPECT_NEAR(kingWalking.x - kingStart.x, 29.0, 1.0);
  const Seen kingStopped = updates_[kingFrom + 80].Entity("King", "BF_king_animate");
  const Seen kingLater = updates_[kingFrom + 120].Entity("King", "BF_king_animate");
  EXPECT_EQ(kingStopped.x, kingLater.x);
  EXPECT_NEAR(kingStopped.x - kingStart.x, 59.0, 1.0);

  // The dragon ends within 12 px of King.
  const Update& last = updates_.back();
  const Seen dragon = last.Entity("Dragon", "BF_skydragon_animate");
  const Seen king = last.Entity("King", "BF_king_animate");
  ASSERT_TRUE(dragon.found && king.found);
  EXPECT_LE(std::hypot(dragon.x - king.x, dragon.y - king.y), 12.0);

  // The hook: thrown, fastened beside Balrog, gone in the end.
  bool fastened = false, thrown = false;
  for (size_t t = first; t < updates_.size(); ++t) {
    const Seen hook = updates_[t].Entity("", "fishhook");
    if (!hook.found) continue;
    thrown = true;
    const Seen balrog = updates_[t].Entity("Balrog", "BF_balrog_animate");
    if (hook.x == balrog.x - 29.0 && hook.y == balrog.y - 8.0) fastened = true;
  }
  EXPECT_TRUE(thrown);
  EXPECT_TRUE(fastened);
  EXPECT_FALSE(last.Entity("", "fishhook").found);
  EXPECT_TRUE(last.Entity("", "BF_bill").found);
}

}  // namespace
