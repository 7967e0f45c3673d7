/*
 * Blends two vertex buffers into a third for drawing; positions are interpolated, colours are not.
 */
#include "entity/framework/scene/scene_colors.h"

#include <algorithm>

void BlendVertexBuffers(const std::vector<ColorVertex>& previous,
                        const std::vector<ColorVertex>& current, float t,
                        std::vector<ColorVertex>& out) {
  if (out.size() < previous.size()) out.resize(previous.size());
  // Only indices present in both buffers are blended: 6 previous and 3 current vertices write
  // three.
  const size_t n = std::min(previous.size(), current.size());
  for (size_t i = 0; i < n; ++i) {
    out[i].x = previous[i].x + (current[i].x - previous[i].x) * t;
    out[i].y = previous[i].y + (current[i].y - previous[i].y) * t;
    out[i].color = current[i].color;
  }
}
