/*
 * Loads the pictures the editors' drawing windows show, and ties window, renderer and view
 * together to draw them. BindCanvas comes first: it starts the renderer, which loading needs for
 * its device, and gives the view the renderer pointer that resizing waits for. A picture is then
 * drawn from the view's scale and scroll, which panning takes as its starting point.
 */
#include "editor/assets/asset_picture.h"

#include <algorithm>
#include <cmath>

#include "platform/win32/text.h"

bool AssetPicture::Load(MyDX11Renderer& renderer, const std::wstring& path) {
  Release();
  if (!renderer.device) return false;
  // Texture and view are built in locals and moved into the members only when both exist, so a
  // failed view cannot leave a texture without one.
  std::shared_ptr<d3d11::Texture2D> loaded;
  if (!renderer.LoadTextureFile(&loaded, win32::WideToUtf8(path)) || !loaded) return false;
  std::shared_ptr<d3d11::ShaderResourceView> loadedView;
  if (!d3d11::Succeeded(renderer.CreateTextureView(loaded, &loadedView))) return false;
  texture = std::move(loaded);
  view = std::move(loadedView);
  return true;
}

bool AssetPicture::LoadResource(MyDX11Renderer& renderer, UINT id) {
  Release();
  if (!renderer.device) return false;
  std::shared_ptr<d3d11::Texture2D> loaded;
  std::shared_ptr<d3d11::ShaderResourceView> loadedView;
  if (!d3d11::Succeeded(renderer.CreateTextureFromWebpResource(id, &loaded, &loadedView))) return false;
  texture = std::move(loaded);
  view = std::move(loadedView);
  return Loaded();
}

int32_t PictureColumns(float width, float tileW) {
  // The tile is held to at least 1 because it divides in the remainder below. A width of 100 with
  // tiles of 16 gives 6 whole columns and a remainder of 4, so 7; a width of 96 gives exactly 6.
  const int32_t w = int32_t(std::trunc(width)), t = std::max(1, int32_t(std::trunc(tileW)));
  return int32_t(width / tileW) + (w % t != 0 ? 1 : 0);
}

int32_t PictureCells(float width, float height, float tileW, float tileH) {
  return PictureColumns(width, tileW) * PictureColumns(height, tileH);
}

void ClearView(MyDX11Renderer& renderer) {
  if (!renderer.device) return;
  renderer.Clear({0.0f, 0.0f, 0.0f, 0.0f});
  if (renderer.depthView) renderer.context->ClearDepthStencilView(*renderer.depthView, 1.0f);
}

std::wstring QuotedArgument(const std::wstring& text) {
  std::wstring out = L"\"";
  for (wchar_t c : text) {
    if (c == L'"') out += L'\\';
    out += c;
  }
  return out + L"\"";
}

void BindCanvas(CDialog& window, MyDX11Renderer& renderer, CanvasView& view) {
  renderer.Init(window.GetSafeHwnd());
  view.owner = &window;
  view.renderer = &renderer;
  CRect client;
  window.GetClientRect(&client);
  view.viewW = float(client.Width());
  view.viewH = float(client.Height());
}

void ResizeCanvasRenderer(MyDX11Renderer& renderer, CanvasView& view, UINT type, int cx, int cy) {
  // A resize that arrives before BindCanvas has set the renderer is ignored; BindCanvas reads the
  // client size itself.
  if (!view.renderer) return;
  view.viewW = float(std::max(cx, 0));
  view.viewH = float(std::max(cy, 0));
  // Negative sizes are raised to 0 before the cast, which would otherwise turn them into huge
  // unsigned values.
  renderer.Resize(uint32_t(std::max(cx, 0)), uint32_t(std::max(cy, 0)), type == SIZE_MINIMIZED);
}

void DrawWholePicture(MyDX11Renderer& renderer, const CanvasView& view, const AssetPicture& picture) {
  const float fx = view.FloorX(), fy = view.FloorY();
  // The edges go in as left, right, top, bottom. With fx 10, scale 2 and a picture 64 wide, the
  // quad runs from -10 to 118.
  const DrawRect destination{-fx, picture.Width() * view.scale - fx, -fy,
                             picture.Height() * view.scale - fy, 1.0f};
  renderer.BeginTexturedBatch(picture.view);
  renderer.AddTexturedQuad(nullptr, &destination, 0xFFFFFFFFu);
  renderer.FlushTexturedBatch();
}

void StartCanvasPan(CanvasView& view, CPoint point) {
  view.panStartScrollX = view.scrollX;
  view.panStartScrollY = view.scrollY;
  view.panning = true;
  view.anchor = point;
}
