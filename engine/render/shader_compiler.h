// Run-time HLSL compiling for the renderer and its drawing clients.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d11/result.h"
#include "platform/d3d11/shader_blob.h"

// Compiles one HLSL file (UTF-16 path). Any null argument gives kErrorInvalidArg at once. The
// macros name the stage ("VERTEXSHADER", "PIXELSHADER", "COMPUTESHADER"), each without a value.
// When compiling fails and the compiler gave messages, a warning box shows them with the caption
// "<path>着色器编译错误". Returns the result code; `code` is filled only on success.
// Each shader is compiled once per process: a later call with the same path, stage symbols,
// entry and model hands out the code compiled before, as long as the file and every file it
// includes still hold the text they had (a failed compile is not kept: it is tried again).
// Across runs, compiled code is kept in the user's cache folder (engine/render/
// shader_disk_cache.h) and taken from there under the same conditions.
// Thread: any, but not concurrently with itself.
d3d11::HRESULT CompileShaderFromFile(const wchar_t* path,
                                     const std::vector<d3d11::ShaderMacro>* macros,
                                     const char* entry, const char* model, d3d11::ShaderBlob* code);

// Compiles run by CompileShaderFromFile since the process started (answers from its caches are
// not counted), and its answers from the disk cache.
uint64_t ShaderCompileCount();
uint64_t ShaderDiskCacheAnswers();

// Forgets the code compiled in this process: the next call of each shader reads the disk cache
// or compiles again.
void ForgetCompiledShaders();

// The system's description of a result code.
using d3d11::FormatErrorText;
