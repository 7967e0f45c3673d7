/*
 * Uploads a rectangle of pixels into level 0 of a GL texture, after checking the texture and the
 * rectangle.
 */
#include <epoxy/gl.h>

#include "platform/d3d11/content_stamp.h"
#include "platform/d3d11/gl_formats.h"
#include "platform/d3d11/texture_region.h"

namespace d3d11 {

bool UpdateTextureRegion(Texture2D& texture, const Rect& region, const void* data,
                         uint32_t rowPitch) {
  const Texture2DDesc& d = texture.Desc();
  const gl::FormatInfo& f = gl::FormatInfoOf(d.format);
  if (!data || f.bytes == 0 || d.usage == Usage::Staging || texture.GlName() == 0) return false;
  // Negative edges are refused first, so the casts to unsigned below cannot wrap. Empty rectangles
  // are refused too.
  if (region.left < 0 || region.top < 0 || region.left >= region.right ||
      region.top >= region.bottom || uint32_t(region.right) > d.width ||
      uint32_t(region.bottom) > d.height)
    return false;
  texture.SetContentStamp(stamp::Fresh());
  glBindTexture(GL_TEXTURE_2D, texture.GlName());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // GL counts the row length in texels: a pitch of 1024 bytes at 4 bytes per texel gives 256. It
  // is reset to 0 afterwards, or later uploads would inherit it.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(rowPitch / f.bytes));
  glTexSubImage2D(GL_TEXTURE_2D, 0, region.left, region.top, region.right - region.left,
                  region.bottom - region.top, f.format, f.type, data);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  return true;
}

}  // namespace d3d11
