// Double-buffered geometry of the framework's drawn effects: every update writes the current
// buffer after swapping it with the previous one, and drawing blends the two by the frame
// fraction. Both buffers keep their storage for the effect's whole life.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "entity/framework/color_vertex.h"

class Entity;

struct GeometryBuffers {
  std::vector<ColorVertex> current;
  std::vector<ColorVertex> previous;

  void Swap() { current.swap(previous); }

  // Grows `out` to the previous buffer's size (never shrinks it) and writes each vertex as
  // previous + (current - previous) * t with the current colour. A vertex the current buffer
  // lacks keeps its previous place.
  void InterpolateInto(std::vector<ColorVertex>& out, float t) const {
    if (out.size() < previous.size()) out.resize(previous.size());
    for (size_t i = 0; i < previous.size(); ++i) {
      const ColorVertex& p = previous[i];
      const ColorVertex& c = i < current.size() ? current[i] : p;
      out[i].x = p.x + (c.x - p.x) * t;
      out[i].y = p.y + (c.y - p.y) * t;
      out[i].color = c.color;
    }
  }
};

// Hands a new effect to the host with `parent` as its parent (service slot 62). Without the
// service, or without an owner of the parent, nothing is spawned.
void SpawnEffectChild(Entity& parent, std::shared_ptr<Entity> child);

// White with the given alpha (0..255) in the top byte.
inline uint32_t WhiteWithAlpha(int alpha) {
  if (alpha < 0) alpha = 0;
  if (alpha > 255) alpha = 255;
  return (static_cast<uint32_t>(alpha) << 24) | 0x00FFFFFFu;
}
