// Renderer costs on this machine's GL (llvmpipe headless): appending quads on the CPU, drawing a
// batch of 10,000 16x16 quads at 640x360, compiling one shader file through the whole chain, and
// taking it from the disk cache instead.
// Run from a folder holding ./data/shader/ (e.g. build/run after the sample_data target).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/my_dx11_renderer.h"
#include "engine/render/shader_compiler.h"

namespace {

MyDX11Renderer& Renderer() {
  static MyDX11Renderer* renderer = [] {
    auto* r = new MyDX11Renderer;
    r->InitHeadless(640, 360);
    return r;
  }();
  return *renderer;
}

std::shared_ptr<d3d11::ShaderResourceView> Sheet() {
  static std::shared_ptr<d3d11::ShaderResourceView> view = [] {
    std::vector<uint8_t> pixels(256 * 256 * 4, 200);
    std::shared_ptr<d3d11::Texture2D> texture;
    Renderer().CreateTextureFromPixels(&texture, 256, 256, pixels.data());
    std::shared_ptr<d3d11::ShaderResourceView> srv;
    Renderer().CreateTextureView(texture, &srv);
    return srv;
  }();
  return view;
}

void BM_AppendTexturedQuads(benchmark::State& state) {
  MyDX11Renderer& r = Renderer();
  r.BeginTexturedBatch(Sheet());
  DrawRect source{16, 32, 16, 32, 1.0f};
  for (auto _ : state) {
    if (r.texturedVertices.size() > 600000) r.texturedVertices.clear();
    DrawRect dest{float(state.iterations() % 600), float(state.iterations() % 600) + 16, 40, 56, 1.0f};
    r.AddTexturedQuad(&source, &dest, 0xFFFFFFFFu);
  }
  r.texturedVertices.clear();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AppendTexturedQuads);

void BM_DrawTenThousandQuads(benchmark::State& state) {
  MyDX11Renderer& r = Renderer();
  uint32_t seed = 1;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  std::vector<DrawRect> places;
  for (int i = 0; i < 10000; ++i) {
    float x = float(next() % 624), y = float(next() % 344);
    places.push_back({x, x + 16, y, y + 16, 1.0f});
  }
  DrawRect source{0, 16, 0, 16, 1.0f};
  for (auto _ : state) {
    r.Clear({0, 0, 0, 1});
    r.BeginTexturedBatch(Sheet());
    for (const DrawRect& d : places) r.AddTexturedQuad(&source, &d, 0xFFFFFFFFu);
    r.FlushTexturedBatch();
    r.context->Flush();
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_DrawTenThousandQuads)->Unit(benchmark::kMillisecond);

// One compile of a shader file through the whole chain (HLSL front end, SPIR-V, GLSL) and the
// GL program made from it: the compiler itself, past the process's and the disk's caches.
void BM_CompileShaderFile(benchmark::State& state) {
  Renderer();
  const std::vector<d3d11::ShaderMacro> macros = {{"PIXELSHADER", ""}};
  for (auto _ : state) {
    d3d11::ShaderBlob blob;
    std::string messages;
    d3d11::HRESULT r = d3d11::CompileHlslFile("./data/shader/sys_tPen.hlsl", macros, "PSMain",
                                              "ps_5_0", &blob, &messages);
    std::shared_ptr<d3d11::Shader> shader;
    if (d3d11::Succeeded(r)) Renderer().device->CreatePixelShader(blob, &shader);
    benchmark::DoNotOptimize(shader);
  }
}
BENCHMARK(BM_CompileShaderFile)->Unit(benchmark::kMillisecond);

// The same shader as a start finds it: the process has compiled nothing yet, the disk cache
// holds its entry (written by a first compile into a scratch cache folder).
void BM_ShaderFromDiskCache(benchmark::State& state) {
  Renderer();
  const std::vector<d3d11::ShaderMacro> macros = {{"PIXELSHADER", ""}};
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("tazzo_shader_bench_" + std::to_string(getpid()));
  const char* saved = std::getenv("XDG_CACHE_HOME");
  const std::string kept = saved != nullptr ? saved : "";
  setenv("XDG_CACHE_HOME", folder.c_str(), 1);
  d3d11::ShaderBlob warm;
  ForgetCompiledShaders();
  CompileShaderFromFile(L"./data/shader/sys_tPen.hlsl", &macros, "PSMain", "ps_5_0", &warm);
  const uint64_t compiles = ShaderCompileCount();
  for (auto _ : state) {
    ForgetCompiledShaders();
    d3d11::ShaderBlob blob;
    d3d11::HRESULT r =
        CompileShaderFromFile(L"./data/shader/sys_tPen.hlsl", &macros, "PSMain", "ps_5_0", &blob);
    std::shared_ptr<d3d11::Shader> shader;
    if (d3d11::Succeeded(r)) Renderer().device->CreatePixelShader(blob, &shader);
    benchmark::DoNotOptimize(shader);
  }
  if (ShaderCompileCount() != compiles) state.SkipWithError("the disk cache was not used");
  saved != nullptr ? setenv("XDG_CACHE_HOME", kept.c_str(), 1) : unsetenv("XDG_CACHE_HOME");
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ShaderFromDiskCache)->Unit(benchmark::kMillisecond);

}  // namespace
