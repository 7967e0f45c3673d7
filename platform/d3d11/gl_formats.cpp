/*
 * Maps the layer's pixel formats to GL's names for them, and builds, caches and drops GL programs.
 * A draw's shader pair goes through ProgramFor, which links on a cache miss; ForgetPrograms clears
 * entries from the same process-wide map. The calls need a current GL context.
 */
#include "platform/d3d11/gl_formats.h"

#include <cstdio>
#include <map>
#include <utility>

namespace d3d11::gl {

const FormatInfo& FormatInfoOf(Format format) {
  static const FormatInfo kUnknown{};
  // Indexed by the Format value, so rows must stay in the enum's order. B8G8R8A8 differs from
  // R8G8B8A8 only in the client layout: GL swaps the channels on transfer.
  static const FormatInfo kTable[] = {
      /* Unknown */ {},
      /* R8G8B8A8_UNORM */ {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4, false, GL_RGBA8},
      /* B8G8R8A8_UNORM */ {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4, false, GL_RGBA8},
      /* R16G16B16A16_FLOAT */ {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, 8, false, GL_RGBA16F},
      /* R32G32B32A32_FLOAT */ {GL_RGBA32F, GL_RGBA, GL_FLOAT, 16, false, GL_RGBA32F},
      /* R32_FLOAT */ {GL_R32F, GL_RED, GL_FLOAT, 4, false, GL_R32F},
      /* R8_UNORM */ {GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1, false, GL_R8},
      /* D32_FLOAT */ {GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, 4, true, 0},
  };
  size_t i = static_cast<size_t>(format);
  // A value past the last row (8 or more) gets the all-zero entry, whose bytes == 0 callers can
  // test.
  return i < sizeof kTable / sizeof kTable[0] ? kTable[i] : kUnknown;
}

namespace {
std::map<std::pair<uint64_t, uint64_t>, GLuint>& Programs() {
  static std::map<std::pair<uint64_t, uint64_t>, GLuint> programs;
  return programs;
}
}  // namespace

GLuint CompileStage(GLenum type, const char* source, const char* what) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    std::fprintf(stderr, "%s compile failed: %s\n", what, log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

GLuint LinkStages(GLuint vertex, GLuint fragment, const char* what) {
  GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  // A linked program keeps its executable without the stages; detaching lets a stage deleted by
  // its owner really be freed.
  glDetachShader(program, vertex);
  glDetachShader(program, fragment);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    std::fprintf(stderr, "%s link failed: %s\n", what, log);
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

GLuint ProgramFor(const Shader& vs, const Shader& ps) {
  auto key = std::make_pair(vs.id, ps.id);
  auto it = Programs().find(key);
  if (it != Programs().end()) return it->second;
  const GLuint program = LinkStages(vs.glShader, ps.glShader, "GL program");
  // A failed link is stored too, as 0, so a bad pair is reported once and not linked again at each
  // call.
  Programs().emplace(key, program);
  return program;
}

void ForgetPrograms(uint64_t shaderId) {
  auto& programs = Programs();
  for (auto it = programs.begin(); it != programs.end();) {
    if (it->first.first == shaderId || it->first.second == shaderId) {
      if (it->second) glDeleteProgram(it->second);
      // erase returns the next entry, so the loop stays valid while removing.
      it = programs.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace d3d11::gl
