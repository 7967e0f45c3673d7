/*
 * Checks an entity's motion per update, its tile map queries, overlap and aim, the push of
 * currents and slopes, and the vertices its shape builders write. The tests fill the public fields
 * of a bare Entity, call a method and compare the fields or the return value. Where the map size
 * matters, a TestHost offers a map of 10 x 5 cells through the service table. The sub-step test
 * installs a collision callback that has no parameter for test data, so it reaches its script
 * through a global pointer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "entity/framework/entity.h"
#include "test_services.h"

namespace {

// Counts collision passes and can change the velocity on a given pass.
struct CollisionScript {
  int calls = 0;
  // The default of -1 matches no pass, because the counter is already 1 when it is first compared.
  int changeOnCall = -1;
  float newVx = 0.0f;
};
CollisionScript* g_script = nullptr;

void ScriptedCollision(std::weak_ptr<Entity> entity, const std::vector<int>*, const int*,
                       ChangedTiles*, int, int) {
  ++g_script->calls;
  if (g_script->calls == g_script->changeOnCall) entity.lock()->vx = g_script->newVx;
}

}  // namespace

TEST(EntityMovement, SubStepsFastMotion) {
  // Motion above 4 per update is cut into sub-steps of at most 4, with one collision pass after
  // each. So 9.0 goes 4, 4, 1 and makes three passes, while exactly 4.0 is applied whole.
  struct Case {
    float vx;
    int changeOnCall;
    float newVx;
    float endX;
    int calls;
  } cases[] = {
      {-9.5f, -1, 0.0f, -9.5f, 3},  // -4, -4, then -1.5
      {4.0f, -1, 0.0f, 4.0f, 0},    // slow: no pass at all
      {-4.0f, -1, 0.0f, -4.0f, 0},
      {9.0f, -1, 0.0f, 9.0f, 3},
      {-12.0f, 1, 0.0f, -4.0f, 2},  // stopped on the first sub-step: one more pass, no remainder
  };
  for (const Case& c : cases) {
    CollisionScript script;
    script.changeOnCall = c.changeOnCall;
    script.newVx = c.newVx;
    // The callback dereferences this pointer unchecked, so it must be set before Update runs.
    g_script = &script;
    std::vector<int> grid(4);
    auto e = std::make_shared<Entity>();
    e->collision.tileGrid = &grid;
    e->collision.tileCollision = ScriptedCollision;
    e->vx = c.vx;
    e->Update();
    EXPECT_FLOAT_EQ(e->x, c.endX) << c.vx;
    EXPECT_EQ(script.calls, c.calls) << c.vx;
    // prevX holds the position before the whole update, not before the last sub-step.
    EXPECT_EQ(e->prevX, 0.0f);
  }
}

TEST(EntityMovement, CountersAndEnemyReArming) {
  Entity e(kGroupEnemy);
  e.attackRearmFrames = 30;
  e.hurtTimer = 2;
  e.catchImmunityTimer = 1;
  e.Update();
  EXPECT_EQ(e.hurtTimer, 1);
  EXPECT_EQ(e.catchImmunityTimer, 0);
  e.attackArmed = 0;  // the attack was used
  // Counting starts at 1 for the Update above. Thirty more are needed, so the attack is armed
  // again on update 31. The limit of 100 keeps a failure from looping forever.
  int steps = 1;
  while (!e.attackArmed && steps < 100) {
    e.Update();
    ++steps;
  }
  EXPECT_EQ(steps, 31);
  EXPECT_EQ(e.attackRearmCountdown, 29);  // restarted
  Entity object;  // other groups never re-arm
  object.attackRearmFrames = 1;
  object.attackArmed = 0;
  for (int i = 0; i < 5; ++i) object.Update();
  EXPECT_EQ(object.attackArmed, 0);
}

TEST(EntityMovement, MapQueries) {
  TestHost host;
  host.OfferMap(10, 5);
  std::vector<int> grid(50, 0);
  // Cells are stored row by row: column 3 of row 2 is index 3 + 2 * 10 = 23. Its tile 4 selects
  // entry 4 of the attribute table, 0x41.
  grid[3 + 2 * 10] = 4;
  const int attributes[8] = {0, 0, 0, 0, 0x41, 0, 0, 0};
  Entity e;
  e.services = &host.table;
  e.collision.tileGrid = &grid;
  e.collision.attributeTable = attributes;
  e.collision.attributeCount = 8;
  e.collision.gridWidth = 10;
  EXPECT_EQ(e.GetTileAttribute(3, 2), 0x41);
  EXPECT_EQ(e.GetTileAttribute(10, 2), 0);  // column = grid width
  EXPECT_EQ(e.GetTileAttribute(3, 5), 0);
  EXPECT_EQ(e.GetTileAttribute(-1, 0), 0);

  struct Clamp {
    float x, y, cx, cy;
  } clamps[] = {{0, 0, 8, 8}, {500, 500, 152, 72}, {50, 40, 50, 40}};
  for (const Clamp& c : clamps) {
    e.x = c.x;
    e.y = c.y;
    e.ClampToMap();
    EXPECT_EQ(e.x, c.cx);
    EXPECT_EQ(e.y, c.cy);
  }
  e.y = 10.0f;
  e.x = 160.0f;
  // A position exactly on the right edge, 160, still counts as inside.
  EXPECT_FALSE(e.IsOutsideMap(0));
  e.x = 160.5f;
  EXPECT_TRUE(e.IsOutsideMap(0));
  // Without a tile grid there is no map to be outside of, so the same position now gives false.
  e.collision.tileGrid = nullptr;
  EXPECT_FALSE(e.IsOutsideMap(0));
}

TEST(EntityMovement, OverlapAndAim) {
  auto other = std::make_shared<Entity>();
  Entity e;
  other->x = 16.0f;  // boxes share an edge
  EXPECT_FALSE(e.Overlaps(other));
  // Boxes that only touch do not overlap; half a unit of shared width is enough.
  other->x = 15.5f;
  EXPECT_TRUE(e.Overlaps(other));
  EXPECT_FALSE(e.Overlaps(std::weak_ptr<Entity>()));

  struct Aim {
    uint32_t bits;
    int direction;
    float angle;
  } aims[] = {{0, 1, 0.0f}, {0, 0, 180.0f}, {0x1, 1, 270.0f}, {0x1 | 0x8, 0, 315.0f},
              {0x2, 0, 90.0f}};
  for (const Aim& a : aims) {
    e.inputBits = a.bits;
    e.direction = a.direction;
    EXPECT_NEAR(e.GetAimAngle(), a.angle, 0.01f) << a.bits;
  }
}

TEST(EntityMovement, CurrentsAndSlopes) {
  struct Case {
    int code;
    float vx, vy, ex, ey;
  } cases[] = {
      {5, 1.0f, 1.0f, 1.0f, 1.0f},
      {0, 1.0f, 1.0f, 1.0f, 1.0f},
      {2, 0.0f, 2.9f, 0.0f, 2.9f},  // the sum would pass the limit
      {2, 0.0f, 1.0f, 0.0f, 1.166015625f},
      {7, 0.0f, 0.0f, -0.265625f, -0.25f},
  };
  for (const Case& c : cases) {
    Entity e;
    e.collision.inCurrent = 1;
    e.collision.currentDirection = c.code;
    e.vx = c.vx;
    e.vy = c.vy;
    e.ApplyCurrent();
    EXPECT_FLOAT_EQ(e.vx, c.ex) << c.code;
    EXPECT_FLOAT_EQ(e.vy, c.ey) << c.code;
  }
  Entity e;
  e.collision.slope[0] = 1;
  e.vx = 1.5f;
  e.ApplySlope();
  // The horizontal speed is taken over as an equal downward speed.
  EXPECT_EQ(e.vy, 1.5f);
}

TEST(EntityMovement, GeometryCounts) {
  Entity e;
  std::vector<ColorVertex> v;
  // An arc takes two vertices per degree, so 90 degrees give 180. A span of 400 is cut to a full
  // circle, 720, and an end before the start gives none.
  EXPECT_EQ(e.AddArc(v, 0, 10.0f, 0.0f, 90.0f, 1, 2), 180);
  EXPECT_EQ(v.size(), 180u);
  v.clear();
  EXPECT_EQ(e.AddArc(v, 0, 10.0f, 0.0f, 400.0f, 1, 2), 720);
  EXPECT_EQ(e.AddArc(v, 0, 10.0f, 90.0f, 0.0f, 1, 2), 0);
  v.assign(2, ColorVertex{});
  // Writing starts at index 4 although the vector holds 2 vertices, so it grows to 4 + 6 = 10 and
  // indices 2 and 3 are filled in between.
  EXPECT_EQ(e.AddRect(v, 4, 0, 0, 1, 1, 1, 2, 3, 4), 6);
  EXPECT_EQ(v.size(), 10u);
  EXPECT_EQ(v[2].color, 0u);  // the gap is zero
  EXPECT_EQ(v[6].color, 4u);  // TL, TR, BR: the third is bottom-right
  EXPECT_EQ(e.AddRing(v, 0, 10.0f, 2.0f, 0xFF112233u), 360);
  EXPECT_EQ(v[4].color, 0x00112233u);  // the rim fades out
  EXPECT_EQ(e.AddGlowRect(v, 0, 0, 0, 10, 10, 2, 1, 1, 1, 1), 30);
  v.clear();
  EXPECT_EQ(e.AddThickLine(v, 0, 0, 0, 1, 0, 0, 2, 4.0f), 6);  // equal points: zero width
  EXPECT_EQ(v[0].x, 0.0f);
}
