// The real program on the sample data, headless, with scripted keys and its JSON trace: Quote
// examines the hall's door at column 30 and the cut-scene room's arrival event plays its scene:
// King and Curly walk in and stop, the sky dragon flies to King, Kanpa's hook fastens on Balrog
// and vanishes, and a banknote falls.
#include <cmath>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "tests/room_run.h"

namespace {

using program_run::Seen;
using Update = program_run::TraceUpdate;

class ActorRoomRun : public program_run::RoomRunFixture<> {};

// The cut-scene room with the scene of the test data (tests/actors/data/staged): actors staged
// outside the map and brought in by the script.
class StagedActorRoomRun : public program_run::RoomRunFixture<> {
 protected:
  void SetUp() override {
    const char* source = std::getenv("TAZZO_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    extraData_ = std::string(source) + "/tests/actors/data/staged";
    RoomRunFixture::SetUp();
  }
};

// Keys (scancodes): down 81 examines the door. King is made on tile (3, 9), at x 56, and walks
// right at 1 px a frame until "normal" 60 frames later; the dragon, made on tile (34, 3), flies
// at 2 px a frame to within 12 px of him; the hook, thrown from Kanpa on tile (33, 9), sits 29 px
// left of and 8 px above Balrog once fastened, then vanishes.
TEST_F(ActorRoomRun, TheArrivalSceneWalksFliesHooksAndDropsTheNote) {
  RunFrom("hall", 30, 9, "clock updates\n25 down 81\n28 up 81\n440 quit\n");
  ASSERT_EQ(exitCode_, 0) << output_;
  ASSERT_GT(updates_.size(), 400u) << output_;
  size_t first = 0;
  while (first < updates_.size() && !updates_[first].OnMap("actor_room")) ++first;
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

// The staged scene: King on tile (-3, 9) and Curly on (43, 9), three tiles beside the 40 x 12 room
// (x -40 and 696, y 152), keep their places for the 300 updates of the wait, where no tile holds
// them; Puu on (10, -25) and the soap walker on (30, -25) (y -392, beyond a screen above it)
// wait there too. Then MNP puts King on (5, 9) (x 88) and Curly on (34, 9) (x 552), each walking
// toward the other at 1 px an update, and the two dropped ones fall onto the floor: each stands
// on row 10 (y 160 - 8), Puu at x 168 and the walker at x 488.
TEST_F(StagedActorRoomRun, ActorsStagedBesideAndAboveTheMapAllArrive) {
  RunFrom("hall", 30, 9, "clock updates\n25 down 81\n28 up 81\n640 quit\n");
  ASSERT_EQ(exitCode_, 0) << output_;
  ASSERT_GT(updates_.size(), 600u) << output_;
  const std::vector<Update>& u = updates_;
  size_t staged = FirstOn("actor_room");
  while (staged < u.size() && !u[staged].Entity("King", "BF_king_animate").found) ++staged;
  ASSERT_LT(staged, u.size()) << "King was never made";
  size_t brought = staged;
  while (brought < u.size() && !(u[brought].Entity("King", "BF_king_animate").x > 0.0)) {
    const Update& t = u[brought];
    for (const auto& [event, type, x, y] :
         {std::tuple{"King", "BF_king_animate", -40.0, 152.0},
          std::tuple{"Curly", "BF_curly_animate", 696.0, 152.0},
          std::tuple{"Puu", "BF_puu_animate", 168.0, -392.0},
          std::tuple{"Walker", "BF_soapwalker_animate", 488.0, -392.0}}) {
      const Seen seen = t.Entity(event, type);
      ASSERT_TRUE(seen.found) << event << " gone after " << brought - staged << " updates";
      ASSERT_EQ(seen.x, x) << event << "\n" << t.line;
      ASSERT_EQ(seen.y, y) << event << "\n" << t.line;
    }
    ++brought;
  }
  ASSERT_LT(brought + 30, u.size());
  EXPECT_NEAR(double(brought - staged), 300.0, 2.0);
  const Seen king = u[brought + 30].Entity("King", "BF_king_animate");
  const Seen curly = u[brought + 30].Entity("Curly", "BF_curly_animate");
  EXPECT_NEAR(king.x, 88.0 + 29.0, 1.0);
  EXPECT_EQ(king.y, 152.0);
  EXPECT_NEAR(curly.x, 552.0 - 29.0, 1.0);
  EXPECT_EQ(curly.y, 152.0);
  const Update& last = u.back();
  for (const auto& [event, type, x] : {std::tuple{"Puu", "BF_puu_animate", 168.0},
                                       std::tuple{"Walker", "BF_soapwalker_animate", 488.0}}) {
    const Seen seen = last.Entity(event, type);
    ASSERT_TRUE(seen.found) << event;
    EXPECT_EQ(seen.x, x) << event;
    EXPECT_EQ(seen.y, 152.0) << event;
  }
  EXPECT_EQ(output_.find("left the map"), std::string::npos) << output_;
}

}  // namespace
