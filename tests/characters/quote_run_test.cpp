// Quote in the real program, headless, on a map with a sign examined with down: the sign's event
// asks a yes/no question with the player's keys locked, then one with them free. Read back from
// the program's JSON trace.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/room_run.h"

namespace {

struct Update {
  std::string line;
  bool Has(const std::string& text) const { return line.find(text) != std::string::npos; }
  long Int(const std::string& key) const {
    const size_t at = line.find("\"" + key + "\": ");
    return at == std::string::npos ? -1
                                   : std::strtol(line.c_str() + at + key.size() + 4, nullptr, 10);
  }
  // Quote's position in the player list (NaN when Quote is not there).
  double Coord(const char* key) const {
    const size_t at = line.find("{\"type\": \"BF_mychar_quote\"");
    if (at == std::string::npos) return std::nan("");
    const std::string name = std::string("\"") + key + "\": ";
    const size_t value = line.find(name, at);
    return value == std::string::npos ? std::nan("")
                                      : std::strtod(line.c_str() + value + name.size(), nullptr);
  }
  double X() const { return Coord("x"); }
  double Y() const { return Coord("y"); }
  bool Sound(const std::string& name) const {
    const size_t at = line.find("\"sounds\": [");
    return at != std::string::npos && line.find("\"" + name + "\"", at) != std::string::npos;
  }
};

// Z (29) is OK and jump, down is 81, right 79 (the default keys of player 1).
constexpr long kDownBit = 0x2;
constexpr long kJumpBit = 0x40;
constexpr long kRightBit = 0x8;
constexpr char kJumpSound[] = "BF_015_quote_jump";
// Tile (3, 10): x = 3 × 16 + 8; the bottom of the box (8 below y) rests on row 11 (y 176).
constexpr double kStartX = 56.0;
constexpr double kGroundY = 168.0;

class QuoteRun : public program_run::RoomRunFixture<Update> {
 protected:
  void SetUp() override {
    const char* extra = std::getenv("TAZZO_QUOTE_DATA");
    ASSERT_NE(extra, nullptr);
    extraData_ = extra;
    RoomRunFixture::SetUp();
  }
  // A map test with Quote on tile (3, 10) of `map`; `queued_` is the trace before its updates.
  void RunTrace(const std::string& keys, const std::string& map = "quote_check") {
    RunFrom(map, 3, 10, keys);
    queued_ = trace_.substr(0, trace_.find("\"updates\""));
  }
  // The updates in which the event of that name was queued through "tCheck", in order.
  std::vector<long> QueuedAt(const std::string& event) const {
    std::vector<long> at;
    const std::string tail = ", \"event\": \"" + event + "\", \"trigger\": \"tCheck\"}";
    for (size_t i = queued_.find(tail); i != std::string::npos; i = queued_.find(tail, i + 1)) {
      const size_t record = queued_.rfind("{\"n\": ", i);
      at.push_back(std::strtol(queued_.c_str() + record + 6, nullptr, 10));
    }
    return at;
  }
  template <class Test>
  size_t Find(size_t from, Test test) const {
    for (size_t i = from; i < updates_.size(); ++i) {
      if (test(updates_[i])) return i;
    }
    return updates_.size();
  }

  std::string queued_;
};

// The keys go by update, 20 apart: the presses land in updates of their own, in this order.
// Down examines the sign. Right and Z come while the first question holds the keys locked; Z
// answers it and frees the keys; Z answers the second; a last Z, after the event, jumps.
TEST_F(QuoteRun, ExaminingStartsTheEventKeyLockHoldsQuoteAndTheAnsweringOkDoesNotJump) {
  RunTrace(
      "clock updates\n"
      "10 down 81\n30 up 81\n"
      "50 down 79\n70 up 79\n90 down 29\n110 up 29\n"
      "130 down 29\n150 up 29\n"
      "170 down 29\n190 up 29\n230 quit\n");
  ASSERT_EQ(exitCode_, 0) << output_;
  ASSERT_GT(updates_.size(), 20u) << output_;
  const std::vector<Update>& u = updates_;

  // Standing still on the sign until down: no event, no jump.
  const size_t down = Find(0, [](const Update& x) { return (x.Int("input") & kDownBit) != 0; });
  ASSERT_LT(down, u.size());
  for (size_t i = 1; i < down; ++i) {
    EXPECT_EQ(u[i].X(), kStartX) << u[i].line;
    EXPECT_EQ(u[i].Y(), kGroundY) << u[i].line;
    EXPECT_TRUE(u[i].Has("\"queue\": []")) << u[i].line;
  }

  // (a) The update of the down press queues the sign's event through its "tCheck" trigger.
  const size_t look = queued_.find("\"event\": \"Look\", \"trigger\": \"tCheck\"}");
  ASSERT_NE(look, std::string::npos) << queued_;
  EXPECT_EQ(queued_.rfind("{\"n\": " + std::to_string(down) + ",", look),
            queued_.rfind("{\"n\": ", look))
      << queued_;
  EXPECT_TRUE(u[down].Has("\"queue\": [\"Look\"]")) << u[down].line;

  // (b) The next step locks the keys and asks; the question sees right (the cursor moves to no)
  // but Quote does not: it stays put and never jumps until the OK that frees the keys.
  EXPECT_EQ(u[down + 1].Int("yesNo"), 1) << u[down + 1].line;
  const size_t select = Find(down, [](const Update& x) { return x.Sound("YNJSelect"); });
  const size_t answer1 = Find(down, [](const Update& x) { return x.Sound("YNJOk"); });
  ASSERT_LT(answer1, u.size());
  EXPECT_LT(select, answer1);
  EXPECT_EQ(u[answer1 - 1].Int("choice"), 0) << u[answer1 - 1].line;
  for (size_t i = down; i <= answer1; ++i) {
    EXPECT_EQ(u[i].X(), kStartX) << u[i].line;
    EXPECT_EQ(u[i].Y(), kGroundY) << u[i].line;
    EXPECT_FALSE(u[i].Sound(kJumpSound)) << u[i].line;
  }

  // (c) The answer's step frees the keys before Quote moves and asks again (the cursor back on
  // yes): the OK still held there sets no jump, nor does the OK that answers the second question;
  // the event ends there. A later press of the same key, with no question open, jumps.
  EXPECT_EQ(u[answer1].Int("yesNo"), 1) << u[answer1].line;
  EXPECT_EQ(u[answer1].Int("choice"), 1) << u[answer1].line;
  const size_t answer2 = Find(answer1 + 1, [](const Update& x) { return x.Sound("YNJOk"); });
  ASSERT_LT(answer2, u.size());
  EXPECT_TRUE(u[answer2].Has("\"flags\": [\"done\"]")) << u[answer2].line;
  EXPECT_TRUE(u[answer2].Has("\"running\": null")) << u[answer2].line;
  const size_t jump = Find(answer1, [](const Update& x) { return x.Sound(kJumpSound); });
  ASSERT_LT(jump + 1, u.size());
  EXPECT_GT(jump, answer2);
  for (size_t i = answer1; i < jump; ++i) {
    EXPECT_EQ(u[i].X(), kStartX) << u[i].line;
    EXPECT_EQ(u[i].Y(), kGroundY) << u[i].line;
  }
  EXPECT_NE(u[jump].Int("input") & kJumpBit, 0) << u[jump].line;
  EXPECT_LT(u[jump + 1].Y(), kGroundY) << u[jump + 1].line;
}

// Examining ends with a jump (leaving the ground), a walk and the end of the examined sign's
// event, and starts again only after down is released and pressed again. Quote presses down
// between the signs and, still holding it, jumps through the sign above it ("High"); after
// landing it presses down again and, still holding it, walks to the sign by the wall ("Far"):
// neither sign is examined. Released and pressed again, down examines "Far", whose event ends at
// once; held on, it examines nothing more; a new press examines it again. The keys go by update:
// the jump has 100 updates to land, the 35 px walk to the wall 100 (at most 1.486328125 px an
// update, about 30 with the run-up).
TEST_F(QuoteRun, JumpWalkAndTheEventsEndCancelExaminingUntilDownIsPressedAgain) {
  RunTrace(
      "clock updates\n"
      "10 down 81\n"
      "30 down 29\n50 up 29\n"
      "130 up 81\n150 down 81\n"
      "170 down 79\n270 up 79\n"
      "290 up 81\n310 down 81\n"
      "350 up 81\n370 down 81\n390 up 81\n410 quit\n",
      "quote_examine");
  ASSERT_EQ(exitCode_, 0) << output_;
  ASSERT_GT(updates_.size(), 20u) << output_;
  const std::vector<Update>& u = updates_;
  auto holds = [](long bit) {
    return [bit](const Update& x) { return (x.Int("input") & bit) != 0; };
  };
  auto frees = [](long bit) {
    return [bit](const Update& x) { return (x.Int("input") & bit) == 0; };
  };
  // The updates of each new press of down, and of the jump and the walk.
  std::vector<size_t> downs;
  for (size_t i = Find(0, holds(kDownBit)); i < u.size();
       i = Find(Find(i, frees(kDownBit)), holds(kDownBit))) {
    downs.push_back(i);
  }
  ASSERT_EQ(downs.size(), 4u) << output_;
  const size_t jump = Find(downs[0], holds(kJumpBit));
  const size_t right = Find(downs[1], holds(kRightBit));
  const size_t rightEnd = Find(right, frees(kRightBit));
  ASSERT_LT(jump, downs[1]);
  ASSERT_LT(rightEnd, downs[2]);

  // The jump carried Quote's box (6 above y) through "High" (tile row 8: y 128 to 144); Quote
  // landed, examined nothing on the second press, and the walk ended at the wall (x 96, less the
  // box's 5), on "Far" (x 80 to 96), all with down held.
  double top = kGroundY;
  for (size_t i = jump; i < downs[1]; ++i) top = std::min(top, u[i].Y());
  EXPECT_LT(top - 6.0, 144.0);
  EXPECT_EQ(u[downs[1]].Y(), kGroundY) << u[downs[1]].line;
  EXPECT_EQ(u[right - 1].X(), kStartX) << u[right - 1].line;
  EXPECT_EQ(u[rightEnd].X(), 91.0) << u[rightEnd].line;
  EXPECT_TRUE(QueuedAt("High").empty()) << queued_;

  // "Far" only at the two new presses of down on it, not while down stayed held.
  const std::vector<long> far = QueuedAt("Far");
  ASSERT_EQ(far.size(), 2u) << queued_;
  EXPECT_EQ(far[0], static_cast<long>(downs[2]));
  EXPECT_EQ(far[1], static_cast<long>(downs[3]));
}

// The main layers' entities of an update: type and position, in the trace's order.
struct Placed {
  std::string type;
  double x, y;
};
std::vector<Placed> Entities(const std::string& line) {
  std::vector<Placed> out;
  const size_t list = line.find("\"entities\": [");
  if (list == std::string::npos) return out;
  for (size_t at = line.find("{\"event\": ", list); at != std::string::npos;
       at = line.find("{\"event\": ", at + 1)) {
    const size_t type = line.find("\"type\": \"", at) + 9;
    const size_t typeEnd = line.find('"', type);
    const size_t x = line.find("\"x\": ", at) + 5;
    const size_t y = line.find("\"y\": ", at) + 5;
    out.push_back({line.substr(type, typeEnd - type), std::strtod(line.c_str() + x, nullptr),
                   std::strtod(line.c_str() + y, nullptr)});
  }
  return out;
}
bool HasEntityAt(const std::vector<Placed>& list, double x, double y) {
  return std::any_of(list.begin(), list.end(),
                     [&](const Placed& p) { return p.x == x && p.y == y; });
}

// X (27) attacks. Quote holds the attack key (a Spur shot, then the charge with its bar 16 px
// above him), jumps, and a new press of jump in the air flies him up (the fuel bar shows 20 px
// above him) into the dummy at tile (3, 5), whose touch event removes him with DGP. Both bars
// end in the next update without reaching him (their owner is dead), no box of the reference
// check appears, everything he left (bubble, dash, trail, puffs) is gone within 60 updates, and
// the program runs on.
TEST_F(QuoteRun, RemovedWhileChargingAndFlyingLeavesNothingBehind) {
  RunTrace(
      "clock updates\n"
      "10 down 27\n"
      "20 down 29\n24 up 29\n28 down 29\n"
      "150 quit\n",
      "quote_dgp");
  ASSERT_EQ(exitCode_, 0) << output_;
  EXPECT_EQ(output_.find("强引用"), std::string::npos) << output_;
  const std::vector<Update>& u = updates_;
  const size_t gone =
      Find(1, [](const Update& x) { return !x.Has("\"playerList\": [{\"type\": \"BF_mychar_quote\""); });
  ASSERT_LT(gone + 60, u.size()) << output_;
  ASSERT_GT(gone, 30u);
  EXPECT_TRUE(u[gone - 1].Has("\"queue\": [\"Drop\"]")) << u[gone - 1].line;
  EXPECT_TRUE(u[gone].Has("\"player1\": null")) << u[gone].line;

  const double y = u[gone - 1].Y();
  EXPECT_LT(y, kGroundY);  // in flight
  const std::vector<Placed> before = Entities(u[gone - 1].line);
  EXPECT_TRUE(HasEntityAt(before, kStartX, y - 16.0)) << u[gone - 1].line;  // the charge bar
  EXPECT_TRUE(HasEntityAt(before, kStartX, y - 20.0)) << u[gone - 1].line;  // the fuel bar
  const std::vector<Placed> after = Entities(u[gone].line);
  EXPECT_FALSE(HasEntityAt(after, kStartX, y - 16.0)) << u[gone].line;
  EXPECT_FALSE(HasEntityAt(after, kStartX, y - 20.0)) << u[gone].line;

  const std::vector<Placed> last = Entities(u[gone + 60].line);
  ASSERT_EQ(last.size(), 1u) << u[gone + 60].line;
  EXPECT_EQ(last[0].type, "test_dummy");
}

// Quote starts in the air over a pit with no bottom (16 x 13 tiles, 208 px high). Every update
// keeps him at least 8 px inside the map before he moves, so the bottom edge would hold him at
// y 200 for good, standing on nothing and unable to jump: there, falling, he is lost and dies by
// the usual death, once. He never falls more than one step of his top fall speed (2.34375 px)
// past y 200; the update after the one that took him to y 200 or below is the one he dies in.
TEST_F(QuoteRun, DroppedThroughAnOpenBottomHeDies) {
  RunTrace("clock updates\n200 quit\n", "quote_pit");
  ASSERT_EQ(exitCode_, 0) << output_;
  ASSERT_GT(updates_.size(), 190u) << output_;
  const std::vector<Update>& u = updates_;
  constexpr double kLowest = 200.0 + 2.34375;  // the trace writes three decimals
  size_t bottom = 0;
  while (bottom < u.size() && !(u[bottom].Y() >= 200.0)) ++bottom;
  ASSERT_LT(bottom + 1, u.size());
  for (size_t i = 0; i < u.size(); ++i) {
    if (!std::isnan(u[i].Y())) {
      EXPECT_LE(u[i].Y(), kLowest + 0.001) << u[i].line;
    }
  }
  const std::string died = "\"event\": \"Died\", \"trigger\": \"tDeath\"";
  const size_t at = trace_.find(died);
  ASSERT_NE(at, std::string::npos) << u.back().line;
  EXPECT_EQ(trace_.find(died, at + 1), std::string::npos) << "one death";
  const size_t record = trace_.rfind("{\"n\": ", at);
  EXPECT_EQ(std::strtol(trace_.c_str() + record + 6, nullptr, 10), u[bottom + 1].Int("n"))
      << u[bottom + 1].line;
}

// A hole through the floor at column 7 of the pit's room (16 x 13 tiles): Quote, dropped into it
// from tile (7, 5), touches the trigger on its bottom row, whose event fades the screen out and
// then moves him to tile (5, 2) (x 88, y 40). While the fade runs he is held on the map's bottom
// edge (y 200) with nothing under him; the event is under way, so he does not die there: he
// arrives, lands on the floor (y 168) and the arrival event sets "landed".
TEST_F(QuoteRun, AHoleWhoseEventFadesBeforeItsTransferLandsHimAlive) {
  RunFrom("quote_hole", 7, 5, "clock updates\n200 quit\n");
  ASSERT_EQ(exitCode_, 0) << output_;
  ASSERT_GT(updates_.size(), 190u) << output_;
  const std::vector<Update>& u = updates_;
  EXPECT_NE(trace_.find("\"event\": \"Fall\", \"trigger\": \"tTouch\""), std::string::npos);
  EXPECT_EQ(trace_.find("\"event\": \"Died\""), std::string::npos) << "he died";
  const size_t edge = Find(0, [](const Update& x) { return x.Y() >= 200.0; });
  const size_t moved = Find(edge, [](const Update& x) { return x.X() == 88.0; });
  ASSERT_LT(moved, u.size()) << "never moved";
  EXPECT_GT(moved - edge, 2u) << "the fade took no time";
  EXPECT_LT(u[moved].Y(), 60.0) << u[moved].line;
  EXPECT_EQ(u.back().X(), 88.0) << u.back().line;
  EXPECT_EQ(u.back().Y(), kGroundY) << u.back().line;
  EXPECT_TRUE(u.back().Has("\"flags\": [\"landed\"]")) << u.back().line;
}

}  // namespace
