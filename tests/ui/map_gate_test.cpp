// The map overview in a running game: it is stepped only while the "MapSystem" item is held
// (the first slot with that id has a count above 0), and while open the world holds still.
#include <cstdint>
#include <functional>

#include "tests/ui/item_fixture.h"

namespace {

using item_test::ItemFixture;

constexpr uint32_t kMapKey = 0x400, kOk = 0x10;

class MapGateTest : public ItemFixture {
 protected:
  void Give(int count) {
    items().RegisterItem(L"MapSystem", ItemDef{L"icon_map", L"", L"", true});
    Hold(0, L"MapSystem", count);
  }
};

TEST_F(MapGateTest, TheMapKeyActsOnlyWhileTheItemIsHeld) {
  struct Case {
    const char* what;
    bool registered;
    int count;
    bool opens;
  };
  const Case cases[] = {
      {"no such item", false, 0, false},
      {"the item with count 0", true, 0, false},
      {"the item held", true, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game->mapSystem.open = false;
    Hold(0, L"null", 0);
    if (c.registered) Give(c.count);
    Tap(mainPlayer(0), kMapKey);
    EXPECT_EQ(game->mapSystem.open, c.opens);
    if (c.opens) {
      EXPECT_NE(mainPlayer(0).heldBits & 0x410u, 0u);
      Tap(mainPlayer(0), kMapKey);
      EXPECT_FALSE(game->mapSystem.open) << "the map key toggles it closed";
    }
  }
}

TEST_F(MapGateTest, AnOverviewOpenedWithoutTheItemCannotBeClosedByKeys) {
  game->mapSystem.Open();
  Tap(mainPlayer(0), kOk);
  Tap(mainPlayer(0), kMapKey);
  EXPECT_TRUE(game->mapSystem.open);
  // Given the item, ok closes it.
  Give(1);
  Tap(mainPlayer(0), kOk);
  EXPECT_FALSE(game->mapSystem.open);
}

// The keys are read once a drawn frame, and a frame may run several updates on one reading:
// every key that opens, closes or switches something acts once per press, however many updates
// follow the reading. Each row is one reading with the key pressed, then three updates; the
// state the key changes is sampled after each.
TEST_F(MapGateTest, EveryToggleKeyActsOncePerPressAtSeveralUpdatesAReading) {
  StartDuo();
  Give(1);
  Entity& one = mainPlayer(0);
  Entity& two = mainPlayer(1);
  two.aiTypeKey = L"friend_ai";
  struct Row {
    const char* what;
    Entity* presser;
    uint32_t key;
    std::function<intptr_t()> state;
    bool aiSwitch = false;  // the script lets player 2 hand over to its AI
  };
  const auto overview = [this] { return intptr_t(game->mapSystem.open); };
  const auto screen = [this] { return intptr_t(items().open); };
  const auto page = [this] { return intptr_t(items().page); };
  const auto first = [this] { return reinterpret_cast<intptr_t>(game->player1.lock().get()); };
  const auto ai = [&two] { return intptr_t(two.aiEnabled); };
  const Row rows[] = {
      {"map key: the overview opens", &one, kMapKey, overview},
      {"map key again: it closes", &one, kMapKey, overview},
      {"player 2's map key", &two, kMapKey, overview},
      {"ok closes it", &two, kOk, overview},
      {"inventory key: the item screen opens", &one, item_keys::kInventory, screen},
      {"page forward", &one, item_keys::kPageForward, page},
      {"page back", &two, item_keys::kPageBack, page},
      {"inventory key again: it closes", &one, item_keys::kInventory, screen},
      {"player 2's switch key hands it to its AI", &two, 0x2000u, ai, true},
      {"and takes it back", &two, 0x2000u, ai, true},
      {"player 1's switch key swaps the players", &one, 0x2000u, first},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    game->enablePlayer2AISwitch = row.aiSwitch ? 1 : 0;
    row.presser->heldBits &= ~row.key;
    row.presser->inputBits = row.key;
    intptr_t before = row.state();
    int changes = 0;
    for (int update = 0; update < 3; ++update) {
      game->Update();
      const intptr_t now = row.state();
      changes += now != before;
      before = now;
    }
    EXPECT_EQ(changes, 1);
    row.presser->inputBits = 0;
    row.presser->heldBits = 0;
  }
}

}  // namespace
