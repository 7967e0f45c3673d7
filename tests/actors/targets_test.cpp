// The actors that act on a named target: the sky dragon's flight, hover points and target names,
// and the professor's magic bubble and flash.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "entity/framework/scene/bf_magic_bubble.h"
#include "entity/objects/actor_targets.h"
#include "tests/actors/actor_world.h"

namespace {

// With "fly_speed_up" the dragon flies at 2 px a frame and stops once within 12 px: from x 72
// toward a player at x 200 on its height, 58 frames bring it to 188 (12 px off), where it holds.
TEST(TargetActors, SkyDragonFliesToTheNamedPlayerAndStopsWithinTwelvePixels) {
  ActorWorld world;
  world.UseGlobalMap();
  auto player = world.AddTarget(200.0f, 56.0f);
  player->load.name = L"BF_mychar_quote";
  auto dragon = world.PlaceAs<BF_SkyDragonAni>(At(L"BF_skydragon_animate", 4, 3));  // (72, 56)
  ASSERT_TRUE(dragon);
  dragon->Command(L"fly_target", 1);  // no target yet: nothing moves
  world.Run(3);
  EXPECT_EQ(dragon->x, 72.0f);
  dragon->Command(L"set_target", 0);
  dragon->Command(L"BF_mychar_quote", 0);
  dragon->Command(L"fly_speed_up", 0);
  dragon->Command(L"fly_target", 0);
  EXPECT_EQ(dragon->target.lock(), player);
  world.Step();
  EXPECT_FLOAT_EQ(dragon->vx, 2.0f);
  EXPECT_EQ(dragon->vy, 0.0f);
  EXPECT_EQ(dragon->direction, 1);
  EXPECT_EQ(dragon->animation, L"mc_skydragon_kazuma_r");
  world.Run(57);
  EXPECT_FLOAT_EQ(dragon->x, 188.0f);
  world.Run(20);
  EXPECT_FLOAT_EQ(dragon->x, 188.0f);
  EXPECT_EQ(dragon->vx, 0.0f);
  // The target moves away: the dragon re-aims.
  player->x = 100.0f;
  player->y = 56.0f;
  world.Step();
  EXPECT_FLOAT_EQ(dragon->vx, -2.0f);
  EXPECT_EQ(dragon->direction, 0);
}

TEST(TargetActors, SkyDragonFindsObjectsByEventAndIgnoresUnknownNames) {
  ActorWorld world;
  world.UseGlobalMap();
  auto dragon = world.PlaceAs<BF_SkyDragonAni>(At(L"BF_skydragon_animate", 4, 3));
  auto marker = world.PlaceRecord(At(L"BF_quote_animate", 12, 8).Event(L"landing_spot"));
  ASSERT_TRUE(dragon && marker);
  for (const std::wstring& name : {std::wstring(), std::wstring(10000, L'x'), std::wstring(L"nobody")}) {
    dragon->Command(L"set_target", 0);
    dragon->Command(name, 0);
    EXPECT_FALSE(dragon->target.lock());
    EXPECT_FALSE(dragon->targetName.pending);
  }
  dragon->Command(L"hover_kazuma", 1);  // read as a command again
  EXPECT_EQ(dragon->currentAction, 1);
  dragon->Command(L"set_target", 0);
  dragon->Command(L"landing_spot", 0);
  EXPECT_EQ(dragon->target.lock(), marker);
  world.Run(100);
  EXPECT_TRUE(std::isfinite(dragon->x) && std::isfinite(dragon->y));
}

TEST(TargetActors, SkyDragonHoverPoints) {
  auto dragon = MakeByKey<BF_SkyDragonAni>(L"BF_skydragon_animate");
  dragon->x = 100.0f;
  dragon->y = 80.0f;
  dragon->Command(L"hover_kazuma", 0);
  EXPECT_EQ(dragon->homeX, 94.0f);
  EXPECT_EQ(dragon->homeY, 64.0f);
  EXPECT_EQ(dragon->animation, L"mc_skydragon_kazuma_l");
  dragon->Command(L"hover_toroko", 1);
  EXPECT_EQ(dragon->homeX, 100.0f);
  EXPECT_EQ(dragon->homeY, 32.0f);
  EXPECT_EQ(dragon->animation, L"mc_skydragon_toroko");
  // 48 px below home: b = 0, a = 1, so vx = (4 + 1.8) / 2 = 2.9 and vy = 0.
  dragon->Update();
  EXPECT_FLOAT_EQ(dragon->vx, 2.9f);
  EXPECT_EQ(dragon->vy, 0.0f);
}

TEST(TargetActors, ProfessorSendsTheBubbleToTheSideTheValueNames) {
  ActorWorld world;
  world.UseGlobalMap();
  auto player = world.AddTarget(250.0f, 136.0f);
  player->load.name = L"BF_mychar_quote";
  auto prof = world.PlaceAs<BF_ProfessorBoosterAni>(At(L"BF_professor_booster_animate", 8, 8));
  ASSERT_TRUE(prof);  // (136, 136)
  world.Run(3);
  prof->Command(L"set_target", 0);
  prof->Command(L"BF_mychar_quote", 1);
  prof->Command(L"set_target", 0);
  prof->Command(L"BF_mychar_quote", 2);
  const auto bubbles = world.SpawnsOf<BF_MagicBubble>();
  ASSERT_EQ(bubbles.size(), 2u);
  EXPECT_EQ(bubbles[0].x, 148.0f);
  EXPECT_EQ(bubbles[0].y, 96.0f);
  EXPECT_EQ(bubbles[1].x, 124.0f);
  EXPECT_EQ(bubbles[1].y, 96.0f);
  prof->Command(L"set_target", 0);
  prof->Command(L"nobody", 1);
  EXPECT_EQ(world.SpawnsOf<BF_MagicBubble>().size(), 2u);
}

// "flash": 30 frames, the overlay on while (frames left / 2) is odd; the value turns it.
TEST(TargetActors, ProfessorFlashBlinksTheOverlayForThirtyFrames) {
  ActorWorld world;
  auto prof = world.PlaceAs<BF_ProfessorBoosterAni>(At(L"BF_professor_booster_animate", 8, 8).Lr());
  ASSERT_TRUE(prof);
  world.Run(3);
  prof->Command(L"flash", 0);
  EXPECT_EQ(prof->direction, 0);
  std::vector<int> on;
  for (int i = 1; i <= 32; ++i) {
    world.Step();
    on.push_back(prof->customShader);
  }
  // Left after update i: 30 - i; on when ((30 - i) / 2) is odd.
  for (int i = 1; i <= 32; ++i) {
    const int left = std::max(30 - i, 0);
    EXPECT_EQ(on[size_t(i - 1)], (left / 2) % 2 != 0 ? 1 : 0) << i;
  }
  EXPECT_EQ(prof->pixelShader, L"flash");
  prof->Command(L"show_wand", 0);
  EXPECT_TRUE(prof->hiddenLayers.empty());
  prof->Command(L"magic", 1);
  EXPECT_EQ(prof->animation, L"mc_professorbooster_magic_r");
}

}  // namespace
