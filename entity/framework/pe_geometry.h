// Double-buffered geometry of the framework's drawn effects: every update writes the current
// buffer after swapping it with the previous one, and drawing blends the two by the frame
// fraction. Both buffers keep their storage for the effect's whole life. Effects hand their
// children to the host with SpawnChild / SpawnAt (effects/effect_spawn.h).
#pragma once

#include <cstdint>
#include <vector>

#include "entity/framework/color_vertex.h"
#include "entity/framework/scene/scene_colors.h"

struct GeometryBuffers {
  std::vector<ColorVertex> current;
  std::vector<ColorVertex> previous;

  void Swap() { current.swap(previous); }

  // Grows `out` to the previous buffer's size (never shrinks it) and writes each vertex as
  // previous + (current - previous) * t with the current colour.
  void InterpolateInto(std::vector<ColorVertex>& out, float t) const {
    BlendVertexBuffers(previous, current, t, out);
  }
};

// White with the given alpha (0..255) in the top byte.
inline uint32_t WhiteWithAlpha(int alpha) {
  if (alpha < 0) alpha = 0;
  if (alpha > 255) alpha = 255;
  return (static_cast<uint32_t>(alpha) << 24) | 0x00FFFFFFu;
}
