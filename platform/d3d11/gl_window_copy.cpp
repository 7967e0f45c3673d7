// A draw of our own instead of glBlitFramebuffer: a reversed-y blit makes the driver build its
// internal blit shaders, which Mesa's shader cache does not keep, so a software rasteriser
// compiled them again in the first frame of every start (tens of milliseconds). This program is
// an ordinary one, kept between starts by the driver's cache like the game's own.
#include "platform/d3d11/gl_window_copy.h"

#include "platform/d3d11/gl_formats.h"

namespace d3d11::gl {
namespace {

// One triangle that covers the viewport: (-1,-1), (3,-1), (-1,3).
constexpr char kVertexSource[] = R"(#version 430 core
void main() {
  gl_Position = vec4(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0,
                     0.0, 1.0);
}
)";

// gl_FragCoord holds the pixel's centre, counted from the window's bottom.
constexpr char kFragmentSource[] = R"(#version 430 core
layout(binding = 0) uniform sampler2D frame;
layout(location = 0) uniform vec2 frameSize;
layout(location = 1) uniform vec2 drawableSize;
out vec4 color;
void main() {
  vec2 at = vec2(gl_FragCoord.x, drawableSize.y - gl_FragCoord.y) * frameSize / drawableSize;
  ivec2 texel = clamp(ivec2(floor(at)), ivec2(0), ivec2(frameSize) - 1);
  color = texelFetch(frame, texel, 0);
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
  glUniform2f(1, float(drawableWidth), float(drawableHeight));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBindVertexArray(objects.vertexArray);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
  return true;
}

}  // namespace d3d11::gl
