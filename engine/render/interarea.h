// Area-average downscale on the GPU ("./data/shader/sys_interarea.hlsl", 16 x 16 threads a group).
#pragma once

#include <memory>
#include <string>

#include "platform/d3d11/d3d11.h"

class MyDX11Renderer;

// A new texture of truncate(width x sx) by truncate(height x sy), each texel the average of the
// input area it covers. Throws std::invalid_argument "Invalid input parameters" (no input, no
// context, sx or sy not above 0) and std::runtime_error "Failed to create output texture",
// "Failed to create input SRV", "Failed to create output UAV" or "Failed to compile
// sys_interarea" (the shader is compiled once per process; a failure is not retried).
void DownscaleInterArea(MyDX11Renderer& renderer, std::shared_ptr<d3d11::Texture2D>* out,
                        const std::shared_ptr<d3d11::Texture2D>& input, float sx, float sy);

// The picture at `utf8Path` shrunk by (sx, sy). Its full-size texture is loaded once per process
// and kept. When the downscale fails, the full-size texture is handed out instead (the first such
// failure of the process shows one warning box). False when the picture does not load.
bool LoadScaledTexture(MyDX11Renderer& renderer, std::shared_ptr<d3d11::Texture2D>* out,
                       const std::string& utf8Path, float sx, float sy);
