// Kanpa's cut-scene hook: the throw, the sprite by flight direction, fastening, the line to the
// rod's tip through the frame fraction, and vanishing with and without its owner.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "entity/framework/pe_smog.h"
#include "entity/objects/bf_kanpa_ani_hook.h"
#include "tests/actors/actor_world.h"

namespace {

TEST(CutSceneHook, SpriteFollowsTheFlightInStepsOfFortyFive) {
  struct Case {
    float vx, vy;
    const wchar_t* sprite;
  };
  const float rad = 337.6f * 3.14159265f / 180.0f;
  const Case cases[] = {
      {0.0f, 1.0f, L"am_fishhook2_90"},   {-1.0f, 0.0f, L"am_fishhook2_180"},
      {1.0f, 0.0f, L"am_fishhook2_0"},    {1.0f, -1.0f, L"am_fishhook2_315"},
      {-1.0f, -1.0f, L"am_fishhook2_225"}, {0.0f, -2.0f, L"am_fishhook2_270"},
      {-1.0f, 1.0f, L"am_fishhook2_135"}, {1.0f, 1.0f, L"am_fishhook2_45"},
      {std::cos(rad), std::sin(rad), L"am_fishhook2_0"},  // 337.6 rounds up to 360
      {0.0f, 0.0f, L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(win32::WideToUtf8(BF_KanpaAniHook::SpriteFor(c.vx, c.vy)), win32::WideToUtf8(c.sprite))
        << c.vx << " " << c.vy;
  }
}

// From an owner at (100, 200): starts at (87, 200), thrown at (1.875, -2.0) under half gravity;
// the first frame divides vx by 1.01, adds 0.0703125 to vy and shows the sprite for 315.
TEST(CutSceneHook, ThrownInAnArcFromBesideItsOwner) {
  ActorWorld world;
  auto owner = world.AddTarget(100.0f, 200.0f);
  auto hook = std::make_shared<BF_KanpaAniHook>(owner);
  EXPECT_EQ(hook->x, 87.0f);
  EXPECT_EQ(hook->y, 200.0f);
  EXPECT_EQ(hook->load.name, L"fishhook");
  EXPECT_EQ(hook->animation, L"am_fishhook2_90");
  EXPECT_FALSE(hook->collision.collidesWithTiles);
  hook->services = &world.table;
  hook->OnAdded(hook);
  EXPECT_EQ(hook->vx, 1.875f);
  EXPECT_EQ(hook->vy, -2.0f);
  hook->Update();
  EXPECT_FLOAT_EQ(hook->vx, 1.875f / 1.01f);
  EXPECT_FLOAT_EQ(hook->vy, -2.0f + 0.0703125f);
  EXPECT_FLOAT_EQ(hook->x, 87.0f + 1.875f / 1.01f);
  EXPECT_FLOAT_EQ(hook->y, 200.0f - 2.0f + 0.0703125f);
  EXPECT_EQ(hook->animation, L"am_fishhook2_315");
  EXPECT_FLOAT_EQ(hook->lineOffsetX, 100.0f - hook->x);
  EXPECT_EQ(hook->previousLineOffsetX, 14.0f);
}

TEST(CutSceneHook, FastensToItsTargetAndDrawsTheLineThroughTheFrame) {
  ActorWorld world;
  auto owner = world.AddTarget(100.0f, 200.0f);
  auto fish = world.AddTarget(150.0f, 120.0f);
  auto hook = std::make_shared<BF_KanpaAniHook>(owner);
  hook->services = &world.table;
  hook->OnAdded(hook);
  hook->Update();
  hook->SetTarget(fish);
  hook->Update();
  EXPECT_EQ(hook->x, 121.0f);
  EXPECT_EQ(hook->y, 112.0f);
  EXPECT_EQ(hook->drawBefore, 1);
  fish->x = 160.0f;
  owner->x = 110.0f;
  hook->Update();
  EXPECT_EQ(hook->x, 131.0f);
  EXPECT_EQ(hook->lineOffsetX, -21.0f);  // 110 - 131
  EXPECT_EQ(hook->previousLineOffsetX, -21.0f);  // 100 - 121
  EXPECT_EQ(hook->lineOffsetY, 88.0f);
  // Half way through the frame: the line ends at the mean offset, 18 right and 6 up.
  hook->Interpolate(0.5f);
  ASSERT_GE(hook->lineVertices.size(), 2u);
  EXPECT_FLOAT_EQ(hook->drawX, 126.0f);  // 121 + (131 - 121) / 2
  hook->lineVertices.clear();
  owner->x = 140.0f;
  hook->Update();  // offsets -21 -> 9
  hook->Interpolate(0.25f);
  ASSERT_FALSE(hook->lineVertices.empty());
  float farthest = 0.0f;
  for (const auto& v : hook->lineVertices) farthest = std::max(farthest, v.x);
  // x end: -21 + 30 * 0.25 + 18 = 4.5 (a thick line's corners lie within half a pixel of it).
  EXPECT_NEAR(farthest, 4.5f, 0.51f);
  // The target gone, it flies free again from rest.
  fish->alive = 0;
  const float y = hook->y;
  hook->Update();
  EXPECT_FLOAT_EQ(hook->vy, 0.0703125f);
  EXPECT_GT(hook->y, y);
}

TEST(CutSceneHook, VanishesWithAPuffOnlyWhileItsOwnerLives) {
  ActorWorld world;
  auto owner = world.AddTarget(100.0f, 200.0f);
  auto hook = std::make_shared<BF_KanpaAniHook>(owner);
  hook->services = &world.table;
  hook->OnAdded(hook);
  hook->Update();
  world.RemoveTargets();
  owner.reset();
  const float x = hook->x, y = hook->y;
  hook->Update();  // frozen
  EXPECT_EQ(hook->x, x);
  EXPECT_EQ(hook->y, y);
  hook->lineVertices.clear();
  hook->Interpolate(0.5f);
  EXPECT_TRUE(hook->lineVertices.empty());
  hook->Vanish();
  EXPECT_TRUE(hook->alive);
  EXPECT_TRUE(world.SpawnsOf<PeSmog>().empty());

  auto owner2 = world.AddTarget(50.0f, 50.0f);
  auto hook2 = std::make_shared<BF_KanpaAniHook>(owner2);
  hook2->services = &world.table;
  hook2->entityLayer = &world.Layer();
  hook2->OnAdded(hook2);
  hook2->Vanish();
  EXPECT_FALSE(hook2->alive);
  const auto puffs = world.SpawnsOf<PeSmog>();
  ASSERT_EQ(puffs.size(), 1u);
  EXPECT_EQ(puffs[0].x, 37.0f);
  EXPECT_EQ(puffs[0].y, 50.0f);
}

}  // namespace
