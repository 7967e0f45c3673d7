// The inventory screen's blink over the updates of a running game: the arrows and every cursor
// take their other frame each time `blinkPhase` flips, which happens every 16 updates while the
// screen is open and never while it is closed.
#include <vector>

#include "tests/ui/item_fixture.h"

namespace {

using item_test::ItemFixture;

class ItemBlinkTest : public ItemFixture {
 protected:
  // The updates (counted from 1) among the next n in which the phase flipped.
  std::vector<int> Flips(int n) {
    std::vector<int> out;
    for (int i = 1; i <= n; ++i) {
      const bool before = items().blinkPhase;
      Frames(1);
      if (items().blinkPhase != before) out.push_back(i);
    }
    return out;
  }
};

TEST_F(ItemBlinkTest, PhaseFlipsEverySixteenUpdatesWhileOpen) {
  ASSERT_FALSE(items().blinkPhase);
  // The opening update flips it first (the count starts at 0).
  Toggle();
  ASSERT_TRUE(items().open);
  EXPECT_TRUE(items().blinkPhase);
  EXPECT_EQ(Flips(64), (std::vector<int>{16, 32, 48, 64}));
  // Four updates into the next round, the screen closes: closed, nothing flips.
  EXPECT_EQ(Flips(4), std::vector<int>{});
  const bool phase = items().blinkPhase;
  Toggle();  // this update closes it: no blink step
  ASSERT_FALSE(items().open);
  EXPECT_EQ(Flips(40), std::vector<int>{});
  EXPECT_EQ(items().blinkPhase, phase);
  // Reopened, the round goes on where it stopped: the opening update is its fifth.
  Toggle();
  ASSERT_TRUE(items().open);
  EXPECT_EQ(items().blinkPhase, phase);
  EXPECT_EQ(Flips(30), (std::vector<int>{11, 27}));
}

}  // namespace
