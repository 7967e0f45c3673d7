/*
 * Keeps the geometry of a scrollable, zoomable grid of tiles and draws its helper lines. Three
 * spaces are in play: window pixels, document units (pixels at scale 1, in which the scroll
 * position is kept) and tile cells. A window point divided by the scale plus the scroll gives a
 * document point, and dividing that by the tile size gives the cell. Mouse and scroll handlers
 * change this state and return whether something changed, while the drawing methods turn it back
 * into pixels within the visible cell range.
 */
#include "editor/shell/canvas_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Truncation toward zero, kept inside the 32-bit range (a far-off point gives the extreme cell,
// never an undefined conversion).
int32_t Trunc(double v) {
  // NaN is the one value unequal to itself; it would pass through clamp and make the conversion
  // undefined.
  if (!(v == v)) return 0;
  v = std::clamp(v, double(std::numeric_limits<int32_t>::min()), double(std::numeric_limits<int32_t>::max()));
  return int32_t(v);
}

// Only queues the two end points; callers open the batch with BeginPenBatch and send it with
// FlushPenLines.
void AddLine(MyDX11Renderer& r, float x1, float y1, float x2, float y2, uint32_t color) {
  r.penVertices.push_back(PenVertex{x1, y1, 0.0f, color});
  r.penVertices.push_back(PenVertex{x2, y2, 0.0f, color});
}

}  // namespace

// Everything goes back to its initial value except the window, the renderer and the view size,
// which belong to the place the view is shown in and not to what it shows.
void CanvasView::ResetDefaults() {
  CanvasView fresh;
  fresh.owner = owner;
  fresh.renderer = renderer;
  fresh.viewW = viewW;
  fresh.viewH = viewH;
  *this = fresh;
}

int32_t CanvasView::Rows() const {
  if (columns <= 0) return 0;
  // Rounded up, so a partly filled last row counts: 10 tiles in 4 columns make 3 rows. The sum is
  // taken in 64 bits so that a large tileCount cannot overflow.
  return int32_t((int64_t(tileCount) + columns - 1) / columns);
}

// The scroll offset in whole pixels. All drawing here subtracts this same value, so fills, grid
// lines and outlines stay aligned at fractional scroll positions.
float CanvasView::FloorX() const { return std::floor(scrollX * scale); }
float CanvasView::FloorY() const { return std::floor(scrollY * scale); }

// Points left of or above the document give cell 0, but there is no upper limit, so callers check
// against columns and rows. With scale 2, scroll 16 and tiles of 32, x = 100 is document 66,
// column 2.
CPoint CanvasView::CellAt(CPoint p) const {
  const float docX = float(p.x) / scale + scrollX;
  const float docY = float(p.y) / scale + scrollY;
  return CPoint(std::max(0, Trunc(docX / tileW)), std::max(0, Trunc(docY / tileH)));
}

// Floor comes before the truncation so that a point just outside gives -1; truncating -0.5 alone
// would give 0 and make cell 0 look twice as wide.
CPoint CanvasView::CellAtUnclamped(CPoint p) const {
  const double docX = double(p.x) / scale + scrollX;
  const double docY = double(p.y) / scale + scrollY;
  return CPoint(Trunc(std::floor(docX / tileW)), Trunc(std::floor(docY / tileH)));
}

int32_t CanvasView::FirstColumn() const { return Trunc(std::max(scrollX / tileW, 0.0f)); }
int32_t CanvasView::FirstRow() const { return Trunc(std::max(scrollY / tileH, 0.0f)); }
// One past the last column to draw. The 2 covers the cells cut at both edges, with room to spare,
// so the result may lie beyond the document and callers also stop at `columns`.
int32_t CanvasView::EndColumn() const { return Trunc(viewW / (tileW * scale) + scrollX / tileW + 2.0f); }
int32_t CanvasView::EndRow() const { return Trunc(viewH / (tileH * scale) + scrollY / tileH + 2.0f); }

void CanvasView::UpdateSelection(CPoint point) {
  if (!selecting) return;
  // Uses the hover cell stored by OnMouseMove. While it is outside the tiles, the last valid
  // selection stays, unless selectionUnbounded allows any cell.
  if (hoverX < 0 || hoverY < 0) return;
  if (!selectionUnbounded && (hoverX >= columns || hoverY >= Rows())) return;
  const CPoint a = CellAt(anchor), b = CellAt(point);
  // Works for a drag in any direction and includes both end cells: from cell (5, 2) to (3, 4)
  // gives origin (3, 2) and size 3 x 3.
  selX = std::min(a.x, b.x);
  selY = std::min(a.y, b.y);
  selW = std::max(a.x, b.x) - selX + 1;
  selH = std::max(a.y, b.y) - selY + 1;
}

bool CanvasView::OnMouseMove(CPoint point) {
  bool changed = false;
  if (panning) {
    // The document moves with the pointer: at scale 2, dragging 20 pixels left adds 10 to the
    // scroll held when panning began. The result is not clamped, so it may become negative.
    scrollY = float(anchor.y - point.y) / scale + panStartScrollY;
    scrollX = float(anchor.x - point.x) / scale + panStartScrollX;
    if (owner) {
      owner->SetScrollPos(SB_VERT, Trunc(scrollY * scale), TRUE);
      owner->SetScrollPos(SB_HORZ, Trunc(scrollX * scale), TRUE);
    }
    changed = true;
  }
  // Taken after panning has moved the scroll, since CellAt depends on it.
  const CPoint cell = CellAt(point);
  hoverX = cell.x;
  hoverY = cell.y;
  if (hoverX != lastHoverX || hoverY != lastHoverY) {
    lastHoverX = hoverX;
    lastHoverY = hoverY;
    return true;
  }
  return changed;
}

bool CanvasView::OnMouseWheel(short delta, CPoint screenPoint) {
  const float old = scale;
  const float next = delta > 0 ? old * 2.0f : old * 0.5f;
  // Without limits the scale would reach 0 (and never grow again) or infinity, and the scroll
  // position infinity or NaN.
  if (next < kMinScale || next > kMaxScale) return false;
  scale = next;
  CPoint p = screenPoint;
  if (owner) owner->ScreenToClient(&p);
  // Keeps the document point under the cursor in place, which needs both the old and the new
  // scale: zooming from 1 to 2 at x = 100 with scroll 0 gives 100 + 0 - 50 = 50, and 100 / 2 + 50
  // is again 100.
  scrollX = float(p.x) / old + scrollX - float(p.x) / scale;
  scrollY = float(p.y) / old + scrollY - float(p.y) / scale;
  UpdateScrollBars();
  return delta != 0;
}

namespace {

// The shared rule of both bars: `scroll` along a side with cells of `tile`, `cells` of them.
bool ScrollBy(UINT code, UINT thumb, float& scroll, float tile, int32_t cells, float view, float scale,
              CWnd* owner, int bar) {
  // `scroll` is in document units, while `limit`, `position` and the bar are in scaled pixels. The
  // limit is negative when the content is smaller than the view, which is why the outer max with 0
  // comes last below.
  const float limit = float(cells) * tile * scale - view;
  // At least 1, as a tile size below 1 would make the remainder a division by zero.
  const int32_t tileInt = std::max(1, Trunc(tile));
  float position = 0;
  switch (code) {
    case SB_LINEUP: {
      // Off a tile edge, a line step goes only to the nearest edge in its direction: with tiles of
      // 32, 40 goes up to 32 or down to 64. On an edge it moves a whole tile.
      const float target = Trunc(scroll) % tileInt != 0 ? std::floor(scroll / tile) * tile : scroll - tile;
      position = std::max(target * scale, 0.0f);
      break;
    }
    case SB_LINEDOWN: {
      const float target = Trunc(scroll) % tileInt != 0 ? std::ceil(scroll / tile) * tile : scroll + tile;
      position = std::max(std::min(target * scale, limit), 0.0f);
      break;
    }
    case SB_PAGEUP: position = std::max((scroll - view / scale) * scale, 0.0f); break;
    case SB_PAGEDOWN: position = std::max(std::min((scroll + view / scale) * scale, limit), 0.0f); break;
    case SB_THUMBTRACK: position = float(thumb); break;
    default: return false;
  }
  // The scroll is worked out from the whole pixel given to the bar, so the two agree after each
  // step.
  const int32_t whole = Trunc(position);
  scroll = float(whole) / scale;
  if (owner) owner->SetScrollPos(bar, whole, TRUE);
  return true;
}

}  // namespace

bool CanvasView::OnVScroll(UINT code, UINT thumbPosition) {
  return ScrollBy(code, thumbPosition, scrollY, tileH, Rows(), viewH, scale, owner, SB_VERT);
}

bool CanvasView::OnHScroll(UINT code, UINT thumbPosition) {
  return ScrollBy(code, thumbPosition, scrollX, tileW, columns, viewW, scale, owner, SB_HORZ);
}

void CanvasView::UpdateScrollBars() {
  if (!owner) return;
  SCROLLINFO info;
  info.fMask = SIF_RANGE | SIF_PAGE;
  info.nMin = 0;
  info.nMax = Trunc(double(Rows()) * scale * tileH);
  // A negative size would become a huge page when converted to UINT.
  info.nPage = UINT(std::max(0, Trunc(viewH)));
  owner->SetScrollInfo(SB_VERT, &info, TRUE);
  info.nMax = Trunc(double(columns) * scale * tileW);
  info.nPage = UINT(std::max(0, Trunc(viewW)));
  owner->SetScrollInfo(SB_HORZ, &info, TRUE);
}

void CanvasView::DrawCheckerboard(uint32_t colorA, uint32_t colorB) {
  if (!renderer) return;
  renderer->BeginPenBatch();
  const int32_t rows = Rows(), endColumn = EndColumn(), endRow = EndRow();
  const float pitchX = tileW * scale, pitchY = tileH * scale, floorX = FloorX(), floorY = FloorY();
  int32_t drawn = 0;
  bool done = false;
  for (int32_t row = FirstRow(); !done && row < endRow && row < rows; ++row) {
    for (int32_t column = FirstColumn(); column < endColumn && column < columns; ++column) {
      // Cells are numbered row by row, so the first number past the end finishes the rows below
      // too: with 10 tiles in 4 columns the walk stops at row 2, column 2. The cap bounds the work
      // when zoomed far out.
      if (int64_t(column) + int64_t(row) * columns >= tileCount || drawn > kCheckerboardCap) {
        done = true;
        break;
      }
      ++drawn;
      const float x = float(column) * pitchX - floorX, y = float(row) * pitchY - floorY;
      // The colour follows the cell's place in the document, not in the window, so the pattern
      // does not flicker while scrolling.
      renderer->AddPenFilledRect(DrawRect{x, x + pitchX, y, y + pitchY, 1.0f},
                                 (row + column) % 2 == 0 ? colorA : colorB);
    }
  }
  renderer->FlushPenTriangles();
}

void CanvasView::DrawGrid(uint32_t color) {
  if (!renderer) return;
  MyDX11Renderer& r = *renderer;
  r.BeginPenBatch();
  const int32_t rows = Rows(), firstColumn = FirstColumn(), firstRow = FirstRow();
  const int32_t endColumn = EndColumn(), endRow = EndRow();
  const float pitchX = tileW * scale, pitchY = tileH * scale, floorX = FloorX(), floorY = FloorY();
  const int32_t remainder = columns > 0 ? tileCount % columns : 0;
  // Cells in the last row: 10 tiles in 4 columns leave 2, while 8 tiles leave no remainder and the
  // row is full.
  const int32_t lastCells = remainder != 0 ? remainder : columns;
  const float x0 = float(firstColumn) * pitchX - floorX;
  // Row lines, then the line under the last row walked (over the last row's cells only).
  float y = float(firstRow) * pitchY - floorY;
  for (int32_t row = firstRow; row < endRow && row < rows; ++row) {
    if (firstColumn < endColumn && firstColumn < columns)
      AddLine(r, x0, y, float(std::min(endColumn, columns)) * pitchX - floorX, y, color);
    y += pitchY;
  }
  // `y` is now one row past the last one walked. If the walk ended at endRow rather than at the
  // last row, this line falls below the view.
  AddLine(r, x0, y, float(std::min(endColumn, lastCells)) * pitchX - floorX, y, color);
  // Column lines down to the last row, whose cells get their two edges where they exist.
  if (firstColumn < endColumn) {
    const int32_t lastRow = std::min(endRow, rows) - 1;
    const float top = float(firstRow) * pitchY - floorY;
    const float y1 = float(lastRow) * pitchY - floorY;
    const float y2 = y1 + pitchY;
    // The last row walked is also full when the view ends before the document's real last row.
    const bool lastRowFull = lastRow < rows - 1 || remainder == 0;
    float x = x0;
    bool drew = false;
    for (int32_t column = firstColumn; column < endColumn && column < columns; ++column) {
      if (firstRow < endRow && firstRow < rows) {
        AddLine(r, x, top, x, y1, color);
        drew = true;
      }
      // Long column lines stop at the top of the last row; below that only existing cells get
      // their left and right edges. With 10 tiles in 4 columns, columns 0 and 1 reach down into
      // row 2 and columns 2 and 3 do not.
      if (lastRowFull || column < lastCells) {
        AddLine(r, x, y2, x, y1, color);
        AddLine(r, x + pitchX, y2, x + pitchX, y1, color);
        drew = true;
      }
      x += pitchX;
    }
    // Closes the right side of the last column walked, down to the top of the last row.
    if (drew) AddLine(r, x, top, x, y1, color);
  }
  r.FlushPenLines();
}

void CanvasView::DrawAxes(bool centred) {
  if (!renderer) return;
  renderer->BeginPenBatch();
  constexpr uint32_t kAxis = 0xFFFF0000u;
  float docX = 0, docY = 0;
  if (centred && columns > 0) {
    // The halves are whole numbers, so the centred axes always fall on a cell edge: 5 columns put
    // the vertical one after column 1, at 64 with tiles of 32. Uncentred, they cross at the
    // document's origin.
    docY = float((tileCount / columns) / 2) * tileH;
    docX = float(columns / 2) * tileW;
  }
  const float wy = docY * scale - FloorY(), wx = docX * scale - FloorX();
  AddLine(*renderer, 0, wy, viewW, wy, kAxis);
  AddLine(*renderer, wx, 0, wx, viewH, kAxis);
  renderer->FlushPenLines();
}

void CanvasView::DrawSelection() {
  if (!renderer) return;
  renderer->BeginPenBatch();
  const float pitchX = tileW * scale, pitchY = tileH * scale, floorX = FloorX(), floorY = FloorY();
  if (selectionShown) {
    const float left = float(selX) * pitchX - floorX, top = float(selY) * pitchY - floorY;
    const DrawRect rect{left, left + float(selW) * pitchX, top, top + float(selH) * pitchY, 1.0f};
    renderer->AddPenRectOutline(rect, 0xFFFFFF00u);
    // A second outline one pixel further out makes the selection's frame thicker at any scale.
    renderer->AddPenRectOutline(DrawRect{rect.left - 1, rect.right + 1, rect.top - 1, rect.bottom + 1, 1.0f},
                                0xFFFFFF00u);
  }
  // The brush outline starts at the hover cell and is drawn whether or not a selection is shown.
  const float bx = float(hoverX) * pitchX - floorX, by = float(hoverY) * pitchY - floorY;
  renderer->AddPenRectOutline(
      DrawRect{bx, bx + float(brushW) * pitchX, by, by + float(brushH) * pitchY, 1.0f}, 0xFFFFFFFFu);
  renderer->FlushPenLines();
}

// Takes a snapshot of the view for a walk over its visible rows, so it has to run again after
// scrolling or zooming. `rowY` is the window position of the first row's top, using the same
// floored offset as the grid. Without a view the fields keep their values.
void VisibleTileRange::Compute() {
  if (!view) return;
  endColumn = view->EndColumn();
  endRow = view->EndRow();
  rowCount = view->Rows();
  cellW = view->tileW * view->scale;
  cellH = view->tileH * view->scale;
  row = view->FirstRow();
  rowY = float(row) * view->tileH * view->scale - view->FloorY();
}
