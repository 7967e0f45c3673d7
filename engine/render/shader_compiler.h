// Run-time HLSL compiling for the renderer and its drawing clients.
#pragma once

#include <string>
#include <vector>

#include "platform/d3d11/result.h"
#include "platform/d3d11/shader_blob.h"

// Compiles one HLSL file (UTF-16 path). Any null argument gives kErrorInvalidArg at once. The
// macros name the stage ("VERTEXSHADER", "PIXELSHADER", "COMPUTESHADER"), each without a value.
// When compiling fails and the compiler gave messages, a warning box shows them with the caption
// "<path>着色器编译错误". Returns the result code; `code` is filled only on success.
d3d11::HRESULT CompileShaderFromFile(const wchar_t* path,
                                     const std::vector<d3d11::ShaderMacro>* macros,
                                     const char* entry, const char* model, d3d11::ShaderBlob* code);

// The system's description of a result code.
using d3d11::FormatErrorText;
