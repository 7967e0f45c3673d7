// Colours and small geometry helpers shared by the scene entities that draw their own triangles.
#pragma once

#include <cstdint>
#include <vector>

#include "entity/framework/color_vertex.h"

// 0xAABBGGRR: alpha 255, red 255, green 75, blue 248.
inline constexpr uint32_t kScenePink = 0xFFF84BFFu;
inline constexpr uint32_t kSceneWhite = 0xFFFFFFFFu;
inline constexpr float kSceneRadiansPerDegree = 0.017453292f;
// The unit of the random draws that make fractional speeds: 1/512.
inline constexpr float kSceneDrawUnit = 0.001953125f;

// kScenePink with its alpha byte replaced (0..255).
inline uint32_t ScenePinkWithAlpha(int alpha) {
  return (static_cast<uint32_t>(alpha & 0xFF) << 24) | (kScenePink & 0x00FFFFFFu);
}

// Double-buffered geometry: out grows (never shrinks) to previous.size() and vertex i becomes
// previous[i] + (current[i] - previous[i]) * t with current[i]'s colour. An empty previous buffer
// (the first frame) draws nothing new.
void BlendVertexBuffers(const std::vector<ColorVertex>& previous,
                        const std::vector<ColorVertex>& current, float t,
                        std::vector<ColorVertex>& out);
