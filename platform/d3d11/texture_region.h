// Part of a texture's texels written from memory, as Direct3D's UpdateSubresource does with a
// destination box.
#pragma once

#include <cstdint>

#include "platform/d3d11/d3d11.h"

namespace d3d11 {

// Copies `data` (rows of `rowPitch` bytes, top row first) into the texels of `region` alone. A
// region that is empty or reaches outside the texture, and a staging texture, are left untouched
// (false). Thread: the GL context's.
bool UpdateTextureRegion(Texture2D& texture, const Rect& region, const void* data,
                         uint32_t rowPitch);

}  // namespace d3d11
