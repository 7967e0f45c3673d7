// The terrain-group editor's two drawing windows.
//
// CPxaEditorDraw (child dialog 172): the tile-set picture cut into TileW x TileH cells, every
// stored attribute drawn over its cell as the half-transparent palette cell of its value (also
// outside the picture's cells, and for value 0). Dragging a block of cells and releasing fills
// it with the brush block repeated as a pattern, one undo step per release.
//
// CPxaEditorBrush (dialog 174 "笔刷窗口"): the attribute palette (resource 238, 16 x 16 cells,
// value v at column v mod 16, row v / 16), from which a block of values is dragged.
// Thread: the user-interface thread.
#pragma once

#include "editor/assets/asset_canvas_dialog.h"
#include "editor/assets/asset_picture.h"
#include "editor/shell/canvas_view.h"
#include "platform/mfc/mfc.h"

class CPxaEditor;

class CPxaEditorDraw : public CAssetCanvasDialog {
 public:
  explicit CPxaEditorDraw(CPxaEditor* owner);
  ~CPxaEditorDraw() override;
  BOOL OnInitDialog() override;

  void LoadPicture(const std::wstring& path);
  void ReleasePicture() { picture.Release(); }
  void UpdateGrid();
  void Render() override;
  void DrawAttributes();

  CPxaEditor* owner;
  AssetPicture picture;
  AssetPicture palette;

 protected:
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
};

class CPxaEditorBrush : public CAssetBrushDialog {
 public:
  explicit CPxaEditorBrush(CPxaEditor* owner);
  ~CPxaEditorBrush() override;
  BOOL OnInitDialog() override;
  void Render() override;

  CPxaEditor* owner;
  AssetPicture palette;

 protected:
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
};

// Registers dialogs 172 and 174.
void RegisterPxaViewResources();
