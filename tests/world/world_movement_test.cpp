// Base movement of entities as the world relies on it: where each sub-step's collision call
// happens, riding carriers, slopes, bounded tile attributes and signed hit boxes. (Counters,
// currents, clamping and aim: tests/entity.)
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "entity/framework/entity.h"

namespace {

// The tile-collision stand-in: logs the position at every call and may change the velocity.
struct CollisionLog {
  // Entity x at entry to each call, in call order; recorded before react runs, so a reaction shows
  // up only in later entries.
  std::vector<float> xs;
  std::function<void(Entity&, int call)> react;
};
// LoggingCollision has no parameter that could carry a log, so it finds the current one here. Each
// Mover points this at its own log, so use one Mover at a time.
CollisionLog* g_log = nullptr;

void LoggingCollision(std::weak_ptr<Entity> ref, const std::vector<int>*, const int*,
                      ChangedTiles*, int, int) {
  auto e = ref.lock();
  g_log->xs.push_back(e->x);
  // The size is taken after the push, so the first call is number 1.
  if (g_log->react) g_log->react(*e, int(g_log->xs.size()));
}

struct Mover {
  std::vector<int> grid = std::vector<int>(4, 0);
  CollisionLog log;
  std::shared_ptr<Entity> e = std::make_shared<Entity>();
  // Global and entity both receive pointers to this object's own members, so a Mover must stay in
  // place and outlive every Update it drives.
  Mover() {
    g_log = &log;
    e->x = 100;
    e->collision.tileGrid = &grid;
    e->collision.gridWidth = 2;
    e->collision.tileCollision = LoggingCollision;
  }
};

TEST(MovementTest, SubSteps) {
  struct Case {
    const char* what;
    float vx;
    std::function<void(Entity&, int)> react;
    std::vector<float> calls;
    float endX;
  } cases[] = {
      {"-9.5 in three calls", -9.5f, nullptr, {96, 92, 90.5f}, 90.5f},
      {"4.0 needs no call", 4.0f, nullptr, {}, 104},
      {"+8 exactly", 8.0f, nullptr, {104, 108, 108}, 108},
      {"stopped at the first sub-step", -9.5f,
       [](Entity& e, int call) {
         if (call == 1) e.vx = 0;
       },
       {96, 96}, 96},
      {"turned round, then the positive branch", -10.0f,
       [](Entity& e, int call) {
         if (call == 1) e.vx = 6;
       },
       // -4, -4, then the remainder with |6| - 8 = -2 (back 2), then +4 and +2
       {96, 92, 94, 98, 100}, 100},
  };
  for (const auto& c : cases) {
    Mover m;
    m.log.react = c.react;
    m.e->vx = c.vx;
    m.e->Update();
    // Exact comparison works because the steps and positions, such as 4, 1.5 and 90.5, are exactly
    // representable as floats.
    EXPECT_EQ(m.log.xs, c.calls) << c.what;
    EXPECT_EQ(m.e->x, c.endX) << c.what;
    // prevX holds the position before the whole update, not that of the last sub-step.
    EXPECT_EQ(m.e->prevX, 100.0f) << c.what;
  }
}

TEST(MovementTest, NoSubStepIsLongerThanFour) {
  for (float v : {-37.3f, -4.01f, 5.5f, 12.0f, 63.9f}) {
    Mover m;
    m.e->vx = v;
    m.e->Update();
    float last = 100;
    for (float x : m.log.xs) {
      EXPECT_LE(std::fabs(x - last), 4.0f) << v;
      last = x;
    }
    // A tolerance is needed here: values such as 37.3 are rounded, and so are the sums of their
    // sub-steps.
    EXPECT_NEAR(m.e->x, 100 + v, 1e-4) << v;
  }
}

TEST(MovementTest, RidingACarrier) {
  auto rider = std::make_shared<Entity>();
  auto carrier = std::make_shared<Entity>();
  carrier->vx = 2;
  carrier->vy = 1;
  rider->collision.neighbourBottom = carrier;
  rider->collision.blockedBottom = 1;
  // From rest, vx becomes 0 + 2 and vy 0 + 1 + 1; removal subtracts the carrier's velocity just
  // once, leaving 0 and 1.
  rider->AddCarrierVelocity();
  EXPECT_EQ(rider->vx, 2.0f);
  EXPECT_EQ(rider->vy, 2.0f);  // a sinking carrier pulls twice
  rider->RemoveCarrierVelocity();
  EXPECT_EQ(rider->vx, 0.0f);
  EXPECT_EQ(rider->vy, 1.0f);  // the second pull stays
  carrier.reset();             // an expired carrier counts as absent
  rider->AddCarrierVelocity();
  EXPECT_EQ(rider->vx, 0.0f);
}

TEST(MovementTest, Slopes) {
  struct Case {
    int slope;  // 0..3, or -1
    bool standing;
    // Slopes 0 and 2 turn horizontal speed into equal downward speed without standing, 0 when
    // moving right and 2 when moving left. Slopes 1 and 3 act in the standing rows, where speed 1
    // gives vy 2. In the other rows vy keeps its 0.5.
    float vx, vy, expectedVy;
  } cases[] = {
      {0, false, 3, 0, 3},   {2, false, -2.5f, 0, 2.5f}, {0, false, -3, 0.5f, 0.5f},
      {1, true, 1, 0, 2},    {3, true, -1, 0, 2},        {1, false, 1, 0.5f, 0.5f},
      {-1, true, 1, 0.5f, 0.5f},
  };
  for (const auto& c : cases) {
    Entity e;
    // Row -1 sets no slope at all and must not be used as an index.
    if (c.slope >= 0) e.collision.slope[c.slope] = 1;
    e.collision.blockedBottom = c.standing;
    e.vx = c.vx;
    e.vy = c.vy;
    e.ApplySlope();
    EXPECT_EQ(e.vy, c.expectedVy) << c.slope << " " << c.vx;
  }
}

TEST(MovementTest, TileAttributes) {
  std::vector<int> grid = {1, 2, 3, 70000, -5, 4};  // 3 x 2
  const int attributes[] = {0, 2, 50, 200, -1};
  Entity e;
  e.collision.tileGrid = &grid;
  e.collision.gridWidth = 3;
  e.collision.attributeTable = attributes;
  e.collision.attributeCount = 5;
  struct Case {
    // A cell's value indexes the attribute table: (1, 0) holds 2, and attributes[2] is 50. Cell
    // (2, 1) holds 4, whose attribute -1 is below the range. The last three rows lie outside the
    // grid.
    int column, row, attribute;
  } cases[] = {{0, 0, 2},  {1, 0, 50}, {2, 0, 0},  // 200 is out of 0..127
               {0, 1, 0},  {1, 1, 0},             // index past the table, negative index
               {2, 1, 0},  {3, 0, 0},  {0, 2, 0},  {-1, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(e.GetTileAttribute(c.column, c.row), c.attribute) << c.column << "," << c.row;
  }
}

TEST(MovementTest, OverlapOfSignedBoxes) {
  struct Case {
    // The box spans x - left to x + right, so a negative left puts its left edge beyond x: 100
    // with -4 and 12 gives 104 to 112. Entity b keeps its default extents of 8 a side.
    float ax, aLeft, aRight, bx;
    bool overlaps;
  } cases[] = {
      {100, 8, 8, 116, false},  // shared edge
      {100, 8, 8, 115.9f, true},
      {100, -9, 8, 100, false},  // inverted: extents sum to -1
      {100, -4, 12, 118, true},  // shifted right: [104, 112] against [110, 126]
      {100, -4, 12, 121, false},
  };
  for (const auto& c : cases) {
    auto a = std::make_shared<Entity>();
    auto b = std::make_shared<Entity>();
    a->x = c.ax;
    a->collision.boxLeft = c.aLeft;
    a->collision.boxRight = c.aRight;
    b->x = c.bx;
    EXPECT_EQ(a->Overlaps(b), c.overlaps) << c.aLeft << " " << c.bx;
    // The answer must not depend on which entity asks, also for the inverted box.
    EXPECT_EQ(b->Overlaps(a), c.overlaps) << c.aLeft << " " << c.bx;
  }
}

}  // namespace
