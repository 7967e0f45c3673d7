// The view record of one game instance, read by the running game, the stage drawer, the HUD and
// (through the service table) the entities. Layout is part of that contract.
#pragma once

#include <cstddef>
#include <cstdint>

namespace shell {

inline constexpr int kLogicalWidth = 640;
inline constexpr int kLogicalHeight = 360;

struct ViewInfo {
  float scale = 4.0f;       // window pixels per logical pixel: min(width / 640, height / 360)
  float cameraX = 0.0f;     // logical pixels
  float cameraY = 0.0f;
  float width = 0.0f;       // window client pixels
  float height = 0.0f;
  float tileWidth = 16.0f;
  float tileHeight = 16.0f;
  int32_t mapWidth = 16;    // loaded map's width in tiles
  int32_t mapCells = 32;    // map width × height
};
static_assert(sizeof(ViewInfo) == 36);
static_assert(offsetof(ViewInfo, mapWidth) == 28);

// Takes a client size: width, height and the scale that fits 640 × 360 into it.
inline void SetViewSize(ViewInfo& view, float width, float height) {
  view.width = width;
  view.height = height;
  const float sx = width / static_cast<float>(kLogicalWidth);
  const float sy = height / static_cast<float>(kLogicalHeight);
  view.scale = sy < sx ? sy : sx;
}

}  // namespace shell
