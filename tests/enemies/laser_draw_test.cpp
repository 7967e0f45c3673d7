// The laser trap drawn headless by the game's stage drawing: its thin aiming line and its 3-px
// firing beam, probed in the picture. The drawing probe map at scale 1 with the camera at its
// top-left (map pixel = picture pixel); rows 0 .. 11 of its main layer are open sky, so a beam
// along row 5 meets no wall and runs off the picture's right edge.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "entity/framework/entity.h"
#include "tools/stagesnap/stage_scene.h"

namespace {

using Rgb = std::array<int, 3>;

Rgb PixelAt(const std::vector<uint8_t>& pixels, int width, int x, int y) {
  const uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
  return {p[0], p[1], p[2]};
}

// The rows of column `x` between `top` and `bottom` (inclusive) showing exactly `colour`.
std::vector<int> RowsOf(const std::vector<uint8_t>& pixels, int width, int x, Rgb colour, int top,
                        int bottom) {
  std::vector<int> rows;
  for (int y = top; y <= bottom; ++y) {
    if (PixelAt(pixels, width, x, y) == colour) rows.push_back(y);
  }
  return rows;
}

constexpr Rgb kRed = {0xff, 0x00, 0x00};     // 0xff0000ff
constexpr Rgb kYellow = {0xff, 0xff, 0x00};  // 0xff00ffff

// The one target of the scene, found by the trap's nearest-target service.
std::shared_ptr<Entity> gTarget;

}  // namespace

TEST(LaserTrapDrawing, AimingLineAndFiringBeamOnScreen) {
  StageScene scene(1.0f);
  std::string error;
  ASSERT_TRUE(scene.Load(L"draw_probe", &error)) << error;
  MapLayer* main = scene.Map().FindLayer(L"main");
  ASSERT_NE(main, nullptr);
  gTarget = std::make_shared<Entity>(kGroupPlayer);
  gTarget->x = 300.0f;
  gTarget->y = 88.0f;
  // The game's slot works on its game context word: the service is offered with one.
  scene.Services().GameContext = &scene;
  scene.Services().FindNearestGlobalEntity = [](void*, float, float) -> std::weak_ptr<Entity> {
    return gTarget;
  };
  // Made by the plug-in: only its Entity part is read here.
  const std::shared_ptr<Entity> trap =
      scene.Entities().CreateEntityAt(main, L"BF_enemy_lasertrap", 88.0f, 88.0f, 0, 0).lock();
  ASSERT_TRUE(trap);
  ASSERT_EQ(scene.View().cameraX, 0.0f);
  ASSERT_EQ(scene.View().cameraY, 0.0f);
  const int w = int(scene.Width());

  // Aiming (update 31): one red row through y 88 from the trap's centre to the picture's edge.
  for (int i = 0; i < 31; ++i) scene.Step();
  ASSERT_EQ(trap->animation, L"ls_lasertrap_flash");
  scene.Draw();
  std::vector<uint8_t> pixels = scene.Pixels();
  for (int x : {110, 200, 400, 639}) {
    SCOPED_TRACE(x);
    const std::vector<int> rows = RowsOf(pixels, w, x, kRed, 78, 98);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_GE(rows[0], 87);
    EXPECT_LE(rows[0], 88);
  }
  EXPECT_TRUE(RowsOf(pixels, w, 60, kRed, 78, 98).empty());  // nothing behind the trap

  // Firing, first update: the yellow beam, 3 rows round y 88.
  for (int i = 31; i < 181; ++i) scene.Step();
  ASSERT_EQ(trap->animation, L"ls_lasertrap_atk");
  scene.Draw();
  pixels = scene.Pixels();
  for (int x : {110, 200, 400, 639}) {
    SCOPED_TRACE(x);
    const std::vector<int> rows = RowsOf(pixels, w, x, kYellow, 78, 98);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_GE(rows.front(), 86);
    EXPECT_LE(rows.back(), 89);
    EXPECT_EQ(rows.back() - rows.front(), 2);
    EXPECT_TRUE(RowsOf(pixels, w, x, kRed, 78, 98).empty());
  }
  // Two updates later it is red.
  scene.Step();
  scene.Step();
  scene.Draw();
  pixels = scene.Pixels();
  EXPECT_EQ(RowsOf(pixels, w, 200, kRed, 78, 98).size(), 3u);
  gTarget.reset();
}
