/*
 * Shrinks textures with a compute shader and falls back to the full-size picture when that fails.
 * LoadScaledTexture takes the full-size texture from a process-wide map, loading it on first use,
 * and passes it to DownscaleInterArea, which makes a new output on each call. Failures travel
 * between the two as exceptions, which LoadScaledTexture catches. The shader and the map are
 * shared by every renderer that calls in, and neither is guarded by a lock.
 */
#include "engine/render/interarea.h"

#include <stdexcept>
#include <unordered_map>

#include "engine/render/my_dx11_renderer.h"
#include "engine/render/shader_compiler.h"
#include "platform/win32/message_box.h"
#include "platform/win32/text.h"

using namespace d3d11;

namespace {

// `tried` tells a shader not yet compiled from one that failed; both have a null `shader`.
struct InterAreaShader {
  std::shared_ptr<Shader> shader;
  bool tried = false;
};

// Both live until the process ends and are never destroyed: their GL objects must not be released
// by the exit handlers, after the GL layer's own registries and the context are gone.
InterAreaShader& ProcessInterAreaShader() {
  static InterAreaShader* shader = new InterAreaShader;
  return *shader;
}

// Keyed by the path text as given: two spellings of one file are loaded twice, and a file changed
// on disk is not read again.
std::unordered_map<std::string, std::shared_ptr<Texture2D>>& FullSizeTextures() {
  static auto* textures = new std::unordered_map<std::string, std::shared_ptr<Texture2D>>;
  return *textures;
}

}  // namespace

void DownscaleInterArea(MyDX11Renderer& renderer, std::shared_ptr<Texture2D>* out,
                        const std::shared_ptr<Texture2D>& input, float sx, float sy) {
  // Written as !(sx > 0) rather than sx <= 0 so that NaN is rejected too.
  if (!out || !input || !renderer.context || !(sx > 0.0f) || !(sy > 0.0f))
    throw std::invalid_argument("Invalid input parameters");
  const Texture2DDesc& in = input->Desc();
  Texture2DDesc desc;
  // The cast drops the fraction: 101 pixels at 0.5 give 50.
  desc.width = uint32_t(float(in.width) * sx);
  desc.height = uint32_t(float(in.height) * sy);
  desc.format = in.format;
  desc.bindFlags = kBindShaderResource | kBindUnorderedAccess;
  std::shared_ptr<Texture2D> output;
  if (Failed(renderer.device->CreateTexture2D(desc, nullptr, &output)))
    throw std::runtime_error("Failed to create output texture");
  std::shared_ptr<ShaderResourceView> srv;
  if (Failed(renderer.device->CreateShaderResourceView(input, &srv)))
    throw std::runtime_error("Failed to create input SRV");
  std::shared_ptr<UnorderedAccessView> uav;
  if (Failed(renderer.device->CreateUnorderedAccessView(output, &uav)))
    throw std::runtime_error("Failed to create output UAV");

  InterAreaShader& cs = ProcessInterAreaShader();
  if (!cs.tried) {
    // Set before compiling, so a failed attempt counts as well and later calls go straight to the
    // throw below.
    cs.tried = true;
    std::vector<ShaderMacro> macros = {{"COMPUTESHADER", ""}};
    ShaderBlob blob;
    if (Succeeded(CompileShaderFromFile(L"./data/shader/sys_interarea.hlsl", &macros, "CSMain",
                                        "cs_5_0", &blob)))
      renderer.device->CreateComputeShader(blob, &cs.shader);
  }
  if (!cs.shader) throw std::runtime_error("Failed to compile sys_interarea");

  DeviceContext& context = *renderer.context;
  context.CSSetShader(cs.shader);
  context.CSSetShaderResource(0, srv);
  context.CSSetUnorderedAccessView(0, uav);
  // Rounds up to whole groups of 16: an output 50 wide needs 4 groups. Plain division would give 3
  // and leave the last 2 columns unwritten.
  context.Dispatch((desc.width + 15) / 16, (desc.height + 15) / 16, 1);
  // Unbound so that the output is no longer bound for writing when the caller draws with it.
  context.CSSetShader(nullptr);
  context.CSSetShaderResource(0, nullptr);
  context.CSSetUnorderedAccessView(0, nullptr);
  *out = std::move(output);
}

bool LoadScaledTexture(MyDX11Renderer& renderer, std::shared_ptr<Texture2D>* out,
                       const std::string& utf8Path, float sx, float sy) {
  if (!out) return false;
  // Cleared first, so a picture that does not load leaves null here and not the caller's earlier
  // texture.
  out->reset();
  auto& full = FullSizeTextures();
  auto it = full.find(utf8Path);
  if (it == full.end()) {
    std::shared_ptr<Texture2D> texture;
    // A failed load enters nothing in the map, so the next call for this path tries the file
    // again.
    if (!renderer.LoadTexture(&texture, utf8Path)) return false;
    it = full.emplace(utf8Path, std::move(texture)).first;
  }
  try {
    DownscaleInterArea(renderer, out, it->second, sx, sy);
  } catch (const std::exception& e) {
    // Shared by all paths: after the first box, a failure of any other picture falls back
    // silently.
    static bool warned = false;
    if (!warned) {
      warned = true;
      win32::ShowMessageBox(
          win32::FormatWide(L"%ls: %ls", win32::Utf8ToWide(utf8Path).c_str(),
                            win32::Utf8ToWide(e.what()).c_str()),
          L"缩放纹理失败", win32::MsgButtons::Ok, win32::MsgIcon::Warning);
    }
    *out = it->second;
  }
  return true;
}
