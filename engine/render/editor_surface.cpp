// The renderer as the editor's windows use it: one per window, bound to the window's client area,
// plus the picture files, fitted text, logical sizes and embedded pictures the editor needs.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/my_dx11_renderer.h"
#include "platform/image/image.h"
#include "platform/win32/files.h"
#include "platform/win32/resources.h"
#include "platform/win32/text.h"
#include "platform/win32/write_sites.h"

using namespace d3d11;

// A null window leaves both sizes 0, which InitHeadless raises to a 1 x 1 target. Once surface is
// set, Present also reads every frame back and hands it to the window.
void MyDX11Renderer::Init(win32::WindowSurface* editorWindow) {
  uint32_t width = 0, height = 0;
  if (editorWindow) editorWindow->GetClientSize(&width, &height);
  InitHeadless(width, height);
  surface = editorWindow;
}

// A minimised window keeps the buffers and projection of its last size.
void MyDX11Renderer::Resize(uint32_t width, uint32_t height, bool minimised) {
  if (minimised) return;
  Resize(width, height);
}

// Loads into a local first, so a failed load leaves the caller's texture as it was.
bool MyDX11Renderer::LoadTextureFile(std::shared_ptr<Texture2D>* texture, const std::string& utf8Path) {
  if (!texture) return false;
  std::shared_ptr<Texture2D> loaded;
  if (!LoadTexture(&loaded, utf8Path)) return false;
  *texture = std::move(loaded);
  return true;
}

// Divides each colour by its alpha and leaves alpha alone: colour 32 at alpha 128 becomes 64. A
// colour larger than its alpha is clamped to 255, and trailing bytes that do not fill a pixel are
// left untouched.
void MyDX11Renderer::StraightenAlpha(std::vector<uint8_t>& rgba) {
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
    uint8_t* p = &rgba[i];
    const float a = p[3] / 255.0f;
    for (int c = 0; c < 3; ++c) {
      // Alpha 0 would divide by zero, and at alpha 1 the division would turn the slightest colour
      // into full brightness, so both become black.
      if (a <= 1.0f / 255.0f) {
        p[c] = 0;
      } else {
        float v = std::clamp((p[c] / 255.0f) / a, 0.0f, 1.0f);
        p[c] = uint8_t(v * 255.0f + 0.5f);
      }
    }
  }
}

bool MyDX11Renderer::SaveTexturePng(const std::shared_ptr<Texture2D>& texture,
                                    const std::string& utf8Path, std::string* error,
                                    const win32::CallSite& where) {
  win32::NoteWriteSite(where);
  image::DecodedImage picture;
  picture.pixels = ReadTexturePixels(texture);
  // This test also covers a null texture, so it must come before texture->Desc() is used below.
  if (picture.pixels.empty()) {
    if (error) *error = "the texture cannot be read back";
    return false;
  }
  picture.width = int32_t(texture->Desc().width);
  picture.height = int32_t(texture->Desc().height);
  StraightenAlpha(picture.pixels);
  std::vector<uint8_t> png;
  std::string reason;
  if (!image::EncodePng(picture, &png, &reason) ||
      !win32::WriteFileReplacing(win32::Utf8ToWide(utf8Path), png.data(), png.size(), &reason)) {
    if (error) *error = reason;
    return false;
  }
  return true;
}

void MyDX11Renderer::DrawTextFitted(GlyphCache& cache, const image::Font& font,
                                    const std::wstring& text, const DrawRect& rect, uint32_t color) {
  DrawRect size;
  MeasureText(size, cache, font, text);
  const float textW = size.right - size.left, textH = size.bottom - size.top;
  const float boxW = rect.right - rect.left, boxH = rect.bottom - rect.top;
  if (textW <= 0 || textH <= 0 || boxW <= 0 || boxH <= 0) return;
  // The smaller ratio keeps the whole text inside: 100 x 20 text in a 200 x 60 box gets min(2, 3)
  // = 2, is drawn 200 x 40 and starts 10 below the top. Text smaller than the box is enlarged.
  const float scale = std::min(boxW / textW, boxH / textH);
  float x = rect.left + (boxW - textW * scale) * 0.5f;
  float y = rect.top + (boxH - textH * scale) * 0.5f;
  DrawText(cache, font, text, x, x, y, color, scale, false);
}

// Replaces only scissor, viewport and projection; targetWidth and targetHeight stay. The new
// matrix reaches the shaders when the next batch begins and uploads the constants, and a Resize to
// another size overwrites it.
void MyDX11Renderer::SetLogicalSize(float width, float height) {
  if (!context || width <= 0 || height <= 0) return;
  SetScissor(0, 0, int32_t(width), int32_t(height));
  context->RSSetViewport({0, 0, width, height, 0, 1});
  const float rows[16] = {2.0f / width, 0, 0, 0,  0, -2.0f / height, 0, 0,
                          0, 0, 1.0f / 20000.0f, 0,  -1.0f, 1.0f, 0.5f, 1.0f};
  std::memcpy(projection, rows, sizeof rows);
}

// Both outputs are assigned only after the last step succeeded, so the caller never gets a texture
// without its view.
HRESULT MyDX11Renderer::CreateTextureFromWebpResource(uint32_t id, std::shared_ptr<Texture2D>* texture,
                                                      std::shared_ptr<ShaderResourceView>* view) {
  if (!texture || !view || !device) return kErrorInvalidArg;
  const win32::ResourceBytes bytes = win32::FindResourceBytes(L"WEBP", id);
  image::DecodedImage picture;
  if (!bytes.data || !image::DecodeWebpFirstFrame(bytes.data, bytes.size, &picture)) return kErrorFail;
  std::shared_ptr<Texture2D> made;
  if (!CreateTextureFromPixels(&made, picture.width, picture.height, picture.pixels.data()))
    return kErrorFail;
  std::shared_ptr<ShaderResourceView> madeView;
  const HRESULT r = CreateTextureView(made, &madeView);
  if (Failed(r)) return r;
  *texture = std::move(made);
  *view = std::move(madeView);
  return r;
}
