// Jack in the real program, headless, in a deep pool: swimming right he touches a dummy whose
// event puts his swimming form in his place (SWC(0, "BF_mychar_jackfish", "jf")); the form then
// holds the attack key three times. Read back from the program's JSON trace.
#include <algorithm>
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
  // The raw text of `key` in player 1's slot ("\"BF_mychar_jack\"", "75.6719", ...).
  std::string Slot1(const std::string& key) const {
    const size_t slots = line.find("\"slots\": [{");
    if (slots == std::string::npos) return "";
    const size_t end = line.find('}', slots);
    const std::string name = "\"" + key + "\": ";
    const size_t at = line.find(name, slots);
    if (at == std::string::npos || at > end) return "";
    const size_t value = at + name.size();
    const size_t stop = line.find_first_of(",}", value);
    return line.substr(value, stop - value);
  }
  // Main-layer entities of that type in this update.
  int Count(const std::string& type) const {
    const size_t entities = line.find("\"entities\": [");
    if (entities == std::string::npos) return 0;
    int n = 0;
    const std::string text = "\"type\": \"" + type + "\"";
    for (size_t at = line.find(text, entities); at != std::string::npos;
         at = line.find(text, at + 1)) {
      ++n;
    }
    return n;
  }
  bool Sound(const std::string& name) const {
    const size_t at = line.find("\"sounds\": [");
    return at != std::string::npos && line.find("\"" + name + "\"", at) != std::string::npos &&
           line.find("\"" + name + "\"", at) < line.find(']', at);
  }
};

constexpr long kAttackBit = 0x80;
constexpr char kFormType[] = "\"BF_mychar_jackfish\"";
constexpr char kCharge[] = "BF_AmBubbleBeamCharge";
constexpr char kBeam[] = "BF_bubblebeam";

class JackSwcRun : public program_run::RoomRunFixture<Update> {
 protected:
  void SetUp() override {
    const char* extra = std::getenv("TAZZO_JACK_DATA");
    ASSERT_NE(extra, nullptr);
    extraData_ = extra;
    RoomRunFixture::SetUp();
  }
  // A map test with Jack on tile (3, 2) of the pool; `queued_` is the trace before its updates.
  void RunTrace(const std::string& keys) {
    RunFrom("jack_swc", 3, 2, keys, "BF_mychar_jack");
    queued_ = trace_.substr(0, trace_.find("\"updates\""));
  }

  std::string queued_;
};

// The keys go by update: right (79) from the start until the swap is long done, then attack (27)
// held for 20, 10 and 4 updates, the third 2 updates after the second. A beam lives 30 updates,
// so the first two still fly during the third hold.
TEST_F(JackSwcRun, TheFormTakesJacksPlaceAndMakesOneChargeWhileFewerThanTwoBeamsFly) {
  RunTrace(
      "clock updates\n"
      "0 down 79\n50 up 79\n"
      "60 down 27\n80 up 27\n"
      "90 down 27\n100 up 27\n"
      "102 down 27\n106 up 27\n160 quit\n");
  ASSERT_EQ(exitCode_, 0) << output_;
  ASSERT_GT(updates_.size(), 150u) << output_;
  const std::vector<Update>& u = updates_;

  // The dummy's event did it, through the touch.
  EXPECT_NE(queued_.find("\"event\": \"Swap\", \"trigger\": \"tTouch\"}"), std::string::npos)
      << queued_;

  // The update after the event: the form in player 1's slot at Jack's last position and facing
  // (right), not yet moved; Jack is no longer in the player list.
  size_t swap = 0;
  while (swap < u.size() && u[swap].Slot1("type") != kFormType) ++swap;
  ASSERT_LT(swap, 60u);
  ASSERT_GT(swap, 0u);
  const Update& jack = u[swap - 1];
  const Update& form = u[swap];
  ASSERT_EQ(jack.Slot1("type"), "\"BF_mychar_jack\"") << jack.line;
  EXPECT_EQ(form.Slot1("x"), jack.Slot1("x")) << form.line;
  EXPECT_EQ(form.Slot1("y"), jack.Slot1("y")) << form.line;
  EXPECT_EQ(form.Slot1("px"), jack.Slot1("x")) << form.line;
  EXPECT_EQ(form.Slot1("lr"), "1") << form.line;
  EXPECT_EQ(jack.Slot1("lr"), "1") << jack.line;
  EXPECT_FALSE(form.Has("{\"type\": \"BF_mychar_jack\"")) << form.line;
  // Action 0: the form swims by the keys it is given (right still held).
  EXPECT_GT(std::strtod(u[swap + 5].Slot1("x").c_str(), nullptr),
            std::strtod(form.Slot1("x").c_str(), nullptr));

  // The three holds of attack, in order: charges made (by their sound), the most charges alive
  // at once, and the beams flying in the update after the release.
  struct Hold {
    int chargesMade;
    int mostCharges;
    int beamsAfter;
  };
  const Hold expected[] = {{1, 1, 1}, {1, 1, 2}, {0, 0, 2}};
  size_t i = swap;
  for (const Hold& h : expected) {
    SCOPED_TRACE(testing::Message() << "hold from update " << i);
    while (i < u.size() && (u[i].Int("input") & kAttackBit) == 0) ++i;
    ASSERT_LT(i, u.size());
    int made = 0, most = 0;
    for (; i < u.size() && (u[i].Int("input") & kAttackBit) != 0; ++i) {
      made += u[i].Sound("BF_bubblebeam_charge") ? 1 : 0;
      most = std::max(most, u[i].Count(kCharge));
    }
    ASSERT_LT(i, u.size());
    EXPECT_EQ(made, h.chargesMade);
    EXPECT_EQ(most, h.mostCharges);
    EXPECT_EQ(u[i].Count(kCharge), 0) << u[i].line;
    EXPECT_EQ(u[i].Count(kBeam), h.beamsAfter) << u[i].line;
  }
}

}  // namespace
