// CanvasView: the scrollable, zoomable grid of equal cells that every drawing window of the editor
// shows its document on: window pixels <-> document pixels, the hovered cell, the cell selection,
// the brush box, the owner's scroll bars, and the checkerboard, grid, axes and selection drawn with
// the owner's renderer (one pen batch each). VisibleTileRange walks the visible cells.
//
// Units: document pixels (the document's own), shown `scale` window pixels each; a document x is
// drawn at window x = x * scale - floor(scrollX * scale). Cells are never negative. The scale stays
// within 1/64 .. 1024 (powers of two from 4): a wheel step at a limit changes nothing.
// Thread: the owner's user-interface thread. Drawing without a renderer does nothing.
#pragma once

#include <cstdint>

#include "engine/render/my_dx11_renderer.h"
#include "platform/mfc/mfc.h"

struct CanvasView {
  static constexpr float kMinScale = 1.0f / 64.0f;
  static constexpr float kMaxScale = 1024.0f;
  // More cells than this per paint end the checkerboard (a far zoomed-out view stays fast).
  static constexpr int32_t kCheckerboardCap = 40000;

  CWnd* owner = nullptr;
  MyDX11Renderer* renderer = nullptr;
  float scale = 4.0f;
  float scrollX = 0, scrollY = 0;
  float viewW = 0, viewH = 0;
  float tileW = 16, tileH = 16;
  int32_t columns = 16;
  int32_t tileCount = 32;
  bool panning = false;
  CPoint anchor;
  float panStartScrollX = 0, panStartScrollY = 0;
  int32_t hoverX = 0, hoverY = 0;
  int32_t brushW = 1, brushH = 1;
  int32_t selX = 0, selY = 0, selW = 1, selH = 1;
  int32_t lastHoverX = 0, lastHoverY = 0;
  bool selecting = false;
  bool selectionShown = true;
  bool selectionUnbounded = false;

  // Every field back to its default, keeping owner, renderer, viewW and viewH.
  void ResetDefaults();
  // While selecting: the selection spans the cells of `anchor` and the point.
  void UpdateSelection(CPoint point);
  // Pans while panning; updates the hovered cell. True when the view panned or the cell changed.
  bool OnMouseMove(CPoint point);
  // Zooms by 2 (delta > 0) or 1/2 about the screen point. True when the scale changed.
  bool OnMouseWheel(short delta, CPoint screenPoint);
  // Scroll-bar codes 0, 1, 2, 3 and 5; true for those.
  bool OnVScroll(UINT code, UINT thumbPosition);
  bool OnHScroll(UINT code, UINT thumbPosition);
  void UpdateScrollBars();
  void DrawCheckerboard(uint32_t colorA, uint32_t colorB);
  void DrawGrid(uint32_t color);
  void DrawAxes(bool centred);
  void DrawSelection();

  // Derived values.
  int32_t Rows() const;
  float FloorX() const;
  float FloorY() const;
  CPoint CellAt(CPoint windowPoint) const;
  // The cell under a window point without the clamp at 0: cells left of or above the document
  // are negative (rounded down), so a point off the document's edge is never taken for one on it.
  CPoint CellAtUnclamped(CPoint windowPoint) const;
  int32_t FirstColumn() const;
  int32_t FirstRow() const;
  int32_t EndColumn() const;
  int32_t EndRow() const;
};

struct VisibleTileRange {
  const CanvasView* view = nullptr;
  int32_t endColumn = 0, endRow = 0;
  int32_t rowCount = 0;
  float cellX = 0;
  float rowY = 0;
  float cellW = 0, cellH = 0;
  int32_t column = 0;
  int32_t row = 0;

  // Fills the record from `view` (set by the caller); cellX and column stay the caller's.
  void Compute();
};
