// GL details shared by the layer's files (private to the layer).
#pragma once

#include <epoxy/gl.h>

#include <cstdint>

#include "platform/d3d11/d3d11.h"

namespace d3d11::gl {

struct FormatInfo {
  GLenum internalFormat = 0;  // storage
  GLenum format = 0;          // client pixel layout for uploads and read-back
  GLenum type = 0;
  uint32_t bytes = 0;         // per texel
  bool depth = false;
  GLenum imageFormat = 0;     // format for image units (unordered access)
};

const FormatInfo& FormatInfoOf(Format format);

// A compiled shader stage of GLSL `source`, or 0 when it does not compile (stderr gets
// "<what> compile failed: <the driver's log>").
GLuint CompileStage(GLenum type, const char* source, const char* what);
// A program linking the two stages, or 0 when they do not link (stderr gets "<what> link failed:
// <the driver's log>"). The stages stay the caller's and are left attached to nothing.
GLuint LinkStages(GLuint vertex, GLuint fragment, const char* what);

// The program linking a vertex and a pixel shader, made on first use and kept.
GLuint ProgramFor(const Shader& vs, const Shader& ps);
// Drops the programs that use the shader with this id.
void ForgetPrograms(uint64_t shaderId);

}  // namespace d3d11::gl
