// A picture of an asset editor's view: a texture with its one-level view and its size, or none.
// A file that does not load leaves no picture (after the renderer's box); nothing then asks the
// missing texture for its size.
// Thread: the user-interface thread.
#pragma once

#include <memory>
#include <string>

#include "editor/shell/canvas_view.h"
#include "engine/render/my_dx11_renderer.h"
#include "platform/mfc/mfc.h"

struct AssetPicture {
  std::shared_ptr<d3d11::Texture2D> texture;
  std::shared_ptr<d3d11::ShaderResourceView> view;

  bool Loaded() const { return texture && view; }
  float Width() const { return Loaded() ? float(texture->Desc().width) : 0.0f; }
  float Height() const { return Loaded() ? float(texture->Desc().height) : 0.0f; }
  void Release() {
    view.reset();
    texture.reset();
  }
  // Releases the current picture, then loads the file (none when the renderer is not started).
  bool Load(MyDX11Renderer& renderer, const std::wstring& path);
  // Releases the current picture, then loads the "WEBP" resource.
  bool LoadResource(MyDX11Renderer& renderer, UINT id);
};

// Cells of a picture w x h pixels cut into cells of tileW x tileH (each at least 1): a partial
// last column or row counts as one.
int32_t PictureColumns(float width, float tileW);
int32_t PictureCells(float width, float height, float tileW, float tileH);

// Clears the view's target to transparent black and its depth to 1.
void ClearView(MyDX11Renderer& renderer);

// The text in double quotes, a backslash before each double quote of its own (an explorer
// command's "\"%s\"").
std::wstring QuotedArgument(const std::wstring& text);

// Shared by the asset editors' drawing windows.
// Binds the renderer to the window and the view to both, at the window's client size.
void BindCanvas(CDialog& window, MyDX11Renderer& renderer, CanvasView& view);
// After a resize: the view's size and the renderer's follow (once the view has its renderer).
void ResizeCanvasRenderer(MyDX11Renderer& renderer, CanvasView& view, UINT type, int cx, int cy);
// The whole picture at the view's scale and scroll, opaque white.
void DrawWholePicture(MyDX11Renderer& renderer, const CanvasView& view, const AssetPicture& picture);
// A right press starts panning from the point.
void StartCanvasPan(CanvasView& view, CPoint point);
