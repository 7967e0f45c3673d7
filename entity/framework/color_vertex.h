// A vertex of an entity's own geometry: position relative to the entity's draw position (map
// pixels) and a 32-bit colour with alpha in the top byte (0xAABBGGRR read as one number).
#pragma once

#include <cstdint>

struct ColorVertex {
  float x = 0.0f;
  float y = 0.0f;
  uint32_t color = 0;
};
static_assert(sizeof(ColorVertex) == 12, "ColorVertex is uploaded as it is");
