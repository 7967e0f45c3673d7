// A draw of our own instead of glBlitFramebuffer: a reversed-y blit makes the driver build its
// internal blit shaders, which Mesa's shader cache does not keep, so a software rasteriser
// compiled them again in the first frame of every start (tens of milliseconds). This program is
// an ordinary one, kept between starts by the driver's cache like the game's own. It samples
// the frame with an interpolated coordinate and the texture's nearest filter, which a software
// rasteriser runs in about two thirds of the time of a fetch at a coordinate worked out per pixel
// (a whole-window copy is most of an idle frame's work there).
#include "platform/d3d11/gl_window_copy.h"

#include "platform/d3d11/gl_formats.h"

namespace d3d11::gl {
namespace {

// One triangle that covers the viewport: (-1,-1), (3,-1), (-1,3). The frame's coordinate runs
// from its top left (0, 0) at the window's top left; the nudge, a thousandth of a texel, keeps a
// pixel centre that falls exactly on a texel edge (an uneven scale) on the edge's far texel, as
// the floor of the exact position would, where interpolation might land a hair short of it.
constexpr char kVertexSource[] = R"(#version 430 core
layout(location = 0) uniform vec2 frameSize;
const float kNudge = 1.0 / 1024.0;
out vec2 uv;
void main() {
  vec2 corner = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
  uv = vec2(corner.x * 0.5 + 0.5, 0.5 - corner.y * 0.5) + kNudge / frameSize;
  gl_Position = vec4(corner, 0.0, 1.0);
}
)";

constexpr char kFragmentSource[] = R"(#version 430 core
layout(binding = 0) uniform sampler2D frame;
in vec2 uv;
out vec4 color;
void main() {
  color = texture(frame, uv);
}
)";

struct CopyObjects {
  GLuint program = 0;
  GLuint vertexArray = 0;  // core GL draws only with a vertex array bound, even an empty one
  bool tried = false;
};

// Made on the first copy in the process's one context and kept with it.
CopyObjects& Objects() {
  static CopyObjects objects;
  if (objects.tried) return objects;
  objects.tried = true;
  const GLuint vertex = CompileStage(GL_VERTEX_SHADER, kVertexSource, "window copy: shader");
  const GLuint fragment = CompileStage(GL_FRAGMENT_SHADER, kFragmentSource, "window copy: shader");
  if (vertex && fragment) {
    objects.program = LinkStages(vertex, fragment, "window copy: program");
    if (objects.program) glGenVertexArrays(1, &objects.vertexArray);
  }
  if (vertex) glDeleteShader(vertex);
  if (fragment) glDeleteShader(fragment);
  return objects;
}

}  // namespace

bool CopyFrameToWindow(GLuint texture, int width, int height, int drawableWidth,
                       int drawableHeight) {
  const CopyObjects& objects = Objects();
  if (!objects.program) return false;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glDisablei(GL_BLEND, 0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glViewportIndexedf(0, 0.0f, 0.0f, float(drawableWidth), float(drawableHeight));
  glUseProgram(objects.program);
  glUniform2f(0, float(width), float(height));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBindSampler(0, 0);  // the texture's own nearest filter
  glBindVertexArray(objects.vertexArray);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
  return true;
}

}  // namespace d3d11::gl
