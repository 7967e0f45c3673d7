// Textures from pictures, pixels and surfaces; fonts and glyph-by-glyph text.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/render/my_dx11_renderer.h"
#include "platform/image/image.h"
#include "platform/win32/files.h"
#include "platform/win32/message_box.h"
#include "platform/win32/text.h"

using namespace d3d11;

namespace {

void WarnTextureLoad(const std::string& utf8Path, const std::wstring& text) {
  win32::ShowMessageBox(text,
                        win32::FormatWide(L"加载纹理%ls失败", win32::Utf8ToWide(utf8Path).c_str()),
                        win32::MsgButtons::Ok, win32::MsgIcon::Warning);
}

// The first file named `fileName` below `folder` (sorted walk, so the result does not depend on
// the directory order).
std::string FindFontFile(const std::string& folder, const std::string& fileName) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return "";
  std::vector<fs::path> hits;
  for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec),
       end;
       !ec && it != end; it.increment(ec)) {
    if (it->path().filename() == fileName) hits.push_back(it->path());
  }
  if (hits.empty()) return "";
  std::sort(hits.begin(), hits.end());
  return hits.front().string();
}

// FindFontFile, walking a folder once per file name for the process: the game opens the same few
// fonts many times while it starts (every game instance, the interface, the overlays), and a
// font folder may hold thousands of files. Only finds are kept, and one whose file is gone since
// is looked for again.
std::string FindFontFileOnce(const std::string& folder, const std::string& fileName) {
  static std::map<std::pair<std::string, std::string>, std::string> found;
  const auto key = std::make_pair(folder, fileName);
  if (auto it = found.find(key); it != found.end()) {
    if (win32::FileExists(win32::Utf8ToWide(it->second))) return it->second;
    found.erase(it);
  }
  std::string file = FindFontFile(folder, fileName);
  if (!file.empty()) found[key] = file;
  return file;
}

// The fonts open in the process by file and size. A font is only read (its glyph pictures and
// widths), so every owner can share one: a second open of the same file at the same size while
// the first is still held costs nothing.
std::shared_ptr<image::Font> OpenSharedFont(const std::string& file, int pointSize,
                                            std::string* error) {
  static std::map<std::pair<std::string, int>, std::weak_ptr<image::Font>> open;
  const auto key = std::make_pair(file, pointSize);
  if (auto it = open.find(key); it != open.end()) {
    if (std::shared_ptr<image::Font> font = it->second.lock()) return font;
  }
  std::shared_ptr<image::Font> font = image::Font::Open(file, pointSize, error);
  if (font) open[key] = font;
  return font;
}

}  // namespace

bool MyDX11Renderer::CreateTextureFromPixels(std::shared_ptr<Texture2D>* texture, int32_t width,
                                             int32_t height, const uint8_t* rgba) {
  if (!texture || !device || width < 1 || height < 1 || !rgba) return false;
  Texture2DDesc desc;
  desc.width = uint32_t(width);
  desc.height = uint32_t(height);
  desc.format = Format::R8G8B8A8_UNORM;
  desc.usage = Usage::Default;
  desc.bindFlags = kBindShaderResource;
  SubresourceData data{rgba, uint32_t(width) * 4};
  return Succeeded(device->CreateTexture2D(desc, &data, texture));
}

bool MyDX11Renderer::LoadTexture(std::shared_ptr<Texture2D>* texture, const std::string& utf8Path,
                                 int32_t* width, int32_t* height) {
  if (!texture) return false;
  texture->reset();
  std::vector<uint8_t> bytes;
  std::string error;
  const std::wstring path = win32::Utf8ToWide(utf8Path);
  if (!win32::ReadWholeFile(path, bytes, &error)) {
    WarnTextureLoad(utf8Path, win32::FormatWide(L"无法读取文件%ls", path.c_str()));
    return false;
  }
  image::DecodedImage picture;
  if (!image::DecodeWebpFirstFrame(bytes.data(), bytes.size(), &picture) &&
      !image::DecodePicture(bytes.data(), bytes.size(), &picture, &error)) {
    WarnTextureLoad(utf8Path, L"图片解码器创建失败");
    return false;
  }
  if (!CreateTextureFromPixels(texture, picture.width, picture.height, picture.pixels.data())) {
    WarnTextureLoad(utf8Path, L"创建贴图资源失败");
    return false;
  }
  if (width) *width = picture.width;
  if (height) *height = picture.height;
  return true;
}

bool MyDX11Renderer::CreateTextureFromSurface(std::shared_ptr<Texture2D>* texture,
                                              SDL_Surface* surface) {
  image::DecodedImage picture;
  if (!image::SurfaceToRgba(surface, &picture, nullptr) ||
      !CreateTextureFromPixels(texture, picture.width, picture.height, picture.pixels.data())) {
    win32::ShowMessageBox(L"创建贴图资源失败", L"CreateD3D11TextureFromSDLSurface里发生错误",
                          win32::MsgButtons::Ok, win32::MsgIcon::Warning);
    return false;
  }
  return true;
}

std::shared_ptr<image::Font> MyDX11Renderer::OpenFont(const std::string& utf8Name, int pointSize) {
  static const char* const kExtensions[] = {".ttf", ".ttc", ".otf"};
  // A file that exists but does not open (at this size, or at all) is not a missing font: the
  // box says which file and why, so a size the library refuses is not taken for a lost file.
  std::string failedFile, failure;
  auto tryOpen = [&](const std::string& file) -> std::shared_ptr<image::Font> {
    if (!win32::FileExists(win32::Utf8ToWide(file))) return nullptr;
    std::string error;
    if (auto font = OpenSharedFont(file, pointSize, &error)) return font;
    if (failedFile.empty()) {
      failedFile = file;
      failure = error;
    }
    return nullptr;
  };
  for (const char* ext : kExtensions)
    if (auto font = tryOpen("./data/font/" + utf8Name + ext)) return font;
  const char* home = std::getenv("HOME");
  const std::string folders[] = {"/usr/share/fonts",
                                 std::string(home ? home : "") + "/.local/share/fonts"};
  for (const std::string& folder : folders) {
    for (const char* ext : kExtensions) {
      std::string file = FindFontFileOnce(folder, utf8Name + ext);
      if (file.empty()) continue;
      if (auto font = tryOpen(file)) return font;
    }
  }
  if (!failedFile.empty()) {
    std::fprintf(stderr, "font %s does not open at size %d: %s\n", failedFile.c_str(), pointSize,
                 failure.c_str());
    win32::ShowMessageBox(win32::FormatWide(L"字体%ls无法以%d像素大小打开：%ls",
                                            win32::Utf8ToWide(utf8Name).c_str(), pointSize,
                                            win32::Utf8ToWide(failure).c_str()),
                          L"字体打开失败", win32::MsgButtons::Ok, win32::MsgIcon::Warning);
    return nullptr;
  }
  win32::ShowMessageBox(win32::FormatWide(L"找不到字体：%ls", win32::Utf8ToWide(utf8Name).c_str()),
                        L"资源缺失", win32::MsgButtons::Ok, win32::MsgIcon::Warning);
  return nullptr;
}

const CachedGlyph& MyDX11Renderer::GlyphOf(GlyphCache& cache, const image::Font& font,
                                           uint16_t unit, bool solid) {
  auto it = cache.find(unit);
  if (it != cache.end()) return it->second;
  CachedGlyph glyph;
  image::DecodedImage picture;
  if (font.RenderGlyph(unit, solid, &picture)) {
    glyph.width = picture.width;
    glyph.height = picture.height;
    if (CreateTextureFromPixels(&glyph.texture, picture.width, picture.height,
                                picture.pixels.data()))
      CreateTextureView(glyph.texture, &glyph.srv);
  } else {
    // A code unit the font cannot render (a lone surrogate, a zero-width mark) takes no room but
    // keeps the line height, so line feeds still advance.
    glyph.height = font.LineHeight();
  }
  return cache.emplace(unit, std::move(glyph)).first->second;
}

void MyDX11Renderer::DrawText(GlyphCache& cache, const image::Font& font, const std::wstring& text,
                              float lineStartX, float& x, float& y, uint32_t color, float scale,
                              bool solid) {
  if (text.empty()) return;
  const float lineStart = lineStartX < 0 ? x : lineStartX;
  // Text is wide in memory; glyphs are keyed by UTF-16 code units.
  win32::ForEachUtf16Unit(text, [&](uint16_t unit) {
    const CachedGlyph& glyph = GlyphOf(cache, font, unit, solid);
    if (unit == 10) {
      y += float(glyph.height) * scale;
      x = lineStart;
      return;
    }
    if (glyph.srv) {
      BeginTexturedBatch(glyph.srv);
      DrawRect destination{x, x + float(glyph.width) * scale, y, y + float(glyph.height) * scale, 1.0f};
      AddTexturedQuad(nullptr, &destination, color);
      FlushTexturedBatch();
    }
    x += float(glyph.width) * scale;
  });
}

void MyDX11Renderer::MeasureText(DrawRect& out, GlyphCache& cache, const image::Font& font,
                                 const std::wstring& text) {
  float widest = 0, line = 0, height = 0;
  bool firstCharacter = true;
  win32::ForEachUtf16Unit(text, [&](uint16_t unit) {
    const CachedGlyph& glyph = GlyphOf(cache, font, unit, false);
    if (unit == 10) {
      height += float(glyph.height);
      line = 0;
      return;
    }
    line += float(glyph.width);
    widest = std::max(widest, line);
    if (firstCharacter) {
      height += float(glyph.height);
      firstCharacter = false;
    }
  });
  out = DrawRect{0, widest, 0, height, 1.0f};
}
