// Glyph textures of one font at one size, keyed by UTF-16 code unit. Owned by the drawing client
// that owns the font; clear it whenever that font is reopened.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/d3d11/d3d11.h"

struct CachedGlyph {
  std::shared_ptr<d3d11::Texture2D> texture;  // null for a glyph that renders nothing
  std::shared_ptr<d3d11::ShaderResourceView> srv;
  int32_t width = 0;   // advance, pixels
  int32_t height = 0;  // line height, pixels
};

using GlyphCache = std::unordered_map<uint16_t, CachedGlyph>;
