// Records that cross between the renderer, its drawing clients and the shader files. The vertex
// and constant layouts are read by the HLSL in "./data/shader/": their sizes and offsets are fixed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/d3d11/d3d11.h"

// A rectangle of the renderer's draw calls: pixels of the current target (destinations) or texels
// of the bound texture (sources); depth becomes the vertices' z.
struct DrawRect {
  float left = 0, right = 0, top = 0, bottom = 0;
  float depth = 1.0f;
};

// Vertex of untextured batches. colour: the 32-bit word unchanged (bits 0-7 reach the shader as
// its first component, bits 24-31 as alpha).
struct PenVertex {
  float x, y, z;
  uint32_t color;
};
static_assert(sizeof(PenVertex) == 16 && offsetof(PenVertex, color) == 12);

// Vertex of textured batches; u and v in 0..1 of the bound texture.
struct TexturedVertex {
  float x, y, z;
  uint32_t color;
  float u, v;
};
static_assert(sizeof(TexturedVertex) == 24 && offsetof(TexturedVertex, u) == 16);

// Constant slot 0 of the vertex stage (both batch kinds) and of the pixel stage (textured).
struct RendererConstants {
  float projection[16];  // four rows of four, row by row; row-vector maths
  float targetWidth;     // pixels
  float targetHeight;
  float viewScale;       // window pixels per logical pixel
  float cameraX;         // logical pixels
  float cameraY;
  float textureWidth;    // texels of the last textured batch's texture
  float textureHeight;
  float spare;           // 0
  float layerLight[4];   // hue, saturation, value shifts, day light
};
static_assert(sizeof(RendererConstants) == 112);
static_assert(offsetof(RendererConstants, targetWidth) == 64);
static_assert(offsetof(RendererConstants, textureWidth) == 84);
static_assert(offsetof(RendererConstants, layerLight) == 96);

// An off-screen target owned by the drawing client that asked for it
// (MyDX11Renderer::CreateRenderTarget fills it).
struct RenderTarget {
  std::shared_ptr<d3d11::Texture2D> texture;
  int32_t width = 0;
  int32_t height = 0;
  std::shared_ptr<d3d11::ShaderResourceView> srv;
  std::shared_ptr<d3d11::RenderTargetView> rtv;
};

// The pixels of one target that batches have drawn into since the client last emptied it:
// left and top inclusive, right and bottom exclusive, within the target. Empty when nothing
// was drawn. See MyDX11Renderer::drawnBounds.
struct DrawnBounds {
  const d3d11::RenderTargetView* target = nullptr;  // the target watched; not owned
  int32_t left = 0, top = 0, right = 0, bottom = 0;

  bool Empty() const { return left >= right || top >= bottom; }
  void Clear() { left = top = right = bottom = 0; }
  // Widens the bounds to hold the rectangle (already cut to the target).
  void Add(int32_t l, int32_t t, int32_t r, int32_t b) {
    if (l >= r || t >= b) return;
    if (Empty()) {
      left = l, top = t, right = r, bottom = b;
      return;
    }
    if (l < left) left = l;
    if (t < top) top = t;
    if (r > right) right = r;
    if (b > bottom) bottom = b;
  }
};
