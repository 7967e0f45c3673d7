#include "engine/world/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/win32/crt_rand.h"

namespace {

struct FakeEntity {
  CameraSubject s;
};
void ReadCameraSubject(FakeEntity& e, CameraSubject& out) { out = e.s; }

std::shared_ptr<FakeEntity> MakeEntity(float x, float y, int direction = 0) {
  auto e = std::make_shared<FakeEntity>();
  e->s.x = x, e->s.y = y, e->s.direction = direction;
  return e;
}

// A 640 x 360 window at scale 1 (the view is 640 x 360 map pixels) over a 100 x 100 tile map.
struct CameraFixture {
  float scale = 1, width = 640, height = 360;
  int32_t mapWidth = 100, mapHeight = 100;
  bool lock = false;
  Camera camera;

  CameraFixture() {
    camera.SetLinks({&scale, &width, &height, &mapWidth, &mapHeight, &lock});
    camera.SetLookAhead(false);
    win32::CrtSrand(1);
  }
};

TEST(Camera, FollowsOnePlayerByTheDivisor) {
  CameraFixture f;
  auto p = MakeEntity(320 + 160, 180);  // the goal is 160 pixels to the right
  f.camera.SetTarget(std::weak_ptr<FakeEntity>(p), 16);
  f.camera.Update();
  EXPECT_FLOAT_EQ(f.camera.X(), 10);
  EXPECT_FLOAT_EQ(f.camera.Y(), 0);
  f.camera.Update();
  EXPECT_FLOAT_EQ(f.camera.X(), 19.375f);
  EXPECT_FLOAT_EQ(f.camera.PreviousX(), 10);
  // A divisor of 0 or below keeps the current one.
  f.camera.SetTarget(std::weak_ptr<FakeEntity>(p), 0);
  f.camera.SetTarget(std::weak_ptr<FakeEntity>(p), -3);
  EXPECT_FLOAT_EQ(f.camera.Divisor(), 16);
  // A target that is gone leaves the camera standing.
  p.reset();
  f.camera.Update();
  EXPECT_FLOAT_EQ(f.camera.X(), 19.375f);
}

TEST(Camera, LooksAheadInTheFacingAndLookingDirections) {
  CameraFixture f;
  f.camera.SetLookAhead(true);
  auto p = MakeEntity(1000, 1000, /*direction right*/ 1);
  f.camera.SetTarget(std::weak_ptr<FakeEntity>(p), 1);
  // Offsets after 200 steps in each pose: up to an eighth of the view's width (80) ahead and a
  // quarter of its height (90) up or down; looking nowhere, the vertical offset returns one pixel
  // a step to within -1..1.
  struct Pose {
    int direction, look;
    float offsetX, offsetY;
  };
  const Pose poses[] = {{1, 1, 80, 90}, {1, 0, 80, 1}, {0, -1, -80, -90}, {0, 0, -80, -1}};
  for (const Pose& pose : poses) {
    p->s.direction = pose.direction;
    p->s.modeWord = pose.look;
    for (int i = 0; i < 200; ++i) f.camera.Update();
    EXPECT_FLOAT_EQ(f.camera.X(), 1000 + pose.offsetX - 320) << pose.direction << pose.look;
    EXPECT_FLOAT_EQ(f.camera.Y(), 1000 + pose.offsetY - 180) << pose.direction << pose.look;
    f.camera.Update();  // held there: no shaking at the limit
    EXPECT_FLOAT_EQ(f.camera.Y(), 1000 + pose.offsetY - 180) << pose.direction << pose.look;
  }
}

TEST(Camera, TwoPlayersShareTheView) {
  struct Row {
    const char* name;
    bool nullType, aiOn;
    float expectX;
  };
  const Row rows[] = {
      {"SecondHumanPlayer", false, false, (400.0f + 800.0f) / 2 - 320},
      {"SecondIsNullType", true, false, 400 - 320},
      {"SecondDrivenByAi", false, true, 400 - 320},
  };
  for (const Row& row : rows) {
    CameraFixture f;
    auto p1 = MakeEntity(400, 180);
    auto p2 = MakeEntity(800, 180);
    p2->s.isNullType = row.nullType;
    p2->s.aiOn = row.aiOn;
    f.camera.SetTarget(std::weak_ptr<FakeEntity>(p1), 1);
    f.camera.SetSecondTarget(std::weak_ptr<FakeEntity>(p2));
    f.camera.Update();
    EXPECT_FLOAT_EQ(f.camera.X(), row.expectX) << row.name;
  }
}

TEST(Camera, QuakesShakeAroundTheBaseStrongFirst) {
  CameraFixture f;
  auto p = MakeEntity(1000, 1000);
  f.camera.SetTarget(std::weak_ptr<FakeEntity>(p), 1);
  f.camera.Update();
  const float baseX = f.camera.X(), baseY = f.camera.Y();
  f.camera.SetQuake(2, true);
  f.camera.SetQuake(3, false);
  win32::CrtRandom expected(7);
  win32::CrtSrand(7);
  for (int step = 0; step < 6; ++step) {
    f.camera.Update();
    float dx = 0, dy = 0;
    if (step < 2) {
      dx = static_cast<float>(expected.Next() % 11 - 5);
      dy = static_cast<float>(expected.Next() % 7 - 3);
      EXPECT_EQ(f.camera.WeakQuake(), 3) << "the weak quake waits";
    } else if (step < 5) {
      dx = static_cast<float>(expected.Next() % 3 - 1);
      dy = static_cast<float>(expected.Next() % 3 - 1);
    }
    EXPECT_FLOAT_EQ(f.camera.X(), baseX + dx) << "step " << step;
    EXPECT_FLOAT_EQ(f.camera.Y(), baseY + dy) << "step " << step;
  }
  EXPECT_EQ(f.camera.StrongQuake(), 0);
  EXPECT_EQ(f.camera.WeakQuake(), 0);
}

TEST(Camera, FocusOverridesTheFollowedEntityWhileItLives) {
  CameraFixture f;
  auto p = MakeEntity(320, 180);
  auto focus = std::make_shared<FakeEntity>();
  focus->s.x = 320 + 400, focus->s.y = 180 + 200;
  f.camera.SetTarget(std::weak_ptr<FakeEntity>(p), 1);
  f.camera.SetFocus(std::weak_ptr<FakeEntity>(focus), 4);
  EXPECT_FLOAT_EQ(f.camera.FocusSpeed(), 4);
  f.camera.Update();
  EXPECT_FLOAT_EQ(f.camera.X(), 400);  // the focus follow uses the follow divisor (1)
  EXPECT_FLOAT_EQ(f.camera.Y(), 200);
  // Releasing another entity keeps the focus; releasing the focus entity ends it.
  f.camera.ReleaseFocus(std::weak_ptr<FakeEntity>(p));
  f.camera.Update();
  EXPECT_FLOAT_EQ(f.camera.X(), 400);
  f.camera.ReleaseFocus(std::weak_ptr<FakeEntity>(focus));
  f.camera.Update();
  EXPECT_FLOAT_EQ(f.camera.X(), 0);
  // A focus entity that is gone no longer overrides.
  f.camera.SetFocus(std::weak_ptr<FakeEntity>(focus), 16);
  focus.reset();
  p->s.x = 320 + 50;
  f.camera.Update();
  EXPECT_FLOAT_EQ(f.camera.X(), 50);
  // Releasing with an empty reference clears an expired focus (both empty count as the same).
  f.camera.ReleaseFocus(std::weak_ptr<FakeEntity>());
}

TEST(Camera, SnapReachesTheGoalAndRestoresTheDivisor) {
  CameraFixture f;
  auto p = MakeEntity(320 + 777, 180 + 333);
  f.camera.SetTarget(std::weak_ptr<FakeEntity>(p), 16);
  EXPECT_FLOAT_EQ(f.camera.Snap(), 777);
  EXPECT_FLOAT_EQ(f.camera.Y(), 333);
  EXPECT_FLOAT_EQ(f.camera.Divisor(), 16);
  // With a strong quake running it keeps stepping while the shake moves the view by 0.1 or more
  // from one step to the next: until the quake is used up or two shakes in a row are equal.
  f.camera.SetQuake(30, true);
  win32::CrtSrand(11);
  win32::CrtRandom shakes(11);
  int quake = 30;
  float x = 0, y = 0, lastX = -1, lastY = -1;
  for (;;) {
    x = 777, y = 333;
    if (quake > 0) {
      --quake;
      x += static_cast<float>(shakes.Next() % 11 - 5);
      y += static_cast<float>(shakes.Next() % 7 - 3);
    }
    if (std::fabs(x - lastX) < 0.1f && std::fabs(y - lastY) < 0.1f) break;
    lastX = x, lastY = y;
  }
  EXPECT_FLOAT_EQ(f.camera.Snap(), x);
  EXPECT_EQ(f.camera.StrongQuake(), quake);
  f.camera.SetQuake(0, true);
  f.camera.Snap();
  // An entity at no finite position neither moves the camera nor hangs the snap.
  p->s.x = std::nanf("");
  EXPECT_FLOAT_EQ(f.camera.Snap(), 777);
}

TEST(Camera, KeepsInsideTheMap) {
  struct Row {
    const char* name;
    float height;  // window height
    int32_t mapWidth, mapHeight;
    float targetX, targetY;
    float expectX, expectY;
  };
  const Row rows[] = {
      {"LeftTopEdge", 360, 100, 100, 0, 0, 0, 0},
      // The bottom 8 pixels of the map stay below the view.
      {"RightBottomEdge", 360, 100, 100, 5000, 5000, 1600 - 640, 1600 - 360 - 8},
      {"MapAsLargeAsTheView", 352, 40, 22, 5000, 5000, 0, 0},
      {"NarrowMapIsCentred", 360, 30, 100, 0, 0, -80, 0},
      {"LowMapIsCentred", 360, 100, 20, 0, 0, 0, -20},
  };
  for (const Row& row : rows) {
    CameraFixture f;
    f.height = row.height;
    f.mapWidth = row.mapWidth;
    f.mapHeight = row.mapHeight;
    auto p = MakeEntity(row.targetX, row.targetY);
    f.camera.SetTarget(std::weak_ptr<FakeEntity>(p), 1);
    f.camera.Update();
    EXPECT_FLOAT_EQ(f.camera.X(), row.expectX) << row.name;
    EXPECT_FLOAT_EQ(f.camera.Y(), row.expectY) << row.name;
  }
}

TEST(Camera, ScaleShrinksTheView) {
  CameraFixture f;
  f.scale = 2;  // 1280 x 720 window pixels show 640 x 360 map pixels
  f.width = 1280;
  f.height = 720;
  auto p = MakeEntity(1000, 1000);
  f.camera.SetTarget(std::weak_ptr<FakeEntity>(p), 1);
  f.camera.Update();
  EXPECT_FLOAT_EQ(f.camera.X(), 1000 - 320);
  EXPECT_FLOAT_EQ(f.camera.Y(), 1000 - 180);
}

TEST(Camera, DebugLockHoldsThePosition) {
  CameraFixture f;
  auto p = MakeEntity(320 + 100, 180);
  f.camera.SetTarget(std::weak_ptr<FakeEntity>(p), 1);
  f.camera.Update();
  f.lock = true;
  p->s.x += 300;
  f.camera.Update();
  EXPECT_FLOAT_EQ(f.camera.X(), 100);
  EXPECT_FLOAT_EQ(f.camera.PreviousX(), 100);
  f.lock = false;
  f.camera.Update();
  EXPECT_FLOAT_EQ(f.camera.X(), 400);
}

}  // namespace
