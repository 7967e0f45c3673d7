// The texture-id editor's two drawing windows.
//
// CPidEditorDraw (child dialog 149): the id grid of the loaded sheet. Cell index = id = row x
// columns + column; each id's rectangle of the picture is drawn fitted into its cell keeping its
// proportions; id 0 is black, an id without a rectangle is marked 0x80F59FFF. A left press (or
// double click) selects the hovered id; a right drag pans; a right click that moved at most 5
// pixels opens menu 222, whose 40274 reaches the editor. Cell size: display pixels of the view.
//
// CPidEditorBrush (dialog 154 "笔刷窗口", menu 156): the sheet picture cut into brush cells; the
// block dragged there becomes, on release, the selected id's rectangle in picture pixels (one
// undo step). It outlines the selected id's current rectangle.
//
// A picture that does not load leaves the views without one: they draw the checkerboard, grid,
// axes and selection only.
// Thread: the user-interface thread.
#pragma once

#include <memory>

#include "editor/assets/asset_canvas_dialog.h"
#include "editor/assets/asset_picture.h"
#include "editor/shell/canvas_view.h"
#include "engine/render/glyph_cache.h"
#include "engine/world/pid_data.h"
#include "platform/mfc/mfc.h"

class CPidEditor;

class CPidEditorDraw : public CAssetCanvasDialog {
 public:
  explicit CPidEditorDraw(CPidEditor* owner);
  ~CPidEditorDraw() override;
  BOOL OnInitDialog() override;

  void LoadPicture(const std::wstring& path);
  void ReleasePicture() { picture.Release(); }
  void Render() override;
  void DrawCells();
  void DrawIds();
  // Stores R under the selected id (when 0 < id < tileCount) as one undo step; the step is
  // recorded even when nothing changes.
  void SetSelectedRect(const MyRect& rect);
  int32_t SelectedId() const { return view.selY * view.columns + view.selX; }
  int32_t HoveredId() const { return view.hoverY * view.columns + view.hoverX; }

  CPidEditor* owner;
  AssetPicture picture;
  std::shared_ptr<image::Font> font;
  GlyphCache glyphCache;
  CPoint pressPoint;

 protected:
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  void OnRButtonUp(UINT flags, CPoint point) override;

 private:
  // Walks the visible cells of the grid up to the last id: f(id, cell rectangle).
  template <class F>
  void WalkCells(F&& f);
};

class CPidEditorBrush : public CAssetBrushDialog {
 public:
  explicit CPidEditorBrush(CPidEditor* owner);
  ~CPidEditorBrush() override;
  BOOL OnInitDialog() override;

  // Caption = the path; loads the picture, recomputes the grid, sets the scroll bars.
  void LoadPicture(const std::wstring& path);
  void ReleasePicture() { picture.Release(); }
  void UpdateGrid();
  void Render() override;
  void DrawSelectedRect();

  CPidEditor* owner;
  AssetPicture picture;
  bool showGrid = false;
  bool showCheckerboard = false;
  CMenu menu;

 protected:
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;

 private:
  void OnToggle(UINT command, bool& value);
  void OnBrushSettings();
};

// Registers dialogs 149 and 154 and menus 156 and 222.
void RegisterPidViewResources();
