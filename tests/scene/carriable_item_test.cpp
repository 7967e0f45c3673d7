// Keys and spark items: catching, releasing, falling.
#include <gtest/gtest.h>

#include <cmath>

#include "entity/framework/scene/bf_carriable_item.h"
#include "scene_test_host.h"

namespace {

// Builds each key or spark item in its own SceneTestHost, moves it on one update at a time with
// Step and reads its fields directly. A catch succeeds only once catchCooldown has run out; it
// sets held, which switches off falling until OnReleased clears it. A release in water starts a
// new cooldown, one on land does not. Tests that are not about the first cooldown set it to 0
// before they catch.
TEST(CarriableItem, HitBoxesAndDefaults) {
  SceneTestHost host;
  auto key = host.Add<BF_Key>(0.0f, 0.0f);
  auto spark = host.Add<BF_SparkItem>(0.0f, 0.0f);
  EXPECT_EQ(key->animation, L"ls_key");
  EXPECT_EQ(spark->animation, L"ls_sparkitem");
  EXPECT_EQ(key->collision.boxLeft, 5.0f);
  EXPECT_EQ(key->collision.boxTop, 6.0f);
  EXPECT_EQ(key->collision.boxRight, 5.0f);
  EXPECT_EQ(key->collision.boxBottom, 6.0f);
  for (float side : {spark->collision.boxLeft, spark->collision.boxTop, spark->collision.boxRight,
                     spark->collision.boxBottom}) {
    EXPECT_EQ(side, 8.0f);
  }
  EXPECT_EQ(key->group, kGroupObject);
  EXPECT_EQ(key->life, 1);
  EXPECT_EQ(key->catchDifficulty, 0.5f);
  EXPECT_EQ(key->collision.wholeTileWater, 1);
  EXPECT_EQ(key->gravity.owner.lock(), key);  // states attached when added
}

TEST(CarriableItem, CannotBeCaughtDuringItsFirst60Updates) {
  SceneTestHost host;
  auto key = host.Add<BF_Key>(0.0f, 0.0f);
  for (int i = 0; i < 59; ++i) SceneTestHost::Step(*key);
  // After 59 updates the cooldown is one short. The refused catch must return null and leave held
  // at 0, or the catch after the 60th update would prove nothing.
  EXPECT_EQ(key->TryCatch(std::weak_ptr<Entity>()), nullptr);
  EXPECT_EQ(key->held, 0);
  SceneTestHost::Step(*key);
  EXPECT_EQ(key->TryCatch(std::weak_ptr<Entity>()), key);
  EXPECT_EQ(key->held, 1);
}

TEST(CarriableItem, HeldItemFeelsNoGravity) {
  SceneTestHost host;
  auto key = host.Add<BF_Key>(0.0f, 0.0f);
  SceneTestHost::Step(*key);
  EXPECT_FLOAT_EQ(key->vy, 0.140625f);  // falls while free
  // Only one update has passed, so without this the catch would be refused and the key would go on
  // falling.
  key->catchCooldown = 0;
  key->TryCatch(std::weak_ptr<Entity>());
  // With the fall speed still in vy, both axes now carry speed that the held update must clear.
  key->vx = 2.0f;
  SceneTestHost::Step(*key);
  EXPECT_EQ(key->vx, 0.0f);
  EXPECT_EQ(key->vy, 0.0f);
  const float y = key->y;
  SceneTestHost::Step(*key);
  EXPECT_EQ(key->y, y);
}

TEST(CarriableItem, ReleaseOnLandAndInWater) {
  struct Case {
    const char* name;
    uint8_t inWater;
  } cases[] = {{"on land", 0}, {"in water", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneTestHost host;
    auto item = host.Add<BF_SparkItem>(0.0f, 0.0f);
    item->catchCooldown = 0;
    ASSERT_EQ(item->TryCatch(std::weak_ptr<Entity>()), item);
    // Set after the catch and before the release, because OnReleased chooses its land or water
    // behaviour from it.
    item->collision.inWater = c.inWater;
    item->vx = 0.5f;
    item->vy = -0.25f;
    item->OnReleased(std::weak_ptr<Entity>());
    EXPECT_EQ(item->held, 0);
    if (!c.inWater) {
      EXPECT_EQ(item->vx, 0.5f);
      EXPECT_EQ(item->vy, -0.25f);
      EXPECT_EQ(item->TryCatch(std::weak_ptr<Entity>()), item);
      continue;
    }
    EXPECT_EQ(item->catchCooldown, 120);
    // The water kick is added to the speed the item had: from -0.25, vy ends between -1.25 and
    // -3.25, and vx between -1.0 and 2.0.
    EXPECT_LE(item->vy, -0.25f - 1.0f);
    EXPECT_GE(item->vy, -0.25f - 3.0f);
    EXPECT_LE(std::fabs(item->vx - 0.5f), 1.5f);
    // 119 of the 120 cooldown updates still refuse the catch; the next one allows it.
    for (int i = 0; i < 119; ++i) SceneTestHost::Step(*item);
    EXPECT_EQ(item->TryCatch(std::weak_ptr<Entity>()), nullptr);
    SceneTestHost::Step(*item);
    EXPECT_EQ(item->TryCatch(std::weak_ptr<Entity>()), item);
  }
}

TEST(CarriableItem, DrawnBehindOthersOnlyOutOfWater) {
  SceneTestHost host;
  auto key = host.Add<BF_Key>(0.0f, 0.0f);
  SceneTestHost::Step(*key);
  EXPECT_EQ(key->drawBefore, 1);
  key->collision.inWater = 1;  // no tile collision here clears it
  SceneTestHost::Step(*key);
  EXPECT_EQ(key->drawBefore, 0);
  // Half of the 0.140625 that one update adds on land.
  EXPECT_FLOAT_EQ(key->gravity.acceleration, 0.0703125f);
}

}  // namespace
