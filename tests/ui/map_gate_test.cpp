// The map overview in a running game: it is stepped only while the "MapSystem" item is held
// (the first slot with that id has a count above 0), and while open the world holds still.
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

}  // namespace
