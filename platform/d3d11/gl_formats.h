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

// The program linking a vertex and a pixel shader, made on first use and kept.
GLuint ProgramFor(const Shader& vs, const Shader& ps);
// Drops the programs that use the shader with this id.
void ForgetPrograms(uint64_t shaderId);

}  // namespace d3d11::gl
