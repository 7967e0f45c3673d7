// The game program's build of Entity: the same layout, the game's own bodies of five slots and
// the snapshot copy constructor.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "entity/framework/entity.h"
#include "test_services.h"

TEST(EntityGameBuild, SetActionAndSavedStateDoNothing) {
  TestHost host;
  // With a working store on offer, an empty result after SaveState shows that the call itself
  // writes nothing.
  host.OfferSavedValues();
  Entity e;
  e.services = &host.table;
  e.load.eid = L"hud";
  e.SetAction(0, 1);
  EXPECT_EQ(e.direction, 0);
  e.SaveState();
  EXPECT_TRUE(host.saved.empty());
  // A body that loaded state would find this value under the entity's eid and set x to 5.
  host.saved[L"hud"][L"x"] = L"5";
  e.LoadState();
  EXPECT_EQ(e.x, 0.0f);
}

TEST(EntityGameBuild, ClampsOnlyX) {
  TestHost host;
  host.OfferMap(10, 5);
  std::vector<int> grid(50);
  Entity e;
  e.services = &host.table;
  e.collision.tileGrid = &grid;
  e.x = 200.0f;
  e.y = 200.0f;
  e.ClampToMap();
  // Ten cells of 16 are 160 wide, and the centre stays half a cell inside: 160 - 8 = 152. The map
  // is only 80 high, yet y stays at 200.
  EXPECT_EQ(e.x, 152.0f);
  EXPECT_EQ(e.y, 200.0f);
}

TEST(EntityGameBuild, CarriersMoveThePosition) {
  auto carrier = std::make_shared<Entity>();
  carrier->vy = 1.5f;
  Entity rider;
  rider.collision.neighbourBottom = carrier;
  rider.AddCarrierVelocity();
  EXPECT_EQ(rider.vy, 1.5f);  // once as velocity
  EXPECT_EQ(rider.y, 1.5f);   // the second time as position
}

TEST(EntityGameBuild, SnapshotCopyKeepsTheSelfReferenceButHasNoOwner) {
  auto source = std::make_shared<Entity>();
  source->OnAdded(source);
  source->x = 4.0f;
  source->quadLeft = 2.0f;
  source->globalId = L"player1";
  const Entity copy(*source);
  EXPECT_EQ(copy.x, 4.0f);
  EXPECT_EQ(copy.quadLeft, 2.0f);
  EXPECT_EQ(copy.globalId, L"player1");
  // The plain weakSelf member is copied and still names the source. The reference behind
  // weak_from_this is not copied by the standard library, and no shared_ptr owns this local copy.
  EXPECT_EQ(copy.weakSelf.lock(), source);
  EXPECT_TRUE(copy.weak_from_this().expired());
}
