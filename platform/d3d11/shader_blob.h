// Compiled shader code: what the HLSL compiler hands to Device::Create*Shader and
// Device::CreateInputLayout. It carries GLSL 4.30 text (resources already remapped to the layer's
// GL bindings) and the reflection the layer needs.
//
// Binding scheme (Direct3D slot -> GL):
//   constant buffer b#: vertex and compute stage UBO binding #, pixel stage 16 + #;
//   texture t# with sampler s#: pixel and compute stage texture unit #, vertex stage 16 + #;
//     a texture used with a second sampler gets a unit from 32 up;
//   unordered-access view u#: image unit #.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d11/result.h"

namespace d3d11 {

enum class ShaderStage : uint8_t { Vertex, Pixel, Compute };

inline constexpr uint32_t kPixelUboBase = 16;
inline constexpr uint32_t kVertexTextureBase = 16;
inline constexpr uint32_t kExtraTextureUnitBase = 32;

struct SamplerBinding {
  int32_t texture = 0;   // t#
  int32_t sampler = -1;  // s#, -1 for textures only read with Load()
  uint32_t unit = 0;     // GL texture unit
};

struct VertexInput {
  std::string semantic;  // upper case, without the index
  uint32_t index = 0;
  uint32_t location = 0;
};

struct CbufferMember {
  std::string block;   // cbuffer name
  uint32_t slot = 0;   // b#
  std::string member;  // member name
  uint32_t offset = 0; // byte offset inside the block
  uint32_t size = 0;   // declared size in bytes
};

// A file a compile read, with the text it had then.
struct ShaderSource {
  std::string path;
  std::string text;
};

struct ShaderBlob {
  ShaderStage stage = ShaderStage::Vertex;
  std::vector<ShaderSource> sources;       // every file read: the compiled file, then includes
  std::string glsl;
  std::vector<VertexInput> inputs;         // vertex stage
  std::vector<SamplerBinding> samplers;    // pixel, vertex and compute stages
  std::vector<CbufferMember> cbuffers;     // every member of every constant buffer
  std::vector<uint32_t> imageUnits;        // compute stage u# in use
};

struct ShaderMacro {
  std::string name;
  std::string value;  // empty: defined without a value
};

// Compiles one HLSL (shader model 5) file: `entry` with `model` ("vs_5_0", "ps_5_0", "cs_5_0")
// through glslang's HLSL front end to SPIR-V and SPIRV-Cross to GLSL 4.30. `#include "x"` is read
// relative to the including file. On failure returns a failing code; `messages` then holds the
// compiler's text (empty when it gave none, e.g. an unknown model). Thread: any, but not
// concurrently with itself.
HRESULT CompileHlslFile(const std::string& utf8Path, const std::vector<ShaderMacro>& macros,
                        const std::string& entry, const std::string& model, ShaderBlob* out,
                        std::string* messages);

// Names the compiler CompileHlslFile runs: the front end's and the cross-compiler's versions and
// the revision of this layer's remapping. Compiled code kept across runs is valid only for the
// same text.
std::string HlslCompilerVersion();

}  // namespace d3d11
