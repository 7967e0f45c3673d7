/*
 * Exercises the base Entity and ActionEntity on hand-built objects: defaults, facing,
 * interpolation, ownership, saving, copying and the hit memory. Tests that need host functions
 * point services at a TestHost table or at a cleared one. OnAdded records the entity's weak
 * reference to itself and its starting draw position, so tests of those hold the entity in a
 * shared_ptr, while others get by with a plain local. The hit memory tests rest on one rule: a
 * victim is known by the serial in its identity, not by its address.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <new>

#include "entity/framework/action_entity.h"
#include "entity/framework/entity.h"
#include "test_services.h"

TEST(Entity, DefaultsOfBothConstructors) {
  // Group 0 selects the default constructor and 2 the one taking a group; apart from the group,
  // both must leave the same values.
  for (int group : {0, 2}) {
    const auto e = group == 0 ? std::make_unique<Entity>() : std::make_unique<Entity>(2);
    EXPECT_EQ(e->group, group);
    EXPECT_EQ(e->collision.boxLeft, 8.0f);
    EXPECT_EQ(e->collision.boxTop, 8.0f);
    EXPECT_EQ(e->collision.boxRight, 8.0f);
    EXPECT_EQ(e->collision.boxBottom, 8.0f);
    EXPECT_EQ(e->alive, 1);
    EXPECT_EQ(e->tintColor, 0xFFFFFFFFu);
    EXPECT_EQ(e->collision.layerColor, 0xFFFFFFFFu);
    EXPECT_EQ(e->collision.deadlyTileDamage, 127);
    EXPECT_EQ(e->groundGraceFrames, 3);
    EXPECT_EQ(e->attackArmed, 1);
    EXPECT_EQ(e->attackRearmFrames, -1);
    EXPECT_EQ(e->attackRearmCountdown, -1);
    EXPECT_EQ(e->hitMemoryFrames, -1);
    EXPECT_EQ(e->animationSpeed, 1.0f);
    EXPECT_EQ(e->firstStepPending, 1);
    EXPECT_EQ(e->services, nullptr);
  }
  const ActionEntity a;
  EXPECT_EQ(a.action, 0);
  EXPECT_EQ(a.actionLimit, 2147483647);
  EXPECT_EQ(a.actionValue, 0);
}

TEST(Entity, AttackAngleFollowsFacing) {
  Entity e;
  int damage = 5, a = 1;
  // The outputs start at values other than the expected ones, so the first pass shows that
  // GetAttack writes them; -1 is neither of the two possible angles.
  float angle = -1.0f, b = 1.0f, c = 1.0f;
  bool flag = true;
  // Direction 0 gives 180 degrees and a nonzero one gives 0; 7 checks that the test is for
  // nonzero, not for exactly 1.
  for (int direction : {0, 1, 7}) {
    e.direction = direction;
    e.GetAttack({}, damage, angle, flag, a, b, c);
    EXPECT_EQ(damage, 0);
    EXPECT_EQ(angle, direction == 0 ? 180.0f : 0.0f);
    EXPECT_FALSE(flag);
    EXPECT_EQ(a, 0);
  }
}

TEST(Entity, InterpolateAndOnAdded) {
  auto e = std::make_shared<Entity>();
  e->x = 10.0f;
  e->y = 20.0f;
  // OnAdded copies x and y into the previous and drawn positions, so the first blend starts where
  // the entity stands and not at the origin.
  e->OnAdded(e);
  EXPECT_EQ(e->spawned, 1);
  EXPECT_EQ(e->weakSelf.lock(), e);
  EXPECT_EQ(e->drawX, 10.0f);
  EXPECT_EQ(e->prevY, 20.0f);
  e->x = 30.0f;
  e->y = 0.0f;
  // The factor runs from the previous position to the current one: 0 gives 10, 1 gives 30, and 0.5
  // gives 10 + (30 - 10) * 0.5 = 20.
  e->Interpolate(0.0f);
  EXPECT_EQ(e->drawX, 10.0f);
  EXPECT_EQ(e->drawY, 20.0f);
  e->Interpolate(1.0f);
  EXPECT_EQ(e->drawX, 30.0f);
  EXPECT_EQ(e->drawY, 0.0f);
  e->Interpolate(0.5f);
  EXPECT_EQ(e->drawX, 20.0f);
}

TEST(Entity, PluginBuildSetActionSetsDirection) {
  Entity e;
  e.SetAction(0, 1);
  EXPECT_EQ(e.direction, 1);
  // The number given with a command becomes the direction, whatever the command's name.
  e.Command(L"anything", 0);
  EXPECT_EQ(e.direction, 0);
}

TEST(Entity, OperationsNeedingAnOwnerFailWithoutOne) {
  Entity e;
  // The grid and the empty collision callback supply the map side, which leaves the missing owner
  // as the cause of the throw: no shared_ptr holds this local.
  std::vector<int> grid(4, 0);
  e.collision.tileGrid = &grid;
  e.collision.tileCollision = [](std::weak_ptr<Entity>, const std::vector<int>*, const int*,
                                 ChangedTiles*, int, int) {};
  EXPECT_THROW(e.CollideWithMap(), std::bad_weak_ptr);
  EXPECT_THROW(e.CollectTouching(nullptr), std::bad_weak_ptr);
}

TEST(Entity, SaveAndLoadThroughTheStoreWithDamagedValues) {
  TestHost host;
  host.OfferSavedValues();
  Entity e;
  e.services = &host.table;
  e.load.eid = L"door1";
  e.x = 12.5f;
  e.y = -3.25f;
  e.direction = 1;
  e.SaveState();
  // Floats are stored as text with six decimals. 12.5 and -3.25 survive that exactly, so the
  // loaded values can be compared with plain equality.
  EXPECT_EQ(host.saved[L"door1"][L"x"], L"12.500000");
  EXPECT_EQ(host.saved[L"door1"][L"lr"], L"1");
  Entity loaded;
  loaded.services = &host.table;
  loaded.load.eid = L"door1";
  loaded.LoadState();
  EXPECT_EQ(loaded.x, 12.5f);
  // The previous position is loaded along with x; otherwise the next drawn frame would sweep from
  // the old place to the loaded one.
  EXPECT_EQ(loaded.prevX, 12.5f);
  EXPECT_EQ(loaded.y, -3.25f);
  EXPECT_EQ(loaded.direction, 1);

  // A damaged save is read without throwing: the key falls back to its default.
  host.saved[L"door1"][L"x"] = L"12abc";
  host.saved[L"door1"][L"lr"] = L"";
  // loaded still holds 12.5 and direction 1 here, so the zeros below show that defaults are
  // written over old values, not merely left in place.
  EXPECT_NO_THROW(loaded.LoadState());
  EXPECT_EQ(loaded.x, 0.0f);
  EXPECT_EQ(loaded.direction, 0);

  // An empty eid or a table without the services reads and writes nothing.
  Entity anonymous;
  anonymous.services = &host.table;
  anonymous.x = 99.0f;
  anonymous.LoadState();
  EXPECT_EQ(anonymous.x, 99.0f);
  EngineServiceTable sparse;
  ClearServiceTable(sparse);
  loaded.services = &sparse;
  loaded.x = 7.0f;
  loaded.LoadState();
  loaded.SaveState();
  EXPECT_EQ(loaded.x, 7.0f);
}

TEST(Entity, CopyFromSkipsIdentityMembers) {
  auto source = std::make_shared<ActionEntity>();
  source->x = 5.0f;
  source->life = 9;
  source->globalId = L"g";
  source->action = 4;
  source->hiddenLayers = {1, 2};
  source->hitMemory[source.get()] = 3;
  auto target = std::make_shared<ActionEntity>();
  // Only the target is added. The source's own weak reference is empty, so copying it by mistake
  // would make the weakSelf check below fail.
  target->OnAdded(target);
  target->CopyFrom(source);
  EXPECT_EQ(target->x, 5.0f);
  EXPECT_EQ(target->life, 9);
  EXPECT_EQ(target->action, 4);
  EXPECT_EQ(target->hiddenLayers, source->hiddenLayers);
  EXPECT_EQ(target->hitMemory.size(), 1u);
  EXPECT_TRUE(target->globalId.empty());
  EXPECT_EQ(target->weakSelf.lock(), target);
  target->CopyFrom(target);  // copying itself changes nothing
  EXPECT_EQ(target->hiddenLayers.size(), 2u);
}

// A victim gone and another entity made in its very place (the same address) is another victim:
// the memory does not refuse it.
TEST(Entity, HitMemoryKnowsAVictimByIdentityNotByAddress) {
  Entity attacker;
  attacker.hitMemoryFrames = -1;
  // Raw aligned storage lets two entities be built one after the other at the same address;
  // placement new then requires the explicit destructor calls.
  alignas(Entity) unsigned char place[sizeof(Entity)];
  Entity* first = new (place) Entity;
  attacker.RememberHit(first);
  EXPECT_EQ(attacker.hitMemory.count(first), 1u);
  first->~Entity();
  Entity* second = new (place) Entity;
  ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(place));
  EXPECT_EQ(attacker.hitMemory.count(second), 0u);
  attacker.RememberHit(second);
  // Destroying the first victim did not remove its entry, so both serials are now held.
  EXPECT_EQ(attacker.hitMemory.size(), 2u);
  second->~Entity();
}

TEST(Entity, RememberHitKeepsTheFirstCount) {
  Entity attacker, victim;
  attacker.hitMemoryFrames = 30;
  attacker.RememberHit(&victim);
  // Lowers the count from 30 to 5 by hand; a second hit must not start it at 30 again.
  attacker.hitMemory[&victim] = 5;
  attacker.RememberHit(&victim);
  EXPECT_EQ(attacker.hitMemory[&victim], 5);
}

TEST(Entity, HitMemoryKeepsEachVictimOnceBeyondItsFirstRoomAndThroughCopies) {
  // Seven victims (more than the three the memory holds in place), remembered out of the order
  // they were made in, some twice; then the even ones forgotten, as the hit exchange forgets
  // those at 0.
  Entity attacker;
  Entity victims[7];
  const int order[] = {4, 0, 6, 2, 5, 1, 3, 4, 0};
  for (int i : order) {
    // Each victim gets a count one above its index, so a mixed-up entry shows: victim 4 must hold
    // 5.
    attacker.hitMemoryFrames = i + 1;
    attacker.RememberHit(&victims[i]);
  }
  ASSERT_EQ(attacker.hitMemory.size(), 7u);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(attacker.hitMemory[&victims[i]], i + 1) << i;
  HitMemory::Key previous = 0;
  for (const auto& [victim, frames] : attacker.hitMemory) {
    EXPECT_LT(previous, victim);  // each once, in the order they were made
    previous = victim;
  }
  EXPECT_EQ(attacker.hitMemory.begin()->first, victims[0].identity.serial);
  const HitMemory copy = attacker.hitMemory;
  // The counts are 1 to 7. The odd ones 1, 3, 5 and 7 belong to victims 0, 2, 4 and 6, so four go
  // and victims 1, 3 and 5 stay.
  EXPECT_EQ(attacker.hitMemory.EraseIf([](const auto& entry) { return entry.second % 2 == 1; }), 4u);
  EXPECT_EQ(attacker.hitMemory.size(), 3u);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(attacker.hitMemory.count(&victims[i]), i % 2 == 1 ? 1u : 0u) << i;
    EXPECT_EQ(copy.count(&victims[i]), 1u) << i;
  }
  EXPECT_EQ(attacker.hitMemory.erase(&victims[3]), 1u);
  // Erasing a victim that is no longer held is allowed and reports 0.
  EXPECT_EQ(attacker.hitMemory.erase(&victims[3]), 0u);
  attacker.hitMemory.clear();
  EXPECT_TRUE(attacker.hitMemory.empty());
  EXPECT_EQ(copy.size(), 7u);
}
