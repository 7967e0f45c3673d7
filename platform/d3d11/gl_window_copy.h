// The copy of a finished frame onto a window (private to the layer).
#pragma once

#include <epoxy/gl.h>

namespace d3d11::gl {

// Draws the frame texture `texture` (width x height, row 0 at the top) over the whole drawable
// (drawableWidth x drawableHeight) of the current default framebuffer: each drawable pixel takes
// the texel under its centre, scaled to the frame, with row 0 at the window's top (as a nearest
// blit of the frame with its y range reversed). It leaves framebuffer 0 bound and the blend,
// depth, cull and scissor tests off; the immediate context sets all of them again at its next
// draw. False when the copy's program cannot be made (nothing is drawn then).
bool CopyFrameToWindow(GLuint texture, int width, int height, int drawableWidth,
                       int drawableHeight);

}  // namespace d3d11::gl
