// The magic bubble on a small stage: its wait, its flight through walls, the transformation it
// brings and a target that is gone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/scene/bf_magic_bubble.h"
#include "tests/enemies/enemy_world.h"

namespace {

// A target that notes the commands it gets.
class CommandedTarget : public TestTarget {
 public:
  void Command(const std::wstring& name, int value) override {
    commands.push_back(name + L" " + std::to_wstring(value));
  }
  std::vector<std::wstring> commands;
};

// An open stage 30 x 12 cells with a wall column at 10.
std::vector<std::string> Stage() {
  std::vector<std::string> rows(12, std::string(30, '.'));
  for (auto& row : rows) row[10] = '#';
  return rows;
}

std::shared_ptr<CommandedTarget> AddCommandedTarget(EnemyWorld& w, float x, float y) {
  auto t = std::make_shared<CommandedTarget>();
  t->x = t->prevX = x;
  t->y = t->prevY = y;
  t->services = &w.table;
  t->OnAdded(t);
  w.targets.push_back(t);
  return t;
}

// A bubble hunting `target` at (x, y), handed to the host by a plain placed entity and filed by
// one frame (its first update is on the next).
std::shared_ptr<BF_MagicBubble> SpawnBubble(EnemyWorld& w, std::weak_ptr<Entity> target, float x,
                                            float y) {
  auto parent = w.Place<Entity>(L"BF_boss_null", 1, 1);
  auto bubble = std::dynamic_pointer_cast<BF_MagicBubble>(BF_MagicBubble::Create(target));
  SpawnAt(parent, bubble, x, y);
  w.Step();
  return bubble;
}

}  // namespace

TEST(MagicBubble, MadeWaitingWithItsLookAndNoTileCollision) {
  auto bubble = std::dynamic_pointer_cast<BF_MagicBubble>(BF_MagicBubble::Create({}));
  ASSERT_TRUE(bubble);
  EXPECT_EQ(bubble->action, 30);
  EXPECT_EQ(bubble->group, kGroupObject);
  EXPECT_EQ(bubble->sheet, L"BF_BrackenfellMod");
  EXPECT_EQ(bubble->animation, L"ls_magic_bubble");
  EXPECT_EQ(bubble->collision.collidesWithTiles, 0);
  EXPECT_EQ(bubble->collision.boxLeft, 8.0f);
}

// It hangs still 30 frames, then flies at 4 px per frame straight at the target, through the wall
// between them; within 4 px on both axes it sends Command("transform_fish", 300) and is gone
// (it still moves in that update).
TEST(MagicBubble, WaitsThirtyFramesThenFliesThroughWallsAndTransformsTheTarget) {
  EnemyWorld w(Stage());
  auto target = AddCommandedTarget(w, 300.0f, 100.0f);
  auto bubble = SpawnBubble(w, target, 100.0f, 100.0f);
  w.Run(30);
  EXPECT_EQ(bubble->x, 100.0f);
  EXPECT_EQ(bubble->y, 100.0f);
  EXPECT_EQ(bubble->action, 0);
  for (int k = 1; k <= 49; ++k) {
    w.Step();
    ASSERT_EQ(bubble->x, 100.0f + 4.0f * float(k)) << k;
    ASSERT_EQ(bubble->y, 100.0f);
    ASSERT_TRUE(bubble->alive) << k;
  }
  EXPECT_TRUE(target->commands.empty());
  w.Step();  // 196 + 4 = 200 px ... dx 4 at the start of this update
  EXPECT_EQ(target->commands, (std::vector<std::wstring>{L"transform_fish 300"}));
  EXPECT_FALSE(bubble->alive);
  EXPECT_EQ(bubble->x, 300.0f);
}

// Reach is 4 px on each axis, both at once.
TEST(MagicBubble, ReachIsFourPixelsOnBothAxes) {
  const struct {
    float dx, dy;
    bool reaches;
  } cases[] = {{4, 4, true},     {-4, 4, true},    {0, -4, true},
               {4.5f, 0, false}, {0, 4.5f, false}, {3, -5, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << " " << c.dy);
    EnemyWorld w(Stage());
    auto target = AddCommandedTarget(w, 200.0f + c.dx, 100.0f + c.dy);
    auto bubble = SpawnBubble(w, target, 200.0f, 100.0f);
    w.Run(31);
    EXPECT_EQ(target->commands.size(), c.reaches ? 1u : 0u);
    EXPECT_EQ(!bubble->alive, c.reaches);
  }
}

// Made with a target that is already gone it waits and then stays where it was placed; a target
// that goes during the flight leaves the bubble flying on with its last velocity.
TEST(MagicBubble, WithItsTargetGoneItKeepsItsVelocity) {
  {
    EnemyWorld w(Stage());
    std::weak_ptr<Entity> gone;
    {
      auto t = std::make_shared<TestTarget>();
      gone = t;
    }
    auto bubble = SpawnBubble(w, gone, 150.0f, 60.0f);
    w.Run(200);
    EXPECT_EQ(bubble->x, 150.0f);
    EXPECT_EQ(bubble->y, 60.0f);
    EXPECT_TRUE(bubble->alive);
  }
  {
    EnemyWorld w(Stage());
    auto target = AddCommandedTarget(w, 300.0f, 60.0f);
    auto bubble = SpawnBubble(w, target, 100.0f, 60.0f);
    w.Run(35);
    EXPECT_EQ(bubble->x, 120.0f);
    w.RemoveTargets();
    target->alive = 0;
    target.reset();
    w.Run(10);
    EXPECT_EQ(bubble->x, 160.0f);
    EXPECT_EQ(bubble->vx, 4.0f);
    EXPECT_TRUE(bubble->alive);
  }
}
