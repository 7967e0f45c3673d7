// CAniEditorDraw (child dialog 166 in group "预览窗"): the frames of the selected animation at the
// timeline's playback column, drawn as the game draws an entity around the fixed entity position
// A = (columns / 2 x tile width, rows / 2 x tile height) of its grid (128, 128 by default), with
// the optional checkerboard, centre lines, the 16 x 16 entity box and the animation's image bounds.
// A frame's sprite has its top-left at A - (8, 8) + (offx, offy) and is (right - left) x 16 / TileW
// by (bottom - top) x 16 / TileH logical pixels; layer 0 is drawn last (on top), hidden layers not
// at all. Units: logical pixels, shown `scale` (4 at start) window pixels each.
//
// A left drag moves the offsets of the frames selected in the timeline by whole sheet pixels
// (16 / TileW, 16 / TileH logical pixels) as one undo step of the animation; a press with the
// selection's first row in a hidden layer starts none. The right button pans, the wheel zooms.
//
// CAniEditorDrawGrid (dialog 168 "背景设置"): the preview's cell size, columns and rows, its
// display switches and the checkerboard colours; OK refuses an empty or zero number with its
// message (caption "填写属性无效"), keeping the dialog open.
// Without a loaded picture or an open sheet no frames are drawn and the mouse edits nothing.
// Thread: the user-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/assets/animation_document.h"
#include "editor/assets/asset_canvas_dialog.h"
#include "editor/assets/asset_picture.h"
#include "editor/assets/grid_dialogs.h"
#include "platform/mfc/mfc.h"

class CAniEditor;

class CAniEditorDraw : public CAssetCanvasDialog {
 public:
  static constexpr UINT kDialog = 166;

  explicit CAniEditorDraw(CAniEditor* owner);
  ~CAniEditorDraw() override;
  BOOL OnInitDialog() override;

  void Render() override;
  // Loads the sheet picture for this view and the timeline (each keeps its own texture).
  void LoadSheetTexture(const std::wstring& picturePath);
  // The entity position A in logical pixels.
  float EntityX() const;
  float EntityY() const;
  // Scrolls so that the grid's middle is in the middle of the window.
  void Centre();
  // Ends a drag in progress as its release does (its step closed); the moves after it move
  // nothing until the next press. An undo or redo during a drag ends it first, so that the drag
  // never applies its offsets to a document the undo brought back.
  void EndDrag();

  CAniEditor* owner;
  bool showCheckerboard = true;
  bool showCentreLines = true;
  bool showEntityBox = true;
  bool dark = true;
  AssetPicture sheet;
  bool firstSize = true;
  bool dragging = false;
  CPoint pressPoint;
  std::vector<MyAniFrame> originals;  // the selected frames at the press, in CollectSelectedFrames order

 protected:
  void OnSize(UINT type, int cx, int cy) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;

 private:
  void DrawEntityBox();
  void DrawFrames();
  // Open sheet, loaded picture and a selected animation.
  bool CanEdit() const;
};

class CAniEditorDrawGrid : public CGridDialogBase {
 public:
  static constexpr UINT kDialog = 168;
  explicit CAniEditorDrawGrid(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;

  int32_t cellW = 16, cellH = 16, columns = 16, rows = 16;
  bool showCheckerboard = true, showCentreLines = true, showEntityBox = true, dark = true;

 protected:
  std::vector<GridField> Fields() override;
};

// Registers dialogs 166 and 168.
void RegisterAniEditorDrawTemplates();
