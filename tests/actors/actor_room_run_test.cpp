// The real program on the sample data, headless, with scripted keys and its JSON trace: Quote
// examines the hall's door at column 30 and the cut-scene room's arrival event plays its scene:
// King and Curly walk in and stop, the sky dragon flies to King, Kanpa's hook fastens on Balrog
// and vanishes, and a banknote falls.
#include <cmath>
#include <string>
#include <vector>

#include "tests/room_run.h"

namespace {

using program_run::Seen;
using Update = program_run::TraceUpdate;

class ActorRoomRun : public program_run::RoomRunFixture<> {};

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

}  // namespace
